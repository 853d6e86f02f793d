// The stamps that stand for something else: the sticky note and its
// annotation window (made once, shown beside the note clear of the
// keyboard and inside the card, hidden by a second tap, taking what is
// dropped on the note, searched with the note, its text on the note's
// face), the signature proxy that puts a copy of the pad's signature in
// its place and leads to the signature scene, and the reply stamp that
// answers the message whose card it lies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "ControlsWorld.h"
#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "ViewSystem/Controls/ReplyStamp.h"
#include "ViewSystem/Controls/SignatureProxy.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/Fakes/FakeCoupons.h"
#include "ViewSystem/Fakes/FakeNotes.h"
#include "ViewSystem/Fakes/FakePlaces.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SignatureProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Geometry is in 256ths of a pixel, so 100 pixels is 25600. The case tables hold whole pixels, and
// the helpers convert between the two.
constexpr int32_t P = 256;
constexpr ClassNumber kTextFieldStandIn{195};
constexpr ClassNumber kNoteTextClass{2345};
constexpr ClassNumber kSceneStandIn{2346};
constexpr ClassNumber kMatchingViewClass{2347};
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};
// First of eight consecutive codes, kCode + 0 to kCode + 7. The routines registered in the
// constructor and the method entries that use them have to agree on the numbers.
constexpr CodeWord kCode = SystemCode(43660);
using native_routine_table::A;

bool gOptionKey = false;
// File-scope because the routine that reads it is a lambda without captures. The constructor sets
// it to kViewWords * 4, the byte just past a plain view's words, so only classes given an extra
// word may be used with it.
uint32_t gFieldWord = 0;  // the offset of the stand-ins' own word
// What the face was drawn with: the box and the style.
std::vector<std::pair<Box, uint32_t>> gWrapped;

