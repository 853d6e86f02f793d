// The redraw engine: the dirty table's depth rule and merging, the
// don't-dirty level, RedrawNow of overlapping views against a back-to-front
// oracle at 2 bits per pixel, its re-entry guard and failure, save-behind,
// the ghost masks and the filled-screen modes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewWorld.h"

namespace {

constexpr int32_t P = 256;  // units per pixel
constexpr int32_t kWidth = 480, kHeight = 320;

// A view that fills its content box in its colour and is opaque over it,
// and one that also buffers what lies behind it. What they do when drawn
// can be changed by the test.
constexpr ClassNumber kFillingViewClass{1503};
constexpr ClassNumber kBufferingViewClass{1504};
constexpr CodeWord kFillDraw = SystemCode(4131), kFillOpaque = SystemCode(4132), kBuffersBehind = SystemCode(4133);

std::map<uint32_t, uint32_t> gDraws;
void (*gInsideDraw)(RAMReference view) = nullptr;
RAMReference gFailingView;

ArgumentWord FillDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference view{uint32_t(s)};
  ++gDraws[Object_DirectID(view).Value()];
  if (gInsideDraw) gInsideDraw(view);
  Box content;
  Viewable_ContentBox(view, &content);
  FillBox(CurrentCanvas(), CurrentClip(), &content, ReadWordField(view, _Viewable_color_fixedOffset_), 0);
  return 0;
}
ArgumentWord FillOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}
ArgumentWord BuffersBehind(ArgumentWord, const ArgumentWords&, uint32_t) { return 1; }

// A pixel map that records every box copied into it, for the screen.
constexpr ClassNumber kCountingMapClass{1505};
constexpr CodeWord kCountCopyPixels = SystemCode(4134);
std::vector<Box> gScreenCopies;
ArgumentWord CountCopyPixels(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  gScreenCopies.push_back(*reinterpret_cast<const Box*>(uintptr_t(a.words[3])));
  return InheritedObjectMethod(kCountingMapClass, s, fill_box_services::kCopyPixelsOperation, a);
}

