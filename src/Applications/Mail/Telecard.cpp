/*
 * Gives a card its mail behaviour by keeping a message object beside it and passing most mail
 * operations on to that message. A card can have a partner, its envelope; the two refer to each
 * other and share one message, and toggling swaps them in the same place in the stack. Operations
 * arrive through the kMethods table, whose routines unpack argument words and call the Telecard
 * functions or go straight to the message. Delivery choices are worked out for the message's
 * selected recipient, stored in the message and offered to the postage display. The checks before
 * sending read the same message, and a global index finds cards again by message ID.
 */
#include "Applications/Mail/Telecard.h"

#include "Applications/Mail/MailCodeWords.h"
#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/IndexedCollection.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardScene.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Viewable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypePersonalMessage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeEnvelope;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyGroup;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnaddressedPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUndeletabledItemOnCardError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iReplyCheckTexts;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iForwardCheckTexts;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextNotReformatted;
// Made by the first Telecard_AddToMessageIndex. Until then FindMessageID answers nil.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMessageIndex;
// While this exists, Telecard_UpdateDeliveryChoices hands it the new list of choices. Without it
// the list is destroyed after use.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentPostageDisplay;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMessageArrivedTrigger;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFaxService;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNameCardIcon;

// The delivery-report stack (kept by the special buttons' layer; nil until
// the reports exist).
extern RAMReference iDeliveryReportStack;

using namespace mail_asking;
namespace f = telecard_fields;

namespace {

constexpr ClassNumber kHasPhoneNumberClass{438};
constexpr ClassNumber kStackOfCardsClass{53};

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
// The service of a service choice (its field, as the post office reads it).
RAMReference ServiceOf(RAMReference choice) {
  // A real service choice has its field read directly; any other object is asked for its service.
  return Is(choice, kServiceChoiceClass) ? Field(choice, service_choice_fields::kService) : Ask(choice, operation_Service);
}
bool Flag(RAMReference self, CardFlag flag) { return Card_Flag(self, flag); }
bool WasSent(RAMReference self) { return Flag(self, CardFlag::kSentFlag); }
void Honk() { IntrinsicIfEntered(intrinsic_Honk); }

void MarkContentDirty(RAMReference self) { AskWord(self, operation_DirtyContent); }
void InvalidateNameBar() { AskWord(iNameBar, operation_InvalidateNameBar); }

// After a change of the delivery choice: a card that shows its postage
// itself (an envelope, or a postcard) is drawn again.
void RedrawAfterChoice(RAMReference self) {
  if (Flag(self, CardFlag::kIsEnvelope) || !Telecard_NeedsEnvelope(self)) {
    MarkContentDirty(self);
  }
}

}  // namespace

// Answers nil for a card that has no message yet. Telecard_TheMessage is the one to call when a
// message must be there afterwards.
RAMReference Telecard_Message(RAMReference self) { return Field(self, f::kMessage); }
RAMReference Telecard_Envelope(RAMReference self) { return Field(self, f::kEnvelope); }

// Writes this card's field only. The partner gets the message from Telecard_TheMessage or when
// Telecard_ToggleEnvelope makes the envelope.
void Telecard_SetMessage(RAMReference self, RAMReference message) { WriteReferenceField(self, f::kMessage, message); }

// Makes the message on first need: a copy of the prototype if there is one, else a new personal
// message. Both are created near the card. Setters go through here so that a blank card can be
// addressed without any preparation.
RAMReference Telecard_TheMessage(RAMReference self) {
  RAMReference message = Telecard_Message(self);
  if (!Exists(message)) {
    message = Exists(iPrototypePersonalMessage) ? Object_CopyNear(iPrototypePersonalMessage, self)
                                                : Object_NewNear(kPersonalMessageClass, self, 0);
    Telecard_SetMessage(self, message);
  }
  const RAMReference partner = Telecard_Envelope(self);
  // Done on every call, not just when the message is new, so a partner linked later or holding
  // another message is brought back to sharing this one.
  if (Is(partner, kMessageCardClass)) Telecard_SetMessage(partner, message);
  return message;
}

void Telecard_SetReceiver(RAMReference self, RAMReference contact) {
  AskWord(Telecard_TheMessage(self), operation_SetReceiver, Arguments(contact.Value()));
  MarkContentDirty(self);
  if (!WasSent(self)) InvalidateNameBar();
}