// Puts the entries in order of operation number, so the lists below can be written in any order.
// It works on its own copy and returns that.
std::vector<MethodEntry> SortedEntries(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

class NoteStampsTest : public ControlsWorld, public ::testing::Test {
 protected:
  NoteStampsTest() {
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeWindows(world, kViewWords);
    fakes::EnterFakePlaces(world, kViewWords);
    fakes::EnterFakeCoupons(world, kViewWords);
    fakes::EnterFakeNotes(world, kViewWords, kBorderedViewWords);
    // Lets the sticky note find an annotation's notes field through the fake. The destructor takes
    // the reader out again with nullptr.
    SetAnnotationNotesFieldReader(&fakes::AnnotationNotesField);
    EnterStickyNoteRoutines();
    EnterSignatureProxyRoutines();
    EnterReplyStampRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value());
    // The three stamps differ only in class number, operations and size. The note and the proxy
    // get one word beyond a stamp's for a field of their own; the reply stamp gets none.
    auto defineStamp = [&](ClassNumber kind, std::span<const SystemMethod> operations, uint32_t words) {
      world.classes.DefineClass(kind, {.precedence = {stamp, view, 1}, .operations = Sorted(Listed(operations))});
      world.SetFixedWords(kind, words);
    };
    defineStamp(kStickyNoteClass, StickyNoteOperations(), kStampWords + 1);
    defineStamp(kSignatureProxyClass, SignatureProxyOperations(), kStampWords + 1);
    defineStamp(kReplyStampClass, ReplyStampOperations(), kStampWords);

    using R = NativeCodeTable;
    gFieldWord = kViewWords * 4;
    R::RegisterSystemRoutine(kCode + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      fakes::Record().push_back("replying to " + NameOf(s));
      return 0;
    });
    // Serves two operations: HasCharacters of the text field and MatchTextOrImage of the matching
    // view. Both answer with the object's own word, so SetWord switches either on or off.
    R::RegisterSystemRoutine(kCode + 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), gFieldWord);
    });
    // Makes a new text object on each call, of a class that has no words; its length comes from
    // the next routine and not from stored characters.
    R::RegisterSystemRoutine(kCode + 2, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return Object_NewNear(kNoteTextClass, transientCluster, 0).Value();
    });
    R::RegisterSystemRoutine(kCode + 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 5; });
    // The first argument word is the address of a TextRange in host memory and the second is the
    // style. A range of 0 and 5 in iSign8 is logged as "marked 0 + 5 in iSign8".
    R::RegisterSystemRoutine(kCode + 4, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const TextRange& r = *reinterpret_cast<const TextRange*>(uintptr_t(a.words[0]));
      fakes::Record().push_back("marked " + std::to_string(r.start) + " + " + std::to_string(r.length) + " in " +
                                NameOf(a.words[1]));
      return 0;
    });
    R::RegisterSystemRoutine(kCode + 5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      fakes::Record().push_back("went to " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(kCode + 6, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    // The box is passed by address and may be gone once the call returns, so it is copied into
    // gWrapped here together with the style's word.
    R::RegisterSystemRoutine(kCode + 7, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gWrapped.emplace_back(*reinterpret_cast<const Box*>(uintptr_t(a.words[0])), uint32_t(a.words[1]));
      return 0;
    });
    // A telecard is a card whose reply is recorded.
    world.classes.DefineClass(kTelecardClass,
                              {.precedence = {uint16_t(fakes::kFakeCardClass.Value()), view, 1},
                               .operations = {NativeEntry(operation_GoToInReplyToCard.Value(), kCode + 0)}});
    // Inherits from the fake card, so a telecard passes for a card as well; the reply test uses
    // both classes to show that being a card is not enough.
    world.SetFixedWords(kTelecardClass, kViewWords + 2);
    // A text field that has characters when its word says so, and whose
    // text is always five characters long.
    world.classes.DefineClass(kTextFieldStandIn, {.precedence = {view, 1},
                                                  .operations = SortedEntries({NativeEntry(operation_CopyText.Value(), kCode + 2),
                                                                        NativeEntry(operation_HasCharacters.Value(), kCode + 1)})});
    world.SetFixedWords(kTextFieldStandIn, kViewWords + 1);
    world.classes.DefineClass(kNoteTextClass, {.precedence = {1},
                                               .operations = SortedEntries({NativeEntry(operation_TextLength.Value(), kCode + 3),
                                                                     NativeEntry(operation_MarkTextRange.Value(), kCode + 4)})});
    world.SetFixedWords(kNoteTextClass, 0);
    world.classes.DefineClass(kSceneStandIn,
                              {.precedence = {view, 1}, .operations = {NativeEntry(operation_GoTo.Value(), kCode + 5)}});
    world.SetFixedWords(kSceneStandIn, kViewWords);
    // A view that matches every search when its word says so.
    world.classes.DefineClass(kMatchingViewClass, {.precedence = {view, 1},
                                                   .operations = {NativeEntry(operation_MatchTextOrImage.Value(), kCode + 1)}});
    world.SetFixedWords(kMatchingViewClass, kViewWords + 1);
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{kCode + 6, 0});
    IntrinsicList().SetEntry(intrinsic_DrawWrapped.Value(), TransitionVector{kCode + 7, 0});
    gOptionKey = false;
    gWrapped.clear();

    // The prototype from which a note's annotation is copied. Its 100 x 60 pixels lie evenly about
    // its origin, so one placed at (200, 100) covers 150 to 250 across and 70 to 130 down.
    iStickyNoteAnnotation = NewView(fakes::kFakeAnnotationClass);
    SetSize(iStickyNoteAnnotation, {100 * P, 60 * P});
    iSign8 = NewView();
    fakes::NamePlace(iSign8, "iSign8");
    // Comes last so that nothing the setup recorded shows up in a test's first comparison.
    fakes::ClearRecord();
  }
  ~NoteStampsTest() override {
    // These references outlive the fixture, so a window, card or keyboard left in them would
    // change how a note behaves in the next test.
    for (RAMReference* r : {&iStickyNoteAnnotation, &iSign8, &iCurrentCard, &iCurrentScene, &iCurrentKeyboard,
                            &iOrvikWindow, &iSignatureScene})
      *r = nilObject;
    SetAnnotationNotesFieldReader(nullptr);
  }

  static std::string NameOf(ArgumentWord object) { return NameOf(RAMReference(uint32_t(object))); }
  // Names an object by its direct ID, which differs from run to run; tests therefore build the
  // expected text with this function too. iSign8 gets a fixed name so that it can be written out.
  static std::string NameOf(RAMReference object) {
    if (object == iSign8) return "iSign8";
    return std::to_string(Object_DirectID(object).Value());
  }
  static void SetWord(RAMReference object, uint32_t word) { WriteWordField(object, gFieldWord, word); }

  // A note of a 20 x 20 picture (its content the 16 x 18 pixels inside a
  // frame) whose origin lies at the screen pixel.
  RAMReference NewNote(RAMReference superview, int32_t h, int32_t v) {
    // A stamp is placed relative to its superview, so the superview's origin is taken off. In a
    // window whose origin is at pixel (250, 125), a note wanted at (200, 100) is placed at (-50,
    // -25).
    const Dot base = Origin(superview);
    return NewStamp(BorderImageOfRows(Rows(20, std::string(20, '#')), {2, 1, 18, 19}, 1), superview,
                    {h * P - base.h, v * P - base.v}, kStickyNoteClass);
  }
  // Asking is not neutral: the first call makes the annotation. Tests of a note without one have
  // to do their checks before calling this.
  static RAMReference AnnotationOf(RAMReference note) { return StickyNote_GetAnnotation(note); }
  static Box Pixels(const Box& b) { return {b.left / P, b.top / P, b.right / P, b.bottom / P}; }
  // The operation fills in a box in host memory, whose address travels as an argument word; the
  // answer is then turned into whole pixels.
  static Box BoundsPixels(RAMReference view) {
    Box box{};
    ObjectMethod(view.Value(), operation_BoundsBox, Arguments(HostWord(&box)));
    return Pixels(box);
  }
  static void Tap(RAMReference view) { ObjectMethod(view.Value(), operation_Tap, Arguments(nilObject.Value())); }
};

