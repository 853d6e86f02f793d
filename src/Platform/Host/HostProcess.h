// Starting another program: the desktop's process creation, by posix_spawn.
// The child inherits the environment and the standard handles.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "Platform/Host/HostResult.h"

namespace Host {

// Starts `program` (a path) with the arguments after its name; answers its
// process id, or the error when it could not be started (ENOENT for a
// missing program).
Result<pid_t> SpawnProcess(const std::string& program, const std::vector<std::string>& arguments);

// The path of the running program; "" when the host cannot tell.
std::string ProgramPath();

}  // namespace Host
