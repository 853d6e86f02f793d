// The calculator in a headless Tavelsim on the linked image, through the
// pen's whole way: the host mouse taps its digit and function keys (the
// real tools, the buttons' touch and action), the host keyboard types the
// equals and a second chain, and the display and the tape show the
// results. The screen is pictured at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/HeadlessTavelsim.h"
#include "Applications/Calculator/DigitButton.h"
#include "Applications/Calculator/FunctionButton.h"
#include "CalculatorWorld.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Tools/ChooseableTool.h"

#define TAVEL_GENERATED_HEADER "DigitButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FunctionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace headless_tavelsim;

struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

PixelBox ContentOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

struct Key {
  const char16_t* name;
  int32_t type;  // -1 a digit; else the function button's type
  uint32_t value;
};
// Tapped in this order.
constexpr Key kTapped[] = {
    {u"2", -1, 2}, {u"+", 2, kAddFunction}, {u"3", -1, 3}, {u"*", 2, kMultiplyFunction}, {u"4", -1, 4},
};

struct Seen {
  MadeCalculator made;
  std::vector<PixelBox> keys;
  uint32_t touches = 0;
  std::u16string afterTaps, afterEquals, afterTyped;
  std::vector<std::u16string> tape;
  Pixels picture;
  PixelBox display;
};
Seen gSeen;

std::u16string Shown() {
  std::u16string shown = CharactersIn(gSeen.made.mantissa);
  if (HasText_TextLength(gSeen.made.exponent) > 0) shown += u"e" + CharactersIn(gSeen.made.exponent);
  return shown;
}

// A tap of the host mouse at the screen's pixel (the window shows the
// screen's row v in its row v + 1).
void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}
void TapKey(size_t i) {
  const PixelBox& b = gSeen.keys[i];
  TapAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}
// Where nothing of the calculator takes a tap: the name bar's name.
void TapNowhere() { TapAt(20, 8); }
void TypeCharacters(const char* characters) {
  for (const char* c = characters; *c != 0; ++c) MainLoop()->Post({Host::MessageKind::kCharacter, uint32_t(*c)});
}

void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  const uint32_t touch = ++gSeen.touches;
  if (touch <= std::size(kTapped)) {
    DispatchTouchTarget(tool, target, input);
    if (touch < std::size(kTapped)) {
      TapKey(touch);
    } else {
      gSeen.afterTaps = Shown();
      TypeCharacters("=");
      TapNowhere();
    }
    return;
  }
  switch (touch - std::size(kTapped)) {
    case 1:
      gSeen.afterEquals = Shown();
      gSeen.tape.clear();
      {
        const std::u16string text = CharactersIn(gSeen.made.tape);
        size_t start = 0;
        for (;;) {
          const size_t end = text.find(u'\n', start);
          gSeen.tape.push_back(text.substr(start, end == std::u16string::npos ? end : end - start));
          if (end == std::u16string::npos) break;
          start = end + 1;
        }
      }
      TypeCharacters("c7.5*4=");
      TapNowhere();
      return;
    case 2:
      gSeen.afterTyped = Shown();
      // Once more, so that the last keys' drawing is on the screen.
      TapNowhere();
      return;
    default:
      gSeen.picture = WindowPixels(MainWindow());
      MainLoop()->Post({Host::MessageKind::kClose});
  }
}

RAMReference NewKey(const Key& key, RAMReference superview, Dot origin) {
  const NewStampParameters parameters{0, superview.Value(), {origin.h * 256, origin.v * 256}};
  const RAMReference button =
      Object_NewTransient(key.type < 0 ? kDigitButtonClass : kFunctionButtonClass, HostWord(&parameters));
  Viewable_SetContentSize(button, {28 * 256, 22 * 256});
  // As the image's buttons are: the square border, the name inside it.
  WriteWordField(button, _Viewable_viewFlags_fixedOffset_, 0x50109200);
  WriteReferenceField(button, _Viewable_labelStyle_fixedOffset_, iBook12);
  WriteWordField(button, _Viewable_color_fixedOffset_, 0xFFFFFFFF);
  WriteWordField(button, _Viewable_altColor_fixedOffset_, 0xFF000000);
  ObjectMethod(button.Value(), operation_SetBorder, Arguments(iSquareButtonBorderUp.Value()));
  Object_SetName(button, NewTextOfCharacters(key.name));
  if (key.type < 0) {
    WriteReferenceField(button, _DigitButton_calculator_fixedOffset_, superview);
    WriteWordField(button, _DigitButton_digit_fixedOffset_, key.value);
  } else {
    WriteReferenceField(button, _FunctionButton_calculator_fixedOffset_, superview);
    WriteWordField(button, _FunctionButton_functionType_fixedOffset_, uint32_t(key.type));
    WriteWordField(button, _FunctionButton_functionNumber_fixedOffset_, key.value);
  }
  return button;
}

void TapTheCalculator() {
  {
    SimulatorEntry entry(true);
    gSeen.made = MakeCalculator(iScreen, {0, 20});
    for (size_t i = 0; i < std::size(kTapped); ++i) {
      const RAMReference key = NewKey(kTapped[i], gSeen.made.calculator, {-120 + int32_t(i) * 34, 60});
      gSeen.keys.push_back(ContentOf(key));
    }
    gSeen.display = ContentOf(gSeen.made.display);
    iCurrentTypingTarget = gSeen.made.calculator;
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
  }
  TapKey(0);
}

class TavelsimCalculatorTest : public ::testing::Test {
 protected:
  TavelsimCalculatorTest() { gSeen = {}; }
  ~TavelsimCalculatorTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    gSeen = {};
  }

  Folder folder;
};

TEST_F(TavelsimCalculatorTest, KeysTappedOnTheScreenAndTypedComputeLeftToRight) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = HeadlessStart(folder.dir, &TapTheCalculator);
  ASSERT_EQ(RunTavelsim(start), 0);
  Picture("calculator", gSeen.picture);
  for (const PixelBox& b : gSeen.keys) {
    EXPECT_GE(b.left, 0);
    EXPECT_LE(b.right, kWindowWidth);
    EXPECT_GE(b.top, 16);
    EXPECT_LE(b.bottom, kWindowHeight - 1);
  }
  EXPECT_EQ(gSeen.touches, std::size(kTapped) + 3);
  EXPECT_EQ(gSeen.afterTaps, u"4");
  EXPECT_EQ(gSeen.afterEquals, u"20");
  ASSERT_GE(gSeen.tape.size(), 5u);
  EXPECT_EQ(std::vector<std::u16string>(gSeen.tape.end() - 5, gSeen.tape.end()).front(), u" 2");
  EXPECT_EQ(gSeen.tape.back(), u" 20");
  EXPECT_EQ(gSeen.afterTyped, u"30");
  // The display shows the number in ink.
  ASSERT_FALSE(gSeen.picture.empty());
  size_t ink = 0;
  for (int32_t v = gSeen.display.top; v < gSeen.display.bottom; ++v)
    for (int32_t h = gSeen.display.left; h < gSeen.display.right; ++h)
      ink += (gSeen.picture[size_t(v + 1) * kWindowWidth + size_t(h)] & 0xFFFFFF) == 0;
  EXPECT_GT(ink, 10u);
}

}  // namespace
