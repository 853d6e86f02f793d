// The touch-screen server at actor level over the sampling: polling makes
// one input per stroke, the input follows the pen through NextTouchPoint
// until it is done, and the calibration lives in iCalibrationBounds and the
// kernel-wide copy.
#include "Input/TouchscreenServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "TouchWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

using namespace touch_world;

// Drives the server as a client would, by sending operations, while TouchWorld plays the pen.
// Readings go in through PenDown, sampling turns them into a stroke in the touch queue, and a poll
// turns a new stroke into an input. The input then reads samples from its stroke until the stroke
// ends, is taken by another touch or is let go. The board, the kernel-wide calibration and
// iCalibrationBounds are state that outlives a single call, so the tests set what they depend on
// before they send anything.
class TouchscreenServerTest : public ::testing::Test, public TouchWorld {
 protected:
  // The revision comes first because Init takes its default calibration from it; revision 0 gives
  // 136, 212, 959, 885, 55, 55. The kernel-wide copy is emptied before Init, so that what a test
  // reads there later was not left by an earlier test.
  TouchscreenServerTest() {
    Board::SetTouchChipRevision(0);
    SetCurrentTouchCalibration({});
    Send(server, kInputInitOperation, Arguments(0));
  }

  // Tells by the queue's length whether the poll added an input: nil when it did not grow,
  // otherwise the newest entry. The queue is not drained here, so a second call compares with the
  // longer length.
  RAMReference Poll() {
    const size_t before = Queued().size();
    Send(server, kPollOperation);
    const auto queued = Queued();
    return queued.size() > before ? queued.back() : nilObject;
  }
  // Expected points come from the library's own scaling, so a match shows which sample was chosen.
  // The scaling itself is pinned by the literal 61365 further down.
  static Dot Scaled(uint16_t x, uint16_t y) { return ScaleRawTouchPoint(x, y); }
};

// The fade handler pulses the touch control's bit 11 (register 9) through
// the engine, with the pen's pin disabled around it and armed again after.
TEST_F(TouchscreenServerTest, TheClassResetRunsTheFadeHandlerOnceOnChipRevisionsThreeAndFive) {
  for (uint32_t revision = 0; revision <= 7; ++revision) {
    SCOPED_TRACE(revision);
    Board::SetTouchChipRevision(revision);
    // Recording starts after the revision is set and stops after the interrupts are taken, so it
    // covers the reset together with whatever it leaves to interrupt level.
    Board::StartRecordingRegisterWrites();
    ClassMethod(kTouchscreenServerClass, kResetClassOperation);
    TakeInterrupts();
    std::vector<uint16_t> touchControl;
    // Keeps writes whose bits 27 to 30 hold register number 9 and whose bit 26 is set; the low 16
    // bits are the register's value. For example 0x4C000800 passes, since 0x4C000800 >> 27 is 9,
    // and is kept as 0x0800, which has bit 11 set.
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
      if (w.address == Board::kSystemControllerRegisterBlock + 128 && ((w.value >> 27) & 0xF) == 9 &&
          (w.value & 0x04000000) != 0)
        touchControl.push_back(uint16_t(w.value));
    const bool fades = revision == 3 || revision == 5;
    const auto set = std::find_if(touchControl.begin(), touchControl.end(), [](uint16_t v) { return (v & 0x800) != 0; });
    EXPECT_EQ(std::count_if(touchControl.begin(), touchControl.end(), [](uint16_t v) { return (v & 0x800) != 0; }),
              fades ? 1 : 0);
    // When no write set the bit, `set` is the end iterator and must not be dereferenced; the count
    // above has already reported that failure.
    if (fades && set != touchControl.end()) {
      // This has to be an ASSERT: if the setting write were the last one, set[1] would read past
      // the end of the vector.
      ASSERT_NE(set + 1, touchControl.end());
      EXPECT_EQ(set[1] & 0x800, 0) << "the bit is cleared again at once";
    }
    EXPECT_EQ(TheTouchQueue().TouchMode(), kWaitingForPenDown);
    // The two registers are combined, so the bit may stand in either of them.
    EXPECT_EQ((Board::IoControllerRegister(2) | Board::IoControllerRegister(3)) & 0x1000, 0x1000)
        << "the pen's pin is armed";
  }
  Board::SetTouchChipRevision(0);
}

