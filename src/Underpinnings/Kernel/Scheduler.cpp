#include "Underpinnings/Kernel/Scheduler.h"

#include "Hardware/Power/PowerGlobals.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/Kernel/ListWordBytes.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PermitInput.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

using namespace list_support;
using SystemRoutineCode::SchedulerCode;

namespace {

TAVEL_SYSTEM_GLOBAL constinit bool gHostWantsControl = false;

Address FieldsOf(RAMReference self) { return Locator::Of(self).BlockPointer(); }
uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(FieldsOf(self) + offset); }
void SetField(RAMReference self, uint32_t offset, uint32_t value) { Board::Store32(FieldsOf(self) + offset, value); }

bool InRAM(RAMReference object) {
  return IsUsableReference(object) && Locator::Of(object).Kind() == Locator::kFastDispatchedRAM;
}

// The ready list's edits are chains of sends to the list: taking an actor
// out is the inherited Remove (Search, FindAfter and FindElementAfter find
// its place, RemoveAt and ReplaceElementsAt take it out), putting one in is
// AddTo (AddSorted finds its place, AddAt, AddElementAt and
// ReplaceElementsAt put it there); the searches and the replacement ask for
// Count. While they reach the list's own routines (KnownSends.h), the
// routines that do the work run directly, Count's among them.
using namespace SystemRoutineCode;
constexpr KnownSend kRemovalSends[] = {
    {kRemoveOperation, ObjectListCode(1), kSchedulerClass},          {kSearchOperation, HasIndexingCode(6)},
    {kFindAfterOperation, ObjectListCode(21)},            {kFindElementAfterOperation, ObjectListCode(23)},
    {kRemoveAtOperation, FixedListCode(16)},              {kReplaceElementsAtOperation, FixedListCode(23)},
    {kCountOperation, FixedListCode(0)},
};
constexpr KnownSend kInsertionSends[] = {
    {kAddToOperation, SortedListCode(2)},       {kAddSortedOperation, SortedListCode(1)},
    {kCountOperation, FixedListCode(0)},
    {kAddAtOperation, ObjectListCode(4)},       {kAddElementAtOperation, FixedListCode(13)},
    {kReplaceElementsAtOperation, FixedListCode(23)},
};
// RemoveReady's scan of the list.
constexpr KnownSend kScanSends[] = {{kCountOperation, FixedListCode(0)}, {kAtOperationNumber, ObjectListCode(0)}};
constinit KnownSends gKnownScanSends{kScanSends};
constinit KnownSends gKnownRemovalSends{kRemovalSends};
constinit KnownSends gKnownInsertionSends{kInsertionSends};
// Every send of the three tables: while it holds, so does each of them, and
// a switch asks it once instead of asking the three in turn.
constexpr KnownSend kSwitchSends[] = {
    {kCountOperation, FixedListCode(0)},
    {kAtOperationNumber, ObjectListCode(0)},
    {kRemoveOperation, ObjectListCode(1), kSchedulerClass},
    {kSearchOperation, HasIndexingCode(6)},
    {kFindAfterOperation, ObjectListCode(21)},
    {kFindElementAfterOperation, ObjectListCode(23)},
    {kRemoveAtOperation, FixedListCode(16)},
    {kReplaceElementsAtOperation, FixedListCode(23)},
    {kAddToOperation, SortedListCode(2)},
    {kAddSortedOperation, SortedListCode(1)},
    {kAddAtOperation, ObjectListCode(4)},
    {kAddElementAtOperation, FixedListCode(13)},
};
constinit KnownSends gKnownSwitchSends{kSwitchSends};

// The first index of the actor's word in a list read in place, 0 when it
// is not there: FindElementAfter's search from the start, for a list in RAM.
uint32_t IndexInPlace(const ListInPlace& list, RAMReference actor) {
  for (uint32_t index = 1; index <= list.count; ++index)
    if (FixedListWordInPlace(list, index) == actor.Value()) return index;
  return 0;
}

// What the chain does when the actor is there, for a list read in place
// just before: FindAfter's test and search, then RemoveAt's replacement.
// False, with nothing done, when the sends would find nothing (and warn).
bool TakeOutInPlace(const ListInPlace& list, RAMReference actor) {
  const uint32_t index = IndexInPlace(list, actor);
  if (index == 0) return false;
  FixedListReplaceInPlace(list, 4, index - 1, 1, 0, nullptr, list.count);
  return true;
}

