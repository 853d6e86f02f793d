// The text style window on the booted linked image: given a text field it
// loads the style of the selection into iEditTextStyle, lists the sizes of
// that style's face in its size box, and confirming marks the selection
// with the edited style (a standard one by its indexical), closing unless
// the option key is down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapPixels.h"
#include "SwappedRoutine.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Input/AcceptsTyping.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Keyboards/TextStyleWindow.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

// Drives a text style window against a live text field on the powered-on simulated device and
// reads the outcome back from iEditTextStyle, the size box and the field's marks. The fixture
// builds the field, a loose window and its size box; a case then selects text, sends SetTarget,
// and asks the window to show, confirm or hide. Swapped routines record calls into vectors at
// namespace scope, which outlive a test and so have to be cleared before they are counted. The
// last test uses the image's own window instead and compares its sample with a twin field, pixel
// by pixel.
#define TAVEL_GENERATED_HEADER "TextStyleWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates hold 256 units to the pixel, so Px(10) is 2560.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The answer is cut to 32 bits. Callers wrap it in a RAMReference when it names an object, and
// mask it with 0xFF when it is a truth value.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
// Reads the text through its own operations, counting characters from 0. A nil or dangling
// reference gives an empty string, so a size box without choices compares equal to u"".
std::u16string Characters(RAMReference text) {
  std::u16string s;
  if (text.IsNil() || !Object_HasObject(text.Value())) return s;
  const uint32_t length = Send(text, operation_TextLength);
  for (uint32_t i = 0; i < length; ++i) s += char16_t(Send(text, operation_CharacterAfter, Arguments(i)));
  return s;
}
// The style iEditTextStyle leads to; nil for none.
RAMReference Edited() {
  // The indexical is itself never nil here, even when it leads to no object, so HasObject has to
  // be asked before it is resolved.
  return Object_HasObject(iEditTextStyle.Value()) ? Object_DirectID(iEditTextStyle) : nilObject;
}

// The replacement routines are lambdas without captures, so they can reach a test's results only
// through variables at this scope.
std::vector<RAMReference> gHidden;
std::vector<RAMReference> gMarkedWith;
// Lets the replacement for TextField_MarkSelection call the routine it stands in for. It points at
// a local of the test that sets it and holds only while that test runs.
const SwappedRoutine* gMarkSelection = nullptr;

class LinkedImageTextStyleWindowTest : public ::testing::Test {
 protected:
  // world_ is a member and so exists before this body runs. The device is powered on first because
  // everything after it creates objects or uses the image's indexicals.
  LinkedImageTextStyleWindowTest() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const NewViewableParameters onScreen{iScreen.Value(), {Px(10), Px(10)}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&onScreen));
    Viewable_SetContentSize(field, {Px(200), Px(30)});
    Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    // Ranges are a start and a length over these eleven characters: {0, 5} is "Hello", {6, 5} is
    // "world" and {0, 11} is the whole text.
    const std::u16string words = u"Hello world";
    Send(field, system_services::kReplaceTextOperation,
         Arguments(NewTextFromCharacters(words.data(), uint32_t(words.size())).Value()));
    const NewViewableParameters loose{0, {0, 0}};
    window = Object_NewTransient(kTextStyleWindowClass, HostWord(&loose));
    sizes = Object_NewTransient(kChoiceBoxClass, HostWord(&loose));
    // Joins the loose box to the loose window by field offset, so that the sizes the window lists
    // can be read from a box the test holds.
    WriteReferenceField(window, _TextStyleWindow_sizeChoiceBox_fixedOffset_, sizes);
    gHidden.clear();
  }
  // The indexicals that were pointed at this test's transients are cleared while the device is
  // still on.
  ~LinkedImageTextStyleWindowTest() override {
    iCurrentTouchInput = nilObject;
    iTextSelectionOwner = iTextFieldInternals = nilObject;
    PowerOffSimulatedDevice();
  }

  void Select(TextRange range) const { Send(field, operation_SelectTextRange, Arguments(HostWord(&range))); }
  void Mark(TextRange range, RAMReference style) const {
    Send(field, operation_MarkTextRange, Arguments(HostWord(&range), style.Value()));
  }
  // Asks about a single character, so the answer cannot mix two marks. Nil means that the
  // character carries no mark.
  RAMReference MarkAt(uint32_t start) const {
    TextRange range{start, 1};
    return RAMReference(Send(field, operation_TextRangeMark, Arguments(HostWord(&range), 0u)));
  }
  // A caret has a length of 0 and counts as no selection here, whatever the operation answers.
  bool HasSelection() const {
    TextRange range{};
    return (Send(field, operation_SelectedRange, Arguments(HostWord(&range))) & 0xFF) != 0 && range.length != 0;
  }
  std::u16string SizeList() const { return Characters(RAMReference(Send(sizes, operation_Choices))); }
  // The key state travels in the current touch input, whose third parameter is 1 for the option
  // key. With no touch input the key counts as up.
  static void OptionKeyDown(bool down) {
    if (!down) {
      iCurrentTouchInput = nilObject;
      return;
    }
    const TouchInputParameters parameters{0, {0, 0}, 1, 0};
    iCurrentTouchInput = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }

  SimulatorWorld world_;
  RAMReference field, window, sizes;
};

