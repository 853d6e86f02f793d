/*
 * Turns a stored telephone number into the string to dial from a given location, and checks a
 * number's length and layout. The functions read a DialingWorld of plain settings: the location,
 * its country and calling card, and the known countries. CreateDialableNumber first runs
 * CheckPhoneNumber, then gives the number to a Dialer, whose constructor works out origin,
 * destination, card and area codes. Dial then chooses the domestic or international steps, which
 * rewrite the number and collect prefixes, and adds the outside line code last because that choice
 * depends on what those steps found. Letters are mapped to digits before anything is measured.
 */
#include "BuildingBlocks/Contacts/DialingRules.h"

#include <algorithm>

#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "Underpinnings/Kernel/TextCharacters.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::u16string DigitsOnly(const std::u16string& text) {
  std::u16string digits;
  for (char16_t c : text)
    if (IsDigit(c)) digits += c;
  return digits;
}

std::u16string Trimmed(const std::u16string& text) {
  size_t first = 0, end = text.size();
  while (first < end && IsWhite(text[first])) ++first;
  while (end > first && IsWhite(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::vector<std::u16string> Parts(const std::u16string& number) { return PhoneNumberParts(number); }

bool HasTab(const std::u16string& number) { return number.find(u'\t') != std::u16string::npos; }
bool IsQuoted(const std::u16string& number) { return number.find_first_of(u"\"'") != std::u16string::npos; }
bool HasControls(const std::u16string& number) { return number.find_first_of(u",*#") != std::u16string::npos; }

// The domestic part and where it begins in the whole number.
std::pair<std::u16string, size_t> DomesticPart(const std::u16string& number) {
  const size_t tab = number.find(u'\t');
  // Without a tab the whole text is domestic, at offset 0; otherwise the part ends at the second
  // tab, if there is one. "1", tab, "4155550123", tab, "77" gives "4155550123" and offset 2.
  if (tab == std::u16string::npos) return {number, 0};
  const size_t end = number.find(u'\t', tab + 1);
  return {number.substr(tab + 1, end == std::u16string::npos ? std::u16string::npos : end - tab - 1), tab + 1};
}

bool Contains(const std::vector<std::u16string>& list, const std::u16string& text) {
  // An empty text never matches, so a number without digits is not special and a missing area code
  // is not a special one, even if the list holds an empty entry.
  return !text.empty() && std::find(list.begin(), list.end(), text) != list.end();
}

bool IsSpecialNumber(const DialingCountrySettings* country, const std::u16string& number) {
  // Only the number is reduced to digits; the list's entries are compared as they stand, so an
  // entry with spaces or dashes would never match.
  return country != nullptr && Contains(country->specialNumbers, DigitsOnly(number));
}

// Where the number begins with the country's national access code (its
// digits, then a white space or the end of a digit run of the code's own
// length), the length to take away with one following white space; 0 when
// it does not.
size_t NationalAccessCodeLength(const DialingCountrySettings* country, const std::u16string& number) {
  if (country == nullptr || country->nationalAccessCode.empty()) return 0;
  const std::u16string& code = country->nationalAccessCode;
  size_t at = 0;
  while (at < number.size() && IsWhite(number[at])) ++at;
  if (number.compare(at, code.size(), code) != 0) return 0;
  size_t end = at + code.size();
  // "1 415 ..." takes the code; "14155550123" takes it only when the rest
  // is as long as an area code and a local number.
  if (end < number.size() && IsWhite(number[end])) return end + 1;
  // With code "1", area codes of 3 and local numbers of at least 7 digits, "14155550123" leaves 10
  // digits and answers 1, while "1415555" leaves 6 and answers 0. Without area codes an unspaced
  // code is never recognized.
  const size_t rest = DigitsOnly(number.substr(end)).size();
  return country->hasAreaCodes && rest >= country->areaCodeLength + std::max(1u, country->minimumLocalNumberLength)
             ? end
             : 0;
}

std::u16string OmitNationalAccessCode(const DialingCountrySettings* country, const std::u16string& number) {
  return number.substr(NationalAccessCodeLength(country, number));
}

std::u16string IncludeNationalAccessCode(const DialingCountrySettings* country, const std::u16string& number) {
  // A number that already begins with the code is returned unchanged, so the code is not doubled:
  // "415 555 0123" becomes "1 415 555 0123", and that text stays as it is on a second call.
  if (country == nullptr || country->nationalAccessCode.empty() || NationalAccessCodeLength(country, number) != 0)
    return number;
  return country->nationalAccessCode + u" " + number;
}

// The area code at the number's front: the first areaCodeLength digits
// (after a national access code where it is allowed), when a local number
// of the country's least length follows them. Start and end are positions
// in the number.
struct AreaCode {
  std::u16string digits;
  size_t start = 0, end = 0;
};
AreaCode ExtractAreaCode(const DialingCountrySettings* country, const std::u16string& number, bool allowNational) {
  AreaCode found;
  if (country == nullptr || !country->hasAreaCodes || country->areaCodeLength == 0) return found;
  size_t at = allowNational ? NationalAccessCodeLength(country, number) : 0;
  // Only white space and an opening parenthesis may stand before the area code; any other
  // character means that none is found.
  while (at < number.size() && !IsDigit(number[at])) {
    if (!IsWhite(number[at]) && number[at] != u'(') return found;
    ++at;
  }
  size_t end = at;
  while (end < number.size() && IsDigit(number[end]) && end - at < country->areaCodeLength) ++end;
  if (end - at < country->areaCodeLength) return found;
  // The closing parenthesis belongs to the area code's extent but not to its digits: "(415) 555
  // 0123" gives digits "415", start 1 and end 5.
  if (end < number.size() && number[end] == u')') ++end;
  // Too few digits after the candidate mean that it is really part of a local number, so "555
  // 0123" does not yield the area code "555" where local numbers need 7 digits.
  if (DigitsOnly(number.substr(end)).size() < std::max(1u, country->minimumLocalNumberLength)) return found;
  found.digits = number.substr(at, country->areaCodeLength);
  found.start = at;
  found.end = end;
  return found;
}

bool LocalNumberFits(const DialingCountrySettings* country, const std::u16string& local) {
  const size_t n = DigitsOnly(local).size();
  // A least length of 0 still demands one digit, and a greatest length of 0 means there is no
  // upper limit.
  return n >= std::max(1u, country->minimumLocalNumberLength) &&
         (country->maximumLocalNumberLength == 0 || n <= country->maximumLocalNumberLength);
}

// The work of one dial string.
class Dialer {
 public:
  // Gathers everything Dial decides on. The order matters: the destination must be known before
  // the number's letters are mapped with its table, and the mapping must precede the search for an
  // area code.
  Dialer(const DialingWorld& world, std::u16string given) : world(world), location(world.location) {
    given = Trimmed(given);
    origin = location != nullptr ? location->country : nullptr;
    const std::u16string originCode = origin != nullptr ? origin->countryCode : u"";
    destination = PhoneNumberToDialingCountry(world, given);
    destinationCode = HasTab(given) ? Parts(given)[0] : originCode;
    // Codes are compared by their digits alone, and a call counts as international only when both
    // are known; an unknown origin or destination code makes it domestic.
    international = !originCode.empty() && !destinationCode.empty() &&
                    DigitsOnly(originCode) != DigitsOnly(destinationCode);
    if (location != nullptr && location->callingCard != nullptr) {
      const CallingCardSettings& card = *location->callingCard;
      cardNumber = card.cardNumber;
      carrierCode = card.carrierCode;
      // The card's texts are mapped with the origin's keypad table, the number below with the
      // destination's.
      MapPhoneKeys(origin, cardNumber);
      MapPhoneKeys(origin, carrierCode);
      // A card without a number is treated as no card at all.
      callingCard = !cardNumber.empty();
      cardFirst = card.dialCardNumFirst;
      useCarrierCode = card.useCarrierCode;
    }
    number = DomesticPart(given).first;
    // Letters become their keys' digits before the area code is looked
    // for, so that a local number spelt in letters is as long as its
    // digits.
    MapPhoneKeys(destination, number);
    result.dialable = true;
    manual = location != nullptr && location->manualDialing;
    quoted = IsQuoted(given);
    if (!quoted) {
      deviceAreaCode = location != nullptr ? location->areaCode : u"";
      // A national access code is skipped only for domestic calls; in an international number the
      // area code must come first.
      toAreaCode = ExtractAreaCode(destination, number, !international).digits;
      specialAreaCode = destination != nullptr && Contains(destination->specialAreaCodes, toAreaCode);
    }
  }

  // Runs once per Dialer, since the steps change the number and the flags in place. Quoted,
  // special and control-character numbers bypass the card and both Process methods.
  DialableNumber Dial() {
    if (quoted) {
      callingCard = false;
    } else if (IsSpecialNumber(destination, number) || HasControls(number)) {
      callingCard = false;
      // A special number, or below one with a special area code, is refused from another country
      // by answering a default result in place of the one being built.
      if (international && IsSpecialNumber(destination, number)) return {};
    } else if (international) {
      if (specialAreaCode) return {};
      if (callingCard && origin != nullptr) TryInternationalDirectAccess();
      // Tested again because TryInternationalDirectAccess may have cleared the flag, which turns
      // the call into a domestic one through the home country's access number.
      if (international)
        ProcessInternational();
      else
        ProcessDomestic();
    } else {
      ProcessDomestic();
    }
    if (!quoted) AppendDialingPrefixes();
    // When the card number goes first, the number is dialed later and is already in numberToDial,
    // so it must not be added here as well.
    if (!(callingCard && cardFirst)) result.dialString += number;
    result.isLongDistance = longDistance;
    result.isCallingCardCall = callingCard;
    return result;
  }

 private:
  void AppendWithSpace(const std::u16string& text) {
    if (!text.empty()) result.dialString += text + u" ";
  }
  void Portion(DialablePortion kind, const std::u16string& text) {
    // Portions are collected only for manual dialing, and empty ones are left out.
    if (manual && !text.empty()) result.manualPortions.emplace_back(kind, text);
  }

  // The answer depends on longDistance and specialAreaCode, so it is meaningful only after these
  // are settled. A special area code takes precedence over long distance, and a location without
  // multiple codes uses its one code for every call.
  std::u16string OutsideLineCode() const {
    if (location == nullptr) return u"";
    if (!location->hasMultipleOutsideLineCodes) return location->outsideLineCode;
    if (specialAreaCode) return location->tollFreeOutsideLineCode;
    if (longDistance) return location->longDistanceOutsideLineCode;
    return location->outsideLineCode;
  }

  bool IsLocalToll(const std::u16string& local) const {
    if (location == nullptr || !location->hasLocalTolls || location->localTolls.empty()) return false;
    // The first entry's length decides how many characters are compared, so entries of another
    // length cannot match. With "976" first, "976 1234" is looked up as "976".
    const size_t length = location->localTolls.front().size();
    const size_t at = std::find_if(local.begin(), local.end(), IsDigit) - local.begin();
    if (at == local.size()) return false;
    return Contains(location->localTolls, local.substr(at, length));
  }

  // The carrier code of a calling-card call, and whether to wait after it.
  bool AppendCarrierCode() {
    if (!useCarrierCode) return false;
    AppendWithSpace(carrierCode);
    Portion(DialablePortion::kCarrierCode, carrierCode);
    // A carrier code at least as long as a local number is itself a number to call, so the caller
    // must pause before sending more. With a least length of 7, an 11-character code waits and a
    // 5-character one does not.
    return destination == nullptr || carrierCode.size() >= destination->minimumLocalNumberLength;
  }
  // Sets aside all that has been collected so far, with the card number at its end, and empties
  // the dial string. AppendDialingPrefixes puts it back for a card-first call, replacing the dial
  // string, so text added to that string in between would be lost.
  void SaveCardNumber() {
    result.dialString += cardNumber;
    savedCardNumber = result.dialString;
    result.dialString.clear();
    Portion(DialablePortion::kCardNumber, cardNumber);
  }

  void ProcessDomestic() {
    if (destination == nullptr) return;
    // The location has an area code but the number yields none: the number is emptied, which makes
    // AppendDialingPrefixes return at once and leaves the dial string empty.
    if (toAreaCode.empty() && !deviceAreaCode.empty()) {
      result.dialString.clear();
      number.clear();
      longDistance = specialAreaCode = callingCard = false;
      return;
    }
    // A call to a special area code is not charged to the card.
    if (callingCard && specialAreaCode) callingCard = false;
    // For a card-first call the card's national access code must follow the card number, so it is
    // kept here and put before the number at the end. Code "0" and "415 555 0123" give "0 415 555
    // 0123".
    std::u16string heldBack;
    if (callingCard) {
      const bool wait = AppendCarrierCode();
      const std::u16string& code = location->callingCard->nationalAccessCode;
      if (!code.empty()) {
        if (cardFirst) {
          heldBack = code + u" ";
        } else {
          if (wait) result.dialString += u",,";
          AppendWithSpace(code);
          Portion(DialablePortion::kCardNationalAccessCode, code);
        }
      }
      if (wait) result.dialString += u",,";
      if (cardFirst) SaveCardNumber();
    }
    // A call is local only when both area codes are known and have the same digits.
    longDistance = toAreaCode.empty() || deviceAreaCode.empty() || DigitsOnly(toAreaCode) != DigitsOnly(deviceAreaCode);
    if (longDistance) {
      if (!specialAreaCode && !callingCard && location->shouldUseLongDistanceCarrierCode)
        AppendWithSpace(location->longDistanceCarrierCode);
      if (!callingCard) {
        // An outside line code marked with "!" stands in for the national access code, which is
        // then removed from the number but still listed as a portion. The mark itself is dropped
        // in AppendDialingPrefixes.
        if (OutsideLineCode().find(u'!') != std::u16string::npos) {
          number = OmitNationalAccessCode(destination, number);
          Portion(DialablePortion::kNationalAccessCode, destination->nationalAccessCode);
        } else {
          number = IncludeNationalAccessCode(destination, number);
        }
      }
    } else {
      const AreaCode area = ExtractAreaCode(destination, number, true);
      if (callingCard) {
        // Within the same area a card call still counts as long distance, which also selects the
        // long-distance outside line code.
        longDistance = true;
      } else {
        bool dialNationalAccess;
        if (location->mustDialAreaCode) {
          dialNationalAccess = !location->dontDialNationalAccessLocally;
        } else {
          size_t end = area.end;
          // The erased part runs from the front through the area code and one white space, so a
          // national access code before it goes too: "1 (415) 555 0123" becomes "555 0123".
          if (end < number.size() && IsWhite(number[end])) ++end;
          number.erase(0, end);
          // Must follow the erasure, since the toll prefixes are looked for at the front of the
          // local number.
          dialNationalAccess = IsLocalToll(number);
        }
        if (dialNationalAccess) {
          // Where the area code was kept, the number may still carry the national access code; it
          // is removed first so that the code is not dialed twice.
          number = OmitNationalAccessCode(destination, number);
          AppendWithSpace(destination->nationalAccessCode);
          Portion(DialablePortion::kNationalAccessCode, destination->nationalAccessCode);
        }
      }
    }
    number = heldBack + number;
  }

  void ProcessInternational() {
    // The national access code is for calls within the destination country and must not follow its
    // country code.
    number = OmitNationalAccessCode(destination, number);
    const std::u16string countryDigits = DigitsOnly(destinationCode);
    if (callingCard) {
      const bool wait = AppendCarrierCode();
      if (wait) result.dialString += u",,";
      const std::u16string& access = location->callingCard->internationalAccessCode;
      if (cardFirst) {
        SaveCardNumber();
        // For manual dialing the number stays bare, as the access and country codes are shown as
        // portions of their own. Otherwise access "011" and country "44" make it "011 44 " and the
        // number, all dialed after the card.
        if (!manual) number = access + u" " + countryDigits + u" " + number;
      } else {
        AppendWithSpace(access);
        AppendWithSpace(countryDigits);
      }
      Portion(DialablePortion::kInternationalAccessCode, access);
      Portion(DialablePortion::kCountryCode, countryDigits);
      return;
    }
    if (origin == nullptr) return;
    std::u16string prefix;
    if (!location->internationalCarrierCode.empty()) prefix += location->internationalCarrierCode + u" ";
    if (!location->dontDialInternationalAccessCode && !origin->internationalAccessCode.empty())
      prefix += origin->internationalAccessCode + u" ";
    if (!prefix.empty()) {
      result.dialString += prefix;
      // The carrier and access codes form one portion, without the trailing space.
      Portion(DialablePortion::kInternationalAccessCode, prefix.substr(0, prefix.size() - 1));
    }
    if (!destinationCode.empty()) {
      AppendWithSpace(countryDigits);
      Portion(DialablePortion::kCountryCode, countryDigits);
    }
  }

  void TryInternationalDirectAccess() {
    // Applies only to card calls to the system country, which are placed through the origin's
    // direct code instead of a carrier.
    if (destination == nullptr || destination != world.systemCountry) return;
    const std::u16string direct = origin->homeCountryDirectCode + u",";
    AppendWithSpace(direct);
    Portion(DialablePortion::kInternationalDirectAccess, direct);
    international = false;
    // Without the carrier code AppendCarrierCode asks for no wait; the comma after the direct code
    // already gives the pause.
    useCarrierCode = false;
  }

  void AppendDialingPrefixes() {
    if (number.empty()) return;
    if (callingCard && cardFirst) {
      // Splits a card call in two: the dial string holds what is dialed at once, numberToDial what
      // follows the prompt. That is the number when the card goes first, otherwise the card
      // number.
      result.numberToDial = number;
      result.dialString = savedCardNumber;
    } else if (callingCard) {
      result.numberToDial = cardNumber;
    }
    std::u16string code = OutsideLineCode();
    if (!code.empty() && code.back() == u'!') code.pop_back();
    if (!code.empty()) {
      // Puts exactly one comma after the outside line code: both "9" and "9," lead to "9, " before
      // the rest.
      result.dialString = code + (code.back() == u',' ? u"" : u",") + u" " + result.dialString;
      // The code is known last but dialed first, so its portion goes to the front of the list.
      if (manual) result.manualPortions.insert(result.manualPortions.begin(), {DialablePortion::kOutsideLineCode, code});
    }
    Portion(DialablePortion::kNumber, number);
    if (callingCard && !cardFirst) Portion(DialablePortion::kCardNumber, cardNumber);
  }

  // Held by reference, so the world must outlive the Dialer.
  const DialingWorld& world;
  const DialingLocationSettings* location;
  const DialingCountrySettings* origin = nullptr;
  const DialingCountrySettings* destination = nullptr;
  std::u16string destinationCode, number, cardNumber, carrierCode, savedCardNumber, deviceAreaCode, toAreaCode;
  bool international = false, callingCard = false, cardFirst = false, useCarrierCode = false, manual = false;
  // longDistance starts as true and stays so on the paths that do not reach ProcessDomestic, which
  // includes international calls.
  bool quoted = false, specialAreaCode = false, longDistance = true;
  DialableNumber result;
};

}  // namespace

const DialingCountrySettings* FindDialingCountryByCountryCode(const DialingWorld& world, const std::u16string& code) {
  if (code.empty()) return nullptr;
  // The system country wins over others that share its code; after it, the first match in the list
  // is taken. The codes are compared as whole texts.
  if (world.systemCountry != nullptr && world.systemCountry->countryCode == code) return world.systemCountry;
  for (const DialingCountrySettings* country : world.countries)
    if (country != nullptr && country->countryCode == code) return country;
  return nullptr;
}

const DialingCountrySettings* PhoneNumberToDialingCountry(const DialingWorld& world, const std::u16string& number) {
  if (!HasTab(number)) {
    if (world.location != nullptr && world.location->country != nullptr) return world.location->country;
    return world.systemCountry;
  }
  // An empty part 0 finds no country, so a number that starts with a tab answers null and does not
  // fall back to the origin.
  return FindDialingCountryByCountryCode(world, Parts(number)[0]);
}

NumberValidity CheckPhoneNumber(const DialingWorld& world, const std::u16string& number, NumberRanges* ranges) {
  NumberRanges found;
  // Cleared before any return, so the caller sees old ranges on no path. Quoted, control-character
  // and special numbers, and those of an unknown country, are valid with empty ranges.
  if (ranges != nullptr) *ranges = found;
  if (IsQuoted(number) || HasControls(number)) return NumberValidity::kValid;
  const DialingCountrySettings* country = PhoneNumberToDialingCountry(world, number);
  if (country == nullptr) return NumberValidity::kValid;
  auto [domestic, offset] = DomesticPart(number);
  if (domestic.empty()) return NumberValidity::kTooShort;
  // Letters count as the digits of their keys (one for one, so the ranges
  // stay where they are).
  MapPhoneKeys(country, domestic);
  // Must come before the length checks, which would call a short special number too short.
  if (IsSpecialNumber(country, domestic)) return NumberValidity::kValid;
  if (DigitsOnly(domestic).empty()) return NumberValidity::kTooShort;
  const size_t n = DigitsOnly(OmitNationalAccessCode(country, domestic)).size();
  if (country->maximumDomesticNumberLength != 0 && n > country->maximumDomesticNumberLength)
    return NumberValidity::kTooLong;
  std::u16string local = domestic;
  size_t localStart = 0;
  if (country->hasAreaCodes) {
    const AreaCode area = ExtractAreaCode(country, domestic, true);
    if (area.digits.empty()) return NumberValidity::kTooShort;
    if (country->minimumDomesticNumberLength != 0 && n < country->minimumDomesticNumberLength)
      return NumberValidity::kTooShort;
    // The offset turns positions in the domestic part into positions in the whole number. For "1",
    // tab, "415 555 0123" it is 2, so the area code is at 2 with length 3 and the local number at
    // 6 with length 8.
    found.areaStart = uint32_t(offset + area.start);
    found.areaLength = uint32_t(area.end - area.start);
    localStart = area.end;
    while (localStart < domestic.size() && IsWhite(domestic[localStart])) ++localStart;
    local = domestic.substr(localStart);
  }
  if (LocalNumberFits(country, local)) {
    found.localStart = uint32_t(offset + localStart);
    found.localLength = uint32_t(local.size());
    if (ranges != nullptr) *ranges = found;
    return NumberValidity::kValid;
  }
  if (country->hasAreaCodes) return NumberValidity::kTooShort;
  return country->maximumLocalNumberLength != 0 && n > country->maximumLocalNumberLength ? NumberValidity::kTooLong
                                                                                          : NumberValidity::kTooShort;
}

DialableNumber CreateDialableNumber(const DialingWorld& world, std::u16string number) {
  // The digits are tested separately because the check accepts quoted and control-character texts
  // that hold none, such as "*#".
  if (DigitsOnly(number).empty() || CheckPhoneNumber(world, number, nullptr) != NumberValidity::kValid) return {};
  return Dialer(world, number).Dial();
}

std::u16string LocalizedWithCallingCard(const DialingWorld& world, const std::u16string& number, bool* usesCard) {
  const DialableNumber made = CreateDialableNumber(world, number);
  if (usesCard != nullptr) *usesCard = made.isCallingCardCall;
  if (!made.isCallingCardCall) return made.dialString;
  // The commas are pauses that leave time for the card's prompt before the second part is sent.
  return made.dialString + u",,,,," + made.numberToDial;
}

uint32_t MapPhoneKeys(const DialingCountrySettings* country, std::u16string& text) {
  if (country == nullptr || country->keypadTable.IsNil() || text.empty()) return 0;
  // The table works on a text object, so a copy is mapped, and the caller's text is replaced only
  // when something was mapped.
  const RAMReference mapped = NewTextOfCharacters(text);
  const uint32_t count = MapPhoneKeysWithTable(country->keypadTable, mapped);
  if (count != 0) text = TextCharacters(mapped);
  return count;
}

RAMReference PhoneNumberValidityAnnouncement(const DialingWorld& world, const std::u16string& number) {
  switch (CheckPhoneNumber(world, number, nullptr)) {
    case NumberValidity::kValid: return nilObject;
    case NumberValidity::kTooLong: return iPhoneNumberTooLongAnnouncement;
    case NumberValidity::kTooShort: break;
  }
  const DialingCountrySettings* country = PhoneNumberToDialingCountry(world, number);
  // Where there are area codes, too short may also mean that the area code is missing, hence the
  // more general announcement.
  return country != nullptr && country->hasAreaCodes ? iInvalidPhoneNumber : iPhoneNumberTooShortAnnouncement;
}
