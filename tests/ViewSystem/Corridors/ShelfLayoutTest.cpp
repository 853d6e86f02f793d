// Where objects stand on a shelf's rows, worked out by hand from the rows'
// measures: a shelf 200 units wide with two rows of 28 units over boards of
// 4 units (a pitch of 32) and side margins of 2.
#include <gtest/gtest.h>

#include "ViewSystem/Corridors/ShelfLayout.h"

namespace {

constexpr int32_t U = 0x100;  // one unit

Box B(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * U, t * U, r * U, b * U}; }

ShelfRows Rows(int32_t right = 200, int32_t bottom = 64, bool locked = false) {
  ShelfRows rows;
  rows.content = B(0, 0, right, bottom);
  rows.shelfHeight = 28 * U;
  rows.shelfBorder = {2 * U, 4 * U};
  rows.locked = locked;
  return rows;
}

bool Hits(const Box& a, const Box& b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

ShelfObstacle Among(const std::vector<Box>& boxes) {
  return [boxes](const Box& k) -> std::optional<Box> {
    for (const Box& b : boxes)
      if (Hits(k, b)) return b;
    return std::nullopt;
  };
}

void ExpectBox(const Box& actual, const Box& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

// A dropped object stands 1 unit above the line of the row its bottom lies
// in, at least 16 units in from the left, slid 4 units past each object in
// its way, wrapped to the next row at 16 units when the row is full.
TEST(ShelfLayoutTest, ADropStandsOnItsRowClearOfTheLeftEdgeAndOfWhatIsThere) {
  const std::vector<Box> twoOnRowOne = {B(30, 11, 50, 31), B(52, 11, 72, 31)};
  const std::vector<Box> fullRowOne = {B(16, 11, 56, 31), B(60, 11, 96, 31)};
  struct Case {
    const char* name;
    int32_t right;
    std::vector<Box> there;
    Box dropped, expected;
  } cases[] = {
      {"right edge 5 units inside the left edge", 200, {}, B(-15, 5, 5, 25), B(-4, 11, 16, 31)},
      {"right edge exactly 16 units inside", 200, {}, B(-4, 5, 16, 25), B(-4, 11, 16, 31)},
      {"bottom in the second row's band", 200, {}, B(40, 20, 60, 40), B(40, 43, 60, 63)},
      {"onto one object and past the next", 200, twoOnRowOne, B(35, 5, 55, 25), B(76, 11, 96, 31)},
      {"at the end of a full row", 100, fullRowOne, B(70, 5, 90, 25), B(16, 43, 36, 63)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShelfAlignment a = AlignOnShelf(Rows(c.right), c.dropped, true, Among(c.there));
    ASSERT_TRUE(a.placed);
    ExpectBox(a.borderBox, c.expected);
    EXPECT_TRUE(a.growths.empty());
  }
}

// Realigning (not dropping) takes the nearest row: a bottom 10 units into
// the second row's band is nearer the first row's line.
TEST(ShelfLayoutTest, ARealignmentTakesTheNearestRow) {
  const ShelfAlignment a = AlignOnShelf(Rows(), B(40, 22, 60, 42), false, Among({}));
  ExpectBox(a.borderBox, B(40, 11, 60, 31));
}

// One row, full: an unlocked shelf grows by the object's width and 4 units
// (the caller is told, to move the other views), then places it in the new
// room; a locked shelf places nothing and keeps its size.
TEST(ShelfLayoutTest, WithNoRoomAnUnlockedShelfGrowsAndALockedOneRefuses) {
  const std::vector<Box> full = {B(16, 11, 56, 31), B(60, 11, 96, 31)};
  std::vector<int32_t> told;
  const ShelfAlignment grown =
      AlignOnShelf(Rows(100, 32), B(70, 5, 90, 25), true, Among(full), [&](int32_t w) { told.push_back(w); });
  ASSERT_TRUE(grown.placed);
  ExpectBox(grown.borderBox, B(100, 11, 120, 31));
  ASSERT_EQ(grown.growths.size(), 1u);
  EXPECT_EQ(grown.growths[0].width, 24 * U);
  EXPECT_EQ(grown.growths[0].oldRight, 100 * U);
  EXPECT_EQ(told, std::vector<int32_t>{24 * U});
  ExpectBox(grown.content, B(0, 0, 124, 32));

  const ShelfAlignment locked = AlignOnShelf(Rows(100, 32, true), B(70, 5, 90, 25), true, Among(full));
  EXPECT_FALSE(locked.placed);
  EXPECT_TRUE(locked.growths.empty());
  ExpectBox(locked.content, B(0, 0, 100, 32));
}

// An obstacle answered for every box (a damaged shelf) ends the loop.
TEST(ShelfLayoutTest, AnObstacleEverywhereEndsTheLoop) {
  const ShelfAlignment a = AlignOnShelf(Rows(), B(40, 5, 60, 25), true,
                                        [](const Box& k) -> std::optional<Box> { return k; });
  EXPECT_FALSE(a.growths.empty());
}

TEST(ShelfLayoutTest, TheWidthFollowsTheObjectsWithinTheMinimumAndTheStep) {
  const Box q = B(0, 0, 200, 64);
  struct Case {
    const char* name;
    std::optional<int32_t> rightmost;
    bool locked;
    int32_t delta;  // units
  } cases[] = {
      {"shrinks to 4 units past the rightmost", 150 * U, false, -46},
      {"not below the minimum", 50 * U, false, -100},
      {"not for a change below the step", 193 * U, false, 0},
      {"already fitting", 196 * U, false, 0},
      {"grows", 220 * U, false, 24},
      {"not for a growth below the step", 201 * U, false, 0},
      {"empty: to the minimum", std::nullopt, false, -100},
      {"locked", 50 * U, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShelfSizeChange(q, c.rightmost, 100 * U, 10 * U, c.locked), c.delta * U);
  }
}

// Five objects on two rows: three on the first, two on the last; on a
// storeroom shelf the first row starts past the placard and holds one
// fewer, and the last row takes the rest.
TEST(ShelfLayoutTest, LayingOutFillsTheRowsEvenlyAndLeavesThePlacardClear) {
  std::vector<Box> bounds;
  for (int32_t i = 0; i < 5; ++i) bounds.push_back(B(100 + i, 3 * i, 120 + i, 3 * i + 20));
  struct Case {
    const char* name;
    std::optional<int32_t> placard;
    std::vector<std::pair<int32_t, int32_t>> places;  // left, bottom in units
  } cases[] = {
      {"plain", std::nullopt, {{16, 31}, {40, 31}, {64, 31}, {16, 63}, {40, 63}}},
      {"storeroom", 30 * U, {{46, 31}, {70, 31}, {16, 63}, {40, 63}, {64, 63}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Dot> moves = PositionShelfContents(B(0, 0, 200, 64), 28 * U, {2 * U, 4 * U}, bounds, c.placard);
    ASSERT_EQ(moves.size(), bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i) {
      EXPECT_EQ(bounds[i].left + moves[i].h, c.places[i].first * U) << i;
      EXPECT_EQ(bounds[i].bottom + moves[i].v, c.places[i].second * U) << i;
    }
  }
  // Lower than a row: nothing moves.
  for (const Dot& m : PositionShelfContents(B(0, 0, 200, 20), 28 * U, {2 * U, 4 * U}, bounds, std::nullopt))
    EXPECT_TRUE(m.h == 0 && m.v == 0);
}

TEST(ShelfLayoutTest, ThePlacardIsARowHighAtItsPlaceFromTheBoundsCorner) {
  ExpectBox(ShelfPlacardBox(B(10, 20, 300, 90), {4 * U, 2 * U}, {30 * U, 12 * U}, 32 * U), B(14, 22, 44, 54));
}

}  // namespace
