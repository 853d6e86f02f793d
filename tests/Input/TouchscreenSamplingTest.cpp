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

// Runs pen strokes through the real sampling code by scripting the converter's readings, raising
// the pen-down interrupt and moving the clock from alarm to alarm. The first three readings are
// asked for at once and the later ones come one per sample period, until enough invalid readings
// send the queue back to waiting for the pen. The tests then look at the strokes left in the
// queue: their start and end samples, flags and ring of waiting samples. When a script runs out,
// the converter reads as pen up, which is what ends most strokes here.
constexpr uint16_t kPressed = 200;

// Makes pressed readings along a row: Line(100, 200, 6, 2) gives x from 100 to 110 at y 200. With
// step 0 the pen rests on one point.
std::vector<TouchReading> Line(uint16_t x, uint16_t y, uint32_t count, int16_t step = 0) {
  std::vector<TouchReading> readings;
  for (uint32_t i = 0; i < count; ++i) readings.push_back(TouchReadingAt(uint16_t(x + step * int32_t(i)), y, kPressed));
  return readings;
}

std::vector<TouchReading> PenUp(uint32_t count) { return std::vector<TouchReading>(count, Board::PenUpReading()); }

class TouchscreenSamplingTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // The default calibration here is the one for vendor 0; a test that changes the vendor has to
  // set the matching calibration itself.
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
    // Delivers a pen-down that has just been raised, without which no sampling would be under way
    // and the loop would end at once.
    TakeInterrupts();
    for (uint32_t i = 0; i < periods && TheTouchQueue().TouchMode() != kWaitingForPenDown; ++i) {
      // With no alarm armed there is no next sample to move the clock to, so the loop stops
      // instead of turning idly.
      if (!Board::ClockAlarmArmed()) break;
      Board::AdvanceClockToAlarm();
      TakeInterrupts();
    }
  }
  static void Touch(const std::vector<TouchReading>& readings, uint32_t periods = 100000) {
    // The script has to be in place before the pen goes down, since the interrupt asks for the
    // first readings immediately.
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    Sample(periods);
  }
  static TouchStrokeView Stroke(int32_t index = 0) { return StrokeAt(index); }
  static std::vector<TouchSample> Waiting(int32_t index = 0) {
    const TouchStrokeView stroke = Stroke(index);
    std::vector<TouchSample> samples;
    // Walks the ring from its oldest sample and wraps at the end. It only reads, so the samples
    // are still waiting afterwards.
    for (uint32_t n = 0; n < stroke.NumSamples(); ++n)
      samples.push_back(stroke.Sample((stroke.PullIndex() + n) % kStrokeSamples).Load());
    return samples;
  }
};

TEST_F(TouchscreenSamplingTest, AStrokeStartsAtTheSecondValidReadingAndEndsAfterTenInvalidOnes) {
  const uint32_t penDown = Now();
  // Of these four, the first only fills the history, the second becomes the start, the third is
  // the one sample, and the fourth isn't reported because no valid reading follows it.
  Touch({TouchReadingAt(300, 400, kPressed), TouchReadingAt(310, 410, kPressed), TouchReadingAt(320, 420, kPressed),
         TouchReadingAt(330, 430, kPressed)});
  const TouchStrokeView stroke = Stroke();
  EXPECT_EQ(stroke.StartSample(), (TouchSample{0, 310, 410})) << "the first two readings fill the filter's history";
  EXPECT_EQ(stroke.StartWhen(), penDown) << "the first three readings are asked for at once";
  EXPECT_EQ(stroke.EndSample(), (TouchSample{0, 320, 420})) << "reported points lag one reading";
  // The end may be stamped one millisecond before the full period, so both bounds together allow
  // exactly two values.
  EXPECT_GE(stroke.EndWhen() + 1, penDown + kSamplePeriod) << "the alarm's tick may lie a fraction before";
  EXPECT_LE(stroke.EndWhen(), penDown + kSamplePeriod);
  EXPECT_EQ(stroke.TouchFlags(), kStrokeInUse | kStrokeEnded);
  EXPECT_EQ(Waiting(), (std::vector<TouchSample>{{0, 320, 420}}));
  // Three readings started the stroke, one more made a sample, and the pen
  // went up: the fifth reading failed once, then nine more in a row.
  EXPECT_EQ(Board::TouchReadingsRequested(), 4u + kInvalidReadingsEndingAStroke);
  EXPECT_EQ(TheTouchQueue().TouchMode(), kWaitingForPenDown);
  EXPECT_EQ(TheTouchQueue().CurrentStroke(), kNoStroke);
  EXPECT_TRUE(SibServer::Globals().Quiet()) << "no sample is being taken";
  EXPECT_EQ((Board::IoControllerRegister(2) | Board::IoControllerRegister(3)) & 0x1000, 0x1000)
      << "the chip's pen pin is armed again";
}

