// The dialing rules as the linked image binds them: the intrinsics entered
// at the boot, working over the image's own dialing countries, formatters
// and keypad tables through dispatch.
#include <gtest/gtest.h>

#include <string>

#include "Applications/Phone/DialListEntry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/ListEntry.h"
#include "Applications/Phone/ManualDialWindow.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhonePanel.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "Applications/Phone/PhoneStatus.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "MapPixels.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"
#include "Communications/MailFramework/Means.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "HeadlessTavelsim.h"
#include "Environments/Windows/HostTick.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/ObjectList.h"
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

// The phone panel's keypad as the image links it: a panel on the screen
// whose display field is a phone field. Three taps, the last two waiting
// in the input queue, type "415" in one touch and leave the queue empty;
// the geometry intrinsics answer by dispatch; the drawn keypad, with the
// image's key and glyphs, inks only the keys' boxes, and a pressed key
// changes its own box alone.
TEST_F(LinkedImageDialingTest, ThePanelsKeypadTypesQueuedTapsAndDrawsOnlyItsKeys) {
  constexpr auto Px = [](int32_t pixels) { return pixels * 256; };
  constexpr int32_t kLeft = 10, kTop = 10, kWidth = 130, kHeight = 150;
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference panel = Object_NewTransient(kPhonePanelClass, HostWord(&parameters));
  Viewable_SetContentSize(panel, {Px(kWidth - 2 * kLeft), Px(kHeight - 2 * kTop)});
  Box content{};
  ObjectMethod(panel.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  Dot delta{Px(kLeft) - content.left, Px(kTop) - content.top};
  ObjectMethod(panel.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
  ObjectMethod(panel.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  ASSERT_EQ(content.left, Px(kLeft));
  // Keys 32 by 24 pixels, 36 by 30 apart, 4 pixels in and 10 down.
  using namespace phone_panel;
  const std::pair<uint32_t, int32_t> geometry[] = {{kButtonWidth, Px(32)}, {kButtonHeight, Px(24)}, {kColumnWidth, Px(36)},
                                                   {kRowHeight, Px(30)},   {kDialLeftMargin, Px(4)}, {kDialTopMargin, Px(10)}};
  for (const auto& [offset, value] : geometry) WriteWordField(panel, offset, uint32_t(value));
  const RAMReference field = Object_NewTransient(kPhoneFieldClass, HostWord(&parameters));
  WriteReferenceField(panel, kField, field);
  ASSERT_FALSE(iPhoneKeyButtonImage.IsNil());
  WriteReferenceField(panel, kButtonImage, iPhoneKeyButtonImage);

  const auto centre = [&](uint32_t key) {
    const Box box = PhonePanel_MakeButtonBox(panel, (key - 1) / 3, (key - 1) % 3, content);
    return Dot{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  };
  for (uint32_t key = 1; key <= kKeyCount; ++key) {
    Dot at = centre(key);
    EXPECT_EQ(Intrinsic(intrinsic_DotToKeyIndex, panel.Value(), Arguments(HostWord(&content), HostWord(&at))), key);
  }
  const auto tap = [&](uint32_t key) {
    const TouchInputParameters touch{0, centre(key), 0, 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&touch));
  };
  for (uint32_t key : {1u, 5u}) ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(tap(key).Value()));
  ASSERT_TRUE(InputQueue_HasElements(Object_DirectID(iInputQueue)));
  ObjectMethod(panel.Value(), operation_Touch, Arguments(tap(4).Value()));
  EXPECT_EQ(Narrow(field.Value()), "415");
  EXPECT_FALSE(InputQueue_HasElements(Object_DirectID(iInputQueue)));
  EXPECT_EQ(ReadWordField(panel, kHighlightState), 0u);

  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  const auto draw = [&](uint32_t pressed) {
    const RAMReference savedCanvas = SetCurrentCanvas(map);
    const RAMReference savedClip = SetCurrentClip(nilObject);
    const Box all{0, 0, Px(kWidth), Px(kHeight)};
    FillBox(map, nilObject, &all, 0xFF000000, 0);
    WriteWordField(panel, kHighlightState, pressed);
    PhonePanel_DrawKeypad(panel, content);
    WriteWordField(panel, kHighlightState, 0);
    SetCurrentCanvas(savedCanvas);
    SetCurrentClip(savedClip);
    return map_pixels::Pixels(map, kWidth, kHeight);
  };
  // Which key's box holds the pixel (0: none).
  const auto keyAt = [&](int32_t h, int32_t v) {
    const Dot at{Px(h), Px(v)};
    for (uint32_t key = 1; key <= kKeyCount; ++key) {
      const Box box = PhonePanel_MakeButtonBox(panel, (key - 1) / 3, (key - 1) % 3, content);
      if (at.h >= box.left && at.h < box.right && at.v >= box.top && at.v < box.bottom) return key;
    }
    return 0u;
  };
  const std::vector<uint32_t> drawn = draw(0), pressed = draw(5);
  map_pixels::Picture("phone-keypad", drawn, kWidth, kHeight);
  map_pixels::Picture("phone-keypad-5-pressed", pressed, kWidth, kHeight);
  size_t inKeys = 0, outside = 0, changedInFive = 0, changedElsewhere = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const size_t at = size_t(v * kWidth + h);
      const uint32_t key = keyAt(h, v);
      if (drawn[at] != 0) ++(key != 0 ? inKeys : outside);
      if (drawn[at] != pressed[at]) ++(key == 5 ? changedInFive : changedElsewhere);
    }
  // The pressed key differs in its own box only.
  EXPECT_GT(changedInFive, 0u);
  EXPECT_EQ(changedElsewhere, 0u);
  EXPECT_GT(inKeys, 0u);
  EXPECT_EQ(outside, 0u);
}

// A contact's telephone numbers as the panel lists them on the image: the
// first row shown becomes the first number, both rows fit, their text is
// inked below the list's top, and a point on a row's dot finds that row.
TEST_F(LinkedImageDialingTest, ThePanelListsAContactsNumbersInRows) {
  constexpr auto Px = [](int32_t pixels) { return pixels * 256; };
  constexpr int32_t kWidth = 200, kHeight = 150;
  const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
  const RAMReference panel = Object_NewTransient(kPhonePanelClass, HostWord(&parameters));
  Viewable_SetContentSize(panel, {Px(kWidth), Px(kHeight)});
  Box content{};
  ObjectMethod(panel.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  Dot delta{-content.left, -content.top};
  ObjectMethod(panel.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
  ObjectMethod(panel.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  using namespace phone_panel;
  WriteReferenceField(panel, kDescriptionStyle, iBook12);
  WriteReferenceField(panel, kNumberStyle, iBook12);

  const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
  const struct {
    const char16_t *description, *code, *number;
  } phones[] = {{u"Work", u"+1", u"4155550123"}, {u"Berlin", u"+49", u"301234567"}};
  for (uint32_t i = 0; i < std::size(phones); ++i) {
    ASSERT_EQ(ObjectMethod(contact.Value(), operation_AddNewAddress, Arguments(1u)), i + 1);
    const RAMReference entry(uint32_t(ObjectMethod(contact.Value(), operation_AddressInfoNear, Arguments(contact.Value(), i + 1))));
    ASSERT_FALSE(entry.IsNil());
    ObjectMethod(entry.Value(), operation_SetDescription, Arguments(Number(phones[i].description)));
    ObjectMethod(entry.Value(), operation_SetCountryCode, Arguments(Number(phones[i].code)));
    ObjectMethod(entry.Value(), operation_SetTelephone, Arguments(Number(phones[i].number)));
    ObjectMethod(contact.Value(), operation_ChangedAddress, Arguments(entry.Value()));
  }
  ObjectMethod(panel.Value(), operation_SetTarget, Arguments(contact.Value()));
  EXPECT_TRUE(PhonePanel_ShowsPhones(panel));
  EXPECT_EQ(PhonePanel_PhoneCount(contact), 2u);
  EXPECT_EQ(ReadWordField(panel, kIndex), 1u);

  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  const RAMReference savedCanvas = SetCurrentCanvas(map);
  const RAMReference savedClip = SetCurrentClip(nilObject);
  const Box all{0, 0, Px(kWidth), Px(kHeight)};
  FillBox(map, nilObject, &all, 0xFF000000, 0);
  PhonePanel_DrawEntityPhoneList(panel, contact, content);
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("phone-list", drawn, kWidth, kHeight);
  EXPECT_FALSE(PhonePanel_Flag(panel, kMoreToScroll));
  // Ink only from the first row's box down.
  const Dot first = PhonePanel_IndexToDot(panel, 1, 2, content);
  size_t above = 0, below = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h)
      if (drawn[size_t(v * kWidth + h)] != 0) ++(Px(v) < first.v - 0x1800 ? above : below);
  EXPECT_EQ(above, 0u);
  EXPECT_GT(below, 0u);
  for (uint32_t row = 1; row <= 2; ++row)
    EXPECT_EQ(PhonePanel_DotToPhoneIndex(panel, 2, content, PhonePanel_IndexToDot(panel, row, 2, content)), row);
}

// Manual dialing on the image: a manual location's dial string leaves one
// dial list entry per step in iManualDialList, each with its digits in
// column 2. A new window holds its semaphore from its Init; hiding lets it
// go once only, however often the window is hidden, and showing takes it
// again. The image's window grows its text view to a long topic.
TEST_F(LinkedImageDialingTest, ManualDialingListsEntriesAndTheWindowLetsItsDialerGoOnce) {
  const RAMReference location = Object_NewTransient(kDialingLocationClass, kNoInitParameters);
  WriteReferenceField(location, dialing_location::kDialingCountry, NewTextOfCharacters(u"+1"));
  WriteReferenceField(location, dialing_location::kAreaCode, NewTextOfCharacters(u"415"));
  DialingLocation_SetFlag(location, dialing_location::kManualDialing, true);
  iCurrentDialingLocation = location;
  ASSERT_FALSE(iManualDialList.IsNil());
  uint8_t longDistance = 0, card = 0;
  EXPECT_EQ(Narrow(Intrinsic(intrinsic_CreateDialableNumber, Number(u"+1\t212 5550123"),
                             Arguments(&longDistance, &card))),
            "1 212 5550123");
  const uint32_t steps = uint32_t(ObjectMethod(iManualDialList.Value(), operation_Count));
  ASSERT_GE(steps, 1u);
  for (uint32_t i = 1; i <= steps; ++i) {
    const RAMReference step = ObjectList_At(iManualDialList, i);
    EXPECT_TRUE(Object_Implements(step, kDialListEntryClass));
    const std::string row = Narrow(step.Value());
    ASSERT_NE(row.find('\t'), std::string::npos) << row;
    EXPECT_EQ(Narrow(ObjectMethod(step.Value(), operation_SecondColumnText)), row.substr(row.find('\t') + 1));
  }
  EXPECT_EQ(Narrow(ObjectMethod(ObjectList_At(iManualDialList, steps).Value(), operation_SecondColumnText)),
            "1 212 5550123");
  iCurrentDialingLocation = nilObject;

  const RAMReference window = Object_NewTransient(kManualDialWindowClass, 0);
  const RAMReference semaphore(uint32_t(ObjectMethod(window.Value(), operation_DialingSemaphore)));
  ASSERT_TRUE(Object_HasObject(semaphore.Value()));
  EXPECT_EQ(Semaphore_ReleaseCount(semaphore), 0);
  ObjectMethod(window.Value(), operation_AboutToHide);
  EXPECT_EQ(Semaphore_ReleaseCount(semaphore), 1);
  ObjectMethod(window.Value(), operation_AboutToHide);
  EXPECT_EQ(Semaphore_ReleaseCount(semaphore), 1);
  // The dialer arms it again for the next number; the window, shown, holds it.
  Semaphore_SetReleaseCount(semaphore, 0);
  ObjectMethod(window.Value(), operation_AboutToShow);
  ObjectMethod(window.Value(), operation_AboutToHide);
  ObjectMethod(window.Value(), operation_AboutToHide);
  EXPECT_EQ(Semaphore_ReleaseCount(semaphore), 1);

  // The quiet announcement comes once, after the hide.
  ObjectMethod(window.Value(), operation_SetQuietAnnouncement, Arguments(iManualDialProgress.Value()));
  ManualDialWindow_PresentQuietAnnouncement(window);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_QuietAnnouncement), 0u);
  ObjectMethod(iManualDialProgress.Value(), operation_Retract);

  ASSERT_TRUE(Object_Implements(iManualDialWindow, kManualDialWindowClass));
  const RAMReference view = ReadReferenceField(iManualDialWindow, manual_dial_window::kInfoTopicView);
  ASSERT_FALSE(view.IsNil());
  // A view below the text view moves down with its growth.
  const NewViewableParameters below{iManualDialWindow.Value(), {0, 0}};
  const RAMReference footer = Object_NewTransient(kTextFieldClass, HostWord(&below));
  Box before{}, after{}, windowBox{}, footerBefore{}, footerAfter{};
  Viewable_BoundsBox(view, &before);
  Viewable_BoundsBox(footer, &footerBefore);
  // The first line is the heading; the rest goes to the growing view.
  const std::u16string body =
      u"Dial the number on your telephone now, step by step as listed, and close this window when the "
      u"other end answers or when you have finished dialing every step.";
  ObjectMethod(iManualDialWindow.Value(), operation_ShowInfoTopic, Arguments(Number(u"Dial by hand\n" + body)));
  Viewable_BoundsBox(view, &after);
  Viewable_BoundsBox(iManualDialWindow, &windowBox);
  EXPECT_EQ(TextCharacters(view), body);
  EXPECT_GT(after.bottom, before.bottom);
  EXPECT_LE(after.bottom, windowBox.bottom);
  Viewable_BoundsBox(footer, &footerAfter);
  EXPECT_EQ(footerAfter.top - footerBefore.top, after.bottom - before.bottom);
  ObjectMethod(iManualDialWindow.Value(), operation_Hide);
  ObjectMethod(footer.Value(), operation_Unlink);
}

// The image's phone status fills its windows from its templates: a call to
// a bare number is template 6 with no second line; a call to a contact's
// entry names the party and the entry, with the number dialed (template 8)
// below; on the calling-card window the third field is the card's line;
// an incoming call without an entry is template 3. Which template a call
// takes, one table.
TEST_F(LinkedImageDialingTest, ThePhoneStatusMapsItsTemplatesIntoTheWindowsFields) {
  using namespace phone_status;
  ASSERT_TRUE(Object_Implements(iPhoneStatus, kPhoneStatusClass));
  const RAMReference savedCall = iCurrentPhoneCall;
  const RAMReference card = Object_NewTransient(kPhoneCallCardClass, kNoInitParameters);
  iCurrentPhoneCall = card;
  const auto line = [](RAMReference window, uint32_t n) {
    return Narrow(ObjectMethod(window.Value(), operation_At, Arguments(n)));
  };
  const auto update = [&](RAMReference window) {
    ObjectMethod(iPhoneStatusAnnouncement.Value(), operation_SetPublicAddress, Arguments(window.Value()));
    ObjectMethod(iPhoneStatus.Value(), operation_UpdateStatusMessage);
  };

  WriteReferenceField(card, phone_call_card::kDialedNumber, NewTextOfCharacters(u"5550123"));
  update(iPhoneStatusWindow);
  EXPECT_EQ(line(iPhoneStatusWindow, 1), "Calling 5550123");
  EXPECT_EQ(line(iPhoneStatusWindow, 2), "");

  const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
  ASSERT_EQ(ObjectMethod(contact.Value(), operation_AddNewAddress, Arguments(1u)), 1u);
  const RAMReference entry(uint32_t(ObjectMethod(contact.Value(), operation_AddressInfoNear, Arguments(contact.Value(), 1u))));
  ObjectMethod(entry.Value(), operation_SetDescription, Arguments(Number(u"Work")));
  ObjectMethod(entry.Value(), operation_SetCountryCode, Arguments(Number(u"+1")));
  ObjectMethod(entry.Value(), operation_SetTelephone, Arguments(Number(u"4155550123")));
  WriteReferenceField(card, phone_call_card::kCallee, contact);
  WriteReferenceField(card, phone_call_card::kPhoneLabel, entry);
  WriteReferenceField(card, phone_call_card::kDialedNumber, NewTextOfCharacters(u"4155550123"));
  update(iPhoneStatusWindow);
  const std::string first = line(iPhoneStatusWindow, 1);
  EXPECT_EQ(first.rfind("Calling ", 0), 0u) << first;
  EXPECT_GE(first.size(), 6u);
  EXPECT_EQ(first.substr(first.size() - 6), ", Work") << first;
  EXPECT_EQ(line(iPhoneStatusWindow, 2), "4155550123");

  update(iCallingCardStatusWindow);
  EXPECT_EQ(line(iCallingCardStatusWindow, 1), first);
  EXPECT_EQ(line(iCallingCardStatusWindow, 2), "4155550123");
  EXPECT_EQ(line(iCallingCardStatusWindow, 3).rfind("Using", 0), 0u);

  WriteReferenceField(card, phone_call_card::kPhoneLabel, nilObject);
  PhoneCallCard_SetIsIncoming(card, true);
  update(iIncomingCallWindow);
  EXPECT_EQ(line(iIncomingCallWindow, 1), "Incoming call");
  EXPECT_EQ(line(iIncomingCallWindow, 2), "");

  const struct {
    bool incoming, label, party, cardWindow;
    uint32_t expected;
  } cases[] = {
      {false, false, false, false, kToNumber},       {false, false, true, false, kToContact},
      {false, true, true, false, kToContactsEntry},  {false, false, false, true, kToContact},
      {false, true, false, true, kToContactsEntry},  {true, false, true, false, kIncomingUnknown},
      {true, true, false, false, kIncomingUnknown},  {true, true, true, false, kIncomingFromCaller},
  };
  for (const auto& c : cases) {
    PhoneCallCard_SetIsIncoming(card, c.incoming);
    WriteReferenceField(card, phone_call_card::kPhoneLabel, c.label ? entry : nilObject);
    WriteReferenceField(card, c.incoming ? phone_call_card::kCaller : phone_call_card::kCallee, c.party ? contact : nilObject);
    WriteReferenceField(card, c.incoming ? phone_call_card::kCallee : phone_call_card::kCaller, nilObject);
    EXPECT_EQ(PhoneStatus_TemplateFor(card, c.cardWindow), c.expected)
        << c.incoming << c.label << c.party << c.cardWindow;
  }
  ObjectMethod(iPhoneStatusAnnouncement.Value(), operation_SetPublicAddress, Arguments(iPhoneStatusWindow.Value()));
  iCurrentPhoneCall = savedCall;
}

// A tap on the image's phone status shows its announcement again and
// leaves the call; with the option key it hangs up through the phone
// panel, which ends the record of a call that dialed nothing. Either way
// the indicator is not left highlighted.
TEST_F(LinkedImageDialingTest, TappingThePhoneStatusShowsTheCallOrWithTheOptionKeyEndsIt) {
  const RAMReference savedCall = iCurrentPhoneCall, savedPanel = iPhonePanel;
  iPhonePanel = Object_NewTransient(kPhonePanelClass, kNoInitParameters);
  const RAMReference card = Object_NewTransient(kPhoneCallCardClass, kNoInitParameters);
  iCurrentPhoneCall = card;
  const auto tap = [](uint8_t option) {
    const TouchInputParameters touch{0, {0, 0}, option, 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&touch));
  };
  const RAMReference touched(uint32_t(ObjectMethod(iPhoneStatus.Value(), operation_Touch, Arguments(tap(0).Value()))));
  EXPECT_EQ(Object_DirectID(touched), Object_DirectID(iPhoneStatus));
  EXPECT_TRUE(Announcement_Flag(iPhoneStatusAnnouncement, AnnouncementFlag::kPresented));
  EXPECT_EQ(iCurrentPhoneCall, card);
  EXPECT_EQ(ObjectMethod(iPhoneStatus.Value(), operation_Highlighted) & 0xFF, 0u);
  ObjectMethod(iPhoneStatusAnnouncement.Value(), operation_Retract);

  ObjectMethod(iPhoneStatus.Value(), operation_Touch, Arguments(tap(1).Value()));
  EXPECT_TRUE(iCurrentPhoneCall.IsNil());
  EXPECT_FALSE(Object_HasObject(card.Value()));
  EXPECT_EQ(ObjectMethod(iPhoneStatus.Value(), operation_Highlighted) & 0xFF, 0u);
  iCurrentPhoneCall = savedCall;
  iPhonePanel = savedPanel;
}

