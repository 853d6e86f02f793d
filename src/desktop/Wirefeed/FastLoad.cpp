#include "desktop/Wirefeed/FastLoad.h"

namespace wirefeed {

uint32_t LoadLength(uint32_t n, bool zeroTerminator) {
  return (n + 3 + (zeroTerminator ? 4u : 0u)) & ~3u;
}

std::array<uint8_t, 9> FastLoadHeader(uint32_t address, uint32_t length) {
  return {'S',
          static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
          static_cast<uint8_t>(address >> 8),  static_cast<uint8_t>(address),
          static_cast<uint8_t>(length >> 24),  static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8),   static_cast<uint8_t>(length)};
}

std::array<uint16_t, 4> LaneSums(const uint8_t* data, size_t n) {
  std::array<uint32_t, 4> sums{};
  for (size_t i = 0; i < n; ++i) sums[i % 4] += data[i];
  return {static_cast<uint16_t>(sums[0]), static_cast<uint16_t>(sums[1]), static_cast<uint16_t>(sums[2]),
          static_cast<uint16_t>(sums[3])};
}

double TransferSeconds(size_t bytes, uint32_t baud, int stopBits, char parity) {
  int parityBit = (parity != 'N' && parity != 'n') ? 1 : 0;
  return static_cast<double>(bytes) * (16 + stopBits + parityBit) / baud;
}

std::array<uint32_t, 4> LeadingWords(const uint8_t* data, size_t n) {
  std::array<uint32_t, 4> words{};
  for (size_t i = 0; i < 16 && i < n; ++i) words[i / 4] |= static_cast<uint32_t>(data[i]) << (24 - 8 * (i % 4));
  return words;
}

bool CarriesMonitorSignature(const std::array<uint32_t, 4>& w) {
  constexpr uint32_t kTag = 0x5A555A20;  // "ZUZ "
  if (w[1] != 0) return false;
  if (w[0] == 0x0BF00088 || w[0] == 0x08F00088) return true;
  return w[0] == 0x08F00007 && (w[2] == kTag || w[3] == kTag);
}

}  // namespace wirefeed
