#include "Underpinnings/Kernel/Ticks.h"

#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t clockRolloverCount = 0;

namespace {

uint32_t ReadRegister(uint32_t offset) { return Board::ReadClockRegister(offset); }

uint64_t MillisecondsOfTicks(uint64_t ticks) { return ticks * 125 / 4096; }

}  // namespace

uint64_t ReadClockCounter() {
  for (;;) {
    const uint32_t low = ReadRegister(Board::kClockCounterLowRegister);
    const uint32_t high = ReadRegister(Board::kClockCounterHighRegister) & 0xFF;
    if (ReadRegister(Board::kClockCounterLowRegister) == low) return (uint64_t(high) << 32) | low;
  }
}

uint64_t NowTicks64() {
  const uint64_t counter = ReadClockCounter();
  uint64_t rollovers = clockRolloverCount;
  // A wrap seen in the status but not yet counted: it happened before this
  // reading when the counter is in its lower half (the counter takes about
  // 194 days to cross a half).
  const bool rolloverLatched = (ReadRegister(Board::kInterrupt5StatusRegister) & Board::kClockRolloverBit) != 0;
  if (rolloverLatched && counter < Board::kClockCounterModulus / 2) ++rollovers;
  return (rollovers << 40) + counter;
}

uint64_t NowMilliseconds64() { return MillisecondsOfTicks(NowTicks64()); }

uint32_t Now() { return uint32_t(NowMilliseconds64()); }

void NowHighLow(uint32_t* high, uint32_t* low) {
  const uint64_t now = NowMilliseconds64();
  if (high != nullptr) *high = uint32_t(now >> 32);
  if (low != nullptr) *low = uint32_t(now);
}

TickCount MillisecondsToTicks(uint32_t milliseconds) {
  if (milliseconds < 65536) {
    // ms × 32.768 = 32 ms + ms × 0.768, the fraction in sixteenths of 65,536.
    const uint32_t fraction = (37749u * milliseconds / 32 + 49152u * milliseconds) / 65536;
    return {0, 32 * milliseconds + fraction};
  }
  const double ticks = double(milliseconds) * 32.768;
  if (milliseconds > 131071999) {
    const double high = double(uint64_t(ticks / 4294967296.0));
    return {uint32_t(high), uint32_t(ticks - high * 4294967296.0)};
  }
  return {0, uint32_t(ticks)};
}

uint32_t EarlySafeNow() {
  if (BringupStage::LimitedDispatchingOn()) return uint32_t(Intrinsic(kNowIntrinsic));
  return Now();
}

void EarlySafeDelay(uint32_t milliseconds) {
  const uint32_t start = EarlySafeNow();
  // A virtual clock that nobody drives would never advance: move it along
  // by the smallest step the counter can show.
  while (EarlySafeNow() - start < milliseconds)
    if (!Board::ClockDrivenFromHost()) Board::AdvanceClock(1);
}
