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
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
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
    InstallSystemExceptions(world.classes.World());
    // The screen's content box is the display: (0, 0) to (480, 320) pixels.
    Dot centre{kWidth / 2 * P, kHeight / 2 * P};
    ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&centre)));
    screenCanvas = NewMapOf(kWidth, kHeight, 2);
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
  EXPECT_EQ(Snapshot(bufferCanvas), Screen());
  EXPECT_EQ(ScreenDirtyBox(), Box{});
  EXPECT_EQ(gDraws[Object_DirectID(hidden).Value()], 0u);

  // Moving one view redraws only what it left and where it went, from the
  // deepest opaque view: the backdrop is drawn, the view far from it is not.
  const RAMReference far = Filled(screen, {420, 10, 470, 40}, kDark);
  Redraw();
  gDraws.clear();
  MoveBy(left, {-10 * P, 5 * P});
  Redraw();
  EXPECT_EQ(Screen(), Oracle(raw[kBlack]));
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
  // Sized off the screen, then shown.
  const RAMReference window = NewView(kBufferingViewClass, nilObject);
  WriteWordField(window, _Viewable_color_fixedOffset_, kDark);
  const Box box{100 * P, 80 * P, 300 * P, 200 * P};
  ObjectMethod(window.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
  ObjectMethod(window.Value(), operation_SwitchContainer, Arguments(screen.Value()));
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

}  // namespace
