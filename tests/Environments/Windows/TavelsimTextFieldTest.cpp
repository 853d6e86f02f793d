// A text field in the running Tavelsim, end to end: a two-line field on the
// screen view takes a tap through the window's mouse (pen, input queue,
// user actor, hit test, tool, Touch) and keys as a hardware keyboard gives
// them (the input queue, the typing target, TypeKeys); its text, its
// selection and its pixels are checked, and nothing outside it changes.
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

}  // namespace
