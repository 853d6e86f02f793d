// The Japanese transcoder's tables as the package ships them, built from
// the committed list of JIS codes and their characters (JISCodes.inc):
// three directly indexed block tables and one pair table from Unicode to
// internal JIS codes, three row tables from JIS X 0208 rows to Unicode,
// each as the big-endian 16-bit words of a table object's extra data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct JISCode {
  uint8_t row;   // 0x21 to 0x7E
  uint8_t cell;  // 0x21 to 0x7E
  uint16_t character;
};

// The committed list, ascending by code.
std::span<const JISCode> CommittedJISCodes();

struct JISTables {
  std::vector<uint8_t> latinBlock;    // U+005C upward
  std::vector<uint8_t> block30;       // U+3000 upward
  std::vector<uint8_t> cjkBlock;      // U+4E00 upward
  std::vector<uint8_t> otherPairs;    // (character, code), ascending by character
  std::vector<uint8_t> row1To8;       // rows 0x21 to 0x28
  std::vector<uint8_t> row9To15;      // rows 0x29 to 0x2F
  std::vector<uint8_t> row16To84;     // rows 0x30 to 0x74
};

// The entry counts of the shipped tables.
inline constexpr uint32_t kLatinBlockEntries = 285, kBlock30Entries = 255, kCJKBlockEntries = 20897;
inline constexpr uint32_t kOtherPairs = 310;
inline constexpr uint32_t kRow1To8Entries = 690, kRow9To15Entries = 605, kRow16To84Entries = 6398;

// Builds the tables from a list of codes; false, with the reason in
// `error`, when a code or character is out of range, given twice, lies
// where no table reaches, or a table's count differs from the shipped one.
bool BuildJISTables(std::span<const JISCode> codes, JISTables& tables, std::string& error);
