#include "Applications/Phone/DialingCountry.h"

#include <algorithm>

#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/Dialing.h"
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
#include "Underpinnings/ObjectFramework/ObjectNames.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iChangedDialingCountries;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iChangedToDialingCountries;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneExtensionPrefixText;

using namespace dialing_country;

namespace {

std::u16string Characters(RAMReference self, uint32_t offset) { return TextCharacters(ReadReferenceField(self, offset)); }
uint32_t Byte(RAMReference self, uint32_t offset) { return ReadByteField(self, offset); }


}  // namespace

bool DialingCountry_Flag(RAMReference self, uint8_t bit) { return FlagBit(self, kFlags, bit); }
void DialingCountry_SetFlag(RAMReference self, uint8_t bit, bool on) { SetFlagBit(self, kFlags, bit, on); }

CountryRules ReadCountryRules(RAMReference country) {
  CountryRules rules;
  if (country.IsNil()) return rules;
  rules.countryCode = Characters(country, kCountryCode);
  rules.nationalAccessCode = DialingCountry_AccessCodeLine(country, kNationalAccessCodeLine);
  rules.minimumAreaCodeLength = Byte(country, kMinimumAreaCodeLength);
  rules.maximumAreaCodeLength = Byte(country, kMaximumAreaCodeLength);
  rules.minimumLocalNumberLength = Byte(country, kMinimumLocalNumberLength);
  rules.maximumLocalNumberLength = Byte(country, kMaximumLocalNumberLength);
  rules.hasAreaCodes = DialingCountry_Flag(country, kHasAreaCodes);
  rules.nationalAccessApart = DialingCountry_Flag(country, kNationalAccessApart);
  rules.specialNumbers = Characters(country, kSpecialNumbers);
  rules.emergencyNumbers = Characters(country, kEmergencyNumbers);
  rules.keypadTable = ReadReferenceField(country, kKeypadTable);
  rules.formatter = ReadFormatterRules(ReadReferenceField(country, kFormatter));
  return rules;
}

std::u16string DialingCountry_CountryCode(RAMReference self) { return Characters(self, kCountryCode); }

void DialingCountry_SetCountryCode(RAMReference self, RAMReference text) {
  const std::optional<std::u16string> code = MakeValidCountryCode(TextCharacters(text));
  if (!code) return;
  const RAMReference old = ReadReferenceField(self, kCountryCode);
  const std::u16string oldCode = TextCharacters(old);
  if (*code == oldCode) return;
  // The pairs are recorded before the code changes, so that whoever
  // renumbers stored numbers finds every change that was made.
  if (iChangedDialingCountries.IsNil() || iChangedToDialingCountries.IsNil()) {
    const RAMReference from = Object_NewNear(kObjectListClass, iDialingCountries, 0);
    const RAMReference to = Object_NewNear(kObjectListClass, iDialingCountries, 0);
    iChangedDialingCountries = from;
    iChangedToDialingCountries = to;
  }
  ObjectMethod(iChangedDialingCountries.Value(), kAddAtOperation,
               Arguments(1, KeptTextNear(oldCode, iDialingCountries).Value()));
  ObjectMethod(iChangedToDialingCountries.Value(), kAddAtOperation,
               Arguments(1, KeptTextNear(*code, iDialingCountries).Value()));
  WriteReferenceField(self, kCountryCode, KeptTextNear(*code, self));
  if (!old.IsNil()) Object_Destroy(old);
}

std::u16string DialingCountry_AccessCodeLine(RAMReference self, uint32_t line) {
  const std::vector<std::u16string> lines = SplitLines(Characters(self, kAccessCodes));
  return line >= 1 && line <= lines.size() ? lines[line - 1] : u"";
}

void DialingCountry_SetAccessCodeLine(RAMReference self, uint32_t line, const std::u16string& code) {
  if (line < 1) return;
  std::vector<std::u16string> lines = SplitLines(Characters(self, kAccessCodes));
  if (lines.size() < line) lines.resize(line);
  lines[line - 1] = code;
  std::u16string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i > 0 ? u"\n" : u"") + lines[i];
  const RAMReference text = ReadReferenceField(self, kAccessCodes);
  if (text.IsNil())
    WriteReferenceField(self, kAccessCodes, KeptTextNear(joined, self));
  else
    ReplaceTextWithCharacters(text, joined.data(), uint32_t(joined.size()));
}

