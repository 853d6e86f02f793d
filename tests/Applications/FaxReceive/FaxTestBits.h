// Helpers of the fax tests: coded lines written out bit by bit from code
// strings, and pages placed in simulated memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace faxtest {

inline const Board::Address kPage = Board::kMainRAM.base + 0x10000;
inline const Board::Address kRows = Board::kMainRAM.base + 0x80000;
inline const Board::Address kTable = Board::kMainRAM.base + 0x0F000;
inline const Board::Address kCache = Board::kMainRAM.base + 0xC0000;

// Bits given as text ("0100 1101", spaces ignored), packed first bit in the
// top bit of the first byte; a partial last byte is filled with zeros.
inline std::vector<uint8_t> Pack(const std::string& bits) {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (count % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() = uint8_t(bytes.back() | (0x80 >> (count % 8)));
    ++count;
  }
  return bytes;
}

inline void Put(Board::Address at, const std::vector<uint8_t>& bytes) {
  for (size_t k = 0; k < bytes.size(); ++k) Board::Store8(at + uint32_t(k), bytes[k]);
}

inline std::vector<uint8_t> Get(Board::Address at, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t k = 0; k < count; ++k) bytes[k] = Board::Load8(at + k);
  return bytes;
}

// An octet as the modem delivers it: the first bit sent in bit 0.
inline uint8_t Reversed(uint8_t octet) {
  uint8_t r = 0;
  for (int k = 0; k < 8; ++k)
    if (octet & (1 << k)) r = uint8_t(r | (0x80 >> k));
  return r;
}

}  // namespace faxtest
