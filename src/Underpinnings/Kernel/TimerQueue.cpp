/*
 * Keeps the armed timers in a list sorted by deadline and fires them from the clock's alarm.
 * ArmTimer turns a request into a 64-bit millisecond deadline and a counter value for the alarm,
 * links the element in and calls SetTimerAlarm, which loads the alarm or fires at once. FireTimers
 * takes due elements off the front, runs them, and either frees them or lets them go back with a
 * new deadline. Elements come from a fixed pool and use one link field for both the queue and the
 * free list, so each is in at most one of them. List walks run unmasked and restart when the
 * access count shows a change.
 */
#include "Underpinnings/Kernel/TimerQueue.h"

#include "Hardware/Power/PowerGlobals.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

// Nil until the first InitTimerGlobals. The public functions check for that: arming fails, while
// stopping, firing and counting have nothing to do.
TAVEL_SYSTEM_GLOBAL constinit Address timerGlobals;

namespace {

// Strips the rollovers from a 64-bit tick count and leaves the 40 bits that the counter itself
// shows.
constexpr uint64_t kCounterMask = Board::kClockCounterModulus - 1;

TAVEL_SYSTEM_GLOBAL constinit TransitionVector gClockRolledOverWork;

TimerGlobals Globals() { return TimerGlobals(timerGlobals); }
TimerQueueElem Elem(uint32_t address) { return TimerQueueElem(Address(address)); }

// The timer interrupts off for a while, back on afterwards when they were on.
class TimerInterruptsDisabled {
 public:
  // Remembers only the bits that were on. A nested instance, as when ArmTimer ends up in
  // FireTimers, finds none, does nothing, and leaves the re-enabling to the outer one.
  TimerInterruptsDisabled() {
    const uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
    previous_ = enabled & kTimerInterruptBits;
    if (previous_ == 0) return;
    Board::WriteClockRegister(Board::kInterrupt5EnableRegister, enabled & ~kTimerInterruptBits);
    Globals().SetLastDisableTime(Now());
  }
  // The register is read again so that changes made to other sources in between survive.
  // noexcept(false) lets an exception raised in here leave the destructor instead of ending the
  // program.
  ~TimerInterruptsDisabled() noexcept(false) {
    if (previous_ == 0) return;
    const uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
    Board::WriteClockRegister(Board::kInterrupt5EnableRegister, enabled | previous_);
    Globals().SetLastEnableTime(Now());
  }
  TimerInterruptsDisabled(const TimerInterruptsDisabled&) = delete;
  TimerInterruptsDisabled& operator=(const TimerInterruptsDisabled&) = delete;