TEST_F(NoteStampsTest, ANoteMakesItsAnnotationOnceAimedAtItAndATapShowsItOrHidesIt) {
  const RAMReference note = NewNote(screen, 200, 100);
  const RAMReference annotation = AnnotationOf(note);
  ASSERT_FALSE(annotation.IsNil());
  // Compares direct IDs, so what is tested is that the two are different objects.
  EXPECT_NE(Object_DirectID(annotation), Object_DirectID(iStickyNoteAnnotation)) << "a copy of the prototype";
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(annotation.Value(), operation_Target))), note);
  EXPECT_EQ(AnnotationOf(note), annotation) << "made once";

  Tap(note);
  // A new annotation is empty, so the tap shows it and also activates it for typing, in that
  // order.
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"annotation shown", "annotation activated for typing"}));
  EXPECT_TRUE(Viewable_OnScreen(annotation));
  fakes::ClearRecord();
  Tap(note);
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"annotation hidden"}));
  EXPECT_FALSE(Viewable_OnScreen(annotation));
  EXPECT_EQ(AnnotationOf(note), annotation);
}

TEST_F(NoteStampsTest, TheKeyboardComesUpOnlyForANoteWithNothingButEmptyTextInIt) {
  struct Case {
    const char* what;
    ClassNumber subview;  // nil class: none
    uint32_t characters;
    bool activated;
  };
  const Case cases[] = {
      {"nothing in it", ClassNumber{0}, 0, true},
      {"an empty text field", kTextFieldStandIn, 0, true},
      {"a text field with characters", kTextFieldStandIn, 1, false},
      {"a plain view", kViewableClass, 0, false},
  };
  for (const Case& c : cases) {
    const RAMReference note = NewNote(screen, 200, 100);
    const RAMReference annotation = AnnotationOf(note);
    // Class 0 stands for no subview. Only the text field is given the word that tells whether it
    // has characters; a plain view counts as content merely by being there.
    if (c.subview.Value() != 0) {
      const RAMReference inside = NewView(annotation, {0, 0}, {10 * P, 10 * P}, c.subview);
      if (c.subview == kTextFieldStandIn) SetWord(inside, c.characters);
    }
    fakes::ClearRecord();
    Tap(note);
    const std::vector<std::string> shown = {"annotation shown"};
    const std::vector<std::string> activated = {"annotation shown", "annotation activated for typing"};
    EXPECT_EQ(fakes::Record(), c.activated ? activated : shown) << c.what;
    // The tap put the annotation on the screen beside the note, so both are taken off before the
    // next case.
    Viewable_Unlink(annotation);
    Viewable_Unlink(note);
  }
}

