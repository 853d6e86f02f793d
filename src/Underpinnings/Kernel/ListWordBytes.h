// A reference as the 4 bytes an object list stores, in memory order: the
// element that the list's byte-level operations take.
#pragma once

#include <array>
#include <cstdint>

using ListWordBytes = std::array<uint8_t, 4>;

inline ListWordBytes ListWordBytesOf(uint32_t word) {
  return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}
