// Reads the word list the package's dictionary is written from: EUC-JP text,
// one reading a line followed by its words between slashes
// ("かんじ /漢字/幹事;a note/"), lines beginning with ';' being comments. A
// reading that ends in a lower-case letter is the stem of a word with that
// okurigana: its words become stems of the class the grammar gives the
// letter; every other word is a noun. A word with a character outside the
// project's JIS code list, an expression, or a reading the engine cannot
// hold is skipped and counted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Testing/KKCEngine/DictionaryWriter.h"

namespace kkc {

struct WordList {
  std::vector<DictionaryWord> words;
  unsigned lines = 0;           // readings read
  unsigned skippedLines = 0;    // readings of no use (no word kept)
  unsigned skippedWords = 0;    // words left out
};

inline constexpr uint8_t kNounClass = 1;

// The JIS X 0208 characters a word may hold: those of a code list (the
// project's committed list, for the package's dictionary), each as its row
// times 256 plus its cell.
class KnownJISCodes {
 public:
  explicit KnownJISCodes(std::span<const uint16_t> codes);
  bool Has(unsigned row, unsigned cell) const;
  // The Shift JIS of a character given as its EUC-JP bytes; false when the
  // list has no such character.
  bool ToShiftJIS(uint8_t b1, uint8_t b2, uint8_t out[2]) const;

 private:
  std::vector<bool> known_;
};

// `okuriganaClass` gives the class of each letter a to z (0: such stems are
// skipped).
WordList ReadWordList(std::span<const uint8_t> eucText, const uint8_t (&okuriganaClass)[26],
                      const KnownJISCodes& known);

// Writes the dictionary of a word list, leaving words out by a fixed rule
// until it fits the segments and the index block: first each reading keeps
// only its first 16, 8, 4, 2 and at last 1 words (a list gives a reading's
// words in the order they are preferred), then the longest readings go.
// `dropped` gets the number of words left out.
DictionaryBuild FitDictionary(const std::vector<DictionaryWord>& words, unsigned& dropped,
                              unsigned maxSegments = kMaxDictionarySegments);

}  // namespace kkc