class RedrawEngineTest : public ViewWorld, public ::testing::Test {
 protected:
  RedrawEngineTest() {
    NativeCodeTable::RegisterSystemRoutine(kFillDraw, FillDraw);
    NativeCodeTable::RegisterSystemRoutine(kFillOpaque, FillOpaque);
    NativeCodeTable::RegisterSystemRoutine(kBuffersBehind, BuffersBehind);
    world.classes.DefineClass(kFillingViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                  .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kFillOpaque),
                                                                 NativeEntry(operation_Draw.Value(), kFillDraw)}});
    world.classes.DefineClass(kBufferingViewClass,
                              {.precedence = {kFillingViewClass.Value(), kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_ShouldBufferBehind.Value(), kBuffersBehind)}});
    world.SetFixedWords(kFillingViewClass, kViewWords);
    world.SetFixedWords(kBufferingViewClass, kViewWords);
    NativeCodeTable::RegisterSystemRoutine(kCountCopyPixels, CountCopyPixels);
    world.classes.DefineClass(kCountingMapClass,
                              {.precedence = {kPixelMapClass.Value(), kCanvasClass.Value(), 1},
                               .operations = {NativeEntry(fill_box_services::kCopyPixelsOperation.Value(), kCountCopyPixels)}});
    world.SetFixedWords(kCountingMapClass, PixelMapFields::size / 4);
    InstallSystemExceptions(world.classes.World());
    // The screen's content box is the display: (0, 0) to (480, 320) pixels.
    Dot centre{kWidth / 2 * P, kHeight / 2 * P};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
    screenCanvas = Object_NewNear(kCountingMapClass, transientCluster, 0);
    Alloc(screenCanvas, {0, 0, kWidth * P, kHeight * P}, {256, 256}, 2);
    gScreenCopies.clear();
    bufferCanvas = NewMapOf(kWidth, kHeight, 2);
    dragBufferCanvas = NewMapOf(kWidth, kHeight, 2);
    SetRedrawNowSemaphore(NewSemaphore(1));
    for (uint32_t c : {kWhite, kLight, kDark, kBlack}) raw[c] = RawOf(c);
    ClearDirtyBoxes();
    gDraws.clear();
    gInsideDraw = nullptr;
  }
  ~RedrawEngineTest() override {
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
    gInsideDraw = nullptr;
  }

  static constexpr uint32_t kWhite = 0xFF000000, kLight = 0xFF555555, kDark = 0xFFAAAAAA, kBlack = 0xFFFFFFFF;

  // The raw 2-bit value a colour fills with.
  uint32_t RawOf(uint32_t colour) {
    RAMReference map = NewMapOf(8, 1, 2);
    Box box{0, 0, 8 * P, P};
    FillBox(map, nilObject, &box, colour, 0);
    return Raw(map, 0, 0);
  }

  // A filling view over the pixel box (left, top, right, bottom).
  RAMReference Filled(RAMReference superview, Box pixels, uint32_t colour, ClassNumber viewClass = kFillingViewClass) {
    RAMReference view = NewView(viewClass, superview);
    WriteWordField(view, _Viewable_color_fixedOffset_, colour);
    Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    return view;
  }

  // What the screen must show: each pixel takes the colour of the
  // frontmost view drawn over it, back to front through the tree, each
  // view clipped to its ancestors' content; `background` where none is.
  std::vector<uint32_t> Oracle(uint32_t background) {
    std::vector<uint32_t> pixels(kWidth * kHeight, background);
    Paint(screen, Box{0, 0, kWidth * P, kHeight * P}, pixels);
    return pixels;
  }
  void Paint(RAMReference container, Box clip, std::vector<uint32_t>& pixels) {
    for (uint32_t i = 1; i <= Viewable_Count(container); ++i) {
      const RAMReference view = Viewable_At(container, i);
      if ((Viewable_ViewFlags(view) & view_flags::kVisible) == 0) continue;
      Box content;
      Viewable_ContentBox(view, &content);
      Box visible;
      if (!SectBox(visible, content, clip)) continue;
      const uint32_t colour = raw[ReadWordField(view, _Viewable_color_fixedOffset_)];
      for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h)
          if (BoxBoundsDot(visible, Dot{h * P + P / 2, v * P + P / 2})) pixels[size_t(v * kWidth + h)] = colour;
      Paint(view, visible, pixels);
    }
  }
  std::vector<uint32_t> Screen() { return Snapshot(screenCanvas); }
  void Fill(RAMReference map, uint32_t colour) {
    Box all{0, 0, kWidth * P, kHeight * P};
    FillBox(map, nilObject, &all, colour, 0);
  }
  static void Redraw() { Intrinsic(intrinsic_RedrawNow); }

  // A dark window that buffers behind, sized off the screen, then shown.
  static constexpr Box kWindowBox{100 * P, 80 * P, 300 * P, 200 * P};
  RAMReference ShowBufferingWindow() {
    const RAMReference window = NewView(kBufferingViewClass, nilObject);
    WriteWordField(window, _Viewable_color_fixedOffset_, kDark);
    ObjectMethod(window.Value(), operation_SetContentBox, Arguments(HostWord(&kWindowBox)));
    ObjectMethod(window.Value(), operation_SwitchContainer, Arguments(screen.Value()));
    return window;
  }

  std::map<uint32_t, uint32_t> raw;
};

TEST_F(RedrawEngineTest, NineBoxesAtNineDepthsCollapseIntoOneFullDepthBoxCoveringAll) {
  std::vector<RAMReference> views;
  for (int i = 0; i < 9; ++i) views.push_back(NewView(kViewableClass, screen));
  Box all{};
  for (int i = 0; i < 9; ++i) {
    const Box box{i * 20 * P, 0, (i * 20 + 10) * P, 10 * P};
    UnionBox(all, all, box);
    AccumulateDirtyBox(box, views[size_t(i)], 0, nilObject);
    EXPECT_EQ(NumDirtyBoxes(), i < 8 ? uint32_t(i + 1) : 1u);
  }
  EXPECT_EQ(NumFullDepthDirtyBoxes(), 1u);
  EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{0, 0, 0, all}));
  EXPECT_EQ(DirtyBoxAt(1), DirtyEntry{}) << "a freed entry is all zero";
}