// Whether the ready list can be edited in place as read: its stride, one
// word, is known without asking it.
bool EditableInPlace(const ListInPlace& list) {
  uint32_t stride;
  return FixedListKnownStride(list.list, stride) && stride == 4;
}

// The chain's work done directly; false as above.
bool TakeOutDirectly(RAMReference self, RAMReference actor) {
  if (Object_IsEphemeral(actor)) return false;
  ListInPlace list;
  if (FixedListReadInPlace(self, list) && EditableInPlace(list)) return TakeOutInPlace(list, actor);
  const ListWordBytes element = ListWordBytesOf(actor.Value());
  // The search changes nothing, so one count serves it and the removal.
  const uint32_t count = FixedList_Count(self);
  const uint32_t index = ObjectList_FindElementAfterWithin(self, element.data(), 0, count);
  if (index == 0) return false;
  FixedList_ReplaceElementsAtWithin(self, index, 1, 0, nullptr, count);
  return true;
}

// The ready list's own Remove, past the scheduler's override.
void TakeOutOfReadyList(RAMReference self, RAMReference actor) {
  if (gKnownRemovalSends.Hold(self) && TakeOutDirectly(self, actor)) return;
  InheritedObjectMethod(kSchedulerClass, self.Value(), kRemoveOperation, Arguments(actor.Value()));
}

// A switch's removal from the ready list made in place, on the list as it
// read it, for the insertion of the actor it switches from. Between the two
// come only stores to the scheduler's and the actors' fields: no send, no
// allocation, no interrupt point, so the reading holds for the insertion.
// The reading is kept whole, as made before the removal, and its count
// taken down by one where it is used: a copy with the count changed in
// place would be read back wider than it was stored.
struct KeptReading {
  ListInPlace list;
  bool held = false;
  ListInPlace AfterRemoval() const {
    ListInPlace after = list;
    --after.count;
    return after;
  }
};
RAMReference TakeReady(RAMReference self, RAMReference target, KeptReading* kept, bool allKnown = false);

// MakeReady past its test of the status: ready, and into the list behind
// the actors of its priority. With a kept reading, the insertion's table of
// known sends was asked before that reading was made, and held.
void PutIntoReadyList(RAMReference self, RAMReference actor, const KeptReading* kept = nullptr) {
  Actor(actor).SetStatus(kReady);
  const bool held = kept != nullptr && kept->held;
  if (!held && !gKnownInsertionSends.Hold(self)) {
    Send(self, kAddToOperation, Arguments(actor.Value()));
    return;
  }
  const ListWordBytes element = ListWordBytesOf(actor.Value());
  // The search of an empty list sends nothing: the list read before it is
  // the one to put the actor into, when it has room and its stride is known
  // (a kept reading's was, for its removal).
  ListInPlace list;
  if (held) {
    list = kept->AfterRemoval();
  } else if (!FixedListReadInPlace(self, list) || !EditableInPlace(list)) {
    list.count = 1;  // not editable in place: the search below
  }
  // A kept reading's removal took a word out of the extra part, which
  // keeps its size: that word's room is there.
  if (list.count == 0 && (held || FixedListExtraSizeInPlace(list) >= 4)) {
    FixedListReplaceInPlace(list, 4, 0, 0, 1, element.data(), 0);
    return;
  }
  // What AddSorted does: the place after the actors of its priority, then in.
  uint32_t index = 0;
  const uint32_t count = FixedList_Count(self);
  SortedList_FindItem(self, count, actor, &index);
  // Any search but an empty list's sends, and the list may have changed.
  FixedList_ReplaceElementsAtWithin(self, index, 0, 1, element.data(), count == 0 ? 0 : FixedList_Count(self));
}

// The pending-semaphore check's entry in the intrinsic table; a code of
// MethodNotFound where the table has none. Until semaphores exist the
// intrinsic is not entered: nothing is pending.
TransitionVector PendingSemaphoreEntry() {
  IntrinsicTable table = IntrinsicList();
  if (table.IsNil() || table.Count() < kCheckPendingSemaphoreIntrinsic.Value())
    return {DispatcherCode::kMethodNotFound, 0};
  return table.Entry(kCheckPendingSemaphoreIntrinsic.Value());
}

