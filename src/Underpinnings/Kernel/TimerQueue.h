// The timer queue: one locked block, TimerGlobals, holding a fixed pool of
// 32 TimerQueueElem kept in deadline order, the earliest of which programs
// the system controller's alarm. Arming, stopping and firing never
// allocate: interrupt-level code arms timers too.
//
// TimerQueueElem, 48 bytes (words big-endian, as all stored data):
//   +0  nextTimer        the next element, or kEndOfTimers
//   +4  timerID          the Timer object; nil while the element is free
//   +8  andThen          transition vector: code word,
//   +12                  and global pointer
//   +16 paramsPtr        the argument andThen is called with
//   +20 type             byte: 1 release the timer, 2 run soon, 3 call now
//   +21 forUser          byte: the run-soon level of type 2
//   +22                  (two bytes unused)
//   +24 millisecondsHi   the deadline in milliseconds, 64 bits
//   +28 millisecondsLo
//   +32 entered          Now when it was queued
//   +36 fired            Now when it fired, bit 31 set once it fired
//   +40 ticksHi          the deadline as counter ticks: the high byte,
//   +44 ticksLo          and the low word
//
// TimerGlobals, 1,568 bytes:
//   +0  timerLock        byte: set while timers are being fired
//   +1  accessCount      byte: bumped by every reader or writer of the
//                        queue; a walker that sees it change starts again
//   +4  firstTimer       the earliest element, or kEndOfTimers
//   +8  freeList         the free elements through nextTimer, or kEndOfTimers
//   +12 lastEnableTime   Now when the timer interrupts were last enabled,
//   +16 lastDisableTime  disabled,
//   +20 lastAlarmSetTime when the alarm was last loaded,
//   +24 lastHardwareFire when the alarm interrupt last fired timers,
//   +28 lastSoftwareFire when timers due at once were last fired
//   +32 the 32 elements
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

// The clock's two interrupts the timers use: the counter's rollover and the alarm.
inline constexpr uint32_t kTimerInterruptBits = Board::kClockRolloverBit | Board::kClockAlarmBit;
inline constexpr uint32_t kEndOfTimers = 0xFFFFFFFF;
inline constexpr uint32_t kTimerQueueElements = 32;
// Deadlines this close are due now.
inline constexpr uint32_t kFireAtOnceMilliseconds = 3;
// An absolute time at most this far back is in the past; further back it
// lies in the next cycle of the 32-bit millisecond clock.
inline constexpr int32_t kPastTimeLimit = 30000;
inline constexpr uint32_t kMaximumTimerPeriod = 65535;
inline constexpr uint32_t kTimerFiredBit = 0x80000000;

enum TimerType : uint8_t {
  kReleaseTimer = 1,     // ReleaseSoon of the timer
  kRunSoonTimer = 2,     // RunSoon(forUser, andThen, paramsPtr)
  kInterruptTimer = 3,   // andThen(paramsPtr) at once; a non-zero answer repeats it
};

class TimerQueueElem : public RecordView {
 public:
  static constexpr RecordField<uint32_t> nextTimerOffset{0};
  static constexpr RecordField<uint32_t> timerIDOffset{4};
  static constexpr RecordField<uint32_t, 2> andThenOffset{8};  // code word, global pointer
  static constexpr RecordField<uint32_t> paramsPtrOffset{16};
  static constexpr RecordField<uint8_t> typeOffset{20};
  static constexpr RecordField<uint8_t> forUserOffset{21};
  static constexpr RecordField<uint32_t, 2> millisecondsOffset{24};  // high, low
  static constexpr RecordField<uint32_t> enteredOffset{32};
  static constexpr RecordField<uint32_t> firedOffset{36};
  static constexpr RecordField<uint32_t, 2> ticksOffset{40};  // high, low
  static constexpr uint32_t kSize = 48;
  using RecordView::RecordView;

