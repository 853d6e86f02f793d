#include <gtest/gtest.h>

#include <cstring>

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/KanjiStrings.h"
#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

Bytes At(const Bytes& t, size_t offset, size_t n) { return Bytes(t.begin() + offset, t.begin() + offset + n); }

TEST(ConstantTableRowsTest, RowsAreAtTheirOffsetsAsWrittenByHand) {
  const Bytes t = WriteFixedTableRows();
  ASSERT_GT(t.size(), kTablesHeadSize);
  // さん is number word 16: reading, value 0x84, follow mask 0xEB4C, flags 0x04.
  EXPECT_EQ(At(t, 0x548 + 16 * 8, 8), (Bytes{0x62, 0xA0, 0x00, 0x84, 0xEB, 0x4C, 0x04, 0x00}));
  // ０ and ろっ, the first and last number words; ちょう, the second big unit.
  EXPECT_EQ(At(t, 0x548, 8), (Bytes{0x10, 0x00, 0x00, 0x81, 0x08, 0x00, 0x01, 0x00}));
  EXPECT_EQ(At(t, 0x548 + 43 * 8, 8), (Bytes{0x9A, 0x70, 0x00, 0xC7, 0x48, 0x03, 0x00, 0x00}));
  EXPECT_EQ(At(t, 0x6A8 + 8, 8), (Bytes{0x6E, 0x94, 0x53, 0x31, 0x08, 0x00, 0x00, 0x00}));
  // n1tbl begins with ０, n6tbl is 万億兆.
  EXPECT_EQ(At(t, 0x6C0, 4), (Bytes{0x82, 0x4F, 0x82, 0x50}));
  EXPECT_EQ(At(t, 0x6C0 + 84, 6), (Bytes{0x96, 0x9C, 0x89, 0xAD, 0x92, 0x9B}));
  // The prefix strings: お, ご, だい, a currency sign.
  EXPECT_EQ(At(t, 0x71A, 20), (Bytes{0xA1, 0x8C, 0xE4, 0x82, 0xA8, 0x00, 0xA1, 0x8C, 0xE4, 0x82, 0xB2, 0x00,
                                     0x22, 0x91, 0xE6, 0x91, 0xE6, 0x00, 0x01, 0x00}));
  // The first suffix table: にともない → に伴い, にともなう → に伴う, both class 0x2D.
  EXPECT_EQ(At(t, 0x72E, 2 * 13 + 1),
            (Bytes{0x56, 0x2D, 0x78, 0x75, 0x8F, 0x77, 0x51, 0x82, 0xC9, 0x94, 0xBA, 0x82, 0xA2,
                   0x56, 0x2D, 0x78, 0x75, 0x8F, 0x77, 0x53, 0x82, 0xC9, 0x94, 0xBA, 0x82, 0xA4, 0x00}));
  // The number forms of kind 4, then those of kind 5.
  EXPECT_EQ(At(t, 0x874, 18),
            (Bytes{8, 0, 9, 0x67, 10, 0, 11, 0x10, 12, 0x08, 13, 0x08, 0xFF, 8, 0, 9, 0x66, 0xFF}));
  // Item sizes, a few symbols and classes, and the sample grammar rows.
  EXPECT_EQ(At(t, 0x16E, 8), (Bytes{2, 2, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(At(t, 0x000, 4), (Bytes{0xFA, 0xF2, 0xF3, 0xF4}));
  EXPECT_EQ(t[0x06E + 0x70], 0x02);  // っ
  EXPECT_EQ(t[0x06E + 0x90], 0x04);  // ゃ
  EXPECT_EQ(t[0x06E + 0xF4], 0x90);  // ，
  EXPECT_EQ(t[0x06E + 0x04], 0x61);  // 〒
  EXPECT_EQ(t[0x1A6 + 0x1E], 0x8C);
  EXPECT_EQ(t[0x47E + 0xBD], 0xFF);
  EXPECT_EQ(At(t, 0x2A6, 13), (Bytes{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 2}));
  EXPECT_EQ(At(t, 0x342 + 5 * 45 + 36, 9), (Bytes{8, 8, 11, 5, 7, 7, 7, 7, 7}));
}

TEST(ConstantTableRowsTest, EveryListStaysInsideItsRegion) {
  const Bytes t = WriteFixedTableRows();
  // The suffix tables end before the number forms, whose lists end before
  // the conjugation endings.
  size_t at = kSuffixTablesOffset;
  for (int table = 0; table < kSuffixTableCount; ++table) {
    while (t[at] != 0) at += 2 + (t[at] >> 4) + (t[at] & 7);
    ++at;
  }
  EXPECT_LE(at, kNumberFormsOffset);
  at = kNumberFormsOffset;
  for (unsigned kind = 4; kind <= 17; ++kind) {
    while (t[at] != 0xFF) at += 2;
    ++at;
  }
  EXPECT_LE(at, kConjugationOffset);
}

class BindingTest : public KKCCoreTest {};

TEST_F(BindingTest, EveryPointerIsSetFromTheLayout) {
  const uint8_t* t = tables_.data();
  EXPECT_EQ(wp_->symbolMap, t + 0x000);
  EXPECT_EQ(wp_->charClass, t + 0x06E);
  EXPECT_EQ(wp_->itemSize, t + 0x16E);
  EXPECT_EQ(wp_->prefixCompat, t + 0x176);
  EXPECT_EQ(wp_->classFlags, t + 0x1A6);
  EXPECT_EQ(wp_->numberClassConnect, t + 0x2A6);
  EXPECT_EQ(wp_->clauseConnect, t + 0x342);
  EXPECT_EQ(wp_->rightClass, t + 0x47E);
  EXPECT_EQ(wp_->numberWords, t + 0x548);
  EXPECT_EQ(wp_->bigUnits, t + 0x6A8);
  EXPECT_EQ(wp_->numberWordCount, 44);
  EXPECT_EQ(wp_->bigUnitCount, 3);
  EXPECT_EQ(wp_->n1tbl, t + 0x6C0);
  EXPECT_EQ(wp_->n2tbl, t + 0x6D8);
  EXPECT_EQ(wp_->n3tbl, t + 0x6F0);
  EXPECT_EQ(wp_->n4tbl, t + 0x6F6);
  EXPECT_EQ(wp_->n5tbl, t + 0x70E);
  EXPECT_EQ(wp_->n6tbl, t + 0x714);
  EXPECT_EQ(wp_->prefixStrings[0], nullptr);
  EXPECT_EQ(wp_->prefixStrings[1], t + 0x71A);
  EXPECT_EQ(wp_->prefixStrings[3], t + 0x726);
  EXPECT_EQ(wp_->prefixStrings[4], t + 0x72C);
  // Classes 1 to 3 share the first suffix table; 23 has none; 13's is the
  // fourth (after 2, 6 and 11 entries).
  EXPECT_EQ(wp_->suffixTables[1], t + 0x72E);
  EXPECT_EQ(wp_->suffixTables[3], t + 0x72E);
  EXPECT_EQ(wp_->suffixTables[23], nullptr);
  ASSERT_NE(wp_->suffixTables[13], nullptr);
  EXPECT_EQ(wp_->suffixTables[13][0], 0x24);  // さん: two characters, four bytes
  EXPECT_EQ(wp_->numberForms[4], t + 0x874);
  EXPECT_EQ(wp_->numberForms[5], t + 0x874 + 13);
  EXPECT_EQ(wp_->numberForms[17][0], 7);
  EXPECT_EQ(wp_->ancillaryRules[0x4F], t + 0x2C44);
  EXPECT_EQ(wp_->ancillaryRules[0xA0], t + 0x2C44 + 0x51);
  EXPECT_EQ(wp_->cvtnum[0].suuji, wp_->n2tbl);
  EXPECT_EQ(wp_->cvtnum[1].kurai, wp_->n5tbl);
  EXPECT_EQ(wp_->cvtnum[1].func, NumberWriter::kPositionalKanji);
  EXPECT_EQ(wp_->cvtnum[6].flag, 1);
  EXPECT_EQ(wp_->cvtnum[13].kurai, nullptr);
  EXPECT_EQ(wp_->cvtnum[13].func, NumberWriter::kKanaNumeralAsDigits);
  EXPECT_EQ(wp_->setjrec_func[0], &setj_norm2);
  EXPECT_EQ(wp_->makekan_func[7], &makekan_none);
  EXPECT_EQ(wp_->makekan_func[15], &makekan_none);
  EXPECT_EQ(wp_->hiraknj_func[1], &hiraknj_norm);
  EXPECT_EQ(wp_->srchg_func[12], &srchg_knj);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(BindingTest, BindingAgainChangesNothingAndAMoveIsFollowed) {
  auto before = std::make_unique<WorkArea>(*wp_);
  Bind();
  EXPECT_EQ(std::memcmp(before.get(), wp_.get(), sizeof(WorkArea)), 0);

  // The tables move: every pointer follows them.
  Bytes moved = tables_;
  tables_.assign(tables_.size(), 0xEE);  // the old place no longer holds them
  BindConstantTables(wp_.get(), moved);
  const uint8_t* t = moved.data();
  EXPECT_EQ(wp_->tables, t);
  EXPECT_EQ(wp_->charClass, t + 0x06E);
  EXPECT_EQ(wp_->n6tbl, t + 0x714);
  EXPECT_EQ(wp_->cvtnum[3].suuji, t + 0x6D8);
  EXPECT_EQ(wp_->suffixTables[24], before->suffixTables[24] - before->tables + t);
  EXPECT_EQ(wp_->ancillaryRules[0x60], before->ancillaryRules[0x60] - before->tables + t);
  EXPECT_TRUE(NewFailedChecks().empty());
}

TEST_F(BindingTest, TablesShorterThanTheLayoutAreRefused) {
  const Bytes shortTables(0x100, 0);
  BindConstantTables(wp_.get(), shortTables);
  EXPECT_EQ(wp_->tables, nullptr);
  ASSERT_EQ(NewFailedChecks().size(), kSimulatorBuild ? 1u : 0u);
  // No lookup runs over unbound tables.
  EXPECT_EQ(NextEntry(wp_.get(), nullptr), nullptr);
}

}  // namespace
}  // namespace kkc_test
