// The program's start and end, around the message loop of its shell.
#pragma once

namespace dockhand {

struct DockhandState;

// Clears the reception's file name, reads the settings and, when asked to,
// opens the connection.
void StartDockhand(DockhandState& state);
// Ends the receive loop, removes what a cut-short reception left, and
// writes the settings.
void EndDockhand(DockhandState& state);

}  // namespace dockhand
