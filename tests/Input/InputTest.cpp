/*
 * Checks how inputs start, stop and answer for their state, and how key inputs travel from the
 * queue to a keyboard or typing target. Tests set the simulated clock in milliseconds, make inputs
 * with NewInput, QueueKey or the queue-key intrinsic, and read them back through operations sent
 * with Send or accessors such as Input_StopTime. The delivery tests take the front input with
 * Dequeue and send it the dispatch operation, which gathers the key inputs queued right behind it.
 * What the receiver got is then read from the shared records that InputWorld clears.
 */
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "InputWorld.h"

namespace {

using namespace input_world;
using Codes = std::vector<uint16_t>;

// The test framework builds a new fixture for each test, so the clock, the queue and the records
// start afresh every time.
class InputTest : public ::testing::Test, public InputWorld {};

TEST_F(InputTest, InitTakesTheStartOrNowAndADoneInputStopsAtItsStart) {
  struct Case {
    const char* what;
    bool withParameters;
    uint32_t start;
    uint8_t done;
    // Milliseconds. It is set before the input is made, because a start of 0 is taken from the
    // clock during creation.
    uint32_t clock;
    uint32_t expectedStart;
    // 0 means the input is still going on; the expected answer to the done operation is derived
    // from this.
    uint32_t expectedStop;
  };
  const Case cases[] = {
      {"a start", true, 700, 0, kNow, 700, 0},
      {"start 0 is now", true, 0, 0, kNow, kNow, 0},
      {"no parameters is now", false, 0, 0, kNow, kNow, 0},
      {"done", true, 700, 1, kNow, 700, 700},
      {"done now", true, 0, 1, kNow, kNow, kNow},
      // A stop of 0 would read as "going on".
      {"done at time 0", true, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(c.clock));
    InputParameters parameters{.startTime = c.start, .done = c.done};
    // An argument of 0 stands for no parameter block, and the input then starts now and goes on.
    RAMReference input = Object_NewTransient(kInputClass, c.withParameters ? ArgumentWord(&parameters) : 0);
    EXPECT_EQ(Send(input, kStartTimeOperation), c.expectedStart) << c.what;
    EXPECT_EQ(Input_StopTime(input), c.expectedStop) << c.what;
    // Only the low byte of the answer is compared; the rest of the word is left unchecked.
    EXPECT_EQ(Send(input, kDoneOperation) & 0xFF, c.expectedStop != 0 ? 1u : 0u) << c.what;
  }
}

TEST_F(InputTest, SetDoneKeepsTheFirstStopAndRecordsZeroAsOne) {
  struct Case {
    const char* what;
    std::vector<uint32_t> stops;  // SetDone arguments, in order
    uint32_t expected;
  };
  const Case cases[] = {
      {"one stop", {500}, 500},
      {"zero", {0}, 1},
      {"the first of two", {500, 900}, 500},
      {"zero, then another", {0, 900}, 1},
  };
  for (const Case& c : cases) {
    RAMReference input = NewInput(100);
    // All stops go to the same input. In {0, 900} the first must be kept as 1: a stored 0 would
    // look like no stop yet, and the 900 would be taken.
    for (uint32_t stop : c.stops) Send(input, kSetDoneOperation, Arguments(stop));
    EXPECT_EQ(Input_StopTime(input), c.expected) << c.what;
    // Once stopped, an input answers its stop as its time, no longer the clock.
    EXPECT_EQ(Send(input, kInputTimeOperation), c.expected) << c.what;
  }
}

TEST_F(InputTest, AnInputGoingOnAnswersNowAndIsFinishedByNowDoneOrFinalize) {
  RAMReference input = NewInput(100);
  // Cleared first, so that the flag found set below comes from the done operation.
  gcPostponementRequested = false;
  EXPECT_EQ(Send(input, kDoneOperation) & 0xFF, 0u);
  EXPECT_TRUE(gcPostponementRequested);  // whoever tracks an input holds the collector off
  EXPECT_EQ(Send(input, kInputTimeOperation), kNow);

  // The clock moves on by 40 ms so that the recorded stop can be told from both the start of 100
  // and kNow.
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(kNow + 40));
  Send(input, kNowDoneOperation);
  EXPECT_EQ(Input_StopTime(input), kNow + 40);

  RAMReference other = NewInput(100);
  Send(other, kInputFinalizeOperation);
  EXPECT_EQ(Input_StopTime(other), kNow + 40);
  // Made done, this input already has its stop at 100; finalizing must not move it to the clock's
  // 100,040.
  RAMReference done = NewInput(100, 1);
  Send(done, kInputFinalizeOperation);
  EXPECT_EQ(Input_StopTime(done), 100u);
}

