// The message card's mail label on the linked image: a card of the image's
// class opened (AboutToShow) with a label of the image's class in its form,
// the label's sections drawn into a 2-bit map and checked pixel for pixel
// against the row texts painted where the rows lie, its hit test walked
// row by row, and names added through it keeping every delivery choice
// beside its recipient.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Applications/Mail/MailAddressLabel.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 160, kHeight = 160;
namespace lf = mail_label_fields;

uint32_t gHonks = 0;

class LinkedImageMailLabelTest : public ::testing::Test {
 protected:
  LinkedImageMailLabelTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    honk_ = NativeCodeTable::RoutineNames().at("Sound_Honk");
    savedHonk_ = NativeCodeTable::Routine(honk_);
    NativeCodeTable::RegisterSystemRoutine(honk_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(honk_, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
    gHonks = 0;
  }
  ~LinkedImageMailLabelTest() override {
    NativeCodeTable::RegisterSystemRoutine(honk_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(honk_, savedHonk_);
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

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

  // A label of the image's class, its content box (10, 10) to (150, 110)
  // pixels, in the view given (or none), with names in Book 12 from 30
  // pixels in, at most three rows a section.
  static RAMReference NewLabel(RAMReference superview) {
    const NewViewableParameters parameters{superview.Value(), {Px(80), Px(60)}};
    const RAMReference label = Object_NewTransient(kMailAddressLabelClass, HostWord(&parameters));
    Viewable_SetContentSize(label, {Px(140), Px(100)});
    Box box{};
    Send(label, operation_ContentBox, Arguments(HostWord(&box)));
    const Dot delta{Px(10) - box.left, Px(10) - box.top};
    Send(label, operation_MoveBy, Arguments(HostWord(&delta)));
    // A white body, as the image's labels have.
    Send(label, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    WriteReferenceField(label, lf::kNameStyle, iBook12);
    WriteWordField(label, lf::kHOffset, uint32_t(Px(30)));
    WriteWordField(label, lf::kVOffset, 0);
    WriteWordField(label, lf::kMaxEntries, 3);
    WriteWordField(label, lf::kMode, kToList);
    InvalViewCache();
    return label;
  }
  static Box ContentBox(RAMReference view) {
    Box box{};
    Send(view, operation_ContentBox, Arguments(HostWord(&box)));
    return box;
  }

  // Recipients straight into the message, each with its choice at its
  // combined index.
  static void Put(RAMReference message, uint32_t kind, const std::u16string& name, RAMReference choice) {
    const RAMReference list = Message_MailList(message, kind);
    const RAMReference simple = Ask(Person(name), operation_MakeSimpleContactNear, Arguments(list.Value()));
    Message_InsertRecipient(message, kind, list_support::CountOf(list) + 1, simple, choice);
  }
  static std::vector<std::u16string> Names(RAMReference message, uint32_t kind) {
    std::vector<std::u16string> names;
    const RAMReference list = Message_MailList(message, kind);
    for (uint32_t i = 1; i <= list_support::CountOf(list); ++i)
      names.push_back(Characters(Ask(list_support::AtOf(list, i), operation_DisplayName)));
    return names;
  }
  // The choices by the names they stand for ("-" for a nil choice).
  static std::vector<std::u16string> Choices(RAMReference message) {
    std::vector<std::u16string> made;
    const RAMReference choices = ReadReferenceField(message, message_fields::kDeliveryChoices);
    for (uint32_t i = 1; i <= list_support::CountOf(choices); ++i) {
      const RAMReference choice = list_support::AtOf(choices, i);
      made.push_back(choice.IsNil() ? u"-" : Characters(choice));
    }
    return made;
  }
  // The label drawn on a fresh map, and the rows' texts painted where the
  // rows lie: row n's line an ascent above the pen, the pen a line height
  // below the previous row's, the names 30 pixels and the inset in.
  static std::vector<uint32_t> Drawn(RAMReference label) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    Send(label, operation_Draw, Arguments(0u));
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
  static std::vector<uint32_t> Rows(RAMReference label, const std::vector<std::pair<uint32_t, std::u16string>>& rows) {
    const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(oracle);
    const Box content = ContentBox(label);
    const int32_t line = MailAddressLabel_LineHeight(label);
    for (const auto& [n, text] : rows) {
      const int32_t top = content.top + line * int32_t(n) - TextStyle_Ascent(iBook12);
      const Box box{content.left + Px(30) + kMailLabelNamesInset, top, content.right, top + line};
      PaintTextInBox(Words(text), &box, iBook12, kLeftAlignment);
    }
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(oracle, kWidth, kHeight);
  }
  // The middle of row r of the label (from 1), in the names column.
  static Dot RowDot(RAMReference label, uint32_t row) {
    const Box box = ContentBox(label);
    const int32_t line = MailAddressLabel_LineHeight(label);
    const int32_t top = box.top + (line - TextStyle_Ascent(iBook12)) + int32_t(row - 1) * line;
    return {box.left + Px(60), top + line / 2};
  }

  RAMReference savedCanvas_, savedClip_;
  CodeWord honk_{};
  NativeRoutine savedHonk_ = nullptr;
  SimulatorWorld world_;
};

TEST_F(LinkedImageMailLabelTest, OpeningACardTargetsItsLabelAndDrawsItsRecipient) {
  EXPECT_FALSE(Object_ClassFromNumber(kMailAddressLabelClass).IsNil());
  const RAMReference ann = Person(u"Ann Ash");
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  Send(card, operation_AddRecipient, Arguments(ann.Value()));
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference form = Object_NewTransient(kFormClass, HostWord(&inCard));
  const RAMReference label = NewLabel(form);
  EXPECT_EQ(Ask(card, operation_MailLabel), label);

  WriteWordField(label, lf::kMode, kCopyList);
  Send(card, operation_AboutToShow);
  EXPECT_EQ(iCurrentMailLabel, label);
  EXPECT_EQ(Ask(label, operation_Target), Telecard_Message(card));
  EXPECT_EQ(Send(label, operation_Mode), uint32_t(kToList));
  // The opened card's label shows its one recipient, without the bullet.
  const std::vector<uint32_t> drawn = Drawn(label);
  map_pixels::Picture("message-card-opened-label", drawn, kWidth, kHeight);
  EXPECT_GT(map_pixels::Ink(drawn), 0u);
  EXPECT_EQ(drawn, Rows(label, {{1, u"Ann Ash"}}));
  Send(card, operation_AboutToHide);
  EXPECT_TRUE(iCurrentMailLabel.IsNil());
  EXPECT_TRUE(Ask(label, operation_Target).IsNil());
}

// A card whose form holds a label is found by what the label shows.
TEST_F(LinkedImageMailLabelTest, ACardWithALabelMatchesItsNamesAndSubject) {
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  Send(card, operation_AddRecipient, Arguments(Person(u"Ann Ash").Value()));
  Send(card, operation_SetSubject, Arguments(Words(u"Lunch plans").Value()));
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference form = Object_NewTransient(kFormClass, HostWord(&inCard));
  const RAMReference label = NewLabel(form);
  (void)label;
  for (const auto& [text, found] : std::vector<std::pair<std::u16string, bool>>{
           {u"Ash", true}, {u"plans", true}, {u"Zebra", false}}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(Send(card, operation_MatchText, Arguments(Words(text).Value())) & 0xFF, found ? 1u : 0u);
  }
  // A letter whose label lies on its envelope is found through it.
  const RAMReference letter = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inLetter{letter.Value(), {0, 0}};
  Object_NewTransient(kFormClass, HostWord(&inLetter));
  EXPECT_EQ(Send(letter, operation_CardOrEnvelopeContainsText, Arguments(Words(u"Ash").Value())) & 0xFF, 0u);
  Send(letter, operation_SetEnvelope, Arguments(card.Value()));
  EXPECT_EQ(Send(letter, operation_CardOrEnvelopeContainsText, Arguments(Words(u"Ash").Value())) & 0xFF, 1u);
}

TEST_F(LinkedImageMailLabelTest, AnEnvelopesLabelServesItsLetter) {
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  Send(card, operation_AddRecipient, Arguments(Person(u"Ann Ash").Value()));
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference label = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  // Untargeted, the label shows its card's message.
  EXPECT_EQ(MailAddressLabel_CurMessage(label), Telecard_Message(card));

  // A letter whose own form has no label uses its envelope's; the two
  // share the message, and the envelope's label acts on the letter.
  const RAMReference letter = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inLetter{letter.Value(), {0, 0}};
  Object_NewTransient(kFormClass, HostWord(&inLetter));
  Send(letter, operation_SetEnvelope, Arguments(card.Value()));
  Send(card, operation_SetEnvelope, Arguments(letter.Value()));
  Card_SetFlag(card, CardFlag::kIsEnvelope, true);
  Telecard_SetMessage(letter, Telecard_Message(card));
  EXPECT_EQ(Ask(letter, operation_MailLabel), label);
  EXPECT_EQ(Ask(card, operation_MailLabel), label);
  MailAddressLabel_SetEntity(label, Person(u"Bob Birch"));
  EXPECT_EQ(Names(Telecard_Message(letter), kToList), (std::vector<std::u16string>{u"Ann Ash", u"Bob Birch"}));
  // A locked letter: its envelope's label honks at a tap on a title.
  Card_SetFlag(letter, CardFlag::kLocked, true);
  MailAddressLabel_Tap(label, {ContentBox(label).left + Px(2), RowDot(label, 1).v});
  EXPECT_EQ(gHonks, 1u);
}

TEST_F(LinkedImageMailLabelTest, SectionsShowTheirNamesTheRestCountedAndTheSelectedOneMarked) {
  const RAMReference message = Object_NewTransient(kPersonalMessageClass, 0);
  const RAMReference label = NewLabel(nilObject);
  MailAddressLabel_SetTarget(label, message);
  // One To recipient: selected, yet no bullet.
  Put(message, kToList, u"Ann", nilObject);
  Send(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  EXPECT_EQ(MailAddressLabel_RowText(label, kToList, 1), u"Ann");
  // Five: two names, then the row that counts the other three.
  for (const char16_t* name : {u"Bob", u"Cy", u"Di", u"Ed"}) Put(message, kToList, name, nilObject);
  Send(message, operation_SetDeliveryChoiceIndex, Arguments(2u));
  EXPECT_EQ(MailAddressLabel_RowText(label, kToList, 1), u"Ann");
  EXPECT_EQ(MailAddressLabel_RowText(label, kToList, 2), u"Bob \u2022");
  EXPECT_EQ(MailAddressLabel_RowText(label, kToList, 3), u"3 others");
  Put(message, kBlindCopyList, u"Fay", nilObject);
  EXPECT_EQ(MailAddressLabel_RowText(label, kBlindCopyList, 1), u"Fay");

  // A name wider than its room ends in dots, as wide as fits.
  const RAMReference longName = Words(u"Maximilian Fitzwilliam-Montgomery");
  const int32_t room = Px(60);
  const RAMReference cut = EllipsedText(longName, room, iBook12);
  const std::u16string shown = Characters(cut);
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
  EXPECT_LE(TextWidthInStyle(cut, iBook12), room);
  EXPECT_EQ(Characters(EllipsedText(Words(u"Ann"), Px(1), iBook12)), u"Ann") << "fewer than four characters stay";

  // Drawn: From shows an empty line, and the blind copy comes on its row
  // after the blank one (To 3 rows, From 1, the blank row). The label
  // grows to its rows and the two lines below them.
  Send(label, operation_AdjustSize);
  EXPECT_EQ(ContentBox(label).bottom - ContentBox(label).top, 7 * MailAddressLabel_LineHeight(label));
  const std::vector<uint32_t> drawn = Drawn(label);
  map_pixels::Picture("mail-label-sections", drawn, kWidth, kHeight);
  EXPECT_GT(map_pixels::Ink(drawn), 0u);
  EXPECT_EQ(drawn, Rows(label, {{1, u"Ann"}, {2, u"Bob \u2022"}, {3, u"3 others"}, {6, u"Fay"}}));

  // A sent card hides its blind copies.
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference shownLabel = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  Telecard_SetMessage(card, message);
  Card_SetFlag(card, CardFlag::kSentFlag, true);
  EXPECT_EQ(MailAddressLabel_RowText(shownLabel, kBlindCopyList, 1), u"");
  EXPECT_EQ(MailAddressLabel_RowText(shownLabel, kToList, 2), u"Bob") << "no bullet on a sent card";
}

TEST_F(LinkedImageMailLabelTest, TheHitTestWalksTheDrawnRows) {
  const RAMReference message = Object_NewTransient(kPersonalMessageClass, 0);
  const RAMReference label = NewLabel(nilObject);
  MailAddressLabel_SetTarget(label, message);
  Put(message, kToList, u"Ann", nilObject);
  Put(message, kToList, u"Bob", nilObject);
  Put(message, kCopyList, u"Cy", nilObject);
  Put(message, kReplyToList, u"Di", nilObject);
  Put(message, kReplyToList, u"Ed", nilObject);
  struct Row {
    uint32_t row;
    int32_t kind;
    uint32_t position;
  } rows[] = {{1, kToList, 1},      {2, kToList, 2},      {3, kFromList, 1}, {4, kMailLabelBlankRow, 0},
              {5, kCopyList, 1},    {6, kReplyToList, 1}, {7, kReplyToList, 2},
              {8, kFromList, 1}};  // below all: the kind after ReplyTo
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    const MailLabelHit hit = MailAddressLabel_HitTest(label, RowDot(label, r.row));
    EXPECT_EQ(hit.kind, r.kind);
    EXPECT_EQ(hit.position, r.position);
  }
  EXPECT_EQ(MailAddressLabel_HitTest(label, {Px(60), ContentBox(label).top}).kind, 0) << "above the first row";
  // Without Copy, BlindCopy or ReplyTo entries, below the blank row is -1.
  const RAMReference bare = Object_NewTransient(kPersonalMessageClass, 0);
  MailAddressLabel_SetTarget(label, bare);
  Put(bare, kToList, u"Ann", nilObject);
  EXPECT_EQ(MailAddressLabel_HitTest(label, RowDot(label, 5)).kind, kMailLabelBlankRow);
}

// Names added through the label go in with a nil choice at their combined
// index: the choices of the recipients already there stay beside them.
TEST_F(LinkedImageMailLabelTest, AddingNamesKeepsEveryChoiceBesideItsRecipient) {
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference label = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  const RAMReference message = Telecard_TheMessage(card);
  Put(message, kToList, u"Ann", Words(u"a"));
  Put(message, kToList, u"Bob", Words(u"b"));
  Put(message, kCopyList, u"Cy", Words(u"c"));
  Put(message, kReplyToList, u"Di", Words(u"d"));

  WriteWordField(label, lf::kMode, kCopyList);
  MailAddressLabel_SetEntity(label, Person(u"Ed"));
  EXPECT_EQ(Names(message, kCopyList), (std::vector<std::u16string>{u"Cy", u"Ed"}));
  EXPECT_EQ(Choices(message), (std::vector<std::u16string>{u"a", u"b", u"c", u"-", u"d"}));
  EXPECT_EQ(Message_DeliveryChoiceIndex(message), 4u);

  // Dropped on Bob's row: before Bob, its choice between a's and b's.
  MailAddressLabel_SetEntityAtPosition(label, Person(u"Fay"), RowDot(label, 2));
  EXPECT_EQ(Names(message, kToList), (std::vector<std::u16string>{u"Ann", u"Fay", u"Bob"}));
  EXPECT_EQ(Choices(message), (std::vector<std::u16string>{u"a", u"-", u"b", u"c", u"-", u"d"}));
  EXPECT_EQ(Message_DeliveryChoiceIndex(message), 2u);
  // Dropped on the ReplyTo row (To 3, From 1, blank, Copy 2: row 8).
  MailAddressLabel_SetEntityAtPosition(label, Person(u"Gus"), RowDot(label, 8));
  EXPECT_EQ(Names(message, kReplyToList), (std::vector<std::u16string>{u"Gus", u"Di"}));
  EXPECT_EQ(Choices(message), (std::vector<std::u16string>{u"a", u"-", u"b", u"c", u"-", u"-", u"d"}));
  // Above the first row: a honk, nothing added.
  MailAddressLabel_SetEntityAtPosition(label, Person(u"Hal"), {Px(60), ContentBox(label).top});
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(Choices(message).size(), 7u);
}

// A name added to the To list through the label changes the salutation:
// the card writes the new names over the old ones in its main text, which
// keeps the rest.
TEST_F(LinkedImageMailLabelTest, ANameAddedToToRewritesTheSalutationInTheMainText) {
  static std::map<uint32_t, RAMReference> texts;
  texts.clear();
  SetMainTextAccessors([](RAMReference card) { return texts[card.Value()]; },
                       [](RAMReference card, RAMReference text) { texts[card.Value()] = text; });
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference label = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  const RAMReference message = Telecard_TheMessage(card);
  Put(message, kToList, u"Ann Ash", nilObject);
  const std::u16string before = Characters(Ask(message, operation_SalutationNames));
  ASSERT_FALSE(before.empty());
  texts[card.Value()] = Words(u"Dear " + before + u",\nSee you at noon.");
  MailAddressLabel_SetEntity(label, Person(u"Bob Birch"));
  const std::u16string after = Characters(Ask(message, operation_SalutationNames));
  EXPECT_NE(after, before);
  EXPECT_EQ(Characters(texts[card.Value()]), u"Dear " + after + u",\nSee you at noon.");
  // With the card open, the salutation names as many as its label shows
  // rows.
  for (const char16_t* name : {u"Cy Cole", u"Di Dunn", u"Ed Eck"}) Put(message, kToList, name, nilObject);
  Send(card, operation_AboutToShow);
  ASSERT_EQ(iCurrentMailLabel, label);
  const std::u16string five = Characters(Ask(message, operation_SalutationNames));
  SCOPED_TRACE(std::string(five.begin(), five.end()));
  EXPECT_NE(five.find(Characters(Ask(list_support::AtOf(Message_MailList(message, kToList), 2), operation_SalutationName))),
            std::u16string::npos);
  EXPECT_EQ(five.find(Characters(Ask(list_support::AtOf(Message_MailList(message, kToList), 3), operation_SalutationName))),
            std::u16string::npos);
  Send(card, operation_AboutToHide);
  SetMainTextAccessors(nullptr, nullptr);
}

TEST_F(LinkedImageMailLabelTest, TapsSelectNamesAndOpenThePickerOnlyOnAnUnlockedCard) {
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference label = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  const RAMReference message = Telecard_TheMessage(card);
  Put(message, kToList, u"Ann", nilObject);
  Put(message, kToList, u"Bob", nilObject);
  Put(message, kCopyList, u"Cy", nilObject);
  const Box content = ContentBox(label);
  const Dot copyTitle{content.left + Px(5), RowDot(label, 5).v};

  struct Case {
    const char* name;
    bool locked;
    Dot at;
    uint32_t mode, index, honks;
  } cases[] = {
      {"a name", false, RowDot(label, 2), kToList, 2, 0},
      {"the copy title", false, copyTitle, kCopyList, 1, 0},
      {"the copy title, locked", true, copyTitle, kToList, 1, 1},
      {"the From row", false, RowDot(label, 3), kToList, 1, 1},
      {"the copy name", false, RowDot(label, 5), kToList, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card_SetFlag(card, CardFlag::kLocked, c.locked);
    WriteWordField(label, lf::kMode, kToList);
    Send(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
    gHonks = 0;
    MailAddressLabel_Tap(label, c.at);
    EXPECT_EQ(Send(label, operation_Mode), c.mode);
    EXPECT_EQ(Message_DeliveryChoiceIndex(message), c.index);
    EXPECT_EQ(gHonks, c.honks);
  }
}

// A tap on a section's last row, which counts the names not shown, hands
// the whole list to the list window, names the window by the section and
// points its balloon at the tap; the selection still moves.
TEST_F(LinkedImageMailLabelTest, ATapOnTheRestOfASectionOpensItsWholeList) {
  const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
  const NewViewableParameters inCard{card.Value(), {0, 0}};
  const RAMReference label = NewLabel(Object_NewTransient(kFormClass, HostWord(&inCard)));
  const RAMReference message = Telecard_TheMessage(card);
  for (const char16_t* name : {u"Ann", u"Bob", u"Cy", u"Di", u"Ed"}) Put(message, kToList, name, nilObject);
  const RAMReference window = Object_NewTransient(kTitledWindowClass, 0);
  const NewViewableParameters inWindow{window.Value(), {0, 0}};
  const RAMReference list = Object_NewTransient(kListViewClass, HostWord(&inWindow));
  WriteReferenceField(label, lf::kListWindow, window);

  MailAddressLabel_Tap(label, RowDot(label, 2));
  EXPECT_TRUE(ListView_List(list).IsNil()) << "a name row opens nothing";
  const Dot rest = RowDot(label, 3);
  MailAddressLabel_Tap(label, rest);
  EXPECT_EQ(ListView_List(list), Message_MailList(message, kToList));
  EXPECT_EQ(Characters(Ask(window, operation_Name)), u"To");
  Dot balloon{};
  Send(label, operation_BalloonDot, Arguments(HostWord(&balloon)));
  EXPECT_EQ(balloon.h, rest.h);
  EXPECT_EQ(balloon.v, rest.v);
  EXPECT_EQ(Message_DeliveryChoiceIndex(message), 3u);
  EXPECT_EQ(gHonks, 0u);
}

// Text styles do not apply to the label's names.
TEST_F(LinkedImageMailLabelTest, TheLabelRefusesTextStyleCoupons) {
  const RAMReference label = NewLabel(nilObject);
  const RAMReference coupon = Object_NewTransient(kTextStyleCouponClass, 0);
  EXPECT_EQ(Send(label, operation_CanAcceptCoupon, Arguments(coupon.Value(), 0u)) & 0xFF, 0u);
}

}  // namespace
