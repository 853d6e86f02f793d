// The program's start and end, around the message loop of its shell.
#pragma once

namespace dockhand {

struct DockhandState;

// Clears the reception's file name, reads the settings and, when asked to,
// opens the connection.
void StartDockhand(DockhandState& state);
// Ends the receive loop, removes what a cut-short reception left, and
// writes the settings. Answers the program's exit status: 0 after a normal
// run, 1 when a port could not be used.
int EndDockhand(DockhandState& state);

}  // namespace dockhand
