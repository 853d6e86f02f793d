/*
 * Runs the dialing rules against two countries and one location held in plain structs. Numbers are
 * written as country code, tab, domestic number. The dialing calls reach every setting through one
 * DialingWorld that points at the fixture's members, so a test changes a member in place and the
 * next call sees it. CreateDialableNumber gives the string to dial with its flags,
 * LocalizedWithCallingCard the single sequence with the card in it, and the validity calls judge a
 * number's length and pick the announcement for it.
 */
#include <gtest/gtest.h>

#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/DialingRules.h"
#include "ContactWorld.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

// Cuts each character to one byte so that failures print readably; this suits the ASCII numbers
// used here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A country with area codes ("+1", national access "1", international
// access "011", the telephone keypad), one without ("+45"), and a location
// in area 415 of the first whose outside line is "9".
class DialingRulesTest : public ContactWorld, public ::testing::Test {
 protected:
  DialingRulesTest() {
    std::vector<uint16_t> halfwords = {0, 1, u'A', u'Z', 6};
    // One digit for each letter from A to Z, 26 in all, so ABCD maps to 2223.
    for (char16_t digit : std::u16string(u"22233344455566677778889999")) halfwords.push_back(digit);
    RAMReference table = Object_New(ClassNumber(1), 0);
    // Two bytes per halfword: 5 + 26 halfwords make 62 bytes.
    Object_SetExtraSize(table, uint32_t(2 * halfwords.size()));
    Address extra = Object_BeginModifyExtra(table);
    for (size_t i = 0; i < halfwords.size(); ++i) Board::Store16(extra + uint32_t(2 * i), halfwords[i]);
    Object_EndModifyExtra(table);

    home.countryCode = u"+1";
    home.nationalAccessCode = u"1";
    home.internationalAccessCode = u"011";
    home.hasAreaCodes = true;
    home.areaCodeLength = 3;
    // A domestic number is the area code and the local number together, 3 + 7 = 10 digits.
    home.minimumDomesticNumberLength = home.maximumDomesticNumberLength = 10;
    home.minimumLocalNumberLength = home.maximumLocalNumberLength = 7;
    home.specialAreaCodes = {u"800"};
    home.specialNumbers = {u"911"};
    home.keypadTable = table;

    abroad.countryCode = u"+45";
    abroad.internationalAccessCode = u"00";
    // hasAreaCodes is not set for this country, so the local and the domestic maximum are the same
    // 8 digits.
    abroad.minimumLocalNumberLength = abroad.maximumLocalNumberLength = abroad.maximumDomesticNumberLength = 8;

    location.country = &home;
    location.areaCode = u"415";
    location.outsideLineCode = u"9";
    // The world keeps pointers to the members next to it, so it is valid only as long as this
    // fixture object.
    world.location = &location;
    world.systemCountry = &home;
    world.countries = {&home, &abroad};
  }
  // The announcements are global and one test binds them to texts of its own world. This body runs
  // before the base classes are torn down, so the bindings are gone before that world is.
  ~DialingRulesTest() {
    iPhoneNumberTooLongAnnouncement = iInvalidPhoneNumber = iPhoneNumberTooShortAnnouncement = nilObject;
  }

  DialingCountrySettings home, abroad;
  DialingLocationSettings location;
  CallingCardSettings card;
  DialingWorld world;
};

