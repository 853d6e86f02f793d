#include "Applications/Phone/DialingLocation.h"

#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "Modem.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialingLocations;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCallingCards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyCallingCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNeedInternationalCarrierCodeAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialOutPrefixSeparatorText;

using namespace dialing_location;

namespace {

uint32_t CountOf(RAMReference list) {
  return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation));
}

}  // namespace

bool DialingLocation_Flag(RAMReference self, uint8_t bit) { return FlagBit(self, kFlags, bit); }
void DialingLocation_SetFlag(RAMReference self, uint8_t bit, bool on) { SetFlagBit(self, kFlags, bit, on); }

void DialingLocation_ReplaceText(RAMReference self, uint32_t offset, RAMReference text) {
  const RAMReference old = ReadReferenceField(self, offset);
  WriteReferenceField(self, offset, KeptTextNear(TextCharacters(text), self));
  if (!old.IsNil()) Object_Destroy(old);
}

RAMReference DialingLocation_DialingCountry(RAMReference self) {
  return FindDialingCountryByCountryCode(TextCharacters(ReadReferenceField(self, kDialingCountry)));
}

void DialingLocation_SetMustDialAreaCode(RAMReference self, bool on) {
  DialingLocation_SetFlag(self, kMustDialAreaCode, on);
  DialingLocation_SetFlag(self, kDontDialNationalAccessLocally, false);
}

void DialingLocation_SetDialingCountry(RAMReference self, RAMReference country) {
  if (ReadByteField(self, kType) != kAirplane) {
    DialingLocation_SetMustDialAreaCode(self, !country.IsNil() && DialingCountry_Flag(country, dialing_country::kMustDialAreaCode));
    DialingLocation_SetFlag(self, kDontDialNationalAccessLocally, false);
  }
  if (!country.IsNil()) {
    WriteHalfwordField(self, kLocalDialingMethod, ReadHalfwordField(country, dialing_country::kPreferredDialingMethod));
    WriteHalfwordField(self, kLocalDialingSpeed, ReadHalfwordField(country, dialing_country::kPreferredDialingSpeed));
  }
  if (country == DialingLocation_DialingCountry(self)) return;
  const RAMReference code = NewTextOfCharacters(country.IsNil() ? u"" : DialingCountry_CountryCode(country));
  DialingLocation_ReplaceText(self, kDialingCountry, code);
  Object_Destroy(code);
  if (country.IsNil()) return;
  if (DialingCountry_Flag(country, dialing_country::kHasAreaCodes) && !DialingLocation_Flag(self, kMustDialAreaCode)) {
    const RAMReference last = ReadReferenceField(country, dialing_country::kLastAreaCodeDialed);
    if (Text_HasCharacters(last)) DialingLocation_SetAreaCode(self, last);
  } else {
    DialingLocation_ReplaceText(self, kAreaCode, nilObject);
  }
}

void DialingLocation_SetAreaCode(RAMReference self, RAMReference text) {
  RAMReference country = DialingLocation_DialingCountry(self);
  if (country.IsNil()) country = iDefaultDialingCountry;
  const std::u16string characters = TextCharacters(text);
  const std::u16string stripped = country.IsNil() ? characters : DialingCountry_RemoveIgnorables(country, characters);
  const RAMReference made = NewTextOfCharacters(stripped);
  DialingLocation_ReplaceText(self, kAreaCode, made);
  Object_Destroy(made);
}

bool DialingLocation_HasValidAreaCode(RAMReference self) {
  const RAMReference country = DialingLocation_DialingCountry(self);
  if (DialingLocation_Flag(self, kMustDialAreaCode) || country.IsNil()) return true;
  return DialingCountry_ValidAreaCode(country, TextCharacters(ReadReferenceField(self, kAreaCode)));
}

bool DialingLocation_NeedsAreaCode(RAMReference self) {
  const RAMReference country = DialingLocation_DialingCountry(self);
  if (country.IsNil() || !DialingCountry_Flag(country, dialing_country::kHasAreaCodes)) return false;
  if (!DialingLocation_Flag(self, kMustDialAreaCode)) return true;
  return DialingLocation_Flag(self, kDontDialNationalAccessLocally);
}

bool DialingLocation_HasLocalTolls(RAMReference self) {
  if (ReadByteField(self, kType) == kAirplane) return false;
  const RAMReference country = DialingLocation_DialingCountry(self);
  return !country.IsNil() && DialingCountry_Flag(country, dialing_country::kHasLocalTolls);
}