// The recipient has to be in the message before the choices are updated, because they are worked
// out from the message's selected recipient.
void Telecard_AddRecipient(RAMReference self, RAMReference contact) {
  AskWord(Telecard_TheMessage(self), operation_AddRecipient, Arguments(contact.Value()));
  AskWord(self, operation_UpdateDeliveryChoices);
  MarkContentDirty(self);
  if (!WasSent(self)) InvalidateNameBar();
}

// Addresses this card to whoever the answered card's message names for replies: each contact in
// its reply-to list if it has one, else its sender. With a reply-to list of two contacts,
// AddRecipient runs for items 1 and 2 and the sender is not added. The additions are asked as
// operations, so each one also updates the delivery choices.
void Telecard_AddressAsReplyTo(RAMReference self, RAMReference answered) {
  const RAMReference om = Ask(answered, operation_Message);
  const RAMReference replyTo = Ask(om, operation_ReplyTo);
  if (Exists(replyTo)) {
    for (uint32_t i = 1; i <= Count(replyTo); ++i)
      AskWord(self, operation_AddRecipient, Arguments(At(replyTo, i).Value()));
  } else {
    AskWord(self, operation_AddRecipient, Arguments(AskWord(om, operation_Sender)));
  }
  AskWord(self, operation_SetTelecardSenderWithAddress, Arguments(iCurrentUser.Value(), 1u));
  // Keeps the answered message's ID, the same kind of key that FindMessageID looks up, so the
  // answered card can be found from the reply if it is in the index.
  AskWord(self, operation_SetInReplyTo, Arguments(AskWord(om, operation_MessageID)));
}

// Collects the ways to reach the selected recipient. The post office lists the service choices
// that can send mail, then the service of each one adds its delivery choices to the result. If two
// services add two each, the list has four. With no selected recipient the list is empty, not nil.
// The caller owns the list and has to destroy it or hand it on.
RAMReference Telecard_MakeDeliveryChoices(RAMReference self) {
  const RAMReference list = NewListNear(self);
  const RAMReference r = Ask(Telecard_Message(self), operation_SelectedRecipient);
  if (!Exists(r)) return list;
  const RAMReference services = ObjectList_NewList();
  AskWord(iPostOffice, operation_CollectServiceChoicesForSendingMail, Arguments(services.Value()));
  for (uint32_t i = 1; i <= Count(services); ++i) {
    const RAMReference s = At(services, i);
    AskWord(ServiceOf(s), operation_CollectDeliveryChoices,
            Arguments(r.Value(), s.Value(), self.Value(), list.Value()));
  }
  // Only the working list of services ends here; the result list goes to the caller.
  Destroy(services);
  return list;
}

namespace {

// The same way of delivery: by the same service, to the same address label.
bool SameDeliveryChoice(RAMReference a, RAMReference b) {
  if (Same(a, b)) return true;
  if (!Is(a, kDeliveryChoiceClass) || !Is(b, kDeliveryChoiceClass)) return false;
  if (!ServiceChoice_IsSameChoice(Ask(a, operation_ServiceChoice), Ask(b, operation_ServiceChoice))) return false;
  const RAMReference la = Ask(a, operation_AddressLabel), lb = Ask(b, operation_AddressLabel);
  // Two labels may be separate objects with equal contents, so IsEqual is asked when the
  // references differ. The first label must exist to be asked.
  return Same(la, lb) || (Exists(la) && Answers(la, operation_IsEqual, Arguments(lb.Value())));
}
// Answers a position counted from 1, with 0 for not found.
uint32_t FindSameDeliveryChoice(RAMReference list, RAMReference choice) {
  for (uint32_t i = 1; i <= Count(list); ++i)
    if (SameDeliveryChoice(At(list, i), choice)) return i;
  return 0;
}

}  // namespace

