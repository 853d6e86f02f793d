// Treeplant: creates every missing directory along one path, level by level.
//
// The path is in the desktop form: '\' separates the levels and a drive
// prefix up to the first ':' is never created itself. Exit status: 0 when the
// path was completed, 1 when an intermediate level could not be made, and -1
// (255 on this host) when the last level could not be made, which includes
// that it exists already.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/HostSettings.h"

namespace {

// Where the first level begins: after a drive prefix and a root backslash.
size_t SkipPrefix(const std::string& path) {
  size_t colon = path.find(':');
  size_t skip = colon == std::string::npos ? 0 : colon + 1;
  if (skip < path.size() && path[skip] == '\\') ++skip;
  return skip;
}

// A drive whose setting names a missing folder would fail at the first
// level with nothing said: say which setting and folder it is.
bool DriveFolderExists(const std::string& path) {
  std::optional<Host::DriveFolder> drive = Host::MappedDrive(path);
  if (!drive) return true;
  struct stat st;
  bool found = ::stat(drive->folder.c_str(), &st) == 0;
  if (found && S_ISDIR(st.st_mode)) return true;
  std::fprintf(stderr, "Treeplant: the folder %s of drive %c: (%s) %s\n", drive->folder.c_str(), drive->letter,
               Host::SettingOrigin(drive->key).c_str(), found ? "is not a folder" : "does not exist");
  return false;
}

int PlantTree(const std::string& path) {
  if (!DriveFolderExists(path)) return 1;
  size_t next = SkipPrefix(path);
  for (size_t slash = path.find('\\', next); slash != std::string::npos;
       slash = path.find('\\', next)) {
    Host::Result<> made = Host::MakeDirectory(path.substr(0, slash));
    if (!made && made.error().number != EEXIST) return 1;
    next = slash + 1;
  }
  if (next == path.size()) return 0;
  return Host::MakeDirectory(path) ? 0 : -1;
}

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

int Run(int argc, char** argv) {
  std::printf("                   Thank you for using Treeplant.\n");
  if (AsksForHelp(argc, argv)) {
    std::printf("Usage: Treeplant <path>\n");
    return 0;
  }
  if (argc != 2) {
    std::printf("Usage: Treeplant <path>");
    Host::FlushStandardOutput();
    if (argc < 2) return 1;
  }
  Host::FlushStandardOutput();
  return PlantTree(argv[1]);
}

}  // namespace

int main(int argc, char** argv) {
  int status = Run(argc, argv);
  if (!Host::StandardOutputWritten("Treeplant") && status == 0) status = 1;
  return status;
}
