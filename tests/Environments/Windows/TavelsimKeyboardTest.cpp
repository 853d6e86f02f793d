// The built-in keyboard in the running Tavelsim, end to end: a tap on a
// field on the screen view makes it take the typing and opens the default
// keyboard (no hardware keyboard being there); then taps on its
// shift, `a` and `b` keys through the window's mouse (pen, input queue,
// user actor, the panel's Touch, the keyboard, TypeKeys) type "Ab"; the
// keyboard's pixels are the frames of its keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "FieldOracle.h"
#include "HeadlessTavelsim.h"
#include "Input/AcceptsTyping.h"
#include "KeyboardFrames.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
using namespace headless_tavelsim;

struct Seen {
  Pixels after;
  Box panel{}, field{};
  std::vector<uint32_t> expected;  // the oracle's 2-bit pixels of the field
  std::u16string text;
  bool keyboardUp = false;
  bool targetAfterTap = false, keyboardUpAfterTap = false;
};
Seen gSeen;
RAMReference gField;

std::u16string TextOf(RAMReference field) {
  std::u16string s;
  for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
    s += char16_t(ObjectMethod(field.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}

// A tap at the pixel of the panel's content box (the screen's row r being
// the window's r + 1).
void Tap(int32_t h, int32_t v) {
  const int32_t x = gSeen.panel.left / 256 + h, y = gSeen.panel.top / 256 + v + 1;
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, x, y, 0});
  WindowButtonDown(x, y, Host::kLeftButtonFlag);
  HandleInputs();
}

void ShowTheKeyboardAndTapShiftAB() {
  {
    SimulatorEntry entry(true);
    // Above the keyboard: the screen's origin is its centre.
    const NewViewableParameters parameters{iScreen.Value(), {0, Px(-125)}};
    gField = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(gField, {Px(120), Px(30)});
    // Two lines; the keyboard opens when the field takes the typing and no
    // hardware keyboard is there.
    ObjectMethod(gField.Value(), operation_SetFieldFlags, Arguments(2u | kFieldShowsKeyboard));
    ObjectMethod(gField.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    ObjectMethod(gField.Value(), operation_DirtyShow);
    iDefaultKeyboard = iBuiltInKeyboard;
    System_SetHardwareKeyboardPresent(iSystem, false);
    Viewable_ContentBox(gField, &gSeen.field);
  }
  HandleInputs();
  {
    // A tap in the field through the window's mouse.
    const int32_t h = gSeen.field.left / 256 + 20, v = gSeen.field.top / 256 + 8;
    MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
    WindowButtonDown(h, v + 1, Host::kLeftButtonFlag);
    HandleInputs();
  }
  {
    SimulatorEntry entry(true);
    gSeen.targetAfterTap = CurrentTypingTarget() == gField;
    gSeen.keyboardUpAfterTap = (ObjectMethod(iBuiltInKeyboard.Value(), operation_OnScreen) & 0xFF) != 0;
    Viewable_ContentBox(Keyboard_CurrentPanel(iBuiltInKeyboard), &gSeen.panel);
  }
  Tap(40, 120);  // shift
  Tap(34, 57);   // a, the first key of row 2
  Tap(219, 92);  // b, the fifth key of row 3
  {
    SimulatorEntry entry(true);
    gSeen.text = TextOf(gField);
    gSeen.keyboardUp = (ObjectMethod(iBuiltInKeyboard.Value(), operation_OnScreen) & 0xFF) != 0;
    Viewable_ContentBox(gField, &gSeen.field);
    // The caret after the two letters (six pixels each), on the middle of
    // the first line.
    gSeen.expected = field_oracle::Oracle(gSeen.field, {u"Ab"}, 5 + 12, 7 + 7);
  }
  gSeen.after = WindowPixels(MainWindow());
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimKeyboardTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  TavelsimKeyboardTest() { gSeen = {}; }
  ~TavelsimKeyboardTest() override { gField = nilObject; }
};

TEST_F(TavelsimKeyboardTest, TapsOnShiftAAndBTypeAbIntoTheField) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &ShowTheKeyboardAndTapShiftAB);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("tavelsim-keyboard", gSeen.after);

  EXPECT_TRUE(gSeen.targetAfterTap);
  ASSERT_TRUE(gSeen.keyboardUpAfterTap) << "the tap on the field opened its default keyboard";
  EXPECT_EQ(gSeen.text, u"Ab") << "shift made the first letter a capital and ended";
  EXPECT_TRUE(gSeen.keyboardUp);
  ASSERT_EQ(gSeen.after.size(), size_t(kWindowWidth * kWindowHeight));
  const std::vector<bool> frames = keyboard_frames::KeyFrames();
  const int32_t left = gSeen.panel.left / 256, top = gSeen.panel.top / 256 + 1;
  ASSERT_LE(top + keyboard_frames::kPanelHeight, kWindowHeight);
  size_t wrong = 0;
  for (int32_t v = 0; v < keyboard_frames::kPanelHeight; ++v)
    for (int32_t h = 0; h < keyboard_frames::kPanelWidth; ++h) {
      const uint32_t now = gSeen.after[size_t(top + v) * kWindowWidth + size_t(left + h)] & 0xFFFFFF;
      const uint32_t expected = frames[size_t(v * keyboard_frames::kPanelWidth + h)] ? 0u : kWhite;
      if (now != expected && wrong++ < 5) ADD_FAILURE() << h << ", " << v << ": " << std::hex << now;
    }
  EXPECT_EQ(wrong, 0u) << "no key is left shown pressed";

  // The field shows the oracle's "Ab" and the caret.
  wrong = 0;
  size_t ink = 0;
  for (int32_t v = gSeen.field.top / 256; v < gSeen.field.bottom / 256; ++v)
    for (int32_t h = gSeen.field.left / 256; h < gSeen.field.right / 256; ++h) {
      const uint32_t now = gSeen.after[size_t(v + 1) * kWindowWidth + size_t(h)] & 0xFFFFFF;
      const uint32_t oracle = gSeen.expected[size_t(v) * kWindowWidth + size_t(h)];
      const uint32_t expected = oracle == 0 ? kWhite : oracle == 3 ? 0u : 0x123456u;
      ink += oracle != 0;
      if (now != expected && wrong++ < 5) ADD_FAILURE() << "field " << h << ", " << v << ": " << std::hex << now;
    }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(ink, 20u) << "the oracle has the glyphs";
}

}  // namespace
