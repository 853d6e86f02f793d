/*
 * Makes new cards in answer to a scene's message commands. Replying and forwarding both start from
 * CardScene_NewReplyCard, add subject, recipients or an enclosure, and finish by laying the card
 * on the desk. Most questions go through Ask, which turns a missing object into nil, and CountOf
 * treats a nil list as empty, so an absent message or list passes through the steps without
 * special cases. Copies and new lists are made near the card or message that will hold them.
 */
#include "ViewSystem/Cards/CardSceneMail.h"

#include <cstdint>

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/ViewFramework/Viewable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iReplyCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeReplyButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPeoplePicker;

namespace {

constexpr ClassNumber kStationeryClass{154};
constexpr ClassNumber kTelecardClass{543};
// The two ways a subject is reworded for a new card: replying, forwarding.
constexpr uint32_t kReplySubject = 1, kForwardSubject = 2;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
// The result word is taken as a reference, so this suits operations that answer an object, not
// numbers or truth values.
RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
// The truth value is in the low byte of the answer, so the rest is masked off; NoOwner does the
// same.
bool OptionKey() { return (Intrinsic(intrinsic_OptionKey) & 0xFF) != 0; }
uint32_t CountOf(RAMReference list) { return Exists(list) ? list_support::CountOf(list) : 0; }
// The entry may be nil; FillOutDeliveryChoices relies on that for its padding.
void AddLast(RAMReference list, RAMReference entry) {
  list_support::Send(list, kAddLastOperation, Arguments(entry.Value()));
}
// The position of the correspondent in a list of recipients (0: none).
uint32_t Find(RAMReference list, RAMReference who) {
  // A nil correspondent matches nothing, so RemoveEvery leaves the list alone when there is no
  // current user.
  if (!Exists(list) || who.IsNil()) return 0;
  return uint32_t(ObjectMethod(list.Value(), operation_SearchByCorrespondent, Arguments(who.Value())));
}
void RemoveEvery(RAMReference list, RAMReference who) {
  // Each removal makes the list shorter, so this ends.
  for (uint32_t left = CountOf(list); left > 0; --left) {
    // Searched afresh each time because a removal shifts the later entries. Removing A from A, B,
    // A takes position 1, then position 2, and the third search answers 0.
    const uint32_t at = Find(list, who);
    if (at == 0) return;
    ObjectMethod(list.Value(), kRemoveAtOperation, Arguments(at));
  }
}
// A copy of the list (its entries the same) near the object, or a new empty
// list near it.
RAMReference ListCopyNear(RAMReference list, RAMReference near) {
  // A copy, because callers go on to add and remove entries, and the answered message must keep
  // its own list.
  if (Exists(list)) return Object_FlatCopy(list, near, false);
  return Object_NewNear(kObjectListClass, near, 0);
}

// Every choice of delivery the reply's recipients need, each brought up to
// date by the card, the first chosen last.
void FillOutDeliveryChoices(RAMReference reply, RAMReference message) {
  // The three kinds of recipient share one numbering. With two To recipients, one copy and no
  // blind copy, n is 3, and a choices list of one entry gets two nil entries before the loop
  // visits 1 to 3.
  const uint32_t n = CountOf(Ask(message, operation_ToRecipients)) + CountOf(Ask(message, operation_CopyRecipients)) +
                     CountOf(Ask(message, operation_BlindCopyRecipients));
  const RAMReference choices = Ask(message, operation_DeliveryChoices);
  if (Exists(choices))
    while (CountOf(choices) < n) AddLast(choices, nilObject);
  for (uint32_t i = 1; i <= n; ++i) {
    ObjectMethod(message.Value(), operation_SetDeliveryChoiceIndex, Arguments(i));
    ObjectMethod(reply.Value(), operation_UpdateDeliveryChoices);
  }
  // The loop leaves the index at n. This also sets it to 1 when there are no recipients at all.
  ObjectMethod(message.Value(), operation_SetDeliveryChoiceIndex, Arguments(1));
}

bool NoOwner() {
  // Without a system object the answer is false and the command goes on.
  return Exists(iSystem) && (ObjectMethod(iSystem.Value(), operation_AnnounceIfDeviceHasNoOwner) & 0xFF) != 0;
}

// The new card lies on the desk as a mini card, which opens it.
void ShowOnDesk(RAMReference card) {
  const RAMReference mini = Card_NewMiniCard(card);
  // Without a mini card or a desk the new card is still made, but nothing is shown.
  if (!Exists(mini) || !Exists(iDesk)) return;
  Viewable_SwitchContainer(mini, iDesk);
  ObjectMethod(iDesk.Value(), operation_GoTo);
  ObjectMethod(mini.Value(), operation_GoTo);
}

// The people picker, aimed at the card, shows itself for the user to pick
// the recipients.
void PickPeopleFor(RAMReference card) {
  if (!Exists(iPeoplePicker)) return;
  // The target is set before Show, so the picker already knows its card when it appears.
  ObjectMethod(iPeoplePicker.Value(), operation_SetTarget, Arguments(card.Value()));
  ObjectMethod(iPeoplePicker.Value(), operation_Show);
}

// Each name goes with the address of its variable, not with the variable's present value.
const ImageIndexical kIndexicals[] = {
    {"iReplyCard", &iReplyCard},
    {"iPrototypeReplyButton", &iPrototypeReplyButton},
    {"iPeoplePicker", &iPeoplePicker},
};

}  // namespace

