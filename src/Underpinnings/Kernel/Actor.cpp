/*
 * Carries an actor through its life: Actor_Init gives it a stack, a try stack and a place with the
 * scheduler, and Actor_DestroyActor, Actor_BuryActor and Actor_Finalize take these away again. The
 * status in the actor's record decides which queue it has to leave, the scheduler's or a
 * semaphore's, whenever it is destroyed, failed or given a new priority. Actor_FailSoon brings a
 * failure to an actor, raising it at once in the running one and storing it in another before
 * switching to that. The routines at the end unpack dispatched arguments, and InstallActorRoutines
 * registers them.
 */
#include "Underpinnings/Kernel/Actor.h"

#include <cstdio>

#include "Hardware/Basics/WellKnownReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/CallWithStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PermitInput.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

// One failure on its way: the actor it is for and the exception to raise there.
struct FailQueueEntry {
  RAMReference actor;
  RAMReference exception;
};

// On the device the first state record ends this far below its segment's
// top, and takes this many bytes (the high-level state and the processor's
// registers); the usable size an actor sees is computed as there, so that
// it does not depend on the host.
constexpr uint32_t kDeviceStateBelowTop = 12;
constexpr uint32_t kDeviceActorStateSize = 80;

}  // namespace

// The failures being handed over, the newest last.
TAVEL_SYSTEM_GLOBAL constinit FailQueueEntry failQueue[kFailQueueEntries] = {};
// Both the number of entries in use and the depth of nested Actor_FailSoon calls, at most
// kFailQueueEntries. FailQueueTurn lowers it again.
TAVEL_SYSTEM_GLOBAL constinit uint16_t failQueueCount = 0;


// The reference has to be usable before its locator is looked at, so the order of the two tests
// matters.
bool ActorExists(RAMReference actor) {
  return IsUsableReference(actor) && Locator::Of(actor).Kind() == Locator::kFastDispatchedRAM;
}

namespace {

// How the debug texts name an actor.
const char* ActorName(RAMReference actor) {
  // One buffer shared by all calls: the text holds until the next call, so a single message can
  // name only one actor this way. The text takes 16 characters and the closing zero, well within
  // the 32.
  TAVEL_SYSTEM_GLOBAL static constinit char name[32]{};
  std::snprintf(name, sizeof name, "actor 0x%08X", actor.Value());
  return name;
}
}  // namespace


// Levels add up, so an actor suspended twice needs two Resume calls. This changes only the count;
// Actor_Suspend also gives up the processor when needed.
void Actor::Suspend() const { Record().SetWord(suspendLevelOffset, SuspendLevel() + 1); }

void Actor::Resume() const {
  // At level 0 nothing is written, so the count cannot wrap below zero; a simulator build reports
  // the unmatched call.
  uint32_t level = SuspendLevel();
  if (level > 0) {
    Record().SetWord(suspendLevelOffset, level - 1);
  } else if constexpr (kSimulatorBuild) {
    ReportComplaint(__FILE__, __LINE__, "tried to resume %s which was not suspended", ActorName(reference_));
  }
}

// Points the exception globals at the try stack of the actor about to run. The position is kept in
// the record as an offset from the stack's base and turned back into an address here.
void Actor_SwitchTryStacks(RAMReference from, RAMReference to) {
  // When an actor switches to itself nothing is saved, and its position is taken from the record
  // as it stands.
  if (from == to) from = nilObject;
  if (!from.IsNil()) Actor(from).SetExceptionStackPointer(currentCheckpoint - currentExceptionStackPtr);
  // No actor is current while the three exception globals are being changed, so none is named
  // together with another one's try stack. The new one is set last.
  currentActor = nilObject;
  currentExceptionStackPtr = Actor(to).ExceptionStack();
  currentCheckpoint = currentExceptionStackPtr + Actor(to).ExceptionStackPointer();
  currentExceptionStackRight = currentExceptionStackPtr + kActorExceptionStackSize;
  Actor(to).SetStatus(kRunning);
  currentActor = to;
}

// --- creation and destruction ---------------------------------------------------------------

