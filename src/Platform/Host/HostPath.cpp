#include "Platform/Host/HostPath.h"

#include <algorithm>
#include <cctype>

#include "Platform/Host/HostSettings.h"

namespace Host {
namespace {

bool HasDrive(std::string_view typed) {
  return typed.size() >= 2 && typed[1] == ':' && std::isalpha(static_cast<unsigned char>(typed[0]));
}

// The host directory that stands for the root of a drive, or "" for the
// host's own root.
std::string DriveRoot(char letter) {
  std::string key = "Drive.";
  key += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::string root = Setting(key).value_or("");
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  return root;
}

char CurrentDrive() {
  std::string drive = Setting("CurrentDrive").value_or("C");
  return drive.empty() ? 'C' : drive[0];
}

}  // namespace

std::string HostPath(std::string_view typed) {
  std::string host;
  if (HasDrive(typed)) {
    char letter = typed[0];
    typed.remove_prefix(2);
    std::string root = DriveRoot(letter);
    bool rooted = !typed.empty() && typed[0] == '\\';
    if (!root.empty()) {
      host = root;
      if (!rooted && !typed.empty()) host += '/';
    }
  } else if (!typed.empty() && typed[0] == '\\' && !(typed.size() > 1 && typed[1] == '\\')) {
    host = DriveRoot(CurrentDrive());
  }
  host.append(typed);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

std::string TypedPath(std::string_view host) {
  std::string typed(host);
  std::replace(typed.begin(), typed.end(), '/', '\\');
  return typed;
}

}  // namespace Host