// The queue as stored, byte for byte: after a stroke of one sample at
// (320, 420) that began at (310, 410) and ended, the head waits for the pen
// with no current stroke, and the first stroke holds its flags, samples and
// ring in their places.
TEST_F(TouchscreenSamplingTest, TheQueueIsStoredInItsRecordsLayout) {
  Touch({TouchReadingAt(300, 400, kPressed), TouchReadingAt(310, 410, kPressed), TouchReadingAt(320, 420, kPressed),
         TouchReadingAt(330, 430, kPressed)});
  const Address queue = TheTouchQueue().GetAddress();
  ASSERT_FALSE(queue.IsNil());
  // Reads the board's memory byte by byte, so the expectations fix the byte order as well as the
  // offsets.
  auto bytes = [](Address from, uint32_t count) {
    std::vector<uint8_t> got;
    for (uint32_t i = 0; i < count; ++i) got.push_back(Board::Load8(from + i));
    return got;
  };
  const uint32_t timer = TheTouchQueue().SampleTimer().Value();
  EXPECT_EQ(bytes(queue, 2), (std::vector<uint8_t>{0x7F, 0x00}));
  EXPECT_EQ(bytes(queue + 4, 4), (std::vector<uint8_t>{0, 0, 0, kInvalidReadingsEndingAStroke}));
  // Stored high byte first: 0x0140 is 320 and 0x01A4 is 420. The same two words return below in
  // the end sample and in the ring's first slot.
  EXPECT_EQ(bytes(queue + 8, 4), (std::vector<uint8_t>{0x01, 0x40, 0x01, 0xA4})) << "the last valid point";
  EXPECT_EQ(bytes(queue + 24, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, uint8_t(timer >> 24),
                                                        uint8_t(timer >> 16), uint8_t(timer >> 8), uint8_t(timer)}));
  // The strokes follow the 32 bytes of the queue's head.
  const Address stroke = queue + 32;
  EXPECT_EQ(bytes(stroke, 8), (std::vector<uint8_t>{0x00, 0x82, 0, 0, 0, 0, 0, 0})) << "in use, ended, no input";
  // The start sample: a zero option key, then 0x0136 for 310 and 0x019A for 410.
  EXPECT_EQ(bytes(stroke + 12, 6), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x36, 0x01, 0x9A}));
  EXPECT_EQ(bytes(stroke + 24, 6), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x40, 0x01, 0xA4}));
  EXPECT_EQ(bytes(stroke + 30, 6), (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(bytes(stroke + 36, 6), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x40, 0x01, 0xA4}));
  // The ring starts at 36 and holds 32 samples of 6 bytes, so the next stroke begins at 36 + 192 =
  // 228.
  EXPECT_EQ(bytes(stroke + 228, 2), (std::vector<uint8_t>{0x00, 0x00})) << "the second stroke is unused";

  // A reset clears the block where it is.
  ResetTouchQueue();
  EXPECT_EQ(TheTouchQueue().GetAddress(), queue);
  EXPECT_EQ(bytes(stroke, 2), (std::vector<uint8_t>{0x00, 0x00}));
}

