#include "Underpinnings/Kernel/Actor.h"

#include "Hardware/Basics/WellKnownReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

constexpr uint32_t kFailQueueEntries = 4;

struct FailQueueEntry {
  RAMReference actor;
  RAMReference exception;
};

}  // namespace

// The fail queue holds the failures being handed over; nested FailSoon calls
// beyond its four entries are not supported.
TAVEL_SYSTEM_GLOBAL constinit FailQueueEntry failQueue[kFailQueueEntries] = {};
TAVEL_SYSTEM_GLOBAL constinit uint16_t failQueueCount = 0;

// Actors are RAM objects; their fields are read through the locator's block
// pointer (the inline accessors, so that the kernel's records need nothing
// more of the object framework).
Actor::Fields Actor::Record() const { return Fields(Locator::Of(reference_).BlockPointer()); }

namespace {
bool ActorExists(RAMReference actor) {
  return IsUsableReference(actor) && Locator::Of(actor).Kind() == Locator::kFastDispatchedRAM;
}
}  // namespace

ActorStatus Actor::Status() const { return ActorStatus(Record().Halfword(statusOffset)); }
void Actor::SetStatus(ActorStatus status) const { Record().SetHalfword(statusOffset, status); }
int16_t Actor::Priority() const { return int16_t(Record().Halfword(priorityOffset)); }
void Actor::SetPriority(int16_t priority) const {
  if (Priority() != priority) Record().SetHalfword(priorityOffset, uint16_t(priority));
}
bool Actor::ForUser() const { return (Record().Word(flagsOffset) & forUserMask) != 0; }
void Actor::SetForUser(bool forUser) const {
  uint32_t flags = Record().Word(flagsOffset);
  Record().SetWord(flagsOffset, forUser ? flags | forUserMask : flags & ~forUserMask);
}
Address Actor::ExceptionStack() const { return Address(Record().Word(exceptionStackOffset)); }
void Actor::SetExceptionStack(Address stack) const { Record().SetWord(exceptionStackOffset, stack.Value()); }
uint32_t Actor::ExceptionStackPointer() const { return Record().Word(exceptionStackPointerOffset); }
void Actor::SetExceptionStackPointer(uint32_t offset) const { Record().SetWord(exceptionStackPointerOffset, offset); }
RAMReference Actor::Exception() const { return RAMReference(Record().Word(exceptionOffset)); }
void Actor::SetException(RAMReference exception) const { Record().SetWord(exceptionOffset, exception.Value()); }
uint32_t Actor::ExceptionReason() const { return Record().Word(exceptionReasonOffset); }
void Actor::SetExceptionReason(uint32_t reason) const { Record().SetWord(exceptionReasonOffset, reason); }
uint32_t Actor::SuspendLevel() const { return Record().Word(suspendLevelOffset); }

// Suspending the running actor yields at once when the scheduler exists; the
// scheduler adds that switch.
void Actor::Suspend() const { Record().SetWord(suspendLevelOffset, SuspendLevel() + 1); }

void Actor::Resume() const {
  if (uint32_t level = SuspendLevel(); level > 0) Record().SetWord(suspendLevelOffset, level - 1);
}

void Actor_SwitchTryStacks(RAMReference from, RAMReference to) {
  if (from == to) from = nilObject;
  if (!from.IsNil()) Actor(from).SetExceptionStackPointer(currentCheckpoint - currentExceptionStackPtr);
  currentActor = nilObject;
  currentExceptionStackPtr = Actor(to).ExceptionStack();
  currentCheckpoint = currentExceptionStackPtr + Actor(to).ExceptionStackPointer();
  currentExceptionStackRight = currentExceptionStackPtr + kActorExceptionStackSize;
  Actor(to).SetStatus(kRunning);
  currentActor = to;
}

void Actor_FailSoon(RAMReference actor, RAMReference exception) {
  if (failQueueCount == kFailQueueEntries) return;
  failQueue[failQueueCount++] = {actor, exception};
  FailQueueEntry entry = failQueue[--failQueueCount];
  if (!ActorExists(entry.actor)) return;
  if (entry.actor == currentActor) {
    waitingForSomeone = false;
    Fail(entry.exception);
    return;
  }
  // Stored for the actor, which raises it when the scheduler next runs it;
  // taking it off a semaphore and running it at once come with the scheduler.
  Actor(entry.actor).SetException(entry.exception);
}

namespace {
bool ReasonIsTheBoots() {
  return currentActor.IsNil() || !BringupStage::FullyUp();
}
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

void Scheduler_DestroyCurrentActor() {
  RAMReference actor = currentActor;
  if (actor.IsNil() || actor == iUserActor) WellKnownReset(kResetKeepingVault);
  Actor(actor).SetStatus(kDead);
  throw ActorEnded{actor};
}

namespace {

RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

ArgumentWord FailSoonRoutine(ArgumentWord actor, const ArgumentWords& arguments, uint32_t) {
  Actor_FailSoon(Ref(actor), Ref(arguments.words[0]));
  return 0;
}

ArgumentWord CurrentExceptionReasonRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  return Actor_CurrentExceptionReason();
}

ArgumentWord SetCurrentExceptionReasonRoutine(ArgumentWord reason, const ArgumentWords&, uint32_t) {
  Actor_SetCurrentExceptionReason(uint32_t(reason));
  return 0;
}

ArgumentWord DestroyCurrentActorRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  Scheduler_DestroyCurrentActor();
}

}  // namespace

void InstallActorRoutines() {
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kActor_FailSoon, &FailSoonRoutine);
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kActor_CurrentExceptionReason,
                                         &CurrentExceptionReasonRoutine);
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kActor_SetCurrentExceptionReason,
                                         &SetCurrentExceptionReasonRoutine);
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kScheduler_DestroyCurrentActor,
                                         &DestroyCurrentActorRoutine);
}
