#include "Platform/Host/HostFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Host/HostPath.h"

namespace Host {

namespace {

// The outcome of a call answering 0 on success and -1 with errno set.
Result<> Checked(int answer, const char* operation) {
  if (answer == 0) return Done{};
  return SystemError{errno, operation};
}

}  // namespace

Result<std::FILE*> OpenFile(std::string_view typed, const char* mode) {
  if (std::FILE* file = std::fopen(HostPath(typed).c_str(), mode)) return file;
  return SystemError{errno, "open"};
}

Result<> MakeDirectory(std::string_view typed) {
  return Checked(::mkdir(HostPath(typed).c_str(), 0777), "mkdir");
}

Result<> DeleteFile(std::string_view typed) {
  return Checked(::unlink(HostPath(typed).c_str()), "unlink");
}

Result<> MoveFile(std::string_view from, std::string_view to) {
  // link + unlink refuses an existing target atomically, as a plain rename would not.
  std::string source = HostPath(from), target = HostPath(to);
  if (::link(source.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return SystemError{EEXIST, "link"};
    // Hard links may be unsupported (or the source a directory): check, then rename.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return SystemError{EEXIST, "rename"};
    return Checked(::rename(source.c_str(), target.c_str()), "rename");
  }
  return Checked(::unlink(source.c_str()), "unlink");
}

Result<> ReplaceFile(std::string_view from, std::string_view to) {
  return Checked(::rename(HostPath(from).c_str(), HostPath(to).c_str()), "rename");
}

}  // namespace Host