// The fields as stored: big-endian startTime, stopTime, then the key code
// in the high half of the third word.
TEST_F(InputTest, AKeyInputsFieldsLieWhereTheClassSays) {
  RAMReference key = QueueKey(0x1234, 0x01020304);
  Address block = Locator::Of(key).BlockPointer();
  // A queued key is finished as soon as it is made, so start and stop hold the same four bytes.
  const uint8_t made[] = {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04, 0x12, 0x34};
  for (uint32_t i = 0; i < sizeof made; ++i) EXPECT_EQ(Board::Load8(block + i), made[i]) << i;

  const uint8_t written[] = {0xA0, 0xB0, 0xC0, 0xD0, 0x00, 0x00, 0x00, 0x07, 0xBE, 0xEF};
  // The other direction: raw bytes go in and the operations must find them. The stop of 7 is not
  // 0, so the input time is 7 and not the clock's.
  for (uint32_t i = 0; i < sizeof written; ++i) Board::Store8(block + i, written[i]);
  EXPECT_EQ(Send(key, kStartTimeOperation), 0xA0B0C0D0u);
  EXPECT_EQ(Send(key, kInputTimeOperation), 7u);
  EXPECT_EQ(Send(key, kKeyCodeOperation), 0xBEEFu);
}

TEST_F(InputTest, QueueKeyMakesAFinishedKeyInput) {
  RAMReference key(uint32_t(Intrinsic(kQueueKeyIntrinsic, 0x41, Arguments(1234))));
  ASSERT_TRUE(IsKeyInput(key));
  EXPECT_EQ(Send(key, kKeyCodeOperation), 0x41u);
  EXPECT_EQ(Input_StartTime(key), 1234u);
  EXPECT_EQ(Input_StopTime(key), 1234u);
  EXPECT_EQ(Dequeue(), key);
  // Time 0 is now.
  RAMReference now = QueueKey(0xFFFF, 0);
  EXPECT_EQ(Send(now, kKeyCodeOperation), 0xFFFFu);
  EXPECT_EQ(Input_StartTime(now), kNow);
}

// Forty keys in a row go out as one batch of 32 and one of 8: to the
// current keyboard when one is up, otherwise to the typing target.
TEST_F(InputTest, KeyInputsAreDeliveredInBatchesOfAtMost32) {
  for (bool keyboardUp : {true, false}) {
    SCOPED_TRACE(keyboardUp ? "keyboard" : "no keyboard");
    records.keyboardBatches.clear();
    records.destroyed.clear();
    typist::records.typed.clear();
    iCurrentTypingTarget = typist::NewTypist();
    RAMReference keyboard = world.AddObject(cluster, 4, kKeyboardClass);
    iCurrentKeyboard = keyboardUp ? keyboard : nilObject;
    std::vector<uint32_t> keys;
    // Start 0 becomes kNow for all forty, so the codes stay in order only if the queue keeps equal
    // starts in order of arrival.
    for (uint16_t code = 1; code <= 40; ++code) keys.push_back(QueueKey(code, 0).Value());  // equal starts

    Codes first(32), second(8);
    std::iota(first.begin(), first.end(), uint16_t(1));
    std::iota(second.begin(), second.end(), uint16_t(33));
    // The first pass dequeues key 1 and its dispatch gathers 2 to 32; the second dequeues 33 and
    // gathers 34 to 40.
    for (const Codes& expected : {first, second}) {
      RAMReference key = Dequeue();
      ASSERT_TRUE(IsKeyInput(key));
      Send(key, kDispatchInputOperation);
      // The test releases only the key it dequeued. The keys gathered behind it have to be
      // released by the dispatch, or the count of 40 below falls short.
      Send(iInputQueue, kReleaseInputOperation, Arguments(key.Value()));
      if (keyboardUp) {
        ASSERT_FALSE(records.keyboardBatches.empty());
        const Batch& batch = records.keyboardBatches.back();
        EXPECT_EQ(batch.keyboard, keyboard);
        EXPECT_EQ(batch.codes, expected);
        EXPECT_EQ(batch.options, 0u);
      } else {
        ASSERT_FALSE(typist::records.typed.empty());
        EXPECT_EQ(typist::records.typed.back(), (typist::Typed{iCurrentTypingTarget.Value(), expected}));
      }
    }
    EXPECT_EQ(records.keyboardBatches.size(), keyboardUp ? 2u : 0u);
    EXPECT_EQ(typist::records.typed.size(), keyboardUp ? 0u : 2u);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(CountDestroyed(keys), 40u);  // every key input was released, once
  }
}

TEST_F(InputTest, KeyGatheringStopsAtTheFirstInputOfAnotherKind) {
  iCurrentTypingTarget = typist::NewTypist();
  QueueKey('a', 100);
  QueueKey('b', 200);
  RAMReference touch = Queue(NewTouch(300, 1, 1));
  RAMReference later = QueueKey('c', 400);
  Send(Dequeue(), kDispatchInputOperation);
  EXPECT_EQ(typist::TypedRuns(), (std::vector<Codes>{{'a', 'b'}}));
  // The second key run must wait behind the touch: delivering 'c' along with 'a' and 'b' would let
  // it overtake an earlier input.
  EXPECT_EQ(Queued(), (std::vector<uint32_t>{touch.Value(), later.Value()}));
}

}  // namespace