// Rebuilds the choices for the selected recipient and settles on one. The current choice is kept
// if it is still offered; otherwise the contact picks its preferred one from the list. The result
// goes into the message and the list to the postage display.
void Telecard_UpdateDeliveryChoices(RAMReference self) {
  const RAMReference pd = iCurrentPostageDisplay;
  const RAMReference choices = Telecard_MakeDeliveryChoices(self);
  // Nothing can deliver to this recipient, or none is selected: the display loses its list and the
  // message's choice is cleared, so an outdated choice does not stay behind.
  if (Count(choices) == 0) {
    if (Exists(pd)) {
      AskWord(pd, operation_SetDeliveryChoices, Arguments(0u));
      AskWord(pd, operation_DirtyContent);
    }
    Telecard_SetDeliveryChoiceAndRemember(self, nilObject, false);
    Destroy(choices);
    return;
  }
  const RAMReference r = Ask(Telecard_Message(self), operation_SelectedRecipient);
  if (!Exists(r)) return Destroy(choices);
  RAMReference chosen = nilObject;
  const RAMReference current = Ask(Telecard_Message(self), operation_DeliveryChoice);
  if (Exists(current)) {
    // The list has just been built, so the current choice is matched by service and address label
    // rather than by reference alone.
    const uint32_t i = FindSameDeliveryChoice(choices, current);
    if (i > 0) {
      chosen = At(choices, i);
      // The kept choice moves to the front and the others keep their order. With A, B, C, D and C
      // current, i is 3 and the list becomes C, A, B, D.
      if (i != 1) {
        RemoveAt(choices, i);
        AddFirst(choices, chosen);
      }
    }
  }
  if (!Exists(chosen)) {
    // The full contact is asked for its preference when there is one; otherwise the recipient as
    // it stands in the message is asked.
    const RAMReference full = FullContactOrNil(r);
    chosen = Ask(Exists(full) ? full : r, operation_PreferredDeliveryChoice, Arguments(choices.Value()));
  }
  // Passes false because this pick is automatic: it must not replace the choice the contact
  // remembers.
  if (Exists(chosen)) Telecard_SetDeliveryChoiceAndRemember(self, chosen, false);
  // A display takes over the list, so it must not be destroyed here. Without a display nothing
  // else holds it, and it is destroyed.
  if (Exists(pd)) {
    AskWord(pd, operation_SetDeliveryChoices, Arguments(choices.Value()));
    AskWord(pd, operation_DirtyContent);
  } else {
    Destroy(choices);
  }
}

// Puts the choice into the message and, with it, the means its service prefers. A nil choice
// clears the message's choice but leaves the means alone. A card without a message is left as it
// is; none is made for it.
void Telecard_SetDeliveryChoiceAndRemember(RAMReference self, RAMReference choice, bool remember) {
  const RAMReference message = Telecard_Message(self);
  if (!Exists(message)) return;
  AskWord(message, operation_SetDeliveryChoice, Arguments(choice.Value()));
  if (Exists(choice)) {
    const RAMReference preferred = Ask(Ask(choice, operation_ServiceChoice), operation_PreferredMeans);
    AskWord(message, operation_SetMeans, Arguments(preferred.Value()));
    const RAMReference full = FullContactOrNil(Ask(choice, operation_Recipient));
    // The memory belongs to the full contact, so a recipient without one has nothing remembered
    // even when remember is true.
    if (remember && Exists(full)) AskWord(full, operation_RememberDeliveryChoice, Arguments(choice.Value()));
  }
  RedrawAfterChoice(self);
}

// Chooses the way of delivery whose address label equals the given one. The first match wins; with
// no match the message keeps the choice it had. It goes through the SetDeliveryChoice operation,
// so the contact also remembers the choice.
void Telecard_SetDeliveryChoiceWithLabel(RAMReference self, RAMReference label) {
  const RAMReference choices = Telecard_MakeDeliveryChoices(self);
  for (uint32_t i = 1; i <= Count(choices); ++i) {
    const RAMReference choice = At(choices, i);
    const RAMReference own = Ask(choice, operation_AddressLabel);
    if (Exists(own) && Answers(own, operation_IsEqual, Arguments(label.Value()))) {
      // Taken out of the list first, so that the list no longer refers to the choice when each of
      // them is destroyed. The loop must end after this, as the later positions have moved.
      RemoveAt(choices, i);
      AskWord(self, operation_SetDeliveryChoice, Arguments(choice.Value()));
      Destroy(choice);
      break;
    }
  }
  Destroy(choices);
}

