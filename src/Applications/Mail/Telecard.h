// Class Telecard (543): the message card. It keeps one personal message as
// its model (made from iPrototypePersonalMessage by the first setter that
// needs it) and hands the addressing interface to it; a letter and its
// envelope point at each other and share the message and the sent flag.
// Telecard.cpp is the model side (addressing, delivery choices, the send
// checks, the envelope, delivery-report tracking, the message index);
// TelecardText.cpp the texts, dates, sorting, unwrapping and receiving.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Telecard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMessageCardClass = Telecard_;
inline constexpr uint32_t kTelecardFixedWords = (_Telecard_fixedOffset_ + _Telecard_leafSize_ + 3) / 4;

namespace telecard_fields {
inline constexpr uint32_t kMessage = _Telecard_message_fixedOffset_;
inline constexpr uint32_t kEnvelope = _Telecard_envelope_fixedOffset_;
}  // namespace telecard_fields

// The objects of the system image the card uses (MailObjects.odef), and
// those later layers bind (nil until then; a send to nil does nothing).
extern RAMReference iMailText;
extern RAMReference iPrototypePersonalMessage;
extern RAMReference iPrototypeEnvelope;
extern RAMReference iEmptyGroup;
extern RAMReference iUnaddressedPrompt;
extern RAMReference iUndeletabledItemOnCardError;
extern RAMReference iReplyCheckTexts;
extern RAMReference iForwardCheckTexts;
extern RAMReference iTextNotReformatted;
extern RAMReference iMessageIndex;
extern RAMReference iCurrentPostageDisplay;
extern RAMReference iMessageArrivedTrigger;
extern RAMReference iFaxService;
extern RAMReference iNameCardIcon;
// The display side's (TelecardDisplay.cpp).
extern RAMReference iLetterTypeImage;
extern RAMReference iPostcardTypeImage;
extern RAMReference iFlatLetter;
extern RAMReference iFlatPostCard;
extern RAMReference iStandardPaperSizeTelecard;
extern RAMReference iUnwrapTextConfirm;
extern RAMReference iFormatImage;
extern RAMReference iNonDarezEvorForm;

// The card's message, nil when it has none.
RAMReference Telecard_Message(RAMReference self);
// The card's message, made from the prototype when missing; shared with the
// envelope partner.
RAMReference Telecard_TheMessage(RAMReference self);
void Telecard_SetMessage(RAMReference self, RAMReference message);
RAMReference Telecard_Envelope(RAMReference self);
void Telecard_AddRecipient(RAMReference self, RAMReference contact);
void Telecard_SetReceiver(RAMReference self, RAMReference contact);
void Telecard_AddressAsReplyTo(RAMReference self, RAMReference answered);
RAMReference Telecard_MakeDeliveryChoices(RAMReference self);
void Telecard_UpdateDeliveryChoices(RAMReference self);
void Telecard_SetDeliveryChoiceAndRemember(RAMReference self, RAMReference choice, bool remember);
void Telecard_SetDeliveryChoiceWithLabel(RAMReference self, RAMReference label);
bool Telecard_VerifyDeliveryChoices(RAMReference self);
bool Telecard_IsReadyToSend(RAMReference self, bool interactive);
bool Telecard_Confirmable(RAMReference self);
bool Telecard_NeedsEnvelope(RAMReference self);
void Telecard_SetNeedsEnvelope(RAMReference self, bool needs);
void Telecard_ToggleEnvelope(RAMReference self);
bool Telecard_RequestDeliveryReport(RAMReference self);
void Telecard_SetRequestDeliveryReport(RAMReference self, bool wants);
void Telecard_SetSentFlag(RAMReference self, bool sent);
void Telecard_MoveToStack(RAMReference self, RAMReference destination);
void Telecard_AddToMessageIndex(RAMReference self);
// The card whose message has the identifier (FindMessageID), nil for none.
RAMReference FindMessageID(RAMReference identifier);

// TelecardText.cpp.
// The texts of a date and time: line 1 of iMailText for date 0, nil for no
// date, the time for today with a time, else the date.
RAMReference MailDateText(int32_t date, uint32_t time);
int32_t Telecard_CompareCards(RAMReference self, RAMReference other, uint32_t sortKey);
void Telecard_SetModifiedSubject(RAMReference self, RAMReference subject, uint32_t modifier);
RAMReference Telecard_Subject(RAMReference self);
void Telecard_SetSubject(RAMReference self, RAMReference subject);
void Telecard_ReceiveCard(RAMReference self);
void Telecard_GoToInReplyToCard(RAMReference self);
void Telecard_Finalize(RAMReference self);

// The unwrapping of hard-wrapped text: the text's runs converted one after
// the other with their styles into a new text; nil when no line was joined
// (the text then stays as it is).
RAMReference UnwrappedText(RAMReference text);
// The card's main text, read and written by the layer that keeps card
// texts: it enters the accessors at boot; without them there is nothing
// to unwrap.
using MainTextReader = RAMReference (*)(RAMReference card);
using MainTextWriter = void (*)(RAMReference card, RAMReference text);
void SetMainTextAccessors(MainTextReader reader, MainTextWriter writer);
// The card's main text through those accessors: nil, and false for the
// store, while they are not entered.
RAMReference Telecard_MainText(RAMReference card);
bool Telecard_SetMainText(RAMReference card, RAMReference text);
// Replaces the first occurrence of the old salutation names in the main
// text (of the letter, for an envelope) by the new ones, in their style.
void Telecard_SubstituteSalutation(RAMReference self, RAMReference oldNames, RAMReference newNames);
// Unwraps the card's main text: false when the work failed (the text stays).
bool Telecard_ReallyUnwrap(RAMReference self);

std::span<const SystemMethod> TelecardOperations();
void InstallTelecardRoutines();
void EnterTelecardIntrinsics(IntrinsicTable table);
std::span<const SystemMethod> TelecardTextOperations();
void InstallTelecardTextRoutines();

// TelecardDisplay.cpp.
// The first mail label in the card's current form; for a letter without
// one, its envelope's.
RAMReference Telecard_MailLabel(RAMReference self);
// The mail label when it is on screen, else nil.
RAMReference Telecard_ShownLabel(RAMReference self);
std::span<const SystemMethod> TelecardDisplayOperations();
void InstallTelecardDisplayRoutines();
