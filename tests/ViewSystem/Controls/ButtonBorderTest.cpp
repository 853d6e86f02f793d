// Button borders: the three colours by part, and a lit button that asks
// its pressed border for the colours inside it and of its label.
#include "ViewSystem/Controls/ButtonBorder.h"

#include <gtest/gtest.h>

#include "ControlsWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/ViewFramework/HasBorder.h"

#include "SystemNumbers.h"

// Names the generated header for the include below, which supplies the field offsets of the button
// border.
#define TAVEL_GENERATED_HEADER "ButtonBorder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t P = 256;
// The three colours differ from one another, so a colour stored in the wrong field or answered for
// the wrong part shows up.
constexpr uint32_t kInside = 0xFF555555, kAlt = 0xFFAAAAAA, kLabel = 0xFF111111;

class ButtonBorderTest : public ControlsWorld, public ::testing::Test {
 protected:
  ButtonBorderTest() {
    EnterButtonBorderRoutines();
    std::vector<SystemMethod> methods = Listed(ButtonBorderOperations());
    world.classes.DefineClass(kButtonBorderClass,
                              {.precedence = {uint16_t(kBorderImageClass.Value()), uint16_t(kBorderClass.Value()),
                                              uint16_t(kImageClass.Value()), uint16_t(kHasCountClass.Value()), 1},
                               .operations = Sorted(methods)});
    // The label colour is the last field: its byte offset divided by four, plus one, is the size
    // in words.
    world.SetFixedWords(kButtonBorderClass, _ButtonBorder_labelColor_fixedOffset_ / 4 + 1);
  }
  // Part numbers may be negative and travel as unsigned words, so -4 is passed as 0xFFFFFFFC.
  static void SetColour(RAMReference border, uint32_t colour, int32_t part) {
    ObjectMethod(border.Value(), operation_SetPartColor, Arguments(colour, uint32_t(part)));
  }
  static uint32_t Colour(RAMReference object, int32_t part) {
    return uint32_t(ObjectMethod(object.Value(), operation_PartColor, Arguments(uint32_t(part))));
  }
};

TEST_F(ButtonBorderTest, EachColourIsAPartAndOtherPartsAreNone) {
  const RAMReference pressed = Object_NewNear(kButtonBorderClass, transientCluster, 0);
  SetColour(pressed, kInside, -4);
  SetColour(pressed, kAlt, -5);
  SetColour(pressed, kLabel, -2);
  // Part 1 is none of the border's three parts. The fields read next must be untouched by this
  // call, and the table expects part 1 to answer 0.
  SetColour(pressed, 0xFF999999, 1);
  EXPECT_EQ(ReadWordField(pressed, _ButtonBorder_insideColor_fixedOffset_), kInside);
  EXPECT_EQ(ReadWordField(pressed, _ButtonBorder_insideAltColor_fixedOffset_), kAlt);
  EXPECT_EQ(ReadWordField(pressed, _ButtonBorder_labelColor_fixedOffset_), kLabel);
  struct Case {
    int32_t part;
    uint32_t colour;
  } cases[] = {{-4, kInside}, {-5, kAlt}, {-2, kLabel}, {1, 0}, {3, 0}, {-3, 0}, {6, 0}};
  for (const Case& c : cases) EXPECT_EQ(Colour(pressed, c.part), c.colour) << "part " << c.part;
}

TEST_F(ButtonBorderTest, ALitButtonTakesTheColoursOfItsPressedBorderAndItsOwnWhereTheBorderHasNone) {
  // The pressed border: a button border made from a two-pixel picture.
  const RAMReference pressed = ImageOfRows({"22222", "22222", "22.22", "22222", "22222"}, 2, {0, 0}, kButtonBorderClass);
  // The alternate inside colour, part -5, is left unset on purpose, so that the last check finds
  // the button falling back on its own colour.
  SetColour(pressed, kInside, -4);
  SetColour(pressed, kLabel, -2);
  const RAMReference up = BorderImageOfRows({"333", "3.3", "333"}, {1, 1, 2, 2});
  // The pressed border is the next image of the normal one; this link is how the lit button
  // reaches it.
  ObjectMethod(up.Value(), kSetNextImageOperation, Arguments(pressed.Value()));
  const RAMReference b = NewStamp(nilObject, screen, OnScreen(20, 15), kButtonClass);
  SetSize(b, {20 * P, 10 * P});
  HasBorder_SetBorder(b, up);
  WriteWordField(b, _Viewable_altColor_fixedOffset_, 0xFF222222);
  // Read before lighting, as the button's own colour for part 1 while it is dark.
  const uint32_t body = ReadWordField(b, _Viewable_color_fixedOffset_);
  EXPECT_EQ(Colour(b, 1), body) << "unlit, its own colour";
  // From here on the same question for part 1 is answered from the pressed border, though the
  // button's own colour field has not been written.
  ObjectMethod(b.Value(), operation_SetHighlighted, Arguments(1u));
  EXPECT_EQ(Colour(b, 1), kInside);
  EXPECT_EQ(Colour(b, -2), kLabel);
  EXPECT_EQ(Colour(b, 3), 0xFF222222u) << "the border has no alternate colour: the button's own";
}

}  // namespace