TEST_F(NoteStampsTest, ANoteInThePaletteWindowOnlyTapsAsAStamp) {
  // The note's superview is this window, and that alone sets the case apart from the tap tests
  // above, where a note at the same pixel opens its annotation.
  iOrvikWindow = PlaceView(screen, {100, 50, 400, 200}, fakes::kFakeWindowClass);
  const RAMReference note = NewNote(iOrvikWindow, 200, 100);
  Tap(note);
  EXPECT_TRUE(fakes::Record().empty());
  // If the tap made no annotation, this call makes one. Either way it must not be on the screen.
  EXPECT_FALSE(Viewable_OnScreen(AnnotationOf(note)));
  EXPECT_FALSE(Viewable_Highlighted(note)) << "lit for the tap only";
}

TEST_F(NoteStampsTest, TheAnnotationIsPlacedAtTheNoteClearOfTheKeyboardAndInsideTheCard) {
  struct Case {
    const char* what;
    Box card;
    bool keyboard;  // one whose top is at pixel 200
    Dot note;
    Box placed;
  };
  // The annotation is 100 x 60 pixels about its origin, kept 4 pixels
  // inside the card and above the keyboard.
  const Box card{20, 20, 460, 300};
  // With the card at 20 to 300 down, the annotation may cover 24 to 296. A note at 290 would give
  // 260 to 320, so it moves up by 24 to 236 to 296. A keyboard at 200 lowers the limit to 196.
  // Where both limits cannot hold, the top wins: in a card from 20 to 80 the bottom limit of 76
  // would put the top at 16, and it comes back to 24, leaving the bottom at 84.
  const Case cases[] = {
      {"room everywhere", card, false, {200, 100}, {150, 70, 250, 130}},
      {"off the card's bottom", card, false, {200, 290}, {150, 236, 250, 296}},
      {"under the keyboard", card, true, {200, 190}, {150, 136, 250, 196}},
      {"off the card's right", card, false, {440, 100}, {356, 70, 456, 130}},
      {"off the card's left", card, false, {30, 100}, {24, 70, 124, 130}},
      {"taller than the card: its top wins", {20, 20, 460, 80}, false, {200, 50}, {150, 24, 250, 84}},
      {"above the keyboard but above the card's top", {20, 150, 460, 300}, true, {200, 190}, {150, 154, 250, 214}},
  };
  for (const Case& c : cases) {
    iCurrentCard = PlaceView(screen, c.card, fakes::kFakeCardClass);
    iCurrentKeyboard = c.keyboard ? PlaceView(screen, {0, 200, 480, 320}) : nilObject;
    // The note is put on the screen and not in the card: the limits come from iCurrentCard and
    // iCurrentKeyboard, which therefore have to be set before the position is adjusted.
    const RAMReference note = NewNote(screen, c.note.h, c.note.v);
    StickyNote_AdjustAnnotationPosition(note);
    EXPECT_EQ(BoundsPixels(AnnotationOf(note)), c.placed) << c.what;
    for (RAMReference v : {note, iCurrentCard, iCurrentKeyboard})
      if (!v.IsNil()) Viewable_Unlink(v);
  }
}