RAMReference CardScene_ReplyStationery() {
  // The replacement is stored, so later callers see it too. A nil or vanished reference fails the
  // test just as an object of another class does.
  if (!Is(iReplyCard, kStationeryClass)) iReplyCard = iPostCardStationery;
  return iReplyCard;
}

RAMReference CardScene_NewReplyCard() {
  const RAMReference card = Ask(CardScene_ReplyStationery(), operation_CreateNewCard, Arguments(iDesk.Value()));
  if (!Exists(card)) return nilObject;
  ObjectMethod(card.Value(), operation_FillOutCard);
  ObjectMethod(card.Value(), operation_SetTelecardSenderWithAddress, Arguments(iCurrentUser.Value(), 1));
  // Cards flagged as having no substitute keep both flags as they are; for the others the two are
  // set together.
  if (!Card_Flag(card, CardFlag::kNoSubstituteCard)) {
    Card_SetFlag(card, CardFlag::kSubstitute, true);
    Card_SetFlag(card, CardFlag::kSuppressCardData, true);
  }
  Card_SetIsStationery(card, false);
  return card;
}

void CardScene_ReplyToCard(RAMReference scene) {
  if (NoOwner()) return;
  const RAMReference shown = Ask(scene, operation_CurrentCard);
  const RAMReference answered = Ask(shown, operation_Message);
  const RAMReference reply = CardScene_NewReplyCard();
  const RAMReference message = Ask(reply, operation_Message);
  // Only a reply that lacks a message stops here. If there is no message to answer, sender and
  // lists are nil, and a reply without recipients still reaches the desk.
  if (!Exists(message)) return;
  const RAMReference sender = Ask(answered, operation_Sender);
  const RAMReference replyTo = Ask(answered, operation_ReplyTo);
  // A missing reply-to list and an empty one both count as 0 and fall back to the sender.
  if (CountOf(replyTo) == 0) {
    if (!sender.IsNil()) ObjectMethod(reply.Value(), operation_AddRecipient, Arguments(sender.Value()));
  } else {
    for (uint32_t i = 1; i <= CountOf(replyTo); ++i)
      ObjectMethod(reply.Value(), operation_AddRecipient, Arguments(list_support::AtOf(replyTo, i).Value()));
  }
  if (OptionKey() && Exists(answered)) {
    // To all: everyone else who had the message, the sender once.
    const RAMReference copies = ListCopyNear(Ask(answered, operation_ToRecipients), message);
    // Say S wrote to A and the user, with a copy to B. The list becomes A, user, B, and then A, B.
    // S is already addressed and stays off it; had a reply-to list sent the reply to R instead, S
    // would be added, giving A, B, S.
    const RAMReference others = Ask(answered, operation_CopyRecipients);
    for (uint32_t i = 1; i <= CountOf(others); ++i) AddLast(copies, list_support::AtOf(others, i));
    RemoveEvery(copies, iCurrentUser);
    // A sender who is already addressed is dropped from the copies, one found in neither list is
    // added, and one already among the copies is left there.
    if (Find(Ask(message, operation_ToRecipients), sender) != 0)
      RemoveEvery(copies, sender);
    else if (!sender.IsNil() && Find(copies, sender) == 0)
      AddLast(copies, sender);
    // Set before the delivery choices are filled out, because their number includes the copy
    // recipients.
    ObjectMethod(message.Value(), operation_SetCopyRecipients, Arguments(copies.Value()));
    FillOutDeliveryChoices(reply, message);
  }
  // Taken from the shown card rather than from its message; a nil subject leaves the new card's
  // own in place.
  const RAMReference subject = Ask(shown, operation_Subject);
  if (!subject.IsNil())
    ObjectMethod(reply.Value(), operation_SetModifiedSubject, Arguments(subject.Value(), kReplySubject));
  const RAMReference id = Ask(answered, operation_MessageID);
  ObjectMethod(reply.Value(), operation_SetInReplyTo, Arguments(id.Value()));
  if (Exists(iPrototypeReplyButton)) {
    // A copy, so the prototype stays available for the next reply. It goes on the envelope if the
    // reply has one, otherwise on the card itself.
    const RAMReference button = Object_CopyNear(iPrototypeReplyButton, reply);
    const RAMReference envelope = Ask(reply, operation_Envelope);
    Viewable_SwitchContainer(button, Exists(envelope) ? envelope : reply);
  }
  const RAMReference related = ListCopyNear(Ask(answered, operation_RelatedMessages), message);
  // Related messages 1 and 2 with an answered ID of 3 give 1, 2, 3. The ID is copied so that the
  // reply has its own; one that does not exist is added uncopied.
  AddLast(related, Exists(id) ? Object_CopyNear(id, message) : id);
  ObjectMethod(message.Value(), operation_SetRelatedMessages, Arguments(related.Value()));
  ShowOnDesk(reply);
}