void Actor_Init(RAMReference self, const NewActorParameters* parameters) {
  InheritedObjectMethod(kActorClass, self.Value(), kActorInitOperation, Arguments(parameters));
  uint32_t stackSize = kDefaultActorStackSize;
  int16_t priority = 0;
  ArgumentWord mainParameter = 0;
  if (parameters != nullptr) {
    // A size below the smallest allowed is not refused: the default stays in force, as it does
    // when there are no parameters at all.
    if (parameters->stackSize >= kSmallestActorStackSize) stackSize = parameters->stackSize;
    priority = parameters->priority;
    mainParameter = parameters->parameters;
  }
  Address exceptionStack = NewLockedBuffer(kActorExceptionStackSize);
  // Adds 24 bytes and rounds up to a multiple of 8: 1000 gives 1031 & ~7 = 1024, and 1001 gives
  // 1032.
  const uint32_t segmentSize = (stackSize + 31) & ~7u;
  // Without a stack the try stack would be lost: it goes back if the
  // segment cannot be had.
  struct BufferGuard {
    Address buffer;
    // Declared noexcept(false) because destructors are noexcept by default, and an exception
    // leaving this one would otherwise end the program.
    ~BufferGuard() noexcept(false) { DestroyLockedBuffer(buffer); }
  } guard{exceptionStack};
  Address segment = NewStackSegment(segmentSize, kNilAddress);
  // The segment is there, so the guard lets go of the try stack, which from here on is kept for
  // the actor.
  guard.buffer = kNilAddress;
  // With a segment of 1024 bytes this is (1024 - 12 - 80) & 7 = 932 & 7 = 4. As segmentSize is a
  // multiple of 8, the result is 4 for the other sizes too.
  const uint32_t alignment = (segmentSize - kDeviceStateBelowTop - kDeviceActorStateSize) & 7u;
  const uint32_t usable = segmentSize - ProcessorStack::size - alignment;
  // Lays out the first state at the top of the new stack, so that the first switch to this actor
  // starts it with mainParameter.
  Address state = Actor_PrepareStart(self, mainParameter, ProcessorStack(segment).Top());

  Actor actor(self);
  actor.SetStatus(kReady);
  actor.SetPriority(priority);
  actor.SetState(state);
  actor.SetStackSegment(segment);
  actor.SetStackSegmentSize(usable);
  actor.SetExceptionStack(exceptionStack);
  actor.SetExceptionStackPointer(0);
  // The record is complete before the scheduler hears of the actor: it is registered first and
  // then offered for running, and by then its status, priority, state and stacks have to be in
  // place.
  SendToScheduler(kRegisterActorOperation, self.Value(), 1);
  SendToScheduler(kAddToOperation, self.Value());
}

// Marks the actor dead, takes it out of the one queue it is in, and buries it unless it is the
// caller itself.
void Actor_DestroyActor(RAMReference self) {
  Actor actor(self);
  // Read before kDead overwrites it, since the old status tells which queue holds the actor.
  ActorStatus old = actor.Status();
  actor.SetStatus(kDead);
  if (old == kWaiting) {
    // A waiting actor is in its semaphore's queue and not in the scheduler's, so the removal is
    // sent to the semaphore.
    RAMReference semaphore = actor.WaitingFor();
    if (!semaphore.IsNil()) ObjectMethod(semaphore.Value(), kSchedulerRemoveOperation, Arguments(self.Value()));
  } else if (old == kRunning || old == kReady) {
    SendToScheduler(kSchedulerRemoveOperation, self.Value());
  }
  // The running actor still stands on the stack that burying would free, so in that case its
  // stacks are left alone here.
  if (self != currentActor) Actor_BuryActor(self);
}

// Frees the stack segments and the try stack, then finalises the object and has its cluster remove
// it. The actor must not be running, since its own stack goes.
void Actor_BuryActor(RAMReference self) {
  Actor actor(self);
  for (Address segment = actor.StackSegment(); !segment.IsNil();) {
    // The link to the next segment lies in the segment itself, so it is read before the segment is
    // destroyed.
    Address older = ProcessorStack(segment).NextStackSegment();
    DestroyStackSegment(segment);
    segment = older;
  }
  // The record no longer points at freed memory by the time the finalize operation is dispatched
  // to the object.
  actor.SetStackSegment(kNilAddress);
  actor.SetState(kNilAddress);
  DestroyLockedBuffer(actor.ExceptionStack());
  actor.SetExceptionStack(kNilAddress);
  // Destroying the object: it is finalised, then its cluster lets it go.
  ObjectMethod(self.Value(), kActorFinalizeOperation);
  RAMReference cluster = Object_Cluster(self);
  // An object without a cluster is only finalised.
  if (!cluster.IsNil()) ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(self.Value()));
}