void DialingCountry_SetLastAreaCodeDialed(RAMReference self, RAMReference text) {
  const std::u16string stripped = DialingCountry_RemoveIgnorables(self, TextCharacters(text));
  const RAMReference kept = ReadReferenceField(self, kLastAreaCodeDialed);
  if (kept.IsNil())
    WriteReferenceField(self, kLastAreaCodeDialed, KeptTextNear(stripped, self));
  else
    ReplaceTextWithCharacters(kept, stripped.data(), uint32_t(stripped.size()));
}

bool DialingCountry_ValidAreaCode(RAMReference self, const std::u16string& areaCode) {
  if (!DialingCountry_Flag(self, kHasAreaCodes)) return areaCode.empty();
  const uint32_t digits = DigitCount(areaCode);
  const uint32_t minimum = Byte(self, kMinimumAreaCodeLength), maximum = Byte(self, kMaximumAreaCodeLength);
  return !(minimum != 0 && digits < minimum) && !(maximum != 0 && digits > maximum);
}

bool DialingCountry_SharesCountryCode(RAMReference self, RAMReference other) {
  if (other.IsNil()) return false;
  const std::u16string mine = CountryCodeDigits(DialingCountry_CountryCode(self));
  return !mine.empty() && mine == CountryCodeDigits(DialingCountry_CountryCode(other));
}

int32_t DialingCountry_IncludeOrOmitNationalAccessCode(RAMReference self, RAMReference number, bool include) {
  std::u16string characters = TextCharacters(number);
  const int32_t change = IncludeOrOmitAccessCode(ReadCountryRules(self), characters, include);
  if (change != 0) ReplaceTextWithCharacters(number, characters.data(), uint32_t(characters.size()));
  return change;
}

bool DialingCountry_IsSpecialNumber(RAMReference self, const std::u16string& number) {
  return CountryIsSpecialNumber(ReadCountryRules(self), number);
}

namespace {
std::u16string IgnorablesOf(RAMReference country) {
  const RAMReference formatter = ReadReferenceField(country, kFormatter);
  return formatter.IsNil() ? u"" : TextCharacters(ReadReferenceField(formatter, kIgnorableCharactersOffset));
}
}  // namespace

bool DialingCountry_IsSpecialAreaCode(RAMReference self, const std::u16string& areaCode) {
  const std::u16string ignorables = IgnorablesOf(self);
  return MatchesAnyLine(ignorables, areaCode, Characters(self, kSpecialAreaCodes), true);
}

bool DialingCountry_ShouldNormalizePhoneNumber(RAMReference self, const std::u16string& number) {
  if (number.find_first_of(u"\"',*#") != std::u16string::npos || DialingCountry_IsSpecialNumber(self, number))
    return false;
  const FormatterRules rules = ReadFormatterRules(ReadReferenceField(self, kFormatter));
  if (!rules.hasTable) return false;
  for (char16_t c : number)
    if (!(c >= u'0' && c <= u'9') && !rules.Ignorable(c)) return false;
  return true;
}

std::u16string DialingCountry_RemoveIgnorables(RAMReference self, const std::u16string& text) {
  return StripIgnorables(IgnorablesOf(self), text);
}

bool DialingCountry_StartsWithEmergencyNumber(RAMReference self, const std::u16string& number) {
  const std::u16string ignorables = IgnorablesOf(self);
  const std::u16string patterns = Characters(self, kEmergencyNumbers);
  std::u16string bare;
  for (char16_t c : number)
    if (c != u',' && c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != 0xA0) bare.push_back(c);
  if (MatchesAnyLine(ignorables, bare, patterns, false)) return true;
  std::u16string after = number;
  if (const size_t comma = number.find(u','); comma != std::u16string::npos) {
    after = number.substr(comma + 1);
    if (!after.empty() && (after[0] == u' ' || after[0] == u'\t' || after[0] == 0xA0)) after.erase(0, 1);
  }
  return MatchesAnyLine(ignorables, after, patterns, false);
}

