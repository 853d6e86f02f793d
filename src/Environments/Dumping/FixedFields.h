// The walk over the fixed fields of an instance of a class, in layout
// order, with the names and type codes the debug names database records
// for each class; the inspector's field list and the object dump share it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The alignment and size of a field type, in bits; both 0 for a type
// without a layout (which is reported).
struct FieldTypeLayout {
  uint32_t alignment = 0;
  uint32_t size = 0;
};
FieldTypeLayout LayoutOfFieldType(uint32_t type);

// Where one field of a class lies, from the start of the class's own
// fields: the byte, and the bit of that byte counted from its most
// significant bit for a 1-bit field.
struct FieldPlace {
  uint32_t byteOffset = 0;
  uint32_t bitNumber = 0;
  uint32_t sizeInBits = 0;
};
// Lays out fields of the types, calling place(index, field) for each until
// it answers non-zero (then that is the answer); the bytes the class's own
// fields take (whole bytes, not yet rounded to a word) go to `bytes`.
template <class Place>
uint32_t LayOutFields(std::span<const uint32_t> types, Place place, uint32_t& bytes);

// What the walk hands each field: the declaring class, the base offset of
// its fields within the object's data, the field's place, its type code,
// its name (a new text) and the caller's parameter. Non-zero stops.
using FixedFieldFunction = uint32_t (*)(ClassNumber classNumber, uint32_t baseOffset, uint32_t byteOffset,
                                        uint32_t bitNumber, uint32_t sizeInBits, uint32_t type, RAMReference name,
                                        void* parameter);
// Every fixed field of an instance of the class, the most basic class's
// first. A class without debug information gives no fields, and the walk
// goes on past its fields by the class's fixed size.
uint32_t EachFixedField(ClassNumber classNumber, FixedFieldFunction function, void* parameter);

template <class Place>
uint32_t LayOutFields(std::span<const uint32_t> types, Place place, uint32_t& bytes) {
  uint32_t byte = 0, bit = 0, result = 0;
  for (uint32_t i = 0; i < types.size() && result == 0; ++i) {
    const FieldTypeLayout layout = LayoutOfFieldType(types[i]);
    if (bit != 0 && layout.alignment >= 8) ++byte, bit = 0;
    if (layout.alignment > 16) byte = (byte + 3) & ~3u;
    if (types[i] == 4 && (byte & 4) != 0) {
      byte += 4;  // a double lies on 8 bytes
    } else if (layout.alignment > 8 && (byte & 1) != 0) {
      ++byte;
    }
    result = place(i, FieldPlace{byte, bit, layout.size});
    byte += layout.size / 8;
    bit += layout.size % 8;
    if (bit > 7) ++byte, bit = 0;
  }
  bytes = byte + (bit != 0 ? 1 : 0);
  return result;
}
