// Special buttons against the answers of fake cards and messages: the send
// button looks through an envelope to its message, the envelope button
// dims or hides and takes its name and picture from the message, the
// bookmark button flips image, sound and name with the page's bookmark,
// kind 54 starts a message or shows the help and still sends its
// operation, kinds 49 and 50 set the daylight savings, kind 9 stands in
// orientation 2, kind 18 swallows task proxies (answering true when only
// asked), and the overlaid button shows its overlay when the selection has
// only the generic tiny picture and draws the overlay over its image.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ControlsWorld.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Fakes/FakeAnswers.h"
#include "ViewSystem/ViewFramework/Dragging.h"

#define TAVEL_GENERATED_HEADER "SpecialButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using fakes::FakeCallsOf;
using fakes::NewFakeAnswering;
using fakes::SetFakeAnswer;

constexpr OperationNumber kEnvelopeMessage{0x2e9}, kCannotSend{0x998}, kBookmark{0x63e}, kCopyLine{0xfe0};
constexpr CodeWord kNameCode = SystemCode(20897), kSetNameCode = SystemCode(20898);
std::map<uint32_t, RAMReference> gButtonNames;

class SpecialButtonTest : public ControlsWorld, public ::testing::Test {
 protected:
  SpecialButtonTest() {
    EnterSpecialButtonRoutines();
    fakes::EnterFakeAnswers(world);
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value()),
                   button = uint16_t(kButtonClass.Value()), special = uint16_t(kSpecialButtonClass.Value());
    constexpr uint32_t kSpecialBytes = _SpecialButton_fixedOffset_ + _SpecialButton_leafSize_;
    constexpr uint32_t kOverlaidBytes = _OverlaidImageButton_fixedOffset_ + _OverlaidImageButton_leafSize_;
    // The button keeps its name where the test reads it.
    std::vector<SystemMethod> specialMethods = Listed(SpecialButtonOperations());
    NativeCodeTable::RegisterSystemRoutine(kNameCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gButtonNames[uint32_t(s)].Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kSetNameCode,
                                           [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                                             gButtonNames[uint32_t(s)] = RAMReference(uint32_t(a.words[0]));
                                             return 0;
                                           });
    gButtonNames.clear();
    specialMethods.push_back({operation_Name.Value(), kNativeMethodKind, kNameCode});
    specialMethods.push_back({operation_SetName.Value(), kNativeMethodKind, kSetNameCode});
    world.classes.DefineClass(kSpecialButtonClass,
                              {.precedence = {button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(specialMethods),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kSpecialBytes}}});
    world.SetFixedWords(kSpecialButtonClass, kSpecialBytes / 4 + 1);
    world.classes.DefineClass(kOverlaidImageButtonClass,
                              {.precedence = {special, button, hasBorder, background, timed, stamp, view, 1},
                               .operations = Sorted(Listed(OverlaidImageButtonOperations())),
                               .mixinOffsets = {{kBackgroundWithBorderClass, kOverlaidBytes}}});
    world.SetFixedWords(kOverlaidImageButtonClass, kOverlaidBytes / 4 + 1);
    // Pictures told apart by their widths.
    int width = 2;
    for (RAMReference* image : {&iSendNow, &iSendRichNow, &iShowEnvelopeImage, &iShowLetterImage, &iBookmarkImage,
                                &iBookmarkDestroyImage})
      *image = Picture(width++);
    iTrashSound = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iCopySound = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iSystem = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iDesk = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iDefaultStationery = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iHelpFillOutUserCardWindow = NewFakeAnswering(fakes::kFakeAnsweringClass);
    iTaskTypePicker = NewFakeAnswering(fakes::kFakeAnsweringClass);
  }
  ~SpecialButtonTest() override {
    for (RAMReference* r : {&iSendNow, &iSendRichNow, &iShowEnvelopeImage, &iShowLetterImage, &iBookmarkImage,
                            &iBookmarkDestroyImage, &iTrashSound, &iCopySound, &iSystem, &iDesk, &iDefaultStationery,
                            &iHelpFillOutUserCardWindow, &iTaskTypePicker, &iCurrentCard, &iSystemLock})
      *r = nilObject;
  }

  RAMReference Picture(int width) { return ImageOfRows({std::string(size_t(width), '1')}, 1); }
  static int WidthOf(RAMReference image) {
    return Object_HasObject(image.Value()) ? ReadImageFields(image).imageSize.h : 0;
  }
  // A special button of the kind on the screen, with its target.
  RAMReference NewSpecial(uint32_t kind, RAMReference data = nilObject, uint32_t operation = 0,
                          ClassNumber kindClass = kSpecialButtonClass) {
    const RAMReference b = NewStamp(Picture(1), screen, OnScreen(40, 40), kindClass);
    Board::Store16(Locator::Of(b).BlockPointer() + _SpecialButton_specialKind_fixedOffset_, uint16_t(kind));
    WriteOperationSelectorField(b, _SpecialButton_operationNumber_fixedOffset_, OperationNumber(operation));
    WriteReferenceField(b, _SpecialButton_specialData_fixedOffset_, data);
    return b;
  }
  static void Update(RAMReference b) { ObjectMethod(b.Value(), operation_UpdateButton); }
  static bool IsVisible(RAMReference b) { return (Viewable_ViewFlags(b) & view_flags::kVisible) != 0; }
  static bool IsDisabled(RAMReference b) { return (Viewable_ViewFlags(b) & view_flags::kDisabled) != 0; }
  static int ShownWidth(RAMReference b) { return WidthOf(Stamp_Image(b)); }
  static RAMReference Message(bool envelope, bool needs, bool simple = true, bool cannotSend = false) {
    const RAMReference m = NewFakeAnswering(fakes::kFakeTelecardClass);
    SetFakeAnswer(m, operation_IsEnvelope, envelope);
    SetFakeAnswer(m, operation_NeedsEnvelope, needs);
    SetFakeAnswer(m, operation_IsSimpleTextMessage, simple);
    SetFakeAnswer(m, kCannotSend, cannotSend);
    return m;
  }
};

