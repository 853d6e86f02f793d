// Code words of the routines that Runtime/System enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
inline constexpr CodeWord kSystem_ClockRolledOver = SystemCode(2130);
// The system object's other routines: its operations, its class operations
// (the commit's), its intrinsics, the commit handed to the user actor and
// the clean-up announcement (Runtime/System enters them).
inline constexpr CodeWord kSystemObjectFirst = SystemCode(2780);
constexpr CodeWord SystemObjectCode(uint32_t n) { return kSystemObjectFirst + n; }
// The rest of the system object (MakeActive, MakeValid), the system
// locale's routines and the time module's intrinsics (Runtime/System and
// BuildingBlocks/Time enter them): 2752 to 2779.
inline constexpr CodeWord kSystemRestFirst = SystemCode(2752);
enum SystemRestSlot : uint32_t {
  kSystemMakeActiveSlot,
  kSystemMakeValidSlot,
  kSystemLocaleCountryNameSlot,
  kSystemLocaleInstallIntoSlot,
  kSystemLocaleLanguageNameSlot,
  kSystemLocaleISO639LanguageCodeSlot,
  kSystemLocaleISO3166CountryCodeSlot,
  kSystemLocaleLocaleCodeSlot,
  kDateTimeLocalTimeSlot,
  kDateTimeUniversalDateSlot,
  kDateTimeUniversalTimeSlot,
  kDateTimeLocalDateSlot,
  kSystemRestSlotCount,
};
static_assert(kSystemRestSlotCount <= 28, "the system object's remaining code words are 2752 to 2779");
constexpr CodeWord SystemRestCode(SystemRestSlot slot) { return kSystemRestFirst + uint32_t(slot); }
}  // namespace SystemRoutineCode