TEST_F(RedrawEngineTest, AFullDepthBoxDeletesTheBoxesItContainsAndABoxInsideItIsDropped) {
  const RAMReference a = NewView(kViewableClass, screen), b = NewView(kViewableClass, screen);
  AccumulateDirtyBox({0, 0, 10 * P, 10 * P}, a, 0, nilObject);
  AccumulateDirtyBox({20 * P, 0, 30 * P, 10 * P}, b, 1, a);
  AccumulateDirtyBox({100 * P, 0, 110 * P, 10 * P}, b, 0, nilObject);
  ASSERT_EQ(NumDirtyBoxes(), 3u);
  AccumulateDirtyBox({0, 0, 50 * P, 50 * P}, nilObject, 0, nilObject);
  EXPECT_EQ(NumDirtyBoxes(), 2u) << "both contained boxes went, whatever their depth";
  EXPECT_EQ(NumFullDepthDirtyBoxes(), 1u);
  EXPECT_EQ(DirtyBoxAt(0).box, (Box{100 * P, 0, 110 * P, 10 * P}));
  AccumulateDirtyBox({1 * P, 1 * P, 5 * P, 5 * P}, b, 0, nilObject);
  EXPECT_EQ(NumDirtyBoxes(), 2u) << "inside a full-depth box";

  // Overlapping boxes of one depth become one when they are taken.
  ClearDirtyBoxes();
  AccumulateDirtyBox({0, 0, 10 * P, 10 * P}, a, 0, nilObject);
  AccumulateDirtyBox({5 * P, 5 * P, 15 * P, 15 * P}, a, 0, nilObject);
  AccumulateDirtyBox({100 * P, 0, 110 * P, 10 * P}, a, 0, nilObject);
  DrawDirtyInfo info;
  GetDirtyBoxes(&info);
  EXPECT_EQ(info.numDirtyBoxes, 2u) << "the disjoint one stays apart";
  EXPECT_EQ(info.dirtyBoxes[0].box, (Box{0, 0, 15 * P, 15 * P}));
  EXPECT_EQ(NumDirtyBoxes(), 0u);
}

TEST_F(RedrawEngineTest, HideStartsBehindTheViewAndShowRecordsTheViewAndWhatLiesBehindIt) {
  const RAMReference back = Filled(screen, {0, 0, 100, 100}, kWhite);
  const RAMReference front = Filled(screen, {10, 10, 50, 50}, kBlack);
  ClearDirtyBoxes();
  Send(front, operation_DirtyBounds);
  EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{Object_DirectID(front).Value(), 0, 0, {10 * P, 10 * P, 50 * P, 50 * P}}))
      << "opaque over its own box";
  ClearDirtyBoxes();
  Send(front, operation_DirtyHide);
  EXPECT_EQ(DirtyBoxAt(0).depth, Object_DirectID(back).Value()) << "never the view itself";
  // A view that is not opaque, shown over the back: drawing it would start
  // behind it.
  const RAMReference clear = NewView(kViewableClass, screen);
  const Box clearBox{60 * P, 60 * P, 80 * P, 80 * P};
  ObjectMethod(clear.Value(), operation_SetContentBox, Arguments(HostWord(&clearBox)));
  ClearDirtyBoxes();
  Send(clear, operation_DirtyShow);
  EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{Object_DirectID(clear).Value(), 1, Object_DirectID(back).Value(), clearBox}));
  // Nothing opaque behind: full depth.
  ClearDirtyBoxes();
  Send(back, operation_DirtyHide);
  EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{0, 0, 0, {0, 0, 100 * P, 100 * P}}));
}