// The check's intrinsic call, given its entry as just read: with the
// intrinsic slot the dispatcher's own, what that slot does, from the entry
// in hand instead of a second reading of the table; any other slot is
// called as it is.
ArgumentWord CallPendingSemaphoreCheck(const TransitionVector& entry) {
  if (gDispatchVectorBlock[kDispatchIntrinsicSlot] != DispatcherCode::kDispatchIntrinsic)
    return Intrinsic(kCheckPendingSemaphoreIntrinsic);
  DispatcherRecord().operationSelector = kCheckPendingSemaphoreIntrinsic.Value();
  DispatcherRecord().startingClass = 0;
  return NativeCodeTable::Call(entry.code, 0, kNoArguments, entry.globalPointer);
}

uint32_t NowMilliseconds() { return uint32_t(Board::ClockMillisecondsOfTicks(Board::ClockTicks())); }

// The waiting flag is cleared on every way out of a switch.
struct WaitingFlagCleared {
  ~WaitingFlagCleared() { waitingForSomeone = false; }
};

// A FailSoon failure stored in the actor surfaces as it resumes.
void RaiseStoredFailure(RAMReference actor) {
  if (actor.IsNil() || !InRAM(actor)) return;
  RAMReference exception = Actor(actor).Exception();
  if (exception.IsNil()) return;
  Actor(actor).SetException(nilObject);
  waitingForSomeone = false;
  Fail(exception);
}

// Gives the processor back to the host context from `from` (waiting, or
// dying); returns when the host switches to it again.
bool HandToHost(RAMReference from) {
  if (from.IsNil()) return true;  // the host itself: its RunNext returns
  if (!Actor_HostContextSaved()) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "no actor can run, nothing can happen and no host waits");
    return true;
  }
  gHostWantsControl = false;
  waitingForSomeone = false;
  Actor_SwitchToHost();
  waitingForSomeone = true;
  RaiseStoredFailure(from);
  return false;
}

// The virtual clock moves only when something moves it, so an actor that
// polls for a deadline (AccessUntil, or any loop around RunNext) would
// never see it come, and two such actors would hand the processor to each
// other for ever. This is the one place where polling moves it: every yield
// of a running actor (a switch it makes while it could go on running) lets
// one virtual millisecond pass; the advance is an interrupt point that
// takes whatever the clock latched (an alarm reached, a rollover), so that
// the same switch sees its releases. A clock the host drives moves by itself
// and is left alone.
void LetYieldTimePass() {
  if (Board::ClockDrivenFromHost()) return;
  Board::AdvanceClock(Board::ClockTicksToNextMillisecond(Board::ClockTicks()));
}

// The switch from `from` (nil: the host or the boot) to the target, or to
// the best ready actor for nil.
void Switch(RAMReference self, RAMReference from, RAMReference target) {
  if (!from.IsNil() && Actor(from).Status() == kRunning) LetYieldTimePass();
  for (;;) {
    const ActorStatus fromStatus = from.IsNil() ? kDead : Actor(from).Status();
    Semaphore_CheckPendingRun(false);
    RAMReference released = Scheduler_DispatchPendingSemaphores(self);
    if (!released.IsNil() && released == currentActor) return;
    // The insertion's table is asked before the removal reads the list, so
    // that its look-ups come before the reading the insertion may reuse.
    KeptReading kept;
    const bool allKnown = gKnownSwitchSends.Hold(self);
    const bool keep =
        !from.IsNil() && Actor(from).Status() == kRunning && (allKnown || gKnownInsertionSends.Hold(self));
    RAMReference next = TakeReady(self, target, keep ? &kept : nullptr, allKnown);
    if (!next.IsNil() && Actor(next).Status() == kReady) {
      waitingForSomeone = false;
      Scheduler_SetCurrentActor(self, next);
      if (next == from) return;
      if (!from.IsNil() && Actor(from).Status() == kRunning) PutIntoReadyList(self, from, &kept);
      Actor_SwitchTo(from, next);
      RaiseStoredFailure(from);
      return;
    }
    // Nobody else to run.
    if (!from.IsNil() && fromStatus == kReady && from == currentActor) {
      TakeOutOfReadyList(self, from);
      Actor(from).SetStatus(kRunning);
    }
    if (!from.IsNil() && Actor(from).Status() == kRunning) return;
    const bool somethingHappened = !gHostWantsControl && PowerStandIn::CanDoze() && PowerStandIn::DozeWhenIdle();
    if (somethingHappened) continue;
    if (HandToHost(from)) return;
    // Switched to again: the processor is this actor's now, ahead of the
    // actors made ready meanwhile, which were queued behind it.
    if (Actor(from).Status() == kRunning) return;
  }
}

}  // namespace

