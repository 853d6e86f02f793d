/*
 * Builds the USA locale's collation data: a table of 16-bit words, high byte first, and the
 * smaller tables and texts looked up by sort value. Value gives each character of the covered
 * ranges one word, which is either a collation element, an index into the expansions or the
 * ignorables, or the unmapped mark. The table builder computes its section offsets beforehand, so
 * its writes must follow exactly that order and size. An element's high byte is the sort value
 * that indexes the smaller tables, so a change of primaries must be carried into them.
 */
#include "BuildingBlocks/Text/TextComparison/USCollation.h"

#include <array>
#include <iterator>

namespace {

struct Range {
  char16_t start;
  char16_t end;
};
// Ascending and disjoint, 186 characters in all (91 + 14 + 69 + 2 + 8 + 2). Only these get a word
// in the table, so a character newly handled in Value must also lie in a range here.
constexpr Range kRanges[] = {{0x20, 0x7A}, {0xA0, 0xAD}, {0xBB, 0xFF}, {0x152, 0x153}, {0x2018, 0x201F}, {0x2039, 0x203A}};

constexpr uint16_t kUnmapped = 0xFC00;
constexpr uint16_t kCapital = 2;

// Latin-1 letters with an accent, from U+00C0: the letter and its accent
// ('\0' for the characters that are no such letter).
struct Accented {
  char letter;
  USAccent accent;
};
// One entry serves a capital and the small letter 32 above it: 0xC9 and 0xE9 both land on entry 9,
// e with acute.
constexpr Accented kLatin1Letters[32] = {
    {'a', kGrave}, {'a', kAcute}, {'a', kCircumflex}, {'a', kTilde}, {'a', kDiaeresis}, {'a', kRing},
    {0, kNoAccent},  // ae
    {'c', kCedilla}, {'e', kGrave}, {'e', kAcute}, {'e', kCircumflex}, {'e', kDiaeresis}, {'i', kGrave},
    {'i', kAcute}, {'i', kCircumflex}, {'i', kDiaeresis},
    {0, kNoAccent},  // eth
    {'n', kTilde}, {'o', kGrave}, {'o', kAcute}, {'o', kCircumflex}, {'o', kTilde}, {'o', kDiaeresis},
    {0, kNoAccent},  // multiplication and division signs
    {'o', kStroke}, {'u', kGrave}, {'u', kAcute}, {'u', kCircumflex}, {'u', kDiaeresis}, {'y', kAcute},
    {0, kNoAccent},  // thorn
    {0, kNoAccent},  // sharp s (capital row), y with diaeresis (small row)
};

// The letter must be a lower-case a to z, whatever the case flag says. Capital e with acute gives
// 0x0500 | 0x0020 | 2 = 0x0522, plain e 0x0500.
uint16_t Element(char letter, USAccent accent, bool capital) {
  return uint16_t((letter - 'a' + 1) << 8 | accent << 4 | (capital ? kCapital : 0));
}

// The five ligatures expand to two letters each.
struct Expansion {
  char16_t character;
  char first, second;
  bool capital;
};
constexpr Expansion kExpansions[] = {
    {0xC6, 'a', 'e', true}, {0xDF, 's', 's', false}, {0xE6, 'a', 'e', false},
    {0x152, 'o', 'e', true}, {0x153, 'o', 'e', false},
};

// Single quotes share primary 0x30, double quotes 0x31; the variants differ
// in the middle nibble so that no two of them compare equal.
constexpr char16_t kSingleQuotes[] = {u'\'', 0x2018, 0x2019, 0x201A, 0x201B, 0x2039, 0x203A};
constexpr char16_t kDoubleQuotes[] = {u'"', 0x201C, 0x201D, 0x201E, 0x201F, 0xAB, 0xBB};
constexpr char16_t kIgnorables[] = {u' ', u'-', 0xA0, 0xAD};
// Parallel to kIgnorables: the i in Value's 0xF800 | i selects entry i here. Space and no-break
// space share primary 0x32 and differ only in the lowest nibble, as do hyphen and soft hyphen
// under 0x33.
constexpr uint16_t kIgnorableMappings[] = {0x3200, 0x3300, 0x3201, 0x3301};

uint16_t Value(char16_t c) {
  if (c >= u'a' && c <= u'z') return Element(char(c), kNoAccent, false);
  if (c >= u'A' && c <= u'Z') return Element(char(c - u'A' + u'a'), kNoAccent, true);
  if (c >= u'0' && c <= u'9') return uint16_t((0x20 + (c - u'0')) << 8);
  // Counting from 1 keeps the middle nibble nonzero: the apostrophe becomes 0x3010, U+203A 0x3070.
  for (uint16_t i = 0; i < std::size(kSingleQuotes); ++i)
    if (c == kSingleQuotes[i]) return uint16_t(0x3000 | (i + 1) << 4);
  for (uint16_t i = 0; i < std::size(kDoubleQuotes); ++i)
    if (c == kDoubleQuotes[i]) return uint16_t(0x3100 | (i + 1) << 4);
  for (uint16_t i = 0; i < std::size(kIgnorables); ++i)
    if (c == kIgnorables[i]) return uint16_t(0xF800 | i);
  for (uint16_t i = 0; i < std::size(kExpansions); ++i)
    if (c == kExpansions[i].character) return uint16_t(0xFD00 | i);
  char16_t letter;
  USAccent accent;
  if (USAccentedLetter(c, &letter, &accent)) return Element(char(letter), accent, c < 0xE0);
  return kUnmapped;
}

void Put(std::vector<uint8_t>& bytes, uint32_t word) {
  bytes.push_back(uint8_t(word >> 8));
  bytes.push_back(uint8_t(word));
}

}  // namespace