// Checks that each recipient in the to, copy and blind copy lists has a valid delivery choice, and
// tries to find one where it is missing. Answers false at the first recipient for whom none can be
// found. A message that is not a personal message passes unchecked.
bool Telecard_VerifyDeliveryChoices(RAMReference self) {
  const RAMReference message = Telecard_Message(self);
  if (!Is(message, kPersonalMessageClass)) return true;
  RAMReference choices = Ask(message, operation_DeliveryChoices);
  if (!Exists(choices)) {
    choices = NewListNear(message);
    AskWord(message, operation_SetDeliveryChoices, Arguments(choices.Value()));
  }
  // An empty list gets one nil slot per recipient, so that there is a place to set each choice.
  // Two in the to list, one in the copy list and no blind copies make three slots.
  if (Count(choices) == 0) {
    uint32_t recipients = 0;
    for (uint32_t kind : {kToList, kCopyList, kBlindCopyList}) recipients += Count(Message_MailList(message, kind));
    for (uint32_t n = 0; n < recipients; ++n) AddLast(choices, nilObject);
  }
  for (uint32_t kind : {kToList, kCopyList, kBlindCopyList}) {
    const uint32_t n = Count(Message_MailList(message, kind));
    const uint32_t base = Message_MapListToIndex(message, kind, 0);
    for (uint32_t i = 1; i <= n; ++i) {
      // Read from the message again on every pass, so that choices set by the updates below are
      // seen. A nil slot fails the class test and is treated like an invalid choice.
      const RAMReference choice = At(Ask(message, operation_DeliveryChoices), base + i);
      if (Is(choice, kDeliveryChoiceClass) && DeliveryChoice_IsValid(choice)) continue;
      // The index has to be set before the update, since the update works on whatever recipient
      // and choice the message has selected. It is not put back afterwards: on failure the message
      // is left at the recipient that could not be served.
      AskWord(message, operation_SetDeliveryChoiceIndex, Arguments(base + i));
      AskWord(self, operation_UpdateDeliveryChoices);
      if (!Exists(Ask(message, operation_DeliveryChoice))) return false;
    }
  }
  return true;
}

namespace {

// A choice that goes by telephone: by the fax service, or over a means with
// a telephone number.
uint32_t GoesByTelephone(RAMReference choice, void*) {
  // Slots still waiting for a choice hold nil and count as not going by telephone.
  if (!Is(choice, kDeliveryChoiceClass)) return 0;
  const RAMReference service = ServiceOf(Ask(choice, operation_ServiceChoice));
  if (Exists(iFaxService) && Same(service, iFaxService)) return 1;
  return Is(Ask(choice, operation_Means), kHasPhoneNumberClass) ? 1 : 0;
}

// The prompt mapped for the recipient, offered in the confirmation window;
// on confirmation the target is sent the operation.
void OfferPrompt(RAMReference prompt, RAMReference recipient, RAMReference target, OperationNumber operation) {
  if (!Exists(prompt) || !Exists(iConfirmationWindow)) return;
  // The mapping changes the text it is given, so it works on a copy and the shared prompt stays
  // intact for the next recipient.
  const RAMReference text = CopyText(prompt);
  if (Exists(iStandardTextMapping))
    AskWord(iStandardTextMapping, operation_MapText, Arguments(text.Value(), recipient.Value()));
  AskWord(iConfirmationWindow, operation_PerformWithConfirmation,
          Arguments(text.Value(), target.Value(), operation.Value(), iConfirmSound.Value(), iNameCardIcon.Value(), 1u));
}

}  // namespace

// Runs the tests in order and stops at the first that fails: dialing location and sent flag, items
// that cannot be deleted, no recipients, then a bad recipient. The answer does not depend on
// interactive; that only decides whether the user gets a sound and a window or prompt, and only
// for a personal message.
bool Telecard_IsReadyToSend(RAMReference self, bool interactive) {
  const RAMReference message = Telecard_Message(self);
  // Inside this function f is this flag and hides the namespace alias f used for the field
  // offsets.
  const bool f = interactive && Is(message, kPersonalMessageClass);
  bool missingLocation = false;
  // The system is asked for the dialing location only if some delivery choice goes by telephone,
  // so a card sent in other ways is not held up by it.
  if (Exists(message) && Message_EachDeliveryChoice(message, GoesByTelephone, nullptr) != 0)
    missingLocation = !Answers(iSystem, operation_SetupDialingLocation);
  if (missingLocation || WasSent(self)) {
    if (f) Honk();
    return false;
  }
  // The view's own test: no class answers the operation for cards yet.
  if (!Viewable_CanDeleteDeep(self)) {
    if (f) {
      Honk();
      AskWord(iUndeletabledItemOnCardError, operation_Announce);
    }
    return false;
  }
  if (!Answers(self, operation_HasRecipients)) {
    if (f) {
      Honk();
      // The picker is aimed at this card before it is shown, so that what the user picks there is
      // for this card.
      AskWord(iPeoplePicker, operation_SetTarget, Arguments(self.Value()));
      AskWord(iPeoplePicker, operation_Show);
    }
    return false;
  }
  uint32_t reason = 0;
  // The message answers the first recipient that cannot be served and writes the cause into reason
  // through the pointer. Nil means that all are in order and the card can go.
  const RAMReference bad = Ask(message, operation_FirstBadRecipient, Arguments(HostWord(&reason)));
  if (!Exists(bad)) return true;
  if (f) {
    Honk();
    if (reason == kEmptyGroupReason) {
      OfferPrompt(iEmptyGroup, bad, bad, operation_GoTo);
    } else if (reason == kNoDeliveryChoiceReason) {
      // The text names the recipient as it stands in the message, but the new mail label is made
      // on the full contact. Without a full contact there is nothing to add a label to, and the
      // user hears only the sound.
      const RAMReference full = FullContactOrNil(bad);
      if (Exists(full)) OfferPrompt(iUnaddressedPrompt, bad, full, operation_CreateMailLabel);
    }
  }
  return false;
}

