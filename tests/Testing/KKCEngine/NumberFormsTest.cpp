/*
 * Checks how a number typed as digits or as kana is written in each numbered form, and how the
 * table words behind the kana numerals are matched. The Write helper turns a UTF-8 reading into
 * internal codes, runs WriteNumber over the fixture's work area and returns the Shift JIS bytes as
 * a string. The tests compare those bytes, then the failed checks logged for readings a form
 * cannot take, then the cut at a short output. The last test calls MatchNumberEntries directly and
 * looks at the entries it fills in.
 */
#include "Testing/KKCEngine/NumberForms.h"

#include <gtest/gtest.h>

#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

class NumberFormsTest : public KKCCoreTest {
 protected:
  // `room` must not exceed 64, the size of the local buffer, because the end passed to WriteNumber
  // is computed from it.
  std::string Write(const char* reading, unsigned form, size_t room = 64) {
    const Bytes codes = KanaToInternal(reading);
    uint8_t out[64];
    uint8_t* end = WriteNumber(wp_.get(), form, codes.data(), codes.data() + codes.size(), out, out + room);
    // A null end means the reading was refused. It gets its own text so that it cannot be mistaken
    // for a number that wrote nothing, which gives an empty string.
    return end == nullptr ? "(nil)" : std::string(out, end);
  }
};

TEST_F(NumberFormsTest, EachFormWritesTheNumberItsWay) {
  struct Case {
    const char* reading;
    unsigned form;
    const char* written;
  };
  // In forms 0 and 1 zeros inside a number are not written, and a one is dropped before ten and
  // hundred but kept before 千 and 万: １００１０ gives 一万十, １２３４ gives 一千二百三十四. A lone zero is still
  // written, as 〇 or 零. Commas in the reading are not carried into forms 0 and 2, while forms 6
  // and 7 put one before the last three digits even when the reading has none.
  const Case cases[] = {
      {"１２３４", 2, "\x82\x50\x82\x51\x82\x52\x82\x53"},  // １２３４
      {"１２３４", 3, "\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C"},  // 一二三四
      {"１２３４", 6, "\x82\x50\x81\x43\x82\x51\x82\x52\x82\x53"},  // １，２３４
      {"１２３４", 7, "\x88\xEA\x81\x43\x93\xF1\x8E\x4F\x8E\x6C"},  // 一，二三四
      {"１２３４", 0, "\x88\xEA\x90\xE7\x93\xF1\x95\x53\x8E\x4F\x8F\x5C\x8E\x6C"},  // 一千二百三十四
      {"１２３４", 1, "\x88\xEB\x98\xC0\x93\xF3\x98\xCF\x8E\x51\x8F\x45\x8E\x6C"},  // 壱仟弐佰参拾四
      {"１２３４", 4, "\x82\x50\x82\x51\x82\x52\x82\x53"},  // １２３４
      {"１２３４", 5, "\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C"},  // 一二三四
      {"０１２", 2, "\x82\x4F\x82\x50\x82\x51"},  // ０１２
      {"０１２", 3, "\x81\x5A\x88\xEA\x93\xF1"},  // 〇一二
      {"１２３４５", 0, "\x88\xEA\x96\x9C\x93\xF1\x90\xE7\x8E\x4F\x95\x53\x8E\x6C\x8F\x5C\x8C\xDC"},  // 一万二千三百四十五
      {"１２３４５", 1, "\x88\xEB\x96\x9C\x93\xF3\x98\xC0\x8E\x51\x98\xCF\x8E\x6C\x8F\x45\x8C\xDC"},  // 壱万弐仟参佰四拾五
      {"１２３４５", 6, "\x82\x50\x82\x51\x81\x43\x82\x52\x82\x53\x82\x54"},  // １２，３４５
      {"１２３４５", 7, "\x88\xEA\x93\xF1\x81\x43\x8E\x4F\x8E\x6C\x8C\xDC"},  // 一二，三四五
      {"１００００００００", 0, "\x88\xEA\x89\xAD"},  // 一億
      {"１００１０", 0, "\x88\xEA\x96\x9C\x8F\x5C"},  // 一万十
      {"１１１", 0, "\x95\x53\x8F\x5C\x88\xEA"},  // 百十一
      {"１１１", 1, "\x98\xCF\x8F\x45\x88\xEB"},  // 佰拾壱
      {"１２３，４５６", 6, "\x82\x50\x82\x51\x82\x52\x81\x43\x82\x53\x82\x54\x82\x55"},  // １２３，４５６
      {"１２３，４５６", 2, "\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55"},  // １２３４５６
      {"１２３，４５６", 0, "\x8F\x5C\x93\xF1\x96\x9C\x8E\x4F\x90\xE7\x8E\x6C\x95\x53\x8C\xDC\x8F\x5C\x98\x5A"},  // 十二万三千四百五十六
      {"０", 0, "\x81\x5A"},  // 〇
      {"０", 1, "\x97\xEB"},  // 零
      {"０", 2, "\x82\x4F"},  // ０
      {"３０まん", 2, "\x82\x52\x82\x4F\x96\x9C"},  // ３０万
      {"３０まん", 3, "\x8E\x4F\x81\x5A\x96\x9C"},  // 三〇万
      {"３０まん", 4, "\x82\x52\x82\x4F\x96\x9C"},  // ３０万
      {"さんぜんにひゃく", 8, "\x8E\x4F\x90\xE7\x93\xF1\x95\x53"},  // 三千二百
      {"さんぜんにひゃく", 9, "\x8E\x51\x98\xC0\x93\xF3\x98\xCF"},  // 参仟弐佰
      {"さんぜんにひゃく", 10, "\x82\x52\x82\x51\x82\x4F\x82\x4F"},  // ３２００
      {"さんぜんにひゃく", 11, "\x8E\x4F\x93\xF1\x81\x5A\x81\x5A"},  // 三二〇〇
      {"さんぜんにひゃく", 12, "\x82\x52\x81\x43\x82\x51\x82\x4F\x82\x4F"},  // ３，２００
      {"さんぜんにひゃく", 13, "\x8E\x4F\x81\x43\x93\xF1\x81\x5A\x81\x5A"},  // 三，二〇〇
      {"ひゃく", 10, "\x82\x50\x82\x4F\x82\x4F"},  // １００
      {"ひゃく", 8, "\x95\x53"},  // 百
      {"にまんさん", 10, "\x82\x51\x82\x4F\x82\x4F\x82\x4F\x82\x52"},  // ２０００３
      {"にまんさん", 8, "\x93\xF1\x96\x9C\x8E\x4F"},  // 二万三
      {"いちにさん", 3, "\x88\xEA\x93\xF1\x8E\x4F"},  // 一二三
      {"いちにさん", 2, "\x82\x50\x82\x51\x82\x52"},  // １２３
      {"いちにさん", 0, "\x95\x53\x93\xF1\x8F\x5C\x8E\x4F"},  // 百二十三
      {"なんびゃく", 8, "\x89\xBD\x95\x53"},  // 何百
      {"れい", 10, "\x82\x4F"},  // ０
      {"れい", 3, "\x81\x5A"},  // 〇
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.reading, c.form), c.written) << c.reading << " form " << c.form;
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(NumberFormsTest, AReadingTheFormCannotParseIsReported) {
  EXPECT_EQ(Write("かんじ", 2), "(nil)");
  EXPECT_EQ(Write("さんぜん", 0), "(nil)");  // positional kanji take digits only
  EXPECT_EQ(Write("いちに", 10), "(nil)");   // two digits in a row are no positional numeral
  EXPECT_EQ(Write("", 0), "(nil)");
  // One report for each of the four refused readings, and none in other builds, where the loop
  // below has nothing to look at.
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 4u : 0u);
  for (const std::string& check : NewFailedChecks()) EXPECT_NE(check.find("dummyPtr != nil"), std::string::npos);
}

