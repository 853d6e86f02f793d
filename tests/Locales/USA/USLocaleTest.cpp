// The US locale in the booted image: the keyboard's panel for each input
// character set and its panel-switch controls, and the state and ZIP code
// that entering a city brings from another US contact in that city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/ContactsRoutines.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Locales/USA/USKeyboard.h"
#include "Locales/USA/USPostalAddressFormatter.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

// Must stay directly above the include, since BuiltInHeader.h can only see a name defined before
// it.
#define TAVEL_GENERATED_HEADER "Keyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Packs the values for the dispatcher and cuts the result to 32 bits. References are passed
// through Value() and part numbers are cast to uint32_t by the callers, so that each argument
// arrives as a plain word.
template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}
RAMReference Text(const std::u16string& s) { return NewTextOfCharacters(s); }

// GoogleTest builds a new fixture for each test, so the device is powered on anew and contacts or
// keyboard state do not carry over. The world_ member is constructed before the constructor body
// and destroyed after the destructor body, so power goes on and off while it exists.
class USLocaleTest : public ::testing::Test {
 protected:
  USLocaleTest() { PowerOnSimulatedDevice(); }
  ~USLocaleTest() override { PowerOffSimulatedDevice(); }

  // The parameters are a local whose address is handed over, so they only have to last for the
  // creation call. A nil superview gives a view that is held by nothing.
  static RAMReference NewView(RAMReference superview) {
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    return Object_NewTransient(kViewableClass, HostWord(&parameters));
  }

  SimulatorWorld world_;
};

// The keyboard: four plain panels, the base panel 4, and its three
// controls held by nothing yet.
class USKeyboardTest : public USLocaleTest {
 protected:
  // Fills the keyboard's fields directly instead of sending operations, so no panel switch happens
  // during setup. The panels are numbered from 1 in list order, and number 4 is the native one. As
  // the controls begin without a superview, Held would answer false for all three.
  USKeyboardTest() {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    keyboard = Object_NewTransient(kUSKeyboardClass, HostWord(&parameters));
    const RAMReference panels = ObjectList_NewList();
    for (int i = 0; i < 4; ++i) Send(panels, operation_AddTo, NewView(nilObject).Value());
    WriteReferenceField(keyboard, _Keyboard_inputPanelList_fixedOffset_, panels);
    WriteHalfwordField(keyboard, _Keyboard_nativePanelNumber_fixedOffset_, 4);
    simple = NewView(nilObject);
    first = NewView(nilObject);
    second = NewView(nilObject);
    WriteReferenceField(keyboard, us_keyboard_fields::kSimpleKeyboardControl, simple);
    WriteReferenceField(keyboard, us_keyboard_fields::kPanelSwitchControl, first);
    WriteReferenceField(keyboard, us_keyboard_fields::kSecondPanelSwitchControl, second);
  }
  // Which of the three controls the panel shown now holds: simple, first,
  // second; a control anywhere else counts as hidden.
  std::vector<bool> Shown() {
    // Meaningful only after a panel number has been set: a nil panel would equal the nil superview
    // of a control that nothing holds.
    const RAMReference panel = Keyboard_CurrentPanel(keyboard);
    std::vector<bool> shown;
    for (RAMReference control : {simple, first, second}) shown.push_back(Viewable_Superview(control) == panel);
    return shown;
  }
  // Asks for any superview at all, not just the current panel. Together with Shown it tells a
  // control that was taken down from one left behind on an earlier panel.
  std::vector<bool> Held() {
    std::vector<bool> held;
    for (RAMReference control : {simple, first, second}) held.push_back(!Viewable_Superview(control).IsNil());
    return held;
  }

  RAMReference keyboard, simple, first, second;
};

// Needs no device, as the mapping is a plain function. The second argument is the native panel,
// answered for sets 0, 1 and 3; set 2 gives panel 2, set 4 gives panel 3, and the higher sets
// tried give panel 1.
TEST(USKeyboardPanels, EachCharacterSetHasItsPanel) {
  struct Case {
    uint32_t set, panel;
  } const cases[] = {{0, 4}, {1, 4}, {3, 4}, {2, 2}, {4, 3}, {5, 1}, {6, 1}, {0xFFFF, 1}};
  for (const Case& c : cases) EXPECT_EQ(USKeyboardPanelForCharacterSet(c.set, 4), c.panel) << c.set;
}

