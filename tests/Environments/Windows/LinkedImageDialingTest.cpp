// The dialing rules as the linked image binds them: the intrinsics entered
// at the boot, working over the image's own dialing countries, formatters
// and keypad tables through dispatch.
#include <gtest/gtest.h>

#include <string>

#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"
#include "Communications/MailFramework/Means.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace {

class LinkedImageDialingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    savedLocation = iCurrentDialingLocation;
    iCurrentDialingLocation = nilObject;
  }
  void TearDown() override { iCurrentDialingLocation = savedLocation; }
  SimulatorWorld world;
  static ArgumentWord Number(const std::u16string& characters) { return NewTextOfCharacters(characters).Value(); }
  static std::string Narrow(ArgumentWord text) {
    if (text == 0) return "(nil)";
    const std::u16string characters = TextCharacters(RAMReference(uint32_t(text)));
    return std::string(characters.begin(), characters.end());
  }
  RAMReference savedLocation;
};

TEST_F(LinkedImageDialingTest, TheImagesCountriesAnswerTheChecksAndTheDialStrings) {
  const RAMReference us(uint32_t(Intrinsic(intrinsic_FindDialingCountryByCountryCode, Number(u"+1"))));
  ASSERT_FALSE(us.IsNil());
  EXPECT_EQ(Intrinsic(intrinsic_FindDialingCountryByCountryCode, Number(u"+999")), 0u);

  const struct {
    const char16_t* number;
    bool valid;
  } checks[] = {{u"+1\t415 5550123", true}, {u"+1\t415 555", false}, {u"+1\t911", true}, {u"+1\t\"x\"", true}};
  for (const auto& c : checks)
    EXPECT_EQ((Intrinsic(intrinsic_IsValidPhoneNumber, Number(c.number), Arguments(0, 0)) & 0xFF) != 0, c.valid)
        << Narrow(Number(c.number));

  // Without a location nothing is local: the national access code is
  // dialed, and letters are the keypad's digits.
  uint8_t longDistance = 0, card = 1;
  EXPECT_EQ(Narrow(Intrinsic(intrinsic_CreateDialableNumber, Number(u"+1\t415 555ABCD"),
                             Arguments(&longDistance, &card))),
            "1 415 5552223");
  EXPECT_EQ(longDistance, 1);
  EXPECT_EQ(card, 0);
  EXPECT_EQ(Narrow(Intrinsic(intrinsic_NormalizedPhoneNumber, Number(u"+1\t4155550123"), Arguments(1, 1))),
            "+1\t(415) 555-0123");
}

// The dial-up account mixes in the stored-number rules: its number's parts
// and country come from the mixin, its own field keeps the number, and
// the mixin's acceptance test is the image's intrinsic.
TEST_F(LinkedImageDialingTest, TheDialupMeansAnswersTheStoredNumberRules) {
  const RAMReference us(uint32_t(Intrinsic(intrinsic_FindDialingCountryByCountryCode, Number(u"+1"))));
  ASSERT_FALSE(us.IsNil());
  const RAMReference means = Object_NewTransient(kDialupPPPMeansClass, kNoInitParameters);
  ASSERT_TRUE(Object_Implements(means, kHasPhoneNumberClass));
  ObjectMethod(means.Value(), operation_SetPhoneNumber, Arguments(Number(u"+1\t4155550123")));
  EXPECT_EQ(Narrow(ObjectMethod(means.Value(), operation_CountryCode)), "+1");
  EXPECT_EQ(Narrow(ObjectMethod(means.Value(), operation_DomesticNumber)), "4155550123");
  EXPECT_EQ(ObjectMethod(means.Value(), operation_DialingCountry), us.Value());
  EXPECT_EQ(ObjectMethod(means.Value(), operation_AllowInvalidPhoneNumbers) & 0xFF, 0u);
  ObjectMethod(means.Value(), operation_SetCountryCode, Arguments(Number(u"+49")));
  EXPECT_EQ(Narrow(ObjectMethod(means.Value(), operation_PhoneNumber)), "+49\t4155550123");

  const RAMReference typed = NewTextOfCharacters(u"4155550123");
  EXPECT_EQ(Intrinsic(intrinsic_AcceptPhoneNumber, typed.Value(), Arguments(us.Value(), operation_Telephone.Value())) & 0xFF,
            1u);
  EXPECT_EQ(Narrow(typed.Value()), "(415) 555-0123");
  EXPECT_EQ(Intrinsic(intrinsic_AcceptPhoneNumber, us.Value(),
                      Arguments(Number(u"12"), operation_DialingCountry.Value())) & 0xFF,
            1u);
}

// The phone panel and its call card as the image links them: a panel with
// no call and an empty field is idle; the card of the call in progress
// cannot be deleted; ending the record of an outgoing call that dialed
// nothing leaves no card.
TEST_F(LinkedImageDialingTest, ThePanelAndItsCallCardAnswerTheCallRoad) {
  const RAMReference savedCall = iCurrentPhoneCall;
  const RAMReference panel = Object_NewTransient(kPhonePanelClass, kNoInitParameters);
  EXPECT_EQ(Intrinsic(intrinsic_GetPhoneState, panel.Value()), uint32_t(phone_panel::kPhoneIdle));
  EXPECT_EQ(ObjectMethod(panel.Value(), operation_ShouldLogCalls) & 0xFF, 0u);
  ObjectMethod(panel.Value(), operation_SetShouldLogCalls, Arguments(1u));
  EXPECT_TRUE(PhonePanel_Flag(panel, phone_panel::kShouldLogCalls));
  EXPECT_FALSE(PhonePanel_Flag(panel, phone_panel::kShouldNotifyOnCall));

  const RAMReference card = Object_NewTransient(kPhoneCallCardClass, kNoInitParameters);
  iCurrentPhoneCall = card;
  EXPECT_EQ(ObjectMethod(card.Value(), operation_CanDelete) & 0xFF, 0u);
  ObjectMethod(card.Value(), operation_SetIsIncoming, Arguments(0u));
  ObjectMethod(panel.Value(), operation_ProcessPhoneCallCard);
  EXPECT_TRUE(iCurrentPhoneCall.IsNil());
  EXPECT_FALSE(Object_HasObject(card.Value()));
  iCurrentPhoneCall = savedCall;
}

}  // namespace
