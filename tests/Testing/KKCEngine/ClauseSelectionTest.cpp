#include "Testing/KKCEngine/ClauseSelection.h"

#include <gtest/gtest.h>

#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

class ClauseSelectionTest : public KKCCoreTest {
 protected:
  void SetUp() override {
    KKCCoreTest::SetUp();
    tables_ = HandGrammar(0);
    Init();
  }
  struct Output {
    size_t covered;
    std::vector<std::pair<unsigned, std::string>> clauses;  // Shift JIS bytes, text
  };
  Output Convert(const Bytes& sjis, size_t size = 3024) {
    std::vector<uint8_t> result(size, 0xEE);
    Output out;
    out.covered = convert_yomi(wp_.get(), sjis.data(), sjis.size(), result.data(), result.size());
    for (size_t at = 0; at < result.size() && result[at] != 0;) {
      const std::string text(reinterpret_cast<const char*>(&result[at + 17]));
      out.clauses.push_back({result[at], text});
      at += 17 + text.size() + 1;
    }
    return out;
  }
  static Bytes Repeat(const char* kana, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) {
      const Bytes one = Sjis(kana);
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
};

const std::string kKanjiWo = "\x8A\xBF\x8E\x9A\x82\xF0";  // 漢字を

TEST_F(ClauseSelectionTest, AReadingIsCutIntoClausesEachWithItsFirstCandidate) {
  Output out = Convert(Sjis("かんじを"));
  EXPECT_EQ(out.covered, 8u);
  ASSERT_EQ(out.clauses.size(), 1u);
  EXPECT_EQ(out.clauses[0], (std::pair<unsigned, std::string>{8, kKanjiWo}));

  out = Convert(Repeat("かんじを", 3));
  EXPECT_EQ(out.covered, 24u);
  EXPECT_EQ(out.clauses, (std::vector<std::pair<unsigned, std::string>>(3, {8, kKanjiWo})));

  // 。 ends a clause of its own reading; a reading run goes to katakana.
  Bytes s = Sjis("かんじを");
  s.push_back(0x81), s.push_back(0x42);  // 。
  const Bytes nunu = Sjis("ぬぬ");
  s.insert(s.end(), nunu.begin(), nunu.end());
  out = Convert(s);
  EXPECT_EQ(out.covered, s.size());
  ASSERT_EQ(out.clauses.size(), 2u);
  EXPECT_EQ(out.clauses[0].second, kKanjiWo + "\x81\x42");
  EXPECT_EQ(out.clauses[1].second, "\x83\x6B\x83\x6B");  // ヌヌ
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(ClauseSelectionTest, SixteenPendingClausesWriteTheOldest) {
  // Seventeen clauses and no 。: all written, in order.
  Output out = Convert(Repeat("かんじを", 17));
  EXPECT_EQ(out.clauses.size(), 17u);
  EXPECT_EQ(out.covered, 17u * 8);
  // Room for one record only: the first is written when the sixteenth
  // clause is pending, the seventeenth finds no room, and there it stops.
  out = Convert(Repeat("かんじを", 20), 1 + 24 + 1);
  ASSERT_EQ(out.clauses.size(), 1u);
  EXPECT_EQ(out.covered, 8u);
  EXPECT_EQ(wp_->position - wp_->yomi, 17 * 4);
  // Many clauses never run the pools out.
  out = Convert(Repeat("かんじを", 60));
  EXPECT_EQ(out.clauses.size(), 60u);
  EXPECT_LE(wp_->gClrecCount, 128);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(ClauseSelectionTest, ReadingsTooLongOrEmptyGiveNothing) {
  Output out = Convert(Repeat("か", 257));
  EXPECT_EQ(out.covered, 0u);
  EXPECT_TRUE(out.clauses.empty());
  out = Convert({});
  EXPECT_EQ(out.covered, 0u);
  EXPECT_TRUE(out.clauses.empty());
  // 256 characters are converted.
  out = Convert(Repeat("かんじを", 64));
  EXPECT_EQ(out.covered, 512u);
}

TEST_F(ClauseSelectionTest, AClauseReachingTheEndScores255) {
  ClauseRecord k{};
  WordRecord w{};
  k.jnode = &w;
  k.length = k.scoringLength = 4;
  EXPECT_EQ(ClauseScore(wp_.get(), &k, nullptr), 255);
  // Otherwise: the base of its right class, its extension, 20 less its
  // length and its word's length.
  k.scoringLength = 8;
  k.rightClass = 0x02;
  k.extension = 1;
  w.length = 3;
  w.wordClass = 1;
  EXPECT_EQ(ClauseScore(wp_.get(), &k, nullptr), 0 + 1 + 16 + 3);
  w.wordClass = 0x1E;  // a number
  EXPECT_EQ(ClauseScore(wp_.get(), &k, nullptr), -4 + 1 + 16 + 3);
}

}  // namespace
}  // namespace kkc_test
