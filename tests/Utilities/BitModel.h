// A bit-by-bit model of the two bit orders over a region of simulated
// memory, read and written through single bytes, against which the word
// routines are checked. In the big-endian order bit k is bit 7 - k mod 8 of
// byte k / 8; in the little-endian order it is bit k mod 8 of that byte.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

namespace bitmodel {

// 128 bytes of main RAM; the base lies in the middle, so that offsets from
// -512 to 511 stay inside.
constexpr uint32_t kRegionBytes = 128;
inline constexpr Address kRegion = Board::kMainRAM.base + 0x10000;
inline constexpr Address kBase = kRegion + kRegionBytes / 2;

inline uint32_t bitAt(Address base, int32_t k, bool bigEndian) {
  const uint8_t byte = Board::Load8(base + static_cast<uint32_t>(k >> 3));
  return (byte >> (bigEndian ? 7 - (k & 7) : (k & 7))) & 1;
}

inline void setBit(Address base, int32_t k, uint32_t bit, bool bigEndian) {
  const Address at = base + static_cast<uint32_t>(k >> 3);
  const uint8_t one = uint8_t(1u << (bigEndian ? 7 - (k & 7) : (k & 7)));
  Board::Store8(at, uint8_t(bit ? Board::Load8(at) | one : Board::Load8(at) & ~one));
}

// The field's most significant bit first (big-endian) or least first.
inline uint32_t field(Address base, int32_t offset, int32_t n, bool bigEndian) {
  uint32_t value = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t bit = bitAt(base, offset + i, bigEndian);
    value |= bigEndian ? bit << (n - 1 - i) : bit << i;
  }
  return value;
}

inline void setField(Address base, int32_t offset, uint32_t value, int32_t n, bool bigEndian) {
  for (int32_t i = 0; i < n; ++i) setBit(base, offset + i, (value >> (bigEndian ? n - 1 - i : i)) & 1, bigEndian);
}

inline void fill(std::mt19937& random) {
  for (uint32_t i = 0; i < kRegionBytes; ++i) Board::Store8(kRegion + i, uint8_t(random()));
}

inline void put(Address at, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
}

inline std::vector<uint8_t> region() {
  std::vector<uint8_t> bytes(kRegionBytes);
  Board::ReadBytes(kRegion, bytes.data(), kRegionBytes);
  return bytes;
}

}  // namespace bitmodel