// One keyboard goes through all the steps, and neighbouring rows expect different panels, so a
// request that did nothing would fail at once.
TEST_F(USKeyboardTest, TheCharacterSetChoosesThePanelThroughDispatch) {
  struct Case {
    uint32_t set, panel;
  } const cases[] = {{2, 2}, {0, 4}, {4, 3}, {1, 4}, {5, 1}, {3, 4}, {9, 1}};
  for (const Case& c : cases) {
    Send(keyboard, operation_SetInputCharacterSet, c.set);
    EXPECT_EQ(Keyboard_PanelNumber(keyboard), c.panel) << c.set;
  }
}

// Panel 3 turns the pair on without making it the lasting choice. That is why hiding can undo it,
// whereas the test below chooses the pair explicitly.
TEST_F(USKeyboardTest, PanelsFromThreeOnShowTheSwitchingPairUntilTheKeyboardHides) {
  Send(keyboard, operation_SetPanelNumber, 1u);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  Send(keyboard, operation_SetPanelNumber, 3u);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(USKeyboard_SwitchControlShowing(keyboard));
  // Back on a lower panel the pair stays while the keyboard is up.
  Send(keyboard, operation_SetPanelNumber, 2u);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Held(), (std::vector<bool>{false, true, true}));
  // Hiding brings back the last choice, the simple control.
  Send(keyboard, operation_AboutToHide);
  EXPECT_FALSE(USKeyboard_SwitchControlShowing(keyboard));
  Send(keyboard, operation_SetPanelNumber, 1u);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Held(), (std::vector<bool>{true, false, false}));
}

