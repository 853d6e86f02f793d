// The scribble as a view holding ink: its block exported and taken back
// (and refused when malformed), the slack at the end of its stream, erasing
// and tidying, merging the scribbles that follow it, splitting off its last
// stroke, fitting its box to the ink, hit testing and stretched copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/PenStrokes.h"
#include "ViewSystem/Drawing/ScribbleInk.h"
#include "ViewSystem/Drawing/StrokeRecorder.h"
#include "ViewSystem/ViewFramework/HasLineStyle.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Style.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"
#include "ViewSystem/Drawing/ScribbleWorld.h"

#include "SystemNumbers.h"

// The define names the generated header for the include directly below it, so each pair of lines
// has to stay together.
#define TAVEL_GENERATED_HEADER "Scribble.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace scribble_world;
using native_routine_table::Ref;
using scribble_ink::ScribbleDataView;

// Two units meet in these tests. NewScribble takes its box in whole pixels, while ContentBox, the
// hit boxes and the stroke starts are in fixed point, where P is one pixel, or 256 units.
class ScribbleTest : public scribble_world::ScribbleWorld, public ::testing::Test {
 protected:
  // Slack at the end of the stream, as a growth leaves it.
  static void AddSlack(RAMReference s, uint32_t count) {
    // The free count is read before the object grows, then both sizes rise by the same amount. The
    // used size, which is the extra size less the free bytes, therefore stays as it was.
    const uint32_t free = Scribble_FreeBytes(s);
    Object_SetExtraSize(s, Object_ExtraSize(s) + count);
    WriteWordField(s, _Scribble_freeBytes_fixedOffset_, free + count);
  }
  static uint32_t Used(RAMReference s) { return uint32_t(ObjectMethod(s.Value(), operation_ExtraSizeActuallyUsed)); }
};


// Ten bytes: eight for the start point at (3, 4) pixels, a move of one pixel right, and the zero
// byte that ends the stroke. The move is needed even for a dot, since a stroke without one is
// refused.
const Bytes kTap = Cat({Start(3 * P, 4 * P), {0x10, 0x00}});

