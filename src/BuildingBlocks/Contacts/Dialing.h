// Class Dialing: the rules that read and write stored telephone numbers.
// A global phone number is a text of tab-separated parts: 0 the country
// code, 1 the domestic number, 2 the extension (optional); a text without a
// tab is a domestic number. A number holding a double quote or an
// apostrophe is quoted (dialed as written); one holding ",", "*" or "#"
// has control characters and is not rewritten.
//
// A keypad table (a dialing country's letters-to-digits mapping object)
// is its extra data, big-endian 16-bit values: the format (0), the number
// of ranges, then per range its first and last character and the table
// position (from 1, in 16-bit units from the table's start) of the first
// one's mapped character; the mapped characters follow the ranges.
//
// The rules read the image's objects by the operations they answer: the
// current location (iCurrentDialingLocation), its calling card, the
// dialing countries (iSystemDialingCountry, iDialingCountries) and each
// country's phone number formatter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

class IntrinsicTable;

inline constexpr uint32_t kMaxLettersPerDigit = 32;

// The results of the number check.
inline constexpr uint32_t kNumberIsValid = 0;
inline constexpr uint32_t kNumberIsTooShort = 1;
inline constexpr uint32_t kNumberIsTooLong = 2;

// A range of characters of a number: where it starts and how many.
struct PhoneNumberRange {
  uint32_t start = 0, length = 0;
};

// The kinds of the portions a user who dials by hand is shown: line k of
// iDialablePortions labels portion k.
namespace dialable_portion {
inline constexpr uint32_t kOutsideLineCode = 1;
inline constexpr uint32_t kCarrierCode = 2;
inline constexpr uint32_t kInternationalAccessCode = 3;
inline constexpr uint32_t kCountryCode = 4;
inline constexpr uint32_t kCardNationalAccessCode = 5;
inline constexpr uint32_t kNationalAccessCode = 6;
inline constexpr uint32_t kNumber = 7;
inline constexpr uint32_t kCardNumber = 8;
inline constexpr uint32_t kInternationalDirectAccess = 9;
}  // namespace dialable_portion

// The dialing countries; the portions of the last dial string for manual
// dialing ("label, tab, digits" texts) and their labels, one a line; what
// a calling-card call dials after the card's prompt; the announcement of a
// special number that cannot be dialed from abroad and its template (line
// 1 the number, 2 the destination's name, 3 the origin's).
extern RAMReference iDialingCountries;
extern RAMReference iManualDialList;
extern RAMReference iDialablePortions;
extern RAMReference iNumberToDial;
extern RAMReference iCantDialSpecialNumbersInternationally;
extern RAMReference iCantDialSpecialNumbersInternationallyText;

// The parts of a number's characters (one for a text without a tab).
std::vector<std::u16string> PhoneNumberParts(const std::u16string& number);
// Part n as a new text, nil when the number is empty or has fewer parts.
RAMReference PhoneNumberPartText(RAMReference number, uint32_t part);
// Replaces part n in place, adding the tabs of missing parts.
void SetPhoneNumberPartText(RAMReference number, uint32_t part, RAMReference text);
bool IsQuotedPhoneNumber(RAMReference number);
bool HasPhoneControlCharacters(RAMReference number);

// Upper-cases the text and maps each character the table maps, the whole
// text (in place); answers the number of characters mapped.
uint32_t MapPhoneKeysWithTable(RAMReference table, RAMReference text);
// The letters the table puts on the digit, in table order (fewer than 32),
// nil when there are none.
RAMReference PhoneDigitToLettersWithTable(RAMReference table, char16_t digit);

// The class's operations, all intrinsics.
RAMReference Dialing_FindDialingCountryByCountryCode(RAMReference code);
// The country of part 0; a text without a tab is a domestic number of the
// origin country (the location's, else iSystemDialingCountry).
RAMReference Dialing_PhoneNumberToDialingCountry(RAMReference number);
RAMReference Dialing_GlobalPhoneNumberFromDomesticNumber(RAMReference country, RAMReference number);
// Of a telephone address: country code, tab, telephone and, with an
// extension, a tab and the extension; nil unless that is a valid number.
RAMReference Dialing_GlobalPhoneNumber(RAMReference telephone);
RAMReference Dialing_NormalizedPhoneNumber(RAMReference number, uint32_t phoneType, bool include);
bool Dialing_IsInternational(RAMReference number);
// One of kNumberIsValid, kNumberIsTooShort, kNumberIsTooLong; the ranges
// (either may be null) are positions in the whole number, cleared unless
// it is valid.
uint32_t Dialing_CheckPhoneNumber(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local);
bool Dialing_IsValidPhoneNumber(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local);
bool Dialing_IsValidPhoneNumberWithAnnouncement(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local);
// The dial string from the current location, nil for a number that cannot
// be dialed (the flags, either may be null, then cleared). The number is
// trimmed in place.
RAMReference Dialing_CreateDialableNumber(RAMReference number, uint8_t* longDistance, uint8_t* callingCard);
RAMReference Dialing_LocalizedPhoneNumber(RAMReference number, uint8_t* longDistance);
RAMReference Dialing_LocalizedWithCallingCard(RAMReference number, uint8_t* usesCard);
bool Dialing_UsesCallingCard(RAMReference number);
bool Dialing_IsLongDistance(RAMReference number);
uint32_t Dialing_MapPhoneKeys(RAMReference country, RAMReference text);
RAMReference Dialing_PhoneDigitToLetters(RAMReference country, char16_t digit);

void InstallDialingRoutines();
// The intrinsics' entries in the table (a world that makes its own).
void EnterDialingIntrinsics(IntrinsicTable table);
