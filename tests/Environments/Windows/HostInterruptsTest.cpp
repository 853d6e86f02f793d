// The host's timer interrupts: periods of the list's entries, the walk,
// the mask, and the thread that serves them.
#include "Environments/Windows/HostInterrupts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostEventLoop.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "TestSupport/OutputCapture.h"

namespace {

// The handlers take no arguments, so they report through these globals, one slot per handler.
// Plain ints are enough because the tests that read them refuse the thread and call HostTimerTick
// themselves.
int gCalls[4];
// The entry that RemoveSelf and ReplaceTheLastEntry take out of the list; a test sets it from what
// AddHostTimer returns.
HostTimerEntry* gSelf = nullptr;

void CountA() { ++gCalls[0]; }
void CountB() { ++gCalls[1]; }
void RemoveSelf() {
  ++gCalls[2];
  RemoveHostTimer(gSelf);
}
void LeaveMaskRaised() {
  ++gCalls[3];
  RaiseHostTimerMask();
}

// The timer list, mask and thread are process-wide, so they are reset on both sides of each test.
// The tests that refuse the thread don't take that back themselves, so in a shared process the
// thread tests rely on this reset.
class HostInterruptsTest : public ::testing::Test {
 protected:
  HostInterruptsTest() {
    ResetHostTimers();
    std::fill(std::begin(gCalls), std::end(gCalls), 0);
  }
  ~HostInterruptsTest() override { ResetHostTimers(); }
};

TEST_F(HostInterruptsTest, IntervalsBecomeWholePeriodsOfTwiceTheHostPeriod) {
  struct Row {
    uint32_t interval;
    // A period is 110 ms and the rows fit rounding to the nearest whole one, with 1 as the least:
    // 200 / 110 = 1.8 gives 2, 1000 / 110 = 9.1 gives 9, and 0 still gives 1.
    uint32_t periods;
  } rows[] = {{55, 1}, {10, 1}, {0, 1}, {200, 2}, {330, 3}, {1000, 9}};
  for (const Row& row : rows) {
    HostTimerEntry* entry = AddHostTimer(row.interval, &CountA);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HostTimerPeriod(), 55u);
    EXPECT_EQ(HostTimerReload(entry), row.periods) << row.interval;
    RemoveHostTimer(entry);
  }
}

TEST_F(HostInterruptsTest, TheWalkOnTheTestThreadCountsDownEachEntry) {
  SetHostTimerThreadRefused(true);  // no thread: only these ticks run
  AddHostTimer(55, &CountA);
  AddHostTimer(330, &CountB);
  EXPECT_FALSE(HostTimerThreadRunning());
  for (int tick = 0; tick < 6; ++tick) HostTimerTick();
  EXPECT_EQ(gCalls[0], 6);
  // 330 ms is three periods, so six ticks call CountB twice.
  EXPECT_EQ(gCalls[1], 2);

  RaiseHostTimerMask();
  HostTimerTick();
  // Lowering the mask doesn't make up for the lost tick: CountA stays at 6.
  LowerHostTimerMask();
  EXPECT_EQ(gCalls[0], 6) << "a tick that finds the mask raised is lost";
}

TEST_F(HostInterruptsTest, ASelfRemovingHandlerLeavesTheWalkWholeAndARaisedMaskIsAFailedCheck) {
  SetHostTimerThreadRefused(true);
  AddHostTimer(55, &CountA);
  gSelf = AddHostTimer(55, &RemoveSelf);  // the head: removed before CountA is reached
  HostTimerTick();
  EXPECT_EQ(gCalls[2], 1);
  EXPECT_EQ(gCalls[0], 1) << "the next entry was taken before the call";
  HostTimerTick();
  EXPECT_EQ(gCalls[2], 1);
  EXPECT_EQ(gCalls[0], 2);

  RemoveHostTimer(kAllHostTimers);
  HostTimerEntry* raiser = AddHostTimer(55, &LeaveMaskRaised);
  // Only the growth of the list is compared, since earlier checks may already be in it.
  const size_t checks = FailedChecksReported().size();
  {
    testsupport::OutputCapture quiet;
    HostTimerTick();
  }
  EXPECT_EQ(FailedChecksReported().size(), checks + (kSimulatorBuild ? 1 : 0));
  // The walk reports the raised mask but leaves it raised, so the test lowers it by hand.
  EXPECT_EQ(HostTimerMaskCount(), 1);
  LowerHostTimerMask();
  RemoveHostTimer(raiser);
}

