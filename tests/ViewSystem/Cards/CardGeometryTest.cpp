// The card's scrolling arithmetic: the margin around a card in and out of
// the display area, where proposed origins are pulled to (scrolling to the
// top and bottom, small moves, a forced pin, a short card centred), and the
// length of a page.
#include "ViewSystem/Cards/CardGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace card_geometry;

struct MarginCase {
  const char* name;
  int32_t available, needed, contentHeight, margin;
};

TEST(CardGeometryTest, TheMarginIsHalfTheRoomLeftOrTheFixedMarginWhenNothingIsLeft) {
  const MarginCase cases[] = {
      {"fits", 0x10000, 0x8000, 0x8000, 0x4000},
      {"fits exactly", 0x8000, 0x8000, 0x8000, 0},
      {"taller, but its minimum height fits", 0x11000, 0x20000, 0x20000, 0xD00},
      {"taller by its border, its minimum height fits", 0x11000, 0x20400, 0x20000, 0xB00},
      {"taller, its minimum height just fits", 0xF600, 0x20000, 0x20000, 0},
      // Half of available - needed' would be negative: the fixed margin.
      {"taller, not even its minimum height fits", 0x8000, 0x20000, 0x20000, 0x500},
      {"taller, one unit short of its minimum height", 0xF5FF, 0x20000, 0x20000, 0x500},
  };
  for (const MarginCase& c : cases)
    EXPECT_EQ(MaxMargin(c.available, c.needed, kMinimumHeight, c.contentHeight), c.margin) << c.name;
}

// A display area from 0x1000 to 0x13000; cards whose border box starts at
// their vertical origin.
constexpr Box kDisplay{0, 0x1000, 0x1E000, 0x13000};
Box BorderAt(int32_t origin, int32_t height) { return {0, origin, 0x1E000, origin + height}; }

struct ConstrainCase {
  const char* name;
  int32_t height, current, proposed;
  bool force;
  int32_t origin;
};

TEST(CardGeometryTest, AProposedOriginKeepsTheCardWithinTheMargin) {
  constexpr int32_t kTall = 0x20000;
  const int32_t tallMargin = MaxMargin(0x12000, kTall, kMinimumHeight, kTall);
  ASSERT_EQ(tallMargin, 0x1500);  // half of 0x12000 - 0xF600
  const ConstrainCase cases[] = {
      {"to the top: the top at the display top plus the margin", kTall, 0x1000, 0x1000 + 2 * kTall, false, 0x2500},
      {"to the bottom: the bottom at the display bottom minus the margin", kTall, 0x1000, 0x1000 - 2 * kTall, false,
       0x13000 - 0x1500 - kTall},
      {"a small move down stays", kTall, -0x4000, -0x2000, false, -0x2000},
      {"a small move up stays", kTall, -0x4000, -0x6000, false, -0x6000},
      {"no move stands, even out of range", kTall, -0x100000, -0x100000, false, -0x100000},
      {"a forced pin out of range is pulled back", kTall, -0x100000, -0x100000, true, 0x13000 - 0x1500 - kTall},
  };
  for (const ConstrainCase& c : cases)
    EXPECT_EQ(ConstrainVerticalOrigin(c.proposed, c.current, BorderAt(c.current, c.height), kDisplay, tallMargin,
                                      c.force),
              c.origin)
        << c.name;
}

TEST(CardGeometryTest, AShortCardComesToTheMiddleFromEitherSide) {
  constexpr int32_t kShort = 0x8000;
  const int32_t margin = MaxMargin(0x12000, kShort, kMinimumHeight, kShort);
  const int32_t middle = 0x1000 + (0x12000 - kShort) / 2;
  for (const int32_t proposed : {0x40000, -0x40000})
    EXPECT_EQ(ConstrainVerticalOrigin(proposed, 0x1000, BorderAt(0x1000, kShort), kDisplay, margin, false), middle)
        << proposed;
}

TEST(CardGeometryTest, APageIsThreeQuartersOfTheVisibleContent) {
  // Wholly inside: three quarters of the content height.
  EXPECT_EQ(PagingDistance({0, 0x2000, 0x1E000, 0xA000}, kDisplay), 0x6000);
  // Taller than the display: three quarters of the display's height.
  EXPECT_EQ(PagingDistance({0, -0x8000, 0x1E000, 0x40000}, kDisplay), 0xD800);
  // A height that is no multiple of four loses the quarter rounded down.
  EXPECT_EQ(PagingDistance({0, 0x1000, 0x1E000, 0x1007}, kDisplay), 6);
  // Nothing shows: no page.
  EXPECT_EQ(PagingDistance({0, 0x20000, 0x1E000, 0x30000}, kDisplay), 0);
  EXPECT_EQ(PagingDistance({0x20000, 0x2000, 0x30000, 0xA000}, kDisplay), 0);
}

TEST(CardGeometryTest, ExtendingTheBottomAsksForAThirdOfTheDisplayRoundedTowardsZero) {
  EXPECT_EQ(ExtendBottomDelta(0x12000), 0x6000);
  EXPECT_EQ(ExtendBottomDelta(8), 2);
  EXPECT_EQ(ExtendBottomDelta(-8), -2);
}

}  // namespace
