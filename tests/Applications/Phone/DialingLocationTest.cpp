#include <gtest/gtest.h>

#include "PhoneWorld.h"
#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HotelDialingLocation.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// Has to come before the include that follows, since a macro is visible just to the text after it.
#define TAVEL_GENERATED_HEADER "Modem.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// A modem and phone server in one that records what it is told.
inline constexpr ClassNumber kRecordingModemClass{2312};  // provisional test class
// What the modem was told, in order, as pairs of setting and value.
std::vector<std::pair<std::string, uint32_t>> gTold;
std::vector<std::u16string> gDialed;
uint32_t gMethod = 0;

class DialingLocationTest : public PhoneWorld, public ::testing::Test {
 protected:
  DialingLocationTest() {
    using namespace native_routine_table;
    // Comes first because the objects made further down need these classes.
    DefineLocationClasses();

    gTold.clear();
    gDialed.clear();
    // Starts at a value the tests do not expect afterwards, so a method set to 0 or 1 is visible
    // as a change.
    gMethod = 2;
    constexpr CodeWord first = SystemCode(39660);
    // The order counts: the entry at index i gets code first + i, so it has to match the three
    // routines registered below.
    const std::pair<OperationNumber, const char*> told[] = {{operation_SetDialingSpeed, "speed"},
                                                            {operation_SetListenToConnect, "listen"},
                                                            {operation_SetBlindDial, "blind"}};
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < 3; ++i) operations.push_back(SystemMethod{told[i].first.Value(), kNativeMethodKind, first + i}.Entry());
    NativeCodeTable::RegisterSystemRoutine(first + 0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gTold.push_back({"speed", W(a.words[0])});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(first + 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The flag is in the low byte of the word, so the rest is masked off before logging.
      gTold.push_back({"listen", W(a.words[0]) & 0xFF});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(first + 2, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gTold.push_back({"blind", W(a.words[0]) & 0xFF});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(first + 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gMethod; });
    NativeCodeTable::RegisterSystemRoutine(first + 4, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gMethod = W(a.words[0]);
      gTold.push_back({"method", gMethod});
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(first + 5, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The text is copied out at the time of the call, so later changes to the number do not
      // alter the log.
      gDialed.push_back(Of(Ref(a.words[0])));
      return 0;
    });
    operations.push_back(SystemMethod{operation_DialingMethod.Value(), kNativeMethodKind, first + 3}.Entry());
    operations.push_back(SystemMethod{operation_SetDialingMethod.Value(), kNativeMethodKind, first + 4}.Entry());
    operations.push_back(
        SystemMethod{phone_server_operations::kDialNumber.Value(), kNativeMethodKind, first + 5}.Entry());
    // The entries were appended in order of their codes, not of their operation numbers, so they
    // are sorted before the class is defined.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kRecordingModemClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kRecordingModemClass, 0);

    // The card a location falls back to when it has no other. It is also the first item of
    // iCallingCards, so that list has a count of one at the start of each test.
    iEmptyCallingCard = Object_New(kCallingCardClass, 0);
    iCallingCards = Object_New(kObjectListClass, 0);
    ObjectMethod(iCallingCards.Value(), kAddAtOperation, Arguments(1, iEmptyCallingCard.Value()));
    iDialingLocations = Object_New(kObjectListClass, 0);
    iDialOutPrefixSeparatorText = Kept(u", ");
    // A counting announcement, so the tests can tell from gAnnounced that it was made.
    iNeedInternationalCarrierCodeAnnouncement = Object_New(phone_world::kCountingAnnouncementClass, 0);
  }
  // A derived destructor runs before its base's, so these globals stop naming the test's objects
  // before PhoneWorld is taken down. The modem, server list and number are set by some tests only;
  // setting them to nil again does no harm.
  ~DialingLocationTest() {
    iEmptyCallingCard = iCallingCards = iDialingLocations = iDialOutPrefixSeparatorText = nilObject;
    iNeedInternationalCarrierCodeAnnouncement = iModem = iPhoneServerList = iNumberToDial = nilObject;
  }

  // The new location goes in at the front of iDialingLocations, ahead of those made earlier.
  RAMReference NewLocation(RAMReference country, uint32_t type = 1, ClassNumber kind = kDialingLocationClass) {
    RAMReference location = Object_New(kind, 0);
    // Written before the country is set, because setting a country acts on the type: an airplane
    // does not take over the country's flags.
    WriteByteField(location, dialing_location::kType, type);
    Call(location, operation_SetDialingCountry, country.Value());
    ObjectMethod(iDialingLocations.Value(), kAddAtOperation, Arguments(1, location.Value()));
    return location;
  }
  static std::u16string Field(RAMReference object, uint32_t offset) { return Of(ReadReferenceField(object, offset)); }
};

TEST_F(DialingLocationTest, ChangingTheCountryKeepsOrClearsTheAreaCode) {
  using namespace dialing_location;
  // Given with parentheses, yet the new location ends up with the bare digits 212.
  Call(northAmerica, operation_SetLastAreaCodeDialed, Text(u"(212)").Value());
  RAMReference home = NewLocation(northAmerica);
  EXPECT_EQ(TextOf(Call(home, operation_CountryCode)), u"+1");
  EXPECT_EQ(Field(home, kAreaCode), u"212");  // the country's last area code
  Call(home, operation_SetAreaCode, Text(u"(415)").Value());
  EXPECT_EQ(Field(home, kAreaCode), u"415");
  EXPECT_EQ(ReadHalfwordField(home, kLocalDialingMethod), 0u);

  // Setting the country it already has is not a change, so the area code stays.
  Call(home, operation_SetDialingCountry, northAmerica.Value());
  EXPECT_EQ(Field(home, kAreaCode), u"415");
  EXPECT_TRUE(Call(home, operation_HasValidAreaCode) & 0xFF);
  EXPECT_TRUE(Call(home, operation_NeedsAreaCode) & 0xFF);
  EXPECT_TRUE(Call(home, operation_HasLocalTolls) & 0xFF);

  // This country has no area codes, so the old one is cleared to nil and not left as an empty
  // text.
  Call(home, operation_SetDialingCountry, flat.Value());
  EXPECT_EQ(Field(home, kAreaCode), u"<nil>");
  EXPECT_EQ(Call(home, operation_DialingCountry), flat.Value());
  EXPECT_FALSE(Call(home, operation_NeedsAreaCode) & 0xFF);
  EXPECT_FALSE(Call(home, operation_HasLocalTolls) & 0xFF);

  // A country that always dials its area codes clears it too; the
  // location follows its flag, and the switch of its own goes off.
  Call(home, operation_SetDialingCountry, northAmerica.Value());
  Call(home, operation_SetAreaCode, Text(u"415").Value());
  // The location's own switch, turned on here so that the coming change of country can be seen to
  // turn it off.
  DialingLocation_SetFlag(home, kDontDialNationalAccessLocally, true);
  Call(apart, operation_SetMustDialAreaCode, 1);
  Call(home, operation_SetDialingCountry, apart.Value());
  EXPECT_EQ(Field(home, kAreaCode), u"<nil>");
  EXPECT_TRUE(DialingLocation_Flag(home, kMustDialAreaCode));
  EXPECT_FALSE(DialingLocation_Flag(home, kDontDialNationalAccessLocally));

  // An airplane keeps its own flags and never has local tolls.
  RAMReference airplane = NewLocation(northAmerica, kAirplane);
  DialingLocation_SetFlag(airplane, kDontDialNationalAccessLocally, true);
  // The country still has the flag set above, so the airplane ignores it by its type and not for
  // want of a flag to follow.
  Call(airplane, operation_SetDialingCountry, apart.Value());
  EXPECT_FALSE(DialingLocation_Flag(airplane, kMustDialAreaCode));
  EXPECT_TRUE(DialingLocation_Flag(airplane, kDontDialNationalAccessLocally));
  Call(airplane, operation_SetDialingCountry, northAmerica.Value());
  // An ordinary location in this same country does report local tolls, as checked for home.
  EXPECT_FALSE(Call(airplane, operation_HasLocalTolls) & 0xFF);
}

TEST_F(DialingLocationTest, AHotelFillsItsOtherOutsideLineCodes) {
  using namespace dialing_location;
  // Made while the country does not yet allow several outside line codes, so setting one code
  // leaves the others nil.
  RAMReference plain = NewLocation(northAmerica, 2, kHotelDialingLocationClass);
  Call(plain, operation_SetOutsideLineCode, Text(u"9").Value());
  EXPECT_EQ(Field(plain, kLongDistanceOutsideLineCode), u"<nil>");
  EXPECT_EQ(TextOf(Call(plain, operation_PhonePrefix)), u"9");
  EXPECT_FALSE(Call(plain, operation_HasMultipleOutsideLineCodes) & 0xFF);

  DialingCountry_SetFlag(northAmerica, dialing_country::kCanHaveMultipleOutsideLineCodes, true);
  RAMReference hotel = NewLocation(northAmerica, 2, kHotelDialingLocationClass);
  // Filled in beforehand to show that setting the main code completes the empty ones and does not
  // overwrite this one.
  WriteReferenceField(hotel, kTollFreeOutsideLineCode, Kept(u"7"));
  Call(hotel, operation_SetOutsideLineCode, Text(u"9").Value());
  EXPECT_EQ(Field(hotel, kOutsideLineCode), u"9");
  EXPECT_EQ(Field(hotel, kLongDistanceOutsideLineCode), u"9");
  EXPECT_EQ(Field(hotel, kTollFreeOutsideLineCode), u"7");
  // Main, long distance and toll-free codes in that order, joined with
  // iDialOutPrefixSeparatorText. The 9 appears twice because the long distance code was filled
  // from the main one.
  EXPECT_EQ(TextOf(Call(hotel, operation_PhonePrefix)), u"9, 9, 7");
  // A plain location has one code whatever its country.
  RAMReference office = NewLocation(northAmerica);
  Call(office, operation_SetOutsideLineCode, Text(u"8").Value());
  EXPECT_EQ(TextOf(Call(office, operation_PhonePrefix)), u"8");
  EXPECT_FALSE(Call(office, operation_HasMultipleOutsideLineCodes) & 0xFF);
}

TEST_F(DialingLocationTest, TollPrefixesAndCarrierCodes) {
  using namespace dialing_location;
  RAMReference home = NewLocation(northAmerica);
  // Reduced to its digits before it is stored, so "1-2 3" is kept as 123.
  EXPECT_TRUE(Call(home, operation_AddLocalTollPrefix, Text(u"1-2 3").Value()) & 0xFF);
  EXPECT_TRUE(Call(home, operation_AddLocalTollPrefix, Text(u"456").Value()) & 0xFF);
  // No digits remain, so nothing is added and the refusal is a beep. The list below therefore
  // holds two items, in the order they were added.
  EXPECT_FALSE(Call(home, operation_AddLocalTollPrefix, Text(u"--").Value()) & 0xFF);
  EXPECT_EQ(phone_world::gHonks, 1u);
  RAMReference tolls = ReadReferenceField(home, kLocalTolls);
  ASSERT_EQ(uint32_t(ObjectMethod(tolls.Value(), kCountOperation)), 2u);
  EXPECT_EQ(Of(ObjectList_At(tolls, 1)), u"123");
  EXPECT_EQ(Of(ObjectList_At(tolls, 2)), u"456");

  // Skipping the international access code needs a carrier code.
  Call(home, operation_SetDontDialInternationalAccessCode, 1);
  EXPECT_EQ(phone_world::gAnnounced, 1u);
  EXPECT_FALSE(DialingLocation_Flag(home, kDontDialInternationalAccessCode));
  // With a carrier code in place the same request succeeds.
  Call(home, operation_SetInternationalCarrierCode, Text(u"10288").Value());
  Call(home, operation_SetDontDialInternationalAccessCode, 1);
  EXPECT_TRUE(Call(home, operation_DontDialInternationalAccessCode) & 0xFF);
  EXPECT_EQ(TextOf(Call(home, operation_CarrierCodes)), u"10288");
  WriteReferenceField(home, kLongDistanceCarrierCode, Kept(u"10333"));
  // One code per line, long distance before international, though the international one was set
  // first.
  EXPECT_EQ(TextOf(Call(home, operation_CarrierCodes)), u"10333\n10288");
  // Emptying the carrier code also turns the flag off, which keeps the rule that the flag is never
  // on without a code.
  Call(home, operation_SetInternationalCarrierCode, Text(u"").Value());
  EXPECT_FALSE(DialingLocation_Flag(home, kDontDialInternationalAccessCode));
  EXPECT_EQ(TextOf(Call(home, operation_CarrierCodes)), u"10333");
}

TEST_F(DialingLocationTest, ConfirmingGivesTheModemTheLocationsSettings) {
  using namespace dialing_location;
  RAMReference home = NewLocation(northAmerica);
  // Speed 2, method 0 and the audible flag are the values expected at the modem below. The blind
  // flag is left alone and is told as 0.
  WriteHalfwordField(home, kLocalDialingSpeed, 2);
  WriteHalfwordField(home, kLocalDialingMethod, 0);
  DialingLocation_SetFlag(home, kServiceDialingAudible, true);
  Call(home, operation_Confirm);  // no modem: only the card
  EXPECT_TRUE(gTold.empty());
  // Confirming gives a location that has no card the empty one, even without a modem.
  EXPECT_EQ(Call(home, operation_CallingCard), iEmptyCallingCard.Value());

  iModem = Object_New(kRecordingModemClass, 0);
  Call(home, operation_Confirm);
  // The settings are compared in the order they were told, and each may appear only once.
  const std::vector<std::pair<std::string, uint32_t>> told = {{"speed", 2}, {"method", 0}, {"listen", 1}, {"blind", 0}};
  EXPECT_EQ(gTold, told);
}

TEST_F(DialingLocationTest, ACardDialsItsSecondHalfOnTone) {
  using namespace calling_card;
  iModem = Object_New(kRecordingModemClass, 0);
  iPhoneServerList = Object_New(kObjectListClass, 0);
  ObjectMethod(iPhoneServerList.Value(), kAddAtOperation, Arguments(1, iModem.Value()));
  RAMReference card = Object_New(kCallingCardClass, 0);

  // The method was 2 and becomes 1, so the switch to tone is made even though there are no digits
  // to send.
  Call(card, operation_DialCardNumber);  // empty digits: tone, nothing dialed
  EXPECT_EQ(gMethod, 1u);
  EXPECT_TRUE(gDialed.empty());

  WriteReferenceField(card, kCallingCardNumber, Kept(u"123456789"));
  // Set before both calls, so that what is dialed depends on the card's flag and not on which
  // number exists.
  iNumberToDial = Kept(u"14155550123");
  Call(card, operation_DialCardNumber);
  // The flag says the card number goes first, so the second half is then the phone number: the
  // first call dials 123456789 and the second 14155550123.
  WriteByteField(card, kFlags, kDialCardNumFirst);
  Call(card, operation_DialCardNumber);
  EXPECT_EQ(gDialed, (std::vector<std::u16string>{u"123456789", u"14155550123"}));

  EXPECT_FALSE(Call(card, operation_AcceptEdit, Text(u"").Value(), 0, kNameOperation.Value()) & 0xFF);
  // Only the name must not be empty; the same empty text is accepted for another field.
  EXPECT_TRUE(Call(card, operation_AcceptEdit, Text(u"").Value(), 0, 1) & 0xFF);
}

TEST_F(DialingLocationTest, ARemovedCardLeavesItsLocationsTheEmptyCard) {
  RAMReference card = Object_New(kCallingCardClass, 0);
  // Added after the empty card, so the list has two items until the removal.
  ObjectMethod(iCallingCards.Value(), kAddAtOperation, Arguments(2, card.Value()));
  RAMReference home = NewLocation(northAmerica), office = NewLocation(northAmerica);
  // Never put into iCallingCards. It shows that a location with some other card is left as it was.
  RAMReference other = Object_New(kCallingCardClass, 0);
  Call(home, operation_SetCallingCard, card.Value());
  Call(office, operation_SetCallingCard, other.Value());

  Call(home, operation_HandleRemovedCallingCard, card.Value());
  EXPECT_EQ(Call(home, operation_CallingCard), iEmptyCallingCard.Value());
  EXPECT_EQ(Call(office, operation_CallingCard), other.Value());
  // The removed card is also taken out of the list, leaving the empty card.
  EXPECT_EQ(uint32_t(ObjectMethod(iCallingCards.Value(), kCountOperation)), 1u);

  // The empty card itself is never removed.
  Call(home, operation_HandleRemovedCallingCard, iEmptyCallingCard.Value());
  // Refused with a beep. Removing it would leave the locations without a card to fall back to.
  EXPECT_EQ(phone_world::gHonks, 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(iCallingCards.Value(), kCountOperation)), 1u);
  EXPECT_EQ(Call(home, operation_CallingCard), iEmptyCallingCard.Value());
}

// The system object asks a location for its country and area code by
// these numbers, kept by hand beside the class definitions.
TEST_F(DialingLocationTest, TheSystemAsksALocationByItsOwnNumbers) {
  // If either pair of numbers differed, the calls below would reach some other operation or none.
  EXPECT_EQ(system_services::kDialingCountryOperation.Value(), operation_DialingCountry.Value());
  EXPECT_EQ(system_services::kAreaCodeOperation.Value(), operation_AreaCode.Value());
  RAMReference home = NewLocation(northAmerica);
  Call(home, operation_SetAreaCode, Text(u"415").Value());
  EXPECT_EQ(Call(home, system_services::kDialingCountryOperation), northAmerica.Value());
  EXPECT_EQ(TextOf(Call(home, system_services::kAreaCodeOperation)), u"415");
}

}  // namespace
