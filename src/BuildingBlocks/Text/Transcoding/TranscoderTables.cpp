#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>

namespace {

void PutWord(std::vector<uint8_t>& table, uint32_t word) {
  table.push_back(uint8_t(word >> 8));
  table.push_back(uint8_t(word));
}

std::vector<uint8_t> Format1(uint32_t start, uint32_t end, std::span<const char16_t> characters) {
  std::vector<uint8_t> table;
  for (uint32_t word : {1u, start, end}) PutWord(table, word);
  for (char16_t c : characters) PutWord(table, c);
  return table;
}

// The inverse of a format-1 range: every character of the range's bytes
// maps back to its byte; the values of the range do not map to themselves.
std::vector<uint8_t> Format2Inverse(uint32_t start, uint32_t end, std::span<const char16_t> characters) {
  std::vector<std::pair<char16_t, uint8_t>> exceptions;
  for (uint32_t i = 0; start <= end && i <= end - start; ++i) exceptions.emplace_back(characters[i], uint8_t(start + i));
  std::sort(exceptions.begin(), exceptions.end());
  std::vector<uint8_t> table;
  for (uint32_t word : {2u, uint32_t('?'), start, end, uint32_t(exceptions.size())}) PutWord(table, word);
  for (auto& e : exceptions) PutWord(table, e.first);
  for (auto& e : exceptions) PutWord(table, e.second);
  return table;
}

// One range of the transliteration: characters first..last all become the
// same bytes.
struct Transliteration {
  char16_t first;
  char16_t last;
  const char* bytes;
};

std::vector<uint8_t> Format3(std::span<const Transliteration> ranges) {
  std::vector<std::pair<char16_t, uint32_t>> entries;  // first character, target word
  std::vector<uint8_t> sequences;
  std::map<std::string, uint32_t> sequenceIndex;
  for (const Transliteration& r : ranges) {
    std::string bytes = r.bytes;
    uint32_t lookup;
    if (bytes.size() == 1) {
      lookup = uint8_t(bytes[0]);
    } else {
      auto found = sequenceIndex.find(bytes);
      if (found == sequenceIndex.end()) {
        found = sequenceIndex.emplace(bytes, uint32_t(sequences.size())).first;
        sequences.insert(sequences.end(), bytes.begin(), bytes.end());
      }
      if (found->second > 0xFF || bytes.size() > 15) throw std::logic_error("transliteration table too large");
      lookup = uint32_t(bytes.size()) << 8 | found->second;
    }
    // Ranges longer than 16 characters take several entries.
    for (uint32_t c = r.first; c <= r.last; c += 16) {
      uint32_t extra = std::min<uint32_t>(15, r.last - c);
      entries.emplace_back(char16_t(c), extra << 12 | lookup);
    }
  }
  std::sort(entries.begin(), entries.end());
  uint32_t sourceOffset = 10;
  uint32_t targetOffset = sourceOffset + 2 * uint32_t(entries.size());
  uint32_t sequenceOffset = targetOffset + 2 * uint32_t(entries.size());
  std::vector<uint8_t> table;
  for (uint32_t word : {3u, uint32_t('?'), sourceOffset, targetOffset, sequenceOffset}) PutWord(table, word);
  for (auto& e : entries) PutWord(table, e.first);
  for (auto& e : entries) PutWord(table, e.second);
  for (uint8_t b : sequences) PutWord(table, b);
  return table;
}

constexpr std::array<char16_t, 8> kOrvik8BitUpper = {0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2020, 0x2022, 0x2122};

// Bytes 0x80-0xFF of the 0x80040000 set, in the form before it had a euro
// sign: 0xDB is the currency sign and 0xBD the ohm sign. 0xC6 is the
// increment sign (not the Greek capital delta) and 0xF0 a private-use
// character, as the set's own definition gives them.
constexpr std::array<char16_t, 128> kExtendedRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x2126, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The transliteration to 7-bit ASCII: marks, symbols and quotes by their
// plain forms, accents dropped, letters with a diaeresis followed by "e",
// ligatures as their two letters. Characters below 0x80 stay themselves.
constexpr Transliteration kASCIITransliteration[] = {
    {0x00A0, 0x00A0, " "},   {0x00A9, 0x00A9, "(c)"}, {0x00AB, 0x00AB, "\""}, {0x00AE, 0x00AE, "(R)"},
    {0x00BB, 0x00BB, "\""},  {0x00C0, 0x00C3, "A"},   {0x00C4, 0x00C4, "Ae"}, {0x00C5, 0x00C5, "A"},
    {0x00C6, 0x00C6, "AE"},  {0x00C7, 0x00C7, "C"},   {0x00C8, 0x00CA, "E"},  {0x00CB, 0x00CB, "Ee"},
    {0x00CC, 0x00CE, "I"},   {0x00CF, 0x00CF, "Ie"},  {0x00D1, 0x00D1, "N"},  {0x00D2, 0x00D5, "O"},
    {0x00D6, 0x00D6, "Oe"},  {0x00D8, 0x00D8, "O"},   {0x00D9, 0x00DB, "U"},  {0x00DC, 0x00DC, "Ue"},
    {0x00DD, 0x00DD, "Y"},   {0x00DF, 0x00DF, "ss"},  {0x00E0, 0x00E3, "a"},  {0x00E4, 0x00E4, "ae"},
    {0x00E5, 0x00E5, "a"},   {0x00E6, 0x00E6, "ae"},  {0x00E7, 0x00E7, "c"},  {0x00E8, 0x00EA, "e"},
    {0x00EB, 0x00EB, "ee"},  {0x00EC, 0x00EE, "i"},   {0x00EF, 0x00EF, "ie"}, {0x00F1, 0x00F1, "n"},
    {0x00F2, 0x00F5, "o"},   {0x00F6, 0x00F6, "oe"},  {0x00F8, 0x00F8, "o"},  {0x00F9, 0x00FB, "u"},
    {0x00FC, 0x00FC, "ue"},  {0x00FD, 0x00FD, "y"},   {0x00FF, 0x00FF, "ye"}, {0x0132, 0x0132, "IJ"},
    {0x0133, 0x0133, "ij"},  {0x0152, 0x0152, "OE"},  {0x0153, 0x0153, "oe"}, {0x0178, 0x0178, "Ye"},
    {0x2013, 0x2015, "-"},   {0x2018, 0x201B, "'"},   {0x201C, 0x201F, "\""}, {0x2039, 0x203A, "'"},
    {0x2122, 0x2122, "(TM)"}, {0xFB00, 0xFB00, "ff"}, {0xFB01, 0xFB01, "fi"}, {0xFB02, 0xFB02, "fl"},
};

}  // namespace

std::span<const char16_t, 128> ExtendedRomanCharacters() { return kExtendedRoman; }

std::span<const TranscoderDescription> SystemTranscoderDescriptions() {
  static const std::vector<TranscoderDescription> descriptions = {
      {kOrvik8BitEncoding, kUnicode11Encoding, 1, Format1(0x80, 0x87, kOrvik8BitUpper)},
      {kUnicode11Encoding, kLatin1Encoding, 1, Format2Inverse(1, 0, {})},
      {kLatin1Encoding, kUnicode11Encoding, 1, Format1(1, 0, {})},
      {kUnicode11Encoding, kExtendedRomanEncoding, 1, Format2Inverse(0x80, 0xFF, kExtendedRoman)},
      {kExtendedRomanEncoding, kUnicode11Encoding, 1, Format1(0x80, 0xFF, kExtendedRoman)},
      {kUnicode11Encoding, kASCIIEncoding, 3, Format3(kASCIITransliteration)},
  };
  return descriptions;
}
