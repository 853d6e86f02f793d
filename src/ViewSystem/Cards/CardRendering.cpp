/*
 * Renders a card into a print job while keeping shared records in gCardFormUse: three parallel
 * lists (actor, that actor's list of sent cards, its use count) and the list of cards being
 * rendered. Card_Render opens a sent-flag use when needed, marks the card, runs the job's calls
 * inside Try, then undoes its steps before raising a failure again. Begin and End look up their
 * entry by currentActor, so a pair has to be called by the same actor.
 */
#include "ViewSystem/Cards/CardRendering.h"

#include "SystemNumbers.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardFormCopy.h"
#include "ViewSystem/Cards/CardFormUse.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The current actor's place in the parallel sent lists, 0 when it has none.
uint32_t SentIndex() {
  const CardFormUseRecord& r = gCardFormUse;
  if (r.sentActors.IsNil()) return 0;
  const uint32_t count = list_support::CountOf(r.sentActors);
  for (uint32_t i = 1; i <= count; ++i)
    if (list_support::AtOf(r.sentActors, i).Value() == currentActor.Value()) return i;
  return 0;
}

// Nil means the actor has no temporary list; Card_SetSentFlag then falls back to the card's own
// flag.
RAMReference SentList() {
  const uint32_t index = SentIndex();
  return index == 0 ? nilObject : list_support::AtOf(gCardFormUse.sentLists, index);
}

// Positions count from 1, which leaves 0 for "not found"; a nil list also answers 0, so callers
// may search before a list has been made.
uint32_t FindIn(RAMReference list, RAMReference card) {
  if (!Exists(list)) return 0;
  const uint32_t count = list_support::CountOf(list);
  for (uint32_t i = 1; i <= count; ++i)
    if (Object_DirectID(list_support::AtOf(list, i)) == Object_DirectID(card)) return i;
  return 0;
}

// Duplicates are allowed: a card added twice needs two removals, so it stays listed until the
// outer rendering ends.
void AddToRendering(RAMReference card) {
  CardFormUseRecord& r = gCardFormUse;
  if (r.cardsBeingRendered.IsNil()) r.cardsBeingRendered = ObjectList_NewNonOwningList();
  Send(r.cardsBeingRendered, kAddLastOperation, Arguments(card.Value()));
}

void RemoveFromRendering(RAMReference card) {
  CardFormUseRecord& r = gCardFormUse;
  const uint32_t index = FindIn(r.cardsBeingRendered, card);
  if (index != 0) Send(r.cardsBeingRendered, kRemoveAtOperation, Arguments(index));
  // The list goes with its last entry, and the nil makes AddToRendering create a new one next
  // time.
  if (!r.cardsBeingRendered.IsNil() && list_support::CountOf(r.cardsBeingRendered) == 0) {
    Object_Destroy(r.cardsBeingRendered);
    r.cardsBeingRendered = nilObject;
  }
}

}  // namespace

void Card_BeginTemporarySentFlags() {
  CardFormUseRecord& r = gCardFormUse;
  // A nested use raises the count, say from 1 to 2, and goes on with the same list.
  if (const uint32_t index = SentIndex(); index != 0) {
    Send(r.sentCounts, kReplaceIntegerAtOperation,
         Arguments(index, Send(r.sentCounts, kIntegerAtOperation, Arguments(index)) + 1));
    return;
  }
  if (r.sentActors.IsNil()) r.sentActors = ObjectList_NewNonOwningList();
  if (r.sentLists.IsNil()) r.sentLists = ObjectList_NewNonOwningList();
  if (r.sentCounts.IsNil()) r.sentCounts = Object_NewTransient(kIntegerListClass, 0);
  // One index addresses all three lists, so these additions belong together and in the same
  // position.
  Send(r.sentActors, kAddLastOperation, Arguments(currentActor.Value()));
  Send(r.sentLists, kAddLastOperation, Arguments(ObjectList_NewNonOwningList().Value()));
  Send(r.sentCounts, kAddIntegerLastOperation, Arguments(1));
}

void Card_EndTemporarySentFlags() {
  CardFormUseRecord& r = gCardFormUse;
  const uint32_t index = SentIndex();
  if (index == 0) return;
  const uint32_t count = Send(r.sentCounts, kIntegerAtOperation, Arguments(index));
  if (count > 1) {
    Send(r.sentCounts, kReplaceIntegerAtOperation, Arguments(index, count - 1));
    return;
  }
  // Fetched before the removals, since afterwards the index would belong to the next actor's entry
  // or to none. The outer list is made non-owning, so the inner one is destroyed explicitly.
  const RAMReference list = list_support::AtOf(r.sentLists, index);
  for (const RAMReference parallel : {r.sentActors, r.sentLists, r.sentCounts})
    Send(parallel, kRemoveAtOperation, Arguments(index));
  if (Exists(list)) Object_Destroy(list);
}

void Card_SetSentFlag(RAMReference card, bool flag) {
  const RAMReference list = SentList();
  if (!list.IsNil()) {
    // The search keeps a card from being listed twice and makes clearing an absent card harmless.
    const uint32_t index = FindIn(list, card);
    if (flag && index == 0) Send(list, kAddLastOperation, Arguments(card.Value()));
    if (!flag && index != 0) Send(list, kRemoveAtOperation, Arguments(index));
    return;
  }
  Card_SetFlag(card, CardFlag::kSentFlag, flag);
}

bool Card_WasSent(RAMReference card) {
  // Either source is enough: a temporary list adds to the card's own flag and does not hide it.
  return FindIn(SentList(), card) != 0 || Card_Flag(card, CardFlag::kSentFlag);
}

bool Card_IsBeingRendered(RAMReference card) { return FindIn(gCardFormUse.cardsBeingRendered, card) != 0; }

void Card_Render(RAMReference card, RAMReference printJob) {
  // A card that already counts as sent is left out, so the clearing at the end cannot remove an
  // earlier mark.
  const bool temporarilySent = Exists(printJob) && Object_Implements(printJob, kFaxPrintJobClass) && !Card_WasSent(card);
  if (temporarilySent) {
    Card_BeginTemporarySentFlags();
    Card_SetSentFlag(card, true);
  }
  DontDirty();
  // Remembered, so that the removal below matches the addition even if the card leaves the screen
  // meanwhile.
  const bool onScreen = Viewable_OnScreen(card);
  if (onScreen) AddToRendering(card);
  bool began = false, installed = false;
  const RAMReference failure = Try([&] {
    Send(printJob, operation_SetCurrentCardSubstitute, Arguments(card.Value()));
    installed = Card_BeginUsingForm(card, true);
    // Reached only when the form use has begun; a failure before this point must not end a use
    // that never started.
    began = true;
    // The card's own substitute text and size adjustment come with the
    // messages and the card geometry; the page rendering with the print
    // layer, which the job drives from here.
  });
  if (began) Card_EndUsingForm(card, true, installed);
  if (onScreen) RemoveFromRendering(card);
  DoDirty();
  if (temporarilySent) {
    Card_SetSentFlag(card, false);
    Card_EndTemporarySentFlags();
  }
  // Raised last, because raising it earlier would skip the cleanup above.
  if (!failure.IsNil()) Fail(failure);
}
