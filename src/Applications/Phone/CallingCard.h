// Class CallingCard (395): a card number with its service's access codes
// and carrier code, and whether the number goes before the called number.
// The card's name is its object name.
#pragma once

#include <span>

#include "BuildingBlocks/Contacts/Dialing.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "CallingCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCallingCardClass = CallingCard_;
inline constexpr uint32_t kCallingCardFixedWords = (_CallingCard_fixedOffset_ + _CallingCard_leafSize_ + 3) / 4;

namespace calling_card {
inline constexpr uint32_t kCarrierCode = _CallingCard_carrierCode_fixedOffset_;
inline constexpr uint32_t kCallingCardNumber = _CallingCard_callingCardNumber_fixedOffset_;
inline constexpr uint32_t kNationalAccessCode = _CallingCard_nationalAccessCode_fixedOffset_;
inline constexpr uint32_t kInternationalAccessCode = _CallingCard_internationalAccessCode_fixedOffset_;
inline constexpr uint32_t kFlags = _CallingCard_cardFlags_fixedOffset_;
inline constexpr uint8_t kDialCardNumFirst = 0x80;
}  // namespace calling_card

// The called number the dialing rules prepared for a card call is
// iNumberToDial (the dialing rules keep it).

// Sent when the card's service is ready for the second half of the digits:
// the modem goes to tone dialing (and stays there until a location is
// confirmed again), and the first phone server dials the called number
// when the card number went first, else the card number.
void CallingCard_DialCardNumber(RAMReference self);

std::span<const SystemMethod> CallingCardOperations();
void InstallCallingCardRoutines();
