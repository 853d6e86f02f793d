// Where the tool windows ask for a new Dump Object window: the host of the
// Dump Object windows sets the receiver; without one the requests are kept
// so that they can be read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Benchhand::ToolWindows {

using DumpWindowReceiver = std::function<void(const std::string& expression)>;
void SetDumpWindowReceiver(DumpWindowReceiver receiver);
void RequestDumpWindow(const std::string& expression);
// The requests made while no receiver was set, and their clearing.
std::vector<std::string> KeptDumpWindowRequests();
void ClearKeptDumpWindowRequests();

}  // namespace Benchhand::ToolWindows