// Two states are involved: what shows now and what was chosen. Setting the switch control changes
// both, so hiding, which restores the chosen state, leaves the pair on.
TEST_F(USKeyboardTest, TheChosenPairSurvivesHidingAndTheSimpleKeyboardHidesIt) {
  Send(keyboard, operation_SetPanelNumber, 1u);
  Send(keyboard, operation_SetSwitchPanelControl, 1u);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(USKeyboard_SwitchControlChosen(keyboard));
  Send(keyboard, operation_AboutToHide);
  EXPECT_TRUE(USKeyboard_SwitchControlShowing(keyboard));
  // Clears both states and swaps the controls at once, with no panel change in between.
  Send(keyboard, operation_SwitchToSimpleKeyboard);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Held(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(USKeyboard_SwitchControlShowing(keyboard));
  EXPECT_FALSE(USKeyboard_SwitchControlChosen(keyboard));
}

// The formatter: contacts of the image's master list with one postal
// address each, and an updating address being entered.
class USPostalAddressFormatterTest : public USLocaleTest {
 protected:
  // The two contacts are the only ones the tests add: Springfield has a US address to copy from,
  // while Lyon gives a city that matches but lies outside the US.
  USPostalAddressFormatterTest() {
    formatter = Object_NewTransient(kUSPostalAddressFormatterClass, 0);
    AddPerson(u"Ann Adams", u"Springfield", u"IL", u"62701", u"US");
    AddPerson(u"Ben Berg", u"Lyon", u"Rhone", u"69001", u"FR");
  }
  // An address near the object (a transient one near a transient object).
  static RAMReference NewPostalNear(RAMReference near, const std::u16string& city, const std::u16string& region,
                                    const std::u16string& code, const std::u16string& country, bool autoUpdate) {
    const RAMReference info = NewAddressInfoNear(kPostalAddressInfoClass, near);
    AddressInfo_SetAddressType(info, 2);
    AddressInfo_SetAutoUpdate(info, autoUpdate);
    PostalAddressInfo_SetPart(info, kCityLine, city);
    PostalAddressInfo_SetPart(info, kRegionLine, region);
    PostalAddressInfo_SetPart(info, kPostalCodeLine, code);
    PostalAddressInfo_SetPart(info, kCountryLine, country);
    return info;
  }
  // Updating is on by default because completion depends on it; the stored contacts are made with
  // it off.
  RAMReference NewPostal(const std::u16string& city, const std::u16string& region, const std::u16string& code,
                         const std::u16string& country, bool autoUpdate = true) {
    return NewPostalNear(formatter, city, region, code, country, autoUpdate);
  }
  static void AddPerson(const std::u16string& name, const std::u16string& city, const std::u16string& region,
                        const std::u16string& code, const std::u16string& country) {
    // The contact receives its category, name and address before it joins the master list, so it
    // is complete when it is added. The address object is destroyed right after being handed over,
    // so later lookups rest on what the contact itself keeps.
    const RAMReference contact = Object_NewNear(kFullContactClass, iContactsMasterList, 0);
    Send(contact, operation_SetCategory, kCategoryPerson);
    Send(contact, kSetNameOperation, Text(name).Value());
    const RAMReference info = NewPostalNear(contact, city, region, code, country, false);
    FullContact_AddAddress(contact, info);
    Object_Destroy(info);
    Send(iContactsMasterList, operation_AddToMasterList, contact.Value());
  }
  // Goes through the operation rather than setting the part directly, since completion happens
  // only on this path.
  void Enter(RAMReference address, const std::u16string& city) {
    Send(formatter, operation_EnterPostalAddressPart, address.Value(), uint32_t(kCityLine), Text(city).Value());
  }
  // Leaves out the country, which completion does not change; the order is city, state, ZIP code.
  static std::vector<std::u16string> Parts(RAMReference address) {
    return {PostalAddressInfo_Part(address, kCityLine), PostalAddressInfo_Part(address, kRegionLine),
            PostalAddressInfo_Part(address, kPostalCodeLine)};
  }

  RAMReference formatter;
};

// All three parts start empty, so IL and 62701 can only have come from the stored Springfield
// contact.
TEST_F(USPostalAddressFormatterTest, ANewCityOfAUSAddressBringsTheStateAndZIPOfAContactThere) {
  const RAMReference address = NewPostal(u"", u"", u"", u"US");
  Enter(address, u"Springfield");
  EXPECT_EQ(Parts(address), (std::vector<std::u16string>{u"Springfield", u"IL", u"62701"}));
  EXPECT_EQ(PostalAddressInfo_Part(address, kCountryLine), u"US");
}

// Repeats the lookup with the formatter already in the image. The object's existence is asserted
// first because its class number is read next.
TEST_F(USPostalAddressFormatterTest, TheImagesFormatterIsTheUSOne) {
  ASSERT_TRUE(Object_HasObject(iDefaultPostalAddressFormatter.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(iDefaultPostalAddressFormatter), kUSPostalAddressFormatterClass);
  const RAMReference address = NewPostal(u"", u"", u"", u"US");
  Send(iDefaultPostalAddressFormatter, operation_EnterPostalAddressPart, address.Value(), uint32_t(kCityLine),
       Text(u"Springfield").Value());
  EXPECT_EQ(Parts(address), (std::vector<std::u16string>{u"Springfield", u"IL", u"62701"}));
}

// Each row breaks one condition for completion and keeps the others. The address starts with OR
// and 97301, so a wrong completion would show as IL and 62701, or as Rhone and 69001 for Lyon. The
// entered city is stored in every case.
TEST_F(USPostalAddressFormatterTest, OnlyAnEmptyCityOfAnUpdatingUSAddressIsCompletedFromTheUS) {
  struct Case {
    const char* what;
    std::u16string cityBefore, country;
    bool autoUpdate;
    std::u16string entered;
  } const cases[] = {
      {"had a city", u"Salem", u"US", true, u"Springfield"},
      {"not in the US", u"", u"CA", true, u"Springfield"},
      {"does not update itself", u"", u"US", false, u"Springfield"},
      {"the match lives outside the US", u"", u"US", true, u"Lyon"},
      {"nobody lives there", u"", u"US", true, u"Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference address = NewPostal(c.cityBefore, u"OR", u"97301", c.country, c.autoUpdate);
    Enter(address, c.entered);
    EXPECT_EQ(Parts(address), (std::vector<std::u16string>{c.entered, u"OR", u"97301"}));
  }
}

// A street triggers no lookup, so city, state and ZIP code remain empty until the city is entered.
TEST_F(USPostalAddressFormatterTest, OtherPartsAreOnlyEnteredAndTheStoredAddressesStay) {
  const RAMReference address = NewPostal(u"", u"", u"", u"US");
  Send(formatter, operation_EnterPostalAddressPart, address.Value(), uint32_t(kStreetLine), Text(u"1 Elm St").Value());
  EXPECT_EQ(PostalAddressInfo_Part(address, kStreetLine), u"1 Elm St");
  EXPECT_EQ(Parts(address), (std::vector<std::u16string>{u"", u"", u""}));
  Enter(address, u"Springfield");
  // Repeated on purpose: if an answer took the parts away from the contact instead of copying
  // them, the later entry of Springfield would come back without IL and 62701.
  Enter(NewPostal(u"", u"", u"", u"US"), u"Springfield");
  // The contact whose address answered keeps it.
  const RAMReference again = NewPostal(u"", u"", u"", u"US");
  Enter(again, u"Springfield");
  EXPECT_EQ(Parts(again), (std::vector<std::u16string>{u"Springfield", u"IL", u"62701"}));
}

}  // namespace
