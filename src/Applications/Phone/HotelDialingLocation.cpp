#include "Applications/Phone/HotelDialingLocation.h"

#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace dialing_location;

bool HotelDialingLocation_HasMultipleOutsideLineCodes(RAMReference self) {
  const RAMReference country = DialingLocation_DialingCountry(self);
  return !country.IsNil() && DialingCountry_Flag(country, dialing_country::kCanHaveMultipleOutsideLineCodes);
}

void HotelDialingLocation_SetOutsideLineCode(RAMReference self, RAMReference text) {
  DialingLocation_ReplaceText(self, kOutsideLineCode, text);
  if (!HotelDialingLocation_HasMultipleOutsideLineCodes(self)) return;
  for (uint32_t offset : {kLongDistanceOutsideLineCode, kTollFreeOutsideLineCode})
    if (!Text_HasCharacters(ReadReferenceField(self, offset))) DialingLocation_ReplaceText(self, offset, text);
}

std::u16string HotelDialingLocation_PhonePrefix(RAMReference self) {
  std::u16string prefix = TextCharacters(ReadReferenceField(self, kOutsideLineCode));
  if (!HotelDialingLocation_HasMultipleOutsideLineCodes(self)) return prefix;
  for (uint32_t offset : {kLongDistanceOutsideLineCode, kTollFreeOutsideLineCode}) {
    const std::u16string code = TextCharacters(ReadReferenceField(self, offset));
    if (!code.empty()) prefix += TextCharacters(iDialOutPrefixSeparatorText) + code;
  }
  return prefix;
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_SetOutsideLineCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HotelDialingLocation_SetOutsideLineCode(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HotelDialingLocation_SetOutsideLineCode"},
    {operation_HasMultipleOutsideLineCodes.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HotelDialingLocation_HasMultipleOutsideLineCodes(Ref(s)); },
     "HotelDialingLocation_HasMultipleOutsideLineCodes"},
    {operation_PhonePrefix.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return NewTextOfCharacters(HotelDialingLocation_PhonePrefix(Ref(s))).Value();
     },
     "HotelDialingLocation_PhonePrefix"},
    {operation_LongDistanceOutsideLineCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kLongDistanceOutsideLineCode).Value();
     },
     "HotelDialingLocation_LongDistanceOutsideLineCode"},
    {operation_TollFreeOutsideLineCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kTollFreeOutsideLineCode).Value();
     },
     "HotelDialingLocation_TollFreeOutsideLineCode"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHotelDialingLocationFirst);

}  // namespace

std::span<const SystemMethod> HotelDialingLocationOperations() { return kEntries; }
void InstallHotelDialingLocationRoutines() { InstallMethods(kMethods, kHotelDialingLocationFirst); }
