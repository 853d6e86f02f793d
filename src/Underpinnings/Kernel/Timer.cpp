/*
 * Gives the Timer class and the rollover watcher their behaviour on top of the timer queue. The
 * arming entry points pack their arguments into a TimerRequest for ArmTimer, which queues one
 * element per timer and programs the clock's alarm; the blocking ones then wait on the timer
 * itself as a semaphore. Set-up has an order: ReinitializeClass restores the rollover count,
 * empties the queue and registers the interrupt handlers, and ResetClass then fires what is due
 * and enables the interrupts. Dispatched calls arrive through a table of numbered routines whose
 * wrappers decode the argument words.
 */
#include "Underpinnings/Kernel/Timer.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

using namespace list_support;
using SystemRoutineCode::TimerCode;

namespace {

// Common path of the Run and Block entry points. Arming a timer that is still queued replaces its
// earlier arming, because ArmTimer first looks the timer up and takes its element off the queue. A
// time that is already due can fire before this returns.
void Arm(RAMReference self, TimerType type, bool absolute, uint32_t time, bool forUser, TransitionVector function,
         uint32_t parameters) {
  TimerRequest request;
  request.timer = self;
  request.type = type;
  request.forUser = forUser ? 1 : 0;
  request.andThen = function;
  request.paramsPtr = parameters;
  request.absolute = absolute;
  request.time = time;
  ArmTimer(request);
}

// Does no timer work itself: it only redirects dispatch, so a latched interrupt waits for the next
// object dispatch to pass the run-soon check.
void PointDispatchAtCheck() { ChangeOperationVector(DispatcherCode::kCheckRunSoon); }

// Registered before the sources are enabled, so that no clock interrupt
// reaches the table's breakpoint handler.
void RegisterClockHandlers() {
  ExceptionServer::RegisterHandler(kClockAlarmEntry, kTimerAlarmInterruptCode, 0);
  ExceptionServer::RegisterHandler(kClockRolloverEntry, kClockRolloverInterruptCode, 0);
}

}  // namespace

// The function is called straight from FireTimers, and its answer matters: 0 ends the timer, any
// other value is the period in milliseconds until the next call.
void Timer_RunIn(RAMReference self, uint32_t milliseconds, TransitionVector function, uint32_t parameters) {
  Arm(self, kInterruptTimer, false, milliseconds, false, function, parameters);
}
void Timer_RunAt(RAMReference self, uint32_t time, TransitionVector function, uint32_t parameters) {
  Arm(self, kInterruptTimer, true, time, false, function, parameters);
}
// Unlike RunIn, the function is queued as run-soon work when the timer fires, and the timer does
// not repeat, since no answer comes back to FireTimers. A function whose code is 0 makes the
// firing do nothing.
void Timer_RunSoonIn(RAMReference self, uint32_t milliseconds, bool userLevel, TransitionVector function,
                     uint32_t parameters) {
  Arm(self, kRunSoonTimer, false, milliseconds, userLevel, function, parameters);
}
void Timer_RunSoonAt(RAMReference self, uint32_t time, bool userLevel, TransitionVector function,
                     uint32_t parameters) {
  Arm(self, kRunSoonTimer, true, time, userLevel, function, parameters);
}

// Armed before the access, because the access is what blocks: in the other order nothing would be
// queued to wake the actor. With 0 milliseconds the deadline is due while arming, so the release
// is normally requested before the access is even sent.
void Timer_BlockFor(RAMReference self, uint32_t milliseconds) {
  Arm(self, kReleaseTimer, false, milliseconds, false, {}, 0);
  Send(self, kAccessOperation);
}

// As BlockFor, with the time resolved as for RunAt: one up to 30 seconds back counts as past, so
// the actor is released without waiting for an alarm.
void Timer_BlockUntil(RAMReference self, uint32_t time) {
  Arm(self, kReleaseTimer, true, time, false, {}, 0);
  Send(self, kAccessOperation);
}

void Timer_StopTimer(RAMReference self) { StopTimerNow(self); }

// When the leaving actor is the only one in the list, nobody is left for the release to wake, so
// the timer is stopped. The test has to come before the inherited removal, which works on that
// same list.
void Timer_Remove(RAMReference self, RAMReference actor) {
  if (CountOf(self) == 1 && AtOf(self, 1) == actor) StopTimerNow(self);
  InheritedObjectMethod(kTimerClass, self.Value(), kTimerRemoveOperation, Arguments(actor.Value()));
}

// The caller chooses the raw type here. The user-level flag is not an argument and keeps the
// request's default, and a type that the queue does not know fires without doing anything.
void Timer_AddTimerNow(RAMReference timer, uint32_t time, TransitionVector function, uint32_t parameters,
                       uint8_t type) {
  TimerRequest request;
  request.timer = timer;
  request.type = type;
  request.andThen = function;
  request.paramsPtr = parameters;
  request.absolute = true;
  request.time = time;
  ArmTimer(request);
}

void InstallDispatchSafePoint(bool on) { Board::SetClockInterruptLatchedHook(on ? &PointDispatchAtCheck : nullptr); }

