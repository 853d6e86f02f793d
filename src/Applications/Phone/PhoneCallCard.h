// Class PhoneCallCard (321): the record of one telephone call: the callee
// and the telephone entry meant, the caller, the day and time the call
// started, its length, the number dialed (with the digits typed during
// the call) and whether it came in. The card of the call in progress
// cannot be deleted. CalledNumber is the number to show or redial.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Phone/PhoneFields.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PhoneCallCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneCallCardClass = PhoneCallCard_;
inline constexpr uint32_t kPhoneCallCardFixedWords = (_PhoneCallCard_fixedOffset_ + _PhoneCallCard_leafSize_ + 3) / 4;

namespace phone_call_card {
// The call log the card is filed in (the card's own stack field).
inline constexpr uint32_t kStack = _Card_stack_fixedOffset_;
inline constexpr uint32_t kCallee = _PhoneCallCard_callee_fixedOffset_;
inline constexpr uint32_t kPhoneLabel = _PhoneCallCard_phoneLabel_fixedOffset_;
inline constexpr uint32_t kDialedNumber = _PhoneCallCard_dialedNumber_fixedOffset_;
inline constexpr uint32_t kCaller = _PhoneCallCard_caller_fixedOffset_;
inline constexpr uint32_t kCallDate = _PhoneCallCard_callDate_fixedOffset_;
inline constexpr uint32_t kCallTime = _PhoneCallCard_callTime_fixedOffset_;
inline constexpr uint32_t kDuration = _PhoneCallCard_duration_fixedOffset_;
using Flag = PhoneFlag;
inline constexpr Flag kIsIncoming{TAVEL_BIT_FIELD(_PhoneCallCard_isIncoming_fixedOffset_)};
}  // namespace phone_call_card

bool PhoneCallCard_IsIncoming(RAMReference self);
void PhoneCallCard_SetIsIncoming(RAMReference self, bool incoming);
// Replaces the dialed number by a copy of the text made near the card.
void PhoneCallCard_SetDialedNumber(RAMReference self, RAMReference text);
RAMReference PhoneCallCard_CalledNumber(RAMReference self);
bool PhoneCallCard_CanDelete(RAMReference self);
bool IsPhoneCallCard(RAMReference object);

std::span<const SystemMethod> PhoneCallCardOperations();
void InstallPhoneCallCardRoutines();
