// Annotations and sound buttons: the notes field that fills the
// annotation, the insertion point kept clear of the annotation's bottom or
// of the keyboard, the target refused, the erase button shown only with
// something to erase, an object sent back from a text annotation, and
// which sounds a sound button takes and restores.
#include <gtest/gtest.h>

#include <set>

#include "GoodiesWorld.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "ViewSystem/Goodies/Annotation.h"
#include "ViewSystem/Goodies/SoundButton.h"

// BuiltInHeader.h is included once for each generated header and takes the name from this macro,
// so the define must stand directly before the include.
#define TAVEL_GENERATED_HEADER "Annotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace goodies_tests {
namespace {

constexpr ClassNumber kContainerWindowStandIn{239};
constexpr ClassNumber kNotesStandIn{195};  // the text field's number
constexpr ClassNumber kSoundStandIn{22}, kSoundObjectStandIn{101};

Box gSelection{};
bool gHasSelection = false;
RAMReference gTyping, gTarget;
// Direct IDs, not references, so a receiver reached through an indexical still matches.
std::set<uint32_t> gErasable;

// Resolves indexicals first, so an event names the object itself and compares equal whichever
// reference the code under test used.
uint32_t Id(RAMReference r) { return Object_DirectID(r).Value(); }

class AnnotationTest : public GoodiesWorld, public ::testing::Test {
 protected:
  AnnotationTest() {
    // These globals outlive each fixture, so values left by the previous test are dropped here.
    gSelection = {};
    gHasSelection = false;
    gTyping = gTarget = nilObject;
    gErasable.clear();
    EnterAnnotationRoutines();
    EnterSoundButtonRoutines();
    using R = NativeCodeTable;
    // The base world uses 41180 to 41187 (its n runs from 0 to 7), so this range starts at 41188.
    // A number used twice would put two routines under one code.
    const auto code = [](uint32_t n) { return SystemCode(41188 + n); };
    std::vector<SystemMethod> window, notes, sound;
    // Registers the routine and lists the method under the same code number. The method becomes
    // callable only once its list is passed to DefineClass below.
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    // The container window scrolls by recording; its target is the test's.
    add(window, operation_ScrollBy, 0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The argument word is the address of the caller's Dot. Only the vertical distance is
      // recorded, in units of 1/256 pixel.
      const Dot d = *reinterpret_cast<const Dot*>(a.words[0]);
      gEvents.push_back("scroll " + std::to_string(d.v));
      return 0;
    });
    add(window, operation_ScrollToBeginning, 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("to the beginning");
      return 0;
    });
    add(window, operation_Target, 2, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gTarget.Value(); });
    // The container says yes to everything, so the refusal expected for the annotation's target
    // cannot come from here.
    add(window, operation_CanAccept, 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; });
    // The notes field: sized to its text already, its selection the test's.
    add(notes, operation_SelectedBounds, 4, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(a.words[0]) = gSelection;
      // The box is written even without a selection; the answer alone tells whether it counts.
      return gHasSelection ? 1 : 0;
    });
    add(notes, operation_ExtendBottomBy, 5, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // Recorded but not carried out: the field keeps its height, so the expected distances are
      // worked out from the original layout. The signed cast lets a negative distance show as one.
      gEvents.push_back("extend " + std::to_string(int32_t(a.words[0])));
      return 0;
    });
    // Sizing the notes to their text changes nothing here: it shares the
    // window's yes.
    notes.push_back({operation_AdjustSize.Value(), kNativeMethodKind, code(3)});
    add(window, operation_Announce, 6, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce");
      return 0;
    });
    add(notes, operation_HasErasablePiece, 7,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gErasable.contains(Id(RAMReference(uint32_t(s)))) ? 1 : 0; });
    // Sounds play and stop by recording.
    add(sound, system_services::kPlaySoundOperation, 8, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("play " + std::to_string(Id(RAMReference(uint32_t(s)))));
      return 0;
    });
    add(sound, operation_Stop, 9, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("stop " + std::to_string(Id(RAMReference(uint32_t(s)))));
      return 0;
    });
    // Intrinsics are reached through a table and not through a class, so the routine is registered
    // first and its code then entered in the intrinsic list.
    R::RegisterSystemRoutine(code(10), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gTyping.Value(); });
    IntrinsicList().SetEntry(intrinsic_CurrentTypingTarget.Value(), TransitionVector{code(10), 0});
    R::RegisterSystemRoutine(code(11), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(11), 0});

    // Precedence lists name the nearest ancestor first and end with class 1.
    const uint16_t view = uint16_t(kViewableClass.Value()), container = uint16_t(kContainerWindowStandIn.Value());
    auto& classes = world.classes;
    classes.DefineClass(kContainerWindowStandIn, {.precedence = {view, 1}, .operations = Sorted(window)});
    world.SetFixedWords(kContainerWindowStandIn, kViewWords);
    classes.DefineClass(kAnnotationClass, {.precedence = {container, view, 1},
                                           .operations = Sorted(Listed(AnnotationOperations()))});
    // Bytes are rounded up to whole 4-byte words: 201 bytes would give 51 words.
    world.SetFixedWords(kAnnotationClass, (_Annotation_fixedOffset_ + _Annotation_leafSize_ + 3) / 4);
    classes.DefineClass(kNotesStandIn, {.precedence = {view, 1}, .operations = Sorted(notes)});
    world.SetFixedWords(kNotesStandIn, kViewWords);
    classes.DefineClass(kSoundObjectStandIn, {.precedence = {1}, .operations = Sorted(sound)});
    // Has no operations of its own; playing and stopping come from the sound object class through
    // the precedence list.
    classes.DefineClass(kSoundStandIn, {.precedence = {uint16_t(kSoundObjectStandIn.Value()), 1}});
    // The sound button over the button, with the view's sound accessors.
    std::vector<SystemMethod> buttonMethods = Listed(SoundButtonOperations());
    // Methods are appended from the most specific class to the least: sound button, button, stamp,
    // then the plain accessors.
    for (const SystemMethod& m : ButtonOperations()) buttonMethods.push_back(m);
    for (const SystemMethod& m : StampOperations()) buttonMethods.push_back(m);
    // The method kind is twice the field's type for the getter and one more for the setter; both
    // work on the same field offset.
    buttonMethods.push_back({operation_Sound.Value(), uint8_t(2 * kAutoObjectReference), _Viewable_sound_fixedOffset_});
    buttonMethods.push_back({operation_SetSound.Value(), uint8_t(2 * kAutoObjectReference + 1), _Viewable_sound_fixedOffset_});
    const uint16_t stamp = uint16_t(kStampClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value());
    classes.DefineClass(kSoundButtonClass,
                        {.precedence = {hasBorder, background, timed, stamp, view, 1},
                         .operations = Sorted(buttonMethods),
                         .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    world.SetFixedWords(kSoundButtonClass, kButtonWords);
  }
  // Runs before the base destructor, while the world still exists. The indexicals set by single
  // tests are not reset in the constructor, so without this the next test would start with
  // references to objects of a finished world.
  ~AnnotationTest() override {
    iCurrentKeyboard = iDefaultOrchestra = iDefaultSoundButtonValues = iCannotAddToTextAnnotationAnnouncement = nilObject;
    gTyping = gTarget = nilObject;
  }

  // An annotation of 200 x 150 pixels at the top left with its notes field.
  RAMReference NewAnnotation(int32_t notesHeight, RAMReference* notes) {
    const RAMReference a = PlaceView(screen, {0, 0, 200, 150}, kAnnotationClass);
    *notes = PlaceView(a, {0, 0, 200, notesHeight}, kNotesStandIn);
    // The annotation finds its notes field through this reference. Being a subview is not enough:
    // the erase test adds a second view of the same class that is not named here.
    WriteReferenceField(a, _Annotation_notesField_fixedOffset_, *notes);
    return a;
  }
  RAMReference Sound(ClassNumber kind = kSoundStandIn) { return Object_NewTransient(kind, 0); }
  // The sound is stored behind a fresh indexical, written straight into the field so that making
  // the button plays nothing. A later change of sound can then re-point the indexical and leave
  // the field alone.
  RAMReference NewSoundButton(RAMReference sound) {
    const RAMReference button = NewStamp(Frame(), screen, {0, 0}, kSoundButtonClass);
    const RAMReference indexical = world.classes.World().NewIndexical(sound);
    WriteReferenceField(button, _Viewable_sound_fixedOffset_, indexical);
    return button;
  }
  // Follows the field's indexical to the sound it leads to at the moment.
  static RAMReference SoundOf(RAMReference button) {
    return Object_DirectID(ReadReferenceField(button, _Viewable_sound_fixedOffset_));
  }
  static std::string Played(RAMReference sound) { return "play " + std::to_string(Id(sound)); }
};

