/*
 * Checks the reader of the packed kanji dictionary and the writer that builds it, first against
 * bytes worked out by hand, then against each other. In the reader's tests a reading is set,
 * dictionary 0 is selected, and entries, their word records and their strings are walked through
 * pointers into the current segment. Tests that swap or alter dictionary_ bind it again before
 * searching, because the work area keeps pointers into those bytes. The last test writes thousands
 * of random words and looks each one up by its reading, decoding the expected text with code of
 * its own.
 */
#include "Testing/KKCEngine/Dictionary.h"

#include <gtest/gtest.h>

#include <random>

#include "Testing/KKCEngine/DictionaryWriter.h"
#include "Testing/KKCEngine/KanjiStrings.h"
#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

// Both helpers work on the current segment, since a string may refer to one of that segment's
// common strings. Strings must therefore be written out before another segment is loaded.
class DictionaryTest : public KKCCoreTest {
 protected:
  // The text of the string at p written over a Shift JIS reading.
  std::string Write(const uint8_t* s, const Bytes& yomi, bool trailing) {
    // Room for 32 two-byte characters. WriteKanji is given the end, so a string without a last
    // item stops here; the damaged segment's test counts on exactly 64 bytes.
    uint8_t out[64];
    const int chars = static_cast<int>(yomi.size() / 2);
    uint8_t* end = WriteKanji(wp_.get(), s, out, out + sizeof out, yomi.data(), yomi.data() + yomi.size(), chars,
                              trailing);
    return std::string(out, end);
  }
  // The strings of the n-th word record of an entry.
  std::vector<const uint8_t*> Strings(const uint8_t* entry, int n) {
    const uint8_t* r = EntryRecords(entry);
    // A record is a class byte, its strings and 0xFF, so skipping one means stepping over the
    // class, then string by string to the 0xFF. The bytes cannot be searched for 0xFF directly
    // without knowing where items begin. n must be below the entry's number of records.
    for (int i = 0; i < n; ++i) {
      r += 1;
      while (*r != 0xFF) r = SkipString(wp_.get(), r);
      ++r;
    }
    std::vector<const uint8_t*> strings;
    for (const uint8_t* s = r + 1; *s != 0xFF; s = SkipString(wp_.get(), s)) strings.push_back(s);
    return strings;
  }
};