TEST_F(TouchscreenSamplingTest, EveryPenDownRestartsTheBacklightTimerAndSamplingAloneDoesNot) {
  Board::ResetBacklight();
  const uint32_t first = Now();
  // Two periods use only five of the six readings and leave the stroke going, so the Sample below
  // continues the same stroke without another pen-down.
  Touch(Line(300, 400, 6), 2);
  EXPECT_EQ(Board::BacklightTimerRestarts(), 1u);
  EXPECT_EQ(Board::LastBacklightTimerRestart(), first);
  Sample();
  EXPECT_EQ(Board::BacklightTimerRestarts(), 1u) << "the samples of a stroke leave the timer alone";
  // Moves the clock on, so the second restart gets a time that can be told from the first.
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(1000));
  const uint32_t second = Now();
  Touch(Line(300, 400, 6));
  EXPECT_EQ(Board::BacklightTimerRestarts(), 2u);
  EXPECT_EQ(Board::LastBacklightTimerRestart(), second);
  EXPECT_GT(Board::LastBacklightTimerRestart(), first);
  // Ninety are more than the 81 invalid readings after which a pen-down is given up.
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
    // Readings left over from the case before must not reach this one; after 81 invalid readings,
    // the end of the script has not been read.
    Board::ResetTouchConverter();
    ResetToWaitingForPenDown();
    // For 80 this makes 78 pen-up readings, and the two that fill the history bring the count to
    // 80, so the third touch reading can still start the stroke. For 81 the limit is reached on
    // the second of them.
    std::vector<TouchReading> readings = PenUp(c.invalid - 2);
    // The two readings that fill the filter's history count as invalid too.
    for (const TouchReading& r : Line(500, 500, 3)) readings.push_back(r);
    Touch(readings);
    EXPECT_EQ((Stroke().TouchFlags() & kStrokeInUse) != 0, c.stroke);
    EXPECT_EQ(TheTouchQueue().TouchMode(), kWaitingForPenDown);
  }
}

TEST_F(TouchscreenSamplingTest, AWildReadingInTheMiddleOfAStrokeIsNeverReported) {
  std::vector<TouchReading> readings = Line(100, 200, 6, 2);  // 100 ... 110
  // The spike stands where 112 would have been; the line goes on from 114 as if the pen had moved
  // evenly.
  readings.push_back(TouchReadingAt(400, 200, kPressed));
  for (const TouchReading& r : Line(114, 200, 6, 2)) readings.push_back(r);
  Touch(readings);
  // The start sample isn't among the waiting ones, so it is put in front to give the stroke's full
  // course.
  std::vector<uint16_t> xs{Stroke().StartSample().xPoint};
  for (const TouchSample& s : Waiting()) xs.push_back(s.xPoint);
  // The line's own readings end at 124, so the bound leaves them all room and catches the spike or
  // a value pulled towards it.
  for (uint16_t x : xs) EXPECT_LT(x, 130) << "the spike at 400 is dropped";
  // The wild reading is caught when the one after it arrives: that one is
  // invalid, and the pen's last reading is never reported (points lag one).
  EXPECT_EQ(xs, (std::vector<uint16_t>{102, 104, 106, 108, 110, 114, 116, 118, 120, 122}));
}

