/*
 * Gives local time in milliseconds, from the host or a source put in its place, and runs a thread
 * that calls back when the real-time clock is set or the host has slept. The thread polls an
 * eventfd that ends it and a timerfd that the kernel cancels when the clock is set. Sleep is found
 * by comparing the boot and monotonic clocks from one round to the next, so that check works
 * without the timer.
 */
#include "Platform/Host/HostLocalClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>

namespace Host {

namespace {

std::atomic<LocalClockSource> gSource{nullptr};

// A boot clock gaining this much on the monotonic one within a poll is a
// sleep (scheduling and clock adjustment stay far below it).
constexpr int64_t kSleepMargin = 2000;

int64_t Milliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t HostLocalMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds east of UTC, so at UTC+1 the epoch itself gives 3600000.
  return (int64_t(seconds) + local.tm_gmtoff) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int64_t LocalMillisecondsNow() {
  const LocalClockSource source = gSource.load();
  return source != nullptr ? source() : HostLocalMilliseconds();
}

void SetLocalClockSource(LocalClockSource source) { gSource.store(source); }

SleepClocks ReadSleepClocks() { return {Milliseconds(CLOCK_BOOTTIME), Milliseconds(CLOCK_MONOTONIC)}; }

bool SleptBetween(const SleepClocks& before, const SleepClocks& after) {
  // Boot ahead by 61000 ms and monotonic by 1000 ms is a gain of 60000, a sleep; a gain of exactly
  // 2000 is not.
  const int64_t gained = (after.bootMilliseconds - before.bootMilliseconds) -
                         (after.monotonicMilliseconds - before.monotonicMilliseconds);
  return gained > kSleepMargin;
}

LocalClockWatch::LocalClockWatch(std::function<void()> changed, Readings readings, int pollMilliseconds)
    : changed_(std::move(changed)), readings_(readings), pollMilliseconds_(pollMilliseconds) {
  stop_ = eventfd(0, EFD_CLOEXEC);
  timer_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timer_ >= 0 && !ArmTimer()) {
    close(timer_);
    timer_ = -1;
  }
  // The thread starts only with a working stop descriptor, since nothing else could end its loop
  // for the destructor's join.
  if (stop_ >= 0) thread_ = std::thread([this] { Run(); });
}

LocalClockWatch::~LocalClockWatch() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    // Makes poll return in the thread; the descriptors are closed only after the join, when it no
    // longer uses them.
    if (write(stop_, &one, sizeof one) < 0) {
    }
    thread_.join();
  }
  if (timer_ >= 0) close(timer_);
  if (stop_ >= 0) close(stop_);
}

// A timer years ahead, cancelled by the host when the clock is set: its
// read then fails with ECANCELED. (Should it ever expire, it is armed again.)
bool LocalClockWatch::ArmTimer() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  itimerspec far{};
  constexpr time_t kYears = time_t(10) * 365 * 86400;
  // Near the end of time_t's range the sum would overflow, so the present time is used instead.
  far.it_value.tv_sec = now.tv_sec < std::numeric_limits<time_t>::max() - kYears ? now.tv_sec + kYears : now.tv_sec;
  return timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

void LocalClockWatch::Run() {
  SleepClocks last = readings_();
  for (;;) {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {timer_, POLLIN, 0}};
    const int ready = poll(fds, timer_ >= 0 ? 2 : 1, pollMilliseconds_);
    if (ready < 0 && errno != EINTR) return;
    if ((fds[0].revents & POLLIN) != 0) return;
    bool set = false;
    if (timer_ >= 0 && (fds[1].revents & POLLIN) != 0) {
      uint64_t expirations = 0;
      set = read(timer_, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
      ArmTimer();
    }
    const SleepClocks now = readings_();
    const bool slept = SleptBetween(last, now);
    // Stored before the callback, so one sleep is reported once, and a sleep during the callback
    // shows in the next round.
    last = now;
    if (set || slept) changed_();
  }
}

}  // namespace Host
