// Named mutexes of the host: the desktop's mutex that two programs create or
// open by name, as a process-shared robust mutex in a named shared memory
// area. When its owner dies holding it, the next locker gets it.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"
#include "Platform/Host/HostSharedMemory.h"

namespace Host {

class NamedMutex {
 public:
  NamedMutex() = default;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  ~NamedMutex();

  // Creates the mutex, not owned, or opens it when another program made it.
  static Result<NamedMutex> Open(std::string_view name);
  static void Remove(std::string_view name);

  bool IsOpen() const { return area_.data != nullptr; }
  bool Created() const { return area_.created; }

  // False only when the mutex is not open or cannot be taken.
  bool Lock();
  void Unlock();

 private:
  SharedMemory area_;
};

}  // namespace Host