 private:
  uint32_t previous_ = 0;
};

// Wraps from 255 to 0, which is harmless to its use: walkers compare the count for equality and
// never for order.
uint8_t BumpAccessCount() {
  const uint8_t count = uint8_t(Globals().AccessCount() + 1);
  Globals().SetAccessCount(count);
  return count;
}

// The margin is added to the clock and not taken from the deadline minus now, because that
// unsigned difference would wrap to a huge value for a deadline already past.
bool Due(TimerQueueElem elem) { return elem.Deadline() <= NowMilliseconds64() + kFireAtOnceMilliseconds; }

// The counter `milliseconds` from the counter reading `ticksNow`, the carry
// into the high byte kept to its 8 bits.
void SetTickDeadline(TimerQueueElem elem, uint64_t ticksNow, uint32_t milliseconds) {
  const uint64_t counter = ticksNow & kCounterMask;
  const TickCount ticks = MillisecondsToTicks(milliseconds);
  const uint32_t counterLow = uint32_t(counter);
  // With the counter at 0xFF:FFFFF000, 1,000 ms are 32,768 ticks (0x8000): the low word wraps to
  // 0x7000, the carry is 1, and the high byte goes from 0xFF to 0, just as the counter itself
  // will.
  const uint32_t low = counterLow + ticks.low;
  const uint32_t carry = low < counterLow ? 1 : 0;
  elem.SetTicks((uint32_t(counter >> 32) + ticks.high + carry) & 0xFF, low);
}

// Optimistic: the walk runs unmasked and starts again when someone touched
// the queue meanwhile; only the linking is masked.
void Insert(TimerQueueElem elem) {
  // The element must be on neither list when it comes here, since its link is overwritten.
  const uint64_t deadline = elem.Deadline();
  for (;;) {
    const uint8_t seen = BumpAccessCount();
    uint32_t previous = kEndOfTimers;
    uint32_t next = Globals().FirstTimer();
    // Passing over equal deadlines keeps timers with the same deadline in the order of their
    // arming: a new 200 goes behind 100, 200, 200.
    while (next != kEndOfTimers && Elem(next).Deadline() <= deadline) {
      previous = next;
      next = Elem(next).NextTimer();
    }
    MaskedSection masked;
    // The walk bumped the count itself, so any other value means that previous and next may be
    // stale. Leaving the pass also ends the masked section, so interrupts get in before the next
    // walk.
    if (Globals().AccessCount() != seen) continue;
    elem.SetEntered(Now());
    elem.SetNextTimer(next);
    if (previous == kEndOfTimers)
      Globals().SetFirstTimer(elem.GetAddress().Value());
    else
      Elem(previous).SetNextTimer(elem.GetAddress().Value());
    return;
  }
}

// False means that the element was not queued, for example because someone else removed it first;
// callers free it only on true, so that it cannot enter the free list twice.
bool Unlink(TimerQueueElem elem) {
  const uint32_t target = elem.GetAddress().Value();
  for (;;) {
    const uint8_t seen = BumpAccessCount();
    uint32_t previous = kEndOfTimers;
    uint32_t at = Globals().FirstTimer();
    while (at != kEndOfTimers && at != target) {
      previous = at;
      at = Elem(at).NextTimer();
    }
    MaskedSection masked;
    if (Globals().AccessCount() != seen) continue;
    if (at == kEndOfTimers) return false;
    if (previous == kEndOfTimers)
      Globals().SetFirstTimer(elem.NextTimer());
    else
      Elem(previous).SetNextTimer(elem.NextTimer());
    elem.SetNextTimer(kEndOfTimers);
    return true;
  }
}

// Answers a nil element when the timer is not queued. An element whose function is running just
// now is off the queue and is not found either.
TimerQueueElem FindQueued(RAMReference timer) {
  for (uint32_t at = Globals().FirstTimer(); at != kEndOfTimers; at = Elem(at).NextTimer())
    if (Elem(at).TimerID() == timer) return Elem(at);
  return TimerQueueElem();
}

// Answers a nil element when the pool is used up. Masked, because an interrupt handler that arms a
// timer takes from the same list.
TimerQueueElem TakeFree() {
  MaskedSection masked;
  const uint32_t free = Globals().FreeList();
  if (free == kEndOfTimers) return TimerQueueElem();
  Globals().SetFreeList(Elem(free).NextTimer());
  Elem(free).SetNextTimer(kEndOfTimers);
  return Elem(free);
}

// The timer's identity is wiped so that a free element no longer refers to an object.
void Free(TimerQueueElem elem) {
  MaskedSection masked;
  elem.SetTimerID(nilObject);
  elem.SetNextTimer(Globals().FreeList());
  Globals().SetFreeList(elem.GetAddress().Value());
}

// An arming's element is off the queue between its search and its
// insertion, with interrupts admitted where the free element is taken:
// an interrupt handler that arms the same timer there finds none and queues
// a second one. The arming that finishes last keeps its element; the other
// goes back to the pool.
void DropOtherElementOf(RAMReference timer, TimerQueueElem kept) {
  for (uint32_t at = Globals().FirstTimer(); at != kEndOfTimers; at = Elem(at).NextTimer()) {
    if (at == kept.GetAddress().Value() || Elem(at).TimerID() != timer) continue;
    // The search must end here: freeing rewrites the element's link, and following it would lead
    // into the free list.
    if (Unlink(Elem(at))) Free(Elem(at));
    return;
  }
}

void LoadAlarm(TimerQueueElem elem) {
  Board::WriteClockRegister(Board::kClockAlarmHighRegister, elem.TicksHi());
  Board::WriteClockRegister(Board::kClockAlarmLowRegister, elem.TicksLo());
  Globals().SetLastAlarmSetTime(Now());
}

// Writing a bit to the status register clears it. Only the alarm bit is written, so a latched
// rollover stays pending for its own handler.
void ClearAlarmInterrupt() { Board::WriteClockRegister(Board::kInterrupt5StatusRegister, Board::kClockAlarmBit); }

// A type-3 timer answered a period: its next deadline, or now plus the
// period when the missed one lies more than 30 seconds back.
void Rearm(TimerQueueElem elem, uint32_t answer) {
  const uint32_t period = answer < kMaximumTimerPeriod ? answer : kMaximumTimerPeriod;
  const uint64_t ticksNow = NowTicks64();
  const uint64_t now = ticksNow * 125 / 4096;
  // Counted from the old deadline, so a late call does not shift the rhythm: deadline 10,000,
  // period 1,000, run at 10,020 gives 11,000. Run at 50,000, the 11,000 would be 39 seconds back,
  // so the next is 51,000. In between, missed periods are made up one after another.
  uint64_t next = elem.Deadline() + period;
  if (int64_t(now - next) > kPastTimeLimit) next = now + period;
  elem.SetDeadline(uint32_t(next >> 32), uint32_t(next));
  SetTickDeadline(elem, ticksNow, next > now ? uint32_t(next - now) : 0);
  Insert(elem);
}

// Runs what the element asks for; false when it stays off the queue.
bool Run(TimerQueueElem elem) {
  // Read before the call, since the function may arm timers; the answer is later checked against
  // this timer's place in the queue.
  const RAMReference timer = elem.TimerID();
  switch (elem.Type()) {
    case kReleaseTimer:
      Intrinsic(kReleaseSoonIntrinsic, timer.Value());
      return false;
    case kRunSoonTimer:
      if (elem.AndThen().code == 0) return false;
      Semaphore_RunSoon(elem.ForUser() != 0, elem.AndThen(), elem.ParamsPtr());
      return false;
    case kInterruptTimer: {
      const TransitionVector proc = elem.AndThen();
      if (proc.code == 0) return false;
      const uint32_t answer = uint32_t(NativeCodeTable::Call(proc.code, elem.ParamsPtr(), kNoArguments,
                                                             proc.globalPointer));
      // A function that armed its own timer again has given it a new element.
      if (answer == 0 || !FindQueued(timer).IsNil()) return false;
      // Stopping the timer from inside its own function finds nothing queued, so a function ends
      // the repetition by answering 0.
      Rearm(elem, answer);
      return true;
    }
    default:
      return false;
  }
}

// While the lock is set, SetTimerAlarm returns at once. A function that arms a timer during
// FireTimers therefore does not start a second round inside the first; the running loop picks the
// new element up.
struct TimerLockHeld {
  TimerLockHeld() { Globals().SetTimerLock(1); }
  ~TimerLockHeld() noexcept(false) { Globals().SetTimerLock(0); }
  TimerLockHeld(const TimerLockHeld&) = delete;
  TimerLockHeld& operator=(const TimerLockHeld&) = delete;
};

}  // namespace