// The simple kinds, one table: what each shows or dims for its target's
// answers or the card's, and a missing target or card hides or dims.
TEST_F(SpecialButtonTest, EachSimpleKindShowsOrDimsByItsTargetOrCard) {
  const RAMReference thing = NewFakeAnswering(fakes::kFakeAnsweringClass);
  enum What { kShown, kDimmed };
  struct Case {
    const char* what;
    uint32_t kind;
    OperationNumber asked;  // of the target, or of the card with kCard
    uint32_t answer;
    bool ofCard;
    What rule;
    bool expected;  // shown, or dimmed
  } cases[] = {
      {"1: a password set shows it", 1, operation_Empty, 0, false, kShown, true},
      {"1: no password hides it", 1, operation_Empty, 1, false, kShown, false},
      {"7: a locked card dims it", 7, operation_Locked, 1, true, kDimmed, true},
      {"7: an open card", 7, operation_Locked, 0, true, kDimmed, false},
      {"15: a selection shows it", 15, operation_Selected, 1, false, kShown, true},
      {"15: no selection hides it", 15, operation_Selected, 0, false, kShown, false},
      {"24: deletable shows it", 24, operation_CanDeleteDeep, 1, false, kShown, true},
      {"24: not deletable hides it", 24, operation_CanDeleteDeep, 0, false, kShown, false},
      {"26: not deletable dims it", 26, operation_CanDeleteDeep, 0, false, kDimmed, true},
      {"26: deletable", 26, operation_CanDeleteDeep, 1, false, kDimmed, false},
      {"28: no selection shows it", 28, operation_Selected, 0, false, kShown, true},
      {"28: a selection hides it", 28, operation_Selected, 1, false, kShown, false},
      {"35: a deletable selection shows it", 35, operation_CanDeleteSelection, 1, false, kShown, true},
      {"36: no deletable selection dims it", 36, operation_CanDeleteSelection, 0, false, kDimmed, true},
      {"41: no selection dims it", 41, operation_Selected, 0, false, kDimmed, true},
      {"41: a selection", 41, operation_Selected, 1, false, kDimmed, false},
      {"46: nothing to go to dims it", 46, operation_CanGoToSelection, 0, false, kDimmed, true},
      {"46: a selection to go to", 46, operation_CanGoToSelection, 1, false, kDimmed, false},
  };
  for (const Case& c : cases) {
    const RAMReference target = NewFakeAnswering(fakes::kFakeAnsweringClass);
    const RAMReference card = NewFakeAnswering(fakes::kFakeBookPageClass);
    // A selection is the thing itself.
    const uint32_t answer = c.asked == operation_Selected && c.answer != 0 ? thing.Value() : c.answer;
    SetFakeAnswer(c.ofCard ? card : target, c.asked, answer);
    iSystemLock = target;
    iCurrentCard = card;
    const RAMReference b = NewSpecial(c.kind, target);
    Update(b);
    EXPECT_EQ(c.rule == kShown ? IsVisible(b) : IsDisabled(b), c.expected) << c.what;
  }
  // Without a target or a card: hidden or dimmed.
  iSystemLock = iCurrentCard = nilObject;
  for (const auto& [kind, rule] : {std::pair{1u, kShown}, std::pair{7u, kDimmed}, std::pair{15u, kShown},
                                   std::pair{24u, kShown}, std::pair{26u, kDimmed}, std::pair{39u, kDimmed},
                                   std::pair{41u, kDimmed}, std::pair{46u, kDimmed}}) {
    const RAMReference b = NewSpecial(kind);
    Update(b);
    EXPECT_EQ(rule == kShown ? !IsVisible(b) : IsDisabled(b), true) << kind;
  }
}