TEST_F(NoteStampsTest, WhatIsDroppedOnANoteGoesIntoItsAnnotationByTheOptionKeysRule) {
  enum Kind { kPlain, kCoupon, kUndeletable, kAnotherNote };
  struct Case {
    const char* what;
    Kind kind;
    bool option;
    bool inPalette;
    uint32_t answer;
    bool taken;
  };
  // The option key turns the rule round: a plain view goes in without it, a coupon only with it.
  // The answer is 1 for taken, 0 for not taken and 2 for a view that may not leave its scene.
  const Case cases[] = {
      {"a plain view", kPlain, false, false, 1, true},
      {"a plain view with the option key", kPlain, true, false, 0, false},
      {"a coupon", kCoupon, false, false, 0, false},
      {"a coupon with the option key", kCoupon, true, false, 1, true},
      {"a view that may not leave its scene", kUndeletable, false, false, 2, false},
      {"another note", kAnotherNote, false, false, 0, false},
      {"a plain view on a note in the palette", kPlain, false, true, 0, false},
  };
  for (const Case& c : cases) {
    // Set to nil when the case has no palette, so that the window of an earlier case is not taken
    // for the current one.
    iOrvikWindow = c.inPalette ? PlaceView(screen, {100, 50, 400, 200}, fakes::kFakeWindowClass) : nilObject;
    const RAMReference note = NewNote(c.inPalette ? iOrvikWindow : screen, 200, 100);
    RAMReference view = c.kind == kCoupon      ? PlaceView(screen, {10, 10, 30, 30}, fakes::kFakeColorCouponClass)
                        : c.kind == kAnotherNote ? NewNote(screen, 20, 20)
                                                 : PlaceView(screen, {10, 10, 30, 30});
    // An undeletable view starts as a plain one; clearing this single flag is all that makes it
    // so, and the other flags stay as they were.
    if (c.kind == kUndeletable)
      WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) & ~view_flags::kCanDelete);
    gOptionKey = c.option;
    // The drop point is the note's own origin, which is why a view that is taken ends at (0, 0)
    // relative to the annotation.
    const Dot dot{200 * P, 100 * P};
    const uint32_t answer =
        uint32_t(ObjectMethod(note.Value(), operation_Swallow, Arguments(view.Value(), HostWord(&dot), 1u))) & 0xFF;
    EXPECT_EQ(answer, c.answer) << c.what;
    const RAMReference annotation = AnnotationOf(note);
    EXPECT_EQ(Viewable_Count(annotation), c.taken ? 1u : 0u) << c.what;
    if (c.taken) {
      // Positions count from 1. The view is fetched from the annotation instead of reusing the
      // dropped reference, so the check holds for whatever the note put there.
      const RAMReference taken = Viewable_At(annotation, 1);
      Dot relative{};
      ObjectMethod(taken.Value(), operation_RelativeOrigin, Arguments(HostWord(&relative)));
      EXPECT_EQ(relative, (Dot{0, 0})) << c.what;
      Viewable_Unlink(taken);
    } else {
      EXPECT_EQ(Viewable_Superview(view), screen) << c.what;
    }
    // The palette may be nil and the dropped view may no longer exist after the swallow, so both
    // are asked about before unlinking.
    for (RAMReference v : {note, view, iOrvikWindow})
      if (!v.IsNil() && Object_HasObject(v.Value())) Viewable_Unlink(v);
  }
}

TEST_F(NoteStampsTest, ANoteIsFoundByWhatItsAnnotationHoldsAndNeverGoesIntoAnAnnotation) {
  const RAMReference note = NewNote(screen, 200, 100);
  const RAMReference matcher = NewView();
  auto matches = [&] { return ObjectMethod(note.Value(), operation_MatchText, Arguments(matcher.Value())) & 0xFF; };
  EXPECT_EQ(matches(), 0u) << "no annotation yet";
  const RAMReference annotation = AnnotationOf(note);
  // A plain view between the annotation and the matching one: a search that looked only at direct
  // subviews would not find the match.
  const RAMReference box = NewView(annotation, {0, 0}, {40 * P, 40 * P});
  const RAMReference inner = NewView(box, {0, 0}, {10 * P, 10 * P}, kMatchingViewClass);
  EXPECT_EQ(matches(), 0u);
  SetWord(inner, 1);
  EXPECT_EQ(matches(), 1u) << "found deep inside the annotation";
  // The same inner view answers here, since its one routine stands for text and image searches
  // alike.
  EXPECT_EQ(ObjectMethod(note.Value(), operation_MatchImage, Arguments(matcher.Value())) & 0xFF, 1u);

  // Asks whether the note may move into a container. Refusal has to reach views nested in an
  // annotation, not just the annotation itself.
  auto canGoInto = [&](RAMReference container) {
    return ObjectMethod(note.Value(), operation_CanChangeContainers, Arguments(container.Value())) & 0xFF;
  };
  EXPECT_EQ(canGoInto(screen), 1u);
  EXPECT_EQ(canGoInto(box), 0u) << "a view inside an annotation";
  EXPECT_EQ(canGoInto(annotation), 0u);
}

