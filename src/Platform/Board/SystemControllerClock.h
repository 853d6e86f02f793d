// The system controller's real-time counter and alarm, over a virtual clock.
//
// The counter counts 32,768 ticks a second in 40 bits (a high byte and a low
// word) and wraps to 0; the alarm is a 40-bit value compared with it. Both
// interrupts latch in the controller's fifth interrupt status register:
// bit 31 when the counter rolls over, bit 30 when it reaches the alarm
// value. Writing ones to the status register clears those bits; the enable
// register says which of them interrupt the processor.
//
// Registers, as offsets from the controller's block (DeviceRegisters.h):
//   0x110 interrupt status and clear   0x128 interrupt enable
//   0x140 counter high byte            0x144 counter low word   (read only)
//   0x148 alarm high byte              0x14c alarm low word
//   0x150 counter control: while bit 3 is set the counter is held at 0
//         (both counter registers read 0 and it does not count); clearing
//         the bit lets it count on from 0. While bit 0 is set and bit 7
//         clear the high byte counts fast: every read of the high byte
//         finds it one further (the low word unchanged), as the clock is
//         set by letting it run until it shows the time wanted. Bit 7 (and
//         bit 6, the low word's) gate the fast counting: set, it is off.
//
// Behind the counter is one virtual clock: a 64-bit count of ticks since
// power-on, of which the counter shows the low 40 bits. Nothing moves it
// but these functions: tests set it and advance it (a scheduler with
// nothing to do advances it to the alarm), so that time is deterministic.
// The simulator instead lets the host's monotonic clock drive it: then
// every access first catches up with the time that has passed on the host.
#pragma once

#include <array>
#include <cstdint>

namespace Board {

inline constexpr uint32_t kClockTicksPerSecond = 32768;
inline constexpr uint64_t kClockCounterModulus = uint64_t(1) << 40;

inline constexpr uint32_t kInterrupt5StatusRegister = 0x110;
inline constexpr uint32_t kInterrupt5EnableRegister = 0x128;
inline constexpr uint32_t kClockCounterHighRegister = 0x140;
inline constexpr uint32_t kClockCounterLowRegister = 0x144;
inline constexpr uint32_t kClockAlarmHighRegister = 0x148;
inline constexpr uint32_t kClockAlarmLowRegister = 0x14c;
inline constexpr uint32_t kClockControlRegister = 0x150;
inline constexpr uint32_t kClockCounterResetBit = 1u << 3;
inline constexpr uint32_t kClockFastHighBit = 1u << 0;
inline constexpr uint32_t kClockHighGateBit = 1u << 7;

inline constexpr uint32_t kClockRolloverBit = 0x80000000;
inline constexpr uint32_t kClockAlarmBit = 0x40000000;

// The milliseconds the system derives from a tick count ((ticks × 125) /
// 4,096, truncated), and the first tick count at which they reach `ms`.
uint64_t ClockMillisecondsOfTicks(uint64_t ticks);
uint64_t ClockTicksForMilliseconds(uint64_t ms);

// Every 4,096 ticks are exactly 125 milliseconds, so the millisecond
// boundaries repeat in rounds of that length: the first tick of each of a
// round's milliseconds, counted from the round's start (the last entry is
// the next round's start).
inline constexpr std::array<uint16_t, 126> kClockMillisecondStartsInRound = [] {
  std::array<uint16_t, 126> starts{};
  for (uint32_t ms = 0; ms < starts.size(); ++ms) starts[ms] = uint16_t((ms * 4096 + 124) / 125);
  return starts;
}();

// The ticks from `ticks` to the first tick of the next millisecond: what
// ClockTicksForMilliseconds(ClockMillisecondsOfTicks(ticks) + 1) - ticks
// gives, modulo 2^64, for every count, without its 64-bit divisions (every
// yield asks it).
inline uint64_t ClockTicksToNextMillisecond(uint64_t ticks) {
  const uint32_t inRound = uint32_t(ticks) & 4095;
  return kClockMillisecondStartsInRound[((inRound * 125) >> 12) + 1] - inRound;
}

// The virtual clock. Setting it puts it there without latching anything;
// advancing it latches the rollovers and alarm matches it passes.
uint64_t ClockTicks();
void SetClockTicks(uint64_t ticks);
void AdvanceClock(uint64_t ticks);
// Ticks until the counter next equals the alarm value (1 to 2^40), and the
// advance that gets there.
uint64_t TicksUntilClockAlarm();
void AdvanceClockToAlarm();
// Whether a latched clock interrupt is enabled, so that it is pending.
bool ClockInterruptPending();
// The status register's bits that the enable register enables, read as a
// read of the status and then one of the enable would read them.
uint32_t ClockStatusEnabled();

// Bits 22 and 23 of the status register latch the wake-up sources beside
// the clock (the power button and the lid); nothing on this host raises
// them, so a test or the simulator latches them here. Only those two bits
// are taken; writing ones to the register clears them as it clears the
// clock's.
inline constexpr uint32_t kWakeSourceBits = (1u << 22) | (1u << 23);
void LatchWakeSources(uint32_t bits);
// Any event of interrupt5 latching (the clock's own bits among them): the
// board's way in for the sources beside the clock (DeviceRegisters.h).
void LatchInterrupt5(uint32_t bits);
// Whether the alarm has been loaded (its low word written) and the counter
// has not reached it since: an alarm that already went off, or was never
// set, gives a doze nothing to wait for.
bool ClockAlarmArmed();

// Called whenever a clock interrupt becomes pending: it latches while
// enabled, or a latched one gets enabled. Nothing breaks into the system's
// code on this host, so the layer above installs a hook that makes the next
// safe point deliver it (nil: none).
// The hook runs in the middle of a register access (or of the host clock's
// catching up): a masked section that ends inside it is no safe point.
using ClockInterruptLatchedHook = void (*)();
void SetClockInterruptLatchedHook(ClockInterruptLatchedHook hook);
bool ClockInterruptLatchedHookRunning();

// Called whenever the enable register is written with the rollover or the
// alarm interrupt enabled. The simulator starts its host timer then, once
// (nil: none).
using ClockInterruptsEnabledHook = void (*)();
void SetClockInterruptsEnabledHook(ClockInterruptsEnabledHook hook);

// Whether the host's monotonic clock drives the virtual one (the
// simulator); off by default (tests). Switching on keeps the current time.
void DriveClockFromHost(bool on);
bool ClockDrivenFromHost();

// The registers, by offset; false from IsClockRegister for any other offset.
bool IsClockRegister(uint32_t offset);
uint32_t ReadClockRegister(uint32_t offset);
void WriteClockRegister(uint32_t offset, uint32_t value);

// Whether the counter is held in reset (bit 3 of the control register).
bool ClockCounterHeldInReset();

// As at the first power-on: counter, alarm, status, enable and control read 0.
void ResetClock();

}  // namespace Board