TEST_F(AnnotationTest, AShortNotesFieldReachesTheBottomAndALongOneKeepsItsSize) {
  struct Case {
    int32_t height, bottom;
  };
  // Pixels, in an annotation 150 high: 50 is stretched to 150, 150 already fits, and 300 is not
  // cut down.
  const Case cases[] = {{50, 150}, {150, 150}, {300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    RAMReference notes;
    const RAMReference a = NewAnnotation(c.height, &notes);
    gEvents.clear();
    ObjectMethod(a.Value(), operation_AboutToShow);
    EXPECT_EQ(ContentBox(notes).bottom - ContentBox(notes).top, c.bottom * P);
    EXPECT_EQ(ContentBox(notes).top, ContentBox(a).top);
    // No "extend" appears, so the new height was not requested through ExtendBottomBy, which here
    // would only have been recorded.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"to the beginning"}));
  }
}

TEST_F(AnnotationTest, TheSelectionStays768UnitsAboveTheBottomOrTheKeyboard) {
  struct Case {
    const char* name;
    int32_t keyboardTop;  // pixels; 0: no keyboard
    int32_t selectionBottom;
    bool typing;
    std::vector<std::string> events;
  };
  // The margin of 768 units is 3 pixels. In the first row the selection ends at 160, 10 pixels
  // below the annotation's bottom at 150, so the scroll is 10 * 256 + 768 = 3328; the notes end at
  // 50, so they grow by 110 pixels plus the margin, 28928 units. With the keyboard at 120 the
  // limit is 120 instead. A selection ending at 40 needs only 43, inside both the notes and the
  // visible part.
  const Case cases[] = {
      {"below the annotation's bottom", 0, 160, true, {"extend " + std::to_string(110 * P + 768), "scroll " + std::to_string(10 * P + 768)}},
      {"below the keyboard's top", 120, 130, true, {"extend " + std::to_string(80 * P + 768), "scroll " + std::to_string(10 * P + 768)}},
      {"in sight", 120, 40, true, {}},
      {"not typing", 0, 160, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference notes;
    const RAMReference a = NewAnnotation(50, &notes);
    // Set on every pass, since the keyboard of the row before would otherwise stay.
    iCurrentKeyboard = c.keyboardTop == 0 ? nilObject : PlaceView(screen, {0, c.keyboardTop, 480, 320});
    gTyping = c.typing ? notes : nilObject;
    // True in every row, so the last one stays quiet only because the notes are not the typing
    // target.
    gHasSelection = true;
    // Selection bounds share the coordinates of ContentBox, so the row's pixels are counted from
    // the annotation's top.
    const int32_t top = ContentBox(a).top;
    gSelection = {0, top + (c.selectionBottom - 10) * P, 10 * P, top + c.selectionBottom * P};
    gEvents.clear();
    Annotation_RevealSelection(a);
    EXPECT_EQ(gEvents, c.events);
  }
}

TEST_F(AnnotationTest, TheAnnotatedObjectIsRefusedAndAnythingElseTaken) {
  RAMReference notes;
  const RAMReference a = NewAnnotation(50, &notes);
  gTarget = NewView(kViewableClass);
  const RAMReference other = NewView(kViewableClass);
  const Dot at{0, 0};
  // Only the low byte of the result carries the yes or no.
  EXPECT_EQ(ObjectMethod(a.Value(), operation_CanAccept, Arguments(gTarget.Value(), HostWord(&at))) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(a.Value(), operation_CanAccept, Arguments(other.Value(), HostWord(&at))) & 0xFF, 1u);
  // It zooms out of its target only while the target is on screen.
  Box from{};
  EXPECT_EQ(ObjectMethod(a.Value(), operation_ZoomFromWhere, Arguments(HostWord(&from))) & 0xFF, 0u);
  // The first target had no superview; this one is placed on the screen, and the box it zooms from
  // must be the target's own.
  gTarget = PlaceView(screen, {300, 10, 340, 40});
  EXPECT_EQ(ObjectMethod(a.Value(), operation_ZoomFromWhere, Arguments(HostWord(&from))) & 0xFF, 1u);
  EXPECT_EQ(from.left, ContentBox(gTarget).left);
}

TEST_F(AnnotationTest, TheEraseButtonShowsOnlyWhileSomethingIsErasable) {
  RAMReference notes;
  const RAMReference a = NewAnnotation(50, &notes);
  // A subview that is not the notes field, so the button must appear for erasable pieces elsewhere
  // in the annotation too.
  const RAMReference other = PlaceView(a, {0, 60, 20, 80}, kNotesStandIn);
  EXPECT_FALSE(ShouldShowEraseButton(a));
  gErasable = {Id(other)};
  EXPECT_TRUE(ShouldShowEraseButton(a));
}

TEST_F(AnnotationTest, AnObjectKickedOutOfATextAnnotationGoesWithAHonkAndTheAnnouncement) {
  iCannotAddToTextAnnotationAnnouncement = NewView(kContainerWindowStandIn);
  const RAMReference item = NewView(kViewableClass);
  // KickOutViewable takes the address of a 4-byte buffer holding the reference, not the reference
  // itself.
  const Address buffer = NewLockedBuffer(4);
  Board::Store32(buffer, item.Value());
  gEvents.clear();
  KickOutViewable(buffer.Value());
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk", "announce"}));
}

TEST_F(AnnotationTest, ASoundButtonTakesOnlySoundsThatDoNotLeadBackToIt) {
  const RAMReference first = Sound();
  const RAMReference button = NewSoundButton(first);
  // The indexical itself, not the sound behind it.
  const RAMReference own = ReadReferenceField(button, _Viewable_sound_fixedOffset_);
  // Leads to own and from there to first. Pointing own at it would close a circle in which no
  // sound is ever reached.
  const RAMReference throughIt = world.classes.World().NewIndexical(own);
  const RAMReference plain = Sound(kSoundObjectStandIn);
  struct Case {
    const char* name;
    RAMReference sound;
    bool orchestra;
    bool accepted;
  };
  const Case cases[] = {
      {"nil", nilObject, false, true},
      {"a sound", Sound(), false, true},
      {"a sound object", plain, false, true},
      {"not a sound", NewView(kViewableClass), false, false},
      {"its own indexical", own, false, false},
      {"an indexical through its own", throughIt, false, false},
      {"a sound object over the orchestra's", plain, true, false},
      {"a sound over the orchestra's", Sound(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Listing the button's own indexical makes its sound one of the orchestra's. A bare sound
    // object, accepted otherwise, is then refused, while a sound is still taken.
    iDefaultOrchestra = c.orchestra ? ListOf({own}) : nilObject;
    EXPECT_EQ(SoundButton_CanAcceptSound(button, c.sound), c.accepted);
    // Asking must not change anything: the indexical still leads to the first sound, even after a
    // yes.
    EXPECT_TRUE(Object_DirectID(own) == Object_DirectID(first));
  }
  // Set: the indexical is re-pointed and the button plays; refused, nothing.
  iDefaultOrchestra = nilObject;
  const RAMReference second = Sound();
  gEvents.clear();
  ObjectMethod(button.Value(), operation_SetSound, Arguments(throughIt.Value()));
  EXPECT_TRUE(gEvents.empty());
  ObjectMethod(button.Value(), operation_SetSound, Arguments(second.Value()));
  // The field holds the same indexical as before; only what it points to has changed.
  EXPECT_EQ(ReadReferenceField(button, _Viewable_sound_fixedOffset_), own);
  EXPECT_EQ(SoundOf(button), second);
  EXPECT_EQ(gEvents, (std::vector<std::string>{Played(second)}));
}

TEST_F(AnnotationTest, TheOptionKeyRestoresTheDefaultSound) {
  const RAMReference standard = Sound(), other = Sound();
  const RAMReference button = NewSoundButton(other);
  // The button's default follows the button in the list. The pair in front belongs to another
  // object, so taking the first sound found would fail.
  iDefaultSoundButtonValues = ListOf({NewView(kViewableClass), Sound(), button, standard});
  gEvents.clear();
  SoundButton_Action(button, false);
  EXPECT_EQ(SoundOf(button), other);
  EXPECT_TRUE(gEvents.empty());
  SoundButton_Action(button, true);
  EXPECT_EQ(SoundOf(button), standard);
  // The old sound is stopped before the new one plays.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"stop " + std::to_string(Id(other)), Played(standard)}));
  // Already the default: nothing stopped, nothing played.
  gEvents.clear();
  SoundButton_Action(button, true);
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
}  // namespace goodies_tests