// The send button on an envelope looks at the message the envelope
// answers, not at the envelope; a message that cannot be sent, or no
// message, dims it; an enabled button shows the plain or the rich picture.
TEST_F(SpecialButtonTest, TheSendButtonLooksThroughAnEnvelopeToItsMessage) {
  const RAMReference page = NewFakeAnswering(fakes::kFakeBookPageClass);
  const RAMReference simple = Message(false, false, true), rich = Message(false, false, false),
                     stuck = Message(false, false, true, true);
  const auto envelopeOf = [](RAMReference message) {
    const RAMReference e = Message(true, true, true, true);  // the envelope itself could not be sent
    SetFakeAnswer(e, kEnvelopeMessage, message.Value());
    return e;
  };
  struct Case {
    const char* what;
    RAMReference card;
    bool disabled;
    int width;  // of the picture shown, 1 for the one it had
  } cases[] = {
      {"a plain message", simple, false, WidthOf(iSendNow)},
      {"a rich message", rich, false, WidthOf(iSendRichNow)},
      {"a message that cannot be sent", stuck, true, 1},
      {"an envelope of a plain message", envelopeOf(simple), false, WidthOf(iSendNow)},
      {"an envelope of a rich message", envelopeOf(rich), false, WidthOf(iSendRichNow)},
      {"an envelope of a page", envelopeOf(page), true, 1},
      {"a page", page, true, 1},
      {"no card", nilObject, true, 1},
  };
  for (const Case& c : cases) {
    const RAMReference b = NewSpecial(22);
    iCurrentCard = c.card;
    Update(b);
    EXPECT_EQ(IsDisabled(b), c.disabled) << c.what;
    EXPECT_EQ(ShownWidth(b), c.width) << c.what;
  }
}

// The envelope button: on a card that is no message it is shown dimmed;
// without a names text it is dimmed while no envelope is needed; with one
// it is shown exactly while an envelope is needed, named by the text's
// line 1 (line 2 on the envelope itself); the picture follows only while
// needed.
TEST_F(SpecialButtonTest, TheEnvelopeButtonDimsOrHidesAndTakesItsNameAndPictureFromTheMessage) {
  // The names text answers the line asked for.
  const RAMReference names = NewFakeAnswering(fakes::kFakeAnsweringClass);
  const RAMReference line = NewFakeAnswering(fakes::kFakeAnsweringClass);
  SetFakeAnswer(names, kCopyLine, line.Value());
  struct Case {
    const char* what;
    RAMReference card;
    bool withNames;
    bool visible, disabled;
    uint32_t line;  // of the names text, 0 for none asked
    int width;
  } cases[] = {
      {"a page", NewFakeAnswering(fakes::kFakeBookPageClass), false, true, true, 0, 1},
      {"no card", nilObject, true, true, true, 0, 1},
      {"no envelope needed", Message(false, false), false, true, true, 0, 1},
      {"an envelope needed", Message(false, true), false, true, false, 0, WidthOf(iShowEnvelopeImage)},
      {"on the envelope", Message(true, true), false, true, false, 0, WidthOf(iShowLetterImage)},
      {"named, no envelope needed", Message(false, false), true, false, false, 1, 1},
      {"named, an envelope needed", Message(false, true), true, true, false, 1, WidthOf(iShowEnvelopeImage)},
      {"named, on the envelope", Message(true, true), true, true, false, 2, WidthOf(iShowLetterImage)},
  };
  for (const Case& c : cases) {
    fakes::FakeCalls().clear();
    const RAMReference b = NewSpecial(3, c.withNames ? names : nilObject);
    iCurrentCard = c.card;
    gButtonNames.clear();
    fakes::FakeCalls().clear();
    Update(b);
    EXPECT_EQ(IsVisible(b), c.visible) << c.what;
    EXPECT_EQ(IsDisabled(b), c.disabled) << c.what;
    EXPECT_EQ(ShownWidth(b), c.width) << c.what;
    const std::vector<fakes::FakeCall> asked = FakeCallsOf(kCopyLine);
    ASSERT_EQ(asked.size(), c.line == 0 ? 0u : 1u) << c.what;
    if (c.line != 0) {
      EXPECT_EQ(asked[0].argument, c.line) << c.what;
      EXPECT_EQ(gButtonNames[b.Value()], line) << c.what;
    }
  }
}

