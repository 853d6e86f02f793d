#include "Platform/Host/HostSharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Host {

std::string SharedMemoryObjectName(std::string_view name) {
  std::string object = "/";
  if (const char* scope = std::getenv("TAVEL_NAMED_OBJECT_SCOPE")) object += scope;
  for (char c : name) object += c == '/' ? '_' : c;
  return object;
}

std::string SessionObjectName(std::string_view name) {
  const char* registry = std::getenv("TAVEL_REGISTRY");
  if (!registry || !*registry) return std::string(name);
  uint32_t hash = 2166136261u;  // FNV-1a: the same mark in every program
  for (const char* c = registry; *c; ++c) hash = (hash ^ uint8_t(*c)) * 16777619u;
  char mark[16];
  std::snprintf(mark, sizeof mark, "r%08x-", unsigned(hash));
  return mark + std::string(name);
}

Result<SharedMemory> OpenSharedMemory(std::string_view name, size_t size) {
  SharedMemory area;
  area.objectName = SharedMemoryObjectName(name);
  int fd = shm_open(area.objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    area.created = true;
  } else if (errno == EEXIST) {
    fd = shm_open(area.objectName.c_str(), O_RDWR, 0600);
  }
  if (fd < 0) return SystemError{errno, "shm_open"};
  struct stat status {};
  if (fstat(fd, &status) != 0 || (size_t(status.st_size) < size && ftruncate(fd, off_t(size)) != 0)) {
    const int error = errno;
    close(fd);
    if (area.created) shm_unlink(area.objectName.c_str());
    return SystemError{error, "ftruncate"};
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const int error = errno;
  close(fd);
  if (data == MAP_FAILED) {
    if (area.created) shm_unlink(area.objectName.c_str());
    return SystemError{error, "mmap"};
  }
  area.data = static_cast<uint8_t*>(data);
  area.size = size;
  return area;
}

void CloseSharedMemory(SharedMemory& area) {
  if (area.data) munmap(area.data, area.size);
  area.data = nullptr;
  area.size = 0;
}

void RemoveSharedMemory(std::string_view name) { shm_unlink(SharedMemoryObjectName(name).c_str()); }

}  // namespace Host
