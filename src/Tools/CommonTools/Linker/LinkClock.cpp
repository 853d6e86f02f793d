/*
 * Supplies the link's time from the run's setting if one was made, else from the host, and splits
 * seconds into a day number and milliseconds.
 */
#include "Tools/CommonTools/Linker/LinkClock.h"

#include <ctime>

#include "Tools/CommonTools/Linker/LinkerRun.h"

namespace {

constexpr uint32_t kDayOf1970 = 40587;
constexpr int64_t kSecondsPerDay = 86400;

LinkClockSetting& setting() { return LinkerRun::current().clock; }

}  // namespace

int64_t linkClockSeconds() {
  if (setting().set) return setting().seconds;
  return static_cast<int64_t>(std::time(nullptr));
}

void setLinkClock(int64_t secondsSince1970) { setting() = {true, secondsSince1970}; }

void resetLinkClock() { setting() = {}; }

LinkDate linkDateOf(int64_t seconds) {
  // 90061 seconds are one day and 3661 seconds, giving day 40588 and 3661000 milliseconds.
  return {static_cast<uint32_t>(seconds / kSecondsPerDay + kDayOf1970),
          static_cast<uint32_t>(seconds % kSecondsPerDay * 1000)};
}

LinkDate linkDateNow() { return linkDateOf(linkClockSeconds()); }
