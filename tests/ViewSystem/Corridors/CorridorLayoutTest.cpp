// A corridor's arithmetic against values worked out by hand: gaps, the
// known order, furniture, pages, touches on the floor, the road's dashes,
// the carpet's tiles and a door's width. Lengths are in units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewSystem/Corridors/CorridorLayout.h"

namespace {

Box H(int32_t left, int32_t right) { return {left, 0, right, 100}; }

TEST(CorridorLayoutTest, GapsWiderThanTheMaximumCloseToTheClosedGap) {
  struct Case {
    const char* name;
    std::vector<Box> bounds;
    std::vector<CorridorSpace> spaces;
  } cases[] = {
      {"a gap of 20481 closes to 8192", {H(0, 1000), H(21481, 22000)}, {{1000 - 21481 + 8192, 1256}}},
      {"a gap of 20480 stays", {H(0, 1000), H(21480, 22000)}, {}},
      // Out of order in the walk: sorted by left, and the second closing
      // measures from the first's shifted right.
      {"two gaps, walked out of order",
       {H(50000, 51000), H(0, 1000), H(100000, 101000)},
       {{1000 - 50000 + 8192, 1256}, {10192 - (100000 - 40808) + 8192, 10448}}},
      // A wide view reaching over the next keeps the right edge.
      {"an overlapping view keeps the rightmost right", {H(0, 30000), H(1000, 2000), H(40000, 41000)}, {}},
      {"one view", {H(0, 1000)}, {}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CorridorGapClosings(c.bounds), c.spaces);
  }
}

TEST(CorridorLayoutTest, AKnownItemGoesAfterTheHighestSmallerLine) {
  struct Case {
    const char* name;
    std::vector<uint32_t> lines;
    uint32_t item;
    uint32_t after;
  } cases[] = {
      {"after line 3 among 1, 3, 6", {1, 3, 6}, 5, 2},
      {"before everything: none", {2, 3}, 1, 0},
      {"unlisted views are passed over", {0, 2, 0}, 4, 2},
      // The walk stops at the line just below: a later 2 is not looked at.
      {"stops at the line just below", {3, 4, 2}, 5, 2},
      {"the highest smaller line wins over a later smaller one", {4, 2}, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KnownItemInsertAfter(c.lines, c.item), c.after);
  }
}

TEST(CorridorLayoutTest, FurnitureIsDueWhenTheWalkPassesTheIntervalAndTakesTurns) {
  // point + scroll - (lastInsert - 256) = 10000 + 0 - (0 - 256) = 10256.
  EXPECT_TRUE(CorridorNeedsFurniture(2, 10255, 10000, 0, 0));
  EXPECT_FALSE(CorridorNeedsFurniture(2, 10256, 10000, 0, 0));
  EXPECT_FALSE(CorridorNeedsFurniture(0, 0, 10000, 0, 0)) << "no prototypes";
  EXPECT_TRUE(CorridorNeedsFurniture(1, 10255, 5000, 5000, 0)) << "the scroll offset counts";
  EXPECT_EQ(NextFurnitureIndex(0, 3), 1u);
  EXPECT_EQ(NextFurnitureIndex(2, 3), 3u);
  EXPECT_EQ(NextFurnitureIndex(3, 3), 1u) << "wraps after the last";
}

TEST(CorridorLayoutTest, APageStepsOneWidthOrTheScrollAmountAndMeasuresItsOvershoot) {
  struct Case {
    const char* name;
    bool towardEnd;
    int32_t scroll, amount;
    CorridorPage page;
  } cases[] = {
      {"toward the end by the width", true, 0, 0, {100000, 0}},
      {"toward the end past it", true, 150000, 0, {250000, 50000}},
      {"toward the start by the amount", false, 60000, 40000, {20000, 0}},
      {"toward the start past it", false, 30000, 40000, {-10000, 10000}},
      {"an amount wider than the view is one width", false, 100000, 120000, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageCorridor(c.towardEnd, c.scroll, c.amount, 100000, 300000), c.page);
  }
}

TEST(CorridorLayoutTest, ATouchOnTheFloorPagesAtItsEndsAndTracksElsewhere) {
  const Box content{0, 0, 122880, 40960};  // 480 by 160 pixels
  const int32_t floorHeight = 10240, floor = 40960 - 10240;
  struct Case {
    const char* name;
    Dot at;
    int32_t scroll, size;
    FloorTouch what;
  } cases[] = {
      {"above the floor line", {50000, floor - 1}, 1000, 300000, FloorTouch::kNothing},
      {"18431 from the left, scrolled", {18431, floor}, 1000, 300000, FloorTouch::kPageTowardStart},
      {"18431 from the left, at the start", {18431, floor}, 0, 300000, FloorTouch::kTrack},
      {"18432 from the left", {18432, floor}, 1000, 300000, FloorTouch::kTrack},
      {"10 pixels from the right, more to come", {122880 - 2560, 40000}, 0, 300000, FloorTouch::kPageTowardEnd},
      {"10 pixels from the right, at the end", {122880 - 2560, 40000}, 300000 - 122880, 300000, FloorTouch::kTrack},
      {"the middle", {60000, 40000}, 1000, 300000, FloorTouch::kTrack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CorridorFloorTouch(content, floorHeight, c.at, c.scroll, c.size), c.what);
  }
}

TEST(CorridorLayoutTest, TheRoadsDashesFollowTheScrollOffset) {
  // Dashes 8 pixels long with gaps of 8 on a floor 40 pixels high: their
  // bottoms at 100 - (40 + 4) / 2 = 78 pixels, 4 pixels high.
  const Box content{0, 0, 40 * 256, 100 * 256};
  const int32_t floorHeight = 40 * 256, length = 8 * 256, gap = 8 * 256;
  struct Case {
    int32_t scroll;
    std::vector<int32_t> lefts;  // pixels
  } cases[] = {
      {0, {0, 16, 32}},
      {3 * 256, {-3, 13, 29}},
      {20 * 256, {-4, 12, 28}},
      {-5 * 256, {5, 21, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    const std::vector<Box> dashes = RoadDashes(content, floorHeight, c.scroll, length, gap);
    ASSERT_EQ(dashes.size(), c.lefts.size());
    for (size_t i = 0; i < dashes.size(); ++i) {
      EXPECT_EQ(dashes[i], (Box{c.lefts[i] * 256, 74 * 256, (c.lefts[i] + 8) * 256, 78 * 256}));
    }
  }
}

TEST(CorridorLayoutTest, TheCarpetsTilesCoverTheFloorFromItsPhase) {
  // A tile 16 by 8 pixels with its origin at its centre, on a floor band
  // from 81 to 100 pixels (a floor 20 high).
  const Box content{0, 0, 40 * 256, 100 * 256};
  const Box tile{-8 * 256, -4 * 256, 8 * 256, 4 * 256};
  const std::vector<Dot> origins = CarpetTileOrigins(content, 20 * 256, 4 * 256, tile, {0, 0});
  std::vector<std::string> seen;
  for (const Dot& d : origins) seen.push_back(std::to_string(d.h / 256) + "," + std::to_string(d.v / 256));
  // First origin: 0 + 8 + 0 - 4 = 4 across, 81 + 4 = 85 down; columns while
  // origin - 8 <= 40, rows while origin - 4 <= 100.
  EXPECT_EQ(seen, (std::vector<std::string>{"4,85", "20,85", "36,85", "4,93", "20,93", "36,93", "4,101", "20,101",
                                            "36,101"}));
  EXPECT_EQ(CorridorFloorBox(content, 20 * 256), (Box{0, 81 * 256, 40 * 256, 100 * 256}));
}

TEST(CorridorLayoutTest, ADoorIsAsWideAsItsLabelAndAMarginButNeverNarrowerThanTheNarrowest) {
  EXPECT_EQ(DoorWidthForLabel(0), 23040);
  EXPECT_EQ(DoorWidthForLabel(20991), 23040) << "too short a label";
  EXPECT_EQ(DoorWidthForLabel(20993), 23041);
  EXPECT_EQ(DoorWidthForLabel(40000), 42048);
}

}  // namespace