void Actor_Finalize(RAMReference self) {
  if constexpr (kSimulatorBuild) {
    if (Actor(self).Status() != kDead)
      ReportComplaint(__FILE__, __LINE__, "%s was destroyed with Destroy instead of DestroyActor", ActorName(self));
  }
  // The same operation as in Actor_Init, with 0 in place of 1 to take the registration back.
  SendToScheduler(kRegisterActorOperation, self.Value(), 0);
  // What it holds is let go, so that no one waits for a dead actor. The
  // safety stack is handed to the next actor waiting for it: one release,
  // since only one actor may use it at a time.
  if (callWithStackOwner == self) {
    // Cleared before the release, so that an owner entered as a result of the release is not wiped
    // out afterwards.
    callWithStackOwner = nilObject;
    ObjectMethod(callWithStackSemaphore.Value(), kReleaseOperation);
  }
  FailsafeSemaphore_ReleaseFailsafe(self);
  // The inherited part comes last, as the steps above still use the actor's reference.
  InheritedObjectMethod(kActorClass, self.Value(), kActorFinalizeOperation);
}

// --- scheduling -----------------------------------------------------------------------------

void Actor_Suspend(RAMReference self) {
  Actor(self).Suspend();
  // Only the running actor has to give way at once. For another one the raised level is enough,
  // and it keeps its place in its queue.
  if (self == currentActor) RunNext();
}

void Actor_SetPriority(RAMReference self, int16_t priority) {
  Actor actor(self);
  if (actor.Priority() == priority) return;
  actor.SetPriority(priority);
  // Only a ready actor has a place that depends on its priority here. For any other status, or
  // before there is a scheduler, storing the number is all that is done.
  if (actor.Status() != kReady || iScheduler.IsNil()) return;
  // Out of the ready list and in again at the place of its new priority.
  // The actor is taken out at its own index: the scheduler's RemoveReady
  // would take the next actor it can switch to, which for a suspended actor
  // is another one, lost from the list for good.
  if (uint32_t index = uint32_t(SendToScheduler(kSearchOperation, self.Value())))
    SendToScheduler(kRemoveAtOperation, index);
  // Sent also when the search answered 0, meaning not found, in which case there was nothing to
  // take out.
  SendToScheduler(kAddToOperation, self.Value());
}

// Only notes the wait in the record; leaving the scheduler's list is up to the caller, as in
// Actor_WaitForSemaphore.
void Actor_BeginWaitFor(RAMReference self, RAMReference semaphore) {
  Actor actor(self);
  actor.SetWaitingFor(semaphore);
  actor.SetStatus(kWaiting);
}

// Starts a wait when given a semaphore and ends one when given nil. Actor_FailSoon uses the nil
// form to make a waiting actor ready again.
void Actor_WaitForSemaphore(RAMReference self, RAMReference semaphore) {
  Actor actor(self);
  if (!semaphore.IsNil()) {
    Actor_BeginWaitFor(self, semaphore);
    SendToScheduler(kSchedulerRemoveOperation, self.Value());
  } else {
    // Cleared before the actor is made ready, so that it does not run while its record still names
    // a semaphore.
    actor.SetWaitingFor(nilObject);
    SendToScheduler(kMakeReadyOperation, self.Value());
  }
}

// --- failures -------------------------------------------------------------------------------

namespace {
// An entry stays counted while its failure is being handed over, so that
// the nesting FailSoon cannot support is seen.
struct FailQueueTurn {
  FailQueueTurn() = default;
  // Runs on every way out of Actor_FailSoon, also when the failure is raised through it, so the
  // slot is given back in each case.
  ~FailQueueTurn() { --failQueueCount; }
  FailQueueTurn(const FailQueueTurn&) = delete;
  FailQueueTurn& operator=(const FailQueueTurn&) = delete;
};

// Sets the RunSoon level to 0 while a failure is handed over and puts the old value back at the
// end, also when an exception passes through.
struct RunSoonLevelKept {
  uint16_t saved = runSoonFalseLevel;
  RunSoonLevelKept() { runSoonFalseLevel = 0; }
  ~RunSoonLevelKept() { runSoonFalseLevel = saved; }
  RunSoonLevelKept(const RunSoonLevelKept&) = delete;
  RunSoonLevelKept& operator=(const RunSoonLevelKept&) = delete;
};
}  // namespace

