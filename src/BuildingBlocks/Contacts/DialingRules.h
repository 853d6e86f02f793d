// The dialing rules: a stored telephone number (a global phone number, a
// domestic number or a quoted one) becomes the string the telephone sends
// from the current location, with the outside-line code, carrier codes,
// national or international access code, country code and calling-card
// number it needs, and without what need not be dialed (the area code of a
// local call, the national access code of an international one).
//
// The rules read everything from the settings of the dialing countries,
// the location and its calling card, gathered here as plain records: the
// phone application's objects fill them from their fields. Texts are
// characters; "" is an empty setting.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

struct DialingCountrySettings {
  std::u16string countryCode;              // "+" and the digits
  std::u16string nationalAccessCode;
  std::u16string internationalAccessCode;
  std::u16string homeCountryDirectCode;    // a calling card's way home
  std::u16string name;
  bool hasAreaCodes = false;
  uint32_t areaCodeLength = 0;             // digits, with area codes
  uint32_t minimumDomesticNumberLength = 0;
  uint32_t maximumDomesticNumberLength = 0;
  uint32_t minimumLocalNumberLength = 0;
  uint32_t maximumLocalNumberLength = 0;
  std::vector<std::u16string> specialAreaCodes;  // toll-free codes
  std::vector<std::u16string> specialNumbers;    // emergency and service numbers
  // The keypad's letters-to-digits mapping object (Dialing.h), nil for a
  // country without one.
  RAMReference keypadTable;
};

struct CallingCardSettings {
  std::u16string cardNumber;
  std::u16string carrierCode;
  std::u16string nationalAccessCode;
  std::u16string internationalAccessCode;
  bool dialCardNumFirst = false;
  bool useCarrierCode = false;
};

struct DialingLocationSettings {
  const DialingCountrySettings* country = nullptr;
  const CallingCardSettings* callingCard = nullptr;
  std::u16string areaCode;
  std::u16string outsideLineCode;
  // A hotel: other lines for toll-free and long-distance calls.
  bool hasMultipleOutsideLineCodes = false;
  std::u16string tollFreeOutsideLineCode, longDistanceOutsideLineCode;
  bool manualDialing = false;
  bool mustDialAreaCode = false;
  bool dontDialNationalAccessLocally = false;
  bool dontDialInternationalAccessCode = false;
  bool shouldUseLongDistanceCarrierCode = false;
  std::u16string longDistanceCarrierCode;
  std::u16string internationalCarrierCode;
  bool hasLocalTolls = false;
  std::vector<std::u16string> localTolls;
};

// Where the rules look: the location (nil: none), the system's own country
// and the other countries, by code.
struct DialingWorld {
  const DialingLocationSettings* location = nullptr;
  const DialingCountrySettings* systemCountry = nullptr;
  std::vector<const DialingCountrySettings*> countries;
};

enum class NumberValidity : uint32_t { kValid = 0, kTooShort = 1, kTooLong = 2 };

// The portions a user who dials by hand is shown, by kind.
enum class DialablePortion : uint32_t {
  kOutsideLineCode = 1,
  kCarrierCode = 2,
  kInternationalAccessCode = 3,
  kCountryCode = 4,
  kCardNationalAccessCode = 5,
  kNationalAccessCode = 6,
  kNumber = 7,
  kCardNumber = 8,
  kInternationalDirectAccess = 9,
};

struct DialableNumber {
  bool dialable = false;
  std::u16string dialString;
  bool isLongDistance = false;
  bool isCallingCardCall = false;
  // What a calling-card call dials after the card's prompt.
  std::u16string numberToDial;
  std::vector<std::pair<DialablePortion, std::u16string>> manualPortions;
};

const DialingCountrySettings* FindDialingCountryByCountryCode(const DialingWorld& world, const std::u16string& code);
// A text without a tab is its own domestic part, in the origin country.
const DialingCountrySettings* PhoneNumberToDialingCountry(const DialingWorld& world, const std::u16string& number);

struct NumberRanges {
  uint32_t areaStart = 0, areaLength = 0, localStart = 0, localLength = 0;
};
NumberValidity CheckPhoneNumber(const DialingWorld& world, const std::u16string& number, NumberRanges* ranges);

// The dial string of the number, nothing dialable for an invalid number.
DialableNumber CreateDialableNumber(const DialingWorld& world, std::u16string number);
// The whole sequence for a one-pass dialer: a calling-card call's card
// part, five pauses and the destination.
std::u16string LocalizedWithCallingCard(const DialingWorld& world, const std::u16string& number, bool* usesCard);

// The keypad's digits for the letters of the text (upper-cased first),
// every character of it; answers how many were mapped.
uint32_t MapPhoneKeys(const DialingCountrySettings* country, std::u16string& text);

// The announcement that tells why the number is refused, nil for a valid
// one: iPhoneNumberTooLongAnnouncement for too long; for too short,
// iInvalidPhoneNumber where the destination country has area codes, else
// iPhoneNumberTooShortAnnouncement.
RAMReference PhoneNumberValidityAnnouncement(const DialingWorld& world, const std::u16string& number);