void InitTimerGlobals() {
  // The block is allocated once and reused by later calls, which only reset its contents.
  if (timerGlobals.IsNil()) timerGlobals = NewLockedBufferWithoutReferences(TimerGlobals::kSize);
  InitTimerGlobalsAt(timerGlobals);
}

void InitTimerGlobalsAt(Address block) {
  timerGlobals = block;
  TimerGlobals globals(block);
  globals.SetTimerLock(0);
  globals.SetAccessCount(0);
  globals.SetFirstTimer(kEndOfTimers);
  globals.SetFreeList(globals.Element(0).GetAddress().Value());
  globals.SetLastEnableTime(0);
  globals.SetLastDisableTime(0);
  globals.SetLastAlarmSetTime(0);
  globals.SetLastHardwareFireTime(0);
  globals.SetLastSoftwareFireTime(0);
  for (uint32_t index = 0; index < kTimerQueueElements; ++index) {
    TimerQueueElem elem = globals.Element(index);
    const bool last = index + 1 == kTimerQueueElements;
    // Chains the whole pool into the free list in index order, the last element closing it.
    elem.SetNextTimer(last ? kEndOfTimers : globals.Element(index + 1).GetAddress().Value());
    elem.SetTimerID(nilObject);
    elem.SetAndThen({});
    elem.SetParamsPtr(0);
    elem.SetType(0);
    elem.SetForUser(0);
    elem.SetDeadline(0, 0);
    elem.SetEntered(0);
    elem.SetFired(0);
    elem.SetTicks(0, 0);
  }
}

