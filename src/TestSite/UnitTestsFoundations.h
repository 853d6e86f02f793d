// The unit tests of the foundations: the cache (test 5), date packing and
// month lengths (test 7) and the timers (test 12). Each reports through the
// failed checks, naming the source "UnitTests", and goes on after a fault.
#pragma once

#include <cstdint>

// Adds, finds, releases, renumbers, clears and flushes 100 entries of a
// cache of 32 slots and 128 entries.
void TestCaches();
// Every day from 1 January of year 1 up to (not including) 31 December
// 3000 unpacked and packed again, and fifteen month lengths.
void TestDatesAndTimes();
// Six timers releasing one semaphore, then ten actors blocking on timers.
// Each wait is bounded in virtual time (ten times the longest delay), so a
// timer that never fires ends in a failed check rather than a hang.
void TestTimers();

// The bounds of the two timer tests' waits, in milliseconds.
inline constexpr uint32_t kSoloTimersBound = 50000;
inline constexpr uint32_t kActorTimersBound = 5120;

void InstallUnitTestsFunctionsRoutines();