void Scheduler_RunUntilQuiet() {
  // The previous horizon comes back however the run ends (a power loss or
  // a warm reset unwinds through here).
  struct Horizon {
    uint64_t previous;
    explicit Horizon(uint64_t lastTick) : previous(PowerStandIn::SetDozeHorizon(lastTick)) {}
    ~Horizon() { PowerStandIn::SetDozeHorizon(previous); }
    Horizon(const Horizon&) = delete;
    Horizon& operator=(const Horizon&) = delete;
  };
  const Horizon horizon(Board::ClockTicks() + Board::ClockTicksForMilliseconds(kHostRunQuietMilliseconds));
  ClassMethod(kSchedulerClass, kRunNextClassOperation);
}

// --- fields -----------------------------------------------------------------------------------

bool Scheduler_SwitchingDisabled(RAMReference self) {
  return (Field(self, SchedulerFields::flagsOffset) & SchedulerFields::switchingDisabledMask) != 0;
}

void Scheduler_SetSwitchingDisabled(RAMReference self, bool disabled) {
  uint32_t flags = Field(self, SchedulerFields::flagsOffset);
  flags = disabled ? flags | SchedulerFields::switchingDisabledMask : flags & ~SchedulerFields::switchingDisabledMask;
  SetField(self, SchedulerFields::flagsOffset, flags);
}

RAMReference Scheduler_RegisteredActors(RAMReference self) {
  return RAMReference(Field(self, SchedulerFields::registeredActorsOffset));
}

// --- the ready list ---------------------------------------------------------------------------

bool Scheduler_CanSwitchTo(RAMReference self, RAMReference actor) {
  if (Actor(actor).Suspended()) return false;
  return !Scheduler_SwitchingDisabled(self) || Actor(actor).ForUser();
}

namespace {

// RemoveReady's scan and removal on a list read in place, from the index:
// the first switchable actor, taken out, or nil when there is none. Testing
// whether an actor can be switched to reads its fields and sends nothing,
// so the list read holds from the scan to the removal. False, with nothing
// done, where a word is a ROM reference (making it usable may allocate).
bool TakeFirstSwitchableInPlace(RAMReference self, const ListInPlace& list, uint32_t index, RAMReference& taken,
                                KeptReading* kept) {
  for (; index <= list.count; ++index) {
    const uint32_t word = FixedListWordInPlace(list, index);
    if ((word & 0x80000000u) != 0) return false;
    const RAMReference actor(word);
    if (actor.IsNil() || !Scheduler_CanSwitchTo(self, actor)) continue;
    // Found by the scan, so there: a removal in place does not fail.
    if (!Object_IsEphemeral(actor) && EditableInPlace(list) && TakeOutInPlace(list, actor)) {
      if (kept != nullptr) {
        kept->list = list;
        kept->held = true;
      }
    } else {
      TakeOutOfReadyList(self, actor);
    }
    taken = actor;
    return true;
  }
  taken = nilObject;
  return true;
}

}  // namespace

namespace {

// RemoveReady, keeping its reading of the list in `kept` (nil: not kept)
// when it takes the actor out in place; `allKnown` when the switch's table
// was just found to hold, so that the scan's and the removal's do too.
RAMReference TakeReady(RAMReference self, RAMReference target, KeptReading* kept, bool allKnown) {
  uint32_t index = 1;
  if (!target.IsNil()) {
    index = ObjectList_FindAfter(self, target, 0);
    if (index == 0) return nilObject;
    allKnown = false;  // the search sends: the tables are asked after it
  }
  const bool direct = allKnown || gKnownScanSends.Hold(self);
  // Both tables are checked before the list is read, so that their method
  // look-ups come before the reading, not between it and the removal.
  ListInPlace list;
  RAMReference taken;
  if (direct && (allKnown || gKnownRemovalSends.Hold(self)) && FixedListReadInPlace(self, list) &&
      TakeFirstSwitchableInPlace(self, list, index, taken, kept))
    return taken;
  for (const uint32_t count = direct ? FixedList_Count(self) : CountOf(self); index <= count; ++index) {
    // Nothing in the scan changes the list, so At's own Count is this one.
    RAMReference actor = direct ? ObjectList_AtWithin(self, index, count) : AtOf(self, index);
    if (actor.IsNil() || !Scheduler_CanSwitchTo(self, actor)) continue;
    TakeOutOfReadyList(self, actor);
    return actor;
  }
  return nilObject;
}

}  // namespace