std::u16string DialingCountry_SuggestedPhoneNumberText(RAMReference self) {
  const bool areaCodes = DialingCountry_Flag(self, kHasAreaCodes);
  const std::u16string last = Characters(self, kLastAreaCodeDialed);
  if (areaCodes && !last.empty()) return NormalizeAreaCode(ReadCountryRules(self), last).value_or(u"");
  if (areaCodes && DialingCountry_Flag(self, kNationalAccessApart)) return u"";
  return DialingCountry_AccessCodeLine(self, kNationalAccessCodeLine);
}

namespace {

// The number's check against the country's bounds: the domestic length,
// then the area code and the local number as the formatter splits them.
// An invalid number is announced; the area code's range of the global
// number is given back.
bool IsValidWithAnnouncement(RAMReference country, const CountryRules& rules, const std::u16string& domestic,
                             CharacterRange* area) {
  // Letters count as the keypad digits they stand for.
  uint32_t digits = DigitCount(domestic);
  if (!rules.keypadTable.IsNil()) {
    const RAMReference mapped = NewTextOfCharacters(domestic);
    MapPhoneKeysWithTable(rules.keypadTable, mapped);
    digits = DigitCount(TextCharacters(mapped));
    Object_Destroy(mapped);
  }
  const uint32_t minimum = ReadByteField(country, kMinimumDomesticNumberLength);
  const uint32_t maximum = ReadByteField(country, kMaximumDomesticNumberLength);
  RAMReference announcement = nilObject;
  bool valid = true;
  if (maximum != 0 && digits > maximum) {
    valid = false;
    announcement = iPhoneNumberTooLongAnnouncement;
  } else if (digits < minimum) {
    valid = false;
    announcement = rules.hasAreaCodes ? iInvalidPhoneNumber : iPhoneNumberTooShortAnnouncement;
  } else {
    CharacterRange rest;
    const std::optional<std::u16string> areaCode = CheckAndExtractAreaCode(rules, domestic, area, &rest, true);
    std::u16string local = domestic.substr(rest.start);
    if (!areaCode || !CheckAndExtractLocalNumber(rules, local)) {
      valid = false;
      announcement = iInvalidPhoneNumber;
    }
  }
  if (!valid && !announcement.IsNil()) ObjectMethod(announcement.Value(), kAnnounceOperation);
  return valid;
}

}  // namespace

bool DialingCountry_CheckPhoneNumberAndRememberDefaults(RAMReference self, uint32_t attribute, RAMReference number) {
  if (iDefaultDialingCountry != self) iDefaultDialingCountry = self;
  if (attribute == operation_DialingCountry.Value()) return true;
  const std::u16string text = TextCharacters(number);
  if (text.empty()) return false;
  const CountryRules rules = ReadCountryRules(self);
  CharacterRange area;
  if (!IsValidWithAnnouncement(self, rules, text, &area)) return false;
  if (DialingCountry_ShouldNormalizePhoneNumber(self, text)) {
    const std::u16string global = rules.countryCode + u'\t' + text;
    const std::u16string normal =
        NormalizePhoneNumber(&rules, global, 1, true, TextCharacters(iPhoneExtensionPrefixText));
    const std::vector<std::u16string> parts = PhoneNumberParts(normal);
    const std::u16string domestic = parts.size() > 1 ? parts[1] : text;
    ReplaceTextWithCharacters(number, domestic.data(), uint32_t(domestic.size()));
    if (rules.hasAreaCodes) {
      const RAMReference areaCode = NewTextOfCharacters(text.substr(area.start, area.length));
      DialingCountry_SetLastAreaCodeDialed(self, areaCode);
      Object_Destroy(areaCode);
    }
  }
  return true;
}

RAMReference FindDialingCountryByCountryCode(const std::u16string& code) {
  return code.empty() ? nilObject : Dialing_FindDialingCountryByCountryCode(NewTextOfCharacters(code));
}