// The bookmark button flips its picture, sound and name as the page gains
// and loses its bookmark; showing, idling and touching all update it.
TEST_F(SpecialButtonTest, TheBookmarkButtonFlipsPictureSoundAndNameWithThePagesBookmark) {
  const RAMReference page = NewFakeAnswering(fakes::kFakeBookPageClass);
  iCurrentCard = page;
  const RAMReference b = NewSpecial(25);
  struct Step {
    bool marked;
    int width;
    RAMReference sound;
  } steps[] = {
      {false, WidthOf(iBookmarkImage), iCopySound},
      {true, WidthOf(iBookmarkDestroyImage), iTrashSound},
      {false, WidthOf(iBookmarkImage), iCopySound},
  };
  for (const Step& s : steps) {
    SetFakeAnswer(page, kBookmark, s.marked ? page.Value() : 0u);
    gButtonNames.clear();
    ObjectMethod(b.Value(), operation_Idle);
    EXPECT_EQ(ShownWidth(b), s.width) << s.marked;
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(b.Value(), operation_Sound))), s.sound) << s.marked;
    // Named as its new picture is.
    ASSERT_EQ(gButtonNames.count(b.Value()), 1u) << s.marked;
    EXPECT_EQ(gButtonNames[b.Value()], Object_Name(s.marked ? iBookmarkDestroyImage : iBookmarkImage)) << s.marked;
  }
}

// Kind 54 on a device without an owner shows the help window, with one it
// goes to the desk and starts a message; both then send the operation.
// Kinds 49 and 50 set the daylight savings of their data, on and off. A
// button whose own operation destroys it is not updated afterwards.
TEST_F(SpecialButtonTest, TheActionsOfTheMessageAndDaylightKindsAndTheOperationSent) {
  const RAMReference target = NewFakeAnswering(fakes::kFakeAnsweringClass);
  for (const bool owner : {false, true}) {
    fakes::FakeCalls().clear();
    SetFakeAnswer(iSystem, operation_DeviceHasOwner, owner);
    const RAMReference b = NewSpecial(54, target, operation_Confirm.Value());
    ObjectMethod(b.Value(), operation_Action);
    EXPECT_EQ(FakeCallsOf(operation_ShowOrHide).size(), owner ? 0u : 1u) << owner;
    EXPECT_EQ(FakeCallsOf(operation_GoTo).size(), owner ? 1u : 0u) << owner;
    EXPECT_EQ(FakeCallsOf(operation_CreateMessageNear).size(), owner ? 1u : 0u) << owner;
    const std::vector<fakes::FakeCall> sent = FakeCallsOf(operation_Confirm);
    ASSERT_EQ(sent.size(), 1u) << owner;
    EXPECT_EQ(sent[0].object, Object_DirectID(target).Value());
  }
  for (const uint32_t kind : {49u, 50u}) {
    fakes::FakeCalls().clear();
    const RAMReference b = NewSpecial(kind, target, operation_Confirm.Value());
    ObjectMethod(b.Value(), operation_Action);
    const std::vector<fakes::FakeCall> set = FakeCallsOf(operation_SetDaylightSavings);
    ASSERT_EQ(set.size(), 1u) << kind;
    EXPECT_EQ(set[0].argument & 0xFF, kind == 49 ? 1u : 0u) << kind;
    EXPECT_TRUE(FakeCallsOf(operation_Confirm).empty()) << kind << ": these kinds send no operation";
  }
}