// The keys of the index are codes ended by 0. あ takes two bytes and かん three, which puts the three
// keys at offsets 0, 2 and 5.
TEST_F(DictionaryTest, TheIndexAndCommonStringsAreReadAsWrittenByHand) {
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  EXPECT_EQ(wp_->dictionaries[0].segunit, 3);
  EXPECT_EQ(wp_->dictionaries[0].next, nullptr);
  EXPECT_EQ((std::vector<uint16_t>(wp_->offsetTable, wp_->offsetTable + 4)), (std::vector<uint16_t>{0, 2, 5, 0}));
  EXPECT_FALSE(SelectDictionary(wp_.get(), 1));
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  // The segment is loaded before BuildCommonStrings, which fills its table from whichever segment
  // is current.
  wp_->dictionaries[0].getdic(&wp_->dictionaries[0], 0);
  BuildCommonStrings(wp_.get());
  // Byte 0 of a segment gives the size of its common strings, so string 0 starts at byte 1.
  // Strings 0 to 11 take 24 bytes together and string 12 takes four, which puts string 13 at 1 +
  // 28.
  EXPECT_EQ(wp_->commonStrings[0], dictionary_.data() + 2048 + 1);
  EXPECT_EQ(wp_->commonStrings[13], dictionary_.data() + 2048 + 1 + 28);  // after 空き's four bytes
  EXPECT_EQ(wp_->commonStrings[15], dictionary_.data() + 2048 + 1 + 32);
  EXPECT_EQ(Write(wp_->commonStrings[12], {}, false), "\x8B\xF3\x82\xAB");  // 空き
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(DictionaryTest, EntriesComeFromTheShortestReadingToTheLongest) {
  struct Case {
    const char* reading;
    std::vector<unsigned> lengths;
  };
  // The reading may go on after the longest match: あーきてくちゃん still finds the entry of seven
  // characters. An entry may also exist without being offered, as き is not when a small kana
  // follows it.
  const Case cases[] = {
      {"あーきてくちゃ", {1, 7}},
      {"あーきてくちゃん", {1, 7}},
      {"あいき", {1, 2}},
      {"あき", {1, 2}},
      {"かんじ", {2, 3}},  // かん has no own characters: the key is compared
      {"かんき", {2}},
      {"きゃく", {3}},    // き is followed by ゃ: no entry of length 1
      {"きゃ", {}},
      {"きほん", {1}},
      {"ほん", {2}},
      {"ちゃ", {2}},
      {"ぁ", {}},          // sorts before the first key: segment 0, nothing
      {"ん", {}},          // after the last entry
      {"", {}},
  };
  for (const Case& c : cases) {
    SetReading(KanaToInternal(c.reading));
    EXPECT_EQ(EntryLengths(), c.lengths) << c.reading;
  }
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(DictionaryTest, FindSegmentTakesTheGreatestKeyNotAboveTheReading) {
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  struct Case {
    const char* reading;
    int length, segment;
  };
  // Only the first length characters count. かんじ with length 3 lies above the key かん and gives
  // segment 1, but with length 1 it is just か, which sorts before かん and gives segment 0. A
  // reading below the first key also gives 0.
  const Case cases[] = {{"ぁ", 1, 0}, {"あ", 1, 0}, {"かあ", 2, 0}, {"かん", 2, 1}, {"かんじ", 3, 1},
                        {"き", 1, 2}, {"ん", 1, 2}, {"かんじ", 1, 0}};
  for (const Case& c : cases) {
    SetReading(KanaToInternal(c.reading));
    EXPECT_EQ(FindSegment(wp_.get(), -1, c.length), c.segment) << c.reading << " " << c.length;
  }
  SetReading(KanaToInternal("かんじ"));
  // Starting from segment 2, the key below is taken as the search ends
  // lower; the entry walk never goes back to it.
  EXPECT_EQ(FindSegment(wp_.get(), 2, 3), 1);
}

// A string is a row of items, the last one flagged by its high bit. Items are two-byte characters,
// runs copied from the reading, or references to common strings, and the cases below write some of
// each.
TEST_F(DictionaryTest, KanjiStringsWriteTheirItems) {
  SetReading(KanaToInternal("あーきてくちゃ"));
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  const uint8_t* a = NextEntry(wp_.get(), nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Write(Strings(a, 0)[0], Sjis("あ"), false), "\x88\x9F");  // 亜
  ASSERT_EQ(Strings(a, 1).size(), 2u);
  EXPECT_EQ(Write(Strings(a, 1)[0], Sjis("あ"), false), "\x8A\x4A");  // 開
  EXPECT_EQ(Write(Strings(a, 1)[1], Sjis("あ"), false), "\x96\xBE");  // 明, common string 3
  EXPECT_EQ(Strings(a, 2).size(), 3u);
  const uint8_t* arch = NextEntry(wp_.get(), a);
  ASSERT_NE(arch, nullptr);
  // 0xB6 is the whole string: 0x80 marks the last item, kind 3 is a katakana run, and the low four
  // bits hold the length less one, here 6 for seven characters.
  ASSERT_EQ(*Strings(arch, 0)[0], 0xB6);
  EXPECT_EQ(Write(Strings(arch, 0)[0], Sjis("あーきてくちゃ"), false),
            "\x83\x41\x81\x5B\x83\x4C\x83\x65\x83\x4E\x83\x60\x83\x83");  // アーキテクチャ
  EXPECT_EQ(NextEntry(wp_.get(), arch), nullptr);

  // A run that ends the string takes the reading's last characters when
  // trailing runs are asked for, its first ones otherwise.
  SetReading(KanaToInternal("かんじ"));
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  NextEntry(wp_.get(), nullptr);
  const uint8_t* kanji = NextEntry(wp_.get(), nullptr);
  ASSERT_NE(kanji, nullptr);
  EXPECT_EQ(Write(Strings(kanji, 0)[0], Sjis("かんじ"), true), "\x8A\xBF\x8E\x9A");  // 漢字
  const std::vector<const uint8_t*> c200 = Strings(kanji, 1);
  ASSERT_EQ(c200.size(), 2u);
  EXPECT_EQ(Write(c200[1], Sjis("かんじ"), true), "\x8A\xB4\x82\xB6");   // 感じ
  EXPECT_EQ(Write(c200[1], Sjis("かんじ"), false), "\x8A\xB4\x82\xA9");  // 感か
  uint8_t out[8];
  const Bytes yomi = Sjis("かんじ");
  EXPECT_EQ(KanjiLength(wp_.get(), c200[1], out, out + sizeof out, yomi.data(), yomi.data() + 6, 3), 4u);
  // The output never passes its end, nor holds half a character.
  EXPECT_EQ(KanjiLength(wp_.get(), c200[1], out, out + 3, yomi.data(), yomi.data() + 6, 3), 2u);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(DictionaryTest, StringsAreClassifiedAndCopied) {
  SetReading(KanaToInternal("あーきてくちゃ"));
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  const uint8_t* a = NextEntry(wp_.get(), nullptr);
  const uint8_t* arch = NextEntry(wp_.get(), a);
  EXPECT_EQ(StringClass(wp_.get(), Strings(a, 0)[0]), 1);
  EXPECT_EQ(StringClass(wp_.get(), Strings(arch, 0)[0]), 3);
  const uint8_t hiragana[] = {0x82, 0xAB};  // き as a character item
  // The hand-made bytes lie outside the dictionary, so the check at the end makes sure that
  // classifying them leaves the current segment as it was.
  const uint8_t* const savedSegment = wp_->segment;
  EXPECT_EQ(hiraknj_hira(wp_.get(), hiragana, 0), 2);
  const uint8_t katakana[] = {0x83, 0x4C};
  EXPECT_EQ(hiraknj_hira(wp_.get(), katakana, 0), 3);
  EXPECT_EQ(wp_->segment, savedSegment);

  uint8_t out[8];
  const uint8_t* mei = Strings(a, 1)[1];  // common string 3
  // The reference to common string 3 is replaced by its character. The last argument decides the
  // end flag: false clears it (0x96 becomes 0x16) so that more items can follow, true keeps the
  // string ended. In 空き the first item is unflagged either way, hence 0x0B.
  EXPECT_EQ(std::string(out, CopyItems(wp_.get(), mei, out, out + 8, false)), "\x16\xBE");
  EXPECT_EQ(std::string(out, CopyItems(wp_.get(), mei, out, out + 8, true)), "\x96\xBE");
  EXPECT_EQ(std::string(out, CopyItems(wp_.get(), wp_->commonStrings[12], out, out + 8, true)), "\x0B\xF3\x82\xAB");
}

TEST_F(DictionaryTest, AMovedDictionaryIsFollowed) {
  Bytes moved = dictionary_;
  // The old storage is overwritten with 0xFF, so a pointer still leading there would find no
  // entries and the lengths below would differ.
  dictionary_.assign(dictionary_.size(), 0xFF);
  spans_ = {std::span<const uint8_t>(moved)};
  BindDictionaries(wp_.get(), spans_);
  EXPECT_EQ(wp_->dictionaries[0].data, moved.data());
  SetReading(KanaToInternal("かんじ"));
  EXPECT_EQ(EntryLengths(), (std::vector<unsigned>{2, 3}));
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(DictionaryTest, ADictionaryTooLargeForTheOffsetTableIsReportedAndNotUsed) {
  // 386 keys: with the 255 entries kept free they would need 641.
  Bytes big;
  // Each key is two codes and the closing 0, so 386 of them take 1158 bytes and fit the 2048-byte
  // index. What is exceeded is the offset table, not the index.
  for (unsigned i = 0; i < 386; ++i) {
    big.push_back(static_cast<uint8_t>(0x4F + i / 128));
    big.push_back(static_cast<uint8_t>(0x4F + i % 128 / 2));
    big.push_back(0);
  }
  big.resize(2048 + 386 * 2048, 0xFF);
  dictionary_ = big;
  Init();
  EXPECT_TRUE(DebugLogContains("Can't allocate memory for index table"));
  EXPECT_FALSE(SelectDictionary(wp_.get(), 0));
  SetReading(KanaToInternal("あ"));
  EXPECT_EQ(NextEntry(wp_.get(), nullptr), nullptr);
  // 385 segments fit.
  big.resize(2048 + 385 * 2048);
  // A 0 in place of the 386th key's first byte, at 1155, ends the index after 385 keys, matching
  // the segments left by the resize.
  big[385 * 3] = 0;
  dictionary_ = big;
  // Without this the message of the first Init would still be in the log and the next check would
  // fail.
  ClearDebugLog();
  Init();
  EXPECT_FALSE(DebugLogContains("Can't allocate memory for index table"));
  EXPECT_EQ(wp_->dictionaries[0].segunit, 385);
  EXPECT_TRUE(SelectDictionary(wp_.get(), 0));
}

TEST_F(DictionaryTest, DamagedBytesEndTheWalkInsideTheSegment) {
  // Entry lengths running past the segment, and a string with no last item.
  Bytes d = FixtureDictionary();
  // The two bytes together make the length 0xFFF, more than a segment's 2048 bytes. あ is the first
  // entry, so the walk ends there and does not reach あい either.
  d[2048 + 35 + 1] = 0xFF;               // あ's length: 0x0FF, past its records
  d[2048 + 35] = 0x0F;                   // 0xFFF: beyond the segment
  // Segment 2 starts at 2048 * 3, after the index and two segments; its first byte is kept. 0x05
  // has no high bit and is a character item, so each item promises another one.
  for (size_t i = 2048 * 3 + 1; i < d.size(); ++i) d[i] = 0x05;  // segment 2: items that never end
  dictionary_ = d;
  Init();
  SetReading(KanaToInternal("あい"));
  EXPECT_EQ(EntryLengths(), std::vector<unsigned>{});
  SetReading(KanaToInternal("き"));
  // No lengths are expected here; the walk just has to come back.
  EntryLengths();
  ASSERT_TRUE(SelectDictionary(wp_.get(), 0));
  // Segment 2 is loaded directly, so that the checks do not depend on where the walk stopped.
  wp_->dictionaries[0].getdic(&wp_->dictionaries[0], 2);
  EXPECT_EQ(SkipString(wp_.get(), wp_->segment + 1), wp_->segmentEnd);
  EXPECT_EQ(Write(wp_->segment + 1, {}, false).size(), 64u);  // bounded by the output
}

// Builder.

Bytes Chars(std::initializer_list<uint8_t> sjis) {
  // The characters are given as plain Shift JIS pairs, so their number of bytes must be even.
  // Finish flags the last item: a lone 亜 stays 0x88 0x9F, while an earlier character would lose
  // its high bit.
  KanjiStringBuilder b;
  const Bytes s(sjis);
  for (size_t i = 0; i < s.size(); i += 2) EXPECT_TRUE(b.AddCharacter(&s[i], 2));
  return b.Finish();
}

// The words are passed out of order and one of them twice, to show that entries are sorted by
// reading, that words of one reading and class share a record, and that a repeated string is
// stored once.
TEST(DictionaryWriterTest, WritesTheBytesByHand) {
  const Bytes a = Chars({0x88, 0x9F});  // 亜
  // Each string once: no common strings.
  DictionaryBuild one = WriteDictionary({{KanaToInternal("あい"), 1, Chars({0x88, 0xA4})},
                                         {KanaToInternal("あ"), 0x1F, a},
                                         {KanaToInternal("あい"), 1, Chars({0x88, 0xA3})},
                                         {KanaToInternal("あい"), 1, Chars({0x88, 0xA4})}});
  ASSERT_EQ(one.error, "");
  ASSERT_EQ(one.bytes.size(), 4096u);
  EXPECT_EQ(one.segments, 1u);
  EXPECT_EQ(one.entries, 2u);
  EXPECT_EQ(Bytes(one.bytes.begin(), one.bytes.begin() + 3), (Bytes{0x4F, 0x00, 0x00}));
  // No common strings, then あ in 7 bytes: its length, 0x1F, the string and 0xFF. あい takes 10 bytes
  // and writes only its own code 0x51, since あ is shared with what comes before. Its two strings
  // keep the order in which they were given.
  const Bytes seg1 = {0x00, 0x00, 0x07, 0x10, 0x1F, 0x88, 0x9F, 0xFF, 0x00, 0x0A, 0x11, 0x51,
                      0x01, 0x88, 0xA4, 0x88, 0xA3, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(one.bytes.begin() + 2048, one.bytes.begin() + 2048 + 20), seg1);

  // 亜 three times becomes common string 0.
  DictionaryBuild common = WriteDictionary(
      {{KanaToInternal("あ"), 0x1F, a}, {KanaToInternal("あ"), 0x20, a}, {KanaToInternal("あい"), 1, a}});
  ASSERT_EQ(common.error, "");
  // The first byte is 2, the size of the single common string. Each use is now one byte, 0xC0: a
  // reference to string 0, flagged as last. The two classes of あ are two records of one entry.
  const Bytes seg2 = {0x02, 0x88, 0x9F, 0x00, 0x09, 0x10, 0x1F, 0xC0, 0xFF, 0x20, 0xC0,
                      0xFF, 0x00, 0x07, 0x11, 0x51, 0x01, 0xC0, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(common.bytes.begin() + 2048, common.bytes.begin() + 2048 + 20), seg2);
}

TEST(DictionaryWriterTest, RefusesWhatTheFormatCannotHold) {
  const Bytes a = Chars({0x88, 0x9F});
  struct Case {
    DictionaryWord word;
    const char* error;
  };
  // The limits follow from the layout: 0 ends a key in the index, and the end of a string is known
  // only by the flag on its last item. 0x88 0x9F twice has a flag too early, and 0x08 0x9F has
  // none. 0xC3 refers to a common string, which the caller cannot know.
  const Case cases[] = {
      {{Bytes(32, 0x4F), 1, a}, "a reading must have 1 to 31 characters"},
      {{{}, 1, a}, "a reading must have 1 to 31 characters"},
      {{{0x4F, 0x00}, 1, a}, "a reading cannot hold the code 0"},
      {{{0x4F}, 0, a}, "a word needs a class from 1 to 255"},
      {{{0x4F}, 1, {0x08, 0x9F}}, "a kanji string must be whole items with only its last one flagged"},
      {{{0x4F}, 1, {0x88, 0x9F, 0x88, 0x9F}}, "a kanji string must be whole items with only its last one flagged"},
      {{{0x4F}, 1, {0xC3}}, "a kanji string must be whole items with only its last one flagged"},
      {{{0x4F}, 1, {}}, "a kanji string must be whole items with only its last one flagged"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteDictionary({c.word}).error, c.error);
  KanjiStringBuilder b;
  const uint8_t f0[] = {0xF0, 0x40};
  EXPECT_FALSE(b.AddCharacter(f0, 2));
  // A run keeps its length less one in four bits, so 16 is the longest. After the refusals the
  // builder must still be empty.
  EXPECT_FALSE(b.AddKatakanaRun(17));
  EXPECT_TRUE(b.Empty());

  // Words enough for over 385 segments.
  std::vector<DictionaryWord> many;
  // 2000 readings with 240 two-byte strings each make 960,000 bytes, or about 468 segments. Even
  // with some strings shared, this stays above the 385 segments allowed.
  for (unsigned i = 0; i < 2000; ++i) {
    DictionaryWord w{{static_cast<uint8_t>(0x4F + i / 80), static_cast<uint8_t>(0x4F + i % 80)}, 1, {}};
    for (unsigned k = 0; k < 480; k += 2) {
      // Steps of two from 0x40 give even trail bytes up to 0xFA, so 0x7F, which is no Shift JIS
      // trail byte, does not occur.
      const uint8_t c[2] = {static_cast<uint8_t>(0x89 + k / 188), static_cast<uint8_t>(0x40 + k % 188)};
      KanjiStringBuilder s;
      s.AddCharacter(c, 2);
      w.string = s.Finish();
      many.push_back(w);
    }
  }
  const DictionaryBuild tooMany = WriteDictionary(many);
  EXPECT_NE(tooMany.error.find("at most 385"), std::string::npos) << tooMany.error;
  EXPECT_TRUE(tooMany.bytes.empty());
}

class DictionaryRoundTripTest : public KKCCoreTest {};

// A list of words with random kana readings, some repeated, and strings of
// characters from a small set (so that segments get common strings), kana
// runs and okurigana.
std::vector<DictionaryWord> RandomWords(unsigned count, uint32_t seed) {
  // The standard fixes the numbers mt19937 gives for a seed, so a failing word can be found again.
  // Taking the remainder keeps this true, where a library distribution could differ between
  // platforms.
  std::mt19937 random(seed);
  const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  std::vector<DictionaryWord> words;
  for (unsigned i = 0; i < count; ++i) {
    DictionaryWord w;
    // One reading in four may have up to 31 characters, the format's limit; the others have 1 to
    // 5, so that readings repeat and share their beginnings.
    const unsigned length = 1 + pick(pick(4) == 0 ? 31 : 5);
    for (unsigned k = 0; k < length; ++k) w.reading.push_back(static_cast<uint8_t>(0x4F + pick(0x52)));
    w.wordClass = static_cast<uint8_t>(1 + pick(255));
    KanjiStringBuilder s;
    switch (pick(4)) {
      case 0:
        s.AddKatakanaRun(std::min(length, 16u));
        break;
      case 1: {
        const uint8_t c[2] = {0x88, static_cast<uint8_t>(0x9F + pick(40))};
        s.AddCharacter(c, 2);
        s.AddHiraganaRun(1);
        break;
      }
      default:
        for (unsigned k = 0, n = 1 + pick(3); k < n; ++k) {
          // Two lead bytes and 20 trail bytes give 40 characters in all, few enough for strings to
          // recur within a segment and become common ones.
          const uint8_t c[2] = {static_cast<uint8_t>(0x88 + pick(2) * 0x60), static_cast<uint8_t>(0x9F + pick(20))};
          s.AddCharacter(c, 2);
        }
    }
    w.string = s.Finish();
    words.push_back(w);
    if (pick(5) == 0 && !words.empty()) words.push_back({w.reading, static_cast<uint8_t>(1 + pick(255)), w.string});
  }
  return words;
}

// What a word's string writes over its reading.
std::string Expected(const DictionaryWord& w, const Bytes& sjis) {
  // Decodes the word's string without the core's functions, so that a mistake there cannot hide in
  // the expected text. The writer refuses references to common strings in its input, so that kind
  // needs no case.
  std::string out;
  const int chars = static_cast<int>(w.reading.size());
  for (size_t at = 0; at < w.string.size();) {
    const uint8_t b = w.string[at];
    const unsigned kind = (b >> 4) & 7;
    const bool last = b & 0x80;
    if (kind == 2 || kind == 3) {
      const int n = std::min((b & 0x0F) + 1, chars);
      // A run that ends the string takes the reading's last characters: with three characters and
      // a run of one it starts at index 2. Any other run starts at 0.
      const int first = last ? chars - n : 0;
      for (int k = first; k < first + n; ++k) {
        uint8_t lead = sjis[2 * k], trail = sjis[2 * k + 1];
        if (kind == 3 && lead == 0x82) {
          lead = 0x83;
          // Hiragana to katakana in Shift JIS, modulo 256: 0x9F + 0xA1 gives 0x40 for ぁ. From む on
          // one more is added, since the katakana trail bytes skip 0x7F: 0xDE + 0xA2 gives 0x80.
          trail = static_cast<uint8_t>(trail + (trail < 0xDE ? 0xA1 : 0xA2));
        }
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
      }
      at += 1;
    } else {
      // The high bit of a stored lead byte is the end flag; a Shift JIS lead byte has it set, so
      // it is put back here.
      out += static_cast<char>((b & 0x7F) | 0x80);
      out += static_cast<char>(w.string[at + 1]);
      at += 2;
    }
  }
  return out;
}

TEST_F(DictionaryRoundTripTest, EveryWordIsFoundAtItsReadingAndWritesItsString) {
  const std::vector<DictionaryWord> words = RandomWords(6000, 176);
  const DictionaryBuild build = WriteDictionary(words);
  ASSERT_EQ(build.error, "");
  // With a single segment the search through the index would hardly be tested.
  EXPECT_GT(build.segments, 10u);
  dictionary_ = build.bytes;
  Init();
  ASSERT_EQ(wp_->dictionaries[0].segunit, build.segments);
  size_t commonUses = 0;
  for (const DictionaryWord& w : words) {
    const uint8_t* const found = EntryOf(w.reading);
    ASSERT_NE(found, nullptr);
    // The record of the word's class holds a string that writes the word's.
    // The entry's segment is the current one: nothing was searched since.
    const Bytes sjis = [&] {
      Bytes s;
      for (uint8_t c : w.reading) {
        s.push_back(0x82);
        s.push_back(static_cast<uint8_t>(0x9F + c - 0x4E));
      }
      return s;
    }();
    const std::string want = Expected(w, sjis);
    bool written = false;
    const uint8_t* r = EntryRecords(found);
    const uint8_t* const end = found + EntryLength(found);
    while (r < end && !written) {
      const uint8_t wordClass = *r++;
      for (; *r != 0xFF; r = SkipString(wp_.get(), r)) {
        if (((*r >> 4) & 7) == 4) ++commonUses;
        uint8_t out[128];
        const size_t n = KanjiLength(wp_.get(), r, out, out + sizeof out, sjis.data(), sjis.data() + sjis.size(),
                                     static_cast<int>(w.reading.size()));
        // The written text is compared, not the stored bytes, because the writer may have replaced
        // the string by a reference. The class must match too, as a repeated word can have the
        // same text under another class.
        if (wordClass == w.wordClass && std::string(out, out + n) == want) written = true;
      }
      ++r;
    }
    EXPECT_TRUE(written) << "word " << (&w - words.data());
  }
  // Makes sure that the loop above really went through common strings.
  EXPECT_GT(commonUses, 0u);
  EXPECT_TRUE(NewFailedChecks().empty());
}

}  // namespace
}  // namespace kkc_test