RAMReference FindDialingCountryByISO3166Code(const std::u16string& code) {
  const auto upper = [](std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return text;
  };
  if (iDialingCountries.IsNil() || code.empty()) return nilObject;
  const std::u16string wanted = upper(code);
  const uint32_t count = uint32_t(ObjectMethod(iDialingCountries.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference country = ObjectList_At(iDialingCountries, i);
    if (!country.IsNil() && upper(DialingCountry_AccessCodeLine(country, kISO3166CountryCodeLine)) == wanted)
      return country;
  }
  return nilObject;
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

RAMReference NewText(const std::u16string& characters) { return NewTextOfCharacters(characters); }
std::u16string Chars(ArgumentWord word) { return TextCharacters(Ref(word)); }

template <uint8_t Bit>
ArgumentWord GetFlag(ArgumentWord s, A, uint32_t) {
  return DialingCountry_Flag(Ref(s), Bit);
}
template <uint8_t Bit>
ArgumentWord SetFlag(ArgumentWord s, A a, uint32_t) {
  DialingCountry_SetFlag(Ref(s), Bit, uint8_t(a.words[0]) != 0);
  return 0;
}
template <uint32_t Offset>
ArgumentWord GetByte(ArgumentWord s, A, uint32_t) {
  return ReadByteField(Ref(s), Offset);
}
// The length bounds are bytes: a larger value is kept at 255.
template <uint32_t Offset>
ArgumentWord SetByte(ArgumentWord s, A a, uint32_t) {
  WriteByteField(Ref(s), Offset, std::min<uint32_t>(W(a.words[0]), 0xFF));
  return 0;
}
template <uint32_t Offset>
ArgumentWord SetHalfword(ArgumentWord s, A a, uint32_t) {
  WriteHalfwordField(Ref(s), Offset, std::min<uint32_t>(W(a.words[0]), 0xFFFF));
  return 0;
}
template <uint32_t Line>
ArgumentWord GetLine(ArgumentWord s, A, uint32_t) {
  return NewText(DialingCountry_AccessCodeLine(Ref(s), Line)).Value();
}
template <uint32_t Line>
ArgumentWord SetLine(ArgumentWord s, A a, uint32_t) {
  DialingCountry_SetAccessCodeLine(Ref(s), Line, Chars(a.words[0]));
  return 0;
}

constexpr ContactMethod kMethods[] = {
    {kCanDeleteOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return !DialingCountry_Flag(Ref(s), kIsBuiltIn); },
     "DialingCountry_CanDelete"},
    {operation_CountryCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewText(DialingCountry_CountryCode(Ref(s))).Value(); },
     "DialingCountry_CountryCode"},
    {operation_SetCountryCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingCountry_SetCountryCode(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingCountry_SetCountryCode"},
    {operation_AcceptEdit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // An empty name is refused; every other edit is the mixin's.
       if (W(a.words[2]) == kNameOperation.Value()) {
         if (!Text_HasCharacters(Ref(a.words[0]))) {
           PhoneHonk();
           return false;
         }
         return true;
       }
       (void)s;
       return true;  // what the mixin answers
     },
     "DialingCountry_AcceptEdit"},
    {operation_MustDialAreaCode.Value(), GetFlag<kMustDialAreaCode>, "DialingCountry_MustDialAreaCode"},
    {operation_SetMustDialAreaCode.Value(), SetFlag<kMustDialAreaCode>, "DialingCountry_SetMustDialAreaCode"},
    {operation_NationalAccessCode.Value(), GetLine<kNationalAccessCodeLine>, "DialingCountry_NationalAccessCode"},
    {operation_SetNationalAccessCode.Value(), SetLine<kNationalAccessCodeLine>,
     "DialingCountry_SetNationalAccessCode"},
    {operation_InternationalAccessCode.Value(), GetLine<kInternationalAccessCodeLine>,
     "DialingCountry_InternationalAccessCode"},
    {operation_SetInternationalAccessCode.Value(), SetLine<kInternationalAccessCodeLine>,
     "DialingCountry_SetInternationalAccessCode"},
    {operation_IsBuiltIn.Value(), GetFlag<kIsBuiltIn>, "DialingCountry_IsBuiltIn"},
    {operation_HomeCountryDirectCode.Value(), GetLine<kHomeCountryDirectCodeLine>,
     "DialingCountry_HomeCountryDirectCode"},
    {operation_SetHomeCountryDirectCode.Value(), SetLine<kHomeCountryDirectCodeLine>,
     "DialingCountry_SetHomeCountryDirectCode"},
    {operation_ISO3166CountryCode.Value(), GetLine<kISO3166CountryCodeLine>, "DialingCountry_ISO3166CountryCode"},
    {operation_SetISO3166CountryCode.Value(), SetLine<kISO3166CountryCodeLine>,
     "DialingCountry_SetISO3166CountryCode"},
    {operation_LastAreaCodeDialed.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kLastAreaCodeDialed).Value(); },
     "DialingCountry_LastAreaCodeDialed"},
    {operation_SetLastAreaCodeDialed.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DialingCountry_SetLastAreaCodeDialed(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DialingCountry_SetLastAreaCodeDialed"},
    {operation_PreferredDialingMethod.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadHalfwordField(Ref(s), kPreferredDialingMethod); },
     "DialingCountry_PreferredDialingMethod"},
    {operation_PreferredDialingSpeed.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadHalfwordField(Ref(s), kPreferredDialingSpeed); },
     "DialingCountry_PreferredDialingSpeed"},
    {operation_HasAreaCodes.Value(), GetFlag<kHasAreaCodes>, "DialingCountry_HasAreaCodes"},
    {operation_HasLocalTolls.Value(), GetFlag<kHasLocalTolls>, "DialingCountry_HasLocalTolls"},
    {operation_CanHaveMultipleOutsideLineCodes.Value(), GetFlag<kCanHaveMultipleOutsideLineCodes>,
     "DialingCountry_CanHaveMultipleOutsideLineCodes"},
    {operation_PhoneNumberFormatter.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kFormatter).Value(); },
     "DialingCountry_PhoneNumberFormatter"},
    {operation_ValidAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DialingCountry_ValidAreaCode(Ref(s), Chars(a.words[0])); },
     "DialingCountry_ValidAreaCode"},
    {operation_SharesCountryCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_SharesCountryCode(Ref(s), Ref(a.words[0]));
     },
     "DialingCountry_SharesCountryCode"},
    {operation_IncludeOrOmitNationalAccessCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(
           DialingCountry_IncludeOrOmitNationalAccessCode(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]) != 0));
     },
     "DialingCountry_IncludeOrOmitNationalAccessCode"},
    {operation_IsSpecialNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_IsSpecialNumber(Ref(s), Chars(a.words[0]));
     },
     "DialingCountry_IsSpecialNumber"},
    {operation_IsSpecialAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_IsSpecialAreaCode(Ref(s), Chars(a.words[0]));
     },
     "DialingCountry_IsSpecialAreaCode"},
    {operation_ShouldNormalizePhoneNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_ShouldNormalizePhoneNumber(Ref(s), Chars(a.words[0]));
     },
     "DialingCountry_ShouldNormalizePhoneNumber"},
    {operation_RemoveIgnorables.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const std::u16string kept = DialingCountry_RemoveIgnorables(Ref(s), Chars(a.words[0]));
       return kept.empty() ? 0 : NewText(kept).Value();
     },
     "DialingCountry_RemoveIgnorables"},
    {operation_StartsWithEmergencyNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_StartsWithEmergencyNumber(Ref(s), Chars(a.words[0]));
     },
     "DialingCountry_StartsWithEmergencyNumber"},
    {operation_SuggestedPhoneNumberText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return NewText(DialingCountry_SuggestedPhoneNumberText(Ref(s))).Value();
     },
     "DialingCountry_SuggestedPhoneNumberText"},
    {operation_CheckPhoneNumberAndRememberDefaults.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DialingCountry_CheckPhoneNumberAndRememberDefaults(Ref(s), W(a.words[0]), Ref(a.words[1]));
     },
     "DialingCountry_CheckPhoneNumberAndRememberDefaults"},
    {operation_MinimumAreaCodeLength.Value(), GetByte<kMinimumAreaCodeLength>, "DialingCountry_MinimumAreaCodeLength"},
    {operation_SetMinimumAreaCodeLength.Value(), SetByte<kMinimumAreaCodeLength>,
     "DialingCountry_SetMinimumAreaCodeLength"},
    {operation_MaximumAreaCodeLength.Value(), GetByte<kMaximumAreaCodeLength>, "DialingCountry_MaximumAreaCodeLength"},
    {operation_SetMaximumAreaCodeLength.Value(), SetByte<kMaximumAreaCodeLength>,
     "DialingCountry_SetMaximumAreaCodeLength"},
    {operation_MinimumLocalNumberLength.Value(), GetByte<kMinimumLocalNumberLength>,
     "DialingCountry_MinimumLocalNumberLength"},
    {operation_SetMinimumLocalNumberLength.Value(), SetByte<kMinimumLocalNumberLength>,
     "DialingCountry_SetMinimumLocalNumberLength"},
    {operation_MaximumLocalNumberLength.Value(), GetByte<kMaximumLocalNumberLength>,
     "DialingCountry_MaximumLocalNumberLength"},
    {operation_SetMaximumLocalNumberLength.Value(), SetByte<kMaximumLocalNumberLength>,
     "DialingCountry_SetMaximumLocalNumberLength"},
    {operation_SetPreferredDialingMethod.Value(), SetHalfword<kPreferredDialingMethod>,
     "DialingCountry_SetPreferredDialingMethod"},
    {operation_SetPreferredDialingSpeed.Value(), SetHalfword<kPreferredDialingSpeed>,
     "DialingCountry_SetPreferredDialingSpeed"},
    {operation_SetHasAreaCodes.Value(), SetFlag<kHasAreaCodes>, "DialingCountry_SetHasAreaCodes"},
    {operation_SetHasLocalTolls.Value(), SetFlag<kHasLocalTolls>, "DialingCountry_SetHasLocalTolls"},
    {operation_SetCanHaveMultipleOutsideLineCodes.Value(), SetFlag<kCanHaveMultipleOutsideLineCodes>,
     "DialingCountry_SetCanHaveMultipleOutsideLineCodes"},
    {operation_SetPhoneNumberFormatter.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), kFormatter, Ref(a.words[0]));
       return 0;
     },
     "DialingCountry_SetPhoneNumberFormatter"},
    {operation_ValidFromDate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kValidFromDate); },
     "DialingCountry_ValidFromDate"},
    {operation_NationalAccessConsideredSeparateFromAreaCode.Value(), GetFlag<kNationalAccessApart>,
     "DialingCountry_NationalAccessConsideredSeparateFromAreaCode"},
    {operation_SetNationalAccessConsideredSeparateFromAreaCode.Value(), SetFlag<kNationalAccessApart>,
     "DialingCountry_SetNationalAccessConsideredSeparateFromAreaCode"},
    {operation_MinimumDomesticNumberLength.Value(), GetByte<kMinimumDomesticNumberLength>,
     "DialingCountry_MinimumDomesticNumberLength"},
    {operation_MaximumDomesticNumberLength.Value(), GetByte<kMaximumDomesticNumberLength>,
     "DialingCountry_MaximumDomesticNumberLength"},
    {operation_LettersToPhoneDigitsMapping.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kKeypadTable).Value(); },
     "DialingCountry_LettersToPhoneDigitsMapping"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDialingCountryFirst);
constexpr CodeWord kFindByISOCode = kPhoneIntrinsicsFirst + 2;
const NativeRoutine kFindByISO = [](ArgumentWord code, A, uint32_t) -> ArgumentWord {
  return FindDialingCountryByISO3166Code(TextCharacters(Ref(code))).Value();
};

}  // namespace

std::span<const SystemMethod> DialingCountryOperations() { return kEntries; }
void InstallDialingCountryRoutines() {
  InstallMethods(kMethods, kDialingCountryFirst);
  InstallIntrinsic(kFindByISOCode, kFindByISO, "DialingCountry_FindDialingCountryByISO3166Code");
}
void EnterDialingCountryIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, intrinsic_FindDialingCountryByISO3166Code, kFindByISOCode);
}
