#include "Input/InputQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "InputWorld.h"

namespace {

using namespace input_world;
using Words = std::vector<uint32_t>;

class InputQueueTest : public ::testing::Test, public InputWorld {};

TEST_F(InputQueueTest, InputsDequeueInStartTimeOrderAndEqualStartsInQueueOrder) {
  struct Case {
    const char* what;
    std::vector<uint32_t> starts;  // in the order queued
    std::vector<uint32_t> dequeued;  // indices into starts
  };
  const Case cases[] = {
      {"equal starts", {500, 500, 500}, {0, 1, 2}},
      {"an earlier start queued later", {700, 300}, {1, 0}},
      {"mixed", {400, 400, 200, 400, 100}, {4, 2, 0, 1, 3}},
      // The millisecond clock wraps: just before the wrap is earlier.
      {"across the wrap", {0x10, 0xFFFFFF00}, {1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<RAMReference> inputs;
    for (uint32_t start : c.starts) {
      inputs.push_back(NewInput(start));
      Queue(inputs.back());
    }
    for (uint32_t index : c.dequeued) EXPECT_EQ(Dequeue(), inputs[index]) << c.what << " " << index;
    EXPECT_TRUE(Dequeue().IsNil()) << c.what;
  }
}

TEST_F(InputQueueTest, QueueingWakesTheUserActorAndPostponesSleepAndHousekeeping) {
  // Before the user actor exists nobody is woken, and nothing fails.
  Queue(NewInput(10));
  EXPECT_EQ(PowerStandIn::PostponeSleepCount(), 1u);
  EXPECT_EQ(PowerStandIn::LastPostponeSleepTime(), kNow);
  EXPECT_TRUE(gcPostponementRequested);

  inputSemaphore = NewSemaphore(0);
  gcPostponementRequested = false;
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(kNow + 250));
  Queue(NewInput(20));
  Queue(NewInput(30));
  EXPECT_EQ(Semaphore_ReleaseCount(inputSemaphore), 2);
  EXPECT_EQ(PowerStandIn::PostponeSleepCount(), 3u);
  EXPECT_EQ(PowerStandIn::LastPostponeSleepTime(), kNow + 250);
  EXPECT_TRUE(gcPostponementRequested);
  // The guard is free again.
  EXPECT_EQ(Semaphore_ReleaseCount(InputQueue_Guard(iInputQueue)), 1);
}

TEST_F(InputQueueTest, DequeueDropsElementsThatAreNoInputs) {
  RAMReference inputs = InputQueue_Inputs(iInputQueue);
  RAMReference first = NewThing(), second = NewThing(), input = NewInput(50), last = NewThing();
  for (RAMReference e : {first, second, input, last}) Send(inputs, kAddLastOperation, Arguments(e.Value()));

  EXPECT_EQ(Dequeue(), input);
  EXPECT_EQ(Queued(), (Words{last.Value()}));
  EXPECT_TRUE(Dequeue().IsNil());
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Semaphore_ReleaseCount(InputQueue_Guard(iInputQueue)), 1);
}

TEST_F(InputQueueTest, EveryLookAtTheQueuePollsEveryServerFirst) {
  RAMReference a = NewServer(), b = NewServer();
  auto none = [](RAMReference, void*) -> uint32_t { return 0; };
  struct Look {
    const char* what;
    std::function<void()> look;
  };
  const Look looks[] = {
      {"DequeueInput", [&] { Dequeue(); }},
      {"HasElements", [&] { Send(iInputQueue, kHasElementsOperation); }},
      {"Clear", [&] { Send(iInputQueue, kInputQueueClearOperation); }},
      {"EachPendingInput", [&] { Send(iInputQueue, kEachPendingInputOperation, Arguments(+none, nullptr)); }},
  };
  for (const Look& l : looks) {
    records.polls.clear();
    l.look();
    EXPECT_EQ(records.polls, (Words{a.Value(), b.Value()})) << l.what;
  }

  // What a server turns into an input when polled is found by that look:
  // both servers queue one, and the earlier start comes out first.
  records.queueOnPoll = {{a.Value(), 900}, {b.Value(), 800}};
  EXPECT_TRUE(Send(iInputQueue, kHasElementsOperation) & 0xFF);
  EXPECT_EQ(Input_StartTime(Dequeue()), 800u);
  EXPECT_EQ(Input_StartTime(Dequeue()), 900u);

  // A finalized server leaves the list; a second Init does not add it twice.
  Send(b, kInputFinalizeOperation);
  records.polls.clear();
  Dequeue();
  EXPECT_EQ(records.polls, (Words{a.Value()}));
  EXPECT_EQ(Send(iInputServerList, kCountOperation), 1u);
}

TEST_F(InputQueueTest, ClearKeepsJournalPlaybackAndDestroysTheRest) {
  RAMReference key = QueueKey(65, 100);
  RAMReference touch = NewTouch(200, 5, 5);
  RAMReference recorded1 = NewTouch(300, 1, 1, kRecordedInputClass);
  RAMReference plain = NewInput(400);
  RAMReference recorded2 = NewTouch(500, 2, 2, kRecordedInputClass);
  for (RAMReference e : {touch, recorded1, plain, recorded2}) Queue(e);

  Send(iInputQueue, kInputQueueClearOperation);
  EXPECT_EQ(Queued(), (Words{recorded1.Value(), recorded2.Value()}));
  EXPECT_EQ(CountDestroyed({key.Value(), touch.Value(), plain.Value()}), 3u);
  EXPECT_TRUE(NoneDestroyed({recorded1.Value(), recorded2.Value()}));
  EXPECT_EQ(Semaphore_ReleaseCount(InputQueue_Guard(iInputQueue)), 1);
}

TEST_F(InputQueueTest, NextTouchInputIfInBoxLooksOnlyAtTheFirstPendingInput) {
  const Box box{10, 20, 30, 40};
  struct Case {
    const char* what;
    std::function<std::vector<RAMReference>()> queue;  // what is queued, front first
    bool takesFirst;
  };
  const Case cases[] = {
      {"a key in front of a touch in the box",
       [&] { return std::vector{QueueKey(65, 100), Queue(NewTouch(200, 15, 25))}; }, false},
      {"a touch inside", [&] { return std::vector{Queue(NewTouch(100, 10, 20))}; }, true},
      {"a journal touch inside", [&] { return std::vector{Queue(NewTouch(100, 29, 39, kRecordedInputClass))}; },
       true},
      {"a touch on the right edge", [&] { return std::vector{Queue(NewTouch(100, 30, 25))}; }, false},
      {"a touch on the bottom edge", [&] { return std::vector{Queue(NewTouch(100, 15, 40))}; }, false},
      {"a touch above", [&] { return std::vector{Queue(NewTouch(100, 15, 19))}; }, false},
      {"a plain input", [&] { return std::vector{Queue(NewInput(100))}; }, false},
  };
  for (const Case& c : cases) {
    Send(iInputQueue, kInputQueueClearOperation);
    std::vector<RAMReference> queued = c.queue();
    Words before = Queued();
    RAMReference answer(uint32_t(Intrinsic(kNextTouchInputIfInBoxIntrinsic, iInputQueue.Value(), Arguments(&box))));
    if (c.takesFirst) {
      EXPECT_EQ(answer, queued.front()) << c.what;
      before.erase(before.begin());
    } else {
      EXPECT_EQ(answer, iInputNotAppropriate) << c.what;
    }
    EXPECT_EQ(Queued(), before) << c.what;
    EXPECT_TRUE(NoneDestroyed(before)) << c.what;
  }
  Send(iInputQueue, kInputQueueClearOperation);
  EXPECT_TRUE(RAMReference(uint32_t(Intrinsic(kNextTouchInputIfInBoxIntrinsic, iInputQueue.Value(), Arguments(&box))))
                  .IsNil());
}

TEST_F(InputQueueTest, ClearIfAnyTouchInputsInBoxClearsOnlyForATouchStartingInside) {
  const Box box{0, 0, 100, 100};
  RAMReference key = QueueKey(65, 100);
  Queue(NewTouch(200, 150, 50));
  Intrinsic(kClearIfAnyTouchInputsInBoxIntrinsic, iInputQueue.Value(), Arguments(&box));
  EXPECT_EQ(Queued().size(), 2u);

  RAMReference recorded = NewTouch(300, 1, 1, kRecordedInputClass);
  Queue(NewTouch(250, 99, 99));
  Queue(recorded);
  Intrinsic(kClearIfAnyTouchInputsInBoxIntrinsic, iInputQueue.Value(), Arguments(&box));
  EXPECT_EQ(Queued(), (Words{recorded.Value()}));
  EXPECT_NE(std::find(records.destroyed.begin(), records.destroyed.end(), key.Value()), records.destroyed.end());
}

TEST_F(InputQueueTest, EachPendingInputWalksInputsOutsideTheGuardAndTakesOutWhatItAnswers) {
  RAMReference inputs = InputQueue_Inputs(iInputQueue);
  RAMReference first = NewInput(100), second = NewInput(200), third = NewInput(300);
  for (RAMReference e : {first, second, third}) Queue(e);
  Send(inputs, kAddFirstOperation, Arguments(NewThing().Value()));

  struct Walk {
    std::vector<uint32_t> seen;
    uint32_t take;
    int32_t guardCount;
  } walk{{}, second.Value(), 0};
  auto function = [](RAMReference input, void* parameters) -> uint32_t {
    auto* w = static_cast<Walk*>(parameters);
    w->seen.push_back(input.Value());
    w->guardCount = Semaphore_ReleaseCount(InputQueue_Guard(iInputQueue));
    return input.Value() == w->take ? input.Value() : 0;
  };
  EXPECT_EQ(Send(iInputQueue, kEachPendingInputOperation, Arguments(+function, &walk)), second.Value());
  EXPECT_EQ(walk.seen, (Words{first.Value(), second.Value()}));  // the thing is no input
  EXPECT_EQ(walk.guardCount, 1);
  EXPECT_EQ(Queued().size(), 3u);
  EXPECT_EQ(Queued()[1], first.Value());
  EXPECT_EQ(Queued()[2], third.Value());
  EXPECT_EQ(records.destroyed.size(), 1u);  // only the walk's own list
}

}  // namespace
