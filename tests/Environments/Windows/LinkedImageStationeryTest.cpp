// Stationery pads on the linked image: what a tap makes of the prototype
// (a prepared new card, addressed to the current name card for an
// auto-addressing prototype, its mini card in the hop target), an
// option-tap opening the prototype, a pad whose dependency is gone, the
// default pad's role passing to the postcard pad, the window's pad list
// and defaults, and the addressed messages CreateMessageNear makes from a
// source card, a name card and a datebook item.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Applications/Desk/DeskScene.h"
#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/Stationery/MessageCreationScene.h"
#include "Applications/Mail/Stationery/Stationery.h"
#include "Applications/Mail/Stationery/StationeryWindow.h"
#include "ViewSystem/Controls/Stamp.h"
#include "Applications/Mail/Telecard.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Corvane/Darezevor/Message.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
namespace sf = stationery_fields;
namespace lf = mail_label_fields;

// What the intercepted routines saw: receivers by routine name.
std::map<std::string, std::vector<uint32_t>> gSeen;

// The cards' main texts as the layer that keeps them would: one text per
// card, and whether the card's data was suppressed at each store.
std::map<uint32_t, RAMReference> gMainTexts;
std::vector<bool> gStoredSuppressed;
RAMReference gPrototypeText;

class LinkedImageStationeryTest : public ::testing::Test {
 protected:
  LinkedImageStationeryTest() {
    PowerOnSimulatedDevice();
    gSeen.clear();
    Intercept<0>("Sound_Honk");
    // Opening a card would switch scenes; the test only asks which card.
    Intercept<1>("Card_GoTo");
    Intercept<2>("Viewable_HopFancy");
    Intercept<3>("Viewable_DragTrack");
    Intercept<4>("Window_Disappear");
    savedUser_ = iCurrentUser;
    savedDefault_ = iDefaultStationery;
    savedPostcard_ = iPostCardStationery;
    savedPostcardImage_ = iPostcardTypeImage;
    savedLetterImage_ = iLetterTypeImage;
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    // The image makes no mini cards of its own yet.
    iPrototypeMiniCard = NewView(kMiniCardClass, nilObject, {0, 0});
    iCurrentUser = Person(u"Owen Owner");
    place_ = NewView(kBoxClass, nilObject, {Px(20), Px(20)});
  }
  ~LinkedImageStationeryTest() override {
    iCurrentContact = iPrototypeMiniCard = nilObject;
    iCurrentUser = savedUser_;
    iDefaultStationery = savedDefault_;
    iPostCardStationery = savedPostcard_;
    iPostcardTypeImage = savedPostcardImage_;
    iLetterTypeImage = savedLetterImage_;
    iSpotLight = nilObject;
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    for (const auto& [code, routine] : saved_) {
      NativeCodeTable::RegisterSystemRoutine(code, nullptr);
      NativeCodeTable::RegisterSystemRoutine(code, routine);
    }
    PowerOffSimulatedDevice();
  }