// Leaves both interrupt sources as they are; ResetClass enables them. Timers still queued are
// forgotten, because InitTimerGlobals puts every element back into the free list.
void Timer_ReinitializeClass() {
  // Restored first, since every later reading of the time adds this count above the 40-bit
  // counter. Without it the clock would restart from the bare counter value.
  clockRolloverCount = System_ClockRollovers(iSystem);
  InitTimerGlobals();
  RegisterClockHandlers();
  // The rollover interrupt only queues this routine as run-soon work; the routine then sends the
  // system object its message outside the handler.
  SetClockRolledOverWork({TimerCode(16), 0});
  InstallDispatchSafePoint(true);
}

void Timer_ResetClass() {
  RegisterClockHandlers();
  // Runs before the interrupts are enabled, so timers that came due in the meantime are served
  // here and the alarm is loaded for the next one.
  FireTimers();
  Board::WriteClockRegister(Board::kInterrupt5StatusRegister, Board::kClockAlarmBit);
  // The enable register is read first and the timer bits are added to it, so the other sources it
  // holds stay as they were.
  const uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
  Board::WriteClockRegister(Board::kInterrupt5EnableRegister, enabled | kTimerInterruptBits);
}

// Returns without touching anything when no rollover is latched, so it may run on every power-up.
void RTCRolloverWatcher_PoweringUp() {
  // A rollover latched while the timer interrupts were off: handled here as
  // its interrupt would be, so that the rollover count and the system object
  // both count it, and only once.
  if ((Board::ReadClockRegister(Board::kInterrupt5StatusRegister) & Board::kClockRolloverBit) == 0) return;
  // The handler clears the latched bit before it raises the count. Masking keeps other code from
  // reading the clock between the two steps, when the rollover would show in neither.
  MaskedSection masked;
  ClockRolloverInterrupt(0);
}

// Switches off the alarm and rollover interrupts but leaves the other enable bits alone. The
// rollover is then enabled as a wake-up event in the name of the watcher class, so a wrap during
// the power-down is still noticed.
void RTCRolloverWatcher_PoweringDown() {
  const uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
  Board::WriteClockRegister(Board::kInterrupt5EnableRegister, enabled & ~kTimerInterruptBits);
  PowerStandIn::SetWakeUpEventEnabled(kRolloverWakeUpEvent, true, kRTCRolloverWatcherClass.Value());
}

// Sends the same message as the run-soon routine of TimerCode(16), but directly, and leaves
// clockRolloverCount alone. The answer is true even when there is no system object yet.
bool RTCRolloverWatcher_WakeUp() {
  if (!iSystem.IsNil()) ObjectMethod(iSystem.Value(), kClockRolledOverOperation);
  return true;
}

// --- routines ---------------------------------------------------------------------------------

