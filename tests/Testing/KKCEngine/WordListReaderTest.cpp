#include "Testing/KKCEngine/WordListReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "KKCFixture.h"
#include "Locales/Japan/JISCodeTable.h"
#include "Testing/KKCEngine/GrammarSource.h"

namespace kkc_test {
namespace {

using namespace kkc;

// 漢 字 幹 事 書 (the JIS codes a test list knows).
const uint16_t kCodes[] = {0x3441, 0x3B7A, 0x3434, 0x3B76, 0x3D71};

uint8_t Classes(char letter, uint8_t c, uint8_t (&out)[26]) {
  std::fill(out, out + 26, 0);
  out[letter - 'a'] = c;
  return c;
}

TEST(WordListReaderTest, EUCCharactersBecomeShiftJISOfTheKnownCodesOnly) {
  const KnownJISCodes known(kCodes);
  struct Case {
    uint8_t b1, b2;
    bool ok;
    uint8_t s1, s2;
  };
  const Case cases[] = {
      {0xB4, 0xC1, true, 0x8A, 0xBF},   // 漢, an even row
      {0xBB, 0xFA, true, 0x8E, 0x9A},   // 字, an odd row, a high cell
      {0xBD, 0xF1, true, 0x8F, 0x91},   // 書
      {0xB0, 0xA1, false, 0, 0},        // 亜: not in the list
      {0x8E, 0xB1, false, 0, 0},        // half-width katakana
      {0xA1, 0x20, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint8_t out[2] = {};
    EXPECT_EQ(known.ToShiftJIS(c.b1, c.b2, out), c.ok) << int{c.b1} << " " << int{c.b2};
    if (c.ok) {
      EXPECT_EQ(Bytes(out, out + 2), (Bytes{c.s1, c.s2}));
    }
  }
  // The formula agrees with the row tables at both ends of the range.
  const uint16_t ends[] = {0x2121, 0x7426};
  const KnownJISCodes edge(ends);
  uint8_t out[2];
  ASSERT_TRUE(edge.ToShiftJIS(0xA1, 0xA1, out));
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x81, 0x40}));
  ASSERT_TRUE(edge.ToShiftJIS(0xF4, 0xA6, out));
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{0xEA, 0xA4}));
}

TEST(WordListReaderTest, LinesGiveWordsAndWhatCannotBeHeldIsCounted) {
  uint8_t classes[26];
  Classes('k', 0x70, classes);
  // clang-format off
  const Bytes text = {
      ';', ' ', 'n', 'o', 't', 'e', '\n',                                          // a comment
      0xA4, 0xAB, 0xA4, 0xF3, 0xA4, 0xB8, ' ', '/', 0xB4, 0xC1, 0xBB, 0xFA, '/',   // かんじ /漢字/
      0xB4, 0xB4, 0xBB, 0xF6, ';', 'x', '/', 0xB0, 0xA1, '/', '(', 'a', ')', '/', '\r', '\n',  // 幹事;x/亜/(a)/
      0xA4, 0xAB, 'k', ' ', '/', 0xBD, 0xF1, '/', '\n',                              // かk /書/
      0xA4, 0xAB, 'x', ' ', '/', 0xBD, 0xF1, '/', '\n',                              // no class for x
      0xA5, 0xAB, ' ', '/', 0xBD, 0xF1, '/', '\n',                                   // a katakana reading
      0xA1, 0xBC, ' ', '/', 0xBD, 0xF1, '/', '\n',                                   // ー first
      0xA4, 0xAB, ' ', '/', 'A', 'B', '/', 0xBD, 0xF1,                               // an open last word
  };
  // clang-format on
  const WordList list = ReadWordList(text, classes, KnownJISCodes(kCodes));
  ASSERT_EQ(list.words.size(), 4u);
  const Bytes kanji = {0x0A, 0xBF, 0x8E, 0x9A};
  const Bytes kanji2 = {0x0A, 0xB2, 0x8E, 0x96};
  const Bytes kaku = {0x8F, 0x91};
  const Bytes ab = {0x00, 'A', 0x80, 'B'};
  EXPECT_EQ(list.words[0].reading, (Bytes{0x58, 0xA0, 0x65}));
  EXPECT_EQ(list.words[0].wordClass, kNounClass);
  EXPECT_EQ(list.words[0].string, kanji);
  EXPECT_EQ(list.words[1].string, kanji2);
  EXPECT_EQ(list.words[2].reading, (Bytes{0x58}));
  EXPECT_EQ(list.words[2].wordClass, 0x70);
  EXPECT_EQ(list.words[2].string, kaku);
  EXPECT_EQ(list.words[3].reading, (Bytes{0x58}));
  EXPECT_EQ(list.words[3].string, ab);
  EXPECT_EQ(list.lines, 6u);
  EXPECT_EQ(list.skippedLines, 3u);
  EXPECT_EQ(list.skippedWords, 2u);
}

