#include "Platform/Board/SystemControllerClock.h"

#include <chrono>

#include "Platform/Board/InterruptLineSummary.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SystemGlobals.h"

namespace Board {

namespace {

// (value * multiplier + addend) / divisor, truncated to 64 bits, for an
// addend below the divisor. The value is split by the divisor, so that no
// product passes 64 bits: the quotient is exact, and divisions by the
// constant divisors stay shifts and multiplications (a 128-bit division is
// a library call, and every yield converts the clock twice).
uint64_t Scaled(uint64_t value, uint32_t multiplier, uint32_t divisor, uint32_t addend = 0) {
  return value / divisor * multiplier + ((value % divisor) * multiplier + addend) / divisor;
}

using HostClock = std::chrono::steady_clock;

struct ClockState {
  uint64_t ticks = 0;
  uint64_t alarm = 0;  // 40 bits
  uint32_t status = 0;
  uint32_t enable = 0;
  uint32_t control = 0;
  bool alarmArmed = false;
  bool drivenFromHost = false;
  // While driven: the host time and the ticks that the host-driven count
  // started from.
  HostClock::time_point hostEpoch;
  uint64_t ticksAtEpoch = 0;
};
ClockState gClock;

constexpr uint64_t kCounterMask = kClockCounterModulus - 1;
constexpr uint32_t kClockBits = kClockRolloverBit | kClockAlarmBit;

// Installed by the system at boot, so a system global.
TAVEL_SYSTEM_GLOBAL constinit ClockInterruptLatchedHook gLatchedHook = nullptr;
bool gLatchedHookRunning = false;
// Installed by the host program at start-up.
ClockInterruptsEnabledHook gEnabledHook = nullptr;

uint32_t PendingBits() { return gClock.status & gClock.enable & kClockBits; }

// After the status or the enable bits changed: tells the hook about an
// interrupt that was not pending before.
void NoticeNewlyPending(uint32_t pendingBefore) {
  if ((PendingBits() & ~pendingBefore) == 0 || gLatchedHook == nullptr || gLatchedHookRunning) return;
  gLatchedHookRunning = true;
  gLatchedHook();
  gLatchedHookRunning = false;
}

uint64_t HostTicksSinceEpoch() {
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - gClock.hostEpoch).count();
  if (elapsed <= 0) return 0;
  return Scaled(uint64_t(elapsed), kClockTicksPerSecond, 1000000000u);
}

// Moves the count forward and latches what it passes: a rollover whenever
// the 40-bit counter wraps, an alarm whenever it reaches the alarm value.
void MoveForward(uint64_t ticks) {
  if (ticks == 0 || (gClock.control & kClockCounterResetBit) != 0) return;
  const uint32_t pendingBefore = PendingBits();
  const uint32_t statusBefore = gClock.status;
  const uint64_t from = gClock.ticks;
  const uint64_t to = from + ticks;
  if ((from >> 40) != (to >> 40) || ticks >= kClockCounterModulus) gClock.status |= kClockRolloverBit;
  const uint64_t untilAlarm = ((gClock.alarm - from - 1) & kCounterMask) + 1;
  if (ticks >= untilAlarm) {
    gClock.status |= kClockAlarmBit;
    gClock.alarmArmed = false;
  }
  gClock.ticks = to;
  // Most moves latch nothing: the lines' summary stands then.
  if (gClock.status != statusBefore) ForgetInterruptLinesKnownLow();
  NoticeNewlyPending(pendingBefore);
  // The bus's DMA engines run on the same time.
  RunSibDmaEnginesTo(to);
}

// In the simulator, the time the host has seen pass since the last access.
void Rebase();

void CatchUpWithHostTime() {
  // Held in reset, the count stays 0 however much time passes.
  if ((gClock.control & kClockCounterResetBit) != 0) {
    Rebase();
    return;
  }
  uint64_t target = gClock.ticksAtEpoch + HostTicksSinceEpoch();
  if (target > gClock.ticks) MoveForward(target - gClock.ticks);
}

void Rebase() {
  gClock.hostEpoch = HostClock::now();
  gClock.ticksAtEpoch = gClock.ticks;
}

// Every register access catches up first; on the virtual clock (the tests,
// the benchmarks) there is nothing to catch up with, and the test is all
// an interrupt point's line checks pay.
inline void CatchUpWithHost() {
  if (gClock.drivenFromHost) [[unlikely]]
    CatchUpWithHostTime();
}

// A read of the high byte while it counts fast: one step of it, kept by a
// host-driven clock as a jump is.
void StepFastHighByte() {
  if ((gClock.control & (kClockFastHighBit | kClockHighGateBit)) != kClockFastHighBit) return;
  constexpr uint64_t kHighStep = uint64_t(1) << 32;
  MoveForward(kHighStep);
  gClock.ticksAtEpoch += kHighStep;
}

}  // namespace

uint64_t ClockMillisecondsOfTicks(uint64_t ticks) { return Scaled(ticks, 125, 4096); }

