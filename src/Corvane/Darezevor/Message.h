// Class Message (15): addressed content. It is an object list of its parts;
// its fields hold the Time it was sent, its sender (a simple contact it
// owns), the day and time it arrived, its delivery choices and the selected
// position in the combined recipient index.
//
// The combined index numbers the To, Copy and BlindCopy recipients one after
// another, then the ReplyTo ones, from 1. deliveryChoices follows it: every
// insertion into or removal from a recipient list makes the same change at
// the mapped position of deliveryChoices, through Message_EditRecipients.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Message.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMessageClass = Message_;
inline constexpr ClassNumber kHasMailAddressingClass{45};
inline constexpr uint32_t kMessageFixedWords = (_Message_fixedOffset_ + _Message_leafSize_ + 3) / 4;

namespace message_fields {
inline constexpr uint32_t kDispatchTime = _Message_dispatchTime_fixedOffset_;
inline constexpr uint32_t kSender = _Message_sender_fixedOffset_;
inline constexpr uint32_t kDateReceived = _Message_dateReceived_fixedOffset_;
inline constexpr uint32_t kTimeReceived = _Message_timeReceived_fixedOffset_;
inline constexpr uint32_t kDeliveryChoices = _Message_deliveryChoices_fixedOffset_;
inline constexpr uint32_t kDeliveryChoiceIndex = _Message_deliveryChoiceIndex_fixedOffset_;
}  // namespace message_fields

// The notice a message gets as its last part when a part was lost on the
// way (an object of the system image; nil until bound).
extern RAMReference iPartRemovedConstant;

// The recipient lists by kind.
enum MailListKind : uint32_t {
  kToList = 1,
  kCopyList = 2,
  kBlindCopyList = 3,
  kReplyToList = 4,
  kFromList = 5,
};

// Why FirstBadRecipient rejects a recipient.
inline constexpr uint32_t kEmptyGroupReason = 2;
inline constexpr uint32_t kNoDeliveryChoiceReason = 3;

// A walk's function over delivery choices: non-zero stops the walk.
using DeliveryChoiceFunction = uint32_t (*)(RAMReference choice, void* parameters);

void Message_SetDateSent(RAMReference self, int32_t date, uint32_t time);
void Message_ResolveAddressing(RAMReference self);
int32_t Message_DateSent(RAMReference self, uint32_t* time);
int32_t Message_DateReceived(RAMReference self, uint32_t* time);
void Message_SetDateReceived(RAMReference self, int32_t date, uint32_t time);
uint32_t Message_DeliveryChoiceIndex(RAMReference self);
RAMReference Message_Means(RAMReference self);
void Message_SetMeans(RAMReference self, RAMReference means);
RAMReference Message_SelectedRecipient(RAMReference self);
uint32_t Message_MapListToIndex(RAMReference self, uint32_t kind, uint32_t position);
// The list the combined index falls in and the position in it; nil (and
// no position) for index 0 and for an index beyond every list.
RAMReference Message_MapIndexToList(RAMReference self, uint32_t index, uint32_t* position);
RAMReference Message_MailList(RAMReference self, uint32_t kind);
bool Message_HasCorrespondent(RAMReference self, RAMReference contact);
bool Message_HasRecipients(RAMReference self);
RAMReference Message_ServiceChoice(RAMReference self);
void Message_SetServiceChoice(RAMReference self, RAMReference choice);
RAMReference Message_DeliveryChoice(RAMReference self);
void Message_SetDeliveryChoice(RAMReference self, RAMReference choice);
bool Message_HandleBadContent(RAMReference self);
uint32_t Message_EachDeliveryChoice(RAMReference self, DeliveryChoiceFunction function, void* parameters);
RAMReference Message_FirstBadRecipient(RAMReference self, uint32_t* reason);
void Message_MakeValid(RAMReference self);
void Message_SetSenderWithAddress(RAMReference self, RAMReference contact, bool withAddress);

// The one place where recipient lists change: inserts the recipient at the
// position of the list of that kind together with the choice at the mapped
// combined index (deliveryChoices made when missing unless makeChoices is
// false, grown by nil choices to reach it), or removes both, handing back
// the removed choice (nil when deliveryChoices had none there). The From
// list has no places in the combined index: only the list changes.
void Message_InsertRecipient(RAMReference self, uint32_t kind, uint32_t position, RAMReference recipient,
                             RAMReference choice, bool makeChoices = true);
RAMReference Message_RemoveRecipient(RAMReference self, uint32_t kind, uint32_t position);

// Helpers the message classes and the message card share.
// The contact's full contact, nil when it has none.
RAMReference FullContactOrNil(RAMReference contact);
// Whether the contact (or its full contact) is a group.
bool IsGroupContact(RAMReference contact);
// The 1-based position of the first element of the list that is the same
// correspondent as the contact, or 0.
uint32_t SearchByCorrespondent(RAMReference list, RAMReference contact);
// The group's member list (nil for anything else).
RAMReference GroupMembers(RAMReference group);

std::span<const SystemMethod> MessageOperations();
void InstallMessageRoutines();
