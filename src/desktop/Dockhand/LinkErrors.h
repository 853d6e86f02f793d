// The numbered link errors and their messages. Reporting one closes the
// connection first, so the message never waits on the link; the message
// itself waits until the reporting thread has let go of the link lock, so
// the other thread can use the link while it is up.
#pragma once

#include <string>

namespace dockhand {

struct DockhandState;

// The string resource that explains link error `code`.
int LinkErrorText(int code);
// "<text> (<code>)" as the message shows it.
std::string LinkErrorMessage(int code);

void ReportLinkError(DockhandState& state, int code);

}  // namespace dockhand