TEST_F(RedrawEngineTest, UnderDontDirtyTheFiveDirtyingOperationsRecordNothingButDirtyAllAndGrabDragBufferDo) {
  const RAMReference view = Filled(screen, {0, 0, 100, 100}, kWhite);
  ClearDirtyBoxes();
  Box box{0, 0, 10 * P, 10 * P};
  Intrinsic(intrinsic_DontDirty);
  Send(view, operation_DirtyBox, HostWord(&box));
  for (OperationNumber op : {operation_DirtyContent, operation_DirtyBounds, operation_DirtyHide, operation_DirtyShow})
    Send(view, op);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  Intrinsic(intrinsic_DirtyAll);
  EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{0, 0, 0, {0, 0, kWidth * P, kHeight * P}}));
  EXPECT_EQ(dontDrawLevel, 1u) << "the level comes back";
  Intrinsic(intrinsic_DoDirty);
  EXPECT_EQ(dontDrawLevel, 0u);
}

TEST_F(RedrawEngineTest, AnInvisibleViewRecordsNoBoxOfItsOwn) {
  const RAMReference view = Filled(screen, {0, 0, 100, 100}, kWhite);
  Send(view, operation_SetVisible, 0);
  ClearDirtyBoxes();
  Box box{0, 0, 10 * P, 10 * P};
  Send(view, operation_DirtyBox, HostWord(&box));
  Send(view, operation_DirtyContent);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  // Its bounds are empty while it is invisible, so DirtyBounds finds no
  // area either.
  Send(view, operation_DirtyBounds);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
}

class RedrawPictureTest : public RedrawEngineTest {
 protected:
  // A backdrop over the whole screen, two overlapping views, one with a
  // subview that reaches outside it, and a hidden one over everything.
  void Build() {
    backdrop = Filled(screen, {0, 0, kWidth, kHeight}, kWhite);
    left = Filled(screen, {20, 20, 200, 150}, kLight);
    right = Filled(screen, {120, 60, 300, 250}, kDark);
    inner = Filled(right, {250, 200, 400, 300}, kBlack);
    hidden = Filled(screen, {0, 0, 400, 300}, kBlack);
    Send(hidden, operation_SetVisible, 0);
  }
  RAMReference backdrop, left, right, inner, hidden;
};

TEST_F(RedrawPictureTest, RedrawNowOfOverlappingViewsEqualsTheBackToFrontOracle) {
  Fill(screenCanvas, kBlack);
  Fill(bufferCanvas, kBlack);
  Build();
  Intrinsic(intrinsic_DirtyAll);
  Redraw();
  Picture("redraw-overlapping", screenCanvas);
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  EXPECT_EQ(gScreenCopies, std::vector<Box>{Box(0, 0, kWidth * P, kHeight * P)}) << "one copy of the whole screen";
  EXPECT_EQ(Snapshot(bufferCanvas), Screen());
  EXPECT_EQ(ScreenDirtyBox(), Box{});
  EXPECT_EQ(gDraws[Object_DirectID(hidden).Value()], 0u);

  // Moving one view redraws only what it left and where it went, from the
  // deepest opaque view: the backdrop is drawn, the view far from it is not.
  const RAMReference far = Filled(screen, {420, 10, 470, 40}, kDark);
  Redraw();
  gDraws.clear();
  gScreenCopies.clear();
  MoveBy(left, {-10 * P, 5 * P});
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  // Two boxes were drawn (where it was and where it is); the screen gets
  // one copy of their union.
  EXPECT_EQ(gScreenCopies, std::vector<Box>{Box(10 * P, 20 * P, 200 * P, 155 * P)});
  EXPECT_EQ(gDraws[Object_DirectID(far).Value()], 0u);
  EXPECT_EQ(gDraws[Object_DirectID(left).Value()], 1u);

  // A box inside the front view starts at that view: nothing behind it is
  // drawn.
  gDraws.clear();
  Box box{150 * P, 100 * P, 160 * P, 110 * P};
  Send(right, operation_DirtyBox, HostWord(&box));
  Redraw();
  EXPECT_EQ(gDraws[Object_DirectID(backdrop).Value()], 0u);
  EXPECT_EQ(gDraws[Object_DirectID(left).Value()], 0u);
  EXPECT_EQ(gDraws[Object_DirectID(right).Value()], 1u);
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
}

