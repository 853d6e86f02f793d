/*
 * Turns a stored phone number into the characters to dial from the current location. A number is a
 * text of tab-separated parts: country code, domestic number and perhaps an extension; without a
 * tab the whole text is domestic. Dialing_CreateDialableNumber first runs Check, which measures
 * the number against its country's rules, then a Dialer, which combines location, countries and
 * calling card. The rules are asked of image objects through the Ask helpers, which turn a missing
 * object into 0, nil, false or empty text. A calling-card call leaves its second half in
 * iNumberToDial, to be read before the next number is processed.
 */
#include "BuildingBlocks/Contacts/Dialing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "SystemNumbers.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/PhoneAsks.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

#define TAVEL_GENERATED_HEADER "Dialing.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialingCountries;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iManualDialList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialablePortions;
// Written for calling-card calls: the destination's number when the card number is dialed first,
// otherwise the card number. Other calls leave the old value standing, so it means something only
// when the calling-card flag came back set.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNumberToDial;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantDialSpecialNumbersInternationally;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantDialSpecialNumbersInternationallyText;

// The result has at least one part, so callers may read part 0 unchecked: an empty text gives one
// empty part. Neighbouring or trailing tabs give empty parts, which keeps the positions fixed:
// "1", tab, tab, "89" has the extension as part 2.
std::vector<std::u16string> PhoneNumberParts(const std::u16string& number) {
  std::vector<std::u16string> parts;
  size_t at = 0;
  for (;;) {
    size_t tab = number.find(u'\t', at);
    parts.push_back(number.substr(at, tab == std::u16string::npos ? std::u16string::npos : tab - at));
    if (tab == std::u16string::npos) return parts;
    at = tab + 1;
  }
}

namespace {

std::vector<std::u16string> Parts(const std::u16string& number) { return PhoneNumberParts(number); }

void Replace(RAMReference text, const std::u16string& characters) {
  ReplaceTextWithCharacters(text, characters.data(), uint32_t(characters.size()));
}

// The table's ranges and mapped characters, read once; every read is
// checked against the table's size, so a short table maps nothing it does
// not hold.
class KeypadTable {
 public:
  // Reads whole 16-bit units; an odd last byte is left out. A nil table leaves the vector empty,
  // which Usable then refuses.
  explicit KeypadTable(RAMReference table) {
    if (table.IsNil()) return;
    uint32_t size = Object_ExtraSize(table);
    Address extra = Object_PeekExtra(table);
    for (uint32_t at = 0; at + 2 <= size; at += 2) halfwords.push_back(Board::Load16(extra + at));
  }
  // The table starts with a 0 and the number of ranges; three halfwords for each range follow,
  // then the mapped characters.
  bool Usable() const { return halfwords.size() >= 2 && halfwords[0] == 0; }
  uint32_t RangeCount() const { return Usable() ? halfwords[1] : 0; }
  // Range i begins at halfword 2 + 3i. A range that is cut off, runs backwards or has position 0
  // is refused; position counts from 1, so 0 would make the subtraction in Mapped wrap.
  bool Range(uint32_t i, uint16_t& first, uint16_t& last, uint16_t& position) const {
    size_t at = 2 + 3 * size_t(i);
    if (at + 3 > halfwords.size()) return false;
    first = halfwords[at], last = halfwords[at + 1], position = halfwords[at + 2];
    return first <= last && position >= 1;
  }
  // The mapped character of `c` in range i, 0 when the table lacks it.
  char16_t Mapped(uint16_t first, uint16_t position, char16_t c) const {
    // The position counts over the whole table, header included. With one range the header fills
    // halfwords 0 to 4, so position 6 is index 5; for first "A" and c "C" the index is 5 + 2 = 7.
    // The caller must have checked that c is not below first.
    size_t at = size_t(position) - 1 + (c - first);
    return at < halfwords.size() ? char16_t(halfwords[at]) : 0;
  }

 private:
  std::vector<uint16_t> halfwords;
};

}  // namespace

// Parts count from 0: country code, domestic number, extension. A part that does not exist gives
// nil, while one that exists but is empty is still made into a text.
RAMReference PhoneNumberPartText(RAMReference number, uint32_t part) {
  std::u16string characters = TextCharacters(number);
  if (characters.empty()) return nilObject;
  std::vector<std::u16string> parts = Parts(characters);
  if (part >= parts.size()) return nilObject;
  return NewTextFromCharacters(parts[part].data(), uint32_t(parts[part].size()));
}

// Rewrites the number in place. Missing parts before the wanted one are filled in as empty:
// setting part 2 of "1" to "89" gives "1", two tabs, "89". A tab inside the new text would shift
// the parts after it.
void SetPhoneNumberPartText(RAMReference number, uint32_t part, RAMReference text) {
  if (number.IsNil()) return;
  std::vector<std::u16string> parts = Parts(TextCharacters(number));
  if (parts.size() <= part) parts.resize(part + 1);
  parts[part] = TextCharacters(text);
  std::u16string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i > 0 ? u"\t" : u"") + parts[i];
  Replace(number, joined);
}

bool IsQuotedPhoneNumber(RAMReference number) {
  return TextCharacters(number).find_first_of(u"\"'") != std::u16string::npos;
}

bool HasPhoneControlCharacters(RAMReference number) {
  return TextCharacters(number).find_first_of(u",*#") != std::u16string::npos;
}

