// The working directory of a desktop program, in the typed desktop form
// (see HostPath.h).
#pragma once

#include <string>

namespace Host {

// The working directory with '\' separators and no trailing '\' ("" for the
// host's root); "" when the host cannot tell.
std::string CurrentDirectory();

}  // namespace Host