TEST_F(HostInterruptsTest, TheThreadRunsWhileTheListHasEntriesAndRestartsWithTheSamePeriod) {
  RemoveHostTimer(kAllHostTimers);  // an empty list: nothing changes
  EXPECT_FALSE(HostTimerThreadRunning());
  EXPECT_EQ(HostTimerPeriod(), 0u);

  // Static, so that the lambda needs no capture and converts to a plain function pointer; atomic,
  // because the timer thread writes it while the test reads.
  static std::atomic<int> ticks{0};
  ticks = 0;
  HostTimerEntry* entry = AddHostTimer(55, [] { ++ticks; });
  EXPECT_TRUE(HostTimerThreadRunning());
  const uint32_t start = Host::TickCount();
  while (ticks < 2 && Host::TickCount() - start < 5000) Host::SleepMilliseconds(5);
  EXPECT_GE(ticks.load(), 2) << "the thread ticks by itself";
  RemoveHostTimer(entry);
  EXPECT_FALSE(HostTimerThreadRunning()) << "the last entry stops it";

  AddHostTimer(200, &CountA);
  EXPECT_TRUE(HostTimerThreadRunning());
  EXPECT_EQ(HostTimerPeriod(), 55u);
  RemoveHostTimer(kAllHostTimers);
  EXPECT_FALSE(HostTimerThreadRunning());
}

// A handler that removes the last entry ends the thread from inside; when
// it then adds another, that one gets a thread of its own and the ending
// one does not tick on beside it.
std::mutex gTickersMutex;
// A set, so a thread that ticks many times counts once and a second ticking thread makes the size
// 2.
std::set<std::thread::id> gTickers;
std::atomic<bool> gReplaced{false};
void NoteTheTicker() {
  std::lock_guard lock(gTickersMutex);
  gTickers.insert(std::this_thread::get_id());
}
void ReplaceTheLastEntry() {
  RemoveHostTimer(gSelf);
  AddHostTimer(55, &NoteTheTicker);
  // Set last, so that the waiting test goes on only once the new entry is in.
  gReplaced = true;
}

TEST_F(HostInterruptsTest, AThreadEndedByItsOwnHandlerLeavesTheNextOneAlone) {
  gReplaced = false;
  gTickers.clear();
  gSelf = AddHostTimer(55, &ReplaceTheLastEntry);
  for (uint32_t start = Host::TickCount(); !gReplaced && Host::TickCount() - start < 5000;)
    Host::SleepMilliseconds(5);
  ASSERT_TRUE(gReplaced);
  Host::SleepMilliseconds(500);  // several periods of 110 ms
  // The entries go before the mutex is taken, because NoteTheTicker needs the same mutex to
  // finish.
  RemoveHostTimer(kAllHostTimers);
  std::lock_guard lock(gTickersMutex);
  EXPECT_EQ(gTickers.size(), 1u) << "one thread ticks";
}

TEST_F(HostInterruptsTest, ARefusedThreadFallsBackToTheLoopsTimer) {
  Host::EventLoop loop;
  SetHostTimerLoop(&loop);
  SetHostTimerThreadRefused(true);
  AddHostTimer(55, &CountA);
  EXPECT_FALSE(HostTimerThreadRunning());
  const uint32_t id = HostTimerFallbackId();
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(loop.TimerExists(id));
  // Nothing else posts to this loop, so the message it waits for is the fallback timer's.
  const Host::Message message = loop.Get();  // 110 ms later
  EXPECT_EQ(message.kind, Host::MessageKind::kTimer);
  EXPECT_EQ(message.code, id);
  RemoveHostTimer(kAllHostTimers);
  EXPECT_FALSE(loop.TimerExists(id));
  // The loop is a local of this test, so the timers must let go of it before it is destroyed.
  SetHostTimerLoop(nullptr);
}

}  // namespace
