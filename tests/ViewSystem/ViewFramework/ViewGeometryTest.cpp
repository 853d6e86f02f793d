// A view's derived geometry and its caches: boxes from the stored origin and
// size, the visibility walk, AutoCopy, the direct-mapped slots, and moves
// that shift the cached boxes of a subtree.
#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewWorld.h"

namespace {

// Adds nothing to ViewWorld. Coordinates in these tests are in units of 256 to the pixel unless a
// value is named as pixels.
class ViewGeometryTest : public ViewWorld, public ::testing::Test {};

// The left edge is the origin less half the size, and the right edge is the left plus the full
// size, so an odd unit ends up on the right or bottom. With origin 1000 and width 3 the half is 1,
// which gives 999 to 1002.
TEST_F(ViewGeometryTest, TheContentBoxIsCentredOnTheOriginWithTheHalvesRoundedTowardZero) {
  struct Case {
    Dot origin, size;
    Box content;
  };
  const Case cases[] = {
      {{0, 0}, {2560, 1280}, {-1280, -640, 1280, 640}},
      {{0, 0}, {3, 3}, {-1, -1, 2, 2}},
      {{1000, -500}, {3, 4}, {999, -502, 1002, -498}},
      {{0, 0}, {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RAMReference view = NewView(screen, c.origin, c.size);
    EXPECT_EQ(ContentBox(view), c.content) << c.origin.h << "," << c.size.h;
    EXPECT_EQ(BorderBox(view), c.content);
    EXPECT_EQ(BoundsBox(view), c.content);
    EXPECT_EQ(OpaqueBox(view), Box{}) << "a bare view is opaque nowhere";
  }
}

// Each origin is the view's relative one added to its container's: 1000 + 256 gives 1256 for
// outer, and 1256 - 10 gives 1246 for inner. The loose view has no container and still gets the
// screen's offset, 7 + 256 = 263.
TEST_F(ViewGeometryTest, TheOriginAddsTheContainersAndAViewWithoutSuperviewIsPlacedOnTheScreen) {
  Dot screenOrigin{256, 512};
  ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&screenOrigin)));
  RAMReference outer = NewView(screen, {1000, 2000}, {5120, 5120});
  RAMReference inner = NewView(outer, {-10, 30}, {256, 256});
  RAMReference loose = NewView(nilObject, {7, 9}, {256, 256});
  EXPECT_EQ(Origin(screen), screenOrigin);
  EXPECT_EQ(Origin(outer), (Dot{1256, 2512}));
  EXPECT_EQ(Origin(inner), (Dot{1246, 2542}));
  EXPECT_EQ(Origin(loose), (Dot{263, 521}));
}

TEST_F(ViewGeometryTest, AnInvisibleViewOrAncestorEmptiesTheBoundsAndTheBoundsPath) {
  RAMReference outer = NewView(screen, {0, 0}, {5120, 5120});
  RAMReference inner = NewView(outer, {0, 0}, {2560, 2560});
  // The operation hands back a path that the caller has to destroy, which is done once its bounds
  // are read.
  const RAMReference visiblePath(uint32_t(ObjectMethod(inner.Value(), operation_BoundsPath)));
  EXPECT_TRUE(Path_NotEmptyPath(visiblePath));
  Box pathBounds;
  Path_PathBounds(visiblePath, &pathBounds);
  EXPECT_EQ(pathBounds, (Box{-1280, -1280, 1280, 1280}));
  Object_Destroy(visiblePath);

  // Only outer is hidden; inner's own setting is untouched, so its empty bounds can come only from
  // the walk up through its containers.
  Send(outer, operation_SetVisible, 0);
  EXPECT_EQ(BoundsBox(outer), Box{});
  EXPECT_EQ(BoundsBox(inner), Box{}) << "hidden by its superview";
  EXPECT_EQ(ContentBox(inner), (Box{-1280, -1280, 1280, 1280})) << "its place is unchanged";
  const RAMReference hiddenPath(uint32_t(ObjectMethod(inner.Value(), operation_BoundsPath)));
  EXPECT_FALSE(Path_NotEmptyPath(hiddenPath));
  Object_Destroy(hiddenPath);

  Send(outer, operation_SetVisible, 1);
  EXPECT_EQ(BoundsBox(inner), (Box{-1280, -1280, 1280, 1280})) << "showing again drops the cached empty box";
}

TEST_F(ViewGeometryTest, AutoCopyAddsFourPixelsRightAndDownToTheBounds) {
  RAMReference view = NewView(screen, {0, 0}, {2560, 2560});
  // Asking before the switch is set gives the cache a chance to hold the plain bounds; the larger
  // box afterwards shows that no such entry is still used. The 1024 added is 4 pixels of 256
  // units.
  EXPECT_EQ(BoundsBox(view), (Box{-1280, -1280, 1280, 1280}));
  Send(view, operation_SetAutoCopy, 1);
  EXPECT_EQ(BoundsBox(view), (Box{-1280, -1280, 1280 + 1024, 1280 + 1024}));
  EXPECT_EQ(BorderBox(view), (Box{-1280, -1280, 1280, 1280}));
}