TEST_F(NoteStampsTest, TheFaceShowsTheAnnotationsTextInSign8InsideThePictureLessAPixelEachSide) {
  const RAMReference note = NewNote(screen, 200, 100);
  // Drawn before AnnotationOf is called, while the note still has no annotation; in the other
  // order this case would not be tested.
  ObjectMethod(note.Value(), operation_Draw);
  EXPECT_TRUE(gWrapped.empty()) << "no annotation, no text";
  const RAMReference annotation = AnnotationOf(note);
  ObjectMethod(note.Value(), operation_Draw);
  EXPECT_TRUE(gWrapped.empty()) << "no notes field, no text";

  // The field goes in through the fake's setter and reaches the note through the reader installed
  // by the constructor. Its text is five characters long, hence the range 0 + 5 marked below.
  fakes::SetAnnotationNotesField(annotation, NewView(kTextFieldStandIn));
  fakes::ClearRecord();
  ObjectMethod(note.Value(), operation_Draw);
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"marked 0 + 5 in iSign8"}));
  ASSERT_EQ(gWrapped.size(), 1u);
  // The picture's content, a pixel narrower on each side.
  Dot origin{};
  Viewable_Origin(note, &origin);
  Box content{};
  // Asks the picture for its content box at the note's origin, so that the expected box is worked
  // out apart from the drawing.
  ObjectMethod(Stamp_Image(note).Value(), kImageContentBoxOperation, Arguments(&origin, &content));
  ASSERT_EQ(content.right - content.left, 16 * P);
  // The content is 16 pixels wide and the text box 14: one pixel goes from the left and one from
  // the right, while top and bottom stay.
  EXPECT_EQ(gWrapped[0].first, (Box{content.left + P, content.top, content.right - P, content.bottom}));
  EXPECT_EQ(gWrapped[0].second, iSign8.Value());

  // A picture without room for text shows none.
  gWrapped.clear();
  // This picture is two pixels wide, so taking one from each side leaves a width of 0 and nothing
  // is drawn.
  ObjectMethod(note.Value(), operation_SetImage, Arguments(ImageOfRows({"##", "##"}).Value()));
  ObjectMethod(note.Value(), operation_Draw);
  EXPECT_TRUE(gWrapped.empty());
}