void ArmTimer(const TimerRequest& request) {
  if (timerGlobals.IsNil()) Fail(iCannotAllocateMemory);
  const uint64_t ticksNow = NowTicks64();
  const uint64_t now = ticksNow * 125 / 4096;
  const uint32_t high = uint32_t(now >> 32), low = uint32_t(now);
  uint32_t deadlineLow, difference;
  if (request.absolute) {
    deadlineLow = request.time;
    difference = request.time - low;
  } else {
    difference = request.time;
    deadlineLow = low + request.time;
  }
  uint32_t deadlineHigh = high;
  const int32_t signedDifference = int32_t(difference);
  // A time slightly in the past may belong to the previous wrap. With the clock at 1:00001388 and
  // a time of 0xFFFFF000, the difference is -9,096; the time is above the low word, so the high
  // word drops to 0.
  if (signedDifference < 0 && signedDifference >= -kPastTimeLimit) {
    if (deadlineLow > low) --deadlineHigh;
  } else if (deadlineLow < low) {
    // The sum or the given time lies beyond the wrap: low word 0xFFFFFF00 plus 0x200 gives 0x100,
    // which belongs to the next high word.
    ++deadlineHigh;
  }

  TimerInterruptsDisabled disabled;
  // Re-arming reuses the timer's own element, so it works even when the pool is empty.
  TimerQueueElem elem = FindQueued(request.timer);
  if (!elem.IsNil())
    Unlink(elem);
  else
    elem = TakeFree();
  if (elem.IsNil()) Fail(iCannotAllocateMemory);
  elem.SetTimerID(request.timer);
  elem.SetFired(0);
  elem.SetType(request.type);
  elem.SetForUser(request.forUser);
  elem.SetAndThen(request.andThen);
  elem.SetParamsPtr(request.paramsPtr);
  elem.SetDeadline(deadlineHigh, deadlineLow);
  // For a past time the difference is a wrapped, huge number and the ticks mean nothing. They are
  // not loaded, because Due goes by the millisecond deadline and such an element fires directly.
  SetTickDeadline(elem, ticksNow, difference);
  Insert(elem);
  DropOtherElementOf(request.timer, elem);
  // Due timers, this one included, can run inside this call, before ArmTimer returns.
  SetTimerAlarm();
}

void StopTimerNow(RAMReference timer) {
  if (timerGlobals.IsNil()) return;
  TimerInterruptsDisabled disabled;
  TimerQueueElem elem = FindQueued(timer);
  if (elem.IsNil()) return;
  // Only the first element decides the alarm, so removing a later one needs no reload. This must
  // be noted before Unlink changes the front.
  const bool wasFirst = Globals().FirstTimer() == elem.GetAddress().Value();
  if (Unlink(elem)) Free(elem);
  if (wasFirst) SetTimerAlarm();
}