namespace {
// The running actor fails at once, also when the work failing it runs in
// the middle of its wait (joined to its semaphore, or made ready again by a
// release on the way): it leaves the semaphore, giving its place in the
// count back, or the ready list, and runs on to raise the failure.
void StopWaitingToRaise(RAMReference self) {
  Actor actor(self);
  // Reads the wait from the record, since the semaphore has to drop the actor before the field
  // naming it is cleared.
  if (actor.Status() == kWaiting) {
    RAMReference semaphore = actor.WaitingFor();
    if (!semaphore.IsNil()) ObjectMethod(semaphore.Value(), kSchedulerRemoveOperation, Arguments(self.Value()));
    actor.SetWaitingFor(nilObject);
  } else if (actor.Status() == kReady) {
    // Exactly this actor: RemoveReady could take out another one.
    if (!iScheduler.IsNil())
      InheritedObjectMethod(kSchedulerClass, iScheduler.Value(), kRemoveOperation, Arguments(self.Value()));
  } else {
    // With any other status the actor is in neither queue, and its status stays as it is.
    return;
  }
  // Reached only from the waiting and ready cases, after the actor has left its queue, so it is
  // not queued and running at once.
  actor.SetStatus(kRunning);
}
}  // namespace

// Delivers a failure to an actor whatever it is doing. The running actor raises it right here; for
// another one the exception is stored, a wait is broken off, and the scheduler is told to switch
// to it.
void Actor_FailSoon(RAMReference target, RAMReference exception) {
  // The count includes the calls still under way further up, so this limits how deeply failures
  // can nest.
  if (failQueueCount >= kFailQueueEntries) {
    // Past the queue's room nothing can be kept: dropped, and said so.
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "FailSoon nested too deeply: the failure for %s is dropped",
                      ActorName(target));
    return;
  }
  failQueue[failQueueCount++] = {target, exception};
  // Made straight after the count went up and before the first return below, so that each increase
  // is matched by one decrease.
  FailQueueTurn turn;
  // Copied out of the queue, so the rest of the function works on its own values.
  FailQueueEntry entry = failQueue[failQueueCount - 1];
  // The target may be gone already; the failure is then dropped and the guard frees the slot.
  if (!ActorExists(entry.actor)) return;
  RunSoonLevelKept level;
  Actor actor(entry.actor);
  if (entry.actor == currentActor) {
    // Has to come before Fail: an actor that raised while still queued could later be woken from a
    // wait it has left.
    StopWaitingToRaise(entry.actor);
    waitingForSomeone = false;
    Fail(entry.exception);
  }
  // Stored before the switch, because the target looks for it when it resumes.
  actor.SetException(entry.exception);
  if (actor.Status() == kWaiting) {
    RAMReference semaphore = actor.WaitingFor();
    if (!semaphore.IsNil())
      ObjectMethod(semaphore.Value(), kSchedulerRemoveOperation, Arguments(entry.actor.Value()));
    // Dispatched with nil, which leads Actor_WaitForSemaphore to clear the wait and make the actor
    // ready. The semaphore dropped it just before, so it is never in both queues.
    ObjectMethod(entry.actor.Value(), kWaitForSemaphoreOperation, Arguments(0));
  }
  // The scheduler runs it at once; it raises the failure as it resumes.
  SendToScheduler(kSchedulerSwitchToOperation, entry.actor.Value());
}

namespace {
// While the system is still coming up, or with no actor running, the reason is kept in a global
// and not in an actor's record. Reading and setting both ask here, so they agree on the place.
bool ReasonIsTheBoots() { return currentActor.IsNil() || !BringupStage::FullyUp(); }
}  // namespace

uint32_t Actor_CurrentExceptionReason() {
  return ReasonIsTheBoots() ? bootExceptionReason : Actor(currentActor).ExceptionReason();
}

void Actor_SetCurrentExceptionReason(uint32_t reason) {
  if (ReasonIsTheBoots()) {
    bootExceptionReason = reason;
  } else {
    Actor(currentActor).SetExceptionReason(reason);
  }
}

// Empties the failure queue, references included, so that nothing from before is delivered, and
// then resets the state of the call-with-stack part.
void Actor_ReinitializeClass() {
  failQueueCount = 0;
  for (FailQueueEntry& entry : failQueue) entry = {};
  CallWithStack_ReinitializeClass();
}