TEST_F(NoteStampsTest, AShownProxyPutsACopyOfThePadsSignatureInItsPlaceAndHides) {
  struct Case {
    const char* what;
    bool pad;
    bool signature;
    bool signatureIsAProxy;
    bool visible;
    bool replaced;
  };
  const Case cases[] = {
      {"a pad with a signature", true, true, false, true, true},
      {"a pad whose signature is a proxy", true, true, true, true, false},
      {"a pad without a signature", true, false, false, true, false},
      {"no pad", false, false, false, true, false},
      {"a hidden proxy", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    const RAMReference card = PlaceView(screen, {0, 0, 480, 320});
    const RAMReference proxy = NewStamp(ImageOfRows({"##", "##"}), card, {30 * P, 40 * P}, kSignatureProxyClass);
    if (!c.visible) ObjectMethod(proxy.Value(), operation_SetVisible, Arguments(0));
    if (c.pad) {
      const RAMReference pad = NewView(fakes::kFakeSignaturePadClass);
      if (c.signature) {
        const RAMReference signature =
            c.signatureIsAProxy ? NewStamp(nilObject, nilObject, {0, 0}, kSignatureProxyClass) : NewView();
        // The width of 50 pixels is the copy's mark: the proxy's own picture is only two wide, so
        // the two cannot be confused below.
        SetSize(signature, {50 * P, 10 * P});
        fakes::SetPadSignature(pad, signature);
      }
      WriteReferenceField(proxy, _SignatureProxy_pad_fixedOffset_, pad);
    }
    // Read before the proxy is shown, to compare the copy's place with where the proxy stood at
    // the start.
    const Dot origin = Origin(proxy);
    ObjectMethod(proxy.Value(), operation_AboutToShow);
    // Replacing does not remove the proxy: the card then holds two views, the hidden proxy first
    // and the copy second. In the other cases the proxy remains its only view.
    EXPECT_EQ(Viewable_Count(card), c.replaced ? 2u : 1u) << c.what;
    EXPECT_EQ((Viewable_ViewFlags(proxy) & view_flags::kVisible) != 0, c.visible && !c.replaced) << c.what;
    EXPECT_EQ(Viewable_Superview(proxy), card) << c.what << ": the proxy stays where it was";
    if (c.replaced) {
      const RAMReference copy = Viewable_At(card, 2);
      EXPECT_NE(copy, proxy);
      EXPECT_EQ(Origin(copy), origin) << c.what;
      EXPECT_EQ(ContentBox(copy).right - ContentBox(copy).left, 50 * P) << c.what << ": a copy of the signature";
    }
    Viewable_Unlink(card);
  }
}

TEST_F(NoteStampsTest, AProxyTappedOrDroppedOutOfAWindowGoesToTheSignatureScene) {
  const RAMReference proxy = NewStamp(ImageOfRows({"##"}), screen, {0, 0}, kSignatureProxyClass);
  // With iSignatureScene still nil, both ways of using the proxy have to do nothing; the same two
  // calls are repeated once there is a scene.
  Tap(proxy);
  ObjectMethod(proxy.Value(), operation_DroppedFromWindow, Arguments(screen.Value()));
  EXPECT_TRUE(fakes::Record().empty()) << "no signature scene";
  iSignatureScene = NewView(kSceneStandIn);
  const std::string went = "went to " + NameOf(iSignatureScene);
  Tap(proxy);
  ObjectMethod(proxy.Value(), operation_DroppedFromWindow, Arguments(screen.Value()));
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{went, went}));
}

TEST_F(NoteStampsTest, AReplyStampAnswersOnlyTheMessageWhoseCardItLiesOn) {
  struct Case {
    const char* what;
    ClassNumber place;  // 0: the screen itself
    bool replies;
  };
  const Case cases[] = {
      {"on a message's card", kTelecardClass, true},
      {"inside a view on a message's card", kTelecardClass, true},
      {"on another card", fakes::kFakeCardClass, false},
      {"on no card", ClassNumber{0}, false},
  };
  for (const Case& c : cases) {
    // Class 0 puts the stamp straight on the screen, with no card above it.
    const RAMReference card = c.place.Value() != 0 ? PlaceView(screen, {0, 0, 300, 300}, c.place) : screen;
    RAMReference holder = card;
    // The nested case is picked out by the first word of its description, so rewording that text
    // would silently turn it into a copy of the case before.
    if (std::string(c.what).starts_with("inside")) holder = PlaceView(card, {10, 10, 200, 200});
    const RAMReference stamp = NewStamp(ImageOfRows({"##"}), holder, {0, 0}, kReplyStampClass);
    fakes::ClearRecord();
    ObjectMethod(stamp.Value(), operation_Action);
    // Built for each case because the card is a new object with its own ID. For the nested stamp
    // it also shows that the card answers and not the view between.
    const std::vector<std::string> replied = {"replying to " + NameOf(card)};
    EXPECT_EQ(fakes::Record(), c.replies ? replied : std::vector<std::string>{}) << c.what;
    // The screen itself has to stay, so when there is no card only the stamp is unlinked;
    // otherwise the card goes and takes its contents along.
    Viewable_Unlink(card != screen ? card : stamp);
  }
}

}  // namespace
