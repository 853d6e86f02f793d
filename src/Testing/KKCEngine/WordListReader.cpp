/*
 * Reads an EUC-JP word list with lines such as "reading /word;note/word/" and builds a dictionary
 * from it that fits a segment limit. ReadWordList splits the lines, turns readings into internal
 * code and words into strings through KnownJISCodes, and counts what it has to skip. FitDictionary
 * then gives the words to WriteDictionary and, while that reports an error, tries again with fewer
 * of them.
 */
#include "Testing/KKCEngine/WordListReader.h"

#include <map>

namespace kkc {
namespace {

using Bytes = std::vector<uint8_t>;

// The reading's internal code: hiragana (EUC row 4) and ー only.
bool ReadingCodes(const uint8_t* p, const uint8_t* end, Bytes& codes) {
  codes.clear();
  for (; p < end; p += 2) {
    if (end - p < 2) return false;
    if (p[0] == 0xA4 && p[1] >= 0xA1 && p[1] <= 0xF3) {
      // あ is A4 A2 and becomes 0x4F; the last code accepted, A4 F3, becomes 0xA0.
      codes.push_back(static_cast<uint8_t>(0x4E + (p[1] - 0xA1)));
    } else if (p[0] == 0xA1 && p[1] == 0xBC) {
      codes.push_back(0x01);
    } else {
      return false;
    }
  }
  return !codes.empty() && codes[0] != 0x01;
}

// A word's string: its characters one by one.
bool WordString(const uint8_t* p, const uint8_t* end, const KnownJISCodes& known, Bytes& string) {
  if (p == end || *p == '(') return false;  // empty, or an expression
  KanjiStringBuilder s;
  while (p < end) {
    if (*p >= 0x20 && *p < 0x7F) {
      if (!s.AddCharacter(p, 1)) return false;
      ++p;
      continue;
    }
    uint8_t sjis[2];
    // One character that is unknown or refused drops the whole word; the caller's string is set
    // only on success.
    if (end - p < 2 || !known.ToShiftJIS(p[0], p[1], sjis) || !s.AddCharacter(sjis, 2)) return false;
    p += 2;
  }
  string = s.Finish();
  return true;
}

}  // namespace

KnownJISCodes::KnownJISCodes(std::span<const uint16_t> codes) : known_(94 * 94, false) {
  for (const uint16_t code : codes) {
    const unsigned row = code >> 8, cell = code & 0xFF;
    if (row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E) known_[(row - 0x21) * 94 + (cell - 0x21)] = true;
  }
}

bool KnownJISCodes::Has(unsigned row, unsigned cell) const {
  // The range tests come first because they guard the index into the 94 by 94 table.
  return row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E && known_[(row - 0x21) * 94 + (cell - 0x21)];
}

bool KnownJISCodes::ToShiftJIS(uint8_t b1, uint8_t b2, uint8_t out[2]) const {
  if (b1 < 0xA1 || b1 > 0xFE || b2 < 0xA1 || b2 > 0xFE) return false;
  const unsigned row = b1 - 0x80, cell = b2 - 0x80;
  if (!Has(row, cell)) return false;
  // Two rows share a lead byte. Row 0x5E gives 0x9F and row 0x5F gives 0xE0, which skips the range
  // Shift JIS keeps for single-byte katakana.
  out[0] = static_cast<uint8_t>((row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0));
  // Even rows take the upper half: あ, row 0x24 and cell 0x22, becomes 82 A0. In odd rows, cells
  // above 0x5F move up one more so that no trail byte is 0x7F.
  out[1] = static_cast<uint8_t>((row & 1) ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E);
  return true;
}

WordList ReadWordList(std::span<const uint8_t> text, const uint8_t (&okuriganaClass)[26],
                      const KnownJISCodes& known) {
  WordList list;
  const uint8_t* p = text.data();
  const uint8_t* const end = p + text.size();
  while (p < end) {
    const uint8_t* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
    const uint8_t* const line = p;
    p = lineEnd < end ? lineEnd + 1 : end;
    if (lineEnd > line && lineEnd[-1] == '\r') --lineEnd;
    if (line == lineEnd || *line == ';') continue;
    const uint8_t* space = line;
    while (space < lineEnd && *space != ' ') ++space;
    ++list.lines;
    const uint8_t* readingEnd = space;
    uint8_t wordClass = kNounClass;
    if (readingEnd > line && readingEnd[-1] >= 'a' && readingEnd[-1] <= 'z') {
      // A closing letter is not part of the reading but selects the class: k takes entry 10. An
      // entry of 0 makes the line skipped.
      wordClass = okuriganaClass[readingEnd[-1] - 'a'];
      --readingEnd;
    }
    Bytes reading;
    if (wordClass == 0 || !ReadingCodes(line, readingEnd, reading) || reading.size() > kMaxDictionaryReading ||
        space + 1 >= lineEnd || space[1] != '/') {
      ++list.skippedLines;
      continue;
    }
    unsigned kept = 0;
    for (const uint8_t* w = space + 2; w < lineEnd;) {
      const uint8_t* slash = w;
      while (slash < lineEnd && *slash != '/') ++slash;
      // Text after the last slash is dropped without being counted as a skipped word.
      if (slash == lineEnd) break;  // words end with a slash
      const uint8_t* wordEnd = w;
      while (wordEnd < slash && *wordEnd != ';') ++wordEnd;
      Bytes string;
      if (WordString(w, wordEnd, known, string)) {
        list.words.push_back({reading, wordClass, std::move(string)});
        ++kept;
      } else {
        ++list.skippedWords;
      }
      w = slash + 1;
    }
    // A line whose words all failed counts here as well as in skippedWords.
    if (kept == 0) ++list.skippedLines;
  }
  return list;
}

DictionaryBuild FitDictionary(const std::vector<DictionaryWord>& words, unsigned& dropped, unsigned maxSegments) {
  DictionaryBuild build = WriteDictionary(words, maxSegments);
  dropped = 0;
  if (build.error.empty()) return build;
  std::vector<DictionaryWord> kept;
  // Each cap starts again from the full list and keeps the first words of a reading: with cap 16,
  // a reading with 20 words loses its last four.
  for (const unsigned cap : {16u, 8u, 4u, 2u, 1u}) {
    std::map<std::vector<uint8_t>, unsigned> taken;
    kept.clear();
    for (const DictionaryWord& w : words)
      if (taken[w.reading]++ < cap) kept.push_back(w);
    build = WriteDictionary(kept, maxSegments);
    if (build.error.empty()) {
      dropped = static_cast<unsigned>(words.size() - kept.size());
      return build;
    }
  }
  // With one word per reading left, the longest readings go next, one length at a time. If even
  // that does not help, the last build is returned with its error set, so the caller has to test
  // it.
  for (size_t longest = kMaxDictionaryReading - 1; longest >= 1; --longest) {
    std::erase_if(kept, [&](const DictionaryWord& w) { return w.reading.size() > longest; });
    build = WriteDictionary(kept, maxSegments);
    if (build.error.empty() || kept.empty()) break;
  }
  dropped = static_cast<unsigned>(words.size() - kept.size());
  return build;
}

}  // namespace kkc
