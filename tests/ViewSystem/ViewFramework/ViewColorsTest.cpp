// The label's and the shadow's colours come from their styles' colour
// objects; a style without a colour object, or no style, falls back to the
// body's colour.
#include "ViewSystem/ViewFramework/ViewColors.h"

#include <gtest/gtest.h>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewWorld.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr ClassNumber kColourClass{21};
constexpr ClassNumber kStyleClass{116};

class ViewColorsTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewColorsTest() {
    // A colour answers its first word; a style answers its first field.
    world.classes.DefineClass(kColourClass,
                              {.precedence = {1}, .operations = {SystemMethod{kColorValueOperation.Value(), 0, 0}.Entry()}});
    world.classes.DefineClass(kStyleClass,
                              {.precedence = {1}, .operations = {SystemMethod{kColorOperation.Value(), 0, 0}.Entry()}});
    // One word per object is enough: a colour keeps its value there, and a style keeps the
    // reference to its colour object.
    world.SetFixedWords(kColourClass, 1);
    world.SetFixedWords(kStyleClass, 1);
    view = NewView();
    StoreWord(view, _Viewable_color_fixedOffset_, 0xFF123456);
  }
  // The write happens between beginning and ending a modification, and the address obtained at the
  // beginning is not kept past the end.
  static void StoreWord(RAMReference object, uint32_t offset, uint32_t word) {
    Board::Store32(BeginModifyFlavor(object) + offset, word);
    Object_EndModifyFields(object);
  }
  // The first word is a colour value or a reference, depending on the class; 0 in a style means
  // that it has no colour object.
  static RAMReference NewObject(ClassNumber number, uint32_t firstWord) {
    const RAMReference object = Object_NewTransient(number, 0);
    StoreWord(object, 0, firstWord);
    return object;
  }

  RAMReference view;
};

TEST_F(ViewColorsTest, TheLabelAndShadowPartsAnswerTheirStylesColourOrTheBodys) {
  // The two values differ from each other and from the body's 0xFF123456, so a mixed-up part or a
  // wrong fallback shows. The second also has another top byte, 0x80, which must come through
  // unchanged.
  const RAMReference red = NewObject(kColourClass, 0xFF00FF00), grey = NewObject(kColourClass, 0x80777777);
  struct Row {
    int32_t part;
    uint32_t field;
    RAMReference style;
    uint32_t colour;
  } rows[] = {
      {kLabelPart, _Viewable_labelStyle_fixedOffset_, NewObject(kStyleClass, red.Value()), 0xFF00FF00},
      {kLabelPart, _Viewable_labelStyle_fixedOffset_, NewObject(kStyleClass, 0), 0xFF123456},
      {kShadowPart, _Viewable_shadow_fixedOffset_, NewObject(kStyleClass, grey.Value()), 0x80777777},
      {kShadowPart, _Viewable_shadow_fixedOffset_, NewObject(kStyleClass, 0), 0xFF123456},
      {kShadowPart, _Viewable_shadow_fixedOffset_, nilObject, 0xFF123456},
  };
  for (const Row& row : rows) {
    StoreWord(view, row.field, row.style.Value());
    EXPECT_EQ(Viewable_PartColor(view, row.part), row.colour) << row.part;
    EXPECT_EQ(Viewable_PartColor(view, kBodyPart), 0xFF123456u) << "the body keeps its own colour";
    // Clears the field again, so that each row sees only its own style.
    StoreWord(view, row.field, 0);
  }
}

}  // namespace
