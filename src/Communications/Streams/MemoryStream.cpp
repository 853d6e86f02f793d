/*
 * Moves bytes between host memory and the extra data of a store object, at a position kept in the
 * stream's own fields. Opening comes first, because it takes the length from the store and puts
 * the position at 0. Reading and writing then advance that one shared position, and the store is
 * looked up afresh in each operation that needs it.
 */
#include "Communications/Streams/MemoryStream.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

using namespace memory_stream_fields;

namespace {

uint32_t Position(RAMReference self) { return ReadWordField(self, kPosition); }
uint32_t Length(RAMReference self) { return ReadWordField(self, kLength); }

}  // namespace

RAMReference MemoryStream_Store(RAMReference self) {
  RAMReference target = ReadReferenceField(self, kTarget);
  return target.IsNil() ? self : target;
}

void MemoryStream_Open(RAMReference self, uint32_t, bool truncate) {
  RAMReference store = MemoryStream_Store(self);
  if (truncate) Object_SetExtraSize(store, 0);
  WriteWordField(self, kLength, truncate ? 0 : Object_ExtraSize(store));
  WriteWordField(self, kPosition, 0);
}

void MemoryStream_Close(RAMReference) {}

uint32_t MemoryStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  RAMReference store = MemoryStream_Store(self);
  uint32_t position = Position(self);
  // With a length of 100, a store of 60 bytes and a position of 50, valid is 60 and a request for
  // 20 bytes gives 10.
  uint32_t valid = std::min(Length(self), Object_ExtraSize(store));
  uint32_t n = position >= valid ? 0 : std::min(count, valid - position);
  if (n != 0) {
    Board::ReadBytes(Object_PeekExtra(store) + position, bytes, n);
    WriteWordField(self, kPosition, position + n);
  }
  return n;
}

void MemoryStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  RAMReference store = MemoryStream_Store(self);
  uint32_t position = Position(self);
  // Summed in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and look like a write
  // inside the stream.
  uint64_t end = uint64_t(position) + count;
  if (end > UINT32_MAX) Fail(iStreamError);
  if (end > Length(self)) {
    // Grown before any block address is taken: the heap may move it.
    if (end != Object_ExtraSize(store)) Object_SetExtraSize(store, uint32_t(end));
    WriteWordField(self, kLength, uint32_t(end));
  }
  if (count != 0) {
    Address at = Object_BeginModifyExtra(store) + position;
    for (uint32_t i = 0; i < count; ++i) Board::Store8(at + i, bytes[i]);
    Object_EndModifyExtra(store);
  }
  WriteWordField(self, kPosition, uint32_t(end));
}

uint32_t MemoryStream_CountReadPending(RAMReference self) {
  uint32_t position = Position(self);
  uint32_t valid = std::min(Length(self), Object_ExtraSize(MemoryStream_Store(self)));
  return position >= valid ? 0 : valid - position;
}

void MemoryStream_SetPosition(RAMReference self, uint32_t position) {
  // A position equal to the length is allowed: the next read gives 0 bytes and the next write
  // appends.
  if (position > Length(self)) Fail(iStreamError);
  WriteWordField(self, kPosition, position);
}
