/*
 * Keeps a table of who observes what and delivers change notices to the observers. An entry is one
 * position across three parallel lists, and a flag in the observed object's header lets
 * Object_NoticeChange dismiss unobserved objects cheaply. A change is first queued in a pending
 * list; Object_SendAllNotices later swaps the two pending lists and has Object_SendNotices send
 * Notice for each matching entry. InstallObservingLists must run first: without the lists nothing
 * is recorded or sent.
 */
#include "Underpinnings/ObjectFramework/Observing.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

TAVEL_SYSTEM_GLOBAL constinit ChangeNoticeRecord gChangeNotices;
// Position i, counted from 1, in this list and the next two makes up one entry, so they must grow
// and shrink together.
TAVEL_SYSTEM_GLOBAL constinit RAMReference observerList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference observerClassList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference observedList;
// New changes are queued here; notice2List is the spare that takes its place during a delivery.
TAVEL_SYSTEM_GLOBAL constinit RAMReference notice1List;
TAVEL_SYSTEM_GLOBAL constinit RAMReference notice2List;
// While this is set, single changes are not queued, because the next delivery addresses every
// entry anyway.
TAVEL_SYSTEM_GLOBAL constinit uint8_t notifyAll;

using namespace list_support;

namespace {

bool TableExists() { return !observerList.IsNil() && !observerClassList.IsNil() && !observedList.IsNil(); }

// Answers 0 without a table, which lets the loops over entries run without a check of their own.
uint32_t EntryCount() { return TableExists() ? CountOf(observerList) : 0; }

ClassNumber ClassAt(uint32_t position) {
  return ClassNumber(Send(observerClassList, kClassNumberAtOperation, Arguments(position)));
}

// Gone: neither an indexical nor an object that still exists.
bool Gone(RAMReference element) { return !Object_IsIndexical(element) && !Object_HasObject(element.Value()); }

// An observed element whose direct ID no longer leads to an object.
bool TargetGone(RAMReference element) {
  // A nil direct ID does not count as gone, so an element that resolves to nothing at present
  // keeps its entry.
  RAMReference direct = Object_DirectID(element);
  return !direct.IsNil() && !Object_HasObject(direct.Value());
}

// Whether the header flag may be set: an object that is modifiable and not
// a fast-dispatched ROM object.
bool CanCarryFlag(RAMReference object) {
  if (!Object_HasObject(object.Value())) return false;
  Locator::ObjectKind kind = Locator::Of(object).Kind();
  if (kind == Locator::kFastDispatchedROM || kind == Locator::kFastDispatchedROMSlow) return false;
  return Object_SharedState(object) == SharedStateType(0);
}

void SetObservedFlag(RAMReference object, bool on) {
  if (!CanCarryFlag(object)) return;
  Locator locator = Locator::Of(object);
  Address data = locator.WriteHitch() ? locator.DereferenceForModification() : locator.DereferenceIfIndirect();
  if (data.IsNil()) return;
  MovableBlock::FromData(data).Header().SetObserved(on);
  // Object_IsObserved reads the header flag only behind a write hitch, so the locator is brought
  // into line after the header has changed.
  locator.SynchronizeWriteHitch();
}

// Cleans from the last entry to the first: an observer without an object,
// or an observed element whose direct ID has none.
void CleanUpTable() {
  // Going backwards, a removal shifts only entries already examined. With entries 2 and 3 of 3
  // dead, 3 goes first and 2 is still in its place.
  for (uint32_t i = EntryCount(); i >= 1; --i) {
    if (!Object_HasObject(AtOf(observerList, i).Value()) || TargetGone(AtOf(observedList, i)))
      Object_RemoveObservingEntryAt(i);
  }
}

// Whether the pair (observer, observed) still has an entry.
bool PairInTable(RAMReference observer, RAMReference observed) {
  for (uint32_t at = ObjectList_FindAfter(observerList, observer, 0); at != 0;
       at = ObjectList_FindAfter(observerList, observer, at)) {
    if (AtOf(observedList, at) == observed) return true;
  }
  return false;
}

// Nil matches every entry. A changed indexical matches only entries made with that same indexical,
// while a changed direct object matches entries naming it directly and those whose indexical leads
// to it.
bool Matches(RAMReference element, RAMReference changed) {
  if (changed.IsNil()) return true;
  if (Object_IsIndexical(changed)) return element == changed;
  return Object_DirectID(element) == changed;
}

// Removes every occurrence after position `from` of the object.
void RemoveLaterOccurrences(RAMReference list, RAMReference object, uint32_t from) {
  // The search starts again at the fixed position because each removal moves the rest down. For A,
  // B, A, A and position 1 it finds 3, then 3 again, and leaves A, B.
  for (uint32_t at = ObjectList_FindAfter(list, object, from); at != 0; at = ObjectList_FindAfter(list, object, from))
    Send(list, kRemoveAtOperation, Arguments(at));
}

void ClearList(RAMReference list) { Send(list, kSetCountOperation, Arguments(0u)); }

}  // namespace

