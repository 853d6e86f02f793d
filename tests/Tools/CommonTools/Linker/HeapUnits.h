// Expected image bytes written out as the units the tables give: bytes,
// halfwords and words in the heap byte order, and frozen header words,
// big-endian in either order.
#pragma once

#include <cstdint>
#include <vector>

struct HeapUnit {
  int size;
  uint32_t value;
  bool alwaysBigEndian = false;
};

constexpr HeapUnit H(uint32_t value) { return {2, value}; }
constexpr HeapUnit W(uint32_t value) { return {4, value}; }
constexpr HeapUnit B(uint32_t value) { return {1, value}; }
constexpr HeapUnit F(uint32_t value) { return {4, value, true}; }

inline std::vector<uint8_t> Laid(const std::vector<HeapUnit>& units, bool bigEndian) {
  std::vector<uint8_t> bytes;
  for (const HeapUnit& unit : units)
    for (int i = 0; i < unit.size; ++i) {
      bool big = bigEndian || unit.alwaysBigEndian;
      int shift = big ? 8 * (unit.size - 1 - i) : 8 * i;
      bytes.push_back(static_cast<uint8_t>(unit.value >> shift));
    }
  return bytes;
}
