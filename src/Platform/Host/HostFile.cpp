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

// Descriptor 0 would read as "not open": move it up.
int AwayFromZero(int fd) {
  if (fd != 0) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
  close(fd);
  return moved;
}

// An exclusive lock stands for the host's no-sharing mode.
int Unshared(int fd) {
  if (fd < 0) return kInvalidFileHandle;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return kInvalidFileHandle;
  }
  return fd;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

bool WriteAll(int fd, const void* buffer, uint32_t size) {
  const char* at = static_cast<const char*>(buffer);
  while (size != 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= uint32_t(n);
  }
  return true;
}

}  // namespace

int32_t OpenHostFile(const char* name, bool forWriting) {
  if (name == nullptr) return kInvalidFileHandle;
  const int flags = forWriting ? O_RDWR | O_CREAT : O_RDONLY;
  return Unshared(AwayFromZero(open(name, flags | O_CLOEXEC, 0666)));
}

uint32_t SeekHostFile(int32_t handle, int32_t offset, bool fromCurrent) {
  const off_t to = lseek(handle, offset, fromCurrent ? SEEK_CUR : SEEK_SET);
  return to < 0 ? 0xFFFFFFFFu : uint32_t(to);
}

uint32_t HostFileSize(int32_t handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) return 0;
  return uint32_t(uint64_t(status.st_size));
}

bool ReadHostFile(int32_t handle, void* buffer, uint32_t count, uint32_t* done) {
  ssize_t n;
  do n = read(handle, buffer, count);
  while (n < 0 && errno == EINTR);
  if (done != nullptr) *done = n < 0 ? 0 : uint32_t(n);
  return n >= 0;
}

bool WriteHostFile(int32_t handle, const void* buffer, uint32_t count, uint32_t* done) {
  ssize_t n;
  do n = write(handle, buffer, count);
  while (n < 0 && errno == EINTR);
  if (done != nullptr) *done = n < 0 ? 0 : uint32_t(n);
  return n >= 0;
}

bool WriteTempFile(const char* prefix, char** name, const void* buffer, uint32_t size) {
  if (name != nullptr) *name = nullptr;
  if (name == nullptr || prefix == nullptr || std::strchr(prefix, '/') != nullptr) return false;
  std::string path = TemporaryFolder() + "/" + prefix + "XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, buffer, size);
  // Closed on every path; a file that did not take its bytes is removed.
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    unlink(path.c_str());
    return false;
  }
  *name = strdup(path.c_str());
  if (*name == nullptr) {
    unlink(path.c_str());
    return false;
  }
  return true;
}

bool DeleteHostFile(const char* name) { return name != nullptr && unlink(name) == 0; }

void CloseHostFile(int32_t handle) {
  if (handle > 0) close(handle);
}

// Beside the program's code where the address space allows (see
// HostLibraryPlacement.h); the held space counts against the process's
// limits, so a load that failed while it was held is tried again without.
void* LoadHostLibrary(const char* name) {
  if (name == nullptr) return nullptr;
  bool held = false;
  void* module = nullptr;
  {
    const NearCodeReservation near(uint64_t(reinterpret_cast<uintptr_t>(&LoadHostLibrary)));
    held = near.Holds();
    module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr && held) module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  return module;
}

void FreeHostLibrary(void* module) {
  if (module != nullptr) dlclose(module);
}

void* HostProcAddress(void* module, const char* name) {
  return module != nullptr && name != nullptr ? dlsym(module, name) : nullptr;
}

void FreeHostBlock(void* block) { std::free(block); }

}  // namespace Host
