/*
 * Counts nested uses of card forms and makes an actor wait while another one holds the form it
 * wants. All state is in gCardFormUse, where a card in use is recorded either as the single card
 * or as one index shared by four lists. Card_BeginActorUseOfForm moves the single record into the
 * lists when a second actor asks for that card, because only list entries have a semaphore.
 * Card_EndActorUseOfForm counts down in whichever place holds the card, and removing an entry is
 * what releases the waiting actors.
 */
#include "ViewSystem/Cards/CardFormUse.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit CardFormUseRecord gCardFormUse{};

namespace {

// Semaphores of entries start at 0, so that an actor that asks for a form in
// use blocks at once.
constexpr int32_t kEntrySemaphoreCount = 0;

// An entry's semaphore, transient whatever cluster the asking actor is in.
RAMReference NewEntrySemaphore() {
  int32_t count = kEntrySemaphoreCount;
  return Object_NewTransient(kSemaphoreClass, HostWord(&count));
}

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Nil matches nothing, so an empty single-card record is not taken for a card. Equal references
// match before any existence test, so a card that is already gone can still be found and its use
// ended.
bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return false;
  if (a.Value() == b.Value()) return true;
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}

// Actors are compared by reference; the host, which runs before any actor,
// is the nil actor.
bool SameActor(RAMReference a, RAMReference b) { return a.Value() == b.Value(); }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

void MakeLists() {
  CardFormUseRecord& r = gCardFormUse;
  if (r.cardsWithFormsInUse.IsNil()) r.cardsWithFormsInUse = ObjectList_NewNonOwningList();
  if (r.actors.IsNil()) r.actors = ObjectList_NewNonOwningList();
  if (r.semaphores.IsNil()) r.semaphores = ObjectList_NewNonOwningList();
  if (r.useCounts.IsNil()) r.useCounts = Object_NewTransient(kIntegerListClass, 0);
}

// Ends and queries may come before the first begin has made the lists; they then find no entry.
bool HaveLists() {
  const CardFormUseRecord& r = gCardFormUse;
  return !r.cardsWithFormsInUse.IsNil() && !r.actors.IsNil() && !r.semaphores.IsNil() && !r.useCounts.IsNil();
}

// Gives the entry's index counted from 1, or 0 for none. The search by reference comes first; the
// walk that resolves direct IDs runs only when it fails.
uint32_t Find(RAMReference card) {
  if (!HaveLists()) return 0;
  const uint32_t found = ObjectList_FindAfter(gCardFormUse.cardsWithFormsInUse, card, 0);
  if (found != 0) return found;
  // Another reference to the same card.
  const uint32_t count = list_support::CountOf(gCardFormUse.cardsWithFormsInUse);
  for (uint32_t i = 1; i <= count; ++i)
    if (Same(list_support::AtOf(gCardFormUse.cardsWithFormsInUse, i), card)) return i;
  return 0;
}

uint32_t CountAt(uint32_t index) { return Send(gCardFormUse.useCounts, kIntegerAtOperation, Arguments(index)); }
void SetCountAt(uint32_t index, uint32_t count) {
  Send(gCardFormUse.useCounts, kReplaceIntegerAtOperation, Arguments(index, count));
}

// One item goes onto each list, so the new entry has the same index in all four. Adding to or
// removing from one list alone would pair cards with the wrong actors and counts.
void Append(RAMReference card, RAMReference actor, uint32_t count) {
  CardFormUseRecord& r = gCardFormUse;
  const RAMReference semaphore = NewEntrySemaphore();
  Send(r.cardsWithFormsInUse, kAddLastOperation, Arguments(card.Value()));
  Send(r.actors, kAddLastOperation, Arguments(actor.Value()));
  Send(r.semaphores, kAddLastOperation, Arguments(semaphore.Value()));
  Send(r.useCounts, kAddIntegerLastOperation, Arguments(count));
}