  uint32_t NextTimer() const { return Word(nextTimerOffset); }
  void SetNextTimer(uint32_t next) const { SetWord(nextTimerOffset, next); }
  RAMReference TimerID() const { return RAMReference(Word(timerIDOffset)); }
  void SetTimerID(RAMReference timer) const { SetWord(timerIDOffset, timer.Value()); }
  TransitionVector AndThen() const { return {Word(andThenOffset.At(0)), Word(andThenOffset.At(1))}; }
  void SetAndThen(TransitionVector proc) const {
    SetWord(andThenOffset.At(0), proc.code);
    SetWord(andThenOffset.At(1), proc.globalPointer);
  }
  uint32_t ParamsPtr() const { return Word(paramsPtrOffset); }
  void SetParamsPtr(uint32_t parameters) const { SetWord(paramsPtrOffset, parameters); }
  uint8_t Type() const { return Byte(typeOffset); }
  void SetType(uint8_t type) const { SetByte(typeOffset, type); }
  uint8_t ForUser() const { return Byte(forUserOffset); }
  void SetForUser(uint8_t forUser) const { SetByte(forUserOffset, forUser); }
  uint32_t MillisecondsHi() const { return Word(millisecondsOffset.At(0)); }
  uint32_t MillisecondsLo() const { return Word(millisecondsOffset.At(1)); }
  uint64_t Deadline() const { return (uint64_t(MillisecondsHi()) << 32) | MillisecondsLo(); }
  void SetDeadline(uint32_t high, uint32_t low) const {
    SetWord(millisecondsOffset.At(0), high);
    SetWord(millisecondsOffset.At(1), low);
  }
  uint32_t Entered() const { return Word(enteredOffset); }
  void SetEntered(uint32_t now) const { SetWord(enteredOffset, now); }
  uint32_t Fired() const { return Word(firedOffset); }
  void SetFired(uint32_t fired) const { SetWord(firedOffset, fired); }
  uint32_t TicksHi() const { return Word(ticksOffset.At(0)); }
  uint32_t TicksLo() const { return Word(ticksOffset.At(1)); }
  void SetTicks(uint32_t high, uint32_t low) const {
    SetWord(ticksOffset.At(0), high);
    SetWord(ticksOffset.At(1), low);
  }
};

static_assert(RecordFieldsFit(TimerQueueElem::kSize, TimerQueueElem::nextTimerOffset, TimerQueueElem::timerIDOffset,
                              TimerQueueElem::andThenOffset, TimerQueueElem::paramsPtrOffset,
                              TimerQueueElem::typeOffset, TimerQueueElem::forUserOffset,
                              TimerQueueElem::millisecondsOffset, TimerQueueElem::enteredOffset,
                              TimerQueueElem::firedOffset, TimerQueueElem::ticksOffset) &&
              TimerQueueElem::ticksOffset.End() == TimerQueueElem::kSize && TimerQueueElem::kSize == 48);

class TimerGlobals : public RecordView {
 public:
  static constexpr RecordField<uint8_t> timerLockOffset{0};
  static constexpr RecordField<uint8_t> accessCountOffset{1};
  static constexpr RecordField<uint32_t> firstTimerOffset{4};
  static constexpr RecordField<uint32_t> freeListOffset{8};
  static constexpr RecordField<uint32_t> lastEnableTimeOffset{12};
  static constexpr RecordField<uint32_t> lastDisableTimeOffset{16};
  static constexpr RecordField<uint32_t> lastAlarmSetTimeOffset{20};
  static constexpr RecordField<uint32_t> lastHardwareFireTimeOffset{24};
  static constexpr RecordField<uint32_t> lastSoftwareFireTimeOffset{28};
  static constexpr uint32_t kElementsOffset = 32;
  static constexpr uint32_t kSize = kElementsOffset + kTimerQueueElements * TimerQueueElem::kSize;
  using RecordView::RecordView;

