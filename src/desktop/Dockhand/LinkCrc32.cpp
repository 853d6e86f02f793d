/*
 * Computes a CRC-32 byte by byte from a table built at compile time. The result is not inverted at
 * the end, so it differs from zlib's crc32 of the same data.
 */
#include "desktop/Dockhand/LinkCrc32.h"

#include <array>

namespace dockhand {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[n] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t LinkCrc32(const uint8_t* data, size_t count) {
  // With a count of 0 this start value is the answer.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace dockhand
