#include "Underpinnings/ObjectFramework/ObjectResizing.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {
ResizeObjectBlockRoutine gResizeObjectBlock = nullptr;
}

void SetResizeObjectBlockRoutine(ResizeObjectBlockRoutine routine) { gResizeObjectBlock = routine; }

void Object_SetObjectSize(RAMReference object, uint32_t newSize) {
  // An object of a cluster is resized by its cluster; one outside every
  // cluster (made before clusters exist) by the installed routine.
  RAMReference cluster = Object_Cluster(object);
  if (!cluster.IsNil()) {
    ObjectMethod(cluster.Value(), kSetObjectSizeInClusterOperation, Arguments(object.Value(), newSize, 1));
    return;
  }
  if (gResizeObjectBlock == nullptr || !gResizeObjectBlock(object, newSize)) FailCannotAllocateMemory();
}

void Object_SetExtraSize(RAMReference object, uint32_t extraSize) {
  // A reference with no locator behind it (nil, an immediate) names no
  // block to look at; the send below meets it as any send to it does.
  if (IsUsableReference(object)) {
    Address data = Locator::Of(object).DereferenceIfIndirect();
    if (!data.IsNil() && MovableBlock::FromData(data).Header().ExtraIsListBlock()) extraSize += 4;
  }
  ObjectMethod(object.Value(), kSetObjectSizeOperation, Arguments(Object_FixedSize(object) + extraSize));
}

uint32_t Object_AppendBytes(RAMReference object, const uint8_t* bytes, uint32_t count) {
  uint32_t oldSize = Object_ObjectSize(object);
  if (count == 0) return oldSize;
  Object_SetObjectSize(object, oldSize + count);
  Address data = Locator::Of(object).DereferenceIfIndirect();
  for (uint32_t i = 0; i < count; ++i) Board::Store8(data + oldSize + i, bytes[i]);
  return oldSize;
}

void AppendHalfword(RAMReference object, uint16_t value) {
  const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
  Object_AppendBytes(object, bytes, 2);
}

void AlignHalfword(RAMReference object) {
  static constexpr uint8_t zero[1] = {0};
  if (Object_ObjectSize(object) & 1) Object_AppendBytes(object, zero, 1);
}

void AlignWord(RAMReference object) {
  static constexpr uint8_t zeros[3] = {0, 0, 0};
  uint32_t misalignment = Object_ObjectSize(object) & 3;
  if (misalignment != 0) Object_AppendBytes(object, zeros, 4 - misalignment);
}
