// Class DialingLocation (394): where the user dials from. Its country is
// kept by code and looked up; its area code without the country's
// ignorable characters; the outside-line code, local toll prefixes,
// carrier codes and the calling card are what the dialing rules add; the
// method, speed and flags are how the modem dials there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "DialingLocation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDialingLocationClass = DialingLocation_;
inline constexpr uint32_t kDialingLocationFixedWords = (_DialingLocation_fixedOffset_ + _DialingLocation_leafSize_) / 4;

namespace dialing_location {
inline constexpr uint32_t kDialingCountry = _DialingLocation_dialingCountry_fixedOffset_;
inline constexpr uint32_t kAreaCode = _DialingLocation_areaCode_fixedOffset_;
inline constexpr uint32_t kOutsideLineCode = _DialingLocation_outsideLineCode_fixedOffset_;
inline constexpr uint32_t kLocalTolls = _DialingLocation_localTolls_fixedOffset_;
inline constexpr uint32_t kType = _DialingLocation_dialingLocationType_fixedOffset_;
inline constexpr uint32_t kFlags = _DialingLocation_locationFlags_fixedOffset_;
inline constexpr uint32_t kLocalDialingMethod = _DialingLocation_localDialingMethod_fixedOffset_;
inline constexpr uint32_t kLocalDialingSpeed = _DialingLocation_localDialingSpeed_fixedOffset_;
inline constexpr uint32_t kCallingCard = _DialingLocation_callingCard_fixedOffset_;
inline constexpr uint32_t kLongDistanceCarrierCode = _DialingLocation_longDistanceCarrierCode_fixedOffset_;
inline constexpr uint32_t kInternationalCarrierCode = _DialingLocation_internationalCarrierCode_fixedOffset_;
inline constexpr uint32_t kLocationDictionary = _DialingLocation_locationDictionary_fixedOffset_;

// The bits of the flag byte.
inline constexpr uint8_t kMustDialAreaCode = 0x80;
inline constexpr uint8_t kMustNotWaitForDialTone = 0x40;
inline constexpr uint8_t kManualDialing = 0x20;
inline constexpr uint8_t kServiceDialingAudible = 0x10;
inline constexpr uint8_t kDontDialNationalAccessLocally = 0x08;
inline constexpr uint8_t kDontDialInternationalAccessCode = 0x04;

inline constexpr uint32_t kAirplane = 3;
}  // namespace dialing_location

extern RAMReference iDialingLocations;
extern RAMReference iCallingCards;
// The card that stands for "no card".
extern RAMReference iEmptyCallingCard;
extern RAMReference iNeedInternationalCarrierCodeAnnouncement;
extern RAMReference iDialOutPrefixSeparatorText;

bool DialingLocation_Flag(RAMReference self, uint8_t bit);
void DialingLocation_SetFlag(RAMReference self, uint8_t bit, bool on);
RAMReference DialingLocation_DialingCountry(RAMReference self);
void DialingLocation_SetDialingCountry(RAMReference self, RAMReference country);
void DialingLocation_SetAreaCode(RAMReference self, RAMReference text);
void DialingLocation_SetMustDialAreaCode(RAMReference self, bool on);
bool DialingLocation_HasValidAreaCode(RAMReference self);
bool DialingLocation_NeedsAreaCode(RAMReference self);
bool DialingLocation_HasLocalTolls(RAMReference self);
bool DialingLocation_AddLocalTollPrefix(RAMReference self, RAMReference text);
void DialingLocation_HandleRemovedCallingCard(RAMReference self, RAMReference card);
void DialingLocation_SetInternationalCarrierCode(RAMReference self, RAMReference text);
std::u16string DialingLocation_CarrierCodes(RAMReference self);
bool DialingLocation_DontDialInternationalAccessCode(RAMReference self);
void DialingLocation_SetDontDialInternationalAccessCode(RAMReference self, bool on);
void DialingLocation_Confirm(RAMReference self);
// Stores a copy of the text near the location in the field (none for an
// empty text), destroying the old one.
void DialingLocation_ReplaceText(RAMReference self, uint32_t offset, RAMReference text);

std::span<const SystemMethod> DialingLocationOperations();
void InstallDialingLocationRoutines();