bool DialingLocation_AddLocalTollPrefix(RAMReference self, RAMReference text) {
  const std::u16string digits = DigitsOnly(TextCharacters(text));
  if (digits.empty()) {
    PhoneHonk();
    return false;
  }
  RAMReference tolls = ReadReferenceField(self, kLocalTolls);
  if (tolls.IsNil()) {
    tolls = Object_NewNear(kObjectListClass, self, 0);
    WriteReferenceField(self, kLocalTolls, tolls);
  }
  ObjectMethod(tolls.Value(), kAddAtOperation, Arguments(CountOf(tolls) + 1, KeptTextNear(digits, tolls).Value()));
  return true;
}

void DialingLocation_HandleRemovedCallingCard(RAMReference, RAMReference card) {
  // The empty card stands for "no card" in every location that has none;
  // it is never removed itself.
  if (card.IsNil() || card == iEmptyCallingCard) {
    PhoneHonk();
    return;
  }
  for (uint32_t i = 1, count = CountOf(iDialingLocations); i <= count; ++i) {
    const RAMReference location = ObjectList_At(iDialingLocations, i);
    if (!location.IsNil() && ReadReferenceField(location, kCallingCard) == card)
      WriteReferenceField(location, kCallingCard, iEmptyCallingCard);
  }
  if (!iCallingCards.IsNil()) ObjectMethod(iCallingCards.Value(), kRemoveOperation, Arguments(card.Value()));
  Object_Destroy(card);
}

void DialingLocation_SetInternationalCarrierCode(RAMReference self, RAMReference text) {
  DialingLocation_ReplaceText(self, kInternationalCarrierCode, text);
  if (!Text_HasCharacters(text)) DialingLocation_SetDontDialInternationalAccessCode(self, false);
}

std::u16string DialingLocation_CarrierCodes(RAMReference self) {
  const std::u16string longDistance = TextCharacters(ReadReferenceField(self, kLongDistanceCarrierCode));
  const std::u16string international = TextCharacters(ReadReferenceField(self, kInternationalCarrierCode));
  if (longDistance.empty()) return international;
  return international.empty() ? longDistance : longDistance + u'\n' + international;
}

bool DialingLocation_DontDialInternationalAccessCode(RAMReference self) {
  return DialingLocation_Flag(self, kDontDialInternationalAccessCode) &&
         Text_HasCharacters(ReadReferenceField(self, kInternationalCarrierCode));
}

void DialingLocation_SetDontDialInternationalAccessCode(RAMReference self, bool on) {
  if (on && !Text_HasCharacters(ReadReferenceField(self, kInternationalCarrierCode))) {
    if (!iNeedInternationalCarrierCodeAnnouncement.IsNil())
      ObjectMethod(iNeedInternationalCarrierCodeAnnouncement.Value(), kAnnounceOperation);
    return;
  }
  DialingLocation_SetFlag(self, kDontDialInternationalAccessCode, on);
}