// A card already sent, or one without a message, answers true. An unsent card answers true only if
// its sender is someone other than the current user.
bool Telecard_Confirmable(RAMReference self) {
  const RAMReference message = Telecard_Message(self);
  if (WasSent(self) || !Exists(message)) return true;
  const RAMReference full = FullContactOrNil(Ask(message, operation_Sender));
  return !Same(full, iCurrentUser);
}

// The flag is stored the other way round: a card with kNoEnvelope clear needs an envelope.
bool Telecard_NeedsEnvelope(RAMReference self) { return !Flag(self, CardFlag::kNoEnvelope); }
void Telecard_SetNeedsEnvelope(RAMReference self, bool needs) { Card_SetFlag(self, CardFlag::kNoEnvelope, !needs); }

// Swaps the card and its partner at the same position in the stack. Because each refers to the
// other, the same call on the partner swaps them back. The envelope is made on the first toggle
// from the prototype, and without a prototype nothing is swapped.
void Telecard_ToggleEnvelope(RAMReference self) {
  if (!Telecard_NeedsEnvelope(self)) return Honk();
  // Noted before the swap, because afterwards the card has left the stack and its partner is in
  // its place.
  const bool onScreen = (Viewable_ViewFlags(self) & view_flags::kOnScreen) != 0;
  if (onScreen) AskWord(iCurrentKeyboard, operation_Hide);
  RAMReference partner = Telecard_Envelope(self);
  if (!Exists(partner)) {
    partner = Exists(iPrototypeEnvelope) ? Object_CopyNear(iPrototypeEnvelope, self) : nilObject;
    if (!Exists(partner)) return;
    // Both directions are linked, so that either one finds the other as its partner.
    WriteReferenceField(self, f::kEnvelope, partner);
    WriteReferenceField(partner, f::kEnvelope, self);
    const RAMReference message = Telecard_Message(self);
    Telecard_SetMessage(partner, message);
    // A sender already in the message is kept; only a message without one gets the current user.
    if (Exists(message) && !Exists(Ask(message, operation_Sender)) && Exists(iCurrentUser))
      AskWord(message, operation_SetSenderWithAddress, Arguments(iCurrentUser.Value(), 1u));
  }
  const RAMReference stack = Card_Stack(self);
  const uint32_t p = FindAfter(stack, self, 0);
  // Stops if the card is not in its stack or the partner already sits in one. Only one of the pair
  // may be in a stack at a time.
  if (p == 0 || Exists(Card_Stack(partner))) return;
  RAMReference scene = StackOfCards_StackScene(stack);
  // A scene that is now showing some other stack must not be touched.
  if (Exists(scene) && !Same(Ask(scene, operation_Stack), stack)) scene = nilObject;
  // True only if the scene shows this very card. If the card is third in the stack, p is 3 and the
  // scene's card number must be 3.
  const bool showing = Exists(scene) && AskWord(scene, operation_CardNumber) == p;
  // The scene has to let go of the card while it is still at position p. InstallCurrentCard comes
  // after the replacement, so that it finds the partner at that position.
  if (showing) AskWord(scene, operation_RemoveCurrentCard);
  ReplaceAt(stack, p, partner);
  Card_SetStack(partner, stack);
  Card_SetStack(self, nilObject);
  if (showing) AskWord(scene, operation_InstallCurrentCard);
  if (onScreen) AskWord(partner, operation_ScrollToTop);
}

// The request counts if it is set on the card itself or on its envelope. The partner is consulted
// only if it is marked as an envelope, so the request does not pass from a card to its envelope.
bool Telecard_RequestDeliveryReport(RAMReference self) {
  if (Flag(self, CardFlag::kDeliveryReport)) return true;
  const RAMReference partner = Telecard_Envelope(self);
  return Is(partner, kMessageCardClass) && !Same(partner, self) && Flag(partner, CardFlag::kIsEnvelope) &&
         Flag(partner, CardFlag::kDeliveryReport);
}
void Telecard_SetRequestDeliveryReport(RAMReference self, bool wants) {
  Card_SetFlag(self, CardFlag::kDeliveryReport, wants);
}

