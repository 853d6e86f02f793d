// The calculator's display, keypads and tip key on the booted linked image:
// the mantissa box between the memory light and the exponent, the digits
// that fit it, the keypad shown in the calculator, and the tip rate read
// from the choice box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "CalculatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"

#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Boxes and text widths are both in 1/256 pixel, so the tests add and compare them directly.
class CalculatorDisplayTest : public CalculatorWorld {
 protected:
  static Box ContentOf(RAMReference view) {
    Box box{};
    Send(view, operation_ContentBox, HostWord(&box));
    return box;
  }
  // Measures in iBook12, the style MakeCalculator gives the mantissa and exponent fields; the
  // expected edges hold only while the two agree.
  static int32_t WidthOf(const char16_t* characters) {
    const RAMReference text = NewTextOfCharacters(characters);
    const TextRange all{0, HasText_TextLength(text)};
    return TextToTotalWidth(text, &all, iBook12);
  }
};

// Each case sets a wider exponent than the one before, so the mantissa's right edge moves left and
// the digit count must fall strictly. A new case has to keep that order.
TEST_F(CalculatorDisplayTest, TheMantissaTakesTheWidthFromTheLightToTheExponentAndCountsTheZerosThatFit) {
  // Two pixels, equal to the mantissaSpace and exponentSpace that MakeCalculator writes; change
  // them together.
  const int32_t space = 2 * 256;
  struct Case {
    const char16_t* exponent;
  } cases[] = {{u""}, {u"12"}, {u"-123"}};
  // The largest int32_t, so the first case passes the comparison with its predecessor.
  int32_t previous = 0x7FFFFFFF;
  for (const Case& c : cases) {
    Send(display, operation_SetExponent, NewTextOfCharacters(c.exponent).Value());
    const Box m = ContentOf(mantissa), d = ContentOf(display), l = ContentOf(light);
    EXPECT_EQ(m.left, l.right + space);
    // Without an exponent the mantissa reaches the display's right edge. Otherwise it stops where
    // the exponent box starts, which is the exponent's text width plus the space, measured back
    // from that box's right edge.
    const int32_t right = c.exponent[0] == 0 ? d.right : ContentOf(exponent).right - WidthOf(c.exponent) - space;
    EXPECT_EQ(m.right, right) << Narrow(c.exponent);
    if (c.exponent[0] != 0) {
      EXPECT_EQ(ContentOf(exponent).left, right);
    }
    const int32_t digits = CalculatorDisplay_MantissaDigits(display);
    // The division drops a partly fitting zero: room for 7.9 zeros counts as 7.
    EXPECT_EQ(digits, (m.right - m.left) / WidthOf(u"0"));
    EXPECT_LT(digits, previous);
    previous = digits;
  }
}

TEST_F(CalculatorDisplayTest, AShownKeypadIsPutIntoTheCalculatorAndTheOldOneTakenOut) {
  const RAMReference pads = ObjectList_NewList();
  std::vector<RAMReference> pad;
  for (int i = 0; i < 2; ++i) {
    // Pad 0 starts inside the calculator and pad 1 without a superview, so the switch has one to
    // take out and one to put in.
    pad.push_back(NewCalculatorView(kTestBoxClass, i == 0 ? calculator : nilObject, {0, 40}));
    Send(pads, operation_AddTo, pad.back().Value());
  }
  // The record is read, changed and written back whole, which keeps the display and tape
  // references set by the fixture.
  CalculatorFields c = Fields();
  c.fnPadList = pads;
  // Pad numbers count from 1: 1 is pad[0], and the 2 sent below is pad[1].
  c.currentFnPad = 1;
  c.Write(calculator);
  Send(calculator, operation_SetPadNumber, 2);
  EXPECT_EQ(Send(calculator, operation_PadNumber), 2u);
  EXPECT_EQ(Viewable_Superview(pad[1]), calculator);
  EXPECT_TRUE(Viewable_Superview(pad[0]).IsNil());
  // The same pad again changes nothing.
  Send(calculator, operation_SetPadNumber, 2);
  EXPECT_EQ(Viewable_Superview(pad[1]), calculator);
}

TEST_F(CalculatorDisplayTest, TheTipKeyTakesTheChoiceBoxRateAndRefusesOneThatIsNotANumber) {
  const RAMReference tips = NewCalculatorView(kChoiceBoxClass, calculator, {0, 60});
  Send(tips, operation_SetChoices, NewTextOfCharacters(u"10%\n15%\nnone").Value());
  // Levels are fixed-point numbers, one a choice.
  WriteWordField(tips, _Control_max_fixedOffset_, 2u << 16);
  CalculatorFields c = Fields();
  c.tipChoiceBox = tips;
  c.Write(calculator);
  // The level whose text is the choice.
  const auto choose = [&](const char16_t* choice) {
    // Tries the levels 0, 1 and 2 in 16.16 form and stops at the one whose text matches, leaving
    // it set for the tip key. Without a match the last level stays set.
    for (uint32_t level = 0; level < 3; ++level) {
      Send(tips, operation_SetLevel, level << 16);
      const RAMReference shown(Send(tips, operation_ValueAsText, Send(tips, operation_Level)));
      if (Characters(shown) == choice) return true;
    }
    return false;
  };
  ASSERT_TRUE(choose(u"15%"));
  Type(u"c80");
  Key(operation_PushTipButton);
  EXPECT_EQ(Narrow(Shown()), "12");
  std::vector<std::u16string> lines = TapeLines();
  // Guards the end() - 6 below, which would reach before the start of a shorter tape.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::u16string>(lines.end() - 6, lines.end()),
            (std::vector<std::u16string>{u" 80", u"* 15", u"%", Divider(), u" 12", u""}));
  // After a binary key the tip of the first operand is the second.
  Type(u"+");
  // The first operand is now the 12 just shown, so the tip is 15% of 12 = 1.8, and equals gives 12
  // + 1.8 = 13.8.
  Key(operation_PushTipButton);
  EXPECT_EQ(Narrow(Shown()), "1.8");
  Type(u"=");
  EXPECT_EQ(Narrow(Shown()), "13.8");
  ASSERT_TRUE(choose(u"none"));
  // Honks are compared as a difference, so earlier ones do not matter.
  const uint32_t honks = HonkCount();
  const CalculatorFields before = Fields();
  Key(operation_PushTipButton);
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Fields().operand1, before.operand1);
}

}  // namespace
