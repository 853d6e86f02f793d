// Class DialingCountry (95): the telephone conventions of one country. Its
// fields, after the sort text of HasSortText, are the code, the access
// codes (one a line: international, national, home-country direct, ISO
// 3166), the last area code dialed, the formatter, the keypad letters, the
// three pattern lists, the validity date, the preferred dialing method and
// speed, six length bounds and a flag byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Applications/Phone/PhoneNumberFormatter.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "DialingCountry.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDialingCountryClass = DialingCountry_;
inline constexpr uint32_t kDialingCountryFixedWords = _DialingCountry_leafSize_ / 4 + _DialingCountry_fixedOffset_ / 4;

namespace dialing_country {
inline constexpr uint32_t kCountryCode = _DialingCountry_countryCode_fixedOffset_;
inline constexpr uint32_t kAccessCodes = _DialingCountry_accessCodes_fixedOffset_;
inline constexpr uint32_t kLastAreaCodeDialed = _DialingCountry_lastAreaCodeDialed_fixedOffset_;
inline constexpr uint32_t kFormatter = _DialingCountry_phoneNumberFormatter_fixedOffset_;
inline constexpr uint32_t kKeypadTable = _DialingCountry_lettersToPhoneDigitsMapping_fixedOffset_;
inline constexpr uint32_t kSpecialNumbers = _DialingCountry_specialNumbers_fixedOffset_;
inline constexpr uint32_t kEmergencyNumbers = _DialingCountry_emergencyNumbers_fixedOffset_;
inline constexpr uint32_t kSpecialAreaCodes = _DialingCountry_specialAreaCodes_fixedOffset_;
inline constexpr uint32_t kValidFromDate = _DialingCountry_validFromDate_fixedOffset_;
inline constexpr uint32_t kPreferredDialingMethod = _DialingCountry_preferredDialingMethod_fixedOffset_;
inline constexpr uint32_t kPreferredDialingSpeed = _DialingCountry_preferredDialingSpeed_fixedOffset_;
inline constexpr uint32_t kMinimumAreaCodeLength = _DialingCountry_minimumAreaCodeLength_fixedOffset_;
inline constexpr uint32_t kMaximumAreaCodeLength = _DialingCountry_maximumAreaCodeLength_fixedOffset_;
inline constexpr uint32_t kMinimumLocalNumberLength = _DialingCountry_minimumLocalNumberLength_fixedOffset_;
inline constexpr uint32_t kMaximumLocalNumberLength = _DialingCountry_maximumLocalNumberLength_fixedOffset_;
inline constexpr uint32_t kMinimumDomesticNumberLength = _DialingCountry_minimumDomesticNumberLength_fixedOffset_;
inline constexpr uint32_t kMaximumDomesticNumberLength = _DialingCountry_maximumDomesticNumberLength_fixedOffset_;
inline constexpr uint32_t kFlags = _DialingCountry_countryFlags_fixedOffset_;

// The bits of the flag byte.
inline constexpr uint8_t kIsBuiltIn = 0x80;
inline constexpr uint8_t kMustDialAreaCode = 0x40;
inline constexpr uint8_t kHasAreaCodes = 0x20;
inline constexpr uint8_t kHasLocalTolls = 0x10;
inline constexpr uint8_t kCanHaveMultipleOutsideLineCodes = 0x08;
inline constexpr uint8_t kNationalAccessApart = 0x04;

// The lines of accessCodes.
inline constexpr uint32_t kInternationalAccessCodeLine = 1;
inline constexpr uint32_t kNationalAccessCodeLine = 2;
inline constexpr uint32_t kHomeCountryDirectCodeLine = 3;
inline constexpr uint32_t kISO3166CountryCodeLine = 4;
}  // namespace dialing_country

// The lists that pair changed country codes, old and new, most recent
// first (nil until the first change), and the countries.
extern RAMReference iDialingCountries;
extern RAMReference iChangedDialingCountries;
extern RAMReference iChangedToDialingCountries;
// The text before an extension in a laid-out number.
extern RAMReference iPhoneExtensionPrefixText;

// What the formatter and the rules read of the country (nil: nothing).
CountryRules ReadCountryRules(RAMReference country);

bool DialingCountry_Flag(RAMReference self, uint8_t bit);
void DialingCountry_SetFlag(RAMReference self, uint8_t bit, bool on);
std::u16string DialingCountry_CountryCode(RAMReference self);
void DialingCountry_SetCountryCode(RAMReference self, RAMReference text);
// Line 1 to 4 of the access codes, and replacing it.
std::u16string DialingCountry_AccessCodeLine(RAMReference self, uint32_t line);
void DialingCountry_SetAccessCodeLine(RAMReference self, uint32_t line, const std::u16string& code);
void DialingCountry_SetLastAreaCodeDialed(RAMReference self, RAMReference text);
bool DialingCountry_ValidAreaCode(RAMReference self, const std::u16string& areaCode);
bool DialingCountry_SharesCountryCode(RAMReference self, RAMReference other);
int32_t DialingCountry_IncludeOrOmitNationalAccessCode(RAMReference self, RAMReference number, bool include);
bool DialingCountry_IsSpecialNumber(RAMReference self, const std::u16string& number);
bool DialingCountry_IsSpecialAreaCode(RAMReference self, const std::u16string& areaCode);
bool DialingCountry_ShouldNormalizePhoneNumber(RAMReference self, const std::u16string& number);
std::u16string DialingCountry_RemoveIgnorables(RAMReference self, const std::u16string& text);
bool DialingCountry_StartsWithEmergencyNumber(RAMReference self, const std::u16string& number);
std::u16string DialingCountry_SuggestedPhoneNumberText(RAMReference self);
// May rewrite the number text in normal form.
bool DialingCountry_CheckPhoneNumberAndRememberDefaults(RAMReference self, uint32_t attribute, RAMReference number);

// The country of the code (the system dialing country first, then
// iDialingCountries), nil when none has it.
RAMReference FindDialingCountryByCountryCode(const std::u16string& code);
// The country whose ISO 3166 code (line 4 of its access codes) is the
// given one, letter case aside; nil when none has it.
RAMReference FindDialingCountryByISO3166Code(const std::u16string& code);

std::span<const SystemMethod> DialingCountryOperations();
void InstallDialingCountryRoutines();
// The intrinsic's entry in the table (a world that makes its own).
void EnterDialingCountryIntrinsics(IntrinsicTable table);