TEST_F(RedrawPictureTest, ARedrawNowFromInsideARedrawReturnsAtOnce) {
  Build();
  Intrinsic(intrinsic_DirtyAll);
  gInsideDraw = [](RAMReference) { Intrinsic(intrinsic_RedrawNow); };
  Redraw();
  gInsideDraw = nullptr;
  EXPECT_EQ(DebugLogContains("RedrawNow re-entered"), kSimulatorBuild);
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
}

TEST_F(RedrawPictureTest, AFailingDrawLeavesTheCanvasRestoredAndTheSemaphoreFree) {
  Build();
  Intrinsic(intrinsic_DirtyAll);
  const RAMReference before = CurrentCanvas();
  gInsideDraw = [](RAMReference view) {
    if (Object_DirectID(view) == Object_DirectID(gFailingView)) Fail(iSilentException);
  };
  gFailingView = right;
  const RAMReference failure = Try([&] { Redraw(); });
  gInsideDraw = nullptr;
  EXPECT_EQ(failure, iSilentException);
  EXPECT_EQ(CurrentCanvas(), before);
  EXPECT_FALSE(Semaphore_Accessed(RedrawNowSemaphore()));
  // The engine works on: the next change is drawn (the boxes taken for the
  // failed render are not).
  gDraws.clear();
  Send(left, operation_DirtyBounds);
  Redraw();
  EXPECT_FALSE(DebugLogContains("RedrawNow re-entered"));
  EXPECT_EQ(gDraws[Object_DirectID(left).Value()], 1u);
}

TEST_F(RedrawEngineTest, GhostBlitMasksByPixelPower) {
  const uint32_t masks[] = {0x55555555, 0x33333333, 0x0F0F0F0F, 0x00FF00FF, 0x0000FFFF};
  for (uint32_t power = 0; power < 5; ++power) EXPECT_EQ(GhostBlitMask(power), masks[power]) << power;
  // Two rows of one word at 2 bits: the even row takes the source's pixels
  // under the mask, the odd row the others.
  const Address source = PixelsOf(bufferCanvas), destination = PixelsOf(dragBufferCanvas);
  const uint32_t row = Fields(bufferCanvas).portRow;
  Board::Store32(source, 0xFFFFFFFF);
  Board::Store32(source + row, 0xFFFFFFFF);
  Board::Store32(destination, 0);
  Board::Store32(destination + row, 0);
  GhostBlit(source, destination, row, row, 16, 2, 1, false);
  EXPECT_EQ(Board::Load32(destination), 0x33333333u);
  EXPECT_EQ(Board::Load32(destination + row), 0xCCCCCCCCu);
}

TEST_F(RedrawEngineTest, FilledScreenModesFillWithTheirPatternAndFreezeAndModeZeroRedrawsAll) {
  const RAMReference view = Filled(screen, {0, 0, kWidth, kHeight}, kDark);
  Redraw();
  const uint32_t patterns[] = {kWhite, kLight, kDark, kBlack};
  for (uint32_t mode = 1; mode <= 4; ++mode) {
    Intrinsic(intrinsic_SetFilledScreenTestRequest, mode);
    Redraw();
    EXPECT_EQ(Screen(), std::vector<uint32_t>(kWidth * kHeight, raw[patterns[mode - 1]])) << mode;
    // Frozen: a change reaches the buffer but not the display.
    Send(view, operation_DirtyBounds);
    Redraw();
    EXPECT_EQ(Screen(), std::vector<uint32_t>(kWidth * kHeight, raw[patterns[mode - 1]])) << mode;
  }
  Intrinsic(intrinsic_SetFilledScreenTestRequest, 0u);
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  EXPECT_EQ(FilledScreenTestMode(), 0u);
}

