// The host's wall clock as the simulator reads it: a test's clock in its
// place, the host's local time otherwise, and the watch that tells of a
// host sleep.
#include "Platform/Host/HostLocalClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

TEST(HostLocalClockTest, ATestsClockStandsInForTheHostsUntilItIsTakenAway) {
  Host::SetLocalClockSource([]() -> int64_t { return 1234567; });
  EXPECT_EQ(Host::LocalMillisecondsNow(), 1234567);
  Host::SetLocalClockSource(nullptr);
  // The host's local time: the real-time clock moved by the zone's offset
  // (a margin of a minute for a slow machine).
  const time_t seconds = time(nullptr);
  tm local{};
  localtime_r(&seconds, &local);
  const int64_t expected = (int64_t(seconds) + local.tm_gmtoff) * 1000;
  EXPECT_NEAR(double(Host::LocalMillisecondsNow()), double(expected), 60000.0);
}

TEST(HostLocalClockTest, ASleepIsTheBootClockGainingOnTheMonotonicOne) {
  struct Case {
    int64_t bootGain, monotonicGain;
    bool slept;
  };
  const Case cases[] = {
      {1000, 1000, false}, {3000, 1000, false}, {3001, 1000, true}, {60000, 5, true}, {0, 5000, false},
  };
  for (const Case& c : cases) {
    const Host::SleepClocks before{100000, 50000};
    const Host::SleepClocks after{before.bootMilliseconds + c.bootGain, before.monotonicMilliseconds + c.monotonicGain};
    EXPECT_EQ(Host::SleptBetween(before, after), c.slept) << c.bootGain << " against " << c.monotonicGain;
  }
}

// Readings in which the host sleeps for a minute between the third and the
// fourth look.
std::atomic<int> gLooks{0};
Host::SleepClocks ScriptedReadings() {
  const int n = gLooks++;
  const int64_t step = int64_t(n) * 10;
  return {step + (n >= 3 ? 60000 : 0), step};
}

TEST(HostLocalClockTest, TheWatchTellsOfEachSleepOnceAndStopsWhenDestroyed) {
  gLooks = 0;
  std::mutex mutex;
  std::condition_variable told;
  int changes = 0;
  {
    Host::LocalClockWatch watch(
        [&] {
          std::lock_guard<std::mutex> lock(mutex);
          ++changes;
          told.notify_all();
        },
        &ScriptedReadings, 5);
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return changes > 0; }));
    }
    // Later looks show no more sleep.
    for (int i = 0; i < 6000 && gLooks.load() <= 8; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_GT(gLooks.load(), 8);
    EXPECT_EQ(changes, 1);
  }
}

}  // namespace
