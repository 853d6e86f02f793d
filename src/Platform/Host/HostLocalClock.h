// The host's wall clock as the simulator reads it: local time, and a watch
// that tells when that clock was set or the host slept, so that the
// simulated device's date can follow without a restart.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace Host {

// Milliseconds since 1 January 1970 in the host's local time (the time
// zone's offset and daylight saving included).
int64_t LocalMillisecondsNow();
// Tests put a clock of their own in place of the host's (nullptr: the
// host's again).
using LocalClockSource = int64_t (*)();
void SetLocalClockSource(LocalClockSource source);

// The readings that tell a host sleep: CLOCK_BOOTTIME counts the time the
// host slept, CLOCK_MONOTONIC does not.
struct SleepClocks {
  int64_t bootMilliseconds = 0, monotonicMilliseconds = 0;
};
SleepClocks ReadSleepClocks();
// Whether the host slept between two readings: the boot clock gained on
// the monotonic one by more than the margin.
bool SleptBetween(const SleepClocks& before, const SleepClocks& after);

// A thread that calls `changed` (on itself) each time the host's real-time
// clock is set and after each host sleep, until the watch is destroyed.
class LocalClockWatch {
 public:
  using Readings = SleepClocks (*)();
  explicit LocalClockWatch(std::function<void()> changed, Readings readings = &ReadSleepClocks,
                           int pollMilliseconds = 1000);
  ~LocalClockWatch();
  LocalClockWatch(const LocalClockWatch&) = delete;
  LocalClockWatch& operator=(const LocalClockWatch&) = delete;

  // Whether the host tells this watch when its clock is set (a clock that
  // cannot tell still has the sleep check).
  bool WatchesClockSetting() const { return timer_ >= 0; }

 private:
  void Run();
  bool ArmTimer();

  std::function<void()> changed_;
  Readings readings_;
  int pollMilliseconds_;
  int timer_ = -1, stop_ = -1;
  std::thread thread_;
};

}  // namespace Host