// The edited style: none without a target or a selection; else the style
// marked over the selection, or the field's own. The size box lists every
// size of the face then, one a line, and nothing without a style.
TEST_F(LinkedImageTextStyleWindowTest, TheTargetsSelectionGivesTheEditedStyleAndItsSizes) {
  ASSERT_FALSE(iEditTextStyle.IsNil()) << "the image has the indexical";
  // Only "world" is marked; "Hello" keeps the field's own 12-point style. The mark stays for all
  // the cases below.
  Mark({6, 5}, iBook18);
  struct Case {
    const char* what;
    bool target;
    bool select;
    TextRange range;
    uint32_t size;  // of the edited style; 0: none
  };
  // {0, 5} lies in unmarked text and gives the field's 12, {6, 5} gives the mark's 18. The caret
  // {2, 0} selects nothing, yet still yields the style at its place, unlike a field that has no
  // selection at all.
  const Case cases[] = {
      {"no target", false, false, {}, 0},
      {"a field without a selection", true, false, {}, 0},
      {"plain text selected", true, true, {0, 5}, 12},
      {"marked text selected", true, true, {6, 5}, 18},
      {"a caret in plain text", true, true, {2, 0}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Typing target and selection are shared by the whole system, so without this reset a case
    // would inherit the selection of the one before it.
    SetCurrentTypingTarget(nilObject);
    iTextSelectionOwner = nilObject;
    ReinitializeTextSelection();
    // The selection is made before the window gets its target and is told that it will show, since
    // the edited style is taken from it.
    if (c.select) Select(c.range);
    Send(window, operation_SetTarget, Arguments((c.target ? field : nilObject).Value()));
    Send(window, operation_AboutToShow);
    if (c.size == 0) {
      EXPECT_TRUE(Edited().IsNil());
      EXPECT_EQ(SizeList(), u"");
    } else {
      ASSERT_FALSE(Edited().IsNil());
      EXPECT_EQ(TextStyle_PointSize(Edited()), c.size);
      // The list is the same for the 12-point and the 18-point case: it depends on the face, not
      // on the size selected. The last size has no line break after it.
      EXPECT_EQ(SizeList(), u"8\n10\n12\n14\n18");
    }
    // Sent in every case, also where no style was loaded, and the indexical must lead to the
    // 12-point standard style afterwards each time.
    Send(window, operation_AboutToHide);
    EXPECT_EQ(Object_DirectID(Edited()), Object_DirectID(iBook12)) << "closing edits the standard style again";
    EXPECT_TRUE(Object_HasObject(Object_DirectID(iBook18).Value()));
    EXPECT_EQ(TextStyle_PointSize(iBook18), 18u) << "the standard styles stay";
  }
}

// Confirming marks the selection: a style equal to a standard one by that
// style's indexical, another by itself. Without the option key the window
// closes and the selection collapses; with it both stay.
TEST_F(LinkedImageTextStyleWindowTest, ConfirmingMarksTheSelectionAndClosesUnlessTheOptionKeyIsDown) {
  // Only records the call and does not pass it on, so the number of entries tells how often the
  // window tried to close.
  const SwappedRoutine hide("Window_Hide", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gHidden.push_back(RAMReference(uint32_t(s)));
    return 0;
  });
  // Records the style passed as the first argument and then runs the saved routine, so the text is
  // really marked and MarkAt can read the result.
  const SwappedRoutine mark("TextField_MarkSelection",
                           [](ArgumentWord s, const ArgumentWords& a, uint32_t n) -> ArgumentWord {
                             gMarkedWith.push_back(RAMReference(uint32_t(a.words[0])));
                             return gMarkSelection->Saved(s, a, n);
                           });
  gMarkSelection = &mark;
  // A copy of the 14-point standard style equals it; centred it does not.
  const RAMReference fourteen = Object_CopyTransient(Object_DirectID(iBook14));
  // Align answers another style and leaves its argument alone, so fourteen still equals iBook14 in
  // the cases that need it.
  const RAMReference centred = TextStyle_Align(fourteen, kCenterAlignment);
  struct Case {
    const char* what;
    RAMReference style;
    bool option;
    bool standard;  // marked with iBook14 itself
  };
  const Case cases[] = {
      {"a standard style", fourteen, false, true},
      {"a style of its own", centred, false, false},
      {"with the option key", fourteen, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gHidden.clear();
    gMarkedWith.clear();
    // Puts all the text back to 12 points. Otherwise the 14-point mark of the previous case would
    // satisfy the checks even if Confirm did nothing.
    Mark({0, 11}, iBook12);
    Select({0, 5});
    Send(window, operation_SetTarget, Arguments(field.Value()));
    // Set after the target, so that nothing the window loads from the 12-point selection can
    // replace the style under test.
    Object_SetIndexicalToSharedCopy(iEditTextStyle, c.style);
    OptionKeyDown(c.option);
    Send(window, operation_Confirm);
    OptionKeyDown(false);
    const RAMReference marked = MarkAt(1);
    ASSERT_FALSE(marked.IsNil());
    EXPECT_EQ(TextStyle_PointSize(marked), 14u);
    ASSERT_EQ(gMarkedWith.size(), 1u);
    // Compares the references and not the objects behind them: a direct reference to the same
    // 14-point style would not pass as the indexical.
    EXPECT_EQ(gMarkedWith[0] == iBook14, c.standard) << "the standard style's indexical marks the text";
    if (!c.standard) {
      EXPECT_EQ(gMarkedWith[0], Edited());
    }
    // All three cases have 14 points, so the alignment is what tells the centred style from the
    // standard one.
    EXPECT_EQ(ReadTextStyle(Object_DirectID(marked)).alignment, ReadTextStyle(c.style).alignment);
    // Character 7 is in "world", outside the selection {0, 5}. It may carry the 12-point mark set
    // above or none.
    const RAMReference rest = MarkAt(7);
    EXPECT_TRUE(rest.IsNil() || TextStyle_PointSize(rest) == 12u) << "only the selection";
    EXPECT_EQ(gHidden.size(), c.option ? 0u : 1u);
    EXPECT_EQ(HasSelection(), c.option);
  }
}

// Nothing is marked without an edited style, or on a target that is no
// text field.
TEST_F(LinkedImageTextStyleWindowTest, ConfirmingWithoutAStyleOrAFieldMarksNothing) {
  const SwappedRoutine hide("Window_Hide", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gHidden.push_back(RAMReference(uint32_t(s)));
    return 0;
  });
  // The field has no selection yet, so setting it as the target loads no style and Confirm has
  // nothing to mark with.
  Send(window, operation_SetTarget, Arguments(field.Value()));
  ASSERT_TRUE(Edited().IsNil());
  Send(window, operation_Confirm);
  EXPECT_TRUE(MarkAt(1).IsNil());
  EXPECT_TRUE(gHidden.empty());

  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference plain = Object_NewTransient(kViewableClass, HostWord(&loose));
  Send(window, operation_SetTarget, Arguments(plain.Value()));
  // Now a style is present, so the target's class is the only reason left for Confirm to do
  // nothing. In both halves the window must also stay open.
  Object_SetIndexicalToSharedCopy(iEditTextStyle, iBook14);
  Send(window, operation_Confirm);
  EXPECT_TRUE(gHidden.empty());
}

