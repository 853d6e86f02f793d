// Touch inputs and their dispatch: the option keys, the points, and the
// tool's tracking with iCurrentTouchInput and the fingerprint around it.
#include "Input/TouchInput.h"

#include <gtest/gtest.h>

#include "TouchWorld.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

using namespace touch_world;
using indicator_graphics::Call;

class TouchInputTest : public ::testing::Test, public TouchWorld {
 protected:
  TouchInputTest() {
    iCurrentTool = Object_NewTransient(kViewClass, 0);
    target = Object_NewTransient(kViewClass, 0);
    SetToolTarget(target);
  }

  RAMReference target;
};

TEST_F(TouchInputTest, TheOptionKeysAnswerFalseWhileTheOptionIsDisabled) {
  struct Case {
    bool held;
    bool disabled;
    bool expected;
  };
  // All four combinations; the key counts only when it is held and the option isn't disabled.
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.held << ", disabled " << c.disabled);
    RAMReference touch = NewTouch({100, 200}, c.held);
    Send(touch, kSetOptionDisabledOperation, Arguments(c.disabled ? 1 : 0));
    EXPECT_EQ(Ask(touch, kOptionDisabledOperation), c.disabled);
    EXPECT_EQ(Ask(touch, kLatestOptionKeyOperation), c.expected);
    EXPECT_EQ(Ask(touch, kStartOptionKeyOperation), c.expected);
    EXPECT_EQ(Ask(touch, kAnyOptionKeyOperation), c.expected);
  }
}

TEST_F(TouchInputTest, InitSetsBothPointsAndTheDetailedQueriesFillWhatTheyAreGiven) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(200000));
  // The start time differs from the clock's 200000, so the queries below show which of the two
  // they give. The point left of the screen is kept as it is.
  RAMReference touch = NewTouch({-5, 77}, true, 150000);
  EXPECT_EQ(PointOf(touch, kStartPointOperation), (Dot{-5, 77}));
  EXPECT_EQ(PointOf(touch, kLatestPointOperation), (Dot{-5, 77}));
  // A stop time of 0 marks a touch still going on, for which the latest point's time is the
  // present.
  EXPECT_EQ(Input_StopTime(touch), 0u);

  Dot dot;
  // The starting values are the opposite of the expected answers, so a result left unwritten would
  // show.
  uint8_t option = 0, done = 1;
  uint32_t time = 0;
  Send(touch, kLatestPointDetailedOperation, Arguments(0, &dot, &option, &time, &done));
  EXPECT_EQ(dot, (Dot{-5, 77}));
  EXPECT_EQ(option, 1);
  EXPECT_EQ(time, 200000u) << "going on: now";
  EXPECT_EQ(done, 0);
  // Null pointers are allowed for answers the caller doesn't want.
  Send(touch, kLatestPointDetailedOperation, Arguments(0, nullptr, nullptr, nullptr, nullptr));  // nothing asked
  Send(touch, kStartPointDetailedOperation, Arguments(&dot, &option, &time));
  EXPECT_EQ(time, 150000u);
}

TEST_F(TouchInputTest, OptionKeyIsTheButtonOutsideADispatchAndTheTouchsKeyInsideOne) {
  Board::SetHardwareOptionButton(true);
  EXPECT_TRUE(Intrinsic(kOptionKeyIntrinsic) & 0xFF);
  EXPECT_TRUE(Intrinsic(kHardwareOptionKeyIntrinsic) & 0xFF);
  // The button is still held here, so only the touch's own key can explain the false answer; the
  // next touch turns the case round.
  iCurrentTouchInput = NewTouch({1, 1}, false);
  EXPECT_FALSE(Intrinsic(kOptionKeyIntrinsic) & 0xFF) << "the touch was made without the key";
  Board::SetHardwareOptionButton(false);
  iCurrentTouchInput = NewTouch({1, 1}, true);
  EXPECT_TRUE(Intrinsic(kOptionKeyIntrinsic) & 0xFF);
  iCurrentTouchInput = nilObject;
  EXPECT_FALSE(Intrinsic(kOptionKeyIntrinsic) & 0xFF);
}

TEST_F(TouchInputTest, DispatchLetsTheToolTrackTheTouchOnlyWhenToolAndTargetExist) {
  struct Case {
    const char* what;
    bool tool;
    bool target;
  };
  const Case cases[] = {{"both", true, true}, {"no tool", false, true}, {"no target", true, false}};
  // Kept apart because the loop overwrites iCurrentTool with nil in one case and needs the object
  // again in the next.
  const RAMReference tool = iCurrentTool;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetToolRecord();
    iCurrentTool = c.tool ? tool : nilObject;
    SetToolTarget(c.target ? target : nilObject);
    // Must come before the clearing: with a hide still pending, the show would erase first, and
    // drawings[0] would be that copy instead of the fingerprint.
    ClassMethod(kTouchInputClass, kHideTouchIndicatorIfPendingClassOperation);  // the redraw after the last touch
    indicator_graphics::ClearDrawings();
    RAMReference touch = NewTouch({3000, 4000});
    Send(touch, kDispatchInputOperation);
    ASSERT_EQ(TouchTargetCount(), c.tool && c.target ? 1u : 0u);
    if (c.tool && c.target) {
      const TrackedTouch tracked = LastTrackedTouch();
      EXPECT_EQ(tracked.tool, tool);
      EXPECT_EQ(tracked.target, target);
      EXPECT_EQ(tracked.input, touch);
      EXPECT_EQ(tracked.currentTouchInput, touch) << "the touch is current while it is tracked";
    }
    // The fingerprint was drawn at the touch, and its hide is pending.
    const auto drawings = indicator_graphics::Drawings();
    // The fingerprint appears in all three cases, also when no tool tracks the touch.
    ASSERT_FALSE(drawings.empty());
    EXPECT_EQ(drawings[0].call, Call::kDrawImage);
    EXPECT_EQ(drawings[0].at, (Dot{3000, 4000}));
    EXPECT_EQ(iCurrentTouchInput, nilObject);
    EXPECT_EQ(BusyCursorLevel(), 0);
    EXPECT_TRUE(FingerprintHidePending());
  }
}

TEST_F(TouchInputTest, AFailingTrackingStillPutsTheCurrentInputAndTheFingerprintBack) {
  RAMReference failure = Object_NewTransient(kViewClass, 0);
  // The object serves as the exception itself, so comparing references shows that the same failure
  // reaches the caller.
  FailTouchTargetWith(failure);
  RAMReference touch = NewTouch({10, 10});
  const RAMReference caught = Try([&] { Send(touch, kDispatchInputOperation); });
  EXPECT_EQ(caught, failure) << "the failure goes on to the caller";
  EXPECT_EQ(iCurrentTouchInput, nilObject);
  // A level left at 1 would make the next touch's show a nested one, which draws no fingerprint.
  EXPECT_EQ(BusyCursorLevel(), 0);

  // So the next touch shows its indicator again.
  FailTouchTargetWith(nilObject);
  ClassMethod(kTouchInputClass, kHideTouchIndicatorIfPendingClassOperation);
  indicator_graphics::ClearDrawings();
  Send(NewTouch({20, 20}), kDispatchInputOperation);
  const auto drawings = indicator_graphics::Drawings();
  ASSERT_FALSE(drawings.empty());
  EXPECT_EQ(drawings[0].at, (Dot{20, 20}));
}

}  // namespace