// Keeps card and envelope alike. The partner's own SetSentFlag calls back to this card, and the
// test at the top ends that round trip. So the inherited method must set this card's flag before
// the partner is asked; the other order would go back and forth without end.
void Telecard_SetSentFlag(RAMReference self, bool sent) {
  if (WasSent(self) == sent) return;
  InheritedObjectMethod(kMessageCardClass, self.Value(), operation_SetSentFlag, Arguments(sent ? 1u : 0u));
  const RAMReference partner = Telecard_Envelope(self);
  if (Is(partner, kMessageCardClass) && !Same(partner, self)) AskWord(partner, operation_SetSentFlag, Arguments(sent ? 1u : 0u));
}

// Moves the card and keeps delivery report tracking in step. A card that wants a report starts
// being tracked on entering the out box, and stops on leaving it unless it is in the queue of sent
// cards. A move from the out box to the out box does neither.
void Telecard_MoveToStack(RAMReference self, RAMReference destination) {
  const RAMReference out = iOutBoxStack;
  const bool wants = Telecard_RequestDeliveryReport(self);
  // Must be read before the inherited move, which changes the card's stack.
  const bool inOut = Exists(out) && Same(Card_Stack(self), out);
  const bool toOut = Exists(out) && Same(destination, out);
  if (wants && inOut && !toOut && FindAfter(iSentCardsQueue, self, 0) == 0)
    AskWord(iDeliveryReportStack, operation_StopTrackingMessage, Arguments(Telecard_Message(self).Value()));
  InheritedObjectMethod(kMessageCardClass, self.Value(), operation_MoveToStack, Arguments(destination.Value()));
  if (wants && toOut && !inOut) {
    const RAMReference message = Telecard_Message(self);
    // The message needs its ID before tracking starts, as an ID is what a later report can be
    // matched by.
    AskWord(message, operation_FindOrMakeMessageID);
    AskWord(iDeliveryReportStack, operation_StartTrackingMessage, Arguments(message.Value()));
  }
}

// Makes the card findable by its message's ID. The index holds cards, not messages; its key is the
// MessageID operation, which a card answers by passing it to its message.
void Telecard_AddToMessageIndex(RAMReference self) {
  const RAMReference message = Telecard_Message(self);
  if (!Is(message, kPersonalMessageClass)) return;
  if (!Exists(iMessageIndex)) {
    iMessageIndex = Object_NewSystemPersistent(kIndexedCollectionClass, 0);
    AskWord(iMessageIndex, operation_SetIndexedAttribute, Arguments(operation_MessageID.Value()));
  }
  // The ID must exist before the card is included, because the index files the card under it.
  AskWord(message, operation_FindOrMakeMessageID);
  AskWord(iMessageIndex, operation_Include, Arguments(self.Value()));
}

