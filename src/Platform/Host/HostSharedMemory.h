// Named shared memory of the host: the desktop's named file mappings, as
// POSIX shared memory objects. The desktop name becomes "/" + the scope +
// the name with every "/" turned into "_". The scope,
// $TAVEL_NAMED_OBJECT_SCOPE (empty when unset), keeps the named objects of
// one test's programs apart from another's running at the same time, as a
// desktop session would; the named events and mutexes use the same names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

struct SharedMemory {
  uint8_t* data = nullptr;
  size_t size = 0;
  std::string objectName;  // the POSIX name
  bool created = false;    // this call made the object
};

// Creates the named area of `size` bytes, or opens it when it exists
// (growing it to `size`), mapped for reading and writing.
Result<SharedMemory> OpenSharedMemory(std::string_view name, size_t size);
// Unmaps the area; the object itself stays for the other programs that use
// it until RemoveSharedMemory.
void CloseSharedMemory(SharedMemory& area);
void RemoveSharedMemory(std::string_view name);

std::string SharedMemoryObjectName(std::string_view name);

// The name of an object that the programs of one desktop session share:
// those that keep their settings in one registry. A program given a
// registry of its own ($TAVEL_REGISTRY, as each test gives its programs)
// gets a mark of that registry's path in front of the name, so that the
// programs of two registries never meet; without one the name is as given.
std::string SessionObjectName(std::string_view name);

}  // namespace Host
