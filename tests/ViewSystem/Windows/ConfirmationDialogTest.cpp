// The confirmation dialog in the window world: when the operation runs at
// once and when the dialog asks; the answer by the buttons and by keys; a
// repeated request taking the question away and a different one asked
// through a copy; a target gone before the answer; requests dropped while
// memory is out; the prompt growing the dialog in steps of 10 units with
// the lower views following; the Boolean and object variants.
//
// Around the real dialog classes: a prompt field whose AdjustSize makes it
// as high as its text asks, buttons that name themselves and act on a tap
// at their centre, an image view, button names, targets that record the
// operations run on them, and a system object holding the confirm flag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Board/AddressSpace.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/System.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"
#include "WindowWorld.h"

#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ConfirmationDialog.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ConfirmationDialogBoolean.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ConfirmationDialogObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;
constexpr uint32_t kDialogWords = (_ConfirmationDialog_fixedOffset_ + _ConfirmationDialog_leafSize_ + 3) / 4;
constexpr uint32_t kBooleanWords =
    (_ConfirmationDialogBoolean_fixedOffset_ + _ConfirmationDialogBoolean_leafSize_ + 3) / 4;
constexpr uint32_t kObjectWords = (_ConfirmationDialogObject_fixedOffset_ + _ConfirmationDialogObject_leafSize_ + 3) / 4;
constexpr ClassNumber kPromptClass{2171};  // the prompt field
constexpr ClassNumber kPartClass{2172};    // the buttons and the image view
constexpr ClassNumber kTargetClass{2173};  // records what is run on it
constexpr ClassNumber kNamesClass{2174};   // button names, one a line
constexpr ClassNumber kSystemClass{2175};  // the confirm flag and the memory state

std::map<uint32_t, int32_t> gPromptHeights;  // a prompt text's height, by its direct ID
int32_t gPromptHeight = 0;                    // the height the prompt's text asks for
bool gOutOfMemory = false;

class ConfirmationDialogTest : public WindowWorld, public ::testing::Test {
 public:
  // The dialog's operation numbers are high: the direct dispatch list grows
  // past what the window world leaves of the simulator's RAM.
  static void SetUpTestSuite() { Board::AddressSpace::SetMainRAMSize(2 * Board::kLargeMainRAMSize); }
  static void TearDownTestSuite() { Board::AddressSpace::SetMainRAMSize(Board::kDefaultMainRAMSize); }

