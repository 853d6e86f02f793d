// A text field in the running Tavelsim, end to end: a two-line field on the
// screen view takes a tap through the window's mouse (pen, input queue,
// user actor, hit test, tool, Touch) and keys as a hardware keyboard gives
// them (the input queue, the typing target, TypeKeys); its text, its
// selection and its pixels are checked, and nothing outside it changes.
// A field that moves from outside its text is dragged and stretched by the
// pen where it holds no text, and selects where it does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/HostTick.h"
#include "HeadlessTavelsim.h"
#include "Platform/Host/HostEventLoop.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/AcceptsTyping.h"
#include "ImagePictureRows.h"
#include "FieldOracle.h"
#include "MapPixels.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
using namespace headless_tavelsim;

Pixels WindowPixels() { return headless_tavelsim::WindowPixels(MainWindow()); }

// What the run saw.
struct Seen {
  Pixels before, after;
  Box content{}, bounds{};
  std::u16string text;
  StoredSelection selection;
  bool target = false;
  std::vector<uint32_t> expected;  // the oracle's 2-bit pixels of the whole screen
};
Seen gSeen;

RAMReference gField;

std::u16string TextOf(RAMReference field) {
  std::u16string s;
  for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
    s += char16_t(ObjectMethod(field.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}

void PutTheFieldOnTheScreenAndType() {
  gSeen.before = WindowPixels();
  {
    SimulatorEntry entry(true);
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    gField = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(gField, {Px(120), Px(40)});
    ObjectMethod(gField.Value(), operation_SetFieldFlags, Arguments(2u));
    ObjectMethod(gField.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    ObjectMethod(gField.Value(), operation_DirtyShow);
    Viewable_ContentBox(gField, &gSeen.content);
  }
  HandleInputs();
  // A tap in the field, the screen's row r being the window's r + 1.
  const int32_t h = gSeen.content.left / 256 + 20, v = gSeen.content.top / 256 + 12;
  // The press runs the system at once, which takes the release from the
  // window's messages while it tracks the pen.
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
  WindowButtonDown(h, v + 1, Host::kLeftButtonFlag);
  HandleInputs();
  for (uint32_t key : {uint32_t('H'), uint32_t('e'), uint32_t('l'), uint32_t('l'), uint32_t('o'), 8u, 13u})
    QueueHostKey(key, true);
  HandleInputs();
  {
    SimulatorEntry entry(true);
    gSeen.text = TextOf(gField);
    gSeen.selection = ReadStoredSelection();
    gSeen.target = CurrentTypingTarget() == gField;
    ObjectMethod(gField.Value(), operation_BoundsBox, Arguments(HostWord(&gSeen.bounds)));
    // The caret at the start of the second line: at the text's left, on the
    // middle of the line (7 pixels of margin, a 13-pixel line, then 6.5).
    gSeen.expected = field_oracle::Oracle(gSeen.content, {u"Hell"}, 5, 7 + 13 + 7);
  }
  gSeen.after = WindowPixels();
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimTextFieldTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  TavelsimTextFieldTest() { gSeen = {}; }
  ~TavelsimTextFieldTest() override { gField = nilObject; }
};

TEST_F(TavelsimTextFieldTest, ATappedFieldTakesTheTypingAndShowsWhatWasTyped) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &PutTheFieldOnTheScreenAndType);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("tavelsim-text-field", gSeen.after);

  // The tap made the field the typing target; "Hello", backspace and Return
  // left "Hell" and a line feed, with the insertion point after it, on the
  // second line.
  EXPECT_TRUE(gSeen.target);
  EXPECT_EQ(gSeen.text, u"Hell\n");
  EXPECT_EQ(gSeen.selection.flags & (kSelectionSet | kSelectionShown), kSelectionSet | kSelectionShown);
  EXPECT_EQ(gSeen.selection.selection.chars.start, 5u);
  EXPECT_EQ(gSeen.selection.selection.chars.length, 0u);

  // Inside the field's content the window shows the oracle's "Hell" and the
  // caret (ink black, the rest white); outside its bounds nothing changed.
  ASSERT_EQ(gSeen.after.size(), size_t(480 * 320));
  ASSERT_EQ(gSeen.expected.size(), size_t(480 * 320));
  const auto inside = [](const Box& b, int32_t h, int32_t v) {
    return h >= b.left / 256 && h < b.right / 256 && v >= b.top / 256 && v < b.bottom / 256;
  };
  size_t wrong = 0, ink = 0;
  for (int32_t v = 0; v < 319; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      const uint32_t now = gSeen.after[size_t(v + 1) * 480 + size_t(h)];
      const uint32_t before = gSeen.before[size_t(v + 1) * 480 + size_t(h)];
      uint32_t expected = before;
      if (inside(gSeen.content, h, v)) {
        const uint32_t oracle = gSeen.expected[size_t(v) * 480 + size_t(h)];
        expected = oracle == 0 ? kWhite : oracle == 3 ? 0u : 0x123456u;
        ink += oracle != 0;
      } else if (inside(gSeen.bounds, h, v)) {
        continue;  // the field's own edge
      }
      if (now != expected && wrong++ < 5) ADD_FAILURE() << h << ", " << v << ": " << std::hex << now;
    }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(ink, 30u) << "the oracle has the glyphs";
}

// A one-line "Hi" in a field of 120 by 60 pixels that moves from outside
// its text. The pen presses below the text and drags: the field follows it;
// with the option key (the host's control key) it stretches from the corner
// nearest the pen; pressed over the text it selects and stays where it is.
struct Moved {
  Box placed{}, dragged{}, stretched{}, overText{};
  TextRange selected{0, 0};
  bool selectedAny = false, target = false;
  std::u16string text;
  Pixels after;
};
Moved gMoved;

constexpr int32_t kPlacedH = 100, kPlacedV = 60;

Box ContentNow() {
  SimulatorEntry entry(true);
  Box box{};
  Viewable_ContentBox(gField, &box);
  return box;
}

// The pen pressed at (h, v) of the screen and moved in 20 steps by (dh, dv)
// before it goes up, served until the system is done with the touch.
void PenDrag(int32_t h, int32_t v, int32_t dh, int32_t dv, uint32_t keys) {
  for (int32_t i = 1; i <= 20; ++i)
    MainLoop()->Post({Host::MessageKind::kMouseMove, 0, h + dh * i / 20, v + 1 + dv * i / 20,
                      Host::kLeftButtonFlag | keys});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h + dh, v + 1 + dv, keys});
  WindowButtonDown(h, v + 1, Host::kLeftButtonFlag | keys);
  for (int served = 0; served < 200 || MouseCaptured(); ++served) {
    Windows_PumpMessage();
    if (served > 20000) break;
  }
  HandleInputs();
}

