#include <gtest/gtest.h>

#include "PhoneWorld.h"
#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HotelDialingLocation.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "Underpinnings/ObjectFramework/ClassList.h"

// The dialing rules over the image's objects: a location in area 415 of
// "+1" whose outside line is "9", the countries of the phone world (the
// "+1" one the system's), a calling card, and the intrinsics entered.
namespace {

// PhoneWorld is the first base, so its part is built before the constructor body uses it and is
// destroyed only after the destructor body has cleared the globals.
class DialableNumberTest : public PhoneWorld, public ::testing::Test {
 public:
  DialableNumberTest() {
    DefineLocationClasses();
    InstallDialingRoutines();
    EnterDialingIntrinsics(IntrinsicList());

    iSystemDialingCountry = northAmerica;
    location = NewLocation(kDialingLocationClass);
    iCurrentDialingLocation = location;
    iManualDialList = Object_New(kObjectListClass, 0);
    // Newline-separated labels for the parts of a dialed number. They reappear before the tab in
    // the manual dialing list, as in "Outside\t9".
    iDialablePortions = Kept(u"Outside\nCarrier\nInternational\nCountry\nCard access\nNational\nNumber\nCard\nDirect");
    iCantDialSpecialNumbersInternationally = Object_New(phone_world::kCountingAnnouncementClass, 0);
    card = Object_New(kCallingCardClass, 0);
    WriteReferenceField(card, calling_card::kCallingCardNumber, Kept(u"123456789"));
    WriteReferenceField(card, calling_card::kNationalAccessCode, Kept(u"0"));
  }
  // The globals outlive the fixture, so a reference left in one would carry over into the next
  // test. iNumberToDial is cleared as well, although the constructor doesn't set it.
  ~DialableNumberTest() {
    iSystemDialingCountry = iCurrentDialingLocation = iManualDialList = iDialablePortions = nilObject;
    iCantDialSpecialNumbersInternationally = iNumberToDial = nilObject;
  }

  // Fills the same three fields whichever class is asked for, so a hotel location starts from the
  // same defaults as a plain one. The caller must still store the result in
  // iCurrentDialingLocation before dialing.
  RAMReference NewLocation(ClassNumber kind) {
    RAMReference made = Object_New(kind, 0);
    WriteReferenceField(made, dialing_location::kDialingCountry, Kept(u"+1"));
    WriteReferenceField(made, dialing_location::kAreaCode, Kept(u"415"));
    WriteReferenceField(made, dialing_location::kOutsideLineCode, Kept(u"9"));
    return made;
  }
  // Writes to whatever the location member refers to at that moment, so a replacement location has
  // to be assigned before this is called.
  void Set(uint32_t offset, const std::u16string& text) { WriteReferenceField(location, offset, Kept(text)); }
  void SetFlag(uint8_t bit) { DialingLocation_SetFlag(location, bit, true); }

  struct Dialed {
    std::u16string dial;
    bool longDistance, callingCard;
  };
  // Passes just the number and the addresses of two result bytes; the location is taken from the
  // globals. Both bytes start at 7, which is neither 0 nor 1, and only an exact 1 is reported as
  // true.
  static Dialed Dial(const std::u16string& number) {
    uint8_t longDistance = 7, callingCard = 7;
    const ArgumentWord made = Intrinsic(intrinsic_CreateDialableNumber, Kept(number).Value(),
                                        Arguments(&longDistance, &callingCard));
    return {TextOf(made), longDistance == 1, callingCard == 1};
  }
  static std::vector<std::u16string> ManualList() {
    std::vector<std::u16string> entries;
    const uint32_t count = uint32_t(ObjectMethod(iManualDialList.Value(), kCountOperation));
    // List positions run from 1 up to and including the count.
    for (uint32_t i = 1; i <= count; ++i) entries.push_back(Of(ObjectList_At(iManualDialList, i)));
    return entries;
  }