 protected:
  ConfirmationDialogTest() {
    EnterTitledWindowRoutines();
    EnterConfirmationDialogRoutines();
    gPromptHeights.clear();
    gPromptHeight = 0;
    gOutOfMemory = false;
    using R = NativeCodeTable;
    // The prompt: its text asks for a height, which AdjustSize takes from
    // its top down.
    R::RegisterSystemRoutine(SystemCode(29510), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gPromptHeight = gPromptHeights[Id(a.words[0])];
      gEvents.push_back("prompt " + NameOf(a.words[0]));
      return 0;
    });
    // Emptied, it keeps one line.
    R::RegisterSystemRoutine(SystemCode(29511), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gPromptHeight = 10 * P;
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(29512), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      const RAMReference view{uint32_t(s)};
      Box box = ContentBox(view);
      box.bottom = box.top + gPromptHeight;
      ObjectMethod(s, operation_SetContentBox, Arguments(HostWord(&box)));
      return 0;
    });
    // The buttons name themselves and answer the dialog on a tap at their
    // centre; the image view records its image.
    R::RegisterSystemRoutine(SystemCode(29513), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gNames[Id(s) + 1000000] = NameOf(a.words[0]);
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(29514), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("tap " + NameOf(s));
      const RAMReference dialog = Viewable_Superview(RAMReference(uint32_t(s)));
      Send(dialog, NameOf(s) == "yes" ? operation_Confirm : operation_Hide);
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(29515), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("image " + (a.words[0] == 0 ? std::string("nil") : NameOf(a.words[0])));
      return 0;
    });
    // The targets.
    R::RegisterSystemRoutine(SystemCode(29516), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("delete " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(29517), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("visible " + std::to_string(a.words[0] & 0xFF) + " " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(29518), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("replace " + NameOf(s) + " with " + NameOf(a.words[0]));
      return 0;
    });
    // Names: line n of "names" is "names n".
    R::RegisterSystemRoutine(SystemCode(29519), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return Named(Object_NewTransient(kNamesClass, 0), NameOf(s) + " " + std::to_string(uint32_t(a.words[0])))
          .Value();
    });
    R::RegisterSystemRoutine(SystemCode(29520),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOutOfMemory ? 1 : 0; });
    R::RegisterSystemRoutine(SystemCode(29521),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    R::RegisterSystemRoutine(SystemCode(29522), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    IntrinsicList().SetEntry(intrinsic_SetUpConfirmationDialogViewables.Value(),
                             TransitionVector{windows_code_words::ConfirmationDialogCode(14), 0});
    IntrinsicList().SetEntry(intrinsic_OptionKey.Value(), TransitionVector{SystemCode(29521), 0});
    for (IntrinsicNumber quiet : {intrinsic_PermitIdle, intrinsic_FlushTouches})
      IntrinsicList().SetEntry(quiet.Value(), TransitionVector{SystemCode(29522), 0});

    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value()),
                   dialogClass = uint16_t(kConfirmationDialogClass.Value());
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    world.classes.DefineClass(kConfirmationDialogClass,
                              {.precedence = {titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(ConfirmationDialogOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kConfirmationDialogClass, kDialogWords);
    world.classes.DefineClass(kConfirmationDialogBooleanClass,
                              {.precedence = {dialogClass, titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(ConfirmationDialogBooleanOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kConfirmationDialogBooleanClass, kBooleanWords);
    world.classes.DefineClass(kConfirmationDialogObjectClass,
                              {.precedence = {dialogClass, titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(ConfirmationDialogObjectOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kConfirmationDialogObjectClass, kObjectWords);
    world.classes.DefineClass(
        kPromptClass, {.precedence = {view, 1},
                       .operations = Sorted({{operation_ReplaceText.Value(), kNativeMethodKind, SystemCode(29510)},
                                             {operation_DeleteText.Value(), kNativeMethodKind, SystemCode(29511)},
                                             {operation_AdjustSize.Value(), kNativeMethodKind, SystemCode(29512)}})});
    world.SetFixedWords(kPromptClass, kViewWords);
    world.classes.DefineClass(
        kPartClass, {.precedence = {view, 1},
                     .operations = Sorted({{operation_SetName.Value(), kNativeMethodKind, SystemCode(29513)},
                                           {operation_TapCenter.Value(), kNativeMethodKind, SystemCode(29514)},
                                           {operation_SetImage.Value(), kNativeMethodKind, SystemCode(29515)}})});
    world.SetFixedWords(kPartClass, kViewWords);
    world.classes.DefineClass(
        kTargetClass, {.precedence = {1},
                       .operations = Sorted({{operation_DeleteText.Value(), kNativeMethodKind, SystemCode(29516)},
                                             {operation_SetVisible.Value(), kNativeMethodKind, SystemCode(29517)},
                                             {operation_ReplaceText.Value(), kNativeMethodKind, SystemCode(29518)}})});
    world.SetFixedWords(kTargetClass, 0);
    world.classes.DefineClass(kNamesClass, {.precedence = {1},
                                            .operations = {NativeEntry(operation_CopyLine.Value(), SystemCode(29519))}});
    world.SetFixedWords(kNamesClass, 0);
    world.classes.DefineClass(kSystemClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(operation_OutOfMemory.Value(), SystemCode(29520))}});
    world.SetFixedWords(kSystemClass, 4);

    iSystem = Object_NewTransient(kSystemClass, 0);
    SetHighConfirmMode(true);
    iYesNoNames = Named(Object_NewTransient(kNamesClass, 0), "yes-no");
    iOutOfMemoryWindow = nilObject;
    sound = Named(Object_NewTransient(kSoundClass, 0), "trash");
    target = Named(Object_NewTransient(kTargetClass, 0), "card");
    other = Named(Object_NewTransient(kTargetClass, 0), "note");
    dialog = NewDialog("dialog");
  }
  ~ConfirmationDialogTest() override { iSystem = iYesNoNames = iOutOfMemoryWindow = nilObject; }

  static void SetHighConfirmMode(bool on) { System_SetHighConfirmMode(iSystem, on); }

  // A dialog of 200 x 80 pixels in the screen's middle: the image at the
  // left, the prompt (10 pixels high) at the top, yes and no at the bottom.
  RAMReference NewDialog(const std::string& name, ClassNumber kind = kConfirmationDialogClass) {
    const RAMReference d = NewWindow(name, {140, 120, 340, 200}, kind);
    Window_SetFlag(d, WindowFlag::kCanCoexist, true);
    Window_SetFlag(d, WindowFlag::kNoZoom, true);
    const RAMReference image = Named(NewView(d, {-80 * P, -20 * P}, {20 * P, 20 * P}, kPartClass), "image");
    const RAMReference prompt = Named(NewView(d, {10 * P, -35 * P}, {150 * P, 10 * P}, kPromptClass), "prompt");
    const RAMReference yes = Named(NewView(d, {-40 * P, 30 * P}, {60 * P, 16 * P}, kPartClass), "yes");
    const RAMReference no = Named(NewView(d, {40 * P, 30 * P}, {60 * P, 16 * P}, kPartClass), "no");
    WriteReferenceField(d, _ConfirmationDialog_promptField_fixedOffset_, prompt);
    WriteReferenceField(d, _ConfirmationDialog_imageView_fixedOffset_, image);
    WriteReferenceField(d, _ConfirmationDialog_yesButton_fixedOffset_, yes);
    WriteReferenceField(d, _ConfirmationDialog_noButton_fixedOffset_, no);
    return d;
  }
  RAMReference Prompt(const std::string& name, int32_t height) {
    const RAMReference text = Named(Object_NewTransient(kNamesClass, 0), name);
    gPromptHeights[Id(text.Value())] = height;
    return text;
  }
  static RAMReference Field(RAMReference d, uint32_t offset) { return ReadReferenceField(d, offset); }
  static std::string ButtonName(RAMReference button) {
    const auto found = gNames.find(Object_DirectID(button).Value() + 1000000);
    return found == gNames.end() ? "" : found->second;
  }
  // PerformWithConfirmationFancy with the prompt "question", the sound, no
  // image and the default names.
  void Ask(RAMReference d, RAMReference on, OperationNumber operation, bool alwaysAsk = false,
           RAMReference names = nilObject) {
    ObjectMethod(d.Value(), operation_PerformWithConfirmationFancy,
                 Arguments(Prompt("question", 10 * P).Value(), on.Value(), operation.Value(), sound.Value(), 0u,
                           names.Value(), alwaysAsk ? 1u : 0u));
  }
  static bool Up(RAMReference d) { return Window_IsOnScreen(d); }
  static uint32_t DialogsUp() {
    uint32_t n = 0;
    for (uint32_t i = 1; i <= Viewable_Count(iScreen); ++i)
      n += Object_Implements(Viewable_At(iScreen, i), kConfirmationDialogClass);
    return n;
  }
  static std::vector<std::string> Ran() {
    std::vector<std::string> ran;
    for (const std::string& e : gEvents)
      if (e.rfind("sound", 0) == 0 || e.rfind("delete", 0) == 0 || e.rfind("visible", 0) == 0 ||
          e.rfind("replace", 0) == 0)
        ran.push_back(e);
    return ran;
  }

  RAMReference sound, target, other, dialog;
};

// Without confirmations wanted the operation runs at once with its sound
// and nothing shows; always-ask shows the dialog all the same.
TEST_F(ConfirmationDialogTest, TheOperationRunsAtOnceUnlessConfirmationsAreWantedOrAlwaysAsked) {
  struct Case {
    const char* name;
    bool highConfirm, option, alwaysAsk, asks;
  };
  for (const Case& c : {Case{"confirmations off", false, false, false, false},
                        Case{"an option key held", true, true, false, false},
                        Case{"confirmations on", true, false, false, true},
                        Case{"off but always asked", false, false, true, true},
                        Case{"option key but always asked", true, true, true, true}}) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    SetHighConfirmMode(c.highConfirm);
    gOptionKey = c.option;
    Ask(dialog, target, operation_DeleteText, c.alwaysAsk);
    EXPECT_EQ(Up(dialog), c.asks);
    if (c.asks) {
      EXPECT_TRUE(Ran().empty());
      EXPECT_EQ(Object_DirectID(ConfirmationDialog_Target(dialog)), Object_DirectID(target));
      EXPECT_EQ(ConfirmationDialog_Number(dialog), operation_DeleteText.Value());
      EXPECT_EQ(ButtonName(Field(dialog, _ConfirmationDialog_yesButton_fixedOffset_)), "yes-no 1");
      EXPECT_EQ(ButtonName(Field(dialog, _ConfirmationDialog_noButton_fixedOffset_)), "yes-no 2");
      Hide(dialog);
      EXPECT_TRUE(Ran().empty()) << "hiding answers no";
    } else {
      EXPECT_THAT(Ran(), ElementsAre("sound trash", "delete card"));
    }
    EXPECT_FALSE(Up(dialog));
    EXPECT_TRUE(ConfirmationDialog_Target(dialog).IsNil());
  }
  // The plain request: the fancy one with the default names.
  gEvents.clear();
  SetHighConfirmMode(true);
  gOptionKey = false;
  ObjectMethod(dialog.Value(), operation_PerformWithConfirmation,
               Arguments(Prompt("question", 10 * P).Value(), other.Value(), operation_DeleteText.Value(),
                         sound.Value(), 0u, 0u));
  ASSERT_TRUE(Up(dialog));
  EXPECT_EQ(ButtonName(Field(dialog, _ConfirmationDialog_noButton_fixedOffset_)), "yes-no 2");
  Send(dialog, operation_Confirm);
  EXPECT_THAT(Ran(), ElementsAre("sound trash", "delete note"));
}

// Yes (a tap, enter or return) hides, plays the sound and runs the
// operation; no (a tap, escape or backspace) only hides. Other keys are
// not the dialog's.
TEST_F(ConfirmationDialogTest, TheButtonsAndTheirKeysAnswer) {
  struct Case {
    const char* name;
    uint16_t key;  // 0: a tap on the button
    bool yes;
  };
  const RAMReference yes = Field(dialog, _ConfirmationDialog_yesButton_fixedOffset_);
  const RAMReference no = Field(dialog, _ConfirmationDialog_noButton_fixedOffset_);
  for (const Case& c : {Case{"yes tapped", 0, true}, Case{"enter", 3, true}, Case{"return", 13, true},
                        Case{"no tapped", 0, false}, Case{"escape", 27, false}, Case{"backspace", 8, false}}) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    Ask(dialog, target, operation_DeleteText);
    ASSERT_TRUE(Up(dialog));
    if (c.key == 0) {
      ObjectMethod((c.yes ? yes : no).Value(), operation_TapCenter);
    } else {
      const uint16_t keys[] = {c.key};
      EXPECT_EQ(ObjectMethod(dialog.Value(), operation_TypeKeys, Arguments(keys, 1u)), 1u);
    }
    EXPECT_FALSE(Up(dialog));
    if (c.yes)
      EXPECT_THAT(Ran(), ElementsAre("sound trash", "delete card"));
    else
      EXPECT_TRUE(Ran().empty());
  }
  Ask(dialog, target, operation_DeleteText);
  const uint16_t letter[] = {'y'};
  EXPECT_EQ(ObjectMethod(dialog.Value(), operation_TypeKeys, Arguments(letter, 1u)), 0u);
  EXPECT_TRUE(Up(dialog));
  // Without buttons the keys are still the dialog's.
  WriteReferenceField(dialog, _ConfirmationDialog_yesButton_fixedOffset_, nilObject);
  const uint16_t enter[] = {3};
  EXPECT_EQ(ObjectMethod(dialog.Value(), operation_TypeKeys, Arguments(enter, 1u)), 1u);
  EXPECT_TRUE(Up(dialog));
}

// The same question again takes it away; another is asked through a copy,
// which hiding destroys, and the first stays in front.
TEST_F(ConfirmationDialogTest, ARepeatedRequestHidesAndAnotherIsAskedThroughACopy) {
  Ask(dialog, target, operation_DeleteText);
  ASSERT_TRUE(Up(dialog));
  Ask(dialog, target, operation_DeleteText);
  EXPECT_FALSE(Up(dialog));
  EXPECT_TRUE(Ran().empty());

  Ask(dialog, target, operation_DeleteText);
  Ask(dialog, other, operation_DeleteText);
  ASSERT_EQ(DialogsUp(), 2u);
  EXPECT_EQ(Object_DirectID(Viewable_At(iScreen, Viewable_Count(iScreen))), Object_DirectID(dialog))
      << "the first dialog is brought in front of its copy";
  RAMReference copy;
  for (uint32_t i = 1; i <= Viewable_Count(iScreen); ++i)
    if (Object_DirectID(Viewable_At(iScreen, i)) != Object_DirectID(dialog)) copy = Viewable_At(iScreen, i);
  ASSERT_FALSE(copy.IsNil());
  EXPECT_TRUE(Window_Flag(copy, WindowFlag::kAutoCopyWindow));
  EXPECT_EQ(Object_DirectID(ConfirmationDialog_Target(copy)), Object_DirectID(other));
  EXPECT_EQ(Object_DirectID(ConfirmationDialog_Target(dialog)), Object_DirectID(target));

  // The copy answers its own question and goes.
  Send(copy, operation_Confirm);
  EXPECT_FALSE(Object_HasObject(copy.Value()));
  EXPECT_THAT(Ran(), ElementsAre("sound trash", "delete note"));
  EXPECT_TRUE(Up(dialog));
}

// A target destroyed while asked about: yes hides and plays the sound but
// runs nothing. While memory is out and its window is up, requests are
// dropped.
TEST_F(ConfirmationDialogTest, AGoneTargetRunsNothingAndRequestsAreDroppedWhileMemoryIsOut) {
  Ask(dialog, target, operation_DeleteText);
  Object_Destroy(target);
  Send(dialog, operation_Confirm);
  EXPECT_FALSE(Up(dialog));
  EXPECT_THAT(Ran(), ElementsAre("sound trash"));

  gEvents.clear();
  const RAMReference memoryWindow = NewWindow("out of memory", {0, 0, 100, 40});
  Window_SetFlag(memoryWindow, WindowFlag::kCanCoexist, true);
  Show(memoryWindow);
  iOutOfMemoryWindow = memoryWindow;
  for (bool confirmations : {true, false}) {
    SCOPED_TRACE(confirmations ? "asking" : "at once");
    SetHighConfirmMode(confirmations);
    gOutOfMemory = true;
    Ask(dialog, other, operation_DeleteText);
    EXPECT_FALSE(Up(dialog));
    EXPECT_TRUE(Ran().empty());
    gOutOfMemory = false;
    Ask(dialog, other, operation_DeleteText);
    EXPECT_EQ(Up(dialog), confirmations) << "memory back: asked again";
    Hide(dialog);
  }
}

// The prompt's growth is rounded up to 10 units (down towards zero when
// it shrinks); the views below move by the rounded growth, the dialog's
// bottom extends by it, and the field takes the rounding.
TEST_F(ConfirmationDialogTest, ThePromptGrowsTheDialogInStepsAndMovesTheLowerViews) {
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(0), 0);
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(1), 0xA00);
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(0xA00), 0xA00);
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(0xA01), 0x1400);
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(-1), 0);
  EXPECT_EQ(ConfirmationDialog_RoundUpToStepSize(-0xA01), -0xA00);

  const RAMReference prompt = Field(dialog, _ConfirmationDialog_promptField_fixedOffset_);
  const RAMReference yes = Field(dialog, _ConfirmationDialog_yesButton_fixedOffset_);
  const RAMReference image = Field(dialog, _ConfirmationDialog_imageView_fixedOffset_);
  const Box dialogBefore = ContentBox(dialog), promptBefore = ContentBox(prompt), yesBefore = ContentBox(yes),
            imageBefore = ContentBox(image);
  struct Case {
    const char* name;
    int32_t height;  // the prompt's text asks for
    int32_t growth;  // rounded, from the 10 pixels the field had
  };
  int32_t grown = 0;
  for (const Case& c : {Case{"one unit more", 10 * P + 1, 0xA00}, Case{"three lines", 34 * P, 0x1E00},
                        Case{"back to one line", 10 * P, 0}}) {
    SCOPED_TRACE(c.name);
    Hide(dialog);  // the field empties to one line: the dialog shrinks back
    EXPECT_EQ(ContentBox(dialog).bottom, dialogBefore.bottom);
    ObjectMethod(dialog.Value(), operation_PerformWithConfirmationFancy,
                 Arguments(Prompt("prompt text", c.height).Value(), target.Value(), operation_DeleteText.Value(),
                           sound.Value(), 0u, 0u, 0u));
    grown = ContentBox(dialog).bottom - dialogBefore.bottom;
    EXPECT_EQ(grown, c.growth);
    EXPECT_EQ(ContentBox(dialog).top, dialogBefore.top);
    EXPECT_EQ(ContentBox(yes).top, yesBefore.top + c.growth) << "below the prompt: moved";
    EXPECT_EQ(ContentBox(image).top, imageBefore.top + (imageBefore.bottom > promptBefore.bottom ? c.growth : 0));
    EXPECT_EQ(ContentBox(prompt).top, promptBefore.top);
    EXPECT_EQ(ContentBox(prompt).bottom - ContentBox(prompt).top, 10 * P + c.growth) << "the field takes the step";
  }
  EXPECT_EQ(grown, 0);
}

