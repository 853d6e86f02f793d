// The touch indicator on the virtual clock: the fingerprint at the touch,
// the busy cursor's frames after half a second of work, its pinning near
// the screen's edges, the nesting of shows and hides, and when nothing may
// be drawn.
#include "Input/Fingerprint.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TouchWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

namespace {

using namespace touch_world;
using indicator_graphics::Call;
using indicator_graphics::Drawing;

// Puts a touch in iCurrentTouchInput, calls the indicator's show, drive and hide routines
// directly, and compares the recorded graphics calls with what should have reached the screen.
// Time moves only when a test sets the board's clock, so the drives say exactly when a frame fell
// due. A plain hide lowers the level and leaves the erasing pending; the hide-if-pending
// operation, an update or the next show carries it out, while HideFingerprintNow erases at once.
// The tests also read the indicator's flags, positions and level, which persist from one call to
// the next.
constexpr int32_t kUnit = indicator_graphics::kUnitsPerPixel;

class TouchIndicatorTest : public ::testing::Test, public TouchWorld {
 protected:
  // The drawings are compared by object reference, so plain view objects serve as pictures. Of the
  // ten, images[0] is what the busy cursor draws, images[1] is its mask and images[2] to images[9]
  // are frames 1 to 8. They are added last in turn, because the list's order decides which part
  // each one plays.
  TouchIndicatorTest() {
    iFingerprint = Object_NewTransient(kViewClass, 0);
    iBusyCursorImages = ObjectList_NewNonOwningList();
    for (RAMReference& image : images) {
      image = Object_NewTransient(kViewClass, 0);
      Send(iBusyCursorImages, kAddLastOperation, Arguments(image.Value()));
    }
    InitCrosshair();
    // Milliseconds given to At count from here, so the tests don't depend on where the clock stood
    // after the setup.
    start = Now();
  }

  // The touch being dispatched starts at the dot.
  void Touch(Dot at) { iCurrentTouchInput = NewTouch(at); }
  // Sets the clock rather than advancing it, so a test can also go back to an earlier moment.
  void At(uint32_t ms) { Board::SetClockTicks(Board::ClockTicksForMilliseconds(start + ms)); }
  // Gives copies in the order they were recorded, so a result keeps its size and contents when
  // more is drawn or the recorder is cleared.
  static std::vector<Drawing> Calls(Call call) {
    std::vector<Drawing> found;
    for (const Drawing& d : indicator_graphics::Drawings())
      if (d.call == call) found.push_back(d);
    return found;
  }
  // The frame (1 to 8) whose pixels a SetPixelMapPixels drawing gave.
  uint32_t FrameOf(const Drawing& d) const {
    // Skips the picture and the mask: frame 1 is images[2] and frame 8 is images[9]. The answer 0
    // means that no frame matches.
    for (uint32_t frame = 1; frame <= 8; ++frame)
      if (d.image == images[1 + frame]) return frame;
    return 0;
  }