TEST_F(RedrawEngineTest, AWindowThatBuffersBehindComesOffFromTheDragBufferWithNothingDrawn) {
  Fill(bufferCanvas, kBlack);
  const RAMReference backdrop = Filled(screen, {0, 0, kWidth, kHeight}, kLight);
  Redraw();
  const RAMReference window = ShowBufferingWindow();
  EXPECT_EQ(SaveBehind().savingBehind, window);
  EXPECT_TRUE(SaveBehind().bitsAreNew);
  Redraw();
  EXPECT_FALSE(SaveBehind().bitsAreNew) << "the background was taken";
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));

  gDraws.clear();
  ObjectMethod(window.Value(), operation_Unlink);
  EXPECT_TRUE(SaveBehind().hiding);
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "nothing to draw";
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  EXPECT_EQ(gDraws[Object_DirectID(backdrop).Value()], 0u) << "put back, not drawn";
  EXPECT_FALSE(SaveBehind().hiding);
}

TEST_F(RedrawEngineTest, AViewDrawnOverABufferingWindowIsDrawnAgainWhenTheWindowComesOff) {
  Fill(bufferCanvas, kBlack);
  const RAMReference backdrop = Filled(screen, {0, 0, kWidth, kHeight}, kLight);
  Redraw();
  const RAMReference window = ShowBufferingWindow();
  const Box box = kWindowBox;
  Redraw();
  ASSERT_FALSE(SaveBehind().bitsAreNew);
  // A view in front of the window, over part of it and part of the
  // backdrop, drawn while the window shows.
  const RAMReference over = Filled(screen, {250, 150, 350, 250}, kBlack);
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));

  gDraws.clear();
  gScreenCopies.clear();
  ObjectMethod(window.Value(), operation_Unlink);
  EXPECT_TRUE(SaveBehind().hiding);
  EXPECT_EQ(SaveBehind().next, over) << "the first view in front over the window";
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack])) << "the background is back and the view in front over it";
  EXPECT_GE(gDraws[Object_DirectID(over).Value()], 1u);
  EXPECT_FALSE(SaveBehind().hiding);
  ASSERT_EQ(gScreenCopies.size(), 1u) << "one copy to the screen";
  Box covers;
  UnionBox(covers, box, Box{250 * P, 150 * P, 350 * P, 250 * P});
  EXPECT_TRUE(BoxBoundsBox(gScreenCopies[0], box));
  EXPECT_TRUE(BoxBoundsBox(covers, gScreenCopies[0]));
  (void)backdrop;
}

// The drag engine, the ghost, the buffer drawing and the sliding redraw.
class DragEngineTest : public RedrawEngineTest {
 protected:
  DragEngineTest() {
    Fill(screenCanvas, kBlack);
    Fill(bufferCanvas, kBlack);
    backdrop = Filled(screen, {0, 0, kWidth, kHeight}, kLight);
  }
  // The oracle as if the view were visible where it is in the tree.
  std::vector<uint32_t> OracleShowing(RAMReference view) {
    const uint32_t flags = Viewable_ViewFlags(view);
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags | view_flags::kVisible);
    std::vector<uint32_t> pixels = Oracle(raw[kBlack]);
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags);
    return pixels;
  }
  // The working paths go back to their pool after each step, as the user
  // actor gives them back after each input.
  static void Redraw() {
    RedrawEngineTest::Redraw();
    RecycleCurrentActorEphemerals();
  }
  static void Start(RAMReference view, bool ghost = false) {
    Intrinsic(intrinsic_StartDragEngine, view.Value(), Arguments(0u, ghost ? 1u : 0u));
    RecycleCurrentActorEphemerals();
  }
  static bool Inside(RAMReference path, int32_t h, int32_t v) {
    const Dot dot{h * P + P / 2, v * P + P / 2};
    const bool inside = Path_PathBoundsDot(path, &dot);
    RecycleCurrentActorEphemerals();
    return inside;
  }
  RAMReference backdrop;
};

