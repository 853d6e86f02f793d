// Recorded touches of an input journal: the pen moves in a straight line
// from the start point to the stop point over the recorded duration from
// the first look at the input, at most a second when played fast.
#include "Input/RecordedInput.h"

#include <gtest/gtest.h>

#include "TouchWorld.h"

namespace {

using namespace touch_world;

// Each test plays recorded inputs against the simulated clock. Whether they are played fast is set
// on the monitor in iInputQueueMonitor, not on the input.
class RecordedInputTest : public ::testing::Test, public TouchWorld {
 protected:
  RecordedInputTest() {
    // The sizes have to be in place before the monitor is made below and before any test makes a
    // recorded input.
    world.SetFixedWords(kRecordedInputClass, kRecordedInputFixedWords);
    world.SetFixedWords(kInputQueueMonitorClass, kInputQueueMonitorFixedWords);
    iInputQueueMonitor = Object_NewTransient(kInputQueueMonitorClass, 0);
  }

  // The pen goes 2,000 to the right and 4,000 down in value, so mixed-up axes or a wrong sign
  // change the result. The recorded start of 5000 differs from the playback time, which counts
  // from begin.
  static RAMReference Recorded(uint32_t duration, bool startKey = false, bool stopKey = false,
                               RAMReference semaphore = nilObject) {
    RecordedInputParameters parameters{.nextInputSemaphore = semaphore,
                                       .startTime = 5000,
                                       .startPoint = {1000, 2000},
                                       .startOptionKey = uint8_t(startKey),
                                       .duration = duration,
                                       .stopPoint = {3000, -2000},
                                       .stopOptionKey = uint8_t(stopKey)};
    return Object_NewTransient(kRecordedInputClass, ArgumentWord(&parameters));
  }
  // Sets the clock to begin plus ms instead of adding to it, so After(0) turns it back for the
  // next case.
  void After(uint32_t ms) const { Board::SetClockTicks(Board::ClockTicksForMilliseconds(begin + ms)); }

  // Initialized after the TouchWorld base is built, so it holds the time that the base left on the
  // clock.
  uint32_t begin = Now();
};

TEST_F(RecordedInputTest, ADurationOfZeroIsDoneAtOnceAtItsStopPoint) {
  RAMReference input = Recorded(0);
  EXPECT_TRUE(Ask(input, kDoneOperation));
  EXPECT_EQ(PointOf(input, kLatestPointOperation), (Dot{3000, -2000}));
  EXPECT_EQ(PointOf(input, kStartPointOperation), (Dot{1000, 2000}));
  // Playback time is that of the first look, while the stop kept in the object stays on the
  // recording's own scale.
  EXPECT_EQ(Send(input, kInputTimeOperation), begin);
  EXPECT_EQ(Input_StopTime(input), 5000u) << "the recorded stop";
}

TEST_F(RecordedInputTest, ThePenMovesAlongTheLineOverTheIntervalFromTheFirstLook) {
  struct Case {
    const char* what;
    bool fast;
    // Milliseconds after the first look.
    uint32_t at;
    bool done;
    Dot point;
  };
  // A third of the way, 1000 + 2000 / 3 = 1666.7 and 2000 - 4000 / 3 = 666.7, rounded to 1667 and
  // 667. Played fast, 3,000 ms shrink to 1,000, so at 999 the pen is at 1000 + 1998 = 2998 and
  // 2000 - 3996 = -1996.
  const Case cases[] = {
      {"the start", false, 0, false, {1000, 2000}},
      {"halfway", false, 1500, false, {2000, 0}},
      {"a third", false, 1000, false, {1667, 667}},
      {"done", false, 3000, true, {3000, -2000}},
      {"fast, halfway", true, 500, false, {2000, 0}},
      {"fast, not yet done", true, 999, false, {2998, -1996}},
      {"fast, done after a second", true, 1000, true, {3000, -2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The monitor keeps its setting between cases, so it is set either way each time.
    Send(iInputQueueMonitor, kSetPlayFastOperation, Arguments(c.fast ? 1 : 0));
    After(0);
    RAMReference input = Recorded(3000);
    // This question is itself the first look. Without it here, the interval would begin only at
    // c.at and the pen would still be at its start.
    EXPECT_EQ(Send(input, kStartTimeOperation), begin) << "the first look starts its clock";
    After(c.at);
    EXPECT_EQ(Send(input, kStartTimeOperation), begin);
    EXPECT_EQ(Ask(input, kDoneOperation), c.done);
    EXPECT_EQ(PointOf(input, kLatestPointOperation), c.point);
    EXPECT_EQ(Send(input, kInputTimeOperation), begin + c.at);
  }
  After(5000);
  Send(iInputQueueMonitor, kSetPlayFastOperation, Arguments(1));
  RAMReference input = Recorded(3000);
  Send(input, kStartTimeOperation);
  After(7000);
  // First looked at after 5,000 ms and played for 1,000, the input ends at 6,000 although the
  // clock shows 7,000.
  EXPECT_EQ(Send(input, kInputTimeOperation), begin + 6000) << "at most the end of its interval";
}

TEST_F(RecordedInputTest, TheOptionKeyIsTheStartsUntilDoneThenTheStops) {
  struct Case {
    bool startKey, stopKey;
    // Once done, the any answer is true if either key was held: with only the start key, latest
    // turns false but any stays true.
    bool latestBefore, latestAfter, anyAfter;
  };
  const Case cases[] = {
      {false, true, false, true, true},
      {true, false, true, false, true},
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startKey << c.stopKey);
    After(0);
    RAMReference input = Recorded(1000, c.startKey, c.stopKey);
    Send(input, kStartTimeOperation);
    After(500);
    EXPECT_EQ(Ask(input, kLatestOptionKeyOperation), c.latestBefore);
    // The stop key does not count before the end, even in the first case, where it is set.
    EXPECT_EQ(Ask(input, kAnyOptionKeyOperation), c.startKey);
    // Exactly the full duration already counts as done.
    After(1000);
    EXPECT_EQ(Ask(input, kLatestOptionKeyOperation), c.latestAfter);
    EXPECT_EQ(Ask(input, kAnyOptionKeyOperation), c.anyAfter);
  }
}

TEST_F(RecordedInputTest, InitWithoutParametersDoesNothingAndFinalizeReleasesTheSemaphore) {
  RAMReference bare = Object_NewTransient(kRecordedInputClass, 0);
  // Unlike a plain input, which takes the current time when given no parameters, this one keeps 0.
  EXPECT_EQ(Input_StartTime(bare), 0u);
  EXPECT_EQ(Input_StopTime(bare), 0u);

  RAMReference semaphore = Object_NewTransient(kSemaphoreClass, 0);
  // Read before the input is made, so the check compares against whatever count the semaphore
  // starts with and covers both making and finalizing.
  const int32_t before = Count(semaphore);
  RAMReference input = Recorded(100, false, false, semaphore);
  Send(input, kInputFinalizeOperation);
  EXPECT_EQ(Count(semaphore), before + 1);
}

}  // namespace