void InstallObservingLists() {
  // A table that outlived the restart is kept: the boot restarts its observing.
  if (!TableExists() || !Object_HasObject(observerList.Value()) || !Object_HasObject(observerClassList.Value()) ||
      !Object_HasObject(observedList.Value())) {
    observerList = ObjectList_NewNonOwningList();
    observerClassList = Object_NewTransient(kClassNumberListClass, 0);
    observedList = ObjectList_NewNonOwningList();
  }
  // The pending lists are made anew even when the table is kept, so changes queued earlier are
  // dropped; RestartObserving makes up for that by notifying every entry.
  notice1List = Object_NewTransient(kDenseObjectListClass, 0);
  notice2List = Object_NewTransient(kDenseObjectListClass, 0);
  notifyAll = 0;
}

// Until the lists are installed again, changes are still counted in gChangeNotices but not queued.
void ResetObservingLists() {
  observerList = observerClassList = observedList = nilObject;
  notice1List = notice2List = nilObject;
  notifyAll = 0;
}

// An entry is identified by observer, class and the exact observed reference, so one observer may
// watch the same object under several classes. Starting twice adds nothing.
void Object_Observe(RAMReference observer, ClassNumber observerClass, RAMReference observed, bool start) {
  if (observed.IsNil() || !TableExists()) return;
  uint32_t entry = 0;
  bool otherEntry = false;
  for (uint32_t at = ObjectList_FindAfter(observerList, observer, 0); at != 0;
       at = ObjectList_FindAfter(observerList, observer, at)) {
    if (AtOf(observedList, at) != observed) continue;
    if (ClassAt(at) == observerClass)
      entry = at;
    else
      otherEntry = true;
  }
  if (start) {
    if (entry != 0) return;
    Send(observerList, kAddLastOperation, Arguments(observer.Value()));
    Send(observerClassList, kAddClassNumberLastOperation, Arguments(observerClass.Value()));
    Send(observedList, kAddLastOperation, Arguments(observed.Value()));
    BeginObserving(observed);
    return;
  }
  if (entry != 0) Object_RemoveObservingEntryAt(entry);
  // The same pair remains under another class, so the object is still observed. With entries for
  // classes 5 and 9, stopping 5 removes that entry and leaves the flag set.
  if (otherEntry) return;
  RAMReference direct = Object_DirectID(observed);
  // Another observer, or an entry made through an indexical, may still lead to this object; the
  // flag is cleared only when no entry does.
  if (!InObservedList(direct)) EndObserving(direct);
}

void Object_Notice(RAMReference, RAMReference, bool) {}

// The flag goes on the direct object, so observing an indexical marks the object it leads to at
// this moment.
void BeginObserving(RAMReference object) { SetObservedFlag(Object_DirectID(object), true); }
void EndObserving(RAMReference object) { SetObservedFlag(Object_DirectID(object), false); }

bool InObservedList(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  if (direct.IsNil()) return false;
  uint32_t count = TableExists() ? CountOf(observedList) : 0;
  for (uint32_t i = 1; i <= count; ++i)
    if (Object_DirectID(AtOf(observedList, i)) == direct) return true;
  return false;
}

bool Object_IsObserved(RAMReference object) {
  if (!IsUsableReference(object)) return false;
  Locator locator = Locator::Of(object);
  if (locator.WriteHitch()) {
    Address data = locator.DereferenceIfIndirect();
    if (!data.IsNil() && MovableBlock::FromData(data).Header().Observed()) return true;
  }
  Locator::ObjectKind kind = Locator::Of(Object_DirectID(object)).Kind();
  // Fast-dispatched ROM objects cannot carry the flag (see CanCarryFlag), so for them the table
  // itself is searched.
  if (kind == Locator::kFastDispatchedROM || kind == Locator::kFastDispatchedROMSlow) return InObservedList(object);
  return false;
}

void Object_DoNoticeChange(RAMReference object) {
  ++gChangeNotices.count;
  gChangeNotices.lastObject = object;
  if (notifyAll || notice1List.IsNil()) return;
  // Deferred work must not change the pending list while it grows.
  uint8_t saved = runSoonDisabled;
  runSoonDisabled = 1;
  // Adding uniquely merges repeated changes to one object before a delivery into a single notice.
  Send(notice1List, kAddUniqueOperation, Arguments(object.Value()));
  // The earlier value is put back instead of 0, so a caller that had already disabled deferred
  // work keeps it disabled.
  runSoonDisabled = saved;
}