TEST_F(DragEngineTest, BringToFrontMovesTheViewInFrontOfItsSiblingsAndRedrawsItWhereTheyOverlap) {
  const RAMReference a = Filled(screen, {10, 10, 100, 100}, kDark);
  const RAMReference b = Filled(screen, {50, 50, 150, 150}, kBlack);
  Redraw();
  Send(a, operation_BringToFront);
  EXPECT_EQ(Viewable_At(screen, 3), a);
  EXPECT_EQ(Viewable_At(screen, 2), b);
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  Send(a, operation_SendToBack);
  EXPECT_EQ(Viewable_At(screen, 1), a);
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  Send(a, operation_SendToBack);
  EXPECT_EQ(Viewable_At(screen, 1), a) << "already at the back";
}

TEST_F(DragEngineTest, TheDraggedViewFloatsOverTheRedrawnBackgroundAndComesBackWhenTheDragStops) {
  const RAMReference dragged = Filled(screen, {50, 50, 100, 100}, kDark);
  const RAMReference front = Filled(screen, {80, 80, 200, 200}, kBlack);
  Redraw();
  Start(dragged);
  EXPECT_EQ(Viewable_At(screen, 3), dragged) << "brought to the front";
  EXPECT_FALSE(Viewable_ViewFlags(dragged) & view_flags::kVisible);
  ASSERT_FALSE(DragEngine().clip.IsNil());
  Redraw();
  EXPECT_EQ(Screen(), OracleShowing(dragged));
  EXPECT_EQ(Snapshot(bufferCanvas), Oracle(raw[kBlack])) << "the buffer holds the background only";
  EXPECT_EQ(DragEngine().lastFrameBounds, (Box{50 * P, 50 * P, 100 * P, 100 * P}));

  // Moving it needs nothing but a redraw: the old place shows what is
  // behind, the new one the view.
  gScreenCopies.clear();
  MoveBy(dragged, {100 * P, 20 * P});
  Redraw();
  EXPECT_EQ(Screen(), OracleShowing(dragged));
  EXPECT_EQ(gScreenCopies, std::vector<Box>{Box(50 * P, 50 * P, 200 * P, 120 * P)}) << "where it was and is";

  Intrinsic(intrinsic_StopDragEngine);
  EXPECT_TRUE(DragEngine().dragged.IsNil());
  EXPECT_TRUE(DragEngine().clip.IsNil());
  EXPECT_TRUE(Viewable_ViewFlags(dragged) & view_flags::kVisible);
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
  EXPECT_EQ(Snapshot(bufferCanvas), Screen());
  (void)front;
}

TEST_F(DragEngineTest, TheDraggedViewIsSeenOnlyWhereItCouldBeSeenWhenTheDragStarted) {
  // Inside a container, reaching out of it, under a view in front of the
  // container: the clip is the container's content less that view, a
  // region that is not a box.
  const RAMReference container = Filled(screen, {100, 100, 300, 250}, kWhite);
  const RAMReference dragged = Filled(container, {150, 150, 350, 200}, kDark);
  const RAMReference cover = Filled(screen, {200, 80, 260, 180}, kBlack);
  Redraw();
  Start(dragged);
  Redraw();
  EXPECT_EQ(Screen(), OracleShowing(dragged));
  MoveBy(dragged, {-30 * P, 30 * P});
  Redraw();
  Picture("drag-clipped", screenCanvas);
  EXPECT_EQ(Screen(), OracleShowing(dragged));

  // Without the clip it shows whole, over everything.
  Intrinsic(intrinsic_SetDragEngineNoClip);
  EXPECT_TRUE(DragEngine().clip.IsNil());
  Redraw();
  std::vector<uint32_t> expected = Oracle(raw[kBlack]);
  for (int32_t v = 180; v < 230; ++v)
    for (int32_t h = 120; h < 320; ++h) expected[size_t(v * kWidth + h)] = raw[kDark];
  EXPECT_EQ(Screen(), expected);
  StopDragEngine();
  (void)cover;
}