  // Replaces the routine by one that notes its receiver and does nothing.
  template <int kSlot>
  void Intercept(const char* name) {
    static std::string noted;
    noted = name;
    const CodeWord code = NativeCodeTable::RoutineNames().at(name);
    saved_.push_back({code, NativeCodeTable::Routine(code)});
    NativeCodeTable::RegisterSystemRoutine(code, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSeen[noted].push_back(uint32_t(self));
      return 0;
    });
  }
  static std::vector<uint32_t> Seen(const char* name) { return gSeen.count(name) ? gSeen[name] : std::vector<uint32_t>{}; }

  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  static RAMReference Ask(RAMReference receiver, OperationNumber operation,
                          const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(uint32_t(Send(receiver, operation, arguments)));
  }
  static RAMReference Words(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  static std::u16string Characters(RAMReference text) { return text.IsNil() ? u"(nil)" : TextCharacters(text); }
  static RAMReference Person(const std::u16string& name) {
    const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
    Send(contact, kSetNameOperation, Arguments(Words(name).Value()));
    return contact;
  }
  // A mini card is a stamp, whose Init reads the stamp's longer parameters
  // (with the image first); the other views take a view's.
  static RAMReference NewView(ClassNumber k, RAMReference superview, Dot origin) {
    RAMReference view;
    if (k == kMiniCardClass) {
      const NewStampParameters parameters{0, superview.Value(), origin};
      view = Object_NewTransient(k, HostWord(&parameters));
    } else {
      const NewViewableParameters parameters{superview.Value(), origin};
      view = Object_NewTransient(k, HostWord(&parameters));
    }
    Viewable_SetContentSize(view, {Px(40), Px(30)});
    return view;
  }
  static std::vector<std::u16string> Names(RAMReference card, uint32_t kind) {
    std::vector<std::u16string> names;
    const RAMReference list = Message_MailList(Telecard_TheMessage(card), kind);
    for (uint32_t i = 1; i <= list_support::CountOf(list); ++i)
      names.push_back(Characters(Ask(list_support::AtOf(list, i), operation_DisplayName)));
    return names;
  }

  // A pad of the class over a new prototype message card, laying new mini
  // cards in the test's place.
  RAMReference NewPad(ClassNumber k = kStationeryClassNumber) {
    const RAMReference prototype = Object_NewTransient(kMessageCardClass, 0);
    Card_SetIsStationery(prototype, true);
    const RAMReference pad = NewView(k, nilObject, {Px(60), Px(60)});
    Send(pad, operation_SetCard, Arguments(prototype.Value()));
    Send(pad, operation_SetHopTarget, Arguments(place_.Value()));
    return pad;
  }
  RAMReference MiniCardsIn(uint32_t n) const { return Viewable_At(place_, n); }

  // A solid (or only framed) picture of w by h pixels whose origin is its
  // top-left corner.
  static RAMReference SolidImage(int32_t w, int32_t h, bool frameOnly = false) {
    const RAMReference picture = Object_NewTransient(kPixelMapClass, 0);
    const Box pictureBox{0, 0, Px(w), Px(h)};
    const PixelDot resolution{256, 256};
    Send(picture, kAllocPixelsOperation, Arguments(&pictureBox, &resolution, 1, 0, kPixelsClass.Value()));
    for (int32_t v = 0; v < h; ++v)
      for (int32_t x = 0; x < w; ++x) {
        if (frameOnly && v > 0 && v < h - 1 && x > 0 && x < w - 1) continue;
        const Dot dot{Px(x), Px(v)};
        Send(picture, kModifyPixelOperation, Arguments(0, &dot, kBlackColour));
      }
    const RAMReference image = Object_NewTransient(kImageClass, 0);
    ImageRecord record;
    record.resolution = 256;
    record.depth = 1;
    WriteImageFields(image, record);
    const PixelMapRecord fields = ReadPixelMapFields(picture);
    Send(image, kChangeImageOperation,
         Arguments(PixelDotWord({int16_t(w), int16_t(h)}), PixelDotWord({0, 0}), fields.portPixels.Value(),
                   fields.portRow, 1, 1));
    return image;
  }
  static constexpr int32_t kWidth = 60, kHeight = 50;
  static std::vector<uint32_t> Drawn(RAMReference view) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    Send(view, operation_Draw, Arguments(0u));
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
  static std::vector<uint32_t> Painted(const std::vector<std::pair<RAMReference, Dot>>& pictures) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    for (const auto& [image, at] : pictures) Image_DrawImage(image, &at);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }

  RAMReference savedUser_, savedDefault_, savedPostcard_, savedPostcardImage_, savedLetterImage_, savedCanvas_, savedClip_, place_;
  std::vector<std::pair<CodeWord, NativeRoutine>> saved_;
  SimulatorWorld world_;
};

