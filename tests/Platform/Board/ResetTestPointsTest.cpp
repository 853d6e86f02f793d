// The system's 40 reset test points: registered in their order, listed in
// name order, armed by name, and counted down at their passes.
#include "Platform/Board/ResetTestPoints.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ResetTestPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitResetPoints();
    for (ResetPoint* point = ResetPoint::First(); point != nullptr; point = point->Next()) point->SetCount(0);
    Board::TakePostedWarmReset();
  }
  void TearDown() override {
    SetUp();
    ResetPoint::EmptyList();
  }
};

// Each point's place in the list, by its number of registration.
TEST_F(ResetTestPointsTest, EveryPointTakesItsPlaceInTheList) {
  constexpr uint32_t kPosition[kSystemResetPointCount] = {40, 27, 29, 31, 33, 26, 28, 30, 32, 11,
                                                          19, 18, 17, 12, 10, 21, 20, 34, 16, 39,
                                                          24, 7,  8,  9,  6,  3,  4,  5,  37, 36,
                                                          35, 22, 23, 1,  13, 2,  38, 15, 14, 25};
  for (uint32_t number = 1; number <= kSystemResetPointCount; ++number) {
    SCOPED_TRACE(number);
    ResetPoint& point = TheResetPoint(SystemResetPoint(number));
    EXPECT_EQ(NthResetPoint(kPosition[number - 1]), &point);
    EXPECT_STREQ(point.Name(), SystemResetPointName(SystemResetPoint(number)));
  }
  EXPECT_STREQ(NthResetPoint(1)->Name(), "adding cluster pages");
  EXPECT_STREQ(NthResetPoint(2)->Name(), "allocating locator pages");
  EXPECT_STREQ(NthResetPoint(3)->Name(), "backup finishing part 1");
  EXPECT_STREQ(NthResetPoint(39)->Name(), "updating free locators");
  EXPECT_STREQ(NthResetPoint(40)->Name(), "writing volume import table entry");
  EXPECT_EQ(NthResetPoint(41), nullptr);
  EXPECT_EQ(NthResetPoint(0), nullptr);
  // Of two points of one name the later registered comes first and is found.
  EXPECT_EQ(FindResetPoint("compacting locator pages"), &TheResetPoint(SystemResetPoint::kCompactingLocatorPagesAgain));
  EXPECT_EQ(FindResetPoint("locator reference renumbering"),
            &TheResetPoint(SystemResetPoint::kLocatorReferenceRenumberingOne));
  EXPECT_EQ(FindResetPoint("Compacting locator pages"), nullptr);
}

TEST_F(ResetTestPointsTest, AnArmedPointResetsAtTheNthPassAndKeepsItsCountAcrossARegistration) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build passes its points without counting";
  SetResetPointCount("locator references marked", 3);
  ArmResetPoint("no such point");
  // A boot registers every point again; the count stays.
  InitResetPoints();
  ResetPoint& marked = TheResetPoint(SystemResetPoint::kLocatorReferencesMarked);
  EXPECT_EQ(marked.Count(), 3u);
  uint32_t resets = 0;
  for (uint32_t pass = 1; pass <= 5; ++pass) {
    PassResetPoint(SystemResetPoint::kLocatorReferencesMarked);
    if (const char* name = Board::TakePostedWarmReset()) {
      ++resets;
      EXPECT_EQ(pass, 3u);
      EXPECT_STREQ(name, "locator references marked");
    }
  }
  EXPECT_EQ(resets, 1u);
  EXPECT_EQ(marked.Count(), 0u);
  // The host hears of the posted reset once, when it is posted.
  static uint32_t heard = 0;
  heard = 0;
  Board::SetResetPostedHook([] { ++heard; });
  marked.SetCount(2);
  PassResetPoint(SystemResetPoint::kLocatorReferencesMarked);
  EXPECT_EQ(heard, 0u);
  PassResetPoint(SystemResetPoint::kLocatorReferencesMarked);
  PassResetPoint(SystemResetPoint::kLocatorReferencesMarked);
  Board::SetResetPostedHook(nullptr);
  EXPECT_EQ(heard, 1u);
  EXPECT_STREQ(Board::TakePostedWarmReset(), "locator references marked");
  // Armed, a point nothing passes never resets.
  ArmResetPoint("rebuilding cluster lists");
  EXPECT_EQ(TheResetPoint(SystemResetPoint::kRebuildingClusterLists).Count(), 1u);
  EXPECT_FALSE(Board::WarmResetPosted());
}

TEST_F(ResetTestPointsTest, APointOfAnEmptiedListBringsTheWholeTableBack) {
  ResetPoint::EmptyList();
  ResetPoint& point = TheResetPoint(SystemResetPoint::kBackupHeap);
  EXPECT_EQ(NthResetPoint(6), &point);
  EXPECT_STREQ(NthResetPoint(40)->Name(), "writing volume import table entry");
}

}  // namespace
