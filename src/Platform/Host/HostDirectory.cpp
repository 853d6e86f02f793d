/*
 * Takes the host's path from getcwd, converts it with TypedPath and trims trailing separators; a
 * path longer than the buffer is answered as an error.
 */
#include "Platform/Host/HostDirectory.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "Platform/Host/HostPath.h"

namespace Host {

Result<std::string> CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return SystemError{errno, "getcwd"};
  std::string typed = TypedPath(buffer);
  while (!typed.empty() && typed.back() == '\\') typed.pop_back();
  return typed;
}

}  // namespace Host