// The image's window: its size box and its sample, a text field shown in
// the edited style itself, so that the sample draws exactly as a twin
// field given that style does, whichever style is edited.
TEST_F(LinkedImageTextStyleWindowTest, TheImagesWindowShowsItsSampleInTheEditedStyle) {
  ASSERT_TRUE(Object_HasObject(iTextStyleWindow.Value()));
  const RAMReference image = Object_DirectID(iTextStyleWindow);
  EXPECT_TRUE(Object_Implements(image, kTextStyleWindowClass));
  EXPECT_TRUE(Object_Implements(TextStyleWindow_SizeChoiceBox(image), kChoiceBoxClass));
  const RAMReference sample = TextStyleWindow_SampleText(image);
  ASSERT_TRUE(Object_Implements(sample, kTextFieldClass));
  // The size box and the sample are the only views in the window.
  EXPECT_EQ(Viewable_Count(image), 2u);

  constexpr int32_t kWidth = 180, kHeight = 40;
  // Left, top, right, bottom: 160 by 28 pixels, which lies wholly inside the 180 by 40 map.
  const Box place{Px(5), Px(5), Px(165), Px(33)};
  // Works on a copy, so the image's own sample keeps its container and its box.
  const auto onScreen = [&](RAMReference view) {
    const RAMReference copy = Object_CopyTransient(view);
    Viewable_SwitchContainer(copy, Object_DirectID(iScreen));
    Viewable_SetContentBox(copy, place);
    return copy;
  };
  // Canvas and clip are global. Both are put back after drawing, so that later drawing does not
  // land in this map.
  const auto drawn = [&](RAMReference view) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    const RAMReference canvas = SetCurrentCanvas(map);
    const RAMReference clip = SetCurrentClip(nilObject);
    Send(view, operation_Draw);
    SetCurrentCanvas(canvas);
    SetCurrentClip(clip);
    return map_pixels::Pixels(map, kWidth, kHeight);
  };
  std::vector<std::vector<uint32_t>> pictures;
  for (const RAMReference style : {iBook12, iBook18}) {
    SCOPED_TRACE(TextStyle_PointSize(style));
    Object_SetIndexicalToSharedCopy(iEditTextStyle, style);
    const RAMReference shown = onScreen(sample);
    const RAMReference twin = onScreen(sample);
    // The twin gets the style's direct reference and so no longer depends on iEditTextStyle, while
    // the other copy still follows it.
    Send(twin, operation_SetTextStyle, Arguments(Object_DirectID(style).Value(), uint32_t(kTextPart)));
    const std::vector<uint32_t> pixels = drawn(shown);
    map_pixels::Picture(TextStyle_PointSize(style) == 12 ? "style-window-sample-12" : "style-window-sample-18", pixels,
                        kWidth, kHeight);
    EXPECT_EQ(pixels, drawn(twin));
    // Two blank maps would also be equal, so the comparison above counts only if something was
    // drawn.
    EXPECT_GT(map_pixels::Ink(pixels), 30u) << "the sample's letters";
    pictures.push_back(pixels);
  }
  EXPECT_NE(pictures[0], pictures[1]) << "the sample follows the edited style";
}

}  // namespace
