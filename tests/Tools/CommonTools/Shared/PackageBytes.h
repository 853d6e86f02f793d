// Frozen package bytes written out by hand: big-endian words, joined, and
// one attribute found in an encoded package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace packagebytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (uint32_t w : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The attribute with the tag (header word included) in an encoded package;
// empty when there is none.
inline Bytes AttributeOf(const Bytes& package, uint32_t tag) {
  for (size_t at = 12; at + 4 <= package.size();) {
    uint32_t header = uint32_t{package[at]} << 24 | package[at + 1] << 16 | package[at + 2] << 8 | package[at + 3];
    if (header == 0) break;
    size_t end = at + 4 + (header & 0xFFFFFF);
    if (end > package.size()) break;
    if (header >> 28 == tag) return Bytes(package.begin() + at, package.begin() + end);
    at = end;
  }
  return {};
}

}  // namespace packagebytes
