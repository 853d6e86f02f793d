// Where a stored flag lies: a field byte's offset and the bit in it, as
// the class compiler gives them ("offset,bit"). The cards' classes keep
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
