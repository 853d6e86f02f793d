// Test support: a text world with the phone classes entered (the country,
// its formatter, the country-code root), an error beep that counts, and
// countries made from a small description: North America's "+1" (national
// access "1" written apart, three-digit area codes in parentheses, seven
// digits grouped 3-4 with a hyphen), a country with area codes of three
// to five digits and "0" written apart, one without area codes, and one
// like the first whose access code "0" is part of its area codes and that
// has no grouping table. The point is a pattern's wildcard, so no
// country's formatter ignores it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HasContact.h"
#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/HotelDialingLocation.h"
#include "Applications/Phone/PhoneNumberFormatter.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace phone_world {

// Both counters are inline variables, so files that include this header share one copy. They
// outlive a test, which is why the PhoneWorld constructor sets them back to zero.
inline uint32_t gHonks = 0;
inline uint32_t gAnnounced = 0;
// Each replaced routine needs a code of its own, because the code is what the native table
// registers it under and what the class or intrinsic entry then names.
inline constexpr CodeWord kHonkCode = SystemCode(39650);
inline constexpr CodeWord kAnnounceCode = SystemCode(39651);
// An announcement that counts how often it is made.
inline constexpr ClassNumber kCountingAnnouncementClass{2311};  // provisional test class

// Initialised by position, so the order of the fields matters. Lists are newline-separated and
// keep their empty lines: "00\n\n\nDK" holds "00", two empty lines and "DK". An empty string
// becomes a nil reference in the country. NewCountry writes the six lengths as bytes, so they must
// stay below 256.
struct CountryDescription {
  std::u16string code, accessCodes;
  uint32_t minArea, maxArea, minLocal, maxLocal, minDomestic, maxDomestic;
  uint8_t flags;
  std::u16string special, emergency, specialAreaCodes;
};

inline std::vector<uint16_t> NorthAmericaGrouping() {
  return {0, 1, 1, 9, 6, 3, 1, 3, 10, 7, 0xFFFF, 2, 3, 4};
}
// Five leading words are followed by one word for each letter from A to Z, 31 words in all. The
// digits go in as character codes, not as numbers: P, Q, R and S each get u'7'.
inline std::vector<uint16_t> TelephoneKeypad() {
  std::vector<uint16_t> words = {0, 1, u'A', u'Z', 6};
  for (char16_t digit : std::u16string(u"22233344455566677778889999")) words.push_back(digit);
  return words;
}

// Globals a test replaces, given back as they were when it ends.
class SavedGlobals {
 public:
  // Reads the values at once, so it must be built before the test assigns to the globals. It keeps
  // their addresses too, so the globals must outlive it.
  SavedGlobals(std::initializer_list<RAMReference*> globals) {
    for (RAMReference* global : globals) kept_.emplace_back(global, *global);
  }
  // Runs on each way out of the scope, including the early return of a failed ASSERT.
  ~SavedGlobals() {
    for (auto& [global, value] : kept_) *global = value;
  }
  // A copy would write the old values back a second time, at its own end.
  SavedGlobals(const SavedGlobals&) = delete;
  SavedGlobals& operator=(const SavedGlobals&) = delete;

 private:
  std::vector<std::pair<RAMReference*, RAMReference>> kept_;
};

}  // namespace phone_world