// Each case changes at most a few location settings and states the full dial string. The plain
// case drops 415 because it is the location's own area, leaving 9, a pause and 5550123.
TEST_F(DialingRulesTest, TheDialStringFollowsTheLocationAndTheCountries) {
  const struct {
    const char* what;
    void (*set)(DialingLocationSettings&);
    const char16_t* number;
    const char16_t* dialed;
    // Judged by the destination and not by the digits dialed: 415 stays false even when the area
    // code must be dialed and the string becomes 9, 1 415 5550123. Numbers dialed as written count
    // as true.
    bool longDistance;
  } cases[] = {
      {"a local call drops the area code", nullptr, u"+1\t415 5550123", u"9, 5550123", false},
      {"another area adds the national access code", nullptr, u"+1\t212 5550123", u"9, 1 212 5550123", true},
      {"a stored national access code is not doubled", nullptr, u"+1\t1 212 5550123", u"9, 1 212 5550123", true},
      {"an outside line with \"!\" leaves the national access code out",
       [](DialingLocationSettings& l) { l.outsideLineCode = u"9!"; }, u"+1\t212 5550123", u"9, 212 5550123", true},
      {"an outside line ending in \",\" gets no second pause",
       [](DialingLocationSettings& l) { l.outsideLineCode = u"9,"; }, u"+1\t415 5550123", u"9, 5550123", false},
      {"no outside line", [](DialingLocationSettings& l) { l.outsideLineCode.clear(); }, u"+1\t415 5550123",
       u"5550123", false},
      {"a number with pauses is dialed as written", nullptr, u"+1\t5550123,,12", u"9, 5550123,,12", true},
      {"a quoted number is dialed as written, without prefixes", nullptr, u"+1\t\"*67 5550123\"",
       u"\"*67 5550123\"", true},
      {"a number without a tab is domestic in the origin country", nullptr, u"415 5550123", u"9, 5550123", false},
      {"letters are dialed as their keys", nullptr, u"+1\t415 555ABCD", u"9, 5552223", false},
      {"the area code must be dialed", [](DialingLocationSettings& l) { l.mustDialAreaCode = true; },
       u"+1\t415 5550123", u"9, 1 415 5550123", false},
      {"the area code without the national access code",
       [](DialingLocationSettings& l) { l.mustDialAreaCode = l.dontDialNationalAccessLocally = true; },
       u"+1\t415 5550123", u"9, 415 5550123", false},
      {"a local toll prefix adds the national access code",
       [](DialingLocationSettings& l) { l.hasLocalTolls = true, l.localTolls = {u"555"}; }, u"+1\t415 5550123",
       u"9, 1 5550123", false},
      {"abroad: the international access code and the country code", nullptr, u"+45\t12345678",
       u"9, 011 45 12345678", true},
      {"abroad without the international access code",
       [](DialingLocationSettings& l) { l.dontDialInternationalAccessCode = true; }, u"+45\t12345678",
       u"9, 45 12345678", true},
      {"a hotel's long-distance line",
       [](DialingLocationSettings& l) {
         // Both settings are needed. The destination 212 is outside area 415, so 8 takes the place
         // of 9 as the outside line.
         l.hasMultipleOutsideLineCodes = true, l.longDistanceOutsideLineCode = u"8";
       },
       u"+1\t212 5550123", u"8, 1 212 5550123", true},
  };
  for (const auto& c : cases) {
    // The settings are put back after each case, so no case depends on the one before. The checks
    // are EXPECT, which do not leave the loop, so the restore is always reached.
    const DialingLocationSettings saved = location;
    if (c.set != nullptr) c.set(location);
    const DialableNumber made = CreateDialableNumber(world, c.number);
    EXPECT_TRUE(made.dialable) << c.what;
    EXPECT_EQ(Narrow(made.dialString), Narrow(c.dialed)) << c.what;
    EXPECT_EQ(made.isLongDistance, c.longDistance) << c.what;
    EXPECT_FALSE(made.isCallingCardCall) << c.what;
    location = saved;
  }
}

TEST_F(DialingRulesTest, InvalidAndUndialableNumbersDialNothing) {
  // The list covers no number at all, a country code with nothing after it, 6 digits where 10 are
  // needed, letters alone, and 10 digits where the limit is 8.
  for (const char16_t* number : {u"", u"+1\t", u"+1\t415 555", u"+1\tABC", u"+45\t800 1234567x"}) {
    const DialableNumber made = CreateDialableNumber(world, number);
    EXPECT_FALSE(made.dialable) << Narrow(number);
    EXPECT_TRUE(made.dialString.empty()) << Narrow(number);
    EXPECT_FALSE(made.isLongDistance) << Narrow(number);
  }
  // A toll-free area code cannot be dialed from abroad.
  location.country = &abroad;
  // The new country has no area codes, so the 415 of the first one must not stay behind.
  location.areaCode.clear();
  EXPECT_FALSE(CreateDialableNumber(world, u"+1\t800 5550123").dialable);
  // The control case: from the same place an ordinary area code can be dialed, so the refusal
  // above comes from 800 being among the special area codes.
  EXPECT_TRUE(CreateDialableNumber(world, u"+1\t212 5550123").dialable);
}

