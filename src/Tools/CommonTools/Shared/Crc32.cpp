#include "Tools/CommonTools/Shared/Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t updateCrc32(const void* bytes, size_t count, uint32_t crcRegister) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) crcRegister = kTable[(crcRegister ^ p[i]) & 255] ^ (crcRegister >> 8);
  return crcRegister;
}

uint32_t crc32(const void* bytes, size_t count) { return updateCrc32(bytes, count, 0xFFFFFFFFu); }