RAMReference Scheduler_RemoveReady(RAMReference self, RAMReference target) { return TakeReady(self, target, nullptr); }

void Scheduler_Remove(RAMReference self, RAMReference actor) {
  const ActorStatus status = Actor(actor).Status();
  if (status == kDead) {
    TakeOutOfReadyList(self, actor);
  } else if (status >= kWaiting) {
    // Only this actor: a scan from its place would take out the next
    // switchable one when it cannot be switched to, and that one would never
    // run again. The direct way finds its place once, and does nothing when
    // it is not there.
    if (gKnownRemovalSends.Hold(self)) {
      TakeOutDirectly(self, actor);
    } else if (ObjectList_FindAfter(self, actor, 0) != 0) {
      TakeOutOfReadyList(self, actor);
    }
  }
  if (actor == currentActor) Scheduler_SwitchTo(self, nilObject);
}

void Scheduler_MakeReady(RAMReference self, RAMReference actor) {
  if (Actor(actor).Status() == kReady) return;
  PutIntoReadyList(self, actor);
}
void Scheduler_SetCurrentActor(RAMReference self, RAMReference actor) {
  SetField(self, SchedulerFields::currentActorOffset, actor.Value());
  currentActor = actor;
  if (!actor.IsNil()) Actor(actor).SetStatus(kRunning);
}

// --- switching --------------------------------------------------------------------------------

void Scheduler_SwitchTo(RAMReference self, RAMReference target) {
  TAVEL_CHECK_TEXT(runSoonFalseLevel == 0 || currentActor.IsNil(), "switching actors inside RunSoon(false)");
  if (!waitingForSomeone && mustPowerDown == 0) {
    waitingForSomeone = true;
    WaitingFlagCleared cleared;
    Switch(self, currentActor, target);
  }
  // Powering down: the current actor runs alone, woken only by releases.
  while (mustPowerDown != 0 && !currentActor.IsNil() && Actor(currentActor).Status() == kWaiting) {
    if (!Scheduler_DispatchPendingSemaphores(self).IsNil()) continue;
    if (!PowerStandIn::DozeWhenIdle()) break;
  }
}

RAMReference Scheduler_DispatchPendingSemaphores(RAMReference self) {
  TransitionVector entry = PendingSemaphoreEntry();
  if (entry.code == DispatcherCode::kMethodNotFound) return nilObject;
  RAMReference released = nilObject;
  for (;; entry = PendingSemaphoreEntry()) {
    // Read again after the sends below: they may have changed the table (a
    // table without the entry any more is left to the dispatcher's path).
    RAMReference semaphore(uint32_t(entry.code == DispatcherCode::kMethodNotFound
                                        ? Intrinsic(kCheckPendingSemaphoreIntrinsic)
                                        : CallPendingSemaphoreCheck(entry)));
    if (semaphore.IsNil() || !InRAM(semaphore)) break;
    RAMReference waiter = SendForObject(semaphore, kFirstOperation);
    Send(semaphore, kReleaseCompleteOperation);
    if (waiter.IsNil()) continue;
    if (released.IsNil() || released != currentActor) released = waiter;
    if (waiter == currentActor && !self.IsNil()) {
      // Exactly this actor: the ready list's first switchable one may be
      // another, which would be taken out and never run.
      TakeOutOfReadyList(self, waiter);
      Actor(waiter).SetStatus(kRunning);
    }
  }
  return released;
}

void Scheduler_RequestHostControl() { gHostWantsControl = true; }

// --- registration -----------------------------------------------------------------------------

void Scheduler_RegisterActor(RAMReference self, RAMReference actor, bool add) {
  RAMReference actors = Scheduler_RegisteredActors(self);
  if (add) {
    if (actors.IsNil()) {
      actors = ObjectList_NewNonOwningList();
      SetField(self, SchedulerFields::registeredActorsOffset, actors.Value());
    }
    Send(actors, kAddUniqueOperation, Arguments(actor.Value()));
  } else if (!actors.IsNil()) {
    Send(actors, kRemoveOperation, Arguments(actor.Value()));
  }
}