// Runs the check function the current actor has set, if there is one, and raises whatever failure
// it ends with.
void Actor_CheckInterruption() {
  if (iScheduler.IsNil() || currentActor.IsNil()) return;
  Actor actor(currentActor);
  Address check = actor.InterruptCheck();
  if (check.IsNil()) return;
  // The check is given as the address of two words: the code at offset 0 and the global pointer at
  // offset 4.
  TransitionVector vector{Board::Load32(check), Board::Load32(check + 4)};
  // Caught here and not left to pass through, so that the check can be removed before the failure
  // goes on.
  RAMReference failure = Try([&] { NativeCodeTable::Call(vector.code, 0, kNoArguments, vector.globalPointer); });
  if (!failure.IsNil()) {
    // Removed first, so that the handling of this failure does not run into the same check again.
    actor.SetInterruptCheck(kNilAddress);
    Fail(failure);
  }
}

// Sets the check for the running actor only and replaces the one before it; a nil address turns
// checking off. With no current actor the call does nothing.
void Actor_SetInterruptionCheck(Address transitionVector) {
  if (!currentActor.IsNil()) Actor(currentActor).SetInterruptCheck(transitionVector);
}

// Ends the running actor from within. It does not free the stack it stands on: the exception
// unwinds that first and carries the actor to whoever catches it.
void Scheduler_DestroyCurrentActor() {
  RAMReference actor = currentActor;
  // Without a current actor, or when it is the user's actor, there is nothing to go on with, and
  // the machine is reset instead.
  if (actor.IsNil() || actor == iUserActor) WellKnownReset(kResetKeepingVault);
  ActorStatus previous = Actor(actor).Status();
  Actor(actor).SetStatus(kDead);
  // The old status goes along because the record already says kDead, and it is still needed to
  // tell which queue the actor was in.
  throw ActorEnded{actor, previous};
}

// --- routines -------------------------------------------------------------------------------

namespace {

using native_routine_table::Ref;
Actor Self(ArgumentWord receiver) { return Actor(Ref(receiver)); }

// The routines from here on share one form: the first word is the receiver or, for plain
// functions, the first argument, and the rest lie in words. Those without a result answer 0.
ArgumentWord FailSoonRoutine(ArgumentWord actor, const ArgumentWords& arguments, uint32_t) {
  Actor_FailSoon(Ref(actor), Ref(arguments.words[0]));
  return 0;
}

ArgumentWord CurrentExceptionReasonRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  return Actor_CurrentExceptionReason();
}

// Not sent to an object, so the reason itself arrives in the first word.
ArgumentWord SetCurrentExceptionReasonRoutine(ArgumentWord reason, const ArgumentWords&, uint32_t) {
  Actor_SetCurrentExceptionReason(uint32_t(reason));
  return 0;
}

// Needs no return statement, since the function it calls leaves by throwing.
ArgumentWord DestroyCurrentActorRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  Scheduler_DestroyCurrentActor();
}