void DragAndStretchTheField() {
  {
    SimulatorEntry entry(true);
    // A new view is centred on the dot it is given, from the screen's
    // middle (240, 160).
    const NewViewableParameters parameters{iScreen.Value(), {Px(kPlacedH + 60 - 240), Px(kPlacedV + 30 - 160)}};
    gField = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(gField, {Px(120), Px(60)});
    ObjectMethod(gField.Value(), operation_SetFieldFlags, Arguments(2u | kFieldMovesFromOutsideText));
    ObjectMethod(gField.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    const std::u16string hi = u"Hi";
    const TextRange all{0, 0};
    ObjectMethod(gField.Value(), operation_ReplaceTextData,
                 Arguments(HostWord(&all), HostWord(hi.data()), uint32_t(hi.size()), nilObject.Value()));
    ObjectMethod(gField.Value(), operation_DirtyShow);
  }
  HandleInputs();
  gMoved.placed = ContentNow();
  // Below the one line of text, right of the middle and below it.
  PenDrag(gMoved.placed.left / 256 + 90, gMoved.placed.top / 256 + 45, 40, 30, 0);
  gMoved.dragged = ContentNow();
  PenDrag(gMoved.dragged.left / 256 + 90, gMoved.dragged.top / 256 + 45, 20, 10, Host::kControlKeyFlag);
  gMoved.stretched = ContentNow();
  // Over "Hi": the middle of the first line (7 pixels of margin, a 13-pixel
  // line), along it.
  PenDrag(gMoved.stretched.left / 256 + 6, gMoved.stretched.top / 256 + 13, 20, 0, 0);
  gMoved.overText = ContentNow();
  {
    SimulatorEntry entry(true);
    gMoved.text = TextOf(gField);
    gMoved.target = CurrentTypingTarget() == gField;
    const StoredSelection stored = ReadStoredSelection();
    gMoved.selectedAny = (stored.flags & kSelectionSet) != 0;
    gMoved.selected = stored.selection.chars;
    Intrinsic(intrinsic_RedrawNow);
  }
  gMoved.after = WindowPixels();
  MainLoop()->Post({Host::MessageKind::kClose});
}

TEST_F(TavelsimTextFieldTest, APenPressedOutsideTheTextMovesOrStretchesTheFieldAndOverItSelects) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gMoved = {};
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &DragAndStretchTheField);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("tavelsim-text-field-moved", gMoved.after);
  const Box placed = gMoved.placed;
  EXPECT_EQ(placed, (Box{Px(kPlacedH), Px(kPlacedV), Px(kPlacedH + 120), Px(kPlacedV + 60)}));
  // Moved by the pen's way, the size kept.
  const Box dragged{placed.left + Px(40), placed.top + Px(30), placed.right + Px(40), placed.bottom + Px(30)};
  EXPECT_EQ(gMoved.dragged, dragged);
  // Stretched at the corner the pen was nearest, the other kept.
  const Box stretched{dragged.left, dragged.top, dragged.right + Px(20), dragged.bottom + Px(10)};
  EXPECT_EQ(gMoved.stretched, stretched);
  // Over the text the pen selects the word, and the field stays put.
  EXPECT_EQ(gMoved.overText, stretched);
  EXPECT_EQ(gMoved.text, u"Hi");
  EXPECT_TRUE(gMoved.target);
  ASSERT_TRUE(gMoved.selectedAny);
  EXPECT_EQ(gMoved.selected.start, 0u);
  EXPECT_EQ(gMoved.selected.length, 2u);
}

}  // namespace