void DialingLocation_Confirm(RAMReference self) {
  if (!iModem.IsNil()) {
    ObjectMethod(iModem.Value(), operation_SetDialingSpeed, Arguments(ReadHalfwordField(self, kLocalDialingSpeed)));
    ObjectMethod(iModem.Value(), operation_SetDialingMethod, Arguments(ReadHalfwordField(self, kLocalDialingMethod)));
    ObjectMethod(iModem.Value(), operation_SetListenToConnect,
                 Arguments(uint32_t(DialingLocation_Flag(self, kServiceDialingAudible))));
    ObjectMethod(iModem.Value(), operation_SetBlindDial,
                 Arguments(uint32_t(DialingLocation_Flag(self, kMustNotWaitForDialTone))));
  }
  if (ReadReferenceField(self, kCallingCard).IsNil()) WriteReferenceField(self, kCallingCard, iEmptyCallingCard);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

ArgumentWord Field(ArgumentWord s, uint32_t offset) { return ReadReferenceField(Ref(s), offset).Value(); }

constexpr ContactMethod kMethods[] = {
    {operation_DialingCountry.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_DialingCountry(Ref(s)).Value(); },
     "DialingLocation_DialingCountry"},
    {operation_SetDialingCountry.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_SetDialingCountry(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_SetDialingCountry"},
    {operation_CountryCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference country = DialingLocation_DialingCountry(Ref(s));
       return country.IsNil() ? 0 : NewTextOfCharacters(DialingCountry_CountryCode(country)).Value();
     },
     "DialingLocation_CountryCode"},
    {operation_SetCountryCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The root's setter, for a location: the country of that code.
       const std::optional<std::u16string> code = MakeValidCountryCode(TextCharacters(Ref(a.words[0])));
       if (code) DialingLocation_SetDialingCountry(Ref(s), FindDialingCountryByCountryCode(*code));
       return 0;
     },
     "DialingLocation_SetCountryCode"},
    {operation_Confirm.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DialingLocation_Confirm(Ref(s));
       return 0;
     },
     "DialingLocation_Confirm"},
    {operation_AreaCode.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kAreaCode); },
     "DialingLocation_AreaCode"},
    {operation_SetAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_SetAreaCode(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_SetAreaCode"},
    {operation_OutsideLineCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kOutsideLineCode); },
     "DialingLocation_OutsideLineCode"},
    {operation_SetOutsideLineCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_ReplaceText(Ref(s), kOutsideLineCode, Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_SetOutsideLineCode"},
    {operation_MustDialAreaCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_Flag(Ref(s), kMustDialAreaCode); },
     "DialingLocation_MustDialAreaCode"},
    {operation_SetMustDialAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_SetMustDialAreaCode(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "DialingLocation_SetMustDialAreaCode"},
    {operation_CallingCard.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kCallingCard); },
     "DialingLocation_CallingCard"},
    {operation_SetCallingCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), kCallingCard, Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_SetCallingCard"},
    {operation_HasMultipleOutsideLineCodes.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return false; },
     "DialingLocation_HasMultipleOutsideLineCodes"},
    {operation_HasValidAreaCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_HasValidAreaCode(Ref(s)); },
     "DialingLocation_HasValidAreaCode"},
    {operation_PhonePrefix.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kOutsideLineCode); },
     "DialingLocation_PhonePrefix"},
    {operation_HasLocalTolls.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_HasLocalTolls(Ref(s)); },
     "DialingLocation_HasLocalTolls"},
    {operation_NeedsAreaCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_NeedsAreaCode(Ref(s)); },
     "DialingLocation_NeedsAreaCode"},
    {operation_AddLocalTollPrefix.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingLocation_AddLocalTollPrefix(Ref(s), Ref(a.words[0]));
     },
     "DialingLocation_AddLocalTollPrefix"},
    {operation_HandleRemovedCallingCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_HandleRemovedCallingCard(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_HandleRemovedCallingCard"},
    {operation_SetInternationalCarrierCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_SetInternationalCarrierCode(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingLocation_SetInternationalCarrierCode"},
    {operation_CarrierCodes.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return NewTextOfCharacters(DialingLocation_CarrierCodes(Ref(s))).Value();
     },
     "DialingLocation_CarrierCodes"},
    {operation_DontDialInternationalAccessCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_DontDialInternationalAccessCode(Ref(s)); },
     "DialingLocation_DontDialInternationalAccessCode"},
    {operation_SetDontDialInternationalAccessCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingLocation_SetDontDialInternationalAccessCode(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "DialingLocation_SetDontDialInternationalAccessCode"},
    {operation_LocalTolls.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kLocalTolls); },
     "DialingLocation_LocalTolls"},
    {operation_ManualDialing.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialingLocation_Flag(Ref(s), kManualDialing); },
     "DialingLocation_ManualDialing"},
    {operation_LongDistanceCarrierCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kLongDistanceCarrierCode); },
     "DialingLocation_LongDistanceCarrierCode"},
    {operation_ShouldUseLongDistanceCarrierCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Text_HasCharacters(ReadReferenceField(Ref(s), kLongDistanceCarrierCode));
     },
     "DialingLocation_ShouldUseLongDistanceCarrierCode"},
    {operation_DontDialNationalAccessLocally.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return DialingLocation_Flag(Ref(s), kDontDialNationalAccessLocally);
     },
     "DialingLocation_DontDialNationalAccessLocally"},
    {operation_InternationalCarrierCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kInternationalCarrierCode); },
     "DialingLocation_InternationalCarrierCode"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDialingLocationFirst);

}  // namespace

std::span<const SystemMethod> DialingLocationOperations() { return kEntries; }
void InstallDialingLocationRoutines() { InstallMethods(kMethods, kDialingLocationFirst); }