TEST(WordListReaderTest, ReadingsTheEngineCannotHoldAreSkipped) {
  uint8_t classes[26];
  Classes('k', 0x70, classes);
  Bytes text;
  for (int i = 0; i < 32; ++i) text.insert(text.end(), {0xA4, 0xA2});  // 32 あ
  text.insert(text.end(), {' ', '/', 0xBD, 0xF1, '/', '\n'});
  text.insert(text.end(), {0xA4, 0xA2, '/', 0xBD, 0xF1, '/', '\n'});  // no space
  text.insert(text.end(), {0xA4, 0xA2, ' ', 'x', '/', '\n'});          // no slash first
  text.insert(text.end(), {0xA4, '\n', 0xA4});                         // cut characters
  const WordList list = ReadWordList(text, classes, KnownJISCodes(kCodes));
  EXPECT_TRUE(list.words.empty());
  EXPECT_EQ(list.skippedLines, list.lines);
  for (size_t cut = 0; cut < text.size(); ++cut)  // any cut of the text is read safely
    ReadWordList(std::span<const uint8_t>(text.data(), cut), classes, KnownJISCodes(kCodes));
}

// What the reader gives, written as a dictionary, is found again at each
// reading and writes each word.
class WordListDictionaryTest : public KKCCoreTest {};

TEST_F(WordListDictionaryTest, EachWordIsFoundAtItsReading) {
  uint8_t classes[26];
  Classes('k', 0x70, classes);
  const Bytes text = {0xA4, 0xAB, 0xA4, 0xF3, 0xA4, 0xB8, ' ', '/', 0xB4, 0xC1, 0xBB, 0xFA, '/', 0xB4, 0xB4,
                      0xBB, 0xF6, '/', '\n', 0xA4, 0xAB, 'k', ' ', '/', 0xBD, 0xF1, '/', '\n'};
  const WordList list = ReadWordList(text, classes, KnownJISCodes(kCodes));
  const DictionaryBuild build = WriteDictionary(list.words);
  ASSERT_EQ(build.error, "");
  dictionary_ = build.bytes;
  Init();
  for (const DictionaryWord& w : list.words) {
    const uint8_t* const found = EntryOf(w.reading);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(EntryWrites(found, w.wordClass, CharactersOf(w.string)));
  }
  EXPECT_TRUE(NewFailedChecks().empty());
}

}  // namespace
}  // namespace kkc_test