bool USAccentedLetter(char16_t c, char16_t* letter, USAccent* accent) {
  // 0xFF would fall on entry 31, which it shares with sharp s and which holds no letter, so it is
  // answered before the lookup.
  if (c == 0xFF) {
    *letter = u'y';
    *accent = kDiaeresis;
    return true;
  }
  // On false, neither output is written.
  if (c < 0xC0 || c > 0xFF) return false;
  const Accented& entry = kLatin1Letters[(c - 0xC0) % 32];
  if (entry.letter == 0) return false;
  *letter = char16_t(entry.letter);
  *accent = entry.accent;
  return true;
}

std::vector<uint8_t> USCollationTable() {
  constexpr uint32_t kRangeCount = std::size(kRanges);
  uint32_t covered = 0;
  for (const Range& r : kRanges) covered += uint32_t(r.end - r.start) + 1;
  // The header is 22 words, hence 44; a word added to it must raise this number. A range takes
  // three words, a character one, an expansion an offset word and a three-word record. That puts
  // the characters at 80, the expansions at 452 and the ignorables at 492, where the empty
  // continuation section also starts.
  const uint32_t rangeOffset = 44, characterOffset = rangeOffset + 6 * kRangeCount,
                 expansionOffset = characterOffset + 2 * covered,
                 expansionBytes = 2 * std::size(kExpansions) + 6 * std::size(kExpansions),
                 continuationOffset = expansionOffset + expansionBytes, ignorableOffset = continuationOffset;

  std::vector<uint8_t> bytes;
  Put(bytes, 0);                                             // format
  for (uint32_t mask : {0xFF00, 0x00F0, 0x000F, 0}) Put(bytes, mask);  // levels
  Put(bytes, 0x000F);                                        // similarity: bit 0 case,
  Put(bytes, 0x00F0);                                        // bit 1 accents
  for (int i = 2; i < 8; ++i) Put(bytes, 0);
  Put(bytes, 0);  // no backwards level
  Put(bytes, 3);  // ignorables count at the case level
  Put(bytes, 1);  // no sequences
  Put(bytes, kRangeCount);
  for (uint32_t offset : {rangeOffset, characterOffset, expansionOffset, continuationOffset, ignorableOffset})
    Put(bytes, offset);
  // Counts characters, not bytes, so the ranges start at 0, 91, 105, 174, 176 and 184. The word of
  // c lies at characterOffset + 2 * (index + c - start).
  uint32_t index = 0;
  for (const Range& r : kRanges) {
    Put(bytes, r.start);
    Put(bytes, r.end);
    Put(bytes, index);
    index += uint32_t(r.end - r.start) + 1;
  }
  for (const Range& r : kRanges)
    for (uint32_t c = r.start; c <= r.end; ++c) Put(bytes, Value(char16_t(c)));
  // Offsets count from the start of the expansion section, past the five offset words: 10, 16, 22,
  // 28, 34.
  for (uint32_t i = 0; i < std::size(kExpansions); ++i) Put(bytes, 2 * std::size(kExpansions) + 6 * i);
  for (const Expansion& e : kExpansions) {
    Put(bytes, 2);
    // The ligature accent keeps U+00C6 (0x0182, 0x0582) equal to plain AE at the letter level but
    // distinct at the accent level.
    Put(bytes, Element(e.first, kLigature, e.capital));
    Put(bytes, Element(e.second, kLigature, e.capital));
  }
  for (uint16_t mapping : kIgnorableMappings) Put(bytes, mapping);
  return bytes;
}

std::vector<uint8_t> USSortValueToComparableCharacterTable() {
  // Values without a character (0, 27 to 31, 42 to 47) stay 0.
  std::array<char16_t, 52> characters{};
  for (int v = 1; v <= 26; ++v) characters[v] = char16_t(u'a' + v - 1);
  for (int v = 32; v <= 41; ++v) characters[v] = char16_t(u'0' + v - 32);
  characters[48] = u'\'';
  characters[49] = u'"';
  characters[50] = u' ';
  characters[51] = u'-';
  std::vector<uint8_t> bytes;
  for (char16_t c : characters) Put(bytes, c);
  return bytes;
}

std::vector<uint8_t> USSortValueToAddressIndexTable() {
  std::vector<uint8_t> bytes;
  // The byte for sort value v is at v - 1; the table ends with the letters.
  for (uint8_t list = 1; list <= 26; ++list) bytes.push_back(list);
  return bytes;
}

std::u16string USSortValueToText() {
  std::u16string lines;
  for (char16_t c = u'A'; c <= u'Z'; ++c) lines += std::u16string{c, u'\n'};
  lines += u"\n\n\n\n\n";  // sort values 27 to 31 have no index text
  for (char16_t c = u'0'; c <= u'9'; ++c) lines += std::u16string{c, u'\n'};
  lines.pop_back();
  return lines;
}

std::u16string USAddressListsTitles() {
  std::u16string lines;
  for (char16_t c = u'A'; c <= u'Z'; ++c) lines += std::u16string{c, u'\n'};
  // The 27th title, which kUSNumberOfContactLists and kUSDefaultListIndex count on.
  return lines + u"#";
}
