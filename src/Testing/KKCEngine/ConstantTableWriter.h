// Writes the rows of the engine's constant tables that every grammar shares:
// the symbol map, the character classes, the item sizes, the number words and
// big units, the number strings, the prefix strings, the suffix-word tables,
// the number-form lists and the sample rows of the grammatical tables. The
// build's data writer lays the grammar source over them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kkc {

// The tables' size before the ancillary-word rules.
inline constexpr size_t kTablesHeadSize = 0x2C44;
// The ancillary-word rule lists are one per internal code of あ to ん.
inline constexpr uint8_t kFirstRuleCode = 0x4F;
inline constexpr uint8_t kLastRuleCode = 0xA0;

// The suffix-word table a word class uses (classes 1 to 24), as an index
// into the tables in the order they are written; -1 for none.
int SuffixTableOfClass(unsigned wordClass);
inline constexpr int kSuffixTableCount = 8;

// The head of the tables (kTablesHeadSize bytes) with the shared rows and
// zeros elsewhere, followed by one empty rule list per first character and
// an empty class directory.
std::vector<uint8_t> WriteFixedTableRows();

// Hiragana, ー, full-width digits, ， 、 and 。 given in UTF-8, in the internal code
// (a character of another kind stops the conversion: the result ends there).
std::vector<uint8_t> KanaToInternal(std::string_view utf8);

}  // namespace kkc