void SetTimerAlarm() {
  if (timerGlobals.IsNil()) return;
  MaskedSection masked;
  const uint32_t first = Globals().FirstTimer();
  // An empty queue leaves the old alarm loaded; when it goes off, FireTimers finds nothing due and
  // just clears it.
  if (first == kEndOfTimers || Globals().TimerLock() != 0) return;
  if (!Due(Elem(first))) {
    LoadAlarm(Elem(first));
    // The clock may have passed the alarm while it was loaded.
    if (!Due(Elem(first))) return;
  }
  Globals().SetLastSoftwareFireTime(Now());
  FireTimers();
}

void FireTimers() {
  // During a power-down the alarm is acknowledged but the timers stay queued for a later call.
  if (timerGlobals.IsNil() || poweringDown != 0) {
    ClearAlarmInterrupt();
    return;
  }
  TimerInterruptsDisabled disabled;
  // Declared after the interrupt guard and so destroyed before it: the lock is open again by the
  // time the interrupts come back on.
  TimerLockHeld lock;
  for (;;) {
    // Read anew on each pass, because the work just run may have armed or stopped timers.
    const uint32_t first = Globals().FirstTimer();
    if (first == kEndOfTimers) break;
    TimerQueueElem elem = Elem(first);
    if (!Due(elem)) {
      // The next deadline programs the alarm; an alarm left from a timer
      // that was stopped fires nothing early.
      LoadAlarm(elem);
      ClearAlarmInterrupt();
      // If the deadline came up while the alarm was being loaded, the next pass fires the element
      // here instead of relying on that alarm.
      if (!Due(elem)) return;
      continue;
    }
    // Taken off before it runs, so that its function can arm the same timer again and get a fresh
    // element.
    Unlink(elem);
    elem.SetFired(Now() | kTimerFiredBit);
    if (!Run(elem)) Free(elem);
  }
  ClearAlarmInterrupt();
}

// The bound ends the walk even if the links form a loop; a result above kTimerQueueElements means
// that the list is damaged.
uint32_t QueuedTimerCount() {
  if (timerGlobals.IsNil()) return 0;
  uint32_t count = 0;
  for (uint32_t at = Globals().FirstTimer(); at != kEndOfTimers && count <= kTimerQueueElements;
       at = Elem(at).NextTimer())
    ++count;
  return count;
}

uint32_t FreeTimerCount() {
  if (timerGlobals.IsNil()) return 0;
  uint32_t count = 0;
  for (uint32_t at = Globals().FreeList(); at != kEndOfTimers && count <= kTimerQueueElements;
       at = Elem(at).NextTimer())
    ++count;
  return count;
}

// The result refers to the live element and not to a copy, so it is only meaningful until that
// timer fires, is stopped or is armed again.
TimerQueueElem QueuedTimerElement(RAMReference timer) {
  if (timerGlobals.IsNil()) return TimerQueueElem();
  return FindQueued(timer);
}

void TimerAlarmInterrupt(uint32_t) {
  // Cleared before the work: an alarm that the work loads and the clock
  // passes at once latches again and is served at the next point.
  ClearAlarmInterrupt();
  if (!timerGlobals.IsNil()) Globals().SetLastHardwareFireTime(Now());
  FireTimers();
}

void ClockRolloverInterrupt(uint32_t) {
  // From here until the count is raised, NowTicks64 sees neither the latched bit nor the new
  // count, so nothing may read the clock in between; callers run this masked.
  Board::WriteClockRegister(Board::kInterrupt5StatusRegister, Board::kClockRolloverBit);
  // Makes a list walk that this interrupt broke into start again.
  if (!timerGlobals.IsNil()) BumpAccessCount();
  ++clockRolloverCount;
  if (gClockRolledOverWork.code != 0) Semaphore_RunSoon(false, gClockRolledOverWork, 0);
}

void SetClockRolledOverWork(TransitionVector work) { gClockRolledOverWork = work; }
