#include "Platform/Board/ResetPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ResetPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPoint::EmptyList();
    Board::TakePostedWarmReset();
  }
  void TearDown() override { ResetPoint::EmptyList(); }
};

TEST_F(ResetPointTest, ACountdownOfThreeFiresOnTheThirdPass) {
  ResetPoint point;
  point.Register("allocating locator pages");
  point.SetCount(3);
  point.Pass();
  EXPECT_FALSE(Board::WarmResetPosted());
  point.Pass();
  EXPECT_FALSE(Board::WarmResetPosted());
  point.Pass();
  EXPECT_STREQ(Board::TakePostedWarmReset(), "allocating locator pages");
  EXPECT_EQ(point.Count(), 0u);
  point.Pass();  // spent: passes do nothing more
  EXPECT_FALSE(Board::WarmResetPosted());
}

TEST_F(ResetPointTest, AnArmedPointFiresAtTheNextPassAndAnUnarmedOneNever) {
  ResetPoint armed, quiet;
  armed.Register("updating free locators");
  quiet.Register("compacting locator pages");
  ArmResetPoint("updating free locators");
  quiet.Pass();
  EXPECT_FALSE(Board::WarmResetPosted());
  armed.Pass();
  EXPECT_STREQ(Board::TakePostedWarmReset(), "updating free locators");
}

TEST_F(ResetPointTest, TheListIsInNameOrderIgnoringCase) {
  ResetPoint b, a, c, sameAsA;
  b.Register("Locator compacting in clusters");
  a.Register("allocating locator pages");
  c.Register("updating free locators");
  sameAsA.Register("allocating locator pages");
  std::vector<ResetPoint*> order;
  EachResetPoint([](ResetPoint* point, void* list) { static_cast<std::vector<ResetPoint*>*>(list)->push_back(point); },
                 &order);
  EXPECT_EQ(order, (std::vector<ResetPoint*>{&sameAsA, &a, &b, &c}));
  // The later of two equal names goes first, and is the one found.
  EXPECT_EQ(FindResetPoint("allocating locator pages"), &sameAsA);
  EXPECT_EQ(NthResetPoint(3), &b);
  EXPECT_EQ(NthResetPoint(0), nullptr);
  EXPECT_EQ(NthResetPoint(5), nullptr);
  EXPECT_EQ(FindResetPoint("no such point"), nullptr);
  SetResetPointCount("no such point", 2);  // nothing happens
  SetResetPointCount("updating free locators", 2);
  EXPECT_EQ(c.Count(), 2u);
}

// A point looked up by name at every pass: linked in once, again after the
// list was emptied, and again when a point of the same name went in front
// of it, so that it stays the one found by its name (moved there, never
// linked in twice).
TEST_F(ResetPointTest, APointRegisteredUnlessFoundIsLinkedOnceAndStaysTheOneFound) {
  ResetPoint point, other;
  point.RegisterUnlessFound("allocating locator pages");
  point.RegisterUnlessFound("allocating locator pages");
  other.Register("updating free locators");
  point.RegisterUnlessFound("allocating locator pages");
  EXPECT_EQ(NthResetPoint(1), &point);
  EXPECT_EQ(NthResetPoint(2), &other);
  EXPECT_EQ(NthResetPoint(3), nullptr);

  ResetPoint sameName;
  sameName.Register("allocating locator pages");
  EXPECT_EQ(FindResetPoint("allocating locator pages"), &sameName);
  point.RegisterUnlessFound("allocating locator pages");
  EXPECT_EQ(FindResetPoint("allocating locator pages"), &point);
  // Moved in front, not linked in twice (which would make the list a ring).
  EXPECT_EQ(NthResetPoint(2), &sameName);
  EXPECT_EQ(NthResetPoint(3), &other);
  EXPECT_EQ(NthResetPoint(4), nullptr);

  ResetPoint::EmptyList();
  point.RegisterUnlessFound("allocating locator pages");
  EXPECT_EQ(NthResetPoint(1), &point);
  EXPECT_EQ(NthResetPoint(2), nullptr);
  point.SetCount(1);
  point.Pass();
  EXPECT_STREQ(Board::TakePostedWarmReset(), "allocating locator pages");
}

}  // namespace
