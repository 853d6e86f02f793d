// Damaged package data: a dictionary or constant tables with bytes changed
// anywhere give wrong or no conversions and reported checks, never a crash,
// a loop or a write past the result buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "KKCFixture.h"
#include "Testing/KKCEngine/Candidates.h"
#include "Testing/KKCEngine/ClauseSelection.h"
#include "Testing/KKCEngine/GrammarSource.h"
#include "Testing/KKCEngine/InternalCode.h"

namespace kkc_test {
namespace {

using namespace kkc;

class DamagedDataTest : public KKCCoreTest {
 protected:
  void SetUp() override {
    KKCCoreTest::SetUp();
    std::ifstream in(KKC_GRAMMAR_SOURCE, std::ios::binary);
    const CompiledGrammar g = CompileGrammar(std::string((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_EQ(g.error, "");
    grammar_ = g.tables;
  }

  // Converts and lists the candidates of each reading; the result buffer's
  // guard bytes must stay as they are.
  void Exercise() {
    static const char* const kReadings[] = {"かんじを", "あーきてくちゃ", "ほんきゃく", "あいあきかん", "１２３４，５６"};
    constexpr size_t kSize = 600, kGuard = 64;
    for (const char* reading : kReadings) {
      const Bytes codes = KanaToInternal(reading);
      Bytes sjis;
      for (uint8_t c : codes) {
        if (c >= 0x10 && c <= 0x19) sjis.insert(sjis.end(), {0x82, uint8_t(0x4F + c - 0x10)});
        else if (c == kCommaCode) sjis.insert(sjis.end(), {0x81, 0x43});
        else sjis.insert(sjis.end(), {0x82, uint8_t(0x9F + c - 0x4E)});
      }
      Bytes result(kSize + kGuard, 0xEE);
      convert_yomi(wp_.get(), sjis.data(), sjis.size(), result.data(), kSize);
      EXPECT_EQ(Bytes(result.begin() + kSize, result.end()), Bytes(kGuard, 0xEE)) << reading;
      std::fill(result.begin(), result.end(), 0xEE);
      if (list_candidates(wp_.get(), sjis.data(), sjis.size(), result.data(), kSize) != 0)
        for (int i = 0; i < 300 && next_candidate(wp_.get(), result.data(), kSize, 0) != 0; ++i) {
        }
      EXPECT_EQ(Bytes(result.begin() + kSize, result.end()), Bytes(kGuard, 0xEE)) << reading;
    }
  }

  Bytes grammar_;
};

uint32_t Next(uint32_t& seed) { return seed = seed * 1103515245u + 12345u, seed >> 8; }

// The first clause a conversion writes.
std::string FirstClause(WorkArea* wp, const Bytes& sjis) {
  uint8_t result[256];
  if (convert_yomi(wp, sjis.data(), sjis.size(), result, sizeof result) == 0) return "";
  return reinterpret_cast<const char*>(result + 17);
}

TEST_F(DamagedDataTest, ADamagedDictionaryNeverCrashesTheCore) {
  const Bytes good = FixtureDictionary();
  tables_ = grammar_;
  Init();
  ASSERT_EQ(FirstClause(wp_.get(), Sjis("かんじを")), "\x8A\xBF\x8E\x9A\x82\xF0");  // 漢字を, undamaged
  Exercise();
  uint32_t seed = 176;
  for (int variant = 0; variant < 1400; ++variant) {
    dictionary_ = good;
    // A few bytes anywhere, or many in one segment's entries.
    const unsigned n = variant % 3 == 0 ? 40 : 4;
    const size_t base = variant % 3 == 0 ? 2048 + 2048 * (Next(seed) % 3) : 0;
    const size_t span = variant % 3 == 0 ? 120 : good.size();
    for (unsigned k = 0; k < n; ++k) dictionary_[base + Next(seed) % span] = static_cast<uint8_t>(Next(seed));
    tables_ = grammar_;
    Init();
    Exercise();
    if (HasFatalFailure()) return;
  }
}

TEST_F(DamagedDataTest, DamagedConstantTablesNeverCrashTheCore) {
  uint32_t seed = 2125;
  for (int variant = 0; variant < 300; ++variant) {
    tables_ = grammar_;
    // The grammar's lists and the class directory, where offsets and lengths
    // are read, or anywhere.
    const size_t from = variant % 3 == 0 ? kConjugationOffset : variant % 3 == 1 ? kAncillaryRulesOffset : 0;
    for (unsigned k = 0; k < 6; ++k)
      tables_[from + Next(seed) % (tables_.size() - from)] = static_cast<uint8_t>(Next(seed));
    dictionary_ = FixtureDictionary();
    Init();
    Exercise();
    if (HasFatalFailure()) return;
  }
  // Tables cut short anywhere after their fixed part.
  for (size_t cut = kAncillaryRulesOffset; cut < grammar_.size(); cut += 97) {
    tables_.assign(grammar_.begin(), grammar_.begin() + static_cast<long>(cut));
    Init();
    Exercise();
    if (HasFatalFailure()) return;
  }
}

TEST_F(DamagedDataTest, RefusedTablesLeaveNothingOfTheOnesBeforeBound) {
  tables_ = grammar_;
  Init();
  const Bytes kanjiwo = Sjis("かんじを");
  ASSERT_NE(FirstClause(wp_.get(), kanjiwo), "");
  // The tables move and come back too short: nothing points at the old ones.
  const Bytes shortTables(grammar_.begin(), grammar_.begin() + kAncillaryRulesOffset);
  BindConstantTables(wp_.get(), shortTables);
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 1u : 0u);
  if (kSimulatorBuild) {
    EXPECT_NE(NewFailedChecks()[0].find("tableSize > kAncillaryRulesOffset"), std::string::npos);
  }
  EXPECT_EQ(wp_->tables, nullptr);
  EXPECT_EQ(wp_->charClass, nullptr);
  EXPECT_EQ(wp_->ancillaryRules[0x9F], nullptr);
  EXPECT_EQ(wp_->conjugationLists[0x70], nullptr);
  EXPECT_EQ(wp_->cvtnum[0].suuji, nullptr);
  uint8_t result[64];
  std::fill(result, result + sizeof result, 0xEE);
  EXPECT_EQ(convert_yomi(wp_.get(), kanjiwo.data(), kanjiwo.size(), result, sizeof result), 0u);
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(list_candidates(wp_.get(), kanjiwo.data(), kanjiwo.size(), result, sizeof result), 0u);
  EXPECT_EQ(next_candidate(wp_.get(), result, sizeof result, 0), 0u);
  // Bound again, it converts as before.
  BindConstantTables(wp_.get(), tables_);
  EXPECT_EQ(FirstClause(wp_.get(), kanjiwo), "\x8A\xBF\x8E\x9A\x82\xF0");
}

}  // namespace
}  // namespace kkc_test