// Changes the text in place and returns how many characters were mapped. With a count of 0 the
// text keeps its old characters, lower case included; otherwise the upper-case form is written
// back, with the unmapped characters in it.
uint32_t MapPhoneKeysWithTable(RAMReference table, RAMReference text) {
  KeypadTable keypad(table);
  if (!keypad.Usable() || !Text_HasCharacters(text)) return 0;
  std::u16string characters = TextCharacters(MakeUppercase(text, false));
  uint32_t mapped = 0;
  // Every character is examined, so a long number keeps all its digits.
  for (char16_t& c : characters) {
    for (uint32_t i = 0; i < keypad.RangeCount(); ++i) {
      uint16_t first, last, position;
      if (!keypad.Range(i, first, last, position) || c < first || c > last) continue;
      if (char16_t to = keypad.Mapped(first, position, c); to != 0) {
        c = to;
        ++mapped;
      }
      // The first range that contains the character decides, even if it holds no mapping for it;
      // later overlapping ranges are not tried.
      break;
    }
  }
  if (mapped != 0) Replace(text, characters);
  return mapped;
}

// The way back from a key to its letters: every character of every range is mapped and kept if it
// lands on the digit. Collecting stops at kMaxLettersPerDigit - 1 letters, and nil means that none
// was found.
RAMReference PhoneDigitToLettersWithTable(RAMReference table, char16_t digit) {
  KeypadTable keypad(table);
  std::u16string letters;
  for (uint32_t i = 0; i < keypad.RangeCount() && letters.size() < kMaxLettersPerDigit - 1; ++i) {
    uint16_t first, last, position;
    if (!keypad.Range(i, first, last, position)) continue;
    // The counter is wider than the 16-bit range ends, so a range that ends at 0xFFFF still
    // finishes.
    for (uint32_t c = first; c <= last && letters.size() < kMaxLettersPerDigit - 1; ++c)
      if (keypad.Mapped(first, position, char16_t(c)) == digit) letters.push_back(char16_t(c));
  }
  return letters.empty() ? nilObject : NewTextFromCharacters(letters.data(), uint32_t(letters.size()));
}

// --- the rules over the image's objects -------------------------------------

