// The reflected CRC-32 (polynomial 0xEDB88320) step that the device's low
// services, the system's checksums and the kit's tools share; each keeps its
// own final step. Header-only and free of the board, so that every layer
// may use it without linking the simulated memory.
#pragma once

#include <array>
#include <cstdint>

namespace crc32detail {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
    table[i] = entry;
  }
  return table;
}

}  // namespace crc32detail

inline constexpr std::array<uint32_t, 256> kCrc32Table = crc32detail::MakeTable();
static_assert(kCrc32Table[1] == 0x77073096u);

// The register every whole-run checksum starts from.
inline constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

constexpr uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
  return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

// The register after `count` bytes, byte i given by byteAt(i): one loop for
// host buffers and simulated memory alike.
template <typename Count, typename ByteAt>
constexpr uint32_t Crc32Over(uint32_t crc, Count count, ByteAt byteAt) {
  for (Count i = 0; i < count; ++i) crc = Crc32Step(crc, byteAt(i));
  return crc;
}
