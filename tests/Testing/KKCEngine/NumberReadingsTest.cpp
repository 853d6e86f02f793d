#include "Testing/KKCEngine/NumberReadings.h"

#include <gtest/gtest.h>

#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

struct Found {
  unsigned length;  // of the number part
  unsigned kind;
  unsigned flags;
  unsigned prefix;
  bool unitSymbol;
  bool operator==(const Found&) const = default;
};

class NumberReadingsTest : public KKCCoreTest {
 protected:
  std::vector<Found> Numbers(const char* reading) {
    SetReading(KanaToInternal(reading));
    return Numbers();
  }
  std::vector<Found> Numbers() {
    std::vector<Found> found;
    NumberWords(
        wp_.get(),
        [](WorkArea*, const NumberReading& n, void* context) {
          static_cast<std::vector<Found>*>(context)->push_back({static_cast<unsigned>(n.end - n.start), n.kind,
                                                                n.flags, n.prefix, n.unitSymbol});
        },
        &found);
    return found;
  }
  // The longest number found (the first of that length).
  Found Longest(const std::vector<Found>& found) {
    Found best{};
    for (const Found& f : found)
      if (f.length > best.length) best = f;
    return best;
  }
};

TEST_F(NumberReadingsTest, TheLongestNumberOfEachReading) {
  struct Case {
    const char* reading;
    Found longest;
  };
  const Case cases[] = {
      {"さんびゃく", {5, 4, 0x54, 0, false}},      // さん lets びゃく follow
      {"さんひゃく", {2, 4, 0x04, 0, false}},      // but not ひゃく
      {"１２３４", {4, 10, 0x78, 0, false}},
      {"０１２", {3, 6, 0x11, 0, false}},  // the flags of its zero
      {"１２３，４５６", {7, 12, 0x7C, 0, false}},
      {"１２３４，５６７", {4, 10, 0x78, 0, false}},  // a comma after four digits ends the number
      {"１２，３４", {2, 10, 0x34, 0, false}},      // a group of two after a comma is no number
      {"０，１２３", {1, 10, 0x01, 0, false}},
      {"３０まん", {4, 8, 0x10, 0, false}},
      {"３まん", {3, 4, 0x1C, 0, false}},           // positional: the digits need two digits before a unit
      {"にまんさん", {5, 4, 0x1C, 0, false}},
      {"いちにさん", {5, 11, 0x74, 0, false}},
      {"なん", {2, 5, 0x80, 0, false}},
      {"れい", {2, 11, 0x01, 0, false}},
      {"かんじ", {0, 0, 0, 0, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Longest(Numbers(c.reading)), c.longest) << c.reading;
  // The digit parser takes a unit only after two digits: ３まん is no kind 8.
  for (const Found& f : Numbers("３まん")) EXPECT_NE(f.kind, 8u);
}

TEST_F(NumberReadingsTest, UnitSymbolsAndCurrencySigns) {
  // ３％: the number alone and the number with its unit symbol.
  SetReading({0x13, 0xF9});
  EXPECT_EQ(Numbers(), (std::vector<Found>{{1, 10, 0x04, 0, false}, {1, 10, 0x04, 0, true}}));
  // ￥１００: a number after the sign, of prefix kind 4 and with no unit symbol.
  SetReading({0xF8, 0x11, 0x10, 0x10, 0xF9});
  const std::vector<Found> found = Numbers();
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(Longest(found), (Found{3, 10, 0x50, 4, false}));
  for (const Found& f : found) EXPECT_FALSE(f.unitSymbol);
  EXPECT_EQ(wp_->prefix, 0);
}

TEST_F(NumberReadingsTest, LongNumbersAreBounded) {
  // Seventeen digits are kind 14; nothing is read past 64 characters.
  EXPECT_EQ(Longest(Numbers("１２３４５６７８９１２３４５６７８")).kind, 14u);
  Bytes seventy(70, 0x11);
  SetReading(seventy);
  EXPECT_EQ(Longest(Numbers()).length, 64u);
}

TEST_F(NumberReadingsTest, TheFormsOfferedFollowTheFlags) {
  uint8_t forms[kMaxOfferedForms];
  // １２３４ (flags 0x78): all six forms of kind 10.
  ASSERT_EQ(OfferedForms(wp_.get(), 10, 0x78, forms), 6u);
  EXPECT_EQ(Bytes(forms, forms + 6), (Bytes{2, 3, 6, 7, 0, 1}));
  // ３ alone (0x04): no comma forms, no positional kanji, the formal form.
  ASSERT_EQ(OfferedForms(wp_.get(), 10, 0x04, forms), 3u);
  EXPECT_EQ(Bytes(forms, forms + 3), (Bytes{2, 3, 1}));
  ASSERT_EQ(OfferedForms(wp_.get(), 6, 0x19, forms), 2u);
  EXPECT_EQ(Bytes(forms, forms + 2), (Bytes{2, 3}));
  EXPECT_EQ(DefaultForm(wp_.get(), 11, 0), 3u);
  EXPECT_EQ(DefaultForm(wp_.get(), 4, 0), 8u);
  EXPECT_EQ(OfferedForms(wp_.get(), 18, 0xFF, forms), 0u);
}

}  // namespace
}  // namespace kkc_test