void CardScene_ForwardCard(RAMReference scene) {
  const RAMReference shown = Ask(scene, operation_CurrentCard);
  // Tested before ownership, so a scene without a card honks even on a device that has no owner.
  if (!Exists(shown)) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  if (NoOwner()) return;
  // An envelope forwards the message it stands for.
  const RAMReference forwarded = Card_Flag(shown, CardFlag::kIsEnvelope) ? Ask(shown, operation_Envelope) : shown;
  if (!Exists(forwarded)) return;
  const RAMReference card = CardScene_NewReplyCard();
  if (!Exists(card)) return;
  const RAMReference subject = Ask(forwarded, operation_Subject);
  if (!subject.IsNil())
    ObjectMethod(card.Value(), operation_SetModifiedSubject, Arguments(subject.Value(), kForwardSubject));
  // The forwarded card travels as an enclosure: its copy's mini card lies
  // on the new card. A card shown here is out of the scene while copied.
  const bool inScene = Viewable_Superview(forwarded) == Object_DirectID(scene);
  if (inScene) ObjectMethod(scene.Value(), operation_RemoveCurrentCard);
  const RAMReference copy = Object_CopyNear(forwarded, card);
  if (inScene) ObjectMethod(scene.Value(), operation_InstallCurrentCard);
  const RAMReference enclosure = Card_NewMiniCard(copy);
  // If no mini card can be made, the new card is still shown, without its enclosure.
  if (Exists(enclosure)) Viewable_SwitchContainer(enclosure, card);
  ShowOnDesk(card);
  // Comes last, so the card is already on the desk when the picker appears.
  PickPeopleFor(card);
}

void CardScene_ToggleEnvelope(RAMReference scene) {
  const RAMReference card = Ask(scene, operation_CurrentCard);
  if (Is(card, kTelecardClass))
    ObjectMethod(card.Value(), operation_ToggleEnvelope);
  else
    Intrinsic(intrinsic_Honk);
}

void EnterCardSceneMailIndexicals() { RegisterImageIndexicals(kIndexicals); }