TEST_F(DragEngineTest, AGhostShowsEveryOtherPixelOfTheBackgroundInACheckerboardOfTheRow) {
  const RAMReference dragged = Filled(screen, {41, 31, 101, 71}, kBlack);
  Redraw();
  Start(dragged, true);
  EXPECT_TRUE(DragEngine().ghost);
  Redraw();
  const std::vector<uint32_t> background = Oracle(raw[kBlack]), composed = OracleShowing(dragged);
  std::vector<uint32_t> expected(background.size());
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const size_t at = size_t(v * kWidth + h);
      expected[at] = ((h + v) & 1) != 0 ? background[at] : composed[at];
    }
  Picture("drag-ghost", screenCanvas);
  EXPECT_EQ(Screen(), expected);
  // Solid again.
  Intrinsic(intrinsic_SetDragEngineGhost, 0u);
  Send(backdrop, operation_DirtyBounds);
  Redraw();
  EXPECT_EQ(Screen(), composed);
  StopDragEngine();
}

TEST_F(DragEngineTest, SetUpBufferDrawingDrawsWhatIsDirtyAndNarrowsThePathToWhereTheViewShows) {
  const RAMReference target = Filled(screen, {50, 50, 150, 150}, kDark);
  const RAMReference child = Filled(target, {60, 60, 80, 80}, kBlack);
  const RAMReference front = Filled(screen, {100, 100, 200, 200}, kWhite);
  Redraw();
  Fill(bufferCanvas, kBlack);
  Send(backdrop, operation_DirtyBounds);
  Box all{0, 0, kWidth * P, kHeight * P};
  NewPathParameters parameters{all};
  const RAMReference path = Object_NewNear(kPathClass, transientCluster, HostWord(&parameters));
  const RAMReference canvas(uint32_t(Intrinsic(intrinsic_SetUpBufferDrawing, target.Value(), Arguments(path.Value()))));
  EXPECT_EQ(canvas, bufferCanvas);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  EXPECT_EQ(Snapshot(bufferCanvas), Oracle(raw[kBlack])) << "the buffer is up to date";
  EXPECT_TRUE(Inside(path, 55, 55));
  EXPECT_FALSE(Inside(path, 65, 65)) << "its own subview";
  EXPECT_FALSE(Inside(path, 120, 120)) << "the view in front";
  // The caller's drawing reaches the screen at the next redraw.
  SetScreenDirtyBox(Box{});
  FillBox(bufferCanvas, path, &all, kWhite, 0);
  Intrinsic(intrinsic_CopyBufferToScreen, path.Value());
  gScreenCopies.clear();
  Redraw();
  EXPECT_EQ(gScreenCopies, std::vector<Box>{all});
  EXPECT_EQ(Raw(screenCanvas, 55, 55), raw[kWhite]);
  EXPECT_EQ(Raw(screenCanvas, 65, 65), raw[kBlack]);
  EXPECT_EQ(Raw(screenCanvas, 120, 120), raw[kWhite]);
  (void)child;
  (void)front;
}

TEST_F(DragEngineTest, RedrawNowWithEffectSlidesTheRowsInAndLeavesTheScreenAsTheBuffer) {
  const RAMReference band = Filled(screen, {0, 100, kWidth, 200}, kDark);
  Redraw();
  for (uint32_t direction : {1u, 2u}) {
    WriteWordField(band, _Viewable_color_fixedOffset_, direction == 1 ? kBlack : kWhite);
    Send(band, operation_DirtyBounds);
    gScreenCopies.clear();
    Box rows{0, 100 * P, kWidth * P, 200 * P};
    Intrinsic(intrinsic_RedrawNowWithEffect, direction, Arguments(HostWord(&rows), 8u, 0u, uint32_t(kWidth * P)));
    EXPECT_EQ(Screen(), Oracle(raw[kBlack])) << direction;
    EXPECT_TRUE(gScreenCopies.empty()) << "the rows came by the effect, not by a copy";
    EXPECT_EQ(ScreenDirtyBox(), Box{});
  }
}

}  // namespace