  // Assigning a new object to location doesn't change what Dial uses until iCurrentDialingLocation
  // is assigned too.
  RAMReference location, card;
};

TEST_F(DialableNumberTest, TheDialStringFollowsTheLocationAndTheCountries) {
  using namespace dialing_location;
  // With the default location, "+1\t212 5550123" becomes "9", a comma and space as the pause, "1"
  // as the national access code, then the number. For area 415 both the "1" and the area code fall
  // away. Letters turn into key digits: in "ABCD", A, B and C give 2 and D gives 3, hence 2223.
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas can't capture and receive the fixture as an
    // argument. Null keeps the default location.
    void (*set)(DialableNumberTest&);
    const char16_t* number;
    const char16_t* dialed;
    bool longDistance;
  } cases[] = {
      {"a local call drops the area code", nullptr, u"+1\t415 5550123", u"9, 5550123", false},
      {"another area adds the national access code", nullptr, u"+1\t212 5550123", u"9, 1 212 5550123", true},
      {"a stored national access code is not doubled", nullptr, u"+1\t1 212 5550123", u"9, 1 212 5550123", true},
      {"an outside line with \"!\" leaves the national access code out",
       [](DialableNumberTest& t) { t.Set(kOutsideLineCode, u"9!"); }, u"+1\t212 5550123", u"9, 212 5550123", true},
      {"an outside line ending in \",\" gets no second pause",
       [](DialableNumberTest& t) { t.Set(kOutsideLineCode, u"9,"); }, u"+1\t415 5550123", u"9, 5550123", false},
      {"no outside line", [](DialableNumberTest& t) { t.Set(kOutsideLineCode, u""); }, u"+1\t415 5550123",
       u"5550123", false},
      {"a number with pauses is dialed as written", nullptr, u"+1\t5550123,,12", u"9, 5550123,,12", true},
      {"a quoted number is dialed as written, without prefixes", nullptr, u"+1\t\"*67 5550123\"",
       u"\"*67 5550123\"", true},
      {"a number without a tab is domestic in the origin country", nullptr, u"415 5550123", u"9, 5550123", false},
      {"letters are dialed as their keys", nullptr, u"+1\t415 555ABCD", u"9, 5552223", false},
      {"the area code must be dialed", [](DialableNumberTest& t) { t.SetFlag(kMustDialAreaCode); },
       u"+1\t415 5550123", u"9, 1 415 5550123", false},
      {"the area code without the national access code",
       [](DialableNumberTest& t) {
         t.SetFlag(kMustDialAreaCode);
         // The first flag alone gives "9, 1 415 5550123"; this second one removes the "1" and
         // keeps the area code.
         t.SetFlag(kDontDialNationalAccessLocally);
       },
       u"+1\t415 5550123", u"9, 415 5550123", false},
      {"a local toll prefix adds the national access code",
       [](DialableNumberTest& t) { Call(t.location, operation_AddLocalTollPrefix, Text(u"555").Value()); },
       u"+1\t415 5550123", u"9, 1 5550123", false},
      {"a long-distance carrier code", [](DialableNumberTest& t) { t.Set(kLongDistanceCarrierCode, u"1010"); },
       u"+1\t212 5550123", u"9, 1010 1 212 5550123", true},
      {"abroad: the international access code and the country code", nullptr, u"+45\t12345678",
       u"9, 011 45 12345678", true},
      {"abroad with the carrier code instead of the international access code",
       [](DialableNumberTest& t) {
         t.Set(kInternationalCarrierCode, u"10");
         // The carrier code "10" now stands where "011" stood in the previous case.
         t.SetFlag(kDontDialInternationalAccessCode);
       },
       u"+45\t12345678", u"9, 10 45 12345678", true},
      {"a special number at home gets the prefixes only", nullptr, u"+1\t911", u"9, 911", true},
  };
  for (const auto& c : cases) {
    // A new location for each case keeps flags and codes set by an earlier case from adding up. It
    // must be in place before c.set runs, because the setters write to the location member.
    location = NewLocation(kDialingLocationClass);
    iCurrentDialingLocation = location;
    if (c.set != nullptr) c.set(*this);
    const Dialed made = Dial(c.number);
    EXPECT_EQ(Narrow(made.dial), Narrow(c.dialed)) << c.what;
    EXPECT_EQ(made.longDistance, c.longDistance) << c.what;
    EXPECT_FALSE(made.callingCard) << c.what;
  }
}

