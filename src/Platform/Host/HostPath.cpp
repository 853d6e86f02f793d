#include "Platform/Host/HostPath.h"

#include <algorithm>
#include <cctype>

#include "Platform/Host/HostSettings.h"

namespace Host {
namespace {

bool HasDrive(std::string_view typed) {
  return typed.size() >= 2 && typed[1] == ':' && std::isalpha(static_cast<unsigned char>(typed[0]));
}

std::string DriveKey(char letter) {
  std::string key = "Drive.";
  key += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return key;
}

// The host directory that stands for the root of a drive, or "" for the
// host's own root.
std::string DriveRoot(char letter) {
  // An unreadable settings file maps no drive, as a missing one.
  std::string root = Setting(DriveKey(letter)).value().value_or("");
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  return root;
}

// "\\a" without a drive letter; "\\\\host\\a" is not rooted on a drive.
bool RootedOnCurrentDrive(std::string_view typed) {
  return !typed.empty() && typed[0] == '\\' && !(typed.size() > 1 && typed[1] == '\\');
}

char CurrentDrive() {
  std::string drive = Setting("CurrentDrive").value().value_or("C");
  return drive.empty() ? 'C' : drive[0];
}

// An absolute host path in a form that HostPath maps back to it: relative to
// the current drive's root when it lies there, else on a drive that has no
// mapping (whose root is the host's root).
std::string RootedTypedPath(const std::string& host) {
  std::string root = DriveRoot(CurrentDrive());
  if (root.empty()) return host;
  if (host == root) return "/";
  if (host.compare(0, root.size(), root) == 0 && host[root.size()] == '/')
    return host.substr(root.size());
  for (char letter = 'Z'; letter >= 'A'; --letter)
    if (DriveRoot(letter).empty()) return std::string(1, letter) + ":" + host;
  return host;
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
  } else if (RootedOnCurrentDrive(typed)) {
    host = DriveRoot(CurrentDrive());
  }
  if (!host.empty() && typed == "\\") return host;  // the root of a mapped drive
  host.append(typed);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

std::optional<DriveFolder> MappedDrive(std::string_view typed) {
  char letter;
  if (HasDrive(typed))
    letter = typed[0];
  else if (RootedOnCurrentDrive(typed))
    letter = CurrentDrive();
  else
    return std::nullopt;
  std::string root = DriveRoot(letter);
  if (root.empty()) return std::nullopt;
  return DriveFolder{static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), DriveKey(letter), root};
}

std::string TypedPath(std::string_view host) {
  std::string typed(host);
  if (!typed.empty() && typed[0] == '/') typed = RootedTypedPath(typed);
  std::replace(typed.begin(), typed.end(), '/', '\\');
  return typed;
}

}  // namespace Host