TEST_F(ScribbleTest, ATapExportsAsAFortyTwoByteBlockAndComesBackTheSame) {
  const RAMReference tap = NewScribble(kTap, {10, 20, 20, 40});
  Scribble_SetFlags(tap, kScribbleCheckGesture | kScribbleIsPositioned);
  EXPECT_EQ(Used(tap), 10u);
  // The header takes 32 bytes and the tap's ink 10.
  ASSERT_EQ(ObjectMethod(tap.Value(), operation_ScribbleDataSize), 42u);
  ObjectMethod(tap.Value(), operation_ConvertToScribbleData, Arguments(scratch.Value()));
  // Numbers are stored high byte first in fixed point, so 10 pixels appear as 0x00000A00. The ink
  // follows the header unchanged.
  const Bytes expected = Cat({{0x00, 0x00, 0x00, 0x2A},                          // byteCount
                              {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00},  // left 10, top 20 pixels
                              {0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x28, 0x00},  // right 20, bottom 40
                              {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00},  // original size 10 x 20
                              {0xA0, 0x00, 0x00, 0x00},                          // the flags
                              kTap});
  EXPECT_EQ(Read(scratch, 42), expected);
  // Taken into a fresh scribble: the same box, flags, size and ink.
  const RAMReference fresh = Object_NewNear(kScribbleClass, anchor, 0);
  // No length is passed, so the byte count at the head of the block decides how much ink is taken.
  ObjectMethod(fresh.Value(), operation_SetScribbleData, Arguments(scratch.Value()));
  EXPECT_EQ(ContentBox(fresh), (Box{10 * P, 20 * P, 20 * P, 40 * P}));
  EXPECT_EQ(Scribble_Flags(fresh), kScribbleCheckGesture | kScribbleIsPositioned);
  Dot original{};
  ObjectMethod(fresh.Value(), operation_OriginalSize, Arguments(HostWord(&original)));
  // The original size is the box's width and height, 20 - 10 by 40 - 20 pixels.
  EXPECT_EQ(original, (Dot{10 * P, 20 * P}));
  EXPECT_EQ(InkOf(fresh), kTap);
  EXPECT_EQ(Scribble_FreeBytes(fresh), 0u);
  // A new scribble is made with room for exactly the bytes it brings.
  EXPECT_EQ(Object_ExtraSize(tap), 10u);
  ExtraBehest behest;
  // The fifth value is the number of ink bytes the new scribble brings, and the class operation
  // has to answer the same 25.
  const NewScribbleParameters brings{0, 0, 0, 0, 25, nullptr};
  EXPECT_EQ(
      ClassMethod(kScribbleClass, kInitialExtraSizeClassOperation, Arguments(HostWord(&behest), HostWord(&brings))),
      25u);
  const NewScribbleParameters none{0, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(Object_ExtraSize(Object_NewNear(kScribbleClass, anchor, HostWord(&none))), 0u);
}

TEST_F(ScribbleTest, MalformedBlocksAreRefusedAndLeaveTheScribbleAsItWas) {
  const RAMReference scribble = NewScribble(kTap, {10, 20, 20, 40});
  const Box before = ContentBox(scribble);
  // A header for a box of one pixel at the origin, with an original size of one pixel and no
  // flags. Its byte count is left zero for the block helper to fill in. The box differs from the
  // scribble's own, so a block taken by halves would show up in the box check.
  const Bytes header = {0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                        0,    0,    1,    0,    0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  // Skew falsifies the count without changing the bytes. A bare header with a skew of -4 claims 28
  // bytes, and the tap's block with +6 claims 48 while 42 are received.
  auto block = [&](Bytes stream, int32_t skew = 0) {
    Bytes all = Cat({header, stream});
    const uint32_t count = uint32_t(int32_t(all.size()) + skew);
    all[0] = uint8_t(count >> 24), all[1] = uint8_t(count >> 16), all[2] = uint8_t(count >> 8), all[3] = uint8_t(count);
    return all;
  };
  const Bytes start = Start(0, 0);
  struct Case {
    const char* what;
    Bytes block;
    // The length the caller vouches for, which equals the block's real length in each case: 32 for
    // the header, plus 8 for a start point and the bytes after it.
    uint32_t received;
  } cases[] = {
      {"byte count below 32", block({}, -4), 32},
      {"byte count above the bytes received", block(kTap, +6), 42},
      {"a stroke without its zero byte", block(Cat({start, {0x10}})), 41},
      {"a stroke without a move", block(Cat({start, {0x00}})), 41},
      {"byte 0x85", block(Cat({start, {0x85, 1, 1, 0x00}})), 44},
  };
  // One scribble serves for the whole table, so a refused block must leave no trace for the next
  // case to inherit.
  for (const Case& c : cases) {
    const Board::Address at = Put(c.block);
    EXPECT_FALSE(Scribble_TakeScribbleData(scribble, at, c.received)) << c.what;
    EXPECT_EQ(InkOf(scribble), kTap) << c.what;
    EXPECT_EQ(ContentBox(scribble), before) << c.what;
  }
  // The operation trusts the block's own count, and still checks the ink.
  ObjectMethod(scribble.Value(), operation_SetScribbleData, Arguments(Put(block(Cat({start, {0x00}}))).Value()));
  EXPECT_EQ(InkOf(scribble), kTap);
}

TEST_F(ScribbleTest, ResizingTakesFromTheSlackGrowsByTheNeedPlus128AndShrinksItAway) {
  struct Case {
    // Each case begins with 30 extra bytes, 20 of ink and 10 free. For +20 the object grows by 138
    // to 168, leaving 128 free after the 40 in use. For -3 the 10 free bytes go along with the 3,
    // leaving 17. A change of zero also gives the slack back.
    int32_t change;
    uint32_t extraAfter, freeAfter;
  } cases[] = {
      {+5, 30, 5},           // within the slack: nothing reallocated
      {+20, 30 + 138, 128},  // beyond it: grows by 20 - 10 + 128
      {-3, 30 - 13, 0},      // a shrink gives back the slack too
      {0, 20, 0},
  };
  for (const Case& c : cases) {
    const RAMReference scribble = NewScribble(Cat({kTap, kTap}), {0, 0, 50, 50});
    Object_SetExtraSize(scribble, 30);
    // The free count has to be set along with the extra size, otherwise the 10 new bytes would
    // count as ink.
    WriteWordField(scribble, _Scribble_freeBytes_fixedOffset_, 10);
    Scribble_ResizeScribbleData(scribble, c.change);
    EXPECT_EQ(Object_ExtraSize(scribble), c.extraAfter) << c.change;
    EXPECT_EQ(Scribble_FreeBytes(scribble), c.freeAfter) << c.change;
    EXPECT_EQ(Read(Object_PeekExtra(scribble), 20), Cat({kTap, kTap})) << "the ink is kept";
  }
}

TEST_F(ScribbleTest, TheIntrinsicsAnswerTheUsedSizeAndABoxsSizeAndResize) {
  const RAMReference scribble = NewScribble(Cat({kTap, kTap}), {0, 0, 50, 50});
  AddSlack(scribble, 10);
  EXPECT_EQ(Intrinsic(intrinsic_GetLogicalDataSize, scribble.Value()), 20u);
  // The change is signed but travels as an unsigned word, so -3 is passed in its wrapped form.
  Intrinsic(intrinsic_ResizeScribbleData, scribble.Value(), Arguments(uint32_t(-3)));
  EXPECT_EQ(Intrinsic(intrinsic_GetLogicalDataSize, scribble.Value()), 17u);
  EXPECT_EQ(Object_ExtraSize(scribble), 17u) << "a shrink gives back the slack";
  const Box box{10, 20, 110, 60};
  Dot size{};
  Intrinsic(intrinsic_SizeOfBox, HostWord(&box), Arguments(HostWord(&size)));
  // The size is right less left and bottom less top: 110 - 10 and 60 - 20.
  EXPECT_EQ(size, (Dot{100, 40}));
}

TEST_F(ScribbleTest, ARecordedTapBecomesAScribbleAroundThePen) {
  // A tap at (100, 50) recorded as its absolute start point and a dot.
  Bytes recorded;
  // The recorder hands its bytes out through the callback, which may be called with any number at
  // a time, so they are appended rather than assigned.
  stroke_recorder::StrokeRecorder recorder({100, 50}, {100 * P, 50 * P}, [&](const uint8_t* bytes, uint32_t n) {
    recorded.insert(recorded.end(), bytes, bytes + n);
  });
  // The stroke has to be finished before its bytes are copied into the simulated memory, where the
  // new scribble reads them.
  const uint32_t length = recorder.Finish();
  const Board::Address stroke = Put(recorded, 0x1800);
  const RAMReference tap = pen_strokes::NewStrokeScribble(anchor, screen, thin, stroke, length, {100 * P, 50 * P},
                                                          {100 * P, 50 * P});
  // Half the 2-pixel pen before, half the pen and a pixel after.
  EXPECT_EQ(ContentBox(tap), (Box{99 * P, 49 * P, 102 * P, 52 * P}));
  // The recorded start was absolute. In the scribble it is relative to the box, so (100, 50) less
  // the box corner at (99, 49) leaves one pixel each way.
  EXPECT_EQ(InkOf(tap), Cat({Start(P, P), {0x10, 0x00}}));
  EXPECT_EQ(Viewable_Superview(tap), screen);
  EXPECT_EQ(Scribble_FreeBytes(tap), 0u);
}

TEST_F(ScribbleTest, AnEmptyScribbleIsAHeaderAloneAndTidyingDestroysIt) {
  const RAMReference empty = Object_NewNear(kScribbleClass, anchor, 0);
  EXPECT_EQ(ObjectMethod(empty.Value(), operation_ScribbleDataSize), 32u);
  // With no strokes at all the tidying removes the view itself. A stroke that has been erased but
  // still has its start is kept instead, as the next test shows.
  ObjectMethod(empty.Value(), operation_CollapseErasedSegments);
  EXPECT_FALSE(Object_HasObject(empty.Value()));
}

TEST_F(ScribbleTest, ErasingThroughAStrokeAndTidyingLeavesItsStartAndOneErasedMove) {
  // A 40-pixel line across the middle of a scribble at (100, 100).
  const Bytes line = Cat({Start(0, 5 * P), {0x80, 40, 0, 0x00}});
  const RAMReference scribble = NewScribble(line, {100, 100, 140, 110});
  // The eraser's box is in the container's coordinates. Less the scribble's corner at 100 it
  // covers columns 10 to 20 of the line.
  Box box{110 * P, 100 * P, 120 * P, 110 * P};
  ObjectMethod(scribble.Value(), operation_EraseRegion, Arguments(HostWord(&box)));
  // The 40-pixel move is split where it enters and leaves the box, into 10 drawn, 10 erased and 20
  // drawn. The pieces still add up to 40, and the stream grows from 12 to 18 bytes.
  EXPECT_EQ(InkOf(scribble), Cat({Start(0, 5 * P), {0x80, 10, 0, 0x81, 10, 0, 0x80, 20, 0, 0x00}}));
  EXPECT_TRUE(Scribble_HitTest(scribble, {104 * P, 104 * P, 106 * P, 106 * P}));
  EXPECT_FALSE(Scribble_HitTest(scribble, {114 * P, 104 * P, 116 * P, 106 * P})) << "erased";
  // The rest of it, then the tidying.
  box = {90 * P, 90 * P, 150 * P, 120 * P};
  ObjectMethod(scribble.Value(), operation_EraseRegion, Arguments(HostWord(&box)));
  ObjectMethod(scribble.Value(), operation_CollapseErasedSegments);
  ASSERT_TRUE(Object_HasObject(scribble.Value()));
  // The three erased pieces of 10, 10 and 20 pixels are joined into one move of 40. The stroke
  // keeps its place in the stream although nothing of it is drawn.
  EXPECT_EQ(InkOf(scribble), Cat({Start(0, 5 * P), {0x81, 40, 0, 0x00}}));
  EXPECT_EQ(Scribble_FreeBytes(scribble), 0u);
}

TEST_F(ScribbleTest, AZigzagAcrossTheBoxEdgeIsErasedWhole) {
  // Short moves that cross the eraser's edge (10 pixels down) and back:
  // each needs four bytes, more than three times the stream.
  Bytes zigzag = Start(0, 9 * P);
  // 0x12 goes one pixel right and two down, 0x1E one right and two up. The line swings between
  // rows 9 and 11, so each of the 60 moves crosses the edge at row 10 halfway along.
  for (int i = 0; i < 60; ++i) zigzag.push_back(i % 2 == 0 ? 0x12 : 0x1E);
  zigzag.push_back(0x00);
  const RAMReference scribble = NewScribble(zigzag, {0, 0, 80, 20});
  Box box{0, 10 * P, 100 * P, 30 * P};
  ObjectMethod(scribble.Value(), operation_EraseRegion, Arguments(HostWord(&box)));
  const uint32_t used = Used(scribble);
  // The stream starts at 69 bytes, so the bound is 223. Four bytes for each of 60 moves, with the
  // start and the end byte, come to 249, which means the room must be found for growth far beyond
  // the original length.
  EXPECT_GT(used, 3 * zigzag.size() + 16);
  // A null answer means the stream is well formed, so the split moves still parse up to the exact
  // used length.
  EXPECT_EQ(scribble_ink::CheckStrokeStream(Object_PeekExtra(scribble), used), nullptr);
  // The two hit boxes stop 64 units, a quarter of a pixel, short of the eraser's edge on either
  // side, so ink that ends right on the edge does not decide the result.
  EXPECT_FALSE(Scribble_HitTest(scribble, {0, 10 * P + 64, 100 * P, 30 * P}));
  EXPECT_TRUE(Scribble_HitTest(scribble, {0, 9 * P, 100 * P, 10 * P - 64}));
}

TEST_F(ScribbleTest, StabilizeMergesFollowingScribblesOfTheSameStyleOnly) {
  const RAMReference container = PlaceView(screen, {0, 0, 200, 200});
  // The order in the container matters, because Stabilize looks at the views that follow. Behind
  // the first scribble come one of the same style, one of another style and a stamp-like one.
  const RAMReference first = NewScribble(kTap, {10, 10, 20, 20}, container);
  const RAMReference second = NewScribble(kTap, {50, 60, 60, 70}, container);
  const RAMReference other = NewScribble(kTap, {80, 80, 90, 90}, container, NewLineStyle(0xFF555555, 2 * P, 2 * P));
  const RAMReference stamp = NewScribble(kTap, {30, 30, 40, 40}, container);
  Scribble_SetFlags(stamp, kScribbleStampLike);
  // Slack is added beforehand so that the merge has to place the second scribble's ink after the
  // used bytes, not after the end of the object.
  AddSlack(first, 7);
  ASSERT_NE(Scribble_FreeBytes(first), 0u);
  ObjectMethod(first.Value(), operation_Stabilize);
  EXPECT_FALSE(Object_HasObject(second.Value())) << "merged and destroyed";
  EXPECT_TRUE(Object_HasObject(other.Value())) << "another line style";
  EXPECT_TRUE(Object_HasObject(stamp.Value()));
  EXPECT_EQ(Scribble_FreeBytes(first), 0u) << "the slack is trimmed";
  EXPECT_EQ(Object_ExtraSize(first), Used(first));
  // Both taps, where they were: the box now fits them both.
  Box extent{};
  ASSERT_TRUE(scribble_ink::InkExtent(Object_PeekExtra(first), Used(first), &extent));
  const Box box = ContentBox(first);
  EXPECT_EQ(scribble_ink::StrokeCount(Object_PeekExtra(first), Used(first)), 2u);
  // The extent is relative to the box, so the corner is added back. The first tap starts at 10 + 3
  // and 10 + 4.
  EXPECT_EQ((Dot{box.left + extent.left, box.top + extent.top}), (Dot{13 * P, 14 * P}));
  // The far corner comes from the second tap: 50 + 3 plus its move of one pixel is 54, and 60 + 4
  // is 64.
  EXPECT_EQ((Dot{box.left + extent.right, box.top + extent.bottom}), (Dot{54 * P, 64 * P}));
  // A scribble followed by another style merges nothing and still trims.
  AddSlack(first, 5);
  const uint32_t before = Used(first);
  // The scribble behind this one is stamp-like, so it is not taken in either.
  ObjectMethod(other.Value(), operation_Stabilize);
  ObjectMethod(first.Value(), operation_Stabilize);
  EXPECT_EQ(Used(first), before);
  EXPECT_EQ(Object_ExtraSize(first), before);
  // A stamp-like scribble merges nothing.
  const uint32_t stampUsed = Used(stamp);
  // Last in its container, the stamp keeps its used size.
  ObjectMethod(stamp.Value(), operation_Stabilize);
  EXPECT_EQ(Used(stamp), stampUsed);
}

TEST_F(ScribbleTest, AdjustSizeFitsTheBoxToTheInkAndThePenAndKeepsTheInkInPlace) {
  // A stroke from (3, 4) to (13, 4) pixels inside a box at (10, 20).
  const RAMReference scribble = NewScribble(Cat({Start(3 * P, 4 * P), {0x80, 10, 0, 0x00}}), {10, 20, 60, 60});
  ObjectMethod(scribble.Value(), operation_AdjustSize);
  // Half the 2-pixel pen around it, plus a pixel twice at the right and bottom.
  EXPECT_EQ(ContentBox(scribble), (Box{12 * P, 23 * P, 26 * P, 27 * P}));
  // The start is rewritten from (3, 4) to (1, 1) as the corner moves from (10, 20) to (12, 23).
  // Both pairs add up to (13, 24), so the ink stays where it was on the screen.
  EXPECT_EQ(InkOf(scribble), Cat({Start(P, P), {0x80, 10, 0, 0x00}}));
  Dot original{};
  Scribble_OriginalSize(scribble, &original);
  // The original size follows the fitted box, so drawing does not stretch the ink after the fit.
  EXPECT_EQ(original, (Dot{14 * P, 4 * P}));
  Box bounds{};
  ObjectMethod(scribble.Value(), operation_CalcBoundsBox, Arguments(HostWord(&bounds)));
  // The bounds must reach at least three pixels past the content box on the left and right. The
  // inequalities leave the exact margin open.
  EXPECT_LE(bounds.left, 12 * P - 3 * P);
  EXPECT_GE(bounds.right, 26 * P + 3 * P);
}

TEST_F(ScribbleTest, TheErasablePieceIsTheLastStrokeOrTheScribbleItself) {
  const RAMReference container = PlaceView(screen, {0, 0, 200, 200});
  const RAMReference one = NewScribble(kTap, {10, 10, 20, 20}, container);
  // With a single stroke there is nothing to split off, so the scribble itself is answered and no
  // new view is made.
  EXPECT_EQ(Scribble_ErasablePiece(one), one);
  // The stroke runs diagonally from (6, 6) to (9, 9) in the scribble, which puts it at (56, 56) to
  // (59, 59) in the container.
  const Bytes last = Cat({Start(6 * P, 6 * P), {0x33, 0x00}});
  const RAMReference two = NewScribble(Cat({kTap, last}), {50, 50, 70, 70}, container);
  const RAMReference piece = Scribble_ErasablePiece(two);
  ASSERT_FALSE(piece.IsNil());
  ASSERT_NE(piece, two);
  EXPECT_EQ(Viewable_Superview(piece), container);
  // The piece takes the place directly behind the scribble in the container's order, not the end
  // of the list.
  EXPECT_EQ(Viewable_Next(two), piece) << "right after the scribble";
  EXPECT_EQ(scribble_ink::StrokeCount(Object_PeekExtra(two), Used(two)), 1u);
  EXPECT_EQ(scribble_ink::StrokeCount(Object_PeekExtra(piece), Used(piece)), 1u);
  // Each still draws where it did: the piece's stroke from (56, 56).
  EXPECT_TRUE(Scribble_HitTest(piece, {57 * P, 57 * P, 58 * P, 58 * P}));
  EXPECT_FALSE(Scribble_HitTest(two, {57 * P, 57 * P, 58 * P, 58 * P}));
  // The first tap starts at 50 + 3 and 50 + 4. The box tested has no height, yet touching the ink
  // counts as a hit.
  EXPECT_TRUE(Scribble_HitTest(two, {53 * P, 54 * P, 54 * P, 54 * P}));
}

TEST_F(ScribbleTest, AStampLikeScribbleActsAsAStamp) {
  const RAMReference stamp = NewScribble(Cat({kTap, kTap}), {10, 10, 20, 20});
  Scribble_SetFlags(stamp, kScribbleStampLike);
  // An answer of -1 means the scribble does not take drawing. The plain scribble below has to
  // answer something else.
  EXPECT_EQ(int32_t(ObjectMethod(stamp.Value(), operation_CanDrawIn)), -1);
  EXPECT_TRUE(Scribble_ErasablePiece(stamp).IsNil());
  EXPECT_FALSE(Scribble_HasErasablePiece(stamp));
  const RAMReference plain = NewScribble(kTap, {10, 10, 20, 20});
  EXPECT_NE(int32_t(ObjectMethod(plain.Value(), operation_CanDrawIn)), -1);
  const RAMReference shadow = Object_NewNear(kShadowCouponClass, transientCluster, 0);
  EXPECT_FALSE(Scribble_CanAcceptCoupon(plain, shadow, 5));
  // The answer is a truth value in the low byte, so the rest of the word is masked off before
  // comparing.
  EXPECT_EQ(ObjectMethod(plain.Value(), operation_CanStretch) & 0xFF, 0u);
  EXPECT_NE(ObjectMethod(plain.Value(), operation_AutoMove) & 0xFF, 0u);
}

TEST_F(ScribbleTest, TouchesWithinTwoPixelsOfTheInkHitTheLinePart) {
  const RAMReference scribble = NewScribble(Cat({Start(0, 5 * P), {0x80, 40, 0, 0x00}}), {100, 100, 140, 110});
  struct Case {
    Dot dot;
    // Part 5 is the line and 0 is a miss. The line lies at row 105 and ends at column 140, so a
    // touch on row 107 is two pixels away and hits, while row 108 and column 143 are three away
    // and miss.
    int32_t part;
  } cases[] = {{{120 * P, 105 * P}, 5}, {{120 * P, 107 * P}, 5}, {{120 * P, 108 * P}, 0}, {{143 * P, 105 * P}, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(int32_t(ObjectMethod(scribble.Value(), operation_CalcInsidePart, Arguments(HostWord(&c.dot)))), c.part)
        << c.dot.h / P << "," << c.dot.v / P;
}

TEST_F(ScribbleTest, WritingToolsWriteIntoTheContainerAndTheEraserPassesThrough) {
  // A tool class that writes, and one that does not which also stands in
  // for the touch input with its option key at the start of the touch.
  static bool optionKey = false;
  constexpr ClassNumber kPen{1995}, kPointer{1996}, kEraseTool{259};
  // Codes under which the three native routines are registered, so that the classes defined below
  // can name them as methods.
  constexpr CodeWord kYes = SystemCode(21570), kNo = SystemCode(21571), kOption = SystemCode(21572);
  using R = NativeCodeTable;
  R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
  R::RegisterSystemRoutine(kNo, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  // The option key is a static variable because a lambda without captures can still read it, and
  // the test can change the answer between calls.
  R::RegisterSystemRoutine(
      kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return optionKey ? 1 : 0; });
  constexpr ClassNumber kTool{179};
  Define(kTool, {1}, {}, 0);
  Define(kPen, {kTool.Value(), 1}, {NativeEntry(operation_IsWritingOrTouchTool.Value(), kYes)}, 0);
  Define(kPointer, {kTool.Value(), 1},
         {NativeEntry(operation_IsWritingOrTouchTool.Value(), kNo),
          NativeEntry(operation_StartOptionKey.Value(), kOption)},
         0);
  Define(kEraseTool, {1}, {}, 0);
  // The pointer object is also passed as the touch, since its class answers the start option key.
  const RAMReference pen = Object_NewNear(kPen, transientCluster, 0),
                     pointer = Object_NewNear(kPointer, transientCluster, 0), touch = pointer;
  const RAMReference container = PlaceView(screen, {0, 0, 200, 200});
  const RAMReference scribble = NewScribble(kTap, {10, 10, 20, 20}, container);
  auto targetFor = [&](RAMReference tool) {
    // Tool and target are passed by address. The target goes in as the scribble and is read back
    // afterwards, so an unchanged value means the touch stays with the scribble.
    RAMReference t = tool, target = scribble;
    ObjectMethod(scribble.Value(), operation_ConstrainToolTarget,
                 Arguments(touch.Value(), HostWord(&t), HostWord(&target)));
    return target;
  };
  ASSERT_EQ(Viewable_Superview(scribble), container);
  // Without the option key a writing tool is sent on to the container, so new ink becomes a
  // scribble beside this one.
  EXPECT_EQ(targetFor(pen), container);
  EXPECT_EQ(targetFor(pointer), scribble);
  optionKey = true;
  EXPECT_EQ(targetFor(pen), scribble) << "the option key writes into the scribble";
  optionKey = false;
  Scribble_SetFlags(scribble, kScribbleStampLike);
  EXPECT_EQ(targetFor(pen), scribble) << "a stamp-like scribble is touched";
  // Under the eraser a touch on the ink misses, for the container to take.
  const Dot onInk{13 * P, 14 * P};
  EXPECT_EQ(Scribble_CalcInsidePart(scribble, onInk), 5);
  // The current tool is shared state, so it is put back at the end for the code that runs
  // afterwards.
  const RAMReference before = iCurrentTool;
  iCurrentTool = Object_NewNear(kEraseTool, transientCluster, 0);
  EXPECT_EQ(Scribble_CalcInsidePart(scribble, onInk), 0);
  iCurrentTool = before;
}

TEST_F(ScribbleTest, AStretchedCopyThatShrinksBelowAPixelIsItsStartAndADot) {
  const RAMReference scribble = NewScribble(Cat({Start(0, 0), {0x77, 0x70, 0x00}}), {0, 0, 20, 20});
  // The destination is 20 units, not 20 pixels, which shrinks the ink 256 times. Its 14 pixels
  // across become 14 units, well under one pixel.
  const Box source{0, 0, 20 * P, 20 * P}, destination{0, 0, 20, 20};
  const RAMReference copy = Scribble_StretchedCopy(scribble, source, destination);
  ASSERT_FALSE(copy.IsNil());
  // Fitted to its ink, the copy's box begins half the 2-pixel pen before
  // the start point.
  EXPECT_EQ(InkOf(copy), Cat({Start(P, P), {0x10, 0x00}}));
  EXPECT_EQ(Scribble_FreeBytes(copy), 0u);
  EXPECT_EQ(Object_ExtraSize(copy), 10u);
  // Doubled: every move twice as long.
  const RAMReference doubled = Scribble_StretchedCopy(scribble, source, {0, 0, 40 * P, 40 * P});
  // Moves of 7 double to 14, which no longer fits a nibble, so both are written in the three-byte
  // form.
  EXPECT_EQ(InkOf(doubled), Cat({Start(P, P), {0x80, 14, 14, 0x80, 14, 0, 0x00}}));
}

// Drawing on a 2-bit screen: the pen's pixels set to black, and nothing
// else.
class ScribbleDrawingTest : public ScribbleTest {
 protected:
  // The canvases are set up before the screen's is made current, and the clip is nil so that no
  // earlier clip cuts the drawing.
  ScribbleDrawingTest() {
    UseScreenCanvases();
    SetCurrentCanvas(screenCanvas);
    SetCurrentClip(nilObject);
  }
  // The screen's pixels in the box, '.' for white, digits for the rest.
  std::vector<std::string> Drawn(Box pixels) const {
    std::vector<std::string> rows;
    for (int32_t v = pixels.top; v < pixels.bottom; ++v) {
      std::string row;
      for (int32_t h = pixels.left; h < pixels.right; ++h) {
        // A pixel at 2 bits is 0 to 3, so each takes one character and the rows line up with the
        // expected strings.
        const uint32_t p = Raw(screenCanvas, h, v);
        row += p == 0 ? '.' : char('0' + p);
      }
      rows.push_back(row);
    }
    return rows;
  }
  void ClearMap(RAMReference map) {
    // The byte count is the row length times the bottom of the port, which covers the map as long
    // as its port begins at row 0.
    const PixelMapRecord f = Fields(map);
    Board::FillBytes(PixelsOf(map), 0, uint32_t(f.portRow) * uint32_t(f.portBounds.bottom));
  }
  // Counts over the full 480 by 320 screen, which catches ink that falls outside the window given
  // to Drawn.
  uint32_t InkedPixels() const {
    uint32_t count = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) count += Raw(screenCanvas, h, v) != 0 ? 1 : 0;
    return count;
  }
};

TEST_F(ScribbleDrawingTest, ATapIsItsPenAtTheStartPoint) {
  struct Case {
    const char* what;
    int32_t pen;
    bool highlighted;
    std::vector<std::string> rows;
  } cases[] = {
      {"a 1-pixel pen", 1, false, {".....", ".....", "..3..", ".....", "....."}},
      {"highlighted, 3 pixels wide and high", 1, true, {".....", ".333.", ".333.", ".333.", "....."}},
      {"a 2-pixel pen", 2, false, {".....", ".33..", ".33..", ".....", "....."}},
  };
  for (const Case& c : cases) {
    const RAMReference style = NewLineStyle(0xFFFFFFFF, c.pen * P, c.pen * P);
    // The tap's point lies at 10 + 3 and 20 + 4, the centre of the 5 by 5 window read below. A
    // 2-pixel pen starts one pixel before it, so it fills columns 12 and 13 and rows 23 and 24.
    const RAMReference tap = NewScribble(kTap, {10, 20, 20, 40}, nilObject, style);
    Viewable_SetHighlighted(tap, c.highlighted);
    ClearMap(screenCanvas);
    ObjectMethod(tap.Value(), operation_Draw);
    EXPECT_EQ(Drawn({11, 22, 16, 27}), c.rows) << c.what;
    // Highlighting adds two pixels each way, which makes the 1-pixel pen 3 by 3, or 9 pixels.
    EXPECT_EQ(InkedPixels(), uint32_t(c.highlighted ? 9 : c.pen * c.pen)) << c.what << ": nothing else";
  }
}

TEST_F(ScribbleDrawingTest, AStrokeLeavesOutItsLastPointAndErasedMoves) {
  const RAMReference style = NewLineStyle(0xFFFFFFFF, P, P);
  const RAMReference scribble =
      NewScribble(Cat({Start(0, 0), {0x30, 0x81, 2, 0, 0x30, 0x00}}), {100, 50, 120, 60}, nilObject, style);
  ClearMap(screenCanvas);
  ObjectMethod(scribble.Value(), operation_Draw);
  // The window starts one pixel left of the stroke. Three pixels are drawn from 100, the erased
  // move skips 103 and 104, and three more follow from 105. The end point at 108 stays blank.
  EXPECT_EQ(Drawn({99, 50, 110, 51}), (std::vector<std::string>{".333..333.."}));
  EXPECT_EQ(InkedPixels(), 6u);
  Picture("ScribbleDrawing-stroke", screenCanvas);
}

TEST_F(ScribbleDrawingTest, InkIsDrawnStretchedToTheContentBox) {
  const RAMReference style = NewLineStyle(0xFFFFFFFF, P, P);
  const RAMReference scribble =
      NewScribble(Cat({Start(0, 0), {0x80, 10, 0, 0x00}}), {100, 50, 120, 60}, nilObject, style);
  // Twice as wide as the ink was written.
  const Dot wider{40 * P, 10 * P};
  // Doubling the width from 20 to 40 pixels stretches the drawing and turns the 10-pixel move into
  // 20 pixels of ink.
  ObjectMethod(scribble.Value(), operation_SetContentSize, Arguments(HostWord(&wider)));
  // The box is read after the resize, and the pixels are looked up from its corner.
  const Box box = ContentBox(scribble);
  ClearMap(screenCanvas);
  ObjectMethod(scribble.Value(), operation_Draw);
  EXPECT_EQ(InkedPixels(), 20u);
  EXPECT_EQ(Raw(screenCanvas, box.left / P, box.top / P), 3u);
  EXPECT_EQ(Raw(screenCanvas, box.left / P + 19, box.top / P), 3u);
  // Pixel 20 would be the stretched stroke's end point, which is not plotted.
  EXPECT_EQ(Raw(screenCanvas, box.left / P + 20, box.top / P), 0u);
  // The copy it drew from is gone.
  EXPECT_EQ(Viewable_Count(screen), 1u);
}

TEST_F(ScribbleDrawingTest, APenTooWideForTheRasteriserIsDrawnWithFillLineAndNotThickened) {
  // Nine pixels at two bits is 18 bits of pen: FillLine draws each segment.
  const RAMReference style = NewLineStyle(0xFFFFFFFF, 9 * P, 9 * P);
  const RAMReference line =
      NewScribble(Cat({Start(10 * P, 10 * P), {0x80, 20, 0, 0x00}}), {100, 100, 140, 130}, nilObject, style);
  // Highlighting would widen a narrower pen by two pixels. At this width both passes must show the
  // same nine rows.
  for (bool highlighted : {false, true}) {
    Viewable_SetHighlighted(line, highlighted);
    ClearMap(screenCanvas);
    ObjectMethod(line.Value(), operation_Draw);
    // A band nine pixels high along the 20-pixel segment from (110, 110).
    uint32_t rows = 0;
    // Column 120 crosses the middle of the segment. Centred on row 110, the pen covers rows 106 to
    // 114, so the checks below find rows 105 and 115 blank.
    for (int32_t v = 100; v < 125; ++v) rows += Raw(screenCanvas, 120, v) != 0 ? 1 : 0;
    EXPECT_EQ(rows, 9u) << (highlighted ? "highlighted" : "plain");
    EXPECT_NE(Raw(screenCanvas, 112, 110), 0u);
    EXPECT_EQ(Raw(screenCanvas, 120, 105), 0u) << "above the band";
    EXPECT_EQ(Raw(screenCanvas, 120, 115), 0u) << "below the band";
  }
}

TEST_F(ScribbleDrawingTest, ABlockIsDrawnWhereItIsAskedAtItsOwnSize) {
  const RAMReference tap =
      NewScribble(Cat({Start(0, 0), {0x30, 0x00}}), {10, 20, 20, 30}, nilObject, NewLineStyle(0xFFFFFFFF, P, P));
  // The block holds the box, the size, the flags and the ink but no line style, which is why a
  // style is handed to the drawing call separately.
  ObjectMethod(tap.Value(), operation_ConvertToScribbleData, Arguments(scratch.Value()));
  ClearMap(screenCanvas);
  // The point given replaces the block's own corner at (10, 20), so the three pixels start at
  // column 200 on row 100.
  DrawScribbleDataAt(scratch, {200 * P, 100 * P}, NewLineStyle(0xFFFFFFFF, P, P));
  EXPECT_EQ(Drawn({199, 100, 204, 101}), (std::vector<std::string>{".333."}));
  EXPECT_EQ(InkedPixels(), 3u);
}

}  // namespace