// The variants pass their argument; each clears it when it hides.
TEST_F(ConfirmationDialogTest, TheVariantsPassTheirArgument) {
  const RAMReference boolean = NewDialog("boolean", kConfirmationDialogBooleanClass);
  const RAMReference object = NewDialog("object", kConfirmationDialogObjectClass);
  for (bool confirmations : {false, true}) {
    SCOPED_TRACE(confirmations ? "asked" : "at once");
    gEvents.clear();
    SetHighConfirmMode(confirmations);
    ObjectMethod(boolean.Value(), operation_PerformWithConfirmationFancyPassBoolean,
                 Arguments(Prompt("q", 10 * P).Value(), target.Value(), operation_SetVisible.Value(), 1u, 0u, 0u,
                           0u, 0u));
    ObjectMethod(object.Value(), operation_PerformWithConfirmationFancyPassObject,
                 Arguments(Prompt("q", 10 * P).Value(), target.Value(), operation_ReplaceText.Value(), other.Value(),
                           0u, 0u, 0u, 0u));
    if (confirmations) {
      EXPECT_TRUE(Ran().empty());
      // The Boolean waits where the object compiler packs it: the top bit
      // of its byte, which the automatic getter reads.
      EXPECT_TRUE(AutomaticBitGet(boolean, _ConfirmationDialogBoolean_operationParameter_fixedOffset_));
      Send(boolean, operation_Confirm);
      Send(object, operation_Confirm);
    }
    EXPECT_THAT(Ran(), ElementsAre("visible 1 card", "replace card with note"));
    EXPECT_FALSE(AutomaticBitGet(boolean, _ConfirmationDialogBoolean_operationParameter_fixedOffset_));
    EXPECT_TRUE(ReadReferenceField(object, _ConfirmationDialogObject_operationParameter_fixedOffset_).IsNil());
  }
}