TEST_F(DialableNumberTest, AHotelDialsItsLongDistanceAndTollFreeLines) {
  // This flag sits on the country, while the separate line codes below sit on the location.
  DialingCountry_SetFlag(northAmerica, dialing_country::kCanHaveMultipleOutsideLineCodes, true);
  location = NewLocation(kHotelDialingLocationClass);
  iCurrentDialingLocation = location;
  WriteReferenceField(location, dialing_location::kLongDistanceOutsideLineCode, Kept(u"8"));
  WriteReferenceField(location, dialing_location::kTollFreeOutsideLineCode, Kept(u"7"));
  EXPECT_EQ(Narrow(Dial(u"+1\t415 5550123").dial), "9, 5550123");
  // Same number form, three outside lines: 9 for the local area, 8 for long distance, 7 for
  // toll-free.
  EXPECT_EQ(Narrow(Dial(u"+1\t212 5550123").dial), "8, 1 212 5550123");
  EXPECT_EQ(Narrow(Dial(u"+1\t800 5550123").dial), "7, 1 800 5550123");
}

TEST_F(DialableNumberTest, InvalidAndUndialableNumbersDialNothing) {
  for (const char16_t* number : {u"", u"+1\t", u"+1\t415 555", u"+1\tABC", u"+45\t1234"}) {
    const Dialed made = Dial(number);
    EXPECT_EQ(Narrow(made.dial), "<none>") << Narrow(number);
    EXPECT_FALSE(made.longDistance) << Narrow(number);
  }
  // Dialing an invalid number stays silent, unlike the validity intrinsic that announces its
  // verdict.
  EXPECT_EQ(phone_world::gAnnounced, 0u);
  // From abroad a special number and a toll-free area code are announced
  // as undialable; an ordinary number is dialed.
  WriteReferenceField(location, dialing_location::kDialingCountry, Kept(u"+45"));
  WriteReferenceField(location, dialing_location::kAreaCode, nilObject);
  EXPECT_EQ(Narrow(Dial(u"+1\t911").dial), "<none>");
  EXPECT_EQ(Narrow(Dial(u"+1\t800 5550123").dial), "<none>");
  EXPECT_EQ(phone_world::gAnnounced, 2u);
  // The access code follows the country dialed from: "00" from +45, where the +1 location used
  // "011". The country code 1 comes next.
  EXPECT_EQ(Narrow(Dial(u"+1\t212 5550123").dial), "9, 00 1 212 5550123");
}

TEST_F(DialableNumberTest, ACallingCardCallDialsTheCardBeforeOrAfterTheDestination) {
  WriteReferenceField(location, dialing_location::kCallingCard, card);
  // Dial returns just the part to be dialed first, while the localized form joins both parts with
  // five commas. The card's national access code "0" replaces the country's "1" before 212.
  const struct {
    bool cardFirst;
    const char* dialed;
    const char* oneSequence;
  } cases[] = {{true, "9, 123456789", "9, 123456789,,,,,0 212 5550123"},
               {false, "9, 0 212 5550123", "9, 0 212 5550123,,,,,123456789"}};
  for (const auto& c : cases) {
    // Overwrites the whole flag byte, so nothing remains from the previous case.
    WriteByteField(card, calling_card::kFlags, c.cardFirst ? calling_card::kDialCardNumFirst : 0);
    const Dialed made = Dial(u"+1\t212 5550123");
    EXPECT_TRUE(made.callingCard) << c.cardFirst;
    EXPECT_TRUE(made.longDistance) << c.cardFirst;
    EXPECT_EQ(Narrow(made.dial), c.dialed) << c.cardFirst;
    uint8_t usesCard = 0;
    EXPECT_EQ(Narrow(TextOf(Intrinsic(intrinsic_LocalizedWithCallingCard, Kept(u"+1\t212 5550123").Value(),
                                      Arguments(&usesCard)))),
              c.oneSequence)
        << c.cardFirst;
    EXPECT_EQ(usesCard, 1);
  }
  // A toll-free number is not a calling-card call.
  const Dialed tollFree = Dial(u"+1\t800 5550123");
  // The card is still attached to the location here, yet the country's "1" is used again instead
  // of the card's "0".
  EXPECT_FALSE(tollFree.callingCard);
  EXPECT_EQ(Narrow(tollFree.dial), "9, 1 800 5550123");
}