void Scheduler_NotifySwitchingStateChanged(RAMReference self) {
  RAMReference actors = Scheduler_RegisteredActors(self);
  if (actors.IsNil()) return;
  const ArgumentWord disabled = Scheduler_SwitchingDisabled(self);
  for (uint32_t index = CountOf(actors); index >= 1; --index) {
    RAMReference actor = AtOf(actors, index);
    if (!actor.IsNil()) Send(actor, kSwitchingStateChangedOperation, Arguments(disabled));
  }
}

void Scheduler_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kSchedulerClass, self.Value(), kSchedulerInitOperation, Arguments(parameters));
  waitingForSomeone = false;
  gHostWantsControl = false;
  lastPermitInputUpdate = NowMilliseconds();
}

// --- routines ---------------------------------------------------------------------------------

namespace {

ArgumentWord Boolean(bool value) { return value ? 1 : 0; }

const Routine kRoutines[] = {
    {SchedulerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_SwitchTo(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SchedulerCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_Remove(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SchedulerCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return currentActor.Value(); }},
    {SchedulerCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_SetCurrentActor(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SchedulerCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_MakeReady(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SchedulerCode(5),  // CompareItems(index1, index2, item1, item2)
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const int16_t p1 = Actor(Ref(a.words[2])).Priority(), p2 = Actor(Ref(a.words[3])).Priority();
       return ArgumentWord(uint16_t(int16_t(p1 > p2 ? -1 : (p1 < p2 ? 1 : 0))));
     }},
    {SchedulerCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       return Boolean(sleepState != 2 && !currentActor.IsNil());
     }},
    {SchedulerCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if ((a.words[0] & 0xFF) == 0) Fail(iCannotUseParameters);
       waitingForSomeone = true;
       WaitingFlagCleared cleared;
       Switch(Ref(s), currentActor, nilObject);
       return 0;
     }},
    {SchedulerCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_RegisterActor(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {SchedulerCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scheduler_NotifySwitchingStateChanged(Ref(s));
       return 0;
     }},
    {SchedulerCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Scheduler_RemoveReady(Ref(s), Ref(a.words[0])).Value(); }},
    {SchedulerCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMReference actors = Scheduler_RegisteredActors(Ref(s));
       return actors.IsNil() ? 0 : Send(actors, kEachOperation, Arguments(a.words[0], a.words[1]));
     }},
    {SchedulerCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scheduler_Init(Ref(s), a.words[0]);
       return 0;
     }},
    {SchedulerCode(13),  // RunNext, a class operation
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       if (!iScheduler.IsNil()) Scheduler_SwitchTo(iScheduler, nilObject);
       return 0;
     }},
    {SchedulerCode(14),  // DispatchPendingSemaphores, receiver the scheduler or nil
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scheduler_DispatchPendingSemaphores(Ref(s)).Value(); }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Scheduler_SwitchTo", SystemRoutineCode::SchedulerCode(0)},
    {"Scheduler_Remove", SystemRoutineCode::SchedulerCode(1)},
    {"Scheduler_CurrentActor", SystemRoutineCode::SchedulerCode(2)},
    {"Scheduler_SetCurrentActor", SystemRoutineCode::SchedulerCode(3)},
    {"Scheduler_MakeReady", SystemRoutineCode::SchedulerCode(4)},
    {"Scheduler_CompareItems", SystemRoutineCode::SchedulerCode(5)},
    {"Scheduler_Enabled", SystemRoutineCode::SchedulerCode(6)},
    {"Scheduler_SetEnabled", SystemRoutineCode::SchedulerCode(7)},
    {"Scheduler_RegisterActor", SystemRoutineCode::SchedulerCode(8)},
    {"Scheduler_NotifySwitchingStateChanged", SystemRoutineCode::SchedulerCode(9)},
    {"Scheduler_RemoveReady", SystemRoutineCode::SchedulerCode(10)},
    {"Scheduler_EachActor", SystemRoutineCode::SchedulerCode(11)},
    {"Scheduler_Init", SystemRoutineCode::SchedulerCode(12)},
    {"Scheduler_RunNext", SystemRoutineCode::SchedulerCode(13)},
    {"Scheduler_DestroyCurrentActor", SystemRoutineCode::kScheduler_DestroyCurrentActor},
    {"Scheduler_DispatchPendingSemaphores", SystemRoutineCode::SchedulerCode(14)},
    {"Scheduler_PermitInput", SystemRoutineCode::kScheduler_PermitInput},
};

void InstallSchedulerRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
