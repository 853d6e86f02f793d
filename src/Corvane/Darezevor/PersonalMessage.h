// Class PersonalMessage (13): a message with recipient lists (To, Copy,
// BlindCopy, ReplyTo and From, object lists of simple contacts the message
// made near itself), a plain-text subject, the identifier of the message it
// answers and its own identifier, importance and confidentiality words.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PersonalMessage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPersonalMessageClass = PersonalMessage_;
inline constexpr uint32_t kPersonalMessageFixedWords =
    (_PersonalMessage_fixedOffset_ + _PersonalMessage_leafSize_ + 3) / 4;

namespace personal_message_fields {
inline constexpr uint32_t kBlindCopyRecipients = _PersonalMessage_blindCopyRecipients_fixedOffset_;
inline constexpr uint32_t kConfidentiality = _PersonalMessage_confidentiality_fixedOffset_;
inline constexpr uint32_t kCopyRecipients = _PersonalMessage_copyRecipients_fixedOffset_;
inline constexpr uint32_t kFrom = _PersonalMessage_from_fixedOffset_;
inline constexpr uint32_t kImportance = _PersonalMessage_importance_fixedOffset_;
inline constexpr uint32_t kInReplyTo = _PersonalMessage_inReplyTo_fixedOffset_;
inline constexpr uint32_t kMessageID = _PersonalMessage_messageID_fixedOffset_;
inline constexpr uint32_t kRelatedMessages = _PersonalMessage_relatedMessages_fixedOffset_;
inline constexpr uint32_t kReplyTo = _PersonalMessage_replyTo_fixedOffset_;
inline constexpr uint32_t kSubject = _PersonalMessage_subject_fixedOffset_;
inline constexpr uint32_t kToRecipients = _PersonalMessage_toRecipients_fixedOffset_;
}  // namespace personal_message_fields

// Texts of the system image the salutation is made of (nil until bound).
extern RAMReference iSalutationMarkerForNoRecipient;
extern RAMReference iSalutationSeparator;
extern RAMReference iSalutationWithOthersTemplate;

// How many recipients the mail label on screen shows: the mail label's
// layer enters the reader at boot; without one no label limits the
// salutation.
using MailLabelEntriesReader = uint32_t (*)(RAMReference label);
void SetMailLabelEntriesReader(MailLabelEntriesReader reader);

void PersonalMessage_ResolveAddressing(RAMReference self);
void PersonalMessage_SetReceiver(RAMReference self, RAMReference contact);
bool PersonalMessage_HasCorrespondent(RAMReference self, RAMReference contact);
RAMReference PersonalMessage_FirstRecipient(RAMReference self);
void PersonalMessage_AddRecipient(RAMReference self, RAMReference contact);
RAMReference PersonalMessage_SalutationNames(RAMReference self);
RAMReference PersonalMessage_FindOrMakeMessageID(RAMReference self);
void PersonalMessage_SetSubject(RAMReference self, RAMReference subject);
void PersonalMessage_MakeValid(RAMReference self);
// Expands the groups of the list of that kind in place (ResolveAddressList).
void PersonalMessage_ResolveAddressList(RAMReference self, uint32_t kind);

std::span<const SystemMethod> PersonalMessageOperations();
void InstallPersonalMessageRoutines();
// ResolveAddressList, entered in the intrinsic table by its number.
void EnterPersonalMessageIntrinsics(IntrinsicTable table);