  uint8_t TimerLock() const { return Byte(timerLockOffset); }
  void SetTimerLock(uint8_t lock) const { SetByte(timerLockOffset, lock); }
  uint8_t AccessCount() const { return Byte(accessCountOffset); }
  void SetAccessCount(uint8_t count) const { SetByte(accessCountOffset, count); }
  uint32_t FirstTimer() const { return Word(firstTimerOffset); }
  void SetFirstTimer(uint32_t first) const { SetWord(firstTimerOffset, first); }
  uint32_t FreeList() const { return Word(freeListOffset); }
  void SetFreeList(uint32_t free) const { SetWord(freeListOffset, free); }
  uint32_t LastEnableTime() const { return Word(lastEnableTimeOffset); }
  void SetLastEnableTime(uint32_t time) const { SetWord(lastEnableTimeOffset, time); }
  uint32_t LastDisableTime() const { return Word(lastDisableTimeOffset); }
  void SetLastDisableTime(uint32_t time) const { SetWord(lastDisableTimeOffset, time); }
  uint32_t LastAlarmSetTime() const { return Word(lastAlarmSetTimeOffset); }
  void SetLastAlarmSetTime(uint32_t time) const { SetWord(lastAlarmSetTimeOffset, time); }
  uint32_t LastHardwareFireTime() const { return Word(lastHardwareFireTimeOffset); }
  void SetLastHardwareFireTime(uint32_t time) const { SetWord(lastHardwareFireTimeOffset, time); }
  uint32_t LastSoftwareFireTime() const { return Word(lastSoftwareFireTimeOffset); }
  void SetLastSoftwareFireTime(uint32_t time) const { SetWord(lastSoftwareFireTimeOffset, time); }
  TimerQueueElem Element(uint32_t index) const {
    return TimerQueueElem(address_ + (kElementsOffset + index * TimerQueueElem::kSize));
  }
};

static_assert(RecordFieldsFit(TimerGlobals::kElementsOffset, TimerGlobals::timerLockOffset,
                              TimerGlobals::accessCountOffset, TimerGlobals::firstTimerOffset,
                              TimerGlobals::freeListOffset, TimerGlobals::lastEnableTimeOffset,
                              TimerGlobals::lastDisableTimeOffset, TimerGlobals::lastAlarmSetTimeOffset,
                              TimerGlobals::lastHardwareFireTimeOffset, TimerGlobals::lastSoftwareFireTimeOffset) &&
              TimerGlobals::lastSoftwareFireTimeOffset.End() == TimerGlobals::kElementsOffset);

// The block, nil until the timers are initialised.
extern Address timerGlobals;

// What arming fills in (a template on the caller's stack, copied into a
// pool element).
struct TimerRequest {
  RAMReference timer;
  uint8_t type = 0;
  uint8_t forUser = 0;
  TransitionVector andThen;
  uint32_t paramsPtr = 0;
  bool absolute = false;
  uint32_t time = 0;  // milliseconds from now, or the absolute Now value
};

// Allocates the block (a locked buffer) when there is none and makes the
// queue empty with every element free.
void InitTimerGlobals();
void InitTimerGlobalsAt(Address block);

// Queues the timer (replacing its element when it has one); fails with
// iCannotAllocateMemory when all 32 elements are in use.
void ArmTimer(const TimerRequest& request);
// Takes the timer's element off the queue, if it has one.
void StopTimerNow(RAMReference timer);
// Fires what is due and loads the alarm with the next deadline.
void SetTimerAlarm();
// The alarm interrupt's work (and ResetClass's): fires what is due.
void FireTimers();

// For tests and the soak: the queued elements in order, and the free ones.
uint32_t QueuedTimerCount();
uint32_t FreeTimerCount();
TimerQueueElem QueuedTimerElement(RAMReference timer);  // nil view when none

// The rollover and alarm handlers: the exception server's entries 128 and
// 129 (interrupt5 bits 31 and 30), native routines under the code words
// below (provisional numbers). Each clears its own bit first.
inline constexpr uint32_t kClockRolloverEntry = 128;
inline constexpr uint32_t kClockAlarmEntry = 129;
inline constexpr uint32_t kClockRolloverInterruptCode = (1u << 28) | 8350;
inline constexpr uint32_t kTimerAlarmInterruptCode = (1u << 28) | 8351;
void TimerAlarmInterrupt(uint32_t parameter);
void ClockRolloverInterrupt(uint32_t parameter);
// Set by the system's bring-up: what the rollover's run-soon work calls
// (the routine that sends ClockRolledOver to the system object).
void SetClockRolledOverWork(TransitionVector work);