// The manual dial window on the screen of a headless run: the image's
// progress text fills it below its heading; it draws inside its own bounds
// only, and hides again.
struct ManualDialScreen {
  headless_tavelsim::Pixels before, shown;
  Box bounds{};
  bool up = false, downAfter = false;
};
ManualDialScreen gManualDialScreen;

void PictureTheManualDialWindow(RAMReference, RAMReference, RAMReference) {
  using namespace headless_tavelsim;
  if (!gManualDialScreen.shown.empty()) return;
  gManualDialScreen.shown = WindowPixels(MainWindow());
  ObjectMethod(iManualDialWindow.Value(), operation_Hide);
  Intrinsic(system_services::kRedrawNowIntrinsic);
  gManualDialScreen.downAfter = (ObjectMethod(iManualDialWindow.Value(), operation_OnScreen) & 0xFF) == 0;
  MainLoop()->Post({Host::MessageKind::kClose});
}

void ShowTheManualDialWindow() {
  using namespace headless_tavelsim;
  {
    SimulatorEntry entry(true);
    gManualDialScreen.before = WindowPixels(MainWindow());
    const RAMReference progress(uint32_t(ObjectMethod(iManualDialProgress.Value(), operation_Info)));
    const RAMReference topic = NewTextOfCharacters(u"Dial by hand\n" + TextCharacters(progress));
    ObjectMethod(iManualDialWindow.Value(), operation_ShowInfoTopic, Arguments(topic.Value()));
    Intrinsic(system_services::kRedrawNowIntrinsic);
    gManualDialScreen.up = (ObjectMethod(iManualDialWindow.Value(), operation_OnScreen) & 0xFF) != 0;
    Viewable_BoundsBox(iManualDialWindow, &gManualDialScreen.bounds);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &PictureTheManualDialWindow});
  }
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, 2, 300, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, 2, 300, 0});
}

TEST(LinkedImageManualDialScreenTest, TheWindowShowsItsTextInsideItsBoundsAndHides) {
  using namespace headless_tavelsim;
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gManualDialScreen = {};
  Folder folder;
  const TavelsimStart start = HeadlessStart(folder.dir, &ShowTheManualDialWindow);
  ASSERT_EQ(RunTavelsim(start), 0);
  SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
  ASSERT_FALSE(gManualDialScreen.shown.empty());
  Picture("manual-dial-window", gManualDialScreen.shown);
  EXPECT_TRUE(gManualDialScreen.up);
  EXPECT_TRUE(gManualDialScreen.downAfter);
  const Box& b = gManualDialScreen.bounds;
  const int32_t left = b.left / 256, top = b.top / 256, right = (b.right + 255) / 256, bottom = (b.bottom + 255) / 256;
  size_t outside = 0, inside = 0;
  for (int32_t v = 0; v < kWindowHeight - 1; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h) {
      const size_t i = size_t((v + 1) * kWindowWidth + h);
      if (gManualDialScreen.shown[i] == gManualDialScreen.before[i]) continue;
      (h >= left && h < right && v >= top && v < bottom ? inside : outside)++;
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 200u);
}

}  // namespace