// A tap makes one prepared card from the prototype: its mini card in the
// hop target remembers the pad, the card opens, its sender is the owner,
// and only an auto-addressing prototype takes the current name card.
TEST_F(LinkedImageStationeryTest, ATapMakesAPreparedCardFromThePrototype) {
  EXPECT_FALSE(Object_ClassFromNumber(kStationeryClassNumber).IsNil());
  struct Case {
    const char* name;
    bool autoAddress, noSubstitute, currentContact;
    std::vector<std::u16string> to;
    bool substituted;
  } cases[] = {
      {"plain", false, false, true, {}, true},
      {"auto-addressed", true, false, true, {u"Ann Ash"}, true},
      {"auto-addressing without a current contact", true, false, false, {}, true},
      {"never substituted", false, true, false, {}, false},
  };
  uint32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    const RAMReference pad = NewPad();
    const RAMReference prototype = Ask(pad, operation_Card);
    Card_SetFlag(prototype, CardFlag::kAutoAddress, c.autoAddress);
    Card_SetFlag(prototype, CardFlag::kNoSubstituteCard, c.noSubstitute);
    Card_SetFlag(prototype, CardFlag::kWasSeen, true);
    iCurrentContact = c.currentContact ? Person(u"Ann Ash") : nilObject;

    Viewable_TapHere(pad, {Px(61), Px(61)}, false);
    ASSERT_EQ(Viewable_Count(place_), ++made);
    const RAMReference mini = MiniCardsIn(made);
    ASSERT_TRUE(Object_Implements(mini, kMiniCardClass));
    const RAMReference card = MiniCard_Target(mini);
    ASSERT_TRUE(Object_Implements(card, kMessageCardClass));
    EXPECT_NE(card, prototype);
    EXPECT_EQ(Ask(mini, operation_Stationery), pad);
    EXPECT_EQ(Seen("Card_GoTo"), std::vector<uint32_t>{card.Value()});
    EXPECT_EQ(Seen("Viewable_HopFancy"), std::vector<uint32_t>{mini.Value()});
    EXPECT_TRUE(Seen("Sound_Honk").empty());
    EXPECT_FALSE(Card_Flag(card, CardFlag::kIsStationery));
    EXPECT_FALSE(Card_Flag(card, CardFlag::kWasSeen));
    EXPECT_EQ(Card_Flag(card, CardFlag::kSubstitute), c.substituted);
    EXPECT_EQ(Card_Flag(card, CardFlag::kSuppressCardData), c.substituted);
    EXPECT_EQ(Names(card, kToList), c.to);
    EXPECT_EQ(Characters(Ask(Ask(card, operation_Sender), operation_DisplayName)), u"Owen Owner");
    // The prototype itself stays as it was.
    EXPECT_TRUE(Card_Flag(prototype, CardFlag::kIsStationery));
    EXPECT_TRUE(Names(prototype, kToList).empty());
  }
}