// The slot is taken from bits 3 to 8 of the reference, so there are 64 of them, and two views
// whose references differ by a multiple of 512 share one.
TEST_F(ViewGeometryTest, TwoViewsInTheSameSlotEvictEachOther) {
  RAMReference first = NewView(screen, {0, 0}, {256, 256}, kCountingViewClass);
  RAMReference second;
  // Makes views until one lands in first's slot. The limit of 200 keeps the loop finite, and the
  // assertion after it stops the test if no such view turned up.
  for (int i = 0; i < 200 && second.IsNil(); ++i) {
    RAMReference view = NewView(screen, {2560, 0}, {512, 512}, kCountingViewClass);
    if (GeometryCacheSlot(view) == GeometryCacheSlot(first)) second = view;
  }
  ASSERT_FALSE(second.IsNil());
  EXPECT_EQ((first.Value() >> 3) & 63, (second.Value() >> 3) & 63);
  gCalcBorderBoxCount = 0;
  EXPECT_EQ(BorderBox(first), (Box{-128, -128, 128, 128}));
  EXPECT_EQ(BorderBox(first), (Box{-128, -128, 128, 128}));
  EXPECT_EQ(gCalcBorderBoxCount, 1u) << "the second ask hits";
  EXPECT_EQ(BorderBox(second), (Box{2304, -256, 2816, 256}));
  EXPECT_FALSE(BorderBoxIsCached(first));
  EXPECT_EQ(BorderBox(first), (Box{-128, -128, 128, 128}));
  // The three computations are first's miss, second's miss that replaces it, and first's miss
  // again; the repeated ask in between added none.
  EXPECT_EQ(gCalcBorderBoxCount, 3u) << "each evicted the other";
}

TEST_F(ViewGeometryTest, MovingShiftsTheCachedBoxesOfTheWholeSubtreeWithoutComputingThem) {
  RAMReference outer = NewView(screen, {0, 0}, {10240, 10240}, kCountingViewClass);
  RAMReference middle = NewView(outer, {256, 0}, {5120, 5120}, kCountingViewClass);
  RAMReference inner = NewView(middle, {0, 256}, {512, 512}, kCountingViewClass);
  // Fills the caches for all three views before the move; without entries to shift, the boxes
  // would have to be computed and the zero count below could not hold.
  for (RAMReference v : {outer, middle, inner}) BoundsBox(v);
  gCalcBorderBoxCount = 0;
  ClearDirtyBoxes();
  MoveBy(outer, {0, 0});
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "a move by nothing dirties nothing";
  // Moving outer carries the others along: inner's origin goes from 256, 256 to 1256, -1744, and
  // half its size of 512 taken off gives the corner 1000, -2000.
  MoveBy(outer, {1000, -2000});
  EXPECT_EQ(BorderBox(inner), (Box{1000, -2000, 1512, -1488}));
  EXPECT_EQ(BoundsBox(middle), (Box{-1304, -4560, 3816, 560}));
  EXPECT_EQ(Origin(inner), (Dot{1256, -1744}));
  EXPECT_EQ(gCalcBorderBoxCount, 0u) << "shifted, not computed again";
  for (RAMReference v : {outer, middle, inner}) EXPECT_TRUE(BoundsBoxIsCached(v));

  Dot same{10240, 10240};
  ClearDirtyBoxes();
  ObjectMethod(outer.Value(), operation_SetContentSize, Arguments(HostWord(&same)));
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "the same size again does nothing";
  // A new size moves no origin, so outer keeps 1000, -2000 and its box becomes 2560 to each side
  // of that: -1560 to 3560 across.
  Dot smaller{5120, 5120};
  ObjectMethod(outer.Value(), operation_SetContentSize, Arguments(HostWord(&smaller)));
  EXPECT_FALSE(BorderBoxIsCached(inner)) << "a new size drops the subtree's entries";
  EXPECT_EQ(BorderBox(outer), (Box{-1560, -4560, 3560, 560}));
}

// The width of 1027 is odd on purpose. Its halves are 513 and 514, so the origin has to be put at
// 2560 + 513 = 3073 for the left edge to fall exactly on 2560. The thickness box gives the
// distances from the origin to the four edges.
TEST_F(ViewGeometryTest, SetContentBoxPutsTheTopLeftCornerWhereAsked) {
  RAMReference view = NewView(screen, {0, 0}, {256, 256});
  const Box wanted{2560, 5120, 2560 + 1027, 5120 + 300};
  ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&wanted)));
  EXPECT_EQ(ContentBox(view), wanted);
  Box thickness;
  ObjectMethod(view.Value(), operation_Thickness, Arguments(HostWord(&thickness)));
  EXPECT_EQ(thickness, (Box{513, 150, 514, 150}));
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_ContentWidth)), 1027u);
}

