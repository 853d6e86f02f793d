/*
 * Wraps descriptor and dynamic loader calls so that each failure becomes a SystemError naming the
 * call. Opening runs in three steps: open the file, move its descriptor off 0, then lock it.
 * Temporary files are written whole or removed, and libraries are first loaded with address space
 * held near the program's code.
 */
#include "Platform/Host/HostFile.h"

#include "Platform/Host/HostLibraryPlacement.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Host {

namespace {

// Reads errno at the moment of the call, so it must come before any cleanup that could change
// errno.
SystemError Failed(const char* operation) { return SystemError{errno, operation}; }

// Descriptor 0 would read as "not open": move it up.
Result<int32_t> AwayFromZero(int fd) {
  if (fd < 0) return Failed("open");
  if (fd != 0) return fd;
  // Duplicates to the lowest free descriptor from 1 up, still closed on exec.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
  // Taken before close can overwrite errno, and used only when the duplication failed.
  const SystemError error = Failed("fcntl");
  close(fd);
  if (moved < 0) return error;
  return moved;
}

// An exclusive lock stands for the host's no-sharing mode.
Result<int32_t> Unshared(Result<int32_t> opened) {
  if (!opened) return opened;
  const int fd = opened.value();
  // LOCK_NB makes a held file fail at once instead of waiting. The lock belongs to the open file,
  // so a second open in this same process is refused too, and closing the handle releases it. It
  // binds only programs that also use flock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const SystemError error = Failed("flock");
    close(fd);
    return error;
  }
  return fd;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

bool WriteAll(int fd, const void* buffer, uint32_t size) {
  const char* at = static_cast<const char*>(buffer);
  while (size != 0) {
    // A write may take only part: of 10000 bytes, 4096 may go first, and the loop continues with
    // the other 5904.
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing sets no errno, so one is supplied for the caller's Failed.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    at += n;
    size -= uint32_t(n);
  }
  return true;
}

Result<uint32_t> Within32Bits(off_t value, const char* operation) {
  if (value < 0) return Failed(operation);
  // A value of 4294967296 is refused rather than cut to 0.
  if (uint64_t(value) > 0xFFFFFFFFu) return SystemError{EOVERFLOW, operation};
  return uint32_t(value);
}

}  // namespace

Result<int32_t> OpenHostFile(const char* name, bool forWriting) {
  if (name == nullptr) return SystemError{EINVAL, "open"};
  const int flags = forWriting ? O_RDWR | O_CREAT : O_RDONLY;
  return Unshared(AwayFromZero(open(name, flags | O_CLOEXEC, 0666)));
}

Result<uint32_t> SeekHostFile(int32_t handle, int32_t offset, bool fromCurrent) {
  // The offset has already moved when a result beyond 32 bits is answered as an error. From the
  // start a signed offset reaches 2147483647 at most; going further takes moves from the current
  // offset.
  return Within32Bits(lseek(handle, offset, fromCurrent ? SEEK_CUR : SEEK_SET), "lseek");
}

Result<uint32_t> HostFileSize(int32_t handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return Failed("fstat");
  return Within32Bits(status.st_size, "fstat");
}

Result<uint32_t> ReadHostFile(int32_t handle, void* buffer, uint32_t count) {
  ssize_t n;
  // Only an interrupted call is repeated. The count may be less than asked, and 0 means the end of
  // the file.
  do n = read(handle, buffer, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) return Failed("read");
  return uint32_t(n);
}

Result<uint32_t> WriteHostFile(int32_t handle, const void* buffer, uint32_t count) {
  ssize_t n;
  // May write less than asked; unlike WriteAll, it leaves the rest to the caller.
  do n = write(handle, buffer, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) return Failed("write");
  return uint32_t(n);
}

Result<char*> WriteTempFile(const char* prefix, const void* buffer, uint32_t size) {
  // A '/' in the prefix would place the file outside the temporary folder itself.
  if (prefix == nullptr || std::strchr(prefix, '/') != nullptr) return SystemError{EINVAL, "mkostemp"};
  std::string path = TemporaryFolder() + "/" + prefix + "XXXXXX";
  // Replaces the six X characters in the string itself, so path then holds the real name.
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return Failed("mkostemp");
  const bool written = WriteAll(fd, buffer, size);
  // Captured before close can change errno; it means something only when written is false.
  SystemError error = Failed("write");
  // Closed on every path; a file that did not take its bytes is removed.
  const bool closed = close(fd) == 0;
  // A failed write keeps its own reason; a close failure is reported only when the write
  // succeeded.
  if (written && !closed) error = Failed("close");
  if (!written || !closed) {
    unlink(path.c_str());
    return error;
  }
  // Allocated with malloc, which is why FreeHostBlock uses free.
  char* name = strdup(path.c_str());
  if (name == nullptr) {
    error = Failed("strdup");
    unlink(path.c_str());
    return error;
  }
  return name;
}

Result<> DeleteHostFile(const char* name) {
  if (name == nullptr) return SystemError{EINVAL, "unlink"};
  if (unlink(name) != 0) return Failed("unlink");
  return Done{};
}

Result<> CloseHostFile(int32_t handle) {
  // 0 stands for "not open" here, so a cleared handle field cannot close standard input.
  if (handle <= 0) return SystemError{EBADF, "close"};
  if (close(handle) != 0) return Failed("close");
  return Done{};
}

// Beside the program's code where the address space allows (see
// HostLibraryPlacement.h); the held space counts against the process's
// limits, so a load that failed while it was held is tried again without.
Result<void*> LoadHostLibrary(const char* name) {
  if (name == nullptr) return SystemError{EINVAL, "dlopen"};
  bool held = false;
  void* module = nullptr;
  {
    // This function's own address tells the reservation where the program's code lies. The inner
    // block bounds its lifetime, so it is gone before the second try.
    const NearCodeReservation near(uint64_t(reinterpret_cast<uintptr_t>(&LoadHostLibrary)));
    held = near.Holds();
    // RTLD_NOW makes an unresolved function fail the load rather than a later call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr && held) module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return SystemError{ENOENT, "dlopen"};
  return module;
}

void FreeHostLibrary(void* module) {
  if (module != nullptr) dlclose(module);
}

Result<void*> HostProcAddress(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return SystemError{EINVAL, "dlsym"};
  void* symbol = dlsym(module, name);
  // A symbol whose address is null is answered as not found as well.
  if (symbol == nullptr) return SystemError{ENOENT, "dlsym"};
  return symbol;
}

void FreeHostBlock(void* block) { std::free(block); }

}  // namespace Host