TEST_F(NumberFormsTest, TheOutputStopsAtItsEndOnAWholeCharacter) {
  // Each digit takes two bytes, so five bytes hold two digits and the fifth stays unused rather
  // than taking half of ３.
  EXPECT_EQ(Write("１２３４", 2, 5), "\x82\x50\x82\x51");
  // Running out of room is not a refusal: the result is empty, not (nil).
  EXPECT_EQ(Write("１２３４", 0, 1), "");
}

TEST_F(NumberFormsTest, TableWordsAreMatchedByTheirWholeReading) {
  const Bytes reading = KanaToInternal("さんびゃく");
  NumberEntry found[8];
  // The count is asserted before `found` is read, because only that many entries are known to be
  // filled in. The last argument is the capacity of the array.
  ASSERT_EQ(MatchNumberEntries(wp_.get(), false, reading.data(), reading.data() + reading.size(), found, 8), 1u);
  EXPECT_EQ(found[0].Value(), 0x84);
  EXPECT_EQ(found[0].FollowMask(), 0xEB4C);
  EXPECT_EQ(found[0].Flags(), 0x04);
  EXPECT_EQ(found[0].Digit(), 3u);
  // し and しい and しち begin alike: only the readings that are there match.
  const Bytes shi = KanaToInternal("しい");
  ASSERT_EQ(MatchNumberEntries(wp_.get(), false, shi.data(), shi.data() + shi.size(), found, 8), 2u);
  // The shorter match comes first: し with one character, then しい.
  EXPECT_EQ(found[0].ReadingLength(), 1u);
  EXPECT_EQ(found[1].Value(), 0xA5);
  // A reading that ends inside an entry's reading does not match it.
  EXPECT_EQ(MatchNumberEntries(wp_.get(), false, shi.data(), shi.data() + 1, found, 8), 1u);
  const Bytes man = KanaToInternal("まん");
  // The flag chooses which words are searched: まん is found with true and, below, not with false.
  ASSERT_EQ(MatchNumberEntries(wp_.get(), true, man.data(), man.data() + man.size(), found, 8), 1u);
  EXPECT_EQ(found[0].Position(), 1u);
  EXPECT_EQ(MatchNumberEntries(wp_.get(), false, man.data(), man.data() + man.size(), found, 8), 0u);
}

}  // namespace
}  // namespace kkc_test