namespace {

using namespace native_routine_table;

// A function argument: the address of its transition vector, or 0.
TransitionVector Function(ArgumentWord word) {
  // The empty vector has code 0, which the queue treats as nothing to call. Any other word is
  // dereferenced now and the vector handed on by value, so it must point to a readable vector
  // during this call.
  if (word == 0) return {};
  return *P<const TransitionVector>(word);
}

// Every entry has the same shape: the receiver word, the argument words, and a result word that is
// 0 where the routine has nothing to answer. The numbers must match those in kRoutineNames,
// through which the system image finds them.
const Routine kRoutines[] = {
    {TimerCode(0),  // Remove(actor)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_Remove(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {TimerCode(1),  // RunIn(milliseconds, function, parameters)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_RunIn(Ref(s), W(a.words[0]), Function(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {TimerCode(2),  // RunAt(time, function, parameters)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_RunAt(Ref(s), W(a.words[0]), Function(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {TimerCode(3),  // RunSoonIn(milliseconds, userLevel, function, parameters)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the word carries the Boolean; the upper bytes are ignored, so 0x100
       // reads as false.
       Timer_RunSoonIn(Ref(s), W(a.words[0]), (a.words[1] & 0xFF) != 0, Function(a.words[2]), W(a.words[3]));
       return 0;
     }},
    {TimerCode(4),  // RunSoonAt(time, userLevel, function, parameters)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_RunSoonAt(Ref(s), W(a.words[0]), (a.words[1] & 0xFF) != 0, Function(a.words[2]), W(a.words[3]));
       return 0;
     }},
    {TimerCode(5),  // BlockFor(milliseconds)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_BlockFor(Ref(s), W(a.words[0]));
       return 0;
     }},
    {TimerCode(6),  // BlockUntil(time)
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Timer_BlockUntil(Ref(s), W(a.words[0]));
       return 0;
     }},
    {TimerCode(7),  // StopTimer
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Timer_StopTimer(Ref(s));
       return 0;
     }},
    {TimerCode(8),  // Finalize
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Stopped before the inherited finalizer runs, because a queued element still names this
       // timer and would otherwise fire for an object that is gone.
       Timer_StopTimer(Ref(s));
       return InheritedObjectMethod(kTimerClass, s, kSemaphoreFinalizeOperation);
     }},
    {TimerCode(9),  // Init: a semaphore that starts with no releases
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Passed by address, hence static: the value needs storage and not just a constant. A count
       // of 0 makes the first access block until the timer releases.
       static constexpr int32_t kNoReleases = 0;
       return InheritedObjectMethod(kTimerClass, s, kSemaphoreInitOperation, Arguments(&kNoReleases));
     }},
    {TimerCode(10),  // ReinitializeClass
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Timer_ReinitializeClass();
       return 0;
     }},
    {TimerCode(11),  // ResetClass
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Timer_ResetClass();
       return 0;
     }},
    {TimerCode(12), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Now(); }},
    {TimerCode(13),  // AddTimerNow(timer, time, function, parameters, type)
     [](ArgumentWord timer, A a, uint32_t) -> ArgumentWord {
       Timer_AddTimerNow(Ref(timer), W(a.words[0]), Function(a.words[1]), W(a.words[2]), uint8_t(a.words[3]));
       return 0;
     }},
    {TimerCode(14),  // StopTimerNow(timer)
     [](ArgumentWord timer, A, uint32_t) -> ArgumentWord {
       StopTimerNow(Ref(timer));
       return 0;
     }},
    {TimerCode(15),  // NowHighLow(&high, &low)
     [](ArgumentWord high, A a, uint32_t) -> ArgumentWord {
       // There is no timer object in this call, so the first address arrives in the receiver's
       // place and only the second is an argument.
       NowHighLow(HostPointer<uint32_t*>(high), HostPointer<uint32_t*>(a.words[0]));
       return 0;
     }},
    {TimerCode(16),  // the rollover's run-soon work
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The work can run at a time when the system object does not exist; the rollover is then
       // still in clockRolloverCount, which the interrupt raised itself.
       if (!iSystem.IsNil()) ObjectMethod(iSystem.Value(), kClockRolledOverOperation);
       return 0;
     }},
    {TimerCode(20),  // RTCRolloverWatcher PoweringUp
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       RTCRolloverWatcher_PoweringUp();
       return 0;
     }},
    {TimerCode(21),  // RTCRolloverWatcher PoweringDown
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       RTCRolloverWatcher_PoweringDown();
       return 0;
     }},
    {TimerCode(22),  // RTCRolloverWatcher WakeUp, a class operation
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return RTCRolloverWatcher_WakeUp() ? 1 : 0; }},
    // The clock's interrupt handlers: the entry's parameter comes as the receiver.
    {kClockRolloverInterruptCode,
     [](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       ClockRolloverInterrupt(W(parameter));
       return 0;
     }},
    {kTimerAlarmInterruptCode,
     [](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       TimerAlarmInterrupt(W(parameter));
       return 0;
     }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Timer_Remove", SystemRoutineCode::TimerCode(0)},
    {"Timer_RunIn", SystemRoutineCode::TimerCode(1)},
    {"Timer_RunAt", SystemRoutineCode::TimerCode(2)},
    {"Timer_RunSoonIn", SystemRoutineCode::TimerCode(3)},
    {"Timer_RunSoonAt", SystemRoutineCode::TimerCode(4)},
    {"Timer_BlockFor", SystemRoutineCode::TimerCode(5)},
    {"Timer_BlockUntil", SystemRoutineCode::TimerCode(6)},
    {"Timer_StopTimer", SystemRoutineCode::TimerCode(7)},
    {"Timer_Finalize", SystemRoutineCode::TimerCode(8)},
    {"Timer_Init", SystemRoutineCode::TimerCode(9)},
    {"Timer_ReinitializeClass", SystemRoutineCode::TimerCode(10)},
    {"Timer_ResetClass", SystemRoutineCode::TimerCode(11)},
    {"Timer_Now", SystemRoutineCode::TimerCode(12)},
    {"Timer_AddTimerNow", SystemRoutineCode::TimerCode(13)},
    {"Timer_StopTimerNow", SystemRoutineCode::TimerCode(14)},
    {"Timer_NowHighLow", SystemRoutineCode::TimerCode(15)},
    // What every object that wants power events does by default: nothing.
    {"WantsPowerEvents_PoweringUp", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_PoweringDown", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_ACAdapterRemoved", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_ACAdapterInserted", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_BatteryCoverRemoved", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_BatteryCoverInstalled", DispatcherCode::kDoNothing},
    {"WantsPowerEvents_BatteryLevelChanged", DispatcherCode::kDoNothing},
    // Nothing to do after a wake-up it did not ask for: stay awake (false).
    {"WantsPowerEvents_WakeUp", DispatcherCode::kDoNothing},
    {"RTCRolloverWatcher_PoweringUp", SystemRoutineCode::TimerCode(20)},
    {"RTCRolloverWatcher_PoweringDown", SystemRoutineCode::TimerCode(21)},
    {"RTCRolloverWatcher_WakeUp", SystemRoutineCode::TimerCode(22)},
};

// A new routine that the image binds by name needs an entry in both tables. The rollover work and
// the two interrupt handlers have a code but no name, as they are reached by code alone.
void InstallTimerRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
