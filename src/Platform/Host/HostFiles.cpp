#include "Platform/Host/HostFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Host/HostPath.h"

namespace Host {

std::FILE* OpenFile(std::string_view typed, const char* mode) {
  return std::fopen(HostPath(typed).c_str(), mode);
}

int MakeDirectory(std::string_view typed) {
  return ::mkdir(HostPath(typed).c_str(), 0777) == 0 ? 0 : -1;
}

bool DeleteFile(std::string_view typed) {
  return ::unlink(HostPath(typed).c_str()) == 0;
}

bool MoveFile(std::string_view from, std::string_view to) {
  // link + unlink refuses an existing target atomically, as a plain rename would not.
  std::string source = HostPath(from), target = HostPath(to);
  if (::link(source.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    // Hard links may be unsupported (or the source a directory): check, then rename.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
      errno = EEXIST;
      return false;
    }
    return ::rename(source.c_str(), target.c_str()) == 0;
  }
  return ::unlink(source.c_str()) == 0;
}

bool ReplaceFile(std::string_view from, std::string_view to) {
  return ::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

}  // namespace Host
