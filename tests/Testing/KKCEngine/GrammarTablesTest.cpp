#include "Testing/KKCEngine/GrammarTables.h"

#include <gtest/gtest.h>

#include "Testing/KKCEngine/ConstantTables.h"
#include "KKCFixture.h"

namespace kkc_test {
namespace {

using namespace kkc;

class GrammarTablesTest : public KKCCoreTest {
 protected:
  void SetUp() override {
    KKCCoreTest::SetUp();
    // By hand: class 0x52 uses bitmap 3, which lets left classes 1 and 0x18
    // follow; class 0x10 has its endings 0x10 bytes into the lists; お
    // admits classes 1 and 9.
    const size_t directory = tables_.size() - kClassDirectorySize;
    tables_[directory + 0x52] = 3;
    tables_[directory + 256 + 2 * 0x10 + 1] = 0x10;
    tables_[directory + 256 + 2 * 0x10] = 0x00;
    tables_[kConnectBitmapOffset + 3 * 28 + 0] = 0x80;
    tables_[kConnectBitmapOffset + 3 * 28 + 2] = 0x01;
    tables_[kPrefixCompatOffset + 0] = 0x80;
    tables_[kPrefixCompatOffset + 1] = 0x80;
    Init();
  }
};

TEST_F(GrammarTablesTest, ClassListsComeFromTheDirectory) {
  EXPECT_EQ(wp_->connectBitmaps[0x52], tables_.data() + kConnectBitmapOffset + 3 * 28);
  EXPECT_EQ(wp_->connectBitmaps[0x51], nullptr);
  EXPECT_EQ(wp_->conjugationLists[0x10], tables_.data() + kConjugationOffset + 0x10);
  EXPECT_EQ(wp_->conjugationLists[0x11], nullptr);
  EXPECT_TRUE(Connects(wp_.get(), 0x52, 1));
  EXPECT_TRUE(Connects(wp_.get(), 0x52, 0x18));
  EXPECT_FALSE(Connects(wp_.get(), 0x52, 2));
  EXPECT_FALSE(Connects(wp_.get(), 0x52, 0));
  EXPECT_FALSE(Connects(wp_.get(), 0x52, 225));
  EXPECT_FALSE(Connects(wp_.get(), 0x51, 1));  // no bitmap: connects to nothing
  EXPECT_FALSE(Connects(wp_.get(), 0, 1));
}

TEST_F(GrammarTablesTest, AClauseEndsByItsClassFlagsAndTheNextCharacter) {
  struct Case {
    unsigned wordClass;
    const char* reading;
    unsigned at;
    Boundary answer;
  };
  const Case cases[] = {
      {5, "かか", 1, Boundary::kFirm},       // flags 0x87: bit 7
      {5, "かっ", 1, Boundary::kRefused},    // before a continuing character
      {5, "かゃ", 1, Boundary::kRefused},    // before a small kana
      {5, "か", 1, Boundary::kFirm},         // at the end
      {0x6E, "か", 1, Boundary::kFirm},      // flags 0x42: bit 6, at the end
      {0x6E, "かか", 1, Boundary::kWeak},
      {0x6E, "かっ", 1, Boundary::kRefused},
      {0x6E, "かゃ", 1, Boundary::kRefused},
      {0x2D, "かか", 1, Boundary::kRefused},  // flags 0x01: neither rule
      {0x2D, "１か", 1, Boundary::kFirm},     // after a digit
      {0x2D, "１ゃ", 1, Boundary::kFirm},
  };
  for (const Case& c : cases) {
    SetReading(KanaToInternal(c.reading));
    EXPECT_EQ(BoundaryAllowed(wp_.get(), c.wordClass, wp_->yomi + c.at), c.answer)
        << c.wordClass << " " << c.reading;
  }
}

TEST_F(GrammarTablesTest, ConnectionScoresComeFromTheirRows) {
  EXPECT_EQ(NumberConnect(wp_.get(), 3, 38), 11u);
  EXPECT_EQ(NumberConnect(wp_.get(), 13, 12), 3u);
  EXPECT_EQ(NumberConnect(wp_.get(), 13, 0), 5u);
  EXPECT_EQ(NumberConnect(wp_.get(), 3, 0xBD), 0u);
  EXPECT_EQ(NumberConnect(wp_.get(), 0x15, 45), 3u);
  EXPECT_EQ(NumberConnect(wp_.get(), 0x30, 50), 4u);
  EXPECT_EQ(NumberClassConnect(wp_.get(), 0x1F, 1), 7u);
  EXPECT_EQ(NumberClassConnect(wp_.get(), 0x1F, 12), 2u);
  EXPECT_EQ(NumberClassConnect(wp_.get(), 0x1F, 0), 4u);
  EXPECT_EQ(NumberClassConnect(wp_.get(), 0x1F, 31), 4u);
  EXPECT_EQ(NumberClassConnect(wp_.get(), 0x24, 1), 4u);
}

TEST_F(GrammarTablesTest, APrefixAdmitsTheClassesOfItsRow) {
  EXPECT_TRUE(PrefixAdmits(wp_.get(), 0, 0x77));
  EXPECT_TRUE(PrefixAdmits(wp_.get(), 1, 1));
  EXPECT_TRUE(PrefixAdmits(wp_.get(), 1, 9));
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 1, 2));
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 2, 1));  // ご has a row of its own
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 1, 0));
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 1, 200));
  EXPECT_TRUE(PrefixAdmits(wp_.get(), 3, 0x1E));
  EXPECT_FALSE(PrefixAdmits(wp_.get(), 3, 0x1D));
}

}  // namespace
}  // namespace kkc_test