// A change of the target under the question takes it away (a notice with
// the flag clear does not); drops onto the dialog are refused without the
// option key and for a writing or touch tool.
TEST_F(ConfirmationDialogTest, AChangedTargetTakesTheQuestionAwayAndDropsAreRefused) {
  Ask(dialog, target, operation_DeleteText);
  ObjectMethod(dialog.Value(), operation_Notice, Arguments(other.Value(), 1u));
  EXPECT_TRUE(Up(dialog)) << "another object's change";
  ObjectMethod(dialog.Value(), operation_Notice, Arguments(target.Value(), 0u));
  EXPECT_TRUE(Up(dialog));
  ObjectMethod(dialog.Value(), operation_Notice, Arguments(target.Value(), 1u));
  EXPECT_FALSE(Up(dialog));
  EXPECT_TRUE(Ran().empty());

  const RAMReference dropped = NewView(kViewableClass, nilObject, {0, 0});
  Dot at{240 * P, 160 * P};
  struct Case {
    const char* name;
    bool option, touchTool;
  };
  for (const Case& c : {Case{"no option key", false, false}, Case{"a touch tool", true, true}}) {
    SCOPED_TRACE(c.name);
    gOptionKey = c.option;
    iCurrentTool = c.touchTool ? Object_NewTransient(kTouchToolClass, 0) : nilObject;
    EXPECT_EQ(ObjectMethod(dialog.Value(), operation_CanAccept, Arguments(dropped.Value(), HostWord(&at))) & 0xFF,
              0u);
  }
  iCurrentTool = nilObject;
}

}  // namespace
}  // namespace window_tests