uint64_t ClockTicksForMilliseconds(uint64_t ms) { return Scaled(ms, 4096, 125, 124); }

uint64_t ClockTicks() {
  CatchUpWithHost();
  return gClock.ticks;
}

void SetClockTicks(uint64_t ticks) {
  gClock.ticks = ticks;
  Rebase();
}

void AdvanceClock(uint64_t ticks) {
  CatchUpWithHost();
  MoveForward(ticks);
  // Driven by the host, the clock keeps the jump: it runs on from here.
  gClock.ticksAtEpoch += ticks;
  TakeAdmittedInterrupts();
}

uint64_t TicksUntilClockAlarm() {
  CatchUpWithHost();
  return ((gClock.alarm - gClock.ticks - 1) & kCounterMask) + 1;
}

void AdvanceClockToAlarm() { AdvanceClock(TicksUntilClockAlarm()); }

uint32_t ClockStatusEnabled() {
  CatchUpWithHost();
  const uint32_t status = gClock.status;
  CatchUpWithHost();
  return status & gClock.enable;
}

bool ClockInterruptPending() {
  CatchUpWithHost();
  return (gClock.status & gClock.enable & (kClockRolloverBit | kClockAlarmBit)) != 0;
}

bool ClockAlarmArmed() {
  CatchUpWithHost();
  return gClock.alarmArmed;
}

void LatchWakeSources(uint32_t bits) {
  gClock.status |= bits & kWakeSourceBits;
  ForgetInterruptLinesKnownLow();
}

void LatchInterrupt5(uint32_t bits) {
  const uint32_t pendingBefore = PendingBits();
  gClock.status |= bits;
  ForgetInterruptLinesKnownLow();
  NoticeNewlyPending(pendingBefore);
}

void SetClockInterruptLatchedHook(ClockInterruptLatchedHook hook) { gLatchedHook = hook; }
bool ClockInterruptLatchedHookRunning() { return gLatchedHookRunning; }

void SetClockInterruptsEnabledHook(ClockInterruptsEnabledHook hook) { gEnabledHook = hook; }

void DriveClockFromHost(bool on) {
  CatchUpWithHost();
  gClock.drivenFromHost = on;
  ForgetInterruptLinesKnownLow();
  Rebase();
}

bool ClockDrivenFromHost() { return gClock.drivenFromHost; }

bool IsClockRegister(uint32_t offset) {
  switch (offset) {
    case kInterrupt5StatusRegister:
    case kInterrupt5EnableRegister:
    case kClockCounterHighRegister:
    case kClockCounterLowRegister:
    case kClockAlarmHighRegister:
    case kClockAlarmLowRegister:
    case kClockControlRegister:
      return true;
    default:
      return false;
  }
}

uint32_t ReadClockRegister(uint32_t offset) {
  CatchUpWithHost();
  switch (offset) {
    case kInterrupt5StatusRegister: return gClock.status;
    case kInterrupt5EnableRegister: return gClock.enable;
    case kClockCounterHighRegister:
      StepFastHighByte();
      return uint32_t(gClock.ticks >> 32) & 0xFF;
    case kClockCounterLowRegister: return uint32_t(gClock.ticks);
    case kClockAlarmHighRegister: return uint32_t(gClock.alarm >> 32);
    case kClockAlarmLowRegister: return uint32_t(gClock.alarm);
    case kClockControlRegister: return gClock.control;
    default: return 0;
  }
}

void WriteClockRegister(uint32_t offset, uint32_t value) {
  CatchUpWithHost();
  switch (offset) {
    case kInterrupt5StatusRegister: gClock.status &= ~value; break;
    case kInterrupt5EnableRegister: {
      const uint32_t pendingBefore = PendingBits();
      gClock.enable = value;
      ForgetInterruptLinesKnownLow();
      if ((value & kClockBits) != 0 && gEnabledHook) gEnabledHook();
      NoticeNewlyPending(pendingBefore);
      break;
    }
    case kClockAlarmHighRegister: gClock.alarm = (uint64_t(value & 0xFF) << 32) | (gClock.alarm & 0xFFFFFFFF); break;
    case kClockAlarmLowRegister:
      gClock.alarm = (gClock.alarm & ~uint64_t(0xFFFFFFFF)) | value;
      gClock.alarmArmed = true;
      break;
    case kClockControlRegister:
      // Setting the reset bit puts the counter at 0 and holds it there.
      if ((value & kClockCounterResetBit) != 0) gClock.ticks = 0;
      gClock.control = value;
      Rebase();
      break;
    default: break;  // the counter is read only
  }
}

bool ClockCounterHeldInReset() { return (gClock.control & kClockCounterResetBit) != 0; }

void ResetClock() {
  bool driven = gClock.drivenFromHost;
  gClock = ClockState{};
  gClock.drivenFromHost = driven;
  Rebase();
}

}  // namespace Board
