#include "Platform/Host/HostDirectory.h"

#include <climits>
#include <unistd.h>

#include "Platform/Host/HostPath.h"

namespace Host {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return "";
  std::string typed = TypedPath(buffer);
  while (!typed.empty() && typed.back() == '\\') typed.pop_back();
  return typed;
}

}  // namespace Host