  RAMReference images[10];
  uint32_t start = 0;
};

TEST_F(TouchIndicatorTest, ATouchReleasedWithinHalfASecondShowsOnlyTheFingerprint) {
  Touch({5000, 6000});
  TouchInput_ShowFingerprint();
  // The last drive comes at 490 ms, one step short of the 500 ms at which the first frame would
  // fall due.
  for (uint32_t ms = 0; ms < 500; ms += 10) {
    At(ms);
    TouchInput_DriveBusyCursor();
  }
  TouchInput_HideFingerprint();
  EXPECT_TRUE(FingerprintHidePending());
  // The hide alone has erased nothing yet; this operation copies the pixels back and so gives the
  // second of the two drawings.
  ClassMethod(kTouchInputClass, kHideTouchIndicatorIfPendingClassOperation);
  const auto drawings = indicator_graphics::Drawings();
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_EQ(drawings[0].call, Call::kDrawImage);
  EXPECT_EQ(drawings[0].image, iFingerprint);
  EXPECT_EQ(drawings[0].at, (Dot{5000, 6000}));
  EXPECT_EQ(drawings[0].canvas, indicator_graphics::kScreenCanvas);
  EXPECT_EQ(drawings[0].clip, 0u);
  EXPECT_EQ(drawings[1].call, Call::kCopyPixelsToScreen);
  EXPECT_EQ(drawings[1].box, indicator_graphics::ImageBoundsBox(iFingerprint, {5000, 6000}));
  EXPECT_EQ(TouchIndicator().fingerFlags, 0);
}

// The rule: the first step 500 ms after the show, then one every 250 ms, so
// frame 8 comes at 2,250 ms and frame 1 again at 2,500.
TEST_F(TouchIndicatorTest, WorkPastHalfASecondStepsTheBusyCursorThroughItsFramesAndRoundAgain) {
  // The clip differs from the 0 that the fingerprint is drawn with, so the checks after the show
  // can tell a restored state from one the drawing left behind.
  indicator_graphics::SetCurrentCanvasAndClip(7, 9);
  Touch({60000, 40000});
  TouchInput_ShowFingerprint();
  EXPECT_EQ(indicator_graphics::CurrentCanvas(), 7u) << "the canvas and clip are put back";
  EXPECT_EQ(indicator_graphics::CurrentClip(), 9u);
  std::vector<std::pair<uint32_t, uint32_t>> steps;  // (ms, frame)
  // Ending at 2600 ms takes in the return to frame 1 at 2500 and stops before the next step would
  // be due at 2750.
  for (uint32_t ms = 0; ms <= 2600; ms += 10) {
    At(ms);
    // Most drives draw nothing. A count that has grown across the call marks the ones that made a
    // step, and the newest entry tells the frame.
    const size_t before = Calls(Call::kSetPixelMapPixels).size();
    TouchInput_DriveBusyCursor();
    const auto frames = Calls(Call::kSetPixelMapPixels);
    if (frames.size() > before) steps.emplace_back(ms, FrameOf(frames.back()));
  }
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{500, 1},  {750, 2},  {1000, 3}, {1250, 4},
                                                               {1500, 5}, {1750, 6}, {2000, 7}, {2250, 8},
                                                               {2500, 1}};
  EXPECT_EQ(steps, expected);
  // The first step erased the fingerprint; each step drew through the mask.
  const auto copies = Calls(Call::kCopyPixelsToScreen);
  // Only the fingerprint was copied back: stepping from one frame to the next makes no copy of its
  // own.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].box, indicator_graphics::ImageBoundsBox(iFingerprint, {60000, 40000}));
  const auto masks = Calls(Call::kMaskPixels);
  ASSERT_EQ(masks.size(), 9u);
  EXPECT_EQ(masks[0].image, images[0]);
  EXPECT_EQ(masks[0].mask, images[1]);
  // The square is 32 pixels wide, 16 to either side of the touch, which lies far enough from the
  // edges not to be pinned.
  EXPECT_EQ(masks[0].box, (Box{60000 - 16 * kUnit, 40000 - 16 * kUnit, 60000 + 16 * kUnit, 40000 + 16 * kUnit}));
  EXPECT_EQ(masks[0].source, (Box{0, 0, 32 * kUnit, 32 * kUnit}));
  EXPECT_EQ(TouchIndicator().fingerFlags & (kFingerprintDrawn | kBusyCursorDrawn), kBusyCursorDrawn);

  TouchInput_HideFingerprintNow();
  const auto erased = Calls(Call::kCopyPixelsToScreen);
  ASSERT_EQ(erased.size(), 2u);
  EXPECT_EQ(erased[1].box, masks[0].box) << "the busy cursor's square is copied back";
}