// Kind 9 stands in orientation 2; kind 18 takes a task proxy, handing it
// to the task type picker only when it really swallows, and answers true
// either way; other objects and kinds are the stamp's.
TEST_F(SpecialButtonTest, KindNineStandsInOrientationTwoAndKindEighteenSwallowsTaskProxies) {
  EXPECT_EQ(ObjectMethod(NewSpecial(9).Value(), operation_Orientation), 2u);
  EXPECT_NE(ObjectMethod(NewSpecial(10).Value(), operation_Orientation), 2u);
  const RAMReference proxy = NewFakeAnswering(fakes::kFakeTaskProxyClass);
  const RAMReference b = NewSpecial(18);
  Dot at{0, 0};
  for (const bool really : {false, true}) {
    fakes::FakeCalls().clear();
    EXPECT_EQ(ObjectMethod(b.Value(), operation_Swallow, Arguments(proxy.Value(), HostWord(&at), really ? 1u : 0u)) & 0xFF,
              1u)
        << really;
    const std::vector<fakes::FakeCall> handed = FakeCallsOf(operation_AcceptMorsel);
    ASSERT_EQ(handed.size(), really ? 1u : 0u) << really;
    if (really) {
      EXPECT_EQ(handed[0].object, Object_DirectID(iTaskTypePicker).Value());
    }
  }
  fakes::FakeCalls().clear();
  ObjectMethod(NewSpecial(17).Value(), operation_Swallow, Arguments(proxy.Value(), HostWord(&at), 1u));
  EXPECT_TRUE(FakeCallsOf(operation_AcceptMorsel).empty());
}

// The overlaid button: a selection whose picture is the generic tiny one
// shows the overlay instead, a picture of its own is shown itself, and the
// overlay is drawn again over the image (not while disabled).
TEST_F(SpecialButtonTest, TheOverlaidButtonShowsItsOverlayForTheGenericPictureAndDrawsItOverTheImage) {
  const RAMReference overlay = ImageOfRows({"1111", "1..1", "1111"}, 1);
  const RAMReference own = Picture(7);
  for (const bool generic : {true, false}) {
    const RAMReference selection = NewFakeAnswering(fakes::kFakeAnsweringClass);
    SetFakeAnswer(selection, operation_Image, (generic ? Object_TinyClassImage(kObjectClass) : own).Value());
    const RAMReference b = NewSpecial(0, selection, 0, kOverlaidImageButtonClass);
    WriteReferenceField(b, _OverlaidImageButton_overlayImage_fixedOffset_, overlay);
    Update(b);
    EXPECT_EQ(ShownWidth(b), generic ? 4 : 7) << generic;
  }
}

}  // namespace

namespace {

// The overlay drawn over the button's own picture: both pictures' ink from
// the button's image origin, pixel for pixel; a disabled button draws
// neither.
TEST_F(SpecialButtonTest, TheOverlayIsDrawnOverTheImageAndNotWhileDisabled) {
  const RAMReference own = ImageOfRows({"1111111", "1......", "1......", "1......"}, 1);
  const RAMReference overlay = ImageOfRows({"....", ".11.", ".11.", "...."}, 1);
  const RAMReference selection = NewFakeAnswering(fakes::kFakeAnsweringClass);
  SetFakeAnswer(selection, operation_Image, own.Value());
  const RAMReference b = NewSpecial(0, selection, 0, kOverlaidImageButtonClass);
  WriteReferenceField(b, _OverlaidImageButton_overlayImage_fixedOffset_, overlay);
  Update(b);
  Dot origin{};
  ObjectMethod(b.Value(), operation_ImageOrigin, Arguments(HostWord(&origin)));
  const int32_t h = origin.h / 256, v = origin.v / 256;
  const uint32_t kBlank = 0xFF000000;
  for (const bool disabled : {false, true}) {
    ObjectMethod(b.Value(), operation_SetDisabled, Arguments(disabled ? 1u : 0u));
    const Box all{0, 0, 480 * 256, 320 * 256};
    // The screen draws no ground of its own: both canvases start blank
    // (the value 0 the maps are made with).
    for (const RAMReference canvas : {screenCanvas, bufferCanvas}) FillBox(canvas, nilObject, &all, kBlank, 0);
    RedrawAll();
    ViewWorld::Picture(disabled ? "overlaid-button-disabled" : "overlaid-button", screenCanvas);
    const Rows drawn = Drawn({h - 2, v - 1, h + 9, v + 5});
    if (!disabled) {
      EXPECT_EQ(drawn, (Rows{"...........",
                             "..3333333..",
                             "..333......",
                             "..333......",
                             "..3........",
                             "..........."}));
    } else {
      // A disabled button draws neither its picture nor the overlay.
      EXPECT_EQ(drawn, Rows(6, "..........."));
    }
  }
}

}  // namespace