TEST_F(TouchscreenSamplingTest, AFullRingIsCompactedToItsOldestSampleAndFifteenAveragedPairs) {
  // Three readings at the pen-down and one for each of the 32 periods make 35, so 40 keep the pen
  // down to the end of the loop.
  Board::ScriptTouchReadings(Line(100, 300, 40, 2));
  Board::RaisePenDown();
  TakeInterrupts();
  std::vector<TouchSample> before;
  for (uint32_t n = 1; n <= kStrokeSamples; ++n) {
    Board::SetHardwareOptionButton(n == 4);  // one sample with the option key
    Board::AdvanceClockToAlarm();
    TakeInterrupts();
    // The count follows n up to 31; the 32nd sample triggers the compaction and leaves 16.
    ASSERT_EQ(Stroke().NumSamples(), n < kStrokeSamples ? n : kStrokeSamples / 2) << n;
    // Sampling slows down once half the ring is waiting, at n = 16, and stays slow after the
    // compaction because 16 are still left.
    const uint16_t period = Stroke().NumSamples() < kStrokeSamples / 2 ? kSamplePeriod : kSlowSamplePeriod;
    EXPECT_EQ(TouchSamplePeriod(), period) << n;
    // The timer already queued for the next sample must carry the new period, not just the one
    // reported.
    EXPECT_EQ(QueuedTimerElement(TheTouchQueue().SampleTimer()).MillisecondsLo(), Now() + period) << n;
    // The last moment before the compaction; the expected ring is worked out from these 31
    // samples.
    if (n == kStrokeSamples - 1) before = Waiting();
  }
  ASSERT_EQ(before.size(), kStrokeSamples - 1);
  std::vector<TouchSample> expected{before[0]};
  // The oldest sample, x 104, stays as it is; 106 and 108 become 107, and so on through the
  // remaining 30 samples. A pair keeps the option key if either of its samples had it.
  for (uint32_t pair = 0; pair < 15; ++pair) {
    const TouchSample& a = before[1 + 2 * pair];
    const TouchSample& b = before[2 + 2 * pair];
    expected.push_back({uint8_t(a.optionKey | b.optionKey), uint16_t((a.xPoint + b.xPoint) / 2), 300});
  }
  EXPECT_EQ(Waiting(), expected);
  EXPECT_EQ(Waiting()[2].optionKey, 1) << "the fourth sample's key survives in its pair";
  // The start is at 102 and the 32nd sample at 102 + 64 = 166. It is found in the end sample, not
  // averaged into the ring.
  EXPECT_EQ(Stroke().EndSample().xPoint, Stroke().StartSample().xPoint + 2 * kStrokeSamples) << "the latest is exact";
  EXPECT_EQ(Waiting()[1].xPoint, uint16_t((before[1].xPoint + before[2].xPoint) / 2));
}

TEST_F(TouchscreenSamplingTest, AVendorTwoConverterPressesWithLowValues) {
  Board::SetTouchVendor(2);
  SetCurrentTouchCalibration(DefaultTouchCalibration(2));  // thresholds 500 and 600
  // For this vendor a value up to and including the threshold is a press and a higher one gives 0.
  // The checks at the end of the test show the opposite direction for vendor 0, where the
  // threshold itself still presses.
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 500), 500), 500u);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 501), 500), 0u);
  // The pressure is the mean of the first two and last two values, (100 + 200 + 300 + 400) / 4 =
  // 250; the two ones in the middle are left out.
  EXPECT_EQ(ReadingPressure({100, 200, 1, 1, 300, 400}, 600), 250u);
  Touch({TouchReadingAt(50, 60, 10), TouchReadingAt(52, 62, 10), TouchReadingAt(54, 64, 10)});
  EXPECT_EQ(Stroke().StartSample(), (TouchSample{0, 52, 62}));
  EXPECT_EQ(TheTouchQueue().TouchMode(), kWaitingForPenDown) << "0xFFFF is the pen up";

  Board::SetTouchVendor(0);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 500), 500), 500u);
  EXPECT_EQ(ReadingPressure(TouchReadingAt(1, 1, 499), 500), 0u);
}

TEST_F(TouchscreenSamplingTest, WithEveryStrokeInUseAndNoneReusableATouchIsIgnored) {
  // Three readings are just enough to start a stroke. Each stroke gets its own x, so a later check
  // can tell which of them was overwritten.
  for (uint32_t i = 0; i < kTouchStrokes; ++i) Touch(Line(uint16_t(100 + i), 100, 3));
  for (uint32_t i = 0; i < kTouchStrokes; ++i) ASSERT_EQ(Stroke(int32_t(i)).StartSample().xPoint, 100 + i) << i;
  // Ended strokes whose readers hold them locked cannot be taken.
  for (uint32_t i = 0; i < kTouchStrokes; ++i) LockStroke(int32_t(i));
  Touch(Line(900, 100, 3));
  for (uint32_t i = 0; i < kTouchStrokes; ++i) EXPECT_EQ(Stroke(int32_t(i)).StartSample().xPoint, 100 + i) << i;
  EXPECT_EQ(TheTouchQueue().TouchMode(), kWaitingForPenDown);

  // With one stroke unlocked the new touch has a single place to go, so its x of 900 must turn up
  // there.
  UnlockStroke(5);
  Touch(Line(900, 100, 3));
  EXPECT_EQ(Stroke(5).StartSample().xPoint, 900) << "an ended stroke nobody reads is reused";
}

}  // namespace