// If the entry outlived its view, a new view given the same reference would be answered with the
// dead one's box.
TEST_F(ViewGeometryTest, ADestroyedViewLeavesNoKeyForAReusedReference) {
  RAMReference view = NewView(screen, {0, 0}, {256, 256});
  BoundsBox(view);
  ASSERT_TRUE(BoundsBoxIsCached(view));
  Object_Destroy(view);
  EXPECT_FALSE(BoundsBoxIsCached(view));
}

// The left and top edges belong to the view and the right and bottom ones do not: 1279 and -1280
// are inside, 1280 and -1281 are outside.
TEST_F(ViewGeometryTest, InsidePartIsOneInsideTheBorderAndZeroOutsideTheBounds) {
  RAMReference view = NewView(screen, {0, 0}, {2560, 2560});
  for (auto [dot, part] : {std::pair{Dot{0, 0}, 1}, {Dot{1279, -1280}, 1}, {Dot{1280, 0}, 0}, {Dot{0, -1281}, 0}})
    EXPECT_EQ(int32_t(ObjectMethod(view.Value(), operation_InsidePart, Arguments(HostWord(&dot)))), part)
        << dot.h << "," << dot.v;
}

// A damaged method table can send a view's border box computation back to
// the border box itself: the sends stop at their nesting limit, with a
// zero answer and a report, instead of running the stack out.
TEST_F(ViewGeometryTest, AGeometryMethodThatSendsItselfAgainEndsAtTheNestingLimit) {
  constexpr ClassNumber kLoopingViewClass{1503};
  constexpr CodeWord kLoopingCalcBorderBox = SystemCode(4131);
  // Static so that the routine can count without capturing anything, and set to zero explicitly
  // because the value would otherwise carry over when the test is run again in one process.
  static uint32_t calls = 0;
  calls = 0;
  NativeCodeTable::RegisterSystemRoutine(kLoopingCalcBorderBox, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    ++calls;
    // Closes the loop: the border box is not cached until this routine returns, so asking for it
    // here sends the same computation again.
    Viewable_BorderBox(RAMReference(uint32_t(s)), HostPointer<Box*>(a.words[0]));
    return 0;
  });
  world.classes.DefineClass(kLoopingViewClass,
                            {.precedence = {kViewableClass.Value(), 1},
                             .operations = {NativeEntry(operation_CalcBorderBox.Value(), kLoopingCalcBorderBox)}});
  world.SetFixedWords(kLoopingViewClass, kViewWords);
  const RAMReference view = NewView(kLoopingViewClass, screen, {0, 0});
  // Drops any box cached while the view was being made, since a hit would answer without reaching
  // the looping routine.
  InvalViewCache();
  ClearDebugLog();
  calls = 0;
  // Starts with non-zero edges, so the empty box expected below must have been written and is not
  // just what was there before.
  Box box{1, 2, 3, 4};
  Viewable_BorderBox(view, &box);
  EXPECT_EQ(box, Box{});
  EXPECT_GT(calls, 10u);
  EXPECT_LE(calls, 128u);
  EXPECT_TRUE(DebugLogContains("a method loops, its answer is left zero"));

  // The limit is a nesting depth, not a count: the next computation goes
  // as deep again.
  const uint32_t first = calls;
  calls = 0;
  InvalViewCache();
  Viewable_BorderBox(view, &box);
  EXPECT_EQ(calls, first);
}

}  // namespace

namespace {

// On each axis a view overflowing one end of the screen comes back inside
// by the least move; one inside stays, and one larger than the screen
// that overflows both ends does not move on that axis.
TEST_F(ViewGeometryTest, KeepOnScreenMovesAViewBackInsideOnEachAxisThatOverflowsOneEnd) {
  CentreScreen();
  struct Case {
    const char* name;
    Box pixels;  // the view's content box
    Box kept;
  } cases[] = {
      {"inside", {10, 10, 50, 40}, {10, 10, 50, 40}},
      {"off the left", {-20, 10, 20, 40}, {0, 10, 40, 40}},
      {"off the bottom", {100, 300, 140, 340}, {100, 280, 140, 320}},
      {"off the right and the top", {460, -5, 500, 25}, {440, 0, 480, 30}},
      {"wider than the screen", {-10, 300, 500, 330}, {-10, 290, 500, 320}},
      {"wider and taller", {-10, -10, 490, 330}, {-10, -10, 490, 330}},
  };
  // The expected boxes place the screen at 0 to 480 across and 0 to 320 down. The view at 460 to
  // 500 moves left by 20 and, with its top at -5, down by 5. One from -10 to 500 overflows both
  // sides, so it stays put across while still moving up by 10.
  for (const Case& c : cases) {
    const RAMReference view = PlaceView(screen, c.pixels);
    ObjectMethod(view.Value(), operation_KeepOnScreen);
    // The table is in pixels, and the border box is in units of 256 to the pixel.
    const Box kept{c.kept.left * 256, c.kept.top * 256, c.kept.right * 256, c.kept.bottom * 256};
    EXPECT_EQ(BorderBox(view), kept) << c.name;
    Object_Destroy(view);
  }
}

}  // namespace
