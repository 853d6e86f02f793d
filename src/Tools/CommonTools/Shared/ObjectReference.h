// One referring word of a defined object's data: its byte offset, the
// target, and whether the reference is weak (only object targets are).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"
#include "Tools/CommonTools/Shared/ItemReference.h"

class ObjectReference : public Entity {
 public:
  ObjectReference(uint32_t offset, ItemReference target, bool weak) : offset(offset), target(target), weak(weak) {}
  // Offset, target kind, target, flag byte (bit 7 weak).
  explicit ObjectReference(RecordCursor& record);

  void emit(ByteWeb& web) const;

  uint32_t offset = 0;
  ItemReference target;
  bool weak = false;
};