namespace {

using namespace native_routine_table;

namespace asks = phone_asks;

// A reference can be non-nil while its object no longer exists, so both are tested before anything
// is sent to it.
bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// An object that is not live answers 0 instead of being sent the operation. This lets callers
// chain questions, such as the country of a location and then its code, without testing each step.
ArgumentWord Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return Live(object) ? ObjectMethod(object.Value(), operation, arguments) : 0;
}
RAMReference AskObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(uint32_t(Ask(object, operation, arguments)));
}
std::u16string AskText(RAMReference object, OperationNumber operation) {
  const RAMReference text = AskObject(object, operation);
  return Live(text) ? TextCharacters(text) : std::u16string();
}
// Just the low byte of the answer counts; the bits above it are ignored, here as in AskCount.
bool AskFlag(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
uint32_t AskCount(RAMReference object, OperationNumber operation) {
  return uint32_t(Ask(object, operation)) & 0xFF;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
std::u16string Digits(const std::u16string& text) {
  std::u16string digits;
  for (char16_t c : text)
    if (IsDigit(c)) digits += c;
  return digits;
}
std::u16string Trim(const std::u16string& text) {
  size_t first = 0, end = text.size();
  while (first < end && IsWhite(text[first])) ++first;
  while (end > first && IsWhite(text[end - 1])) --end;
  return text.substr(first, end - first);
}
bool Quoted(const std::u16string& text) { return text.find_first_of(u"\"'") != std::u16string::npos; }
bool Controls(const std::u16string& text) { return text.find_first_of(u",*#") != std::u16string::npos; }
bool HasTab(const std::u16string& text) { return text.find(u'\t') != std::u16string::npos; }

// The domestic part of a number and where it starts; a text without a tab
// is all domestic.
std::pair<std::u16string, uint32_t> Domestic(const std::u16string& number) {
  // The offset lets Check report ranges in the whole number. For "1", tab, "4085551234", tab, "12"
  // the result is "4085551234" with offset 2.
  const size_t tab = number.find(u'\t');
  if (tab == std::u16string::npos) return {number, 0};
  const size_t end = number.find(u'\t', tab + 1);
  return {number.substr(tab + 1, end == std::u16string::npos ? std::u16string::npos : end - tab - 1),
          uint32_t(tab + 1)};
}

// The origin: the current location's country, else the system's.
RAMReference OriginCountry() {
  // The system's country stands in when there is no live location. A live location that names no
  // country gives its own nil answer, not the system's country.
  if (Live(iCurrentDialingLocation)) return AskObject(iCurrentDialingLocation, asks::kDialingCountry);
  return iSystemDialingCountry;
}

// The system's country is tried before the list, so where several countries have the same code it
// wins. The codes are compared as whole texts, and the list counts from 1.
RAMReference FindCountry(const std::u16string& code) {
  if (code.empty()) return nilObject;
  if (Live(iSystemDialingCountry) && AskText(iSystemDialingCountry, asks::kCountryCode) == code)
    return iSystemDialingCountry;
  if (!Live(iDialingCountries)) return nilObject;
  const uint32_t count = uint32_t(ObjectMethod(iDialingCountries.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference country = ObjectList_At(iDialingCountries, i);
    if (Live(country) && AskText(country, asks::kCountryCode) == code) return country;
  }
  return nilObject;
}

// Once there is a tab the first part decides alone: an empty or unknown code gives nil and does
// not fall back to the origin.
RAMReference CountryOf(const std::u16string& number) {
  if (!HasTab(number)) return OriginCountry();
  return FindCountry(PhoneNumberParts(number)[0]);
}

// MapPhoneKeysWithTable writes into its text, so it gets a copy. With no country or nothing mapped
// the characters come back unchanged, not in upper case.
std::u16string MapKeys(RAMReference country, const std::u16string& text) {
  if (!Live(country) || text.empty()) return text;
  const RAMReference copy = NewTextOfCharacters(text);
  if (MapPhoneKeysWithTable(AskObject(country, asks::kLettersToPhoneDigitsMapping), copy) == 0) return text;
  return TextCharacters(copy);
}

// The country edits a temporary text, which is read back into number, so the argument is both
// input and output. An empty number or a missing country leaves it alone.
int32_t IncludeOrOmit(RAMReference country, std::u16string& number, bool include) {
  if (!Live(country) || number.empty()) return 0;
  const RAMReference text = NewTextOfCharacters(number);
  const int32_t change = int32_t(uint32_t(Ask(country, asks::kIncludeOrOmitNationalAccessCode,
                                               Arguments(text.Value(), uint32_t(include)))));
  number = TextCharacters(text);
  return change;
}

bool IsSpecial(RAMReference country, const std::u16string& number) {
  return Live(country) && AskFlag(country, asks::kIsSpecialNumber, Arguments(NewTextOfCharacters(number).Value()));
}

// The formatter's split of a domestic number: the area code (none when
// refused) and the ranges in the text's own positions.
struct AreaSplit {
  bool found = false;
  std::u16string areaCode;
  PhoneNumberRange area, rest;
};
// The formatter fills the two ranges through the pointers and answers the area code. On a nil
// answer found stays false, and the ranges must not be relied on.
AreaSplit SplitAreaCode(RAMReference country, const std::u16string& text, bool include) {
  AreaSplit split;
  const RAMReference formatter = AskObject(country, asks::kPhoneNumberFormatter);
  if (!Live(formatter)) return split;
  const RAMReference areaCode =
      AskObject(formatter, asks::kCheckAndExtractAreaCode,
                Arguments(country.Value(), NewTextOfCharacters(text).Value(), &split.area, &split.rest,
                          uint32_t(include)));
  split.found = !areaCode.IsNil();
  if (split.found) split.areaCode = TextCharacters(areaCode);
  return split;
}

bool LocalNumberAccepted(RAMReference country, const std::u16string& text) {
  const RAMReference formatter = AskObject(country, asks::kPhoneNumberFormatter);
  if (!Live(formatter)) return false;
  return Ask(formatter, asks::kCheckAndExtractLocalNumber,
             Arguments(country.Value(), NewTextOfCharacters(text).Value())) != 0;
}

// Both ranges are cleared first and filled in just before the last valid result. The earlier valid
// results leave them empty, so a valid number does not imply usable ranges.
uint32_t Check(const std::u16string& number, PhoneNumberRange* areaOut, PhoneNumberRange* localOut) {
  PhoneNumberRange area, local;
  if (areaOut) *areaOut = {};
  if (localOut) *localOut = {};
  if (Quoted(number) || Controls(number)) return kNumberIsValid;
  const RAMReference country = CountryOf(number);
  // Without a country there are no rules to measure by, so the number passes.
  if (!Live(country)) return kNumberIsValid;
  auto [domestic, offset] = Domestic(number);
  if (domestic.empty()) return kNumberIsTooShort;
  // Letters count as their keys' digits, one for one, so the ranges stay.
  domestic = MapKeys(country, domestic);
  // Special numbers are recognised before any length is tested, or a short one would be refused as
  // too short.
  if (IsSpecial(country, domestic)) return kNumberIsValid;
  std::u16string digits = Digits(domestic);
  if (digits.empty()) return kNumberIsTooShort;
  // The length is taken without the national access code: if the country strips the leading 1 from
  // "14085551234", n is 10. Digits are picked out again because the country may have rewritten the
  // text.
  IncludeOrOmit(country, digits, false);
  const uint32_t n = uint32_t(Digits(digits).size());
  const uint32_t longest = AskCount(country, asks::kMaximumDomesticNumberLength);
  // A limit of 0 means that the country sets none; the minimum below is treated the same way.
  if (longest != 0 && n > longest) return kNumberIsTooLong;
  const bool hasAreaCodes = AskFlag(country, asks::kHasAreaCodes);
  std::u16string localText;
  if (hasAreaCodes) {
    const AreaSplit split = SplitAreaCode(country, domestic, true);
    if (!split.found) return kNumberIsTooShort;
    const uint32_t shortest = AskCount(country, asks::kMinimumDomesticNumberLength);
    if (shortest != 0 && n < shortest) return kNumberIsTooShort;
    // The start comes from the formatter, so it is held to the text's length: substr throws beyond
    // the end, and the length computed below would wrap. With offset 2, "4085551234" and a rest
    // starting at 3, local starts at 5 and is 7 long.
    const uint32_t restStart = std::min<uint32_t>(split.rest.start, uint32_t(domestic.size()));
    area = {offset + split.area.start, split.area.length};
    local = {offset + restStart, uint32_t(domestic.size()) - restStart};
    localText = domestic.substr(restStart);
  } else {
    // Without area codes the national access code is removed just for the formatter's test. The
    // ranges still cover the whole domestic part, with an area of length 0.
    localText = domestic;
    IncludeOrOmit(country, localText, false);
    area = {offset, 0};
    local = {offset, uint32_t(domestic.size())};
  }
  if (LocalNumberAccepted(country, localText)) {
    if (areaOut) *areaOut = area;
    if (localOut) *localOut = local;
    return kNumberIsValid;
  }
  // With area codes the upper limit was tested above, so a refused local number is reported as too
  // short. Without them the digit count decides: at a maximum of 8, nine digits are too long and
  // eight or fewer too short.
  if (hasAreaCodes) return kNumberIsTooShort;
  return n > AskCount(country, asks::kMaximumLocalNumberLength) ? kNumberIsTooLong : kNumberIsTooShort;
}

void AnnounceWithText(RAMReference announcement) {
  if (Live(announcement)) ObjectMethod(announcement.Value(), asks::kAnnounce);
}

// The work of one dial string.
class Dialer {
 public:
  // Gathers everything the dialing rules depend on. The order matters: the origin must be known
  // before the card's letters are mapped by its keypad, and international before the area code is
  // split off.
  explicit Dialer(const std::u16string& given) {
    location = iCurrentDialingLocation;
    // Unlike OriginCountry this has no fallback to the system's country. Without a location the
    // origin code is empty, so the call is not treated as international.
    origin = Live(location) ? AskObject(location, asks::kDialingCountry) : nilObject;
    originCode = AskText(origin, asks::kCountryCode);
    destination = CountryOf(given);
    destinationCode = HasTab(given) ? PhoneNumberParts(given)[0] : originCode;
    // Only the digits are compared, so "+44" and "44" are the same country. A number without a
    // country code took the origin's code above and therefore counts as domestic.
    international = !originCode.empty() && !destinationCode.empty() && Digits(originCode) != Digits(destinationCode);
    card = AskObject(location, asks::kCallingCard);
    if (Live(card)) {
      cardNumber = MapKeys(origin, AskText(card, asks::kCallingCardNumber));
      carrierCode = MapKeys(origin, AskText(card, asks::kCarrierCode));
      // A card without a number is no calling card, whatever else it holds.
      callingCard = !cardNumber.empty();
      cardFirst = AskFlag(card, asks::kDialCardNumFirst);
      useCarrierCode = AskFlag(card, asks::kShouldUseCarrierCode);
    }
    number = Domestic(given).first;
    manual = AskFlag(location, asks::kManualDialing);
    // The list describes one call, so the entries of the previous one go before any new portion is
    // added.
    if (manual && Live(iManualDialList)) ClearManualList();
    quoted = Quoted(given);
    if (!quoted) {
      deviceAreaCode = AskText(location, asks::kAreaCode);
      const AreaSplit split = SplitAreaCode(destination, number, !international);
      toAreaCode = split.found ? split.areaCode : u"";
      specialAreaCode = Live(destination) && !toAreaCode.empty() &&
                        AskFlag(destination, asks::kIsSpecialAreaCode, Arguments(NewTextOfCharacters(toAreaCode).Value()));
    }
  }

  // The dial string, or none (undialable).
  std::optional<std::u16string> Dial() {
    // Runs once for each Dialer, because the steps below change number, dial and the flags. Quoted
    // numbers get no prefixes at all; special numbers and those with control characters get the
    // outside line code but no calling card.
    number = MapKeys(destination, number);
    if (quoted) {
      callingCard = false;
    } else if (IsSpecial(destination, number) || Controls(number)) {
      callingCard = false;
      if (international && IsSpecial(destination, number)) return Undialable();
      AppendDialingPrefixes();
    } else if (international) {
      if (specialAreaCode) return Undialable();
      // This may turn the call into a domestic one by clearing international, which is why the
      // flag is tested a second time below.
      if (callingCard && Live(origin)) TryInternationalDirectAccess();
      if (international)
        ProcessInternational();
      else
        ProcessDomestic();
      AppendDialingPrefixes();
    } else {
      ProcessDomestic();
      AppendDialingPrefixes();
    }
    // When the card number goes first, the destination's number has been left in iNumberToDial and
    // is not part of this string.
    if (!(callingCard && cardFirst)) dial += number;
    return dial;
  }

  // Results to be read after Dial. Long distance starts as true and stays so on the paths that do
  // not go through ProcessDomestic, unless the number proves undialable.
  bool longDistance = true, callingCard = false;

 private:
  std::optional<std::u16string> Undialable() {
    // Both results are cleared so that a refused call reports neither. The message naming the
    // number and the two countries is set before announcing; if it cannot be made, the
    // announcement goes out with the text it has.
    longDistance = callingCard = false;
    if (Live(iCantDialSpecialNumbersInternationally) && Live(iCantDialSpecialNumbersInternationallyText)) {
      const RAMReference text = GenerateMessage(iCantDialSpecialNumbersInternationallyText, 0,
                                                NewTextOfCharacters(number), AskObject(destination, asks::kName),
                                                AskObject(origin, asks::kName), nilObject);
      if (!text.IsNil())
        ObjectMethod(iCantDialSpecialNumbersInternationally.Value(), asks::kSetInfo, Arguments(text.Value()));
    }
    AnnounceWithText(iCantDialSpecialNumbersInternationally);
    return std::nullopt;
  }

  // A dial list entry (a text whose action dials its digits) where the
  // image has that class, else a plain text.
  static RAMReference NewManualDialStep(const std::u16string& characters) {
    if (!ClassReadyForDispatching(DialListEntry_)) return NewTextOfCharacters(characters);
    const NewTextParameters parameters{uint32_t(characters.size()), characters.data()};
    return Object_NewTransient(DialListEntry_, reinterpret_cast<ArgumentWord>(&parameters));
  }
  void ClearManualList() {
    // The count is read once, and one entry is popped for each.
    for (uint32_t count = uint32_t(ObjectMethod(iManualDialList.Value(), kCountOperation)); count > 0; --count)
      ObjectList_Pop(iManualDialList);
  }
  // A "label, tab, digits" entry of the manual dial list, first or last.
  void Portion(uint32_t kind, const std::u16string& digits, bool first = false) {
    // Records one step for dialing by hand; without manual dialing it does nothing. The kind
    // counts from 1 and picks a line of iDialablePortions as the label; a kind beyond the last
    // line gets an empty label.
    if (!manual || digits.empty() || !Live(iManualDialList)) return;
    std::u16string label;
    if (Live(iDialablePortions)) {
      const std::vector<std::u16string> lines = [&] {
        std::vector<std::u16string> made;
        const std::u16string all = TextCharacters(iDialablePortions);
        size_t at = 0;
        for (;;) {
          const size_t end = all.find(u'\n', at);
          made.push_back(all.substr(at, end == std::u16string::npos ? end : end - at));
          if (end == std::u16string::npos) return made;
          at = end + 1;
        }
      }();
      if (kind <= lines.size()) label = lines[kind - 1];
    }
    const RAMReference entry = NewManualDialStep(label + u"\t" + digits);
    if (first)
      ObjectMethod(iManualDialList.Value(), kAddAtOperation, Arguments(1, entry.Value()));
    else
      ObjectMethod(iManualDialList.Value(), kAddLastOperation, Arguments(entry.Value()));
  }
  void AppendWithSpace(const std::u16string& text) {
    if (!text.empty()) dial += text + u" ";
  }

  std::u16string OutsideLineCode() const {
    // The order of the tests matters: a special area code is looked at before long distance, which
    // may be set as well. Since longDistance is read here, ProcessDomestic must set it before it
    // asks for the code.
    if (!AskFlag(location, asks::kHasMultipleOutsideLineCodes)) return AskText(location, asks::kOutsideLineCode);
    if (specialAreaCode) return AskText(location, asks::kTollFreeOutsideLineCode);
    if (!longDistance) return AskText(location, asks::kOutsideLineCode);
    return AskText(location, asks::kLongDistanceOutsideLineCode);
  }

  bool IsLocalToll(const std::u16string& local) const {
    if (!AskFlag(location, asks::kHasLocalTolls)) return false;
    const RAMReference tolls = AskObject(location, asks::kLocalTolls);
    if (!Live(tolls)) return false;
    const uint32_t count = uint32_t(ObjectMethod(tolls.Value(), kCountOperation));
    if (count == 0) return false;
    // The first entry sets how many characters are compared. If it is "555", a local number
    // "(555-1234" is read from its first digit and gives the candidate "555", which must equal a
    // whole entry.
    const size_t length = TextCharacters(ObjectList_At(tolls, 1)).size();
    const size_t at = std::find_if(local.begin(), local.end(), IsDigit) - local.begin();
    if (at == local.size()) return false;
    const std::u16string candidate = local.substr(at, length);
    for (uint32_t i = 1; i <= count; ++i) {
      const std::u16string prefix = TextCharacters(ObjectList_At(tolls, i));
      if (!prefix.empty() && prefix == candidate) return true;
    }
    return false;
  }

  // The carrier code of a calling-card call; whether to wait after it.
  bool AppendCarrierCode() {
    if (!useCarrierCode) return false;
    AppendWithSpace(carrierCode);
    Portion(dialable_portion::kCarrierCode, carrierCode);
    // A carrier code at least as long as a local number needs a wait after it, as does one for an
    // unknown destination. With a minimum of 7, "5550000" waits and "10555" does not.
    return !Live(destination) || carrierCode.size() >= AskCount(destination, asks::kMinimumLocalNumberLength);
  }
  void SaveCardNumber() {
    // Everything built so far and the card number are put aside and dial starts empty again.
    // AppendDialingPrefixes brings the saved text back, so nothing may be added to dial in
    // between.
    dial += cardNumber;
    savedCardNumber = dial;
    dial.clear();
    Portion(dialable_portion::kCardNumber, cardNumber);
  }

  void ProcessDomestic() {
    // Without a destination country there are no rules to apply, and the number goes out as given.
    if (!Live(destination)) return;
    const std::u16string nationalAccess = AskText(destination, asks::kNationalAccessCode);
    // The number has no area code although the country uses them and the location has its own.
    // Number and dial are emptied, so Dial returns an empty string, not none, and nothing is
    // announced.
    if (toAreaCode.empty() && !deviceAreaCode.empty() && AskFlag(destination, asks::kHasAreaCodes)) {
      dial.clear();
      number.clear();
      longDistance = specialAreaCode = callingCard = false;
      return;
    }
    if (callingCard && specialAreaCode) callingCard = false;
    std::u16string heldBack;
    if (callingCard) {
      const bool wait = AppendCarrierCode();
      const std::u16string code = AskText(card, asks::kNationalAccessCode);
      // A code dialed after the card number is held back and put in front of the destination's
      // number at the end. Otherwise it goes into dial: with carrier code "5550000", a wait and
      // code "0", dial becomes "5550000 ,,0 ,,".
      if (!code.empty()) {
        if (cardFirst) {
          heldBack = code + u" ";
          if (wait) dial += u",,";
        } else {
          if (wait) dial += u",,";
          AppendWithSpace(code);
          Portion(dialable_portion::kCardNationalAccessCode, code);
          if (wait) dial += u",,";
        }
      } else if (wait) {
        dial += u",,";
      }
      // Must follow the carrier code and its wait, since it takes over all that dial holds by now.
      if (cardFirst) SaveCardNumber();
    }
    // An unknown area code on either side counts as long distance. Comparing digits alone makes
    // "(408)" and "408" the same area.
    longDistance = toAreaCode.empty() || deviceAreaCode.empty() || Digits(toAreaCode) != Digits(deviceAreaCode);
    if (longDistance) {
      if (!specialAreaCode && !callingCard && AskFlag(location, asks::kShouldUseLongDistanceCarrierCode))
        AppendWithSpace(AskText(location, asks::kLongDistanceCarrierCode));
      if (!callingCard) {
        // An outside line code with "!" keeps the national access code out of the number; it is
        // just listed for manual dialing. With "9!" the number goes without it, and
        // AppendDialingPrefixes later drops the mark and dials "9, ".
        if (OutsideLineCode().find(u'!') != std::u16string::npos) {
          IncludeOrOmit(destination, number, false);
          Portion(dialable_portion::kNationalAccessCode, nationalAccess);
        } else {
          IncludeOrOmit(destination, number, true);
        }
      }
    } else {
      const AreaSplit split = SplitAreaCode(destination, number, true);
      if (callingCard) {
        // A calling-card call counts as long distance even within the same area, and its number
        // keeps the area code.
        longDistance = true;
      } else {
        bool dialNationalAccess;
        if (AskFlag(location, asks::kMustDialAreaCode)) {
          dialNationalAccess = !AskFlag(location, asks::kDontDialNationalAccessLocally);
        } else {
          // Cuts off the area code and one white character after it: "408 555-1234" with an area
          // of 0 to 3 leaves "555-1234". The end is held to the number's length because the range
          // comes from the formatter.
          size_t end = split.found ? std::min<size_t>(split.area.start + split.area.length, number.size()) : 0;
          if (end < number.size() && IsWhite(number[end])) ++end;
          number.erase(0, end);
          dialNationalAccess = IsLocalToll(number);
        }
        if (dialNationalAccess) {
          // The access code is removed from the number before it is added to dial, or it could be
          // dialed twice.
          IncludeOrOmit(destination, number, false);
          AppendWithSpace(nationalAccess);
          Portion(dialable_portion::kNationalAccessCode, nationalAccess);
        }
      }
    }
    number = heldBack + number;
  }

  void ProcessInternational() {
    // The national access code is for calls inside the destination's country, so it must not
    // follow the country code.
    IncludeOrOmit(destination, number, false);
    const std::u16string countryDigits = Digits(destinationCode);
    if (callingCard) {
      if (AppendCarrierCode()) dial += u",,";
      const std::u16string access = AskText(card, asks::kInternationalAccessCode);
      if (cardFirst) {
        SaveCardNumber();
        // With the card number first, access and country code move in front of the destination's
        // number: "011", "44" and "5551234" give "011 44 5551234". In manual mode the number stays
        // bare, because the two portions below list the codes separately.
        if (!manual) number = access + u" " + countryDigits + u" " + number;
      } else {
        AppendWithSpace(access);
        AppendWithSpace(countryDigits);
      }
      Portion(dialable_portion::kInternationalAccessCode, access);
      Portion(dialable_portion::kCountryCode, countryDigits);
      return;
    }
    if (!Live(origin)) return;
    std::u16string prefix;
    const std::u16string carrier = AskText(location, asks::kInternationalCarrierCode);
    // Carrier and access code form one portion: "10555" and "011" add "10555 011 " to dial, and
    // the list gets it without the last space. Where the access code is not to be dialed, the
    // carrier code still is.
    if (!carrier.empty()) prefix += carrier + u" ";
    const std::u16string access = AskText(origin, asks::kInternationalAccessCode);
    if (!AskFlag(location, asks::kDontDialInternationalAccessCode) && !access.empty()) prefix += access + u" ";
    if (!prefix.empty()) {
      dial += prefix;
      Portion(dialable_portion::kInternationalAccessCode, prefix.substr(0, prefix.size() - 1));
    }
    if (!destinationCode.empty()) {
      AppendWithSpace(countryDigits);
      Portion(dialable_portion::kCountryCode, countryDigits);
    }
  }

  void TryInternationalDirectAccess() {
    // Applies to calls from abroad to the system's own country when the origin has a direct code
    // for it. The code with a comma starts the dial string, and clearing the two flags makes the
    // rest a domestic call without a carrier code.
    if (!Live(destination) || destination != iSystemDialingCountry) return;
    const std::u16string home = AskText(origin, asks::kHomeCountryDirectCode);
    if (home.empty()) return;
    AppendWithSpace(home + u",");
    Portion(dialable_portion::kInternationalDirectAccess, home + u",");
    international = false;
    useCarrierCode = false;
  }

  void SetNumberToDial(const std::u16string& digits) {
    // A live object is rewritten in place, so a reference to it sees the new digits; otherwise a
    // new text is made.
    if (Live(iNumberToDial))
      ReplaceTextWithCharacters(iNumberToDial, digits.data(), uint32_t(digits.size()));
    else
      iNumberToDial = NewTextOfCharacters(digits);
  }

  void AppendDialingPrefixes() {
    // Comes last because the outside line code must stand before everything else, and its choice
    // depends on the final longDistance. An empty number gets no prefixes.
    if (number.empty()) return;
    // Keeps the half that is dialed second: the destination's number if the card number goes
    // first, otherwise the card number. In the first case the text put aside by SaveCardNumber
    // becomes the dial string.
    if (callingCard && cardFirst) {
      SetNumberToDial(number);
      dial = savedCardNumber;
    } else if (callingCard) {
      SetNumberToDial(cardNumber);
    }
    std::u16string code = OutsideLineCode();
    // The mark has done its work in ProcessDomestic and must not be dialed. A code of "!" alone
    // leaves nothing, hence the second test for empty.
    if (!code.empty() && code.back() == u'!') code.pop_back();
    if (!code.empty()) {
      // One comma follows the code whether or not it brings its own: "9" and "9," both give "9, ".
      // In the manual list the code is entered at the front, before the portions already there.
      dial = code + (code.back() == u',' ? u"" : u",") + u" " + dial;
      Portion(dialable_portion::kOutsideLineCode, code, true);
    }
    Portion(dialable_portion::kNumber, number);
    // Card-first calls have listed the card number in SaveCardNumber; here it follows the
    // destination's number.
    if (callingCard && !cardFirst) Portion(dialable_portion::kCardNumber, cardNumber);
  }

  RAMReference location, origin, destination, card;
  std::u16string originCode, destinationCode, number, dial, cardNumber, carrierCode, savedCardNumber;
  std::u16string deviceAreaCode, toAreaCode;
  bool international = false, cardFirst = false, useCarrierCode = false, manual = false, quoted = false;
  bool specialAreaCode = false;
};

void SetFlag(uint8_t* flag, bool value) {
  if (flag != nullptr) *flag = value ? 1 : 0;
}

}  // namespace

RAMReference Dialing_FindDialingCountryByCountryCode(RAMReference code) {
  return Live(code) ? FindCountry(TextCharacters(code)) : nilObject;
}

RAMReference Dialing_PhoneNumberToDialingCountry(RAMReference number) { return CountryOf(TextCharacters(number)); }

// Returns the argument itself if it is quoted, has control characters or already has a tab,
// otherwise a new text. A caller that changes the result may therefore change the argument.
// Without a live country the system's code is used: "1" and "4085551234" are joined by a tab.
RAMReference Dialing_GlobalPhoneNumberFromDomesticNumber(RAMReference country, RAMReference number) {
  const std::u16string text = TextCharacters(number);
  if (text.empty()) return nilObject;
  if (Quoted(text) || Controls(text) || HasTab(text)) return number;
  const std::u16string code = AskText(Live(country) ? country : iSystemDialingCountry, asks::kCountryCode);
  return NewTextOfCharacters(code + u"\t" + text);
}

// Nil when the address is empty or the number fails the check; nothing is announced. An address
// without a country code gives a text that starts with a tab, which finds no country and so passes
// Check.
RAMReference Dialing_GlobalPhoneNumber(RAMReference telephone) {
  if (!Live(telephone) || AddressInfo_Empty(telephone)) return nilObject;
  std::u16string global = TelephoneAddressInfo_CountryCode(telephone) + u"\t" + TelephoneAddressInfo_Telephone(telephone);
  const std::u16string extension = TelephoneAddressInfo_Extension(telephone);
  if (!extension.empty()) global += u"\t" + extension;
  return Check(global, nullptr, nullptr) == kNumberIsValid ? NewTextOfCharacters(global) : nilObject;
}

RAMReference Dialing_NormalizedPhoneNumber(RAMReference number, uint32_t phoneType, bool include) {
  const std::u16string text = TextCharacters(number);
  // A number without a tab is not given the origin's country here; it has no formatter and comes
  // back as an unchanged copy.
  const RAMReference country = HasTab(text) ? FindCountry(PhoneNumberParts(text)[0]) : nilObject;
  const RAMReference formatter = AskObject(country, asks::kPhoneNumberFormatter);
  if (!Live(formatter)) return NewTextOfCharacters(text);
  return AskObject(formatter, asks::kNormalizePhoneNumber,
                   Arguments(number.Value(), country.Value(), phoneType, uint32_t(include)));
}

bool Dialing_IsInternational(RAMReference number) {
  const RAMReference origin = OriginCountry();
  const RAMReference destination = Dialing_PhoneNumberToDialingCountry(number);
  // Domestic needs proof: both countries must be known and the origin must say that it shares the
  // destination's code. If either is missing, the answer is true.
  return !(Live(origin) && Live(destination) && AskFlag(origin, asks::kSharesCountryCode, Arguments(destination.Value())));
}

uint32_t Dialing_CheckPhoneNumber(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local) {
  return Check(TextCharacters(number), area, local);
}

bool Dialing_IsValidPhoneNumber(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local) {
  return Dialing_CheckPhoneNumber(number, area, local) == kNumberIsValid;
}

bool Dialing_IsValidPhoneNumberWithAnnouncement(RAMReference number, PhoneNumberRange* area, PhoneNumberRange* local) {
  const uint32_t validity = Dialing_CheckPhoneNumber(number, area, local);
  if (validity == kNumberIsValid) return true;
  if (validity == kNumberIsTooLong) {
    AnnounceWithText(iPhoneNumberTooLongAnnouncement);
  } else {
    const RAMReference country = Dialing_PhoneNumberToDialingCountry(number);
    // Where there are area codes, "too short" also covers a missing area code or a refused local
    // number, so the general announcement is used; elsewhere the number is simply called too
    // short.
    AnnounceWithText(AskFlag(country, asks::kHasAreaCodes) ? iInvalidPhoneNumber : iPhoneNumberTooShortAnnouncement);
  }
  return false;
}

RAMReference Dialing_CreateDialableNumber(RAMReference number, uint8_t* longDistance, uint8_t* callingCard) {
  // Cleared before the first return, so the flags read 0 on each path that gives nil.
  SetFlag(longDistance, false);
  SetFlag(callingCard, false);
  if (!Live(number)) return nilObject;
  const std::u16string given = Trim(TextCharacters(number));
  // The caller's own text is trimmed. Tabs count as white, so a number with an empty country code
  // loses its leading tab and becomes a domestic one.
  if (given.size() != TextCharacters(number).size())
    ReplaceTextWithCharacters(number, given.data(), uint32_t(given.size()));
  // Digits are looked for before letters are mapped to keys, so a text of letters alone gives nil.
  if (Digits(given).empty() || Check(given, nullptr, nullptr) != kNumberIsValid) return nilObject;
  Dialer dialer(given);
  const std::optional<std::u16string> dial = dialer.Dial();
  if (!dial) return nilObject;
  // Dial changes both flags, so they are copied after it.
  SetFlag(longDistance, dialer.longDistance);
  SetFlag(callingCard, dialer.callingCard);
  return NewTextOfCharacters(*dial);
}

RAMReference Dialing_LocalizedPhoneNumber(RAMReference number, uint8_t* longDistance) {
  SetFlag(longDistance, false);
  if (!Text_HasCharacters(number)) return nilObject;
  return Dialing_CreateDialableNumber(number, longDistance, nullptr);
}

// Joins the two halves of a card call: the dial string, five commas, then iNumberToDial, which the
// call just above has set. Without a card the dial string is returned as it is.
RAMReference Dialing_LocalizedWithCallingCard(RAMReference number, uint8_t* usesCard) {
  uint8_t card = 0;
  const RAMReference dial = Dialing_CreateDialableNumber(number, nullptr, &card);
  SetFlag(usesCard, card != 0);
  if (dial.IsNil() || card == 0) return dial;
  const std::u16string whole = TextCharacters(dial) + u",,,,," + TextCharacters(iNumberToDial);
  return NewTextOfCharacters(whole);
}

// Builds the whole dial string to find the answer, with all that goes with it: the number may be
// trimmed, iNumberToDial and the manual list rewritten, and an undialable number announced.
// Dialing_IsLongDistance works the same way.
bool Dialing_UsesCallingCard(RAMReference number) {
  uint8_t card = 0;
  if (Text_HasCharacters(number)) Dialing_CreateDialableNumber(number, nullptr, &card);
  return card != 0;
}

bool Dialing_IsLongDistance(RAMReference number) {
  uint8_t longDistance = 0;
  if (Text_HasCharacters(number)) Dialing_CreateDialableNumber(number, &longDistance, nullptr);
  return longDistance != 0;
}

// Changes the caller's text in place, unlike MapKeys, and returns the number of mapped characters.
uint32_t Dialing_MapPhoneKeys(RAMReference country, RAMReference text) {
  if (!Live(country) || !Text_HasCharacters(text)) return 0;
  return MapPhoneKeysWithTable(AskObject(country, asks::kLettersToPhoneDigitsMapping), text);
}

RAMReference Dialing_PhoneDigitToLetters(RAMReference country, char16_t digit) {
  if (!Live(country)) return nilObject;
  return PhoneDigitToLettersWithTable(AskObject(country, asks::kLettersToPhoneDigitsMapping), digit);
}

// --- the intrinsics -----------------------------------------------------------

namespace {

using namespace contact_code_words;

// An entry's code word is this number plus its index in kIntrinsics. The block has room for 20
// entries.
inline constexpr CodeWord kDialingFirst = SystemCode(42300);  // to 42319

struct DialingIntrinsic {
  IntrinsicNumber number;
  NativeRoutine routine;
  const char* name;
};

// The flag and range arguments arrive as addresses in argument words; a zero word means that the
// caller does not want the result.
uint8_t* FlagOut(ArgumentWord word) { return P<uint8_t>(word); }
PhoneNumberRange* RangeOut(ArgumentWord word) { return P<PhoneNumberRange>(word); }

const DialingIntrinsic kIntrinsics[] = {
    {intrinsic_FindDialingCountryByCountryCode,
     [](ArgumentWord code, A, uint32_t) -> ArgumentWord { return Dialing_FindDialingCountryByCountryCode(Ref(code)).Value(); },
     "Dialing_FindDialingCountryByCountryCode"},
    {intrinsic_CreateDialableNumber,
     [](ArgumentWord number, A a, uint32_t) -> ArgumentWord {
       return Dialing_CreateDialableNumber(Ref(number), FlagOut(a.words[0]), FlagOut(a.words[1])).Value();
     },
     "Dialing_CreateDialableNumber"},
    {intrinsic_NormalizedPhoneNumber,
     [](ArgumentWord number, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the flag argument is looked at, so stray upper bits do not turn it
       // on.
       return Dialing_NormalizedPhoneNumber(Ref(number), W(a.words[0]), uint8_t(a.words[1]) != 0).Value();
     },
     "Dialing_NormalizedPhoneNumber"},
    {intrinsic_LocalizedWithCallingCard,
     [](ArgumentWord number, A a, uint32_t) -> ArgumentWord {
       return Dialing_LocalizedWithCallingCard(Ref(number), FlagOut(a.words[0])).Value();
     },
     "Dialing_LocalizedWithCallingCard"},
    {intrinsic_IsValidPhoneNumber,
     [](ArgumentWord number, A a, uint32_t) -> ArgumentWord {
       return Dialing_IsValidPhoneNumber(Ref(number), RangeOut(a.words[0]), RangeOut(a.words[1]));
     },
     "Dialing_IsValidPhoneNumber"},
    {intrinsic_IsValidPhoneNumberWithAnnouncement,
     [](ArgumentWord number, A a, uint32_t) -> ArgumentWord {
       return Dialing_IsValidPhoneNumberWithAnnouncement(Ref(number), RangeOut(a.words[0]), RangeOut(a.words[1]));
     },
     "Dialing_IsValidPhoneNumberWithAnnouncement"},
};

}  // namespace

void InstallDialingRoutines() {
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i)
    InstallIntrinsic(kDialingFirst + i, kIntrinsics[i].routine, kIntrinsics[i].name);
}

// Counts through kIntrinsics just as InstallDialingRoutines does, so each table entry leads to the
// routine registered under the same code word.
void EnterDialingIntrinsics(IntrinsicTable table) {
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i) EnterIntrinsic(table, kIntrinsics[i].number, kDialingFirst + i);
}