// An option-tap opens the unsent prototype; a sent one, and any pad whose
// dependency is gone, makes nothing (the latter honks); a pad without a
// prototype honks too.
TEST_F(LinkedImageStationeryTest, OptionTapsAndUnusablePads) {
  struct Case {
    const char* name;
    bool option, sent, goneDependency, noPrototype;
    bool opensPrototype, honks, makesCard;
  } cases[] = {
      {"option-tap", true, false, false, false, true, false, false},
      {"option-tap on a sent prototype", true, true, false, false, false, false, true},
      {"dependency gone", false, false, true, false, false, true, false},
      {"no prototype", false, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    const RAMReference pad = NewPad();
    const RAMReference prototype = Ask(pad, operation_Card);
    Card_SetFlag(prototype, CardFlag::kSentFlag, c.sent);
    if (c.goneDependency) {
      const RAMReference dependency = Object_NewTransient(kBoxClass, 0);
      WriteReferenceField(pad, sf::kDependency, dependency);
      Object_Destroy(dependency);
    }
    if (c.noPrototype) WriteReferenceField(pad, sf::kCard, nilObject);
    const uint32_t before = Viewable_Count(place_);
    Viewable_TapHere(pad, {Px(61), Px(61)}, c.option);
    EXPECT_EQ(Seen("Card_GoTo").size() == 1 && Seen("Card_GoTo")[0] == prototype.Value(), c.opensPrototype);
    EXPECT_EQ(Seen("Sound_Honk").size(), c.honks ? 1u : 0u);
    EXPECT_EQ(Viewable_Count(place_), before + (c.makesCard ? 1 : 0));
  }
}

// The default pad is spotlighted through SetCurrentStationery and the
// window's SetDefaultStationery (nil changes nothing); destroying it hands
// the role to the postcard pad. A pad whose prototype is destroyed goes
// too, and the window's list forgets a pad that left it.
TEST_F(LinkedImageStationeryTest, TheDefaultPadAndTheWindowsList) {
  const RAMReference postcard = NewPad(), other = NewPad();
  iPostCardStationery = postcard;
  const RAMReference window = Object_NewTransient(kStationeryWindowClass, 0);
  Send(window, operation_SetDefaultStationery, Arguments(other.Value()));
  EXPECT_EQ(iDefaultStationery, other);
  EXPECT_EQ(Ask(window, operation_DefaultStationery), other);
  Send(window, operation_SetDefaultStationery, Arguments(nilObject.Value()));
  EXPECT_EQ(iDefaultStationery, other);
  Send(window, operation_SetDefaultReplyStationery, Arguments(postcard.Value()));
  EXPECT_EQ(iReplyCard, postcard);
  EXPECT_EQ(Ask(window, operation_DefaultReplyStationery), postcard);
  const RAMReference style = Words(u"style");
  Send(window, operation_SetDefaultTextStyle, Arguments(style.Value()));
  EXPECT_EQ(Ask(window, operation_DefaultTextStyle), style);

  Object_Destroy(other);
  EXPECT_EQ(iDefaultStationery, postcard);

  // A pad in the window's list that leaves the window leaves the list;
  // one that stays stays.
  const RAMReference stays = NewView(kStationeryClassNumber, window, {Px(10), Px(10)});
  const RAMReference leaves = NewView(kStationeryClassNumber, window, {Px(50), Px(10)});
  const RAMReference list = ObjectList_NewNonOwningList();
  Send(list, operation_AddLast, Arguments(stays.Value()));
  Send(list, operation_AddLast, Arguments(leaves.Value()));
  StationeryWindow_SetStationeryList(window, list);
  Viewable_SwitchContainer(leaves, place_);
  EXPECT_EQ(list_support::CountOf(list), 1u);
  EXPECT_EQ(list_support::AtOf(list, 1), stays);

  // The prototype's going takes its pad along.
  const RAMReference pad = NewPad();
  const RAMReference prototype = Ask(pad, operation_Card);
  Send(pad, operation_Notice, Arguments(prototype.Value(), 1u));
  EXPECT_FALSE(Object_HasObject(pad.Value()));
}

// CreateMessageNear: a source card's recipients and subject, a name card
// given as the item (through the card's label, in To whatever the label's
// mode, which it keeps), and a datebook item's participants without the
// owner unless the owner is the only one.
TEST_F(LinkedImageStationeryTest, AddressedMessagesFromASourceANameCardAndADatebookItem) {
  const RAMReference pad = NewPad();
  const RAMReference source = Object_NewTransient(kMessageCardClass, 0);
  Send(source, operation_AddRecipient, Arguments(Person(u"Ann Ash").Value()));
  Send(source, operation_AddRecipient, Arguments(Person(u"Bob Birch").Value()));
  Send(source, operation_SetSubject, Arguments(Words(u"Lunch").Value()));
  const RAMReference replied =
      Ask(pad, operation_CreateMessageNear, Arguments(source.Value(), 0u, 0u, place_.Value()));
  ASSERT_TRUE(Object_Implements(replied, kMessageCardClass));
  EXPECT_EQ(Names(replied, kToList), (std::vector<std::u16string>{u"Ann Ash", u"Bob Birch"}));
  EXPECT_EQ(Characters(Telecard_Subject(replied)), u"Lunch");
  EXPECT_EQ(Seen("Card_GoTo"), std::vector<uint32_t>{replied.Value()});

  // A prototype whose form holds a label in Copy mode.
  const RAMReference labelled = NewPad();
  const RAMReference prototype = Ask(labelled, operation_Card);
  const NewViewableParameters inCard{prototype.Value(), {0, 0}};
  const RAMReference form = Object_NewTransient(kFormClass, HostWord(&inCard));
  const NewViewableParameters inForm{form.Value(), {Px(80), Px(60)}};
  const RAMReference label = Object_NewTransient(kMailAddressLabelClass, HostWord(&inForm));
  WriteWordField(label, lf::kMode, kCopyList);
  WriteWordField(label, lf::kMaxEntries, 3);
  const RAMReference toNameCard =
      Ask(labelled, operation_CreateMessageNear, Arguments(0u, Person(u"Cy Cedar").Value(), 0u, 0u));
  ASSERT_TRUE(Object_Implements(toNameCard, kMessageCardClass));
  EXPECT_EQ(Names(toNameCard, kToList), std::vector<std::u16string>{u"Cy Cedar"});
  EXPECT_TRUE(Names(toNameCard, kCopyList).empty());
  const RAMReference newLabel = Telecard_MailLabel(toNameCard);
  ASSERT_TRUE(Object_Implements(newLabel, kMailAddressLabelClass));
  EXPECT_NE(newLabel, label);
  EXPECT_EQ(ReadWordField(newLabel, lf::kMode), uint32_t(kCopyList));

  struct Case {
    const char* name;
    std::vector<std::u16string> participants;  // "owner": the current user
    std::vector<std::u16string> to;
  } cases[] = {
      {"three with the owner", {u"Di Dogwood", u"owner", u"Ed Elm"}, {u"Di Dogwood", u"Ed Elm"}},
      {"the owner alone", {u"owner"}, {u"Owen Owner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference task = Object_NewTransient(Task_, 0);
    const RAMReference participants = ObjectList_NewList();
    for (const std::u16string& name : c.participants)
      Send(participants, operation_AddLast, Arguments((name == u"owner" ? iCurrentUser : Person(name)).Value()));
    Send(task, operation_SetParticipants, Arguments(participants.Value()));
    const RAMReference card = Ask(pad, operation_CreateMessageNear, Arguments(0u, task.Value(), 0u, 0u));
    ASSERT_TRUE(Object_Implements(card, kMessageCardClass));
    EXPECT_EQ(Names(card, kToList), c.to);
  }
}

// A default-font pad gives the new card's unmarked text the window's
// default style and keeps a styled run as it was; the text is stored back
// with the card's data unsuppressed, and the flag is put back after.
TEST_F(LinkedImageStationeryTest, ADefaultFontPadStylesTheUnmarkedText) {
  // The prototype's text: "Dear " in Book 12, then "you" unmarked; every
  // new card starts with a copy of it.
  gPrototypeText = Words(u"Dear you");
  const TextRange dear{0, 5};
  Send(gPrototypeText, kMarkTextRangeOperation, Arguments(&dear, iBook12.Value()));
  gMainTexts.clear();
  gStoredSuppressed.clear();
  SetMainTextAccessors(
      [](RAMReference card) {
        if (!gMainTexts.count(card.Value())) gMainTexts[card.Value()] = CopyText(gPrototypeText);
        return gMainTexts[card.Value()];
      },
      [](RAMReference card, RAMReference text) {
        gMainTexts[card.Value()] = text;
        gStoredSuppressed.push_back(Card_Flag(card, CardFlag::kSuppressCardData));
      });
  const RAMReference savedWindow = iStationeryWindow;
  iStationeryWindow = Object_NewTransient(kStationeryWindowClass, 0);
  Send(iStationeryWindow, operation_SetDefaultTextStyle, Arguments(iBook14.Value()));

  const RAMReference card = Ask(NewPad(kDefaultFontStationeryClass), operation_CreateNewCard, Arguments(place_.Value()));
  const RAMReference plainCard = Ask(NewPad(), operation_CreateNewCard, Arguments(place_.Value()));
  iStationeryWindow = savedWindow;
  SetMainTextAccessors(nullptr, nullptr);

  ASSERT_TRUE(Object_Implements(card, kMessageCardClass));
  ASSERT_TRUE(gMainTexts.count(card.Value()));
  const RAMReference text = gMainTexts[card.Value()];
  struct Run {
    uint32_t at;
    RAMReference style;
  } runs[] = {{0, iBook12}, {4, iBook12}, {5, iBook14}, {7, iBook14}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.at);
    const TextRange one{run.at, 1};
    TextRange extent{};
    EXPECT_EQ(HasText_TextRangeMark(text, &one, &extent), run.style);
  }
  EXPECT_EQ(gStoredSuppressed, std::vector<bool>{false});
  EXPECT_TRUE(Card_Flag(card, CardFlag::kSuppressCardData));
  // A plain pad leaves the text alone.
  EXPECT_FALSE(gMainTexts.count(plainCard.Value()));
}

// The pad draws its own picture when it has one, else its prototype's
// small image three times, each 768 units (3 pixels) above the one
// before; the default pad draws the spotlight under it first.
TEST_F(LinkedImageStationeryTest, ThePadDrawsItsPictureOrAStackOfTheCardsImage) {
  // The prototype's small image, a letter's or a postcard's.
  iPostcardTypeImage = iLetterTypeImage = SolidImage(12, 8, true);
  const RAMReference picture = SolidImage(6, 5), spotlight = SolidImage(20, 2);
  iSpotLight = spotlight;
  const Dot at{Px(20), Px(30)};
  struct Case {
    const char* name;
    bool ownPicture, isDefault;
    std::vector<std::pair<RAMReference, Dot>> painted;
  } cases[] = {
      {"a stack of the card's image", false, false,
       {{iPostcardTypeImage, at}, {iPostcardTypeImage, {at.h, at.v - Px(3)}}, {iPostcardTypeImage, {at.h, at.v - Px(6)}}}},
      {"its own picture", true, false, {{picture, at}}},
      {"the default, spotlighted", true, true, {{spotlight, at}, {picture, at}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference pad = NewPad();
    Viewable_SetOrigin(pad, at);
    // A white body, so that the pictures show on it.
    Send(pad, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    if (c.ownPicture) Send(pad, operation_SetImage, Arguments(picture.Value()));
    iDefaultStationery = c.isDefault ? pad : nilObject;
    InvalViewCache();
    const std::vector<uint32_t> drawn = Drawn(pad);
    map_pixels::Picture(std::string("stationery-") + (c.isDefault ? "default" : c.ownPicture ? "picture" : "stack"),
                        drawn, kWidth, kHeight);
    EXPECT_GT(map_pixels::Ink(drawn), 0u);
    EXPECT_EQ(drawn, Painted(c.painted));
  }
}

// Arriving in the message-creation scene (not when already there, and
// only with a via): an unaddressed new card brings up the people picker
// when the scene asks for recipients first; otherwise, with the touch
// tool, an unsent card that allows it is readied for typing.
TEST_F(LinkedImageStationeryTest, ArrivingInTheMessageCreationScene) {
  Intercept<5>("Scene_GoToVia");
  Intercept<6>("Window_Show");
  Intercept<7>("Viewable_ActivateForTyping");
  const RAMReference savedPicker = iPeoplePicker, savedTool = iCurrentTool, savedScene = iCurrentScene;
  iPeoplePicker = Object_NewTransient(kListWindowClass, 0);
  struct Case {
    const char* name;
    bool addressFirst, addressed, via, touchTool, sent, noAutoKeyboard, current;
    bool picker, typing;
  } cases[] = {
      {"recipients first", true, false, true, true, false, false, false, true, false},
      {"already addressed", true, true, true, true, false, false, false, false, true},
      {"typing first", false, false, true, true, false, false, false, false, true},
      {"without a via", true, false, false, true, false, false, false, false, false},
      {"another tool", false, false, true, false, false, false, false, false, false},
      {"a sent card", false, false, true, true, true, false, false, false, false},
      {"no automatic keyboard", false, false, true, true, false, true, false, false, false},
      {"already the current scene", true, false, true, true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    const RAMReference scene = Object_NewTransient(kMessageCreationSceneClass, 0);
    MessageCreationScene_SetShouldAddressFirst(scene, c.addressFirst);
    EXPECT_EQ(Send(scene, operation_ShouldAddressFirst) & 0xFF, c.addressFirst ? 1u : 0u);
    const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
    Telecard_TheMessage(card);
    if (c.addressed) Send(card, operation_AddRecipient, Arguments(Person(u"Ann Ash").Value()));
    Card_SetFlag(card, CardFlag::kSentFlag, c.sent);
    Card_SetFlag(card, CardFlag::kNoAutoKeyboard, c.noAutoKeyboard);
    const RAMReference stack = ObjectList_NewList();
    Send(stack, operation_AddLast, Arguments(card.Value()));
    StackScene_SetStack(scene, stack);
    StackScene_SetCardNumber(scene, 1);
    ASSERT_EQ(Ask(scene, operation_CurrentCard), card);
    iCurrentTool = c.touchTool ? iTouchTool : nilObject;
    iCurrentScene = c.current ? scene : nilObject;
    Send(scene, operation_GoToVia, Arguments((c.via ? place_ : nilObject).Value()));
    EXPECT_EQ(Seen("Scene_GoToVia"), std::vector<uint32_t>{scene.Value()});
    EXPECT_EQ(Seen("Window_Show") == std::vector<uint32_t>{iPeoplePicker.Value()}, c.picker);
    EXPECT_EQ(Seen("Viewable_ActivateForTyping") == std::vector<uint32_t>{card.Value()}, c.typing);
    EXPECT_EQ(Seen("Window_Show").size() + Seen("Viewable_ActivateForTyping").size(), c.picker || c.typing ? 1u : 0u);
  }
  iPeoplePicker = savedPicker;
  iCurrentTool = savedTool;
  iCurrentScene = savedScene;
}

}  // namespace
