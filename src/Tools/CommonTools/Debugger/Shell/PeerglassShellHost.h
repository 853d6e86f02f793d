// The shell's debugger host: the ten callbacks over the windows of a heap
// image, its symbols and expressions and a layout table's, printing to
// standard output and errors to standard error; SIGINT asks the library to
// stop a long listing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"

namespace PeerglassShellHost {

// Serves the image; false with the reason when the layout table cannot be
// read ("expression value" per line).
bool Serve(const PeerglassHeapImage& image, const std::string& layoutTable, std::string& error);
// A kind 1 target (big-endian) or 2 over the host's callbacks.
PeerglassTarget* MakeTarget();
// How many times the error method was called so far.
int ErrorCount();
// Clears a stop request, after a command.
void ClearStop();

}  // namespace PeerglassShellHost