TEST_F(DialableNumberTest, ManualDialingListsThePortions) {
  DialingLocation_SetFlag(location, dialing_location::kManualDialing, true);
  WriteReferenceField(location, dialing_location::kOutsideLineCode, Kept(u"9!"));
  // The leftover entry must be missing from the expected list, which shows that dialing empties
  // the list before filling it.
  ObjectMethod(iManualDialList.Value(), kAddLastOperation, Arguments(Kept(u"stale").Value()));
  EXPECT_EQ(Narrow(Dial(u"+1\t212 5550123").dial), "9, 212 5550123");
  // The "!" suppresses the "1" in the dial string, but the list still offers it as the National
  // portion. Portions that don't apply, such as Carrier or International, get no entry.
  const std::vector<std::u16string> expected = {u"Outside\t9", u"National\t1", u"Number\t212 5550123"};
  EXPECT_EQ(ManualList(), expected);
}

TEST_F(DialableNumberTest, ValidityRangesAndAnnouncements) {
  // Copies taken before the loop, which overwrites these globals with nil for most cases.
  const RAMReference tooLong = iPhoneNumberTooLongAnnouncement, invalid = iInvalidPhoneNumber,
                     tooShort = iPhoneNumberTooShortAnnouncement;
  // For +1, eight local digits still count as too short and twelve as too long. A short +1 number
  // uses the invalid-number announcement, whereas a short +45 number uses the too-short one.
  // Quoted text and the unknown country +99 are accepted as they are.
  const struct {
    const char16_t* number;
    uint32_t validity;
    RAMReference announcement;
  } cases[] = {{u"+1\t415 5550123", kNumberIsValid, nilObject},
               {u"+1\t911", kNumberIsValid, nilObject},
               {u"+1\t\"anything\"", kNumberIsValid, nilObject},
               {u"+99\t1", kNumberIsValid, nilObject},
               {u"+1\t", kNumberIsTooShort, invalid},
               {u"+1\t415 555", kNumberIsTooShort, invalid},
               {u"+1\t415 55501234", kNumberIsTooShort, invalid},
               {u"+1\t415 555012345678", kNumberIsTooLong, tooLong},
               {u"+45\t1234", kNumberIsTooShort, tooShort},
               {u"+45\t123456789", kNumberIsTooLong, tooLong}};
  for (const auto& c : cases) {
    EXPECT_EQ(Dialing_CheckPhoneNumber(Kept(c.number), nullptr, nullptr), c.validity) << Narrow(c.number);
    // Only the expected announcement is there to be made.
    iPhoneNumberTooLongAnnouncement = c.announcement == tooLong ? tooLong : nilObject;
    iInvalidPhoneNumber = c.announcement == invalid ? invalid : nilObject;
    iPhoneNumberTooShortAnnouncement = c.announcement == tooShort ? tooShort : nilObject;
    // Reset after the direct check above, so the count covers the announcing intrinsic alone.
    phone_world::gAnnounced = 0;
    // Filled with nines so that the zeros expected for an invalid number prove that both ranges
    // were written.
    PhoneNumberRange area{9, 9}, local{9, 9};
    const bool valid = Intrinsic(intrinsic_IsValidPhoneNumberWithAnnouncement, Kept(c.number).Value(),
                                 Arguments(&area, &local)) & 0xFF;
    EXPECT_EQ(valid, c.validity == kNumberIsValid) << Narrow(c.number);
    EXPECT_EQ(phone_world::gAnnounced, valid ? 0u : 1u) << Narrow(c.number);
    if (!valid) {
      EXPECT_EQ(area.length + local.length + area.start + local.start, 0u) << Narrow(c.number);
    }
  }
  PhoneNumberRange area, local;
  // The truth value is read from the low byte of the result. ASSERT ends the test here on failure,
  // since the ranges below describe a valid number.
  ASSERT_TRUE(Intrinsic(intrinsic_IsValidPhoneNumber, Kept(u"+1\t415 5550123").Value(), Arguments(&area, &local)) & 0xFF);
  // The area code's range reaches to the local number, its separator too.
  EXPECT_EQ(area.start, 3u);
  // Counting from 0, "+1" and the tab fill 0 to 2. "415" and its space fill 3 to 6, so the local
  // number starts at 3 + 4 = 7.
  EXPECT_EQ(area.length, 4u);
  EXPECT_EQ(local.start, 7u);
  EXPECT_EQ(local.length, 7u);
  // The hot text asks without ranges.
  EXPECT_FALSE(Intrinsic(intrinsic_IsValidPhoneNumber, Kept(u"+1\t415 555").Value(), Arguments(0, 0)) & 0xFF);
}

