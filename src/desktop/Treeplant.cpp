// Treeplant: creates every missing directory along one path, level by level.
//
// The path is in the desktop form: '\' separates the levels and a drive
// prefix up to the first ':' is never created itself. Exit status: 0 when the
// path was completed, 1 when an intermediate level could not be made, and -1
// (255 on this host) when the last level could not be made, which includes
// that it exists already.

#include <cerrno>
#include <cstdio>
#include <string>

#include "Platform/Host/HostFiles.h"

namespace {

// Where the first level begins: after a drive prefix and a root backslash.
size_t SkipPrefix(const std::string& path) {
  size_t colon = path.find(':');
  size_t skip = colon == std::string::npos ? 0 : colon + 1;
  if (skip < path.size() && path[skip] == '\\') ++skip;
  return skip;
}

int PlantTree(const std::string& path) {
  size_t next = SkipPrefix(path);
  for (size_t slash = path.find('\\', next); slash != std::string::npos;
       slash = path.find('\\', next)) {
    if (Host::MakeDirectory(path.substr(0, slash)) != 0 && errno != EEXIST) return 1;
    next = slash + 1;
  }
  if (next == path.size()) return 0;
  return Host::MakeDirectory(path);
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("                   Thank you for using Treeplant.\n");
  if (argc != 2) {
    std::printf("Usage: Treeplant <path>");
    std::fflush(stdout);
    if (argc < 2) return 1;
  }
  std::fflush(stdout);
  return PlantTree(argv[1]);
}
