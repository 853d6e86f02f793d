// The working directory of a desktop program, in the typed desktop form
// (see HostPath.h).
#pragma once

#include <string>

#include "Platform/Host/HostResult.h"

namespace Host {

// The working directory with '\' separators and no trailing '\' ("" for the
// host's root); a failed getcwd when the host cannot tell.
Result<std::string> CurrentDirectory();

}  // namespace Host
