/*
 * Reads and writes an object's fields by byte offset and looks up 16-bit pairs in tables. Field
 * addresses are worked out anew for each access, while OpenTable keeps one address between
 * Object_BeginReadExtra and Object_EndReadExtra.
 */
#include "Locales/Japan/TableAccess.h"

#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace japanese_objects {

Address Fields(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }

void SetWord(RAMReference object, uint32_t offset, uint32_t value) {
  Object_BeginModifyMultiple(object);
  Board::Store32(Fields(object) + offset, value);
  Object_EndModifyMultiple(object);
}

RAMReference ReferenceAt(RAMReference object, uint32_t offset) {
  // Zero is nil and a usable word is answered as it is; any other word is taken as a ROM reference
  // and converted.
  uint32_t word = Word(object, offset);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(Fields(object) + offset, ROMReference(word));
}

OpenTable::OpenTable(RAMReference object) : object_(object) {
  if (object_.IsNil()) return;
  bytes_ = Object_ExtraSize(object_);
  data_ = Object_BeginReadExtra(object_);
}

OpenTable::~OpenTable() {
  if (!object_.IsNil()) Object_EndReadExtra(object_);
}

uint16_t OpenTable::PairValue(uint16_t key) const {
  uint32_t count = bytes_ / 4;
  if (count == 0) return 0xFFFF;
  // The binary search as the tables are read on the device: the last entry
  // whose key is not above the key.
  uint32_t low = 0, high = count;
  // With keys 3, 5 and 9, key 5 narrows 0..3 to 1..3, then to 1..2, and stops at entry 1. A key
  // below 3 leaves low at 0, where the comparison after the loop answers 0xFFFF.
  while (high > low + 1) {
    uint32_t middle = (low + high) / 2;
    if (key < Board::Load16(data_ + 4 * middle)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return Board::Load16(data_ + 4 * low) == key ? Board::Load16(data_ + 4 * low + 2) : 0xFFFF;
}

}  // namespace japanese_objects
