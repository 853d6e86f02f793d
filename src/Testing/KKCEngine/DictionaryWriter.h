// Writes a conversion dictionary from a word list: entries sorted by their
// internal-code readings, prefix-compressed and packed into 2,048-byte
// segments, each with up to 16 common strings, behind an index of the
// segments' first readings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kkc {

inline constexpr unsigned kMaxDictionarySegments = 385;
inline constexpr unsigned kMaxDictionaryReading = 31;

// One kanji string as the dictionary stores it: its items, the last one
// flagged. Characters are Shift JIS; a run writes characters of the word's
// reading (at most 16).
class KanjiStringBuilder {
 public:
  // False for a character that items cannot hold (a lead byte 0xF0 and up).
  bool AddCharacter(const uint8_t* sjis, size_t bytes);
  bool AddHiraganaRun(unsigned characters);
  bool AddKatakanaRun(unsigned characters);
  void AddAttribute(uint8_t value);
  bool Empty() const { return items_.empty(); }
  // The items with the end flag on the last one.
  std::vector<uint8_t> Finish() const;

 private:
  std::vector<uint8_t> items_;
  size_t lastItem_ = 0;
};

struct DictionaryWord {
  std::vector<uint8_t> reading;  // internal code, 1 to 31 characters
  uint8_t wordClass;             // 1 to 255
  std::vector<uint8_t> string;   // from KanjiStringBuilder::Finish
};

struct DictionaryBuild {
  std::vector<uint8_t> bytes;
  unsigned segments = 0;
  unsigned entries = 0;
  std::string error;  // empty when the dictionary was written
};

// Words of equal reading share an entry, words of equal reading and class a
// record; a repeated string of a record is written once. More segments than
// `maxSegments` (at most kMaxDictionarySegments) are refused.
DictionaryBuild WriteDictionary(const std::vector<DictionaryWord>& words,
                                unsigned maxSegments = kMaxDictionarySegments);

}  // namespace kkc
