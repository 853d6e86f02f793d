#include "Testing/KKCEngine/Candidates.h"

#include <gtest/gtest.h>

#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

class CandidatesTest : public KKCCoreTest {
 protected:
  void SetUp() override {
    KKCCoreTest::SetUp();
    tables_ = HandGrammar(0);
    Init();
  }
  // The texts of the first clause's candidates, in order, and its length.
  std::vector<std::string> Listed(const std::string& sjis, size_t* covered = nullptr) {
    std::vector<std::string> texts;
    uint8_t result[256];
    const size_t first = list_candidates(wp_.get(), reinterpret_cast<const uint8_t*>(sjis.data()), sjis.size(),
                                         result, sizeof result);
    if (covered != nullptr) *covered = first;
    if (first == 0) return texts;
    texts.push_back(Text(result));
    for (int i = 0; i < 300 && next_candidate(wp_.get(), result, sizeof result, 0) == first; ++i)
      texts.push_back(Text(result));
    return texts;
  }
  static std::string Text(const uint8_t* record) { return reinterpret_cast<const char*>(record + 17); }
};

TEST_F(CandidatesTest, EachClauseOffersItsCandidatesInOrder) {
  struct Case {
    std::string reading;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"\x82\xA0", {"\x88\x9F", "\x8A\x4A", "\x96\xBE", "\x88\xA2", "\x88\xA0", "\x88\xA1"}},  // あ
      {"\x82\xA8\x82\xBF\x82\xE1", {"\x82\xA8\x92\x83", "\x8C\xE4\x92\x83"}},  // おちゃ
      {"\x82\x50\x82\x51\x82\x52\x82\x53", {"\x82\x50\x82\x51\x82\x52\x82\x53", "\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C", "\x82\x50\x81\x43\x82\x51\x82\x52\x82\x53", "\x88\xEA\x81\x43\x93\xF1\x8E\x4F\x8E\x6C", "\x88\xEA\x90\xE7\x93\xF1\x95\x53\x8E\x4F\x8F\x5C\x8E\x6C", "\x88\xEB\x98\xC0\x93\xF3\x98\xCF\x8E\x51\x8F\x45\x8E\x6C"}},  // １２３４
      {"\x82\x4F\x82\x50\x82\x51", {"\x82\x4F\x82\x50\x82\x51", "\x81\x5A\x88\xEA\x93\xF1"}},  // ０１２
      {"\x82\x52\x81\x93", {"\x82\x52\x81\x93", "\x8E\x4F\x81\x93", "\x8E\x51\x81\x93"}},  // ３％
      {"\x81\x8F\x82\x50\x82\x4F\x82\x4F", {"\x81\x8F\x82\x50\x82\x4F\x82\x4F", "\x81\x8F\x88\xEA\x81\x5A\x81\x5A", "\x81\x8F\x95\x53", "\x81\x8F\x98\xCF"}},  // ￥１００
      {"\x82\x52\x82\xD9\x82\xF1", {"\x82\x52\x96\x7B"}},  // ３ほん
      {"\x82\xA9\x82\xF1\x82\xB6\x82\xF0", {"\x8A\xBF\x8E\x9A\x82\xF0"}},  // かんじを
      {"\x82\xCA\x82\xCA", {"\x83\x6B\x83\x6B"}},  // ぬぬ
  };
  for (const Case& c : cases) {
    size_t covered = 0;
    EXPECT_EQ(Listed(c.reading, &covered), c.texts) << c.reading.size();
    EXPECT_EQ(covered, c.reading.size());
  }
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(CandidatesTest, TheRecordCarriesTheCandidateInformation) {
  uint8_t result[64];
  const uint8_t a[] = {0x82, 0xA0};  // あ
  ASSERT_EQ(list_candidates(wp_.get(), a, 2, result, sizeof result), 2u);
  // 亜 is at offset 39 of segment 0: after the 35 bytes of common strings,
  // あ's three bytes and the class byte.
  EXPECT_EQ(Bytes(result, result + 19), (Bytes{2, 0x00, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0x1F, 1, 0, 0, 0, 0, 0x88, 0x9F}));
  // The prefixed word: お in kana first, prefix length 1, prefix has kana.
  const uint8_t ocha[] = {0x82, 0xA8, 0x82, 0xBF, 0x82, 0xE1};
  ASSERT_EQ(list_candidates(wp_.get(), ocha, 6, result, sizeof result), 6u);
  EXPECT_EQ(result[1 + 7], 0);   // kana prefix
  EXPECT_EQ(result[1 + 12], 1);  // prefix length
  EXPECT_EQ(result[1 + 13], 1);  // the prefix can be written in kana
  ASSERT_EQ(next_candidate(wp_.get(), result, sizeof result, 0), 6u);
  EXPECT_EQ(result[1 + 7], 1);
  // A bare number form: byte 9 set.
  const uint8_t three[] = {0x82, 0x52};
  ASSERT_EQ(list_candidates(wp_.get(), three, 2, result, sizeof result), 2u);
  EXPECT_EQ(result[1 + 9], 1);
  EXPECT_EQ(result[1 + 10], 0x1E);
  EXPECT_EQ(list_candidates(wp_.get(), three, 0, result, sizeof result), 0u);
}

TEST_F(CandidatesTest, EqualStringsOfEqualWordsGiveOneCandidate) {
  // ほん: class 1 本, class 1 本 again, class 1 亜, and class 0xBD with 本
  // twice, whose candidates are all offered.
  Bytes d = {0x88, 0xA0, 0x00};
  d.resize(2048, 0);
  Bytes s = {0x00, 0x00, 0x15, 0x20, 0x01, 0x96, 0x7B, 0xFF, 0x01, 0x96, 0x7B, 0xFF, 0x01, 0x88, 0x9F, 0xFF,
             0xBD, 0x96, 0x7B, 0x96, 0x7B, 0xFF, 0xFF};
  s.resize(2048, 0xFF);
  d.insert(d.end(), s.begin(), s.end());
  dictionary_ = d;
  Init();
  const std::string hon = "\x96\x7B";
  EXPECT_EQ(Listed(kkc_test::Text(Sjis("ほん"))), (std::vector<std::string>{hon, "\x88\x9F", hon, hon}));
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(CandidatesTest, AfterTheLastCandidateComesTheNextShorterClause) {
  uint8_t result[64];
  const Bytes kanjiwo = Sjis("かんじを");
  ASSERT_EQ(list_candidates(wp_.get(), kanjiwo.data(), kanjiwo.size(), result, sizeof result), 8u);
  // かんじ alone (6 bytes) ends before を only as a run of the reading; the
  // next shorter clause is whatever the grammar gives, never longer.
  const size_t next = next_candidate(wp_.get(), result, sizeof result, 0);
  EXPECT_LT(next, 8u);
  // Mode 1 goes on to shorter lengths until there are none.
  for (int i = 0; i < 10 && next_candidate(wp_.get(), result, sizeof result, 1) != 0; ++i) {
  }
  EXPECT_EQ(next_candidate(wp_.get(), result, sizeof result, 1), 0u);
}

}  // namespace
}  // namespace kkc_test
