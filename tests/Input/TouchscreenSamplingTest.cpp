// The touch screen's sampling against the scripted touch converter, on the
// virtual clock: the pen-down interrupt and the converter's completions are
// delivered at the exception server's safe point, and the samples are
// taken by the kernel's interrupt-time timer.
#include "Input/TouchscreenSampling.h"

#include <gtest/gtest.h>

#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Servers/SibServer.h"
#include "Platform/Board/SerialInterfaceBus.h"

#include <vector>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "ClassWorldFixture/TestInterrupt.h"
#include "Input/TouchCalibration.h"
#include "Platform/Board/Backlight.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/TouchConverter.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using Board::TouchReading;
using Board::TouchReadingAt;

constexpr uint16_t kPressed = 200;

std::vector<TouchReading> Line(uint16_t x, uint16_t y, uint32_t count, int16_t step = 0) {
  std::vector<TouchReading> readings;
  for (uint32_t i = 0; i < count; ++i) readings.push_back(TouchReadingAt(uint16_t(x + step * int32_t(i)), y, kPressed));
  return readings;
}

std::vector<TouchReading> PenUp(uint32_t count) { return std::vector<TouchReading>(count, Board::PenUpReading()); }

class TouchscreenSamplingTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  TouchscreenSamplingTest() {
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    InstallTouchSamplingRoutines();
    SetCurrentTouchCalibration(DefaultTouchCalibration(0));
    BringUpSibEngine();
    ResetTouchQueue();
  }

  // One interrupt point, then one sample period after another until sampling
  // waits for the pen again (or `periods` have passed).
  static void Sample(uint32_t periods = 100000) {
    TakeInterrupts();
    for (uint32_t i = 0; i < periods && TheTouchQueue().touchMode != kWaitingForPenDown; ++i) {
      if (!Board::ClockAlarmArmed()) break;
      Board::AdvanceClockToAlarm();
      TakeInterrupts();
    }
  }
  static void Touch(const std::vector<TouchReading>& readings, uint32_t periods = 100000) {
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    Sample(periods);
  }
  static const TouchStroke& Stroke(int32_t index = 0) { return StrokeAt(index); }
  static std::vector<TouchSample> Waiting(int32_t index = 0) {
    const TouchStroke& stroke = Stroke(index);
    std::vector<TouchSample> samples;
    for (uint32_t n = 0; n < stroke.numSamples; ++n)
      samples.push_back(stroke.samples[(stroke.pullIndex + n) % kStrokeSamples]);
    return samples;
  }
};

TEST_F(TouchscreenSamplingTest, AStrokeStartsAtTheSecondValidReadingAndEndsAfterTenInvalidOnes) {
  const uint32_t penDown = Now();
  Touch({TouchReadingAt(300, 400, kPressed), TouchReadingAt(310, 410, kPressed), TouchReadingAt(320, 420, kPressed),
         TouchReadingAt(330, 430, kPressed)});
  const TouchStroke& stroke = Stroke();
  EXPECT_EQ(stroke.startSample, (TouchSample{0, 310, 410})) << "the first two readings fill the filter's history";
  EXPECT_EQ(stroke.startWhen, penDown) << "the first three readings are asked for at once";
  EXPECT_EQ(stroke.endSample, (TouchSample{0, 320, 420})) << "reported points lag one reading";
  EXPECT_GE(stroke.endWhen + 1, penDown + kSamplePeriod) << "the alarm's tick may lie a fraction before";
  EXPECT_LE(stroke.endWhen, penDown + kSamplePeriod);
  EXPECT_EQ(stroke.touchFlags, kStrokeInUse | kStrokeEnded);
  EXPECT_EQ(Waiting(), (std::vector<TouchSample>{{0, 320, 420}}));
  // Three readings started the stroke, one more made a sample, and the pen
  // went up: the fifth reading failed once, then nine more in a row.
  EXPECT_EQ(Board::TouchReadingsRequested(), 4u + kInvalidReadingsEndingAStroke);
  EXPECT_EQ(TheTouchQueue().touchMode, kWaitingForPenDown);
  EXPECT_EQ(TheTouchQueue().currentStroke, kNoStroke);
  EXPECT_TRUE(SibServer::Globals().Quiet()) << "no sample is being taken";
  EXPECT_EQ((Board::IoControllerRegister(2) | Board::IoControllerRegister(3)) & 0x1000, 0x1000)
      << "the chip's pen pin is armed again";
}

TEST_F(TouchscreenSamplingTest, EveryPenDownRestartsTheBacklightTimerAndSamplingAloneDoesNot) {
  Board::ResetBacklight();
  const uint32_t first = Now();
  Touch(Line(300, 400, 6), 2);
  EXPECT_EQ(Board::BacklightTimerRestarts(), 1u);
  EXPECT_EQ(Board::LastBacklightTimerRestart(), first);
  Sample();
  EXPECT_EQ(Board::BacklightTimerRestarts(), 1u) << "the samples of a stroke leave the timer alone";
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(1000));
  const uint32_t second = Now();
  Touch(Line(300, 400, 6));
  EXPECT_EQ(Board::BacklightTimerRestarts(), 2u);
  EXPECT_EQ(Board::LastBacklightTimerRestart(), second);
  EXPECT_GT(Board::LastBacklightTimerRestart(), first);
  Touch(PenUp(90));
  EXPECT_EQ(Board::BacklightTimerRestarts(), 3u) << "a pen-down that finds no valid reading restarts it too";
}

