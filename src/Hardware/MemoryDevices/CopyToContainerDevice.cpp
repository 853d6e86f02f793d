/*
 * Copies a package by writing it to host memory and reading it back into the target's heap, with
 * nil for a refusal or a failure.
 */
#include "Hardware/MemoryDevices/CopyToContainerDevice.h"

#include <cstdint>

#include "Hardware/MemoryDevices/HostBytes.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference CopyToContainerDevice(RAMReference package, RAMReference target) {
  if (!Exists(package) || !Exists(target) || !MemoryDevice_HandlesCopying(target)) return nilObject;
  const RAMHeap heap = MemoryDevice_WritableHeap(target);
  if (heap.IsNil()) return nilObject;
  HostBytesOutput written;
  RAMReference copy;
  // Writing and reading share one Try, so a failure in either leaves by the same path. The host
  // bytes are local and go away on return.
  const RAMReference failure = Try([&] {
    Flattener_WriteFrozenPackage(written, package, true);
    HostBytesInput input(written.bytes);
    copy = Flattener_ReadFrozenPackage(input, heap);
  });
  return failure.IsNil() ? copy : nilObject;
}