ArgumentWord StatusRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) { return Self(self).Status(); }
ArgumentWord SetStatusRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Self(self).SetStatus(ActorStatus(uint16_t(a.words[0])));
  return 0;
}
ArgumentWord SwitchToRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Actor_SwitchTo(Ref(self), Ref(a.words[0]));
  return 0;
}
ArgumentWord ExceptionRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return Self(self).Exception().Value();
}
ArgumentWord SetExceptionRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Self(self).SetException(Ref(a.words[0]));
  return 0;
}
ArgumentWord EachPotentialObjectInStackRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  return Actor_EachPotentialObjectInStack(Ref(self), reinterpret_cast<PotentialObjectFunction>(a.words[0]),
                                          reinterpret_cast<void*>(a.words[1]));
}
ArgumentWord WaitForSemaphoreRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Actor_WaitForSemaphore(Ref(self), Ref(a.words[0]));
  return 0;
}
ArgumentWord ForUserRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) { return Self(self).ForUser(); }
ArgumentWord SetForUserRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Self(self).SetForUser(a.words[0] != 0);
  return 0;
}
ArgumentWord PriorityRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  // Widened with its sign to 32 bits and then taken as unsigned: a priority of -1 is answered as
  // 0xFFFFFFFF, with no sign bits above the low word.
  return ArgumentWord(uint32_t(int32_t(Self(self).Priority())));
}
ArgumentWord SetPriorityRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  // Only the low 16 bits count, read as a signed number: 0xFFFF becomes -1.
  Actor_SetPriority(Ref(self), int16_t(uint16_t(a.words[0])));
  return 0;
}
ArgumentWord ResumeRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Self(self).Resume();
  return 0;
}
ArgumentWord WaitingForRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return Self(self).WaitingFor().Value();
}
ArgumentWord SetWaitingForRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Self(self).SetWaitingFor(Ref(a.words[0]));
  return 0;
}
ArgumentWord SuspendedRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) { return Self(self).Suspended(); }
ArgumentWord ExceptionReasonRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return Self(self).ExceptionReason();
}
ArgumentWord SetExceptionReasonRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Self(self).SetExceptionReason(uint32_t(a.words[0]));
  return 0;
}
// Registered for SwitchingStateChanged, which is accepted and answers 0.
ArgumentWord DoNothingRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }
ArgumentWord SuspendRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Actor_Suspend(Ref(self));
  return 0;
}
ArgumentWord DestroyActorRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Actor_DestroyActor(Ref(self));
  return 0;
}
// Gives back its first argument unchanged, whichever actor it is sent to.
ArgumentWord IndexicalForActorRoutine(ArgumentWord, const ArgumentWords& a, uint32_t) { return a.words[0]; }
ArgumentWord FinalizeRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Actor_Finalize(Ref(self));
  return 0;
}
ArgumentWord InitRoutine(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Actor_Init(Ref(self), reinterpret_cast<const NewActorParameters*>(a.words[0]));
  return 0;
}
ArgumentWord ReinitializeClassRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  Actor_ReinitializeClass();
  return 0;
}
ArgumentWord CheckInterruptionRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  Actor_CheckInterruption();
  return 0;
}
// A class operation's first word is the class; the function follows.
ArgumentWord SetInterruptionCheckRoutine(ArgumentWord, const ArgumentWords& a, uint32_t) {
  Actor_SetInterruptionCheck(Address(uint32_t(a.words[0])));
  return 0;
}
ArgumentWord StackFreeRoutine(ArgumentWord, const ArgumentWords&, uint32_t) { return StackFree(); }
ArgumentWord BuryActorRoutine(ArgumentWord actor, const ArgumentWords&, uint32_t) {
  Actor_BuryActor(Ref(actor));
  return 0;
}
// A plain function: the size comes in the first word and the second address in words[0].
ArgumentWord NewStackSegmentRoutine(ArgumentWord size, const ArgumentWords& a, uint32_t) {
  return Actor_NewStackSegmentSafely(uint32_t(size), Address(uint32_t(a.words[0]))).Value();
}
ArgumentWord DestroyStackSegmentRoutine(ArgumentWord segment, const ArgumentWords&, uint32_t) {
  DestroyStackSegment(Address(uint32_t(segment)));
  return 0;
}
ArgumentWord DestroyUnusedStackSegmentsRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  DestroyUnusedStackSegments();
  return 0;
}

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Actor_Status", SystemRoutineCode::ActorCode(0)},
    {"Actor_SetStatus", SystemRoutineCode::ActorCode(1)},
    {"Actor_SwitchTo", SystemRoutineCode::ActorCode(2)},
    {"Actor_Exception", SystemRoutineCode::ActorCode(3)},
    {"Actor_SetException", SystemRoutineCode::ActorCode(4)},
    {"Actor_EachPotentialObjectInStack", SystemRoutineCode::ActorCode(5)},
    {"Actor_WaitForSemaphore", SystemRoutineCode::ActorCode(6)},
    {"Actor_ForUser", SystemRoutineCode::ActorCode(7)},
    {"Actor_SetForUser", SystemRoutineCode::ActorCode(8)},
    {"Actor_Priority", SystemRoutineCode::ActorCode(9)},
    {"Actor_SetPriority", SystemRoutineCode::ActorCode(10)},
    {"Actor_Resume", SystemRoutineCode::ActorCode(11)},
    {"Actor_WaitingFor", SystemRoutineCode::ActorCode(12)},
    {"Actor_SetWaitingFor", SystemRoutineCode::ActorCode(13)},
    {"Actor_Suspended", SystemRoutineCode::ActorCode(14)},
    {"Actor_ExceptionReason", SystemRoutineCode::ActorCode(15)},
    {"Actor_SetExceptionReason", SystemRoutineCode::ActorCode(16)},
    {"Actor_SwitchingStateChanged", SystemRoutineCode::ActorCode(17)},
    {"Actor_Suspend", SystemRoutineCode::ActorCode(18)},
    {"Actor_DestroyActor", SystemRoutineCode::ActorCode(19)},
    {"Actor_IndexicalForActor", SystemRoutineCode::ActorCode(20)},
    {"Actor_Main", DispatcherCode::kDoNothing},
    {"Actor_Finalize", SystemRoutineCode::ActorCode(21)},
    {"Actor_Init", SystemRoutineCode::ActorCode(22)},
    {"Actor_ReinitializeClass", SystemRoutineCode::ActorCode(23)},
    {"Actor_CheckInterruption", SystemRoutineCode::ActorCode(24)},
    {"Actor_SetInterruptionCheck", SystemRoutineCode::ActorCode(25)},
    {"Actor_StackFree", SystemRoutineCode::ActorCode(26)},
    {"Actor_FailSoon", SystemRoutineCode::kActor_FailSoon},
    {"Actor_CallWithStack", SystemRoutineCode::kActor_CallWithStack},
    {"Actor_CurrentExceptionReason", SystemRoutineCode::kActor_CurrentExceptionReason},
    {"Actor_SetCurrentExceptionReason", SystemRoutineCode::kActor_SetCurrentExceptionReason},
    {"Actor_BuryActor", SystemRoutineCode::ActorCode(27)},
    {"Actor_NewStackSegment", SystemRoutineCode::ActorCode(28)},
    {"Actor_DestroyStackSegment", SystemRoutineCode::ActorCode(29)},
    {"Actor_DestroyUnusedStackSegments", SystemRoutineCode::ActorCode(30)},
};