TEST_F(TouchscreenSamplingTest, EightyOneInvalidReadingsAtPenDownGoBackToWaitingWithoutAStroke) {
  struct Case {
    const char* what;
    uint32_t invalid;
    bool stroke;
  };
  const Case cases[] = {
      {"80 invalid, then a touch", 80, true},
      {"81 invalid", 81, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BringUpSibEngine();
    ResetTouchQueue();
    Board::ResetTouchConverter();
    ResetToWaitingForPenDown();
    std::vector<TouchReading> readings = PenUp(c.invalid - 2);
    // The two readings that fill the filter's history count as invalid too.
    for (const TouchReading& r : Line(500, 500, 3)) readings.push_back(r);
    Touch(readings);
    EXPECT_EQ((Stroke().touchFlags & kStrokeInUse) != 0, c.stroke);
    EXPECT_EQ(TheTouchQueue().touchMode, kWaitingForPenDown);
  }
}

TEST_F(TouchscreenSamplingTest, AWildReadingInTheMiddleOfAStrokeIsNeverReported) {
  std::vector<TouchReading> readings = Line(100, 200, 6, 2);  // 100 ... 110
  readings.push_back(TouchReadingAt(400, 200, kPressed));
  for (const TouchReading& r : Line(114, 200, 6, 2)) readings.push_back(r);
  Touch(readings);
  std::vector<uint16_t> xs{Stroke().startSample.xPoint};
  for (const TouchSample& s : Waiting()) xs.push_back(s.xPoint);
  for (uint16_t x : xs) EXPECT_LT(x, 130) << "the spike at 400 is dropped";
  // The wild reading is caught when the one after it arrives: that one is
  // invalid, and the pen's last reading is never reported (points lag one).
  EXPECT_EQ(xs, (std::vector<uint16_t>{102, 104, 106, 108, 110, 114, 116, 118, 120, 122}));
}

TEST_F(TouchscreenSamplingTest, AFullRingIsCompactedToItsOldestSampleAndFifteenAveragedPairs) {
  Board::ScriptTouchReadings(Line(100, 300, 40, 2));
  Board::RaisePenDown();
  TakeInterrupts();
  std::vector<TouchSample> before;
  for (uint32_t n = 1; n <= kStrokeSamples; ++n) {
    Board::SetHardwareOptionButton(n == 4);  // one sample with the option key
    Board::AdvanceClockToAlarm();
    TakeInterrupts();
    ASSERT_EQ(Stroke().numSamples, n < kStrokeSamples ? n : kStrokeSamples / 2) << n;
    const uint16_t period = Stroke().numSamples < kStrokeSamples / 2 ? kSamplePeriod : kSlowSamplePeriod;
    EXPECT_EQ(TouchSamplePeriod(), period) << n;
    EXPECT_EQ(QueuedTimerElement(TheTouchQueue().sampleTimer).MillisecondsLo(), Now() + period) << n;
    if (n == kStrokeSamples - 1) before = Waiting();
  }
  ASSERT_EQ(before.size(), kStrokeSamples - 1);
  std::vector<TouchSample> expected{before[0]};
  for (uint32_t pair = 0; pair < 15; ++pair) {
    const TouchSample& a = before[1 + 2 * pair];
    const TouchSample& b = before[2 + 2 * pair];
    expected.push_back({uint8_t(a.optionKey | b.optionKey), uint16_t((a.xPoint + b.xPoint) / 2), 300});
  }
  EXPECT_EQ(Waiting(), expected);
  EXPECT_EQ(Waiting()[2].optionKey, 1) << "the fourth sample's key survives in its pair";
  EXPECT_EQ(Stroke().endSample.xPoint, Stroke().startSample.xPoint + 2 * kStrokeSamples) << "the latest is exact";
  EXPECT_EQ(Waiting()[1].xPoint, uint16_t((before[1].xPoint + before[2].xPoint) / 2));
}

TEST_F(TouchscreenSamplingTest, AVendorTwoConverterPressesWithLowValues) {
  Board::SetTouchVendor(2);
  SetCurrentTouchCalibration(DefaultTouchCalibration(2));  // thresholds 500 and 600
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 500), 500), 500u);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 501), 500), 0u);
  EXPECT_EQ(ReadingPressure({100, 200, 1, 1, 300, 400}, 600), 250u);
  Touch({TouchReadingAt(50, 60, 10), TouchReadingAt(52, 62, 10), TouchReadingAt(54, 64, 10)});
  EXPECT_EQ(Stroke().startSample, (TouchSample{0, 52, 62}));
  EXPECT_EQ(TheTouchQueue().touchMode, kWaitingForPenDown) << "0xFFFF is the pen up";

  Board::SetTouchVendor(0);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 500), 500), 500u);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 499), 500), 0u);
}

TEST_F(TouchscreenSamplingTest, WithEveryStrokeInUseAndNoneReusableATouchIsIgnored) {
  for (uint32_t i = 0; i < kTouchStrokes; ++i) Touch(Line(uint16_t(100 + i), 100, 3));
  for (uint32_t i = 0; i < kTouchStrokes; ++i) ASSERT_EQ(Stroke(int32_t(i)).startSample.xPoint, 100 + i) << i;
  // Ended strokes whose readers hold them locked cannot be taken.
  for (uint32_t i = 0; i < kTouchStrokes; ++i) LockStroke(int32_t(i));
  Touch(Line(900, 100, 3));
  for (uint32_t i = 0; i < kTouchStrokes; ++i) EXPECT_EQ(Stroke(int32_t(i)).startSample.xPoint, 100 + i) << i;
  EXPECT_EQ(TheTouchQueue().touchMode, kWaitingForPenDown);

  UnlockStroke(5);
  Touch(Line(900, 100, 3));
  EXPECT_EQ(Stroke(5).startSample.xPoint, 900) << "an ended stroke nobody reads is reused";
}

}  // namespace