// Answers the indexed card, or nil when there is no identifier or no index yet.
RAMReference FindMessageID(RAMReference identifier) {
  if (!Exists(identifier) || !Exists(iMessageIndex)) return nilObject;
  return Ask(iMessageIndex, operation_SafeGet, Arguments(identifier.Value()));
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

RAMReference MessageOf(ArgumentWord s) { return Telecard_Message(Ref(s)); }
// A getter handed to the message; nil, 0 or false without one.
template <uint32_t Op>
ArgumentWord Forward(ArgumentWord s, A a, uint32_t) {
  const RAMReference message = MessageOf(s);
  // The argument words go on unchanged and the result word comes back as it is, so one template
  // serves getters with different kinds of result.
  return Exists(message) ? ObjectMethod(message.Value(), OperationNumber(Op), a) : 0;
}
// The same for the getters a plain message does not have.
template <uint32_t Op>
ArgumentWord ForwardPersonal(ArgumentWord s, A a, uint32_t) {
  const RAMReference message = MessageOf(s);
  return Is(message, kPersonalMessageClass) ? ObjectMethod(message.Value(), OperationNumber(Op), a) : 0;
}
// A date getter: date 0 and time 0 without a message.
template <uint32_t Op>
ArgumentWord ForwardDate(ArgumentWord s, A a, uint32_t) {
  const RAMReference message = MessageOf(s);
  if (Exists(message)) return ObjectMethod(message.Value(), OperationNumber(Op), a);
  // The date is the result word; the time goes through the pointer in the first argument word,
  // which may be null.
  if (uint32_t* time = P<uint32_t>(a.words[0]); time != nullptr) *time = 0;
  return 0;
}
// A setter handed to the message, which it makes first.
template <uint32_t Op>
ArgumentWord ForwardMaking(ArgumentWord s, A a, uint32_t) {
  ObjectMethod(Telecard_TheMessage(Ref(s)).Value(), OperationNumber(Op), a);
  return 0;
}
// A setter a plain message does not have.
template <uint32_t Op>
ArgumentWord ForwardMakingPersonal(ArgumentWord s, A a, uint32_t) {
  const RAMReference message = Telecard_TheMessage(Ref(s));
  // A plain message that is already there stays in place and the value is dropped.
  if (Is(message, kPersonalMessageClass)) ObjectMethod(message.Value(), OperationNumber(Op), a);
  return 0;
}

constexpr ContactMethod kMethods[] = {
    {operation_InstallingInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The card is indexed as it is installed, so FindMessageID can find it from then on. The
       // inherited method still runs, and its answer is returned.
       Telecard_AddToMessageIndex(Ref(s));
       return InheritedObjectMethod(kMessageCardClass, s, operation_InstallingInto, a);
     },
     "Telecard_InstallingInto"},
    {operation_SetDateSent.Value(), ForwardMaking<operation_SetDateSent.Value()>, "Telecard_SetDateSent"},
    {operation_Envelope.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_Envelope(Ref(s)).Value(); }, "Telecard_Envelope"},
    {operation_SetEnvelope.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Writes this side of the pair only; the partner's reference back is left as it was.
       WriteReferenceField(Ref(s), f::kEnvelope, Ref(a.words[0]));
       return 0;
     },
     "Telecard_SetEnvelope"},
    {operation_ToggleEnvelope.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_ToggleEnvelope(Ref(s)), 0; },
     "Telecard_ToggleEnvelope"},
    {operation_SetReceiver.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_SetReceiver(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_SetReceiver"},
    {operation_Sender.Value(), Forward<operation_Sender.Value()>, "Telecard_Sender"},
    {operation_DateSent.Value(), ForwardDate<operation_DateSent.Value()>, "Telecard_DateSent"},
    {operation_DateReceived.Value(), ForwardDate<operation_DateReceived.Value()>, "Telecard_DateReceived"},
    {operation_SetDateReceived.Value(), ForwardMaking<operation_SetDateReceived.Value()>, "Telecard_SetDateReceived"},
    {operation_MoveToStack.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_MoveToStack(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_MoveToStack"},
    {operation_SetSentFlag.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_SetSentFlag(Ref(s), Yes(W(a.words[0]))), 0; },
     "Telecard_SetSentFlag"},
    {operation_NeedsEnvelope.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_NeedsEnvelope(Ref(s)); },
     "Telecard_NeedsEnvelope"},
    {operation_Message.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MessageOf(s).Value(); },
     "Telecard_Message"},
    {operation_SetMessage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_SetMessage(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_SetMessage"},
    {operation_IsReadyToSend.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_IsReadyToSend(Ref(s), Yes(W(a.words[0]))); },
     "Telecard_IsReadyToSend"},
    {operation_Means.Value(), Forward<operation_Means.Value()>, "Telecard_Means"},
    {operation_SetMeans.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AskWord(MessageOf(s), operation_SetMeans, Arguments(W(a.words[0])));
       // The means can affect the postage shown, so setting it also redraws a card that shows its
       // own postage.
       RedrawAfterChoice(Ref(s));
       return 0;
     },
     "Telecard_SetMeans"},
    {operation_SelectedRecipient.Value(), Forward<operation_SelectedRecipient.Value()>, "Telecard_SelectedRecipient"},
    {operation_Importance.Value(), ForwardPersonal<operation_Importance.Value()>, "Telecard_Importance"},
    {operation_SetImportance.Value(), ForwardMakingPersonal<operation_SetImportance.Value()>, "Telecard_SetImportance"},
    {operation_Confidentiality.Value(), ForwardPersonal<operation_Confidentiality.Value()>, "Telecard_Confidentiality"},
    {operation_SetConfidentiality.Value(), ForwardMakingPersonal<operation_SetConfidentiality.Value()>,
     "Telecard_SetConfidentiality"},
    {operation_InReplyTo.Value(), ForwardPersonal<operation_InReplyTo.Value()>, "Telecard_InReplyTo"},
    {operation_SetInReplyTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ForwardMakingPersonal<operation_SetInReplyTo.Value()>(s, a, 0);
       MarkContentDirty(Ref(s));
       if (WasSent(Ref(s))) InvalidateNameBar();
       return 0;
     },
     "Telecard_SetInReplyTo"},
    {operation_MessageID.Value(), ForwardPersonal<operation_MessageID.Value()>, "Telecard_MessageID"},
    {operation_SetMessageID.Value(), ForwardMakingPersonal<operation_SetMessageID.Value()>, "Telecard_SetMessageID"},
    {operation_HasRecipients.Value(), Forward<operation_HasRecipients.Value()>, "Telecard_HasRecipients"},
    {operation_FirstRecipient.Value(), Forward<operation_FirstRecipient.Value()>, "Telecard_FirstRecipient"},
    {operation_AddRecipient.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_AddRecipient(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_AddRecipient"},
    {operation_ServiceChoice.Value(), Forward<operation_ServiceChoice.Value()>, "Telecard_ServiceChoice"},
    {operation_SetServiceChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AskWord(MessageOf(s), operation_SetServiceChoice, Arguments(W(a.words[0])));
       RedrawAfterChoice(Ref(s));
       return 0;
     },
     "Telecard_SetServiceChoice"},
    {operation_AddToMessageIndex.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_AddToMessageIndex(Ref(s)), 0; },
     "Telecard_AddToMessageIndex"},
    {operation_UpdateDeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_UpdateDeliveryChoices(Ref(s)), 0; },
     "Telecard_UpdateDeliveryChoices"},
    {operation_AddressAsReplyTo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_AddressAsReplyTo(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_AddressAsReplyTo"},
    {operation_DeliveryChoice.Value(), Forward<operation_DeliveryChoice.Value()>, "Telecard_DeliveryChoice"},
    {operation_SetDeliveryChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Passes true: a choice set through this operation is remembered by the contact, unlike the
       // automatic pick in Telecard_UpdateDeliveryChoices.
       return Telecard_SetDeliveryChoiceAndRemember(Ref(s), Ref(a.words[0]), true), 0;
     },
     "Telecard_SetDeliveryChoice"},
    {operation_AddressCanBeChanged.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "Telecard_AddressCanBeChanged"},
    {operation_MakeDeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_MakeDeliveryChoices(Ref(s)).Value(); },
     "Telecard_MakeDeliveryChoices"},
    {operation_RequestDeliveryReport.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_RequestDeliveryReport(Ref(s)); },
     "Telecard_RequestDeliveryReport"},
    {operation_SetDeliveryChoiceWithLabel.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Telecard_SetDeliveryChoiceWithLabel(Ref(s), Ref(a.words[0])), 0;
     },
     "Telecard_SetDeliveryChoiceWithLabel"},
    {operation_VerifyDeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_VerifyDeliveryChoices(Ref(s)); },
     "Telecard_VerifyDeliveryChoices"},
    {operation_SetTelecardSenderWithAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AskWord(Telecard_TheMessage(Ref(s)), operation_SetSenderWithAddress, Arguments(W(a.words[0]), W(a.words[1])));
       MarkContentDirty(Ref(s));
       if (WasSent(Ref(s))) InvalidateNameBar();
       return 0;
     },
     "Telecard_SetTelecardSenderWithAddress"},
};
// Built from the same table and first code word as the routines in InstallTelecardRoutines.
// Changing one of them without the other would separate the entries from their routines.
constexpr auto kEntries = MethodEntries(kMethods, kTelecardFirst);
constexpr CodeWord kFindMessageIDCode = kMailIntrinsicsFirst;

// An intrinsic, not an operation on a card: the first word is the identifier to look up, not a
// receiver.
const NativeRoutine kFindMessageID = [](ArgumentWord identifier, A, uint32_t) -> ArgumentWord {
  return FindMessageID(Ref(identifier)).Value();
};

}  // namespace

std::span<const SystemMethod> TelecardOperations() { return kEntries; }

void InstallTelecardRoutines() {
  InstallMethods(kMethods, kTelecardFirst);
  InstallIntrinsic(kFindMessageIDCode, kFindMessageID, "Telecard_FindMessageID");
}

void EnterTelecardIntrinsics(IntrinsicTable table) {
  // The routines are installed first, so that the code word entered for the intrinsic already has
  // a routine behind it.
  InstallTelecardRoutines();
  EnterIntrinsic(table, intrinsic_FindMessageID, kFindMessageIDCode);
}