TEST_F(TouchIndicatorTest, NearACornerTheBusyCursorIsPinnedInsideWhileTheFingerprintStaysAtTheTouch) {
  struct Case {
    Dot touch;
    Dot centre;
  };
  // Half the cursor's 32 pixels, the least distance its centre may keep from an edge. The last
  // case shows that each axis is pinned on its own: a touch at pixel (240, 3) gives the centre
  // (240, 16), so the square covers 224 to 256 across and 0 to 32 down.
  const int32_t inset = 16 * kUnit;
  const int32_t width = 480 * kUnit, height = 320 * kUnit;
  const Case cases[] = {
      {{0, 0}, {inset, inset}},
      {{width - 1, height - 1}, {width - inset, height - inset}},
      {{100, height - 100}, {inset, height - inset}},
      {{width / 2, 3 * kUnit}, {width / 2, inset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.touch.h << ", " << c.touch.v);
    indicator_graphics::ClearDrawings();
    Touch(c.touch);
    TouchInput_ShowFingerprint();
    // Draws a frame without waiting for the half second; the clock stands still throughout this
    // test.
    TouchInput_DriveBusyCursorNow();
    // Pinning moves only the busy cursor's position; the touch's own position is kept as given.
    EXPECT_EQ(TouchIndicator().crosshairPosition, c.touch);
    EXPECT_EQ(TouchIndicator().busyCursorPosition, c.centre);
    const auto masks = Calls(Call::kMaskPixels);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_GE(masks[0].box.left, 0);
    EXPECT_GE(masks[0].box.top, 0);
    EXPECT_LE(masks[0].box.right, width);
    EXPECT_LE(masks[0].box.bottom, height);
    // Ends this case's show. If it were still held, the next show would be a nested one and draw
    // nothing.
    TouchInput_HideFingerprintNow();
  }
}

TEST_F(TouchIndicatorTest, NestedShowsNeedAsManyHidesAndSurplusHidesKeepTheLevelAtZero) {
  Touch({100, 100});
  TouchInput_ShowFingerprint();
  TouchInput_ShowFingerprint();
  EXPECT_EQ(Calls(Call::kDrawImage).size(), 1u) << "only the first show draws";
  TouchInput_HideFingerprint();
  // Two shows made the level 2, so the first hide only brings it to 1 and leaves no hide pending.
  EXPECT_EQ(BusyCursorLevel(), 1);
  EXPECT_FALSE(FingerprintHidePending());
  TouchInput_HideFingerprint();
  EXPECT_EQ(BusyCursorLevel(), 0);
  EXPECT_TRUE(FingerprintHidePending());
  // If this hide took the level to -1, the next show would only reach 0 instead of 1.
  TouchInput_HideFingerprint();
  EXPECT_EQ(BusyCursorLevel(), 0);
  TouchInput_ShowFingerprint();
  EXPECT_EQ(BusyCursorLevel(), 1);
  EXPECT_FALSE(FingerprintHidePending()) << "the show carried out the pending hide";
  // The single copy is the erasing that the last show did before drawing its own fingerprint, the
  // second image in all.
  EXPECT_EQ(Calls(Call::kCopyPixelsToScreen).size(), 1u);
  EXPECT_EQ(Calls(Call::kDrawImage).size(), 2u);
  // That show still holds the indicator: a nested pair leaves it shown.
  TouchInput_ShowFingerprint();
  TouchInput_HideFingerprint();
  EXPECT_EQ(BusyCursorLevel(), 1);
  EXPECT_FALSE(FingerprintHidePending());
}

TEST_F(TouchIndicatorTest, NothingIsDrawnOrErasedBeforeTheFirstOffscreenRedraw) {
  // Overrides the valid buffer that the fixture sets up. Even the immediate hide must then leave
  // the screen alone.
  SetOffscreenValid(false);
  Touch({100, 100});
  TouchInput_ShowFingerprint();
  TouchInput_HideFingerprintNow();
  EXPECT_TRUE(indicator_graphics::Drawings().empty());
}

TEST_F(TouchIndicatorTest, DuringTheBootTheCentredBusyCursorRunsWithoutAFingerprint) {
  // The fixture starts at kFull, so the early stage has to be set before the indicator is used.
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  Touch({100, 100});
  ClassMethod(kTouchInputClass, kDisableTouchIndicatorClassOperation);
  ClassMethod(kTouchInputClass, kEnableTouchIndicatorClassOperation);
  Intrinsic(system_services::kShowCenteredBusyCursorIntrinsic);
  // The touch set above is no longer current, and the positions below are the middle of the 480 by
  // 320 screen, not (100, 100).
  EXPECT_EQ(iCurrentTouchInput, nilObject);
  EXPECT_TRUE(Calls(Call::kDrawImage).empty());
  const auto masks = Calls(Call::kMaskPixels);
  ASSERT_EQ(masks.size(), 1u) << "the first frame at once";
  const Dot centre{240 * kUnit, 160 * kUnit};
  EXPECT_EQ(TouchIndicator().busyCursorPosition, centre);
  EXPECT_EQ(TouchIndicator().crosshairPosition, centre);
  EXPECT_EQ(PowerStandIn::PostponeSleepCount(), 0u) << "no postponing before kFull";
}

TEST_F(TouchIndicatorTest, ADisabledIndicatorShowsNothingUntilItIsEnabled) {
  Touch({100, 100});
  TouchInput_ShowFingerprint();
  ClassMethod(kTouchInputClass, kDisableTouchIndicatorClassOperation);
  EXPECT_EQ(Calls(Call::kCopyPixelsToScreen).size(), 1u) << "disabling hides it now";
  indicator_graphics::ClearDrawings();
  TouchInput_ShowFingerprint();
  // Well past the 500 ms, so it is the disabling, not the time, that keeps the busy cursor away.
  At(1000);
  TouchInput_DriveBusyCursor();
  EXPECT_TRUE(indicator_graphics::Drawings().empty());
  // Two shows without a hide would make 2; the one before the disabling no longer counts.
  EXPECT_EQ(BusyCursorLevel(), 1) << "the level still counts";
  // Balances the show made while disabled, so that the show after enabling is a first one and
  // draws.
  TouchInput_HideFingerprint();
  ClassMethod(kTouchInputClass, kEnableTouchIndicatorClassOperation);
  TouchInput_ShowFingerprint();
  EXPECT_EQ(Calls(Call::kDrawImage).size(), 1u);
}

TEST_F(TouchIndicatorTest, ABusyStepPostponesSleepOnceThirtySecondsHavePassed) {
  struct Case {
    uint32_t after;
    bool postpones;
  };
  for (const Case& c : {Case{29999, false}, Case{30000, true}}) {
    SCOPED_TRACE(c.after);
    // Each case must begin at the same moment. Left at the first case's 29999 ms, the second would
    // measure only 1 ms up to its 30000.
    At(0);
    PowerStandIn::Reset();
    // Starts the thirty seconds and is itself counted, so the expected count is 1 without a
    // further postponement and 2 with one.
    PowerStandIn::PostponeSleep();
    Touch({100, 100});
    TouchInput_ShowFingerprint();
    At(c.after);
    TouchInput_DriveBusyCursor();
    EXPECT_EQ(PowerStandIn::PostponeSleepCount(), c.postpones ? 2u : 1u);
    TouchInput_HideFingerprintNow();
  }
}

TEST_F(TouchIndicatorTest, UpdateRedrawsWhatIsShownOrCarriesOutAPendingHide) {
  Touch({100, 100});
  TouchInput_ShowFingerprint();
  indicator_graphics::ClearDrawings();
  ClassMethod(kTouchInputClass, kUpdateTouchIndicatorClassOperation);
  ASSERT_EQ(indicator_graphics::Drawings().size(), 1u);
  EXPECT_EQ(indicator_graphics::Drawings()[0].call, Call::kDrawImage);

  // Past 500 ms, so the drive replaces the fingerprint with the first frame and the next update
  // has the busy cursor to redraw.
  At(600);
  TouchInput_DriveBusyCursor();
  indicator_graphics::ClearDrawings();
  ClassMethod(kTouchInputClass, kUpdateTouchIndicatorClassOperation);
  EXPECT_TRUE(Calls(Call::kDrawImage).empty()) << "the fingerprint gave way to the busy cursor";
  EXPECT_EQ(Calls(Call::kMaskPixels).size(), 1u);

  TouchInput_HideFingerprint();
  indicator_graphics::ClearDrawings();
  ClassMethod(kTouchInputClass, kUpdateTouchIndicatorClassOperation);
  // With the hide pending, the update erases instead of redrawing, and clears the flags with it.
  EXPECT_EQ(Calls(Call::kCopyPixelsToScreen).size(), 1u);
  EXPECT_TRUE(Calls(Call::kMaskPixels).empty());
  EXPECT_EQ(TouchIndicator().fingerFlags, 0);
}

// A busy cursor driven while run-soon work runs, or from inside a drawing
// (the graphics calling back), draws nothing.
uint32_t gNestedMasks = 0;
// Serves as the mask-drawing routine and drives the cursor again from inside it. Were the nested
// drive let through, it would come back here and the count would pass 1.
void MaskAndDriveAgain(RAMReference, RAMReference, const Box&, const Box&) {
  ++gNestedMasks;
  TouchInput_DriveBusyCursorNow();
}

TEST_F(TouchIndicatorTest, DrivingInsideRunSoonWorkOrInsideADrawingDrawsNothing) {
  Touch({100, 100});
  TouchInput_ShowFingerprint();
  At(1000);
  // Raised by hand to stand for running run-soon work, and lowered again before the second half of
  // the test.
  ++runSoonFalseLevel;
  TouchInput_DriveBusyCursor();
  --runSoonFalseLevel;
  EXPECT_TRUE(Calls(Call::kMaskPixels).empty());
  // The refused drive used up no frame, so the step is still due when the cursor is driven again
  // below.
  EXPECT_EQ(TouchIndicator().busyCursorIndex, 0u);

  TouchIndicatorGraphics nested;
  nested.screenCanvas = [] { return uint32_t(1); };
  nested.pixelSize = [](uint32_t) { return Dot{kUnit, kUnit}; };
  nested.setPixelMapPixels = [](RAMReference, RAMReference) {};
  nested.drawImage = [](RAMReference, Dot) {};
  nested.maskPixels = &MaskAndDriveAgain;
  // These routines replace the recorder's, so from here gNestedMasks does the counting. The
  // fixture's destructor takes them out again.
  SetTouchIndicatorGraphics(nested);
  gNestedMasks = 0;
  TouchInput_DriveBusyCursor();
  EXPECT_EQ(gNestedMasks, 1u) << "the nested drive found the reentrancy bit set";
  EXPECT_EQ(TouchIndicator().busyCursorIndex, 1u);
}

}  // namespace
