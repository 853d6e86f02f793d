#include "Locales/Japan/JISCodeTable.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr JISCode kCodes[] = {
#include "Locales/Japan/JISCodes.inc"
};

constexpr uint16_t kNone = 0xFFFF;

void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
}

// A directly indexed table of `words` entries as bytes.
std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) Put16(bytes, w);
  return bytes;
}

// Sets entry `index` of a table that grows as needed (unset entries none).
void SetEntry(std::vector<uint16_t>& table, uint32_t index, uint16_t value) {
  if (table.size() <= index) table.resize(index + 1, kNone);
  table[index] = value;
}

bool CountIs(const char* name, size_t count, uint32_t expected, std::string& error) {
  if (count == expected) return true;
  error = std::string("the table ") + name + " has " + std::to_string(count) + " entries, not " +
          std::to_string(expected);
  return false;
}

// Where the Unicode-to-JIS lookup finds a character, as the lookup does:
// false for the characters it answers without a table (below U+005C, the
// half-width katakana and the fullwidth letters).
enum class Place { kComputed, kLatin, kBlock30, kCJK, kOther };
Place PlaceOf(uint16_t c) {
  if (c < 0x5C) return Place::kComputed;
  if (c >= 0x3000 && c <= 0x30FF) return Place::kBlock30;
  if (c < 0x200) return Place::kLatin;
  if (c < 0x4E00) return Place::kOther;
  if (c <= 0x9FFF) return Place::kCJK;
  if (c >= 0xFF61 && c <= 0xFF9F) return Place::kComputed;
  if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return Place::kComputed;
  return Place::kOther;
}

}  // namespace

std::span<const JISCode> CommittedJISCodes() { return kCodes; }

bool BuildJISTables(std::span<const JISCode> codes, JISTables& tables, std::string& error) {
  std::vector<uint16_t> latin, block30, cjk, row1, row9, row16;
  std::map<uint16_t, uint16_t> other;
  std::set<uint16_t> characters;
  std::set<uint16_t> seenCodes;
  for (const JISCode& code : codes) {
    uint16_t jis = uint16_t(code.row << 8 | code.cell);
    if (code.row < 0x21 || code.row > 0x74 || code.cell < 0x21 || code.cell > 0x7E) {
      error = "the code " + std::to_string(jis) + " lies outside the rows the tables hold";
      return false;
    }
    if (!seenCodes.insert(jis).second || !characters.insert(code.character).second || code.character == kNone) {
      error = "the code " + std::to_string(jis) + " or its character is given twice";
      return false;
    }
    uint32_t cell = code.cell - 0x21;
    if (code.row <= 0x28) {
      SetEntry(row1, (code.row - 0x21) * 94 + cell, code.character);
    } else if (code.row <= 0x2F) {
      SetEntry(row9, (code.row - 0x29) * 94 + cell, code.character);
    } else {
      SetEntry(row16, (code.row - 0x30) * 94 + cell, code.character);
    }
    uint16_t internal = jis | 0x8080;
    uint16_t c = code.character;
    switch (PlaceOf(c)) {
      case Place::kComputed:
        break;  // the fullwidth letters and the rest of these need no entry
      case Place::kLatin:
        SetEntry(latin, c - 0x5C, internal);
        break;
      case Place::kBlock30:
        SetEntry(block30, c - 0x3000, internal);
        break;
      case Place::kCJK:
        SetEntry(cjk, c - 0x4E00, internal);
        break;
      case Place::kOther:
        other[c] = internal;
        break;
    }
  }
  // The single bytes of the Latin block: ASCII as itself but the reverse
  // solidus (a JIS code) and the tilde (none), the yen sign as JIS-Roman's
  // 0x5C.
  for (uint16_t c = 0x5D; c <= 0x7F; ++c)
    if (c != 0x7E) SetEntry(latin, c - 0x5C, c);
  SetEntry(latin, 0xA5 - 0x5C, 0x5C);
  if (!CountIs("latinBlockTable", latin.size(), kLatinBlockEntries, error) ||
      !CountIs("block30Table", block30.size(), kBlock30Entries, error) ||
      !CountIs("cjkBlockTable", cjk.size(), kCJKBlockEntries, error) ||
      !CountIs("otherJISTable", other.size(), kOtherPairs, error) ||
      !CountIs("jis0208Row1To8Table", row1.size(), kRow1To8Entries, error) ||
      !CountIs("jis0208Row9To15Table", row9.size(), kRow9To15Entries, error) ||
      !CountIs("jis0208Row16To84Table", row16.size(), kRow16To84Entries, error))
    return false;
  tables.latinBlock = Bytes(latin);
  tables.block30 = Bytes(block30);
  tables.cjkBlock = Bytes(cjk);
  tables.otherPairs.clear();
  for (auto [c, internal] : other) {
    Put16(tables.otherPairs, c);
    Put16(tables.otherPairs, internal);
  }
  tables.row1To8 = Bytes(row1);
  tables.row9To15 = Bytes(row9);
  tables.row16To84 = Bytes(row16);
  return true;
}
