// Pages of the fax tests whose every row is easy to tell from the others:
// line k is one black run of 8 pels from pel 8 x (k mod 200), so that its
// 2-bit row has byte k mod 200 black and no other ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Applications/FaxReceive/FaxTestBits.h"

namespace faxtest {

inline constexpr uint32_t kRowBytes = 216;

// The code bits of a run, read back out of the decode tables.
inline std::string RunCode(bool black, uint32_t run) {
  using namespace FaxDecodeTables;
  for (uint32_t i = 0; i < 512; ++i) {
    for (int table = 0; table < (black ? 2 : 1); ++table) {
      const uint16_t entry = black ? (table == 0 ? blackDecodeTable[i] : blackDecodeTableZeros[i]) : whiteDecodeTable[i];
      const uint32_t length = entry & kLengthMask;
      if (length == 0 || (uint32_t(entry & kRunMask) >> kRunShift) != run) continue;
      const uint32_t ownBits = table == 1 ? length - 4 : length;
      std::string bits = table == 1 ? "0000" : "";
      for (uint32_t b = 0; b < ownBits; ++b) bits += ((i >> (8 - b)) & 1) ? '1' : '0';
      return bits;
    }
  }
  return "";
}
inline std::string Runs(bool black, uint32_t run) {
  std::string bits;
  if (run >= 64) bits += RunCode(black, run / 64 * 64);
  return bits + RunCode(black, run % 64);
}

// Line k: a black run of 8 pels from pel 8 x (k mod 200), so that row k
// has byte k mod 200 black and no other ink.
inline std::vector<uint8_t> Record(uint32_t k) {
  const uint32_t x = 8 * (k % 200);
  std::vector<uint8_t> record = {0x00};
  for (uint8_t byte : Pack(Runs(false, x) + Runs(true, 8) + Runs(false, 1728 - x - 8) + "000000000001"))
    record.push_back(byte);
  return record;
}
inline std::vector<uint8_t> ExpectedRow(uint32_t k) {
  std::vector<uint8_t> row(kRowBytes, 0);
  row[k % 200] = 0xFF;
  return row;
}

// The records of `stored` such lines and the end-of-page record.
inline std::vector<uint8_t> PageOfRecords(uint32_t stored) {
  std::vector<uint8_t> data;
  for (uint32_t k = 0; k < stored; ++k) {
    const std::vector<uint8_t> record = Record(k);
    data.insert(data.end(), record.begin(), record.end());
  }
  data.insert(data.end(), {0x0F, 0x00, 0x01, 0x0F});
  return data;
}

}  // namespace faxtest
