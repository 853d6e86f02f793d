#include "Platform/Host/HostFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The permissions the process gives a file it creates.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// "<folder>/.<name>.XXXXXX" for a target "<folder>/<name>", the name cut
// short where the whole would not fit in a directory entry.
std::string TemporaryPattern(const std::string& target) {
  constexpr size_t kAdded = sizeof "..XXXXXX" - 1;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "/." + name.substr(0, NAME_MAX - kAdded) + ".XXXXXX";
}

}  // namespace

Result<std::FILE*> OpenFile(std::string_view typed, const char* mode) {
  if (std::FILE* file = std::fopen(HostPath(typed).c_str(), mode)) return file;
  return SystemError{errno, "open"};
}

Result<int> CreateNewFile(std::string_view typed, unsigned permissions) {
  const int descriptor =
      ::open(HostPath(typed).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (descriptor < 0) return SystemError{errno, "open"};
  return descriptor;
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

Result<FileBeside> CreateFileBeside(std::string_view target, const char* mode) {
  const std::string host = HostPath(target);
  std::string name = TemporaryPattern(host);
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return SystemError{errno, "mkstemp"};
  // mkstemp makes the file private to the user.
  struct stat st;
  ::fchmod(descriptor, ::stat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode());
  std::FILE* file = ::fdopen(descriptor, mode);
  if (!file) {
    const SystemError error{errno, "fdopen"};
    ::close(descriptor);
    ::unlink(name.c_str());
    return error;
  }
  return FileBeside{file, TypedPath(name)};
}

Result<> WriteWholeFile(std::string_view target, std::string_view bytes) {
  Result<FileBeside> beside = CreateFileBeside(target, "wb");
  if (!beside) return beside.error();
  std::FILE* out = beside.value().file;
  SystemError error{};
  auto check = [&error](bool done, const char* operation) {
    if (!done && !error.number) error = SystemError{errno ? errno : EIO, operation};
  };
  errno = 0;
  check(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0, "write");
  if (!error.number) check(::fsync(::fileno(out)) == 0, "fsync");
  check(std::fclose(out) == 0, "close");
  if (!error.number) {
    Result<> replaced = ReplaceFile(beside.value().path, target);
    if (replaced) return Done{};
    error = replaced.error();
  }
  static_cast<void>(DeleteFile(beside.value().path));
  return error;
}

}  // namespace Host