// Fixture base whose constructor builds the whole world: routines, then classes, then the
// announcements and the country list, and last the four countries. Tests that need locations or
// calling cards call DefineLocationClasses first.
class PhoneWorld : public TextWorld {
 protected:
  PhoneWorld() {
    using namespace phone_world;
    using namespace native_routine_table;
    InstallHasCountryCodeRoutines();
    InstallHasContactRoutines();
    InstallPhoneNumberFormatterRoutines();
    InstallDialingCountryRoutines();
    EnterHasCountryCodeIntrinsics(IntrinsicList());
    EnterDialingCountryIntrinsics(IntrinsicList());
    EnterPhoneNumberFormatterIntrinsics(IntrinsicList());
    // Both classes must be defined before NewFormatter and NewCountry below make objects of them.
    Define(kPhoneNumberFormatterClass, PhoneNumberFormatterOperations(), kPhoneNumberFormatterFixedWords);
    Define(kDialingCountryClass, DialingCountryOperations(), kDialingCountryFixedWords);
    gHonks = gAnnounced = 0;
    // The lambda captures nothing, so it counts in a global and not in the fixture.
    NativeCodeTable::RegisterSystemRoutine(kHonkCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kHonkCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gAnnounced;
      return 0;
    });
    world.classes.DefineClass(kCountingAnnouncementClass,
                              {.precedence = {1}, .operations = {SystemMethod{kAnnounceOperation.Value(), kNativeMethodKind, kAnnounceCode}.Entry()}});
    world.SetFixedWords(kCountingAnnouncementClass, 0);
    // Three objects of one class share one counter: gAnnounced tells that an announcement was
    // made, not which of the three.
    iPhoneNumberTooLongAnnouncement = Object_New(kCountingAnnouncementClass, 0);
    iInvalidPhoneNumber = Object_New(kCountingAnnouncementClass, 0);
    iPhoneNumberTooShortAnnouncement = Object_New(kCountingAnnouncementClass, 0);
    iPhoneExtensionPrefixText = Kept(u" x");
    // The list must exist before the first country is made, because NewCountry adds to it.
    iDialingCountries = Object_New(kObjectListClass, 0);
    // The domestic range starts at a bare local number of 7 digits and ends at 11, which is access
    // code, area code and local number together: 1 + 3 + 7.
    northAmerica = NewCountry({u"+1", u"011\n1\n\nUS", 3, 3, 7, 7, 7, 11, 0xB4, u"411\n611", u"911", u"800"},
                              NewFormatter(0xC1, u" -()", phone_world::NorthAmericaGrouping()));
    // Here the domestic range is the sum of the other two: 3 + 3 = 6 digits at least and 5 + 7 =
    // 12 at most.
    apart = NewCountry({u"+49", u"00\n0\n\nDE", 3, 5, 3, 7, 6, 12, 0xA4, u"", u"110\n112", u""},
                       NewFormatter(0x40, u" -/()", {0, 3, 0, 0, 8, 11, 14, 3, 1, 3, 4, 1, 4, 5, 1, 5}));
    // With area codes of length zero, the local and the domestic number are both exactly 8 digits.
    flat = NewCountry({u"+45", u"00\n\n\nDK", 0, 0, 8, 8, 8, 8, 0x80, u"", u"112", u""},
                      NewFormatter(0x02, u" -", {0, 0, 1, 5, 6, 8, 0xFFFF, 4, 2, 2, 2, 2}));
    // The empty table makes NewFormatter store nil as the grouping table.
    joined = NewCountry({u"+44", u"00\n0\n\nGB", 4, 5, 6, 8, 9, 11, 0xA0, u"", u"999", u""},
                        NewFormatter(0xC0, u" ()", {}));
  }
  // Runs before the TextWorld destructor, so the globals let go of this world's objects while it
  // still stands. It also clears globals the constructor never sets, such as the default country,
  // for tests that leave something there.
  ~PhoneWorld() {
    iPhoneNumberTooLongAnnouncement = iInvalidPhoneNumber = iPhoneNumberTooShortAnnouncement = nilObject;
    iDialingCountries = iChangedDialingCountries = iChangedToDialingCountries = iPhoneExtensionPrefixText = nilObject;
    iDefaultDialingCountry = nilObject;
  }

  // Defines a class with its own operations and those of the country-code root in one table, since
  // its precedence names class 1 alone. The two lists come one after the other, so the joined
  // table is sorted by number. The sort is not stable, so no number may appear in both lists.
  void Define(ClassNumber number, std::span<const SystemMethod> own, uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : own) operations.push_back(m.Entry());
    for (const SystemMethod& m : HasCountryCodeOperations()) operations.push_back(m.Entry());
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(number, words);
  }

  // The locations (a hotel answering what it does not override as a plain
  // location) and the calling cards.
  void DefineLocationClasses() {
    InstallDialingLocationRoutines();
    InstallHotelDialingLocationRoutines();
    InstallCallingCardRoutines();
    Define(kDialingLocationClass, DialingLocationOperations(), kDialingLocationFixedWords);
    // The function is called twice, so both calls must give iterators into the same array.
    std::vector<SystemMethod> hotel(HotelDialingLocationOperations().begin(), HotelDialingLocationOperations().end());
    // Adds a plain location's operation only where the hotel has none with that number, so the
    // hotel's own version wins and no number is entered twice.
    for (const SystemMethod& m : DialingLocationOperations())
      if (std::none_of(hotel.begin(), hotel.end(), [&](const SystemMethod& h) { return h.number == m.number; }))
        hotel.push_back(m);
    Define(kHotelDialingLocationClass, hotel, kHotelDialingLocationFixedWords);
    Define(kCallingCardClass, CallingCardOperations(), kCallingCardFixedWords);
  }

  // A text that stays (a new text alone is ephemeral).
  static RAMReference Kept(const std::u16string& characters) {
    // No characters gives nil and not an empty text, so a country's empty lists are nil
    // references.
    return characters.empty() ? nilObject : CopyTextNear(Text(characters), nilObject);
  }
  static RAMReference Table(const std::vector<uint16_t>& words) {
    RAMReference table = Object_New(ClassNumber(1), 0);
    // Two bytes a word: North America's 14 grouping words take 28 bytes. The size must be set
    // before the address is taken.
    Object_SetExtraSize(table, uint32_t(2 * words.size()));
    Address extra = Object_BeginModifyExtra(table);
    // Word i goes to byte 2i, so the fourth grouping word, 9, lands at byte 6. The address is used
    // only between the begin and end calls.
    for (size_t i = 0; i < words.size(); ++i) Board::Store16(extra + uint32_t(2 * i), words[i]);
    Object_EndModifyExtra(table);
    return table;
  }
  // The default texts start with a newline, so their first piece is empty and "(" is the second.
  static RAMReference NewFormatter(uint8_t flags, const std::u16string& ignorables, const std::vector<uint16_t>& table,
                                   const std::u16string& texts = u"\n(\n)\n \n-\n/") {
    RAMReference formatter = Object_New(kPhoneNumberFormatterClass, 0);
    WriteByteField(formatter, kFormatterFlagsOffset, flags);
    WriteReferenceField(formatter, kGroupingTableOffset, table.empty() ? nilObject : Table(table));
    WriteReferenceField(formatter, kIgnorableCharactersOffset, Kept(ignorables));
    WriteReferenceField(formatter, kFormattingTextOffset, Kept(texts));
    return formatter;
  }
  // Gives each country a keypad table of its own. A country that a test makes for itself joins
  // iDialingCountries as well.
  RAMReference NewCountry(const phone_world::CountryDescription& made, RAMReference formatter) {
    using namespace dialing_country;
    RAMReference country = Object_New(kDialingCountryClass, 0);
    WriteReferenceField(country, kCountryCode, Kept(made.code));
    WriteReferenceField(country, kAccessCodes, Kept(made.accessCodes));
    WriteReferenceField(country, kFormatter, formatter);
    WriteReferenceField(country, kKeypadTable, Table(phone_world::TelephoneKeypad()));
    WriteReferenceField(country, kSpecialNumbers, Kept(made.special));
    WriteReferenceField(country, kEmergencyNumbers, Kept(made.emergency));
    WriteReferenceField(country, kSpecialAreaCodes, Kept(made.specialAreaCodes));
    WriteByteField(country, kMinimumAreaCodeLength, made.minArea);
    WriteByteField(country, kMaximumAreaCodeLength, made.maxArea);
    WriteByteField(country, kMinimumLocalNumberLength, made.minLocal);
    WriteByteField(country, kMaximumLocalNumberLength, made.maxLocal);
    WriteByteField(country, kMinimumDomesticNumberLength, made.minDomestic);
    WriteByteField(country, kMaximumDomesticNumberLength, made.maxDomestic);
    WriteByteField(country, kFlags, made.flags);
    // Adds at position 1 and not at the end, which matters to a test that walks the list in order.
    ObjectMethod(iDialingCountries.Value(), kAddAtOperation, Arguments(1, country.Value()));
    return country;
  }

  // Operations as the system sends them.
  static ArgumentWord Call(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                           ArgumentWord c = 0, ArgumentWord d = 0) {
    // Arguments left out are sent as zero, which is also how a nil reference is passed.
    return ObjectMethod(object.Value(), operation, Arguments(a, b, c, d));
  }
  static std::u16string TextOf(ArgumentWord word) {
    return word == 0 ? u"<none>" : Of(RAMReference(uint32_t(word)));
  }

  RAMReference northAmerica, apart, flat, joined;
};

// Keeps the low byte of each character, so it suits ASCII only: U+2026 would come out as "&".
inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