void Object_NoticeChange(RAMReference object) {
  if (Object_IsObserved(object)) Object_DoNoticeChange(object);
}

void Object_SendNotices(RAMReference changed, bool flag) {
  if (!TableExists()) return;
  CleanUpTable();
  // Observers may start and stop observing while they are notified: walk copies.
  RAMReference observers = ObjectList_NewNonOwningList();
  RAMReference observeds = ObjectList_NewNonOwningList();
  uint32_t count = EntryCount();
  for (uint32_t i = 1; i <= count; ++i) {
    Send(observers, kAddLastOperation, Arguments(AtOf(observerList, i).Value()));
    Send(observeds, kAddLastOperation, Arguments(AtOf(observedList, i).Value()));
  }
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference o = AtOf(observeds, i);
    // An object named directly may have been destroyed by an observer notified earlier in this
    // walk; an indexical passes this test.
    if (Object_DirectID(o) == o && !Object_HasObject(o.Value())) continue;
    if (!Matches(o, changed)) continue;
    RAMReference observer = AtOf(observers, i);
    // The copies can be out of date: an earlier notice may have destroyed this observer or ended
    // its observing, so the live table is asked before sending.
    if (!Object_HasObject(observer.Value()) || !PairInTable(observer, o)) continue;
    ObjectMethod(observer.Value(), kNoticeOperation, Arguments(o.Value(), uint32_t(flag)));
  }
  CleanUpTable();
  Intrinsic(kDestroyIntrinsic, observers.Value());
  Intrinsic(kDestroyIntrinsic, observeds.Value());
}

void Object_SendAllNotices() {
  if (notice1List.IsNil() || notice2List.IsNil()) return;
  // Returning before anything is swapped or cleared keeps the queued changes for a later call.
  if (!iSystem.IsNil() && (System_Word(iSystem, SystemFields::memoryFlagsOffset) & SystemFields::kOutOfMemoryMask) != 0)
    return;
  if (notifyAll) {
    notifyAll = 0;
    Object_SendNotices(nilObject, false);
    ClearList(notice1List);
    return;
  }
  RAMReference pending = notice1List;
  if (CountOf(pending) == 0) return;
  // Changes made while these are delivered go to the other list.
  notice1List = notice2List;
  notice2List = pending;
  // The count is read again on each turn because the loop shortens the list. With A, B, A pending,
  // A is delivered and its second occurrence removed, then B is delivered and the loop ends.
  for (uint32_t i = 1; i <= CountOf(pending); ++i) {
    RAMReference object = AtOf(pending, i);
    Object_SendNotices(object, false);
    RemoveLaterOccurrences(pending, object, i);
  }
  ClearList(pending);
}

// Removes the position from all three lists to keep them parallel. The header flag is left to the
// caller, as Object_Observe does with EndObserving.
void Object_RemoveObservingEntryAt(uint32_t position) {
  if (!TableExists()) return;
  for (RAMReference list : {observerList, observerClassList, observedList})
    Send(list, kRemoveAtOperation, Arguments(position));
}

void Object_NotifyCleaning() {
  // Also drops the entries whose observer was destroyed, so that the table
  // does not grow with entries nobody can receive.
  for (uint32_t i = 1; i <= EntryCount();) {
    // After a removal the next entry moves into position i, so i advances only when the entry
    // stays. Unlike CleanUpTable, this keeps an indexical whatever it leads to.
    if (Gone(AtOf(observerList, i)) || Gone(AtOf(observedList, i)))
      Object_RemoveObservingEntryAt(i);
    else
      ++i;
  }
}

// Compares the references themselves, as observer and as observed, so an entry that reaches the
// object through an indexical stays.
void RemoveObservingEntriesOf(RAMReference object) {
  for (uint32_t i = EntryCount(); i >= 1; --i) {
    if (AtOf(observerList, i) == object || AtOf(observedList, i) == object) Object_RemoveObservingEntryAt(i);
  }
}

void RestartObserving() {
  uint32_t count = EntryCount();
  for (uint32_t i = 1; i <= count; ++i) BeginObserving(AtOf(observedList, i));
  // Set before the delivery so that every entry is notified, whatever was queued. If
  // Object_SendAllNotices returns early, for instance when memory is out, the flag stays set for
  // the next call.
  notifyAll = 1;
  Object_SendAllNotices();
}
