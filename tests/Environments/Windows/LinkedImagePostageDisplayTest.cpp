// The postage display of a message card on the linked image: which stamps
// the card's message calls for, where they lie (measured and drawn pixel
// for pixel on a 2-bit map against the stamp pictures drawn where the
// layout puts them), the cancellation's lines and where they go in the
// meter, which stamp a tap is on, and what a tap does on a received, a
// sent and an unsent card.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Applications/Mail/PostageDisplay.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Corvane/Darezevor/DeliveryChoice.h"
#include "Corvane/Darezevor/Message.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/TouchInput.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 120, kHeight = 80;
namespace pf = postage_fields;

// What the intercepted routines saw: receivers by routine name.
std::map<std::string, std::vector<uint32_t>> gSeen;

class LinkedImagePostageDisplayTest : public ::testing::Test {
 protected:
  LinkedImagePostageDisplayTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    gSeen.clear();
    Intercept<0>("Sound_Honk");
    Intercept<1>("Window_ShowOrHide");
    Intercept<2>("Window_Hide");
    Intercept<3>("ConfirmationDialogBoolean_PerformWithConfirmationFancyPassBoolean");
    // The card's own choices would come from the post office, which offers
    // none here: the test gives the display its choices.
    Intercept<4>("Telecard_UpdateDeliveryChoices");
  }
  ~LinkedImagePostageDisplayTest() override {
    for (const auto& [code, routine] : saved_) {
      NativeCodeTable::RegisterSystemRoutine(code, nullptr);
      NativeCodeTable::RegisterSystemRoutine(code, routine);
    }
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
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
  static size_t Seen(const char* name) { return gSeen.count(name) ? gSeen[name].size() : 0; }

  static ArgumentWord Send(RAMReference receiver, OperationNumber operation,
                           const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(receiver.Value(), operation, arguments);
  }
  static RAMReference Ask(RAMReference receiver, OperationNumber operation,
                          const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(uint32_t(Send(receiver, operation, arguments)));
  }
  static RAMReference Words(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

  static RAMReference Person(const std::u16string& name) {
    const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
    Send(contact, kSetNameOperation, Arguments(Words(name).Value()));
    return contact;
  }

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

  // A delivery choice whose service choice shows the picture.
  static RAMReference ChoiceWithImage(RAMReference image) {
    const RAMReference serviceChoice = Object_NewTransient(kServiceChoiceClass, 0);
    Send(serviceChoice, operation_SetImage, Arguments(image.Value()));
    const RAMReference choice = Object_NewTransient(kDeliveryChoiceClass, 0);
    Send(choice, operation_SetServiceChoice, Arguments(serviceChoice.Value()));
    return choice;
  }

  static RAMReference ListOf(std::initializer_list<RAMReference> items) {
    const RAMReference list = ObjectList_NewList();
    for (RAMReference item : items) Send(list, operation_AddLast, Arguments(item.Value()));
    return list;
  }

  // A message card with a postage display whose content box is (10, 10) to
  // (110, 70) pixels, and windows for the service and means choices.
  void MakeCard() {
    card_ = Object_NewTransient(kMessageCardClass, 0);
    const NewViewableParameters parameters{card_.Value(), {Px(60), Px(40)}};
    display_ = Object_NewTransient(kPostageDisplayClass, HostWord(&parameters));
    Viewable_SetContentSize(display_, {Px(100), Px(60)});
    const Box box = Content();
    const Dot delta{Px(10) - box.left, Px(10) - box.top};
    Send(display_, operation_MoveBy, Arguments(HostWord(&delta)));
    Send(display_, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    serviceWindow_ = Object_NewTransient(kListWindowClass, 0);
    meansWindow_ = Object_NewTransient(kListWindowClass, 0);
    WriteReferenceField(display_, pf::kServiceWindow, serviceWindow_);
    WriteReferenceField(display_, pf::kMeansWindow, meansWindow_);
    InvalViewCache();
  }
  Box Content() const {
    Box box{};
    Send(display_, operation_ContentBox, Arguments(HostWord(&box)));
    return box;
  }
  // A recipient with the choice (nil for none) selected on the card.
  void Address(RAMReference contact, RAMReference choice) {
    const RAMReference message = Telecard_TheMessage(card_);
    const RAMReference list = Message_MailList(message, kToList);
    const RAMReference simple = Ask(contact, operation_MakeSimpleContactNear, Arguments(list.Value()));
    Message_InsertRecipient(message, kToList, list_support::CountOf(list) + 1, simple, choice);
    Send(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  }
  RAMReference NewTouch(Dot at, bool option) const {
    const TouchInputParameters parameters{0, at, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }

  std::vector<uint32_t> Drawn() const {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    Send(display_, operation_Draw, Arguments(0u));
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
  // The display's white body with the pictures drawn at the dots and the
  // lines of text painted at theirs (in the cancellation's style).
  std::vector<uint32_t> Painted(const std::vector<std::pair<RAMReference, Dot>>& pictures,
                                const std::vector<std::pair<std::u16string, Dot>>& lines = {}) const {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    const Box box = Content();
    const RAMReference saved = IntersectCurrentClipBox(&box);
    for (const auto& [image, at] : pictures) Image_DrawImage(image, &at);
    for (const auto& [text, at] : lines) PaintText(Words(text), &at, iSign8);
    SetCurrentClip(saved);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }

  RAMReference savedCanvas_, savedClip_;
  std::vector<std::pair<CodeWord, NativeRoutine>> saved_;
  RAMReference card_, display_, serviceWindow_, meansWindow_;
  SimulatorWorld world_;
};

TEST_F(LinkedImagePostageDisplayTest, TheStampsFollowTheSelectedRecipientsChoice) {
  const RAMReference service = SolidImage(20, 16), means = SolidImage(8, 6), none = SolidImage(12, 12);
  iNoMailServiceImage = none;
  struct Case {
    const char* name;
    bool recipient, choice, group;
    size_t means;  // entries in the means list
    RAMReference serviceImage;
    bool meansStamp;
  } cases[] = {
      {"no recipient", false, false, false, 0, nilObject, false},
      {"a recipient without a choice", true, false, false, 0, none, false},
      {"a group without members", true, false, true, 0, nilObject, false},
      {"a choice and one means", true, true, false, 1, service, false},
      {"a choice and two means", true, true, false, 2, service, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCard();
    const RAMReference choice = c.choice ? ChoiceWithImage(service) : nilObject;
    if (c.recipient) {
      const RAMReference contact = Person(u"Ann Ash");
      if (c.group) Send(contact, operation_SetCategory, Arguments(kCategoryGroup));
      Address(contact, choice);
    }
    const RAMReference message = Telecard_TheMessage(card_);
    if (c.means > 0) {
      const RAMReference list = ObjectList_NewList();
      for (size_t i = 0; i < c.means; ++i) Send(list, operation_AddLast, Arguments(Words(u"means").Value()));
      WriteReferenceField(display_, pf::kMeansList, list);
      Send(message, operation_SetMeans, Arguments(means.Value()));
    }
    const PostageStamps stamps = PostageDisplay_DrawOrMeasure(display_, false);
    const Box box = Content();
    std::vector<std::pair<RAMReference, Dot>> expected;
    if (c.serviceImage.IsNil()) {
      EXPECT_EQ(stamps.service.h, kAbsentStamp);
    } else {
      // The picture's right edge 10 pixels in from the right, 4 down.
      const int32_t w = c.serviceImage == service ? 20 : 12;
      const Dot at{box.right - Px(10) - Px(w), box.top + Px(4)};
      EXPECT_EQ(stamps.service.h, at.h);
      EXPECT_EQ(stamps.service.v, at.v);
      expected.push_back({c.serviceImage, at});
    }
    if (c.meansStamp) {
      // Its right edge 5 pixels right of the service stamp's left, 10 down.
      const Dot at{stamps.service.h + Px(5) - Px(8), box.top + Px(10)};
      EXPECT_EQ(stamps.means.h, at.h);
      EXPECT_EQ(stamps.means.v, at.v);
      expected.push_back({means, at});
    } else {
      EXPECT_EQ(stamps.means.h, kAbsentStamp);
    }
    const std::vector<uint32_t> drawn = Drawn();
    map_pixels::Picture(std::string("postage-") + c.name, drawn, kWidth, kHeight);
    EXPECT_EQ(drawn, Painted(expected));
  }
  iNoMailServiceImage = nilObject;
}

// Which stamp a tap is on: the service stamp alone takes every tap; right
// of the service stamp's origin it is the service; between the two origins
// the nearer one.
TEST(PostageTapTest, TheNearerStampTakesATapBetweenThem) {
  const PostageStamps both{{Px(40), Px(10)}, {Px(60), Px(4)}};
  const PostageStamps serviceOnly{{kAbsentStamp, 0}, {Px(60), Px(4)}};
  const PostageStamps meansOnly{{Px(40), Px(10)}, {kAbsentStamp, 0}};
  struct Case {
    const PostageStamps* stamps;
    int32_t h;
    bool service;
  } cases[] = {
      {&serviceOnly, Px(1), true}, {&meansOnly, Px(90), false}, {&both, Px(39), false}, {&both, Px(61), true},
      {&both, Px(45), false},      {&both, Px(55), true},        {&both, Px(50), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(PostageDisplay_OnServiceStamp(*c.stamps, {c.h, Px(20)}), c.service);
  }
}

TEST_F(LinkedImagePostageDisplayTest, TheCancellationTakesTheDatesFirstLinesThenTheTimesAndCentresThemInTheMeter) {
  struct Case {
    std::u16string date, time;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"Tuesday\nJanuary 5\n2027", u"9:41", {u"Tuesday", u"January 5", u"9:41"}},
      {u"Jan 5 2027", u"9:41", {u"Jan 5 2027", u"9:41"}},
      {u"Tue\rJan 5", u"9:41\nam", {u"Tue", u"Jan 5", u"9:41"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CancellationLines(Words(c.date), Words(c.time)), c.lines);
  EXPECT_TRUE(CancellationLinesOf(0, 600).empty());
  EXPECT_TRUE(CancellationLinesOf(0x7FFFFFFF, 600).empty());
  // Three lines start 512 units above the meter's top; two lines 1,280
  // units lower; lines 2,560 apart.
  const Box meter{0, Px(100), Px(40), Px(130)};
  EXPECT_EQ(CancellationLineTop(meter, 3, 1), Px(100) - 512);
  EXPECT_EQ(CancellationLineTop(meter, 3, 3), Px(100) - 512 + 2 * 2560);
  EXPECT_EQ(CancellationLineTop(meter, 2, 1), Px(100) - 512 + 1280);
  EXPECT_EQ(CancellationLineTop(meter, 2, 2), Px(100) - 512 + 1280 + 2560);

  // The lines centred across the meter from those tops (in the sign style,
  // which this world leaves to the test).
  const RAMReference savedSign = iSign8;
  if (iSign8.IsNil()) iSign8 = iBook10;
  const RAMReference meterImage = SolidImage(60, 30, true);
  const std::vector<std::u16string> lines{u"Tuesday", u"January 5", u"9:41"};
  const Dot meterAt{Px(20), Px(30)};
  std::vector<std::pair<std::u16string, Dot>> painted;
  const Box meterBox{meterAt.h, meterAt.v, meterAt.h + Px(60), meterAt.v + Px(30)};
  for (uint32_t n = 1; n <= lines.size(); ++n) {
    const int32_t width = TextWidthInStyle(Words(lines[n - 1]), iSign8);
    painted.push_back({lines[n - 1], {meterAt.h + (Px(60) - width) / 2,
                                      CancellationLineTop(meterBox, uint32_t(lines.size()), n) + TextStyle_Ascent(iSign8)}});
  }
  MakeCard();
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(map);
  Image_DrawImage(meterImage, &meterAt);
  DrawCancellationLines(lines, meterBox);
  SetCurrentCanvas(nilObject);
  const std::vector<uint32_t> dated = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("postage-meter-dated", dated, kWidth, kHeight);
  EXPECT_EQ(dated, Painted({{meterImage, meterAt}}, painted));
  EXPECT_NE(dated, Painted({{meterImage, meterAt}}));

  // A sent card shows the meter 8 pixels below the box's top left; an
  // unsent one none; an undated one the meter alone.
  WriteReferenceField(display_, pf::kMeterImage, meterImage);
  Message_SetDateSent(Telecard_TheMessage(card_), 0, 0);
  EXPECT_EQ(Drawn(), Painted({}));
  Card_SetFlag(card_, CardFlag::kSentFlag, true);
  const Box box = Content();
  EXPECT_EQ(Drawn(), Painted({{meterImage, {box.left, box.top + Px(8)}}}));
  iSign8 = savedSign;
}

TEST_F(LinkedImagePostageDisplayTest, ATapAsksOnAReceivedCardHonksOnASentOneAndOpensAWindowOtherwise) {
  const RAMReference service = SolidImage(20, 16), means = SolidImage(8, 6);
  struct Case {
    const char* name;
    bool locked, sent, option;
    size_t means;
    int32_t h;  // pixels from the content box's left
    size_t asked, honks, serviceShown, meansShown;
    bool selectService;
  } cases[] = {
      // A received card is locked and sent: it is asked about, not honked at.
      {"received", true, true, false, 2, 75, 1, 0, 0, 0, false},
      {"sent", false, true, false, 2, 75, 0, 1, 0, 0, false},
      {"on the service stamp", false, false, false, 2, 75, 0, 0, 1, 0, true},
      {"on the means stamp", false, false, false, 2, 58, 0, 0, 0, 1, false},
      {"one means: anywhere is the service", false, false, false, 1, 5, 0, 0, 1, 0, true},
      {"option on the service stamp", false, false, true, 2, 75, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCard();
    Address(Person(u"Ann Ash"), ChoiceWithImage(service));
    const RAMReference list = ObjectList_NewList();
    for (size_t i = 0; i < c.means; ++i) Send(list, operation_AddLast, Arguments(Words(u"means").Value()));
    WriteReferenceField(display_, pf::kMeansList, list);
    Send(Telecard_TheMessage(card_), operation_SetMeans, Arguments(means.Value()));
    WriteReferenceField(display_, pf::kDeliveryChoices, ListOf({ChoiceWithImage(service)}));
    Card_SetFlag(card_, CardFlag::kLocked, c.locked);
    Card_SetFlag(card_, CardFlag::kSentFlag, c.sent);
    gSeen.clear();
    const Box box = Content();
    PostageDisplay_Tap(display_, NewTouch({box.left + Px(c.h), box.top + Px(12)}, c.option));
    EXPECT_EQ(Seen("ConfirmationDialogBoolean_PerformWithConfirmationFancyPassBoolean"), c.asked);
    EXPECT_EQ(Seen("Sound_Honk"), c.honks);
    size_t serviceShown = 0, meansShown = 0;
    for (uint32_t window : gSeen["Window_ShowOrHide"]) {
      serviceShown += window == serviceWindow_.Value();
      meansShown += window == meansWindow_.Value();
    }
    EXPECT_EQ(serviceShown, c.serviceShown);
    EXPECT_EQ(meansShown, c.meansShown);
    EXPECT_EQ(Seen("Telecard_UpdateDeliveryChoices"), c.locked || c.sent ? 0u : 1u);
    if (c.serviceShown + c.meansShown > 0) {
      EXPECT_EQ(Ask(c.serviceShown ? serviceWindow_ : meansWindow_, operation_Target), display_);
    }
    // The balloon points at the stamp tapped last.
    if (!c.locked && !c.sent) {
      Dot dot{};
      EXPECT_EQ(Send(display_, operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 1u);
      const PostageStamps stamps = PostageDisplay_DrawOrMeasure(display_, false);
      EXPECT_EQ(dot.h, c.selectService ? stamps.service.h : stamps.means.h);
    }
  }
}

// Showing makes the display current; hiding drops its choices and means
// and leaves both windows' lists empty.
TEST_F(LinkedImagePostageDisplayTest, HidingForgetsTheChoicesAndTheCurrentDisplay) {
  MakeCard();
  Send(display_, operation_AboutToShow);
  EXPECT_EQ(iCurrentPostageDisplay, display_);
  const RAMReference choices = ListOf({Words(u"one")});
  Send(display_, operation_SetDeliveryChoices, Arguments(choices.Value()));
  EXPECT_EQ(Ask(display_, operation_DeliveryChoices), choices);
  // The same list again is kept, not destroyed.
  Send(display_, operation_SetDeliveryChoices, Arguments(choices.Value()));
  EXPECT_TRUE(Object_HasObject(choices.Value()));
  WriteReferenceField(display_, pf::kMeansList, ListOf({Words(u"m")}));
  Send(display_, operation_ClearMessageInformation);
  EXPECT_TRUE(Ask(display_, operation_DeliveryChoices).IsNil());
  EXPECT_FALSE(Object_HasObject(choices.Value()));
  EXPECT_EQ(list_support::CountOf(ReadReferenceField(display_, pf::kMeansList)), 0u);
  Send(display_, operation_AboutToHide);
  EXPECT_TRUE(iCurrentPostageDisplay.IsNil());
  EXPECT_TRUE(ReadReferenceField(display_, pf::kMeansList).IsNil());
}

// Each showing of the mail choice box empties its choices (destroying what
// they held) and has the post office fill them with the services that
// collect mail; hiding empties them again.
TEST_F(LinkedImagePostageDisplayTest, TheMailChoiceBoxIsFilledAfreshByThePostOfficeEachTimeItShows) {
  static std::vector<uint32_t> filled;
  filled.clear();
  Intercept<5>("ChoiceBox_AboutToShow");
  Intercept<6>("ChoiceBox_AboutToHide");
  const CodeWord collect = NativeCodeTable::RoutineNames().at("PostOffice_CollectServiceChoicesForCollectingMail");
  saved_.push_back({collect, NativeCodeTable::Routine(collect)});
  NativeCodeTable::RegisterSystemRoutine(collect, nullptr);
  NativeCodeTable::RegisterSystemRoutine(collect, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    filled.push_back(uint32_t(a.words[0]));
    ObjectMethod(uint32_t(a.words[0]), operation_AddLast, Arguments(ObjectList_NewList().Value()));
    return 0;
  });
  const RAMReference box = Object_NewTransient(kMailChoiceBoxClass, 0);
  const RAMReference old = ObjectList_NewList();
  const RAMReference choices = ListOf({old});
  Send(box, operation_SetChoices, Arguments(choices.Value()));
  ASSERT_EQ(Ask(box, operation_Choices), choices);
  Send(box, operation_AboutToShow);
  EXPECT_FALSE(Object_HasObject(old.Value()));
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0], choices.Value());
  ASSERT_EQ(list_support::CountOf(choices), 1u);
  const RAMReference offered = list_support::AtOf(choices, 1);
  EXPECT_EQ(Seen("ChoiceBox_AboutToShow"), 1u);
  Send(box, operation_AboutToHide);
  EXPECT_FALSE(Object_HasObject(offered.Value()));
  EXPECT_EQ(list_support::CountOf(choices), 0u);
  EXPECT_EQ(Seen("ChoiceBox_AboutToHide"), 1u);
}

}  // namespace