TEST_F(DialableNumberTest, CountriesAndGlobalNumbers) {
  EXPECT_EQ(Intrinsic(intrinsic_FindDialingCountryByCountryCode, Kept(u"+45").Value()), flat.Value());
  // An unknown code and a null argument both yield 0 rather than a default country.
  EXPECT_EQ(Intrinsic(intrinsic_FindDialingCountryByCountryCode, Kept(u"+99").Value()), 0u);
  EXPECT_EQ(Intrinsic(intrinsic_FindDialingCountryByCountryCode, 0), 0u);
  EXPECT_EQ(Dialing_PhoneNumberToDialingCountry(Kept(u"+49\t030 1234")), apart);
  EXPECT_TRUE(Dialing_IsInternational(Kept(u"+45\t12345678")));
  EXPECT_FALSE(Dialing_IsInternational(Kept(u"+1\t415 5550123")));

  // The given country matters only for a bare number: nil falls back to "+1", flat adds "+45". A
  // number that has its own country code, or is quoted, comes back unchanged.
  const struct {
    RAMReference country;
    const char16_t* number;
    const char* global;
  } cases[] = {{nilObject, u"", "<none>"},
               {nilObject, u"555 0123", "+1\t555 0123"},
               {flat, u"12345678", "+45\t12345678"},
               {flat, u"\"1234\"", "\"1234\""},
               {flat, u"+1\t5550123", "+1\t5550123"}};
  for (const auto& c : cases)
    EXPECT_EQ(Narrow(TextOf(Dialing_GlobalPhoneNumberFromDomesticNumber(c.country, Kept(c.number)).Value())),
              c.global)
        << Narrow(c.number);

  EXPECT_EQ(Narrow(TextOf(Intrinsic(intrinsic_NormalizedPhoneNumber, Kept(u"+1\t4155550123").Value(),
                                    Arguments(1, 1)))),
            "+1\t(415) 555-0123");
  // No country matches +99, so there is no format to apply and the text is returned as entered.
  EXPECT_EQ(Narrow(TextOf(Intrinsic(intrinsic_NormalizedPhoneNumber, Kept(u"+99\t12").Value(), Arguments(1, 1)))),
            "+99\t12");
  EXPECT_EQ(Dialing_MapPhoneKeys(northAmerica, Kept(u"call")), 4u);
  // The digit is passed as a character, u'7', not as the number 7.
  EXPECT_EQ(Narrow(TextOf(Dialing_PhoneDigitToLetters(northAmerica, u'7').Value())), "PQRS");
}

}  // namespace