namespace kkc_test {
namespace {

using namespace kkc;

// Readings of two to five characters, each with `perReading` two-character
// words, the first of each reading marked by its second character.
std::vector<DictionaryWord> ManyWords(unsigned readings, unsigned perReading) {
  std::vector<DictionaryWord> words;
  for (unsigned r = 0; r < readings; ++r) {
    Bytes reading = {static_cast<uint8_t>(0x4F + r % 80), static_cast<uint8_t>(0x4F + r / 80)};
    for (unsigned k = 0; k < r % 4; ++k) reading.push_back(0x58);
    for (unsigned k = 0; k < perReading; ++k) {
      KanjiStringBuilder s;
      const uint8_t a[2] = {0x88, static_cast<uint8_t>(0x9F + k)}, b[2] = {0x89, static_cast<uint8_t>(0x40 + r % 60)};
      s.AddCharacter(a, 2);
      s.AddCharacter(b, 2);
      words.push_back({reading, kNounClass, s.Finish()});
    }
  }
  return words;
}

class FitDictionaryTest : public KKCCoreTest {
 protected:
  // Every kept word is found again at its reading and writes its string.
  void ExpectFound(const DictionaryBuild& build, const std::vector<DictionaryWord>& words) {
    dictionary_ = build.bytes;
    Init();
    ASSERT_EQ(wp_->dictionaries[0].segunit, build.segments);
    for (const DictionaryWord& w : words) {
      const uint8_t* const found = EntryOf(w.reading);
      ASSERT_NE(found, nullptr);
      EXPECT_TRUE(EntryWrites(found, w.wordClass, CharactersOf(w.string)));
    }
    EXPECT_TRUE(NewFailedChecks().empty());
  }
};

TEST_F(FitDictionaryTest, WordsAreLeftOutByTheRuleUntilTheDictionaryFits) {
  const std::vector<DictionaryWord> words = ManyWords(120, 12);
  unsigned dropped = 0;
  // What fits is written whole.
  DictionaryBuild build = FitDictionary(words, dropped);
  ASSERT_EQ(build.error, "");
  EXPECT_EQ(dropped, 0u);
  ASSERT_GT(build.segments, 2u);
  // Fewer segments: each reading keeps its first words, the largest share
  // that fits.
  struct Case {
    unsigned segments, share;
  };
  for (const Case c : {Case{2, 4}, Case{1, 2}}) {
    build = FitDictionary(words, dropped, c.segments);
    ASSERT_EQ(build.error, "");
    EXPECT_LE(build.segments, c.segments);
    EXPECT_EQ(dropped, 120u * (12 - c.share));
    std::vector<DictionaryWord> kept, twice;
    for (size_t i = 0; i < words.size(); ++i) {
      if (i % 12 < c.share) kept.push_back(words[i]);
      if (i % 12 < 2 * c.share) twice.push_back(words[i]);
    }
    EXPECT_NE(WriteDictionary(twice, c.segments).error, "");
    ExpectFound(build, kept);
  }
}

TEST_F(FitDictionaryTest, WhenOneWordEachIsTooMuchTheLongestReadingsGo) {
  const std::vector<DictionaryWord> words = ManyWords(400, 2);
  unsigned dropped = 0;
  const DictionaryBuild build = FitDictionary(words, dropped, 1);
  ASSERT_EQ(build.error, "");
  EXPECT_EQ(build.segments, 1u);
  // Readings of two to five characters: those of three and fewer fit.
  std::vector<DictionaryWord> kept, four;
  for (size_t i = 0; i < words.size(); i += 2) {
    if (words[i].reading.size() <= 3) kept.push_back(words[i]);
    if (words[i].reading.size() <= 4) four.push_back(words[i]);
  }
  EXPECT_NE(WriteDictionary(four, 1).error, "");
  EXPECT_EQ(dropped, words.size() - kept.size());
  ExpectFound(build, kept);
}

// The installed word list, when there is one: what the package's dictionary
// is written from.
TEST_F(FitDictionaryTest, TheInstalledWordListIsFoundWhole) {
  std::ifstream in(KKC_WORD_LIST, std::ios::binary);
  if (!in) GTEST_SKIP() << "no word list installed";
  const Bytes text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream g(KKC_GRAMMAR_SOURCE, std::ios::binary);
  const CompiledGrammar grammar = CompileGrammar(std::string((std::istreambuf_iterator<char>(g)), {}));
  ASSERT_EQ(grammar.error, "");
  std::vector<uint16_t> codes;
  for (const JISCode& c : CommittedJISCodes()) codes.push_back(static_cast<uint16_t>(c.row << 8 | c.cell));
  const WordList list = ReadWordList(text, grammar.okuriganaClass, KnownJISCodes(codes));
  ASSERT_GT(list.words.size(), 1000u);
  unsigned dropped = 0;
  const DictionaryBuild build = FitDictionary(list.words, dropped);
  ASSERT_EQ(build.error, "");
  // The words kept: each reading's first ones, by the rule.
  std::map<Bytes, unsigned> perReading;
  for (const DictionaryWord& w : list.words) ++perReading[w.reading];
  std::vector<DictionaryWord> kept;
  unsigned cap = 0;
  for (cap = 1; cap <= 16; cap *= 2) {
    size_t n = 0;
    for (const auto& [r, count] : perReading) n += std::min(count, cap);
    if (n == list.words.size() - dropped) break;
  }
  std::map<Bytes, unsigned> taken;
  for (const DictionaryWord& w : list.words)
    if (taken[w.reading]++ < cap) kept.push_back(w);
  if (dropped == 0) kept = list.words;
  ASSERT_EQ(kept.size(), list.words.size() - dropped);
  ExpectFound(build, kept);
}

}  // namespace
}  // namespace kkc_test