// Takes the entry out of all four lists, then destroys its semaphore, which
// wakes every actor waiting on it: they look again and find it gone.
void RemoveEntry(uint32_t index) {
  CardFormUseRecord& r = gCardFormUse;
  // Fetched before the removals, after which the index no longer leads to this semaphore.
  const RAMReference semaphore = list_support::AtOf(r.semaphores, index);
  for (const RAMReference list : {r.cardsWithFormsInUse, r.actors, r.semaphores, r.useCounts})
    Send(list, kRemoveAtOperation, Arguments(index));
  if (Exists(semaphore)) Object_Destroy(semaphore);
}

void ClearSingle() {
  gCardFormUse.singleCardWithFormInUse = nilObject;
  gCardFormUse.singleCardActor = nilObject;
  gCardFormUse.singleCardUseCount = 0;
}

}  // namespace

// Each pass decides afresh, since the record may have changed during a wait. Say actor A holds the
// card as the single card with count 2 and B asks for it: the record becomes an entry (card, A, 2)
// and B waits. A's first end leaves 1, the second removes the entry; B wakes, finds neither record
// nor entry, and takes the card with count 1.
void Card_BeginActorUseOfForm(RAMReference card) {
  CardFormUseRecord& r = gCardFormUse;
  MakeLists();
  for (;;) {
    const RAMReference actor = currentActor;
    if (Same(card, r.singleCardWithFormInUse)) {
      if (SameActor(r.singleCardActor, actor)) {
        ++r.singleCardUseCount;
        return;
      }
      // Another actor wants the single card: its record becomes an entry,
      // with a semaphore to wait on.
      Append(r.singleCardWithFormInUse, r.singleCardActor, r.singleCardUseCount);
      ClearSingle();
    }
    const uint32_t index = Find(card);
    if (index == 0) {
      // The single record is free again once its card has moved to the lists or its last use has
      // ended; while another card occupies it, this use becomes an entry.
      if (r.singleCardWithFormInUse.IsNil()) {
        r.singleCardWithFormInUse = card;
        r.singleCardActor = actor;
        r.singleCardUseCount = 1;
      } else {
        Append(card, actor, 1);
      }
      return;
    }
    const RAMReference owner = list_support::AtOf(r.actors, index);
    if (SameActor(owner, actor)) {
      SetCountAt(index, CountAt(index) + 1);
      return;
    }
    // A nil owner fails this test just as a vanished one does. Its entry is then removed, and the
    // next pass records the card for the current actor.
    if (Exists(owner)) {
      RAMReference semaphore = list_support::AtOf(r.semaphores, index);
      if (!Exists(semaphore)) {
        // Waiting on nothing would spin without yielding.
        semaphore = NewEntrySemaphore();
        Send(r.semaphores, kReplaceAtOperation, Arguments(index, semaphore.Value()));
      }
      Semaphore_Access(semaphore);
    } else {
      RemoveEntry(index);
    }
  }
}

// Must be called by the actor that began the use: the count goes down without a look at the
// current actor.
void Card_EndActorUseOfForm(RAMReference card) {
  CardFormUseRecord& r = gCardFormUse;
  if (Same(card, r.singleCardWithFormInUse)) {
    if (r.singleCardUseCount != 0) --r.singleCardUseCount;
    if (r.singleCardUseCount == 0) ClearSingle();
    return;
  }
  const uint32_t index = Find(card);
  if (index == 0) return;
  // A count of 3 is written back as 2; a count of 1 takes the whole entry away, so no entry is
  // left standing with a count of 0.
  const uint32_t count = CountAt(index);
  if (count > 1)
    SetCountAt(index, count - 1);
  else
    RemoveEntry(index);
}

uint32_t CardFormUseCount(RAMReference card, RAMReference actor) {
  const CardFormUseRecord& r = gCardFormUse;
  if (Same(card, r.singleCardWithFormInUse)) return SameActor(actor, r.singleCardActor) ? r.singleCardUseCount : 0;
  const uint32_t index = Find(card);
  if (index == 0 || !SameActor(list_support::AtOf(r.actors, index), actor)) return 0;
  return CountAt(index);
}

bool CardFormUseIsSingle(RAMReference card) { return Same(card, gCardFormUse.singleCardWithFormInUse); }

uint32_t CardFormUseEntries() {
  return HaveLists() ? list_support::CountOf(gCardFormUse.cardsWithFormsInUse) : 0;
}
