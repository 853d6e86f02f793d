// The wall clock of a link, read for the dates written into package and
// debug contents objects. A test sets the time the link sees; reset goes
// back to the host's clock. The setting lives with the tool run.
#pragma once

#include <cstdint>

// The time a test set, kept by the link's run (LinkerRun).
struct LinkClockSetting {
  bool set = false;
  int64_t seconds = 0;
};

// Seconds since 1970-01-01 00:00 UTC.
int64_t linkClockSeconds();
void setLinkClock(int64_t secondsSince1970);
void resetLinkClock();

// A moment as the object world dates it: the day number (1970-01-01 is
// day 40587) and the milliseconds since midnight.
struct LinkDate {
  uint32_t day = 0;
  uint32_t milliseconds = 0;
};
LinkDate linkDateOf(int64_t secondsSince1970);
LinkDate linkDateNow();