// The dial string holds just the first of the two legs, the card number or the destination.
// LocalizedWithCallingCard joins both with five commas between them, and the outside line appears
// once, at the front.
TEST_F(DialingRulesTest, ACallingCardCallDialsTheCardBeforeOrAfterTheDestination) {
  card.cardNumber = u"123456789";
  // Takes the place of the country's own national access code in a card call, giving 0 212 5550123
  // instead of 1 212 5550123.
  card.nationalAccessCode = u"0";
  location.callingCard = &card;
  const struct {
    bool cardFirst;
    const char16_t* dialed;
    const char16_t* oneSequence;
  } cases[] = {{true, u"9, 123456789", u"9, 123456789,,,,,0 212 5550123"},
               {false, u"9, 0 212 5550123", u"9, 0 212 5550123,,,,,123456789"}};
  for (const auto& c : cases) {
    card.dialCardNumFirst = c.cardFirst;
    const DialableNumber made = CreateDialableNumber(world, u"+1\t212 5550123");
    EXPECT_TRUE(made.isCallingCardCall) << c.cardFirst;
    EXPECT_TRUE(made.isLongDistance) << c.cardFirst;
    EXPECT_EQ(Narrow(made.dialString), Narrow(c.dialed)) << c.cardFirst;
    // Starts false, so the check below proves that the call set it.
    bool usesCard = false;
    EXPECT_EQ(Narrow(LocalizedWithCallingCard(world, u"+1\t212 5550123", &usesCard)), Narrow(c.oneSequence))
        << c.cardFirst;
    EXPECT_TRUE(usesCard);
  }
  // A toll-free number is not a calling-card call.
  const DialableNumber tollFree = CreateDialableNumber(world, u"+1\t800 5550123");
  EXPECT_FALSE(tollFree.isCallingCardCall);
  EXPECT_EQ(Narrow(tollFree.dialString), "9, 1 800 5550123");
}

TEST_F(DialingRulesTest, ManualDialingListsThePortions) {
  location.manualDialing = true;
  // In a dial string the mark would leave out the national access code. In the manual list the
  // mark itself is dropped and the access code keeps its own entry.
  location.outsideLineCode = u"9!";
  const DialableNumber made = CreateDialableNumber(world, u"+1\t212 5550123");
  const std::vector<std::pair<DialablePortion, std::u16string>> expected = {
      {DialablePortion::kOutsideLineCode, u"9"},
      {DialablePortion::kNationalAccessCode, u"1"},
      {DialablePortion::kNumber, u"212 5550123"}};
  EXPECT_EQ(made.manualPortions, expected);
}

TEST_F(DialingRulesTest, ValidityAndItsAnnouncements) {
  // These must be bound before the table below, which copies the references when it is built;
  // otherwise it would expect nil.
  iPhoneNumberTooLongAnnouncement = Text(u"too long");
  iInvalidPhoneNumber = Text(u"invalid");
  iPhoneNumberTooShortAnnouncement = Text(u"too short");
  // 911 passes as a special number, a quoted number passes whatever it holds, and +99 matches no
  // known country and is not judged. 5550123 has a full local length but is too short without its
  // area code. A short number gets the invalid announcement where there are area codes and the
  // too-short one where there are none.
  const struct {
    const char16_t* number;
    NumberValidity validity;
    RAMReference announcement;
  } cases[] = {{u"+1\t415 5550123", NumberValidity::kValid, nilObject},
               {u"+1\t911", NumberValidity::kValid, nilObject},
               {u"+1\t\"anything\"", NumberValidity::kValid, nilObject},
               {u"+99\t1", NumberValidity::kValid, nilObject},
               {u"+1\t415 555", NumberValidity::kTooShort, iInvalidPhoneNumber},
               {u"+1\t5550123", NumberValidity::kTooShort, iInvalidPhoneNumber},
               {u"+1\t415 55501234", NumberValidity::kTooLong, iPhoneNumberTooLongAnnouncement},
               {u"+45\t1234", NumberValidity::kTooShort, iPhoneNumberTooShortAnnouncement},
               {u"+45\t123456789", NumberValidity::kTooLong, iPhoneNumberTooLongAnnouncement}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckPhoneNumber(world, c.number, nullptr), c.validity) << Narrow(c.number);
    EXPECT_EQ(PhoneNumberValidityAnnouncement(world, c.number), c.announcement) << Narrow(c.number);
  }
  NumberRanges ranges;
  ASSERT_EQ(CheckPhoneNumber(world, u"+1\t415 5550123", &ranges), NumberValidity::kValid);
  // Positions count from the start of the whole text, country code and tab included: three
  // characters precede 415, and the space at 6 puts the local number at 7.
  EXPECT_EQ(ranges.areaStart, 3u);
  EXPECT_EQ(ranges.areaLength, 3u);
  EXPECT_EQ(ranges.localStart, 7u);
  EXPECT_EQ(ranges.localLength, 7u);
}

}  // namespace