TEST_F(TouchscreenServerTest, InitMakesTheBoundsWithTheRevisionsDefaultsAndJoinsTheServers) {
  struct Case {
    uint32_t revision;
    TouchCalibration expected;
  };
  // The values stand in the order horizontalMin, verticalMin, horizontalMax, verticalMax,
  // thresholdPressure, stillTouchingThreshold.
  const Case cases[] = {
      {2, {28, 65, 751, 763, 500, 600}},
      {3, {148, 191, 1023, 1023, 105, 95}},
      {6, {136, 212, 959, 885, 55, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    // With the bounds gone the new server has to make them again. Left in place, they would keep
    // the values of the constructor's server or of the previous case.
    iCalibrationBounds = nilObject;
    Board::SetTouchChipRevision(c.revision);
    RAMReference touchServer = Object_NewTransient(kTouchscreenServerClass, 0);
    ASSERT_TRUE(Object_HasObject(iCalibrationBounds.Value()));
    EXPECT_EQ(ReadCalibrationBounds(Object_PeekExtra(iCalibrationBounds)), c.expected);
    EXPECT_EQ(CurrentTouchCalibration(), c.expected);
    EXPECT_TRUE(Ask(touchServer, kDefaultCalibrationOperation));
    // The thresholds are 16-bit values, so just the low half of the answer is compared.
    EXPECT_EQ(Send(touchServer, kThresholdPressureOperation) & 0xFFFF, c.expected.thresholdPressure);
    EXPECT_EQ(Send(touchServer, kStillTouchingThresholdOperation) & 0xFFFF, c.expected.stillTouchingThreshold);
    EXPECT_EQ(Send(touchServer, kVerticalMaxOperation), c.expected.verticalMax);
    EXPECT_NE(Send(iInputServerList, kSearchOperation, Arguments(touchServer.Value())), 0u);
  }
  // A second server finds the bounds there and leaves them.
  Send(server, kSetHorizontalMinOperation, Arguments(1));
  Object_NewTransient(kTouchscreenServerClass, 0);
  // The board is still at revision 6 here, whose default is 136, so a server that rewrote the
  // bounds would show up as 136 instead of 1.
  EXPECT_EQ(CurrentTouchCalibration().horizontalMin, 1u);
}

TEST_F(TouchscreenServerTest, EverySetterClearsTheDefaultAndWritesTheBoundsAndTheKernelCopy) {
  struct Case {
    const char* what;
    OperationNumber setter;
    uint32_t value;
    TouchCalibration expected;  // from the defaults 136, 212, 959, 885, 55, 55
  };
  const Case cases[] = {
      {"horizontalMin", kSetHorizontalMinOperation, 10, {10, 212, 959, 885, 55, 55}},
      {"verticalMin", kSetVerticalMinOperation, 20, {136, 20, 959, 885, 55, 55}},
      {"horizontalMax", kSetHorizontalMaxOperation, 1000, {136, 212, 1000, 885, 55, 55}},
      {"verticalMax", kSetVerticalMaxOperation, 900, {136, 212, 959, 900, 55, 55}},
      {"thresholdPressure", kSetThresholdPressureOperation, 70, {136, 212, 959, 885, 70, 55}},
      {"stillTouchingThreshold", kSetStillTouchingThresholdOperation, 80, {136, 212, 959, 885, 55, 80}},
  };
  const TouchCalibration defaults = DefaultTouchCalibration(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order of this reset matters. The threshold setters also write the kernel copy and clear
    // the default flag, so they run first; then both copies of the calibration are overwritten
    // directly, and the flag is set last.
    Send(server, kSetThresholdPressureOperation, Arguments(defaults.thresholdPressure));
    Send(server, kSetStillTouchingThresholdOperation, Arguments(defaults.stillTouchingThreshold));
    SetCurrentTouchCalibration(defaults);
    Object_SetExtraSize(iCalibrationBounds, kCalibrationBoundsSize);
    WriteCalibrationBounds(Object_BeginModifyExtra(iCalibrationBounds), defaults);
    Object_EndModifyExtra(iCalibrationBounds);
    Send(server, kSetDefaultCalibrationOperation, Arguments(1));
    ASSERT_TRUE(Ask(server, kDefaultCalibrationOperation));

    Send(server, c.setter, Arguments(c.value));
    EXPECT_FALSE(Ask(server, kDefaultCalibrationOperation));
    EXPECT_EQ(CurrentTouchCalibration(), c.expected);
    // The bounds go to iCalibrationBounds, the thresholds to the server.
    TouchCalibration stored = ReadCalibrationBounds(Object_PeekExtra(iCalibrationBounds));
    // Puts the server's thresholds over those read from the bounds object, so that one comparison
    // covers all six fields.
    stored.thresholdPressure = uint16_t(Send(server, kThresholdPressureOperation));
    stored.stillTouchingThreshold = uint16_t(Send(server, kStillTouchingThresholdOperation));
    EXPECT_EQ(stored, c.expected);
    EXPECT_EQ(Send(server, kHorizontalMinOperation), c.expected.horizontalMin);
    EXPECT_EQ(Send(server, kVerticalMinOperation), c.expected.verticalMin);
    EXPECT_EQ(Send(server, kHorizontalMaxOperation), c.expected.horizontalMax);
    EXPECT_EQ(Send(server, kVerticalMaxOperation), c.expected.verticalMax);
  }
}

TEST_F(TouchscreenServerTest, MicronToRawOfTheOriginIsTheMinimumAndEqualBoundsUseTheDefaultPair) {
  Dot screen{0, 0}, raw;
  Intrinsic(kMicronToRawIntrinsic, ArgumentWord(&screen), Arguments(&raw));
  EXPECT_EQ(raw, (Dot{136, 212}));
  // Minimum and maximum both become 500, an extent of zero. The vertical pair is untouched, and
  // the horizontal one falls back to 136 and 959 for the conversion.
  Send(server, kSetHorizontalMinOperation, Arguments(500));
  Send(server, kSetHorizontalMaxOperation, Arguments(500));
  Intrinsic(kMicronToRawIntrinsic, ArgumentWord(&screen), Arguments(&raw));
  EXPECT_EQ(raw, (Dot{136, 212})) << "no division by an empty extent";
  EXPECT_EQ(Send(server, kHorizontalMinOperation), 500u) << "the bound is kept as set";
  // Sampling with the equal pair scales with the default pair too.
  PenDown(Readings({{547, 548}, {547, 548}, {547, 548}}));
  const RAMReference input = Poll();
  ASSERT_FALSE(input.IsNil());
  EXPECT_EQ(PointOf(input, kStartPointOperation), Scaled(547, 548));
  // A fixed number, so that the check does not rest on Scaled alone. With the default pair, 547
  // lies 411 above the minimum in an extent of 823, just under half way across.
  EXPECT_EQ(PointOf(input, kStartPointOperation).h, 61365);
}

TEST_F(TouchscreenServerTest, PollQueuesOneInputPerNewStrokeWithItsScaledStart) {
  EXPECT_TRUE(Poll().IsNil());
  // The button is held only while the pen goes down and is released before the poll. The option
  // key seen at the end must therefore come from the stroke's start, not from the moment the input
  // was made.
  Board::SetHardwareOptionButton(true);
  PenDown(Readings({{300, 400}, {310, 410}, {320, 420}}), false);
  Board::SetHardwareOptionButton(false);
  EXPECT_TRUE(Ask(server, kBusyOperation)) << "the pen is down";
  const RAMReference input = Poll();
  ASSERT_FALSE(input.IsNil());
  EXPECT_TRUE(Poll().IsNil()) << "one input for the stroke";
  EXPECT_EQ(StrokeAt(0).TouchFlags() & (kStrokeInUse | kStrokeInputCreated), kStrokeInUse | kStrokeInputCreated);
  EXPECT_EQ(StrokeAt(0).TouchscreenInput(), input);
  EXPECT_TRUE(Object_Implements(input, kTouchscreenInputClass));
  EXPECT_EQ(TouchscreenInput_Server(input), server);
  // The start is the second reading, 310 and 410; the first one, 300 and 400, does not appear in
  // the stroke's start.
  EXPECT_EQ(PointOf(input, kStartPointOperation), Scaled(310, 410));
  EXPECT_EQ(PointOf(input, kRawStartPointOperation), (Dot{310, 410}));
  EXPECT_EQ(Send(input, kRawStartPressureOperation), kReportedTouchPressure);
  EXPECT_EQ(Send(input, kStartTimeOperation), StrokeAt(0).StartWhen());
  EXPECT_TRUE(Ask(input, kStartOptionKeyOperation));
}

TEST_F(TouchscreenServerTest, AnInputFollowsThePenAndIsDoneAtTheStrokesLastTime) {
  // Passing false keeps the pen down after the start, so the later readings are still to be
  // sampled when the input is made.
  PenDown(Readings({{300, 400}, {310, 410}, {320, 420}, {330, 430}, {340, 440}, {350, 450}}), false);
  const RAMReference input = Poll();
  ASSERT_FALSE(input.IsNil());
  NextSample();
  NextSample();  // two samples wait: 320 and 330
  EXPECT_FALSE(Ask(input, kDoneOperation));
  // Waiting takes the samples oldest first; without waiting the latest.
  Dot dot;
  // Starts at 1 so that the 0 expected below proves the call wrote it.
  uint8_t done = 1;
  Send(input, kLatestPointDetailedOperation, Arguments(1, &dot, nullptr, nullptr, &done));
  EXPECT_EQ(dot, Scaled(320, 420));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(PointOf(input, kRawLatestPointOperation), (Dot{330, 430})) << "the latest sample";
  EXPECT_EQ(Send(input, kRawLatestPressureOperation), kReportedTouchPressure);

  Sample();  // the rest, then the pen lifts
  // The end time is read before the clock moves on by 100 ms, so an input that stopped at the time
  // of asking would give a different value.
  const uint32_t endWhen = StrokeAt(0).EndWhen();
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(100));
  EXPECT_EQ(Send(input, kInputTimeOperation), endWhen);
  EXPECT_TRUE(Ask(input, kDoneOperation));
  EXPECT_EQ(Input_StopTime(input), endWhen);
  // The final reading, 350 and 450, is not part of the stroke; the last sample is the one before
  // it.
  EXPECT_EQ(PointOf(input, kLatestPointOperation), Scaled(340, 440)) << "the stroke's last sample";
  EXPECT_EQ(StrokeAt(0).TouchFlags() & kStrokeInUse, 0) << "the done input let its stroke go";
  EXPECT_FALSE(Ask(server, kBusyOperation));

  // Done, it asks the server no more.
  const uint32_t calls = gNextTouchPointCalls;
  Ask(input, kDoneOperation);
  PointOf(input, kLatestPointOperation);
  Send(input, kInputTimeOperation);
  Ask(input, kLatestOptionKeyOperation);
  EXPECT_EQ(gNextTouchPointCalls, calls);
}

TEST_F(TouchscreenServerTest, SettingALiveInputDoneLetsItsStrokeGoFirst) {
  // The pen stays down, so the stroke is still live when the input is told it is done.
  PenDown(Readings({{300, 400}, {310, 410}, {320, 420}}), false);
  const RAMReference input = Poll();
  ASSERT_FALSE(input.IsNil());
  const uint32_t now = Now();
  Send(input, kSetDoneOperation, Arguments(now));
  EXPECT_EQ(Input_StopTime(input), now);
  EXPECT_EQ(StrokeAt(0).TouchFlags() & (kStrokeInUse | kStrokeLocked), 0);
  EXPECT_TRUE(StrokeAt(0).TouchscreenInput().IsNil());
  // The stroke goes on at interrupt level but belongs to no input: a poll
  // makes none for it, and the next pen-down takes it.
  EXPECT_TRUE(Poll().IsNil());
}

TEST_F(TouchscreenServerTest, AnInputWhoseStrokeWasTakenFinishesNow) {
  // The pen lifts here, but the input has not yet read its stroke to the end and still refers to
  // stroke 0.
  PenDown(Readings({{300, 400}, {310, 410}, {320, 420}}));
  const RAMReference input = Poll();
  ASSERT_FALSE(input.IsNil());
  // Every other stroke is in use and locked: the next touch reuses stroke 0.
  for (int32_t i = 1; i < int32_t(kTouchStrokes); ++i) {
    PenDown(Readings({{500, 500}, {500, 500}, {500, 500}}));
    LockStroke(i);
  }
  PenDown(Readings({{600, 600}, {600, 600}, {600, 600}}));
  // Checks the setup: unless the new touch landed in stroke 0, the input would still own its
  // stroke and the rest would prove nothing.
  ASSERT_EQ(StrokeAt(0).StartSample().xPoint, 600);
  // Moves the clock away from the times in the strokes, so that `now` can be told from them.
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(7));
  const uint32_t now = Now();
  EXPECT_EQ(Send(input, kInputTimeOperation), now);
  EXPECT_TRUE(Ask(input, kDoneOperation));
  EXPECT_EQ(Input_StopTime(input), now);
}

}  // namespace
