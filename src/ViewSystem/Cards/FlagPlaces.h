// Where a stored flag lies: a field byte's offset and the bit in it, as
// the bit accessors count it (from the least significant end; the header's
// "offset,bit" counts from the most significant end, so a table takes
// TAVEL_BIT_FIELD of it). The cards' classes keep
// one table of these a class, in the order of their flag enumerations, and
// touch an object's flag only when the object has the class's fields.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/References.h"

struct FlagPlace {
  uint32_t offset;
  uint32_t bit;
};

inline bool ReadFlag(RAMReference object, bool hasFields, FlagPlace place) {
  return hasFields && ReadBitField(object, place.offset, place.bit) != 0;
}

inline void WriteFlag(RAMReference object, bool hasFields, FlagPlace place, bool on) {
  if (hasFields) WriteBitField(object, place.offset, place.bit, on ? 1 : 0);
}
