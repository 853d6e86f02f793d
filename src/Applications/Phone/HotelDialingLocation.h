// Class HotelDialingLocation (611): a location that may have separate
// outside-line codes for long-distance and toll-free calls, where its
// country allows several.
#pragma once

#include <span>
#include <string>

#include "Applications/Phone/DialingLocation.h"

#define TAVEL_GENERATED_HEADER "HotelDialingLocation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHotelDialingLocationClass = HotelDialingLocation_;
inline constexpr uint32_t kHotelDialingLocationFixedWords =
    (_HotelDialingLocation_fixedOffset_ + _HotelDialingLocation_leafSize_) / 4;

namespace dialing_location {
inline constexpr uint32_t kLongDistanceOutsideLineCode = _HotelDialingLocation_longDistanceOutsideLineCode_fixedOffset_;
inline constexpr uint32_t kTollFreeOutsideLineCode = _HotelDialingLocation_tollFreeOutsideLineCode_fixedOffset_;
}  // namespace dialing_location

bool HotelDialingLocation_HasMultipleOutsideLineCodes(RAMReference self);
void HotelDialingLocation_SetOutsideLineCode(RAMReference self, RAMReference text);
std::u16string HotelDialingLocation_PhonePrefix(RAMReference self);

std::span<const SystemMethod> HotelDialingLocationOperations();
void InstallHotelDialingLocationRoutines();
