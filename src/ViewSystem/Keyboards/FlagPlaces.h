// Where a flag of the keyboards' classes lies. The generated headers give a
// bit field as its byte and its bit counted from the byte's most significant
// bit, which is where the object compiler stores it and the automatic
// getters and setters read it; the field accessors count bits from the least
// significant one, so the place converts.
#pragma once

#include <cstdint>

struct FlagPlace {
  uint32_t offset;
  uint32_t bitFromTop;
  constexpr uint32_t AccessorBit() const { return 7 - bitFromTop; }
};