// Has to run before dispatched calls can reach these routines. It registers the code words first,
// then lets the related parts install theirs, and binds the names last.
void InstallActorRoutines() {
  using namespace SystemRoutineCode;
  struct Entry {
    CodeWord code;
    NativeRoutine routine;
  };
  // The number given to ActorCode has to agree with the one in kRoutineNames, as the code word is
  // all that joins a name to its routine. Actor_Suspend, for example, is 18 in both; changing one
  // side alone would bind the name to another routine.
  const Entry entries[] = {
      {kActor_FailSoon, &FailSoonRoutine},
      {kActor_CurrentExceptionReason, &CurrentExceptionReasonRoutine},
      {kActor_SetCurrentExceptionReason, &SetCurrentExceptionReasonRoutine},
      {kScheduler_DestroyCurrentActor, &DestroyCurrentActorRoutine},
      {ActorCode(0), &StatusRoutine},
      {ActorCode(1), &SetStatusRoutine},
      {ActorCode(2), &SwitchToRoutine},
      {ActorCode(3), &ExceptionRoutine},
      {ActorCode(4), &SetExceptionRoutine},
      {ActorCode(5), &EachPotentialObjectInStackRoutine},
      {ActorCode(6), &WaitForSemaphoreRoutine},
      {ActorCode(7), &ForUserRoutine},
      {ActorCode(8), &SetForUserRoutine},
      {ActorCode(9), &PriorityRoutine},
      {ActorCode(10), &SetPriorityRoutine},
      {ActorCode(11), &ResumeRoutine},
      {ActorCode(12), &WaitingForRoutine},
      {ActorCode(13), &SetWaitingForRoutine},
      {ActorCode(14), &SuspendedRoutine},
      {ActorCode(15), &ExceptionReasonRoutine},
      {ActorCode(16), &SetExceptionReasonRoutine},
      {ActorCode(17), &DoNothingRoutine},  // SwitchingStateChanged
      {ActorCode(18), &SuspendRoutine},
      {ActorCode(19), &DestroyActorRoutine},
      {ActorCode(20), &IndexicalForActorRoutine},
      {ActorCode(21), &FinalizeRoutine},
      {ActorCode(22), &InitRoutine},
      {ActorCode(23), &ReinitializeClassRoutine},
      {ActorCode(24), &CheckInterruptionRoutine},
      {ActorCode(25), &SetInterruptionCheckRoutine},
      {ActorCode(26), &StackFreeRoutine},
      {ActorCode(27), &BuryActorRoutine},
      {ActorCode(28), &NewStackSegmentRoutine},
      {ActorCode(29), &DestroyStackSegmentRoutine},
      {ActorCode(30), &DestroyUnusedStackSegmentsRoutine},
  };
  for (const Entry& entry : entries) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
  InstallPermitInputRoutine();
  InstallCallWithStackRoutines();
  InstallActorSwitch();
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
