// The linked image's faces and standard text styles: a boot binds them,
// and the styles choose the image's fonts of the "Book" face by the
// score, grow and shrink along the ordered list, and measure with the
// fonts' real metrics.
#include <gtest/gtest.h>

#include "BuildingBlocks/Fonts/BitmapFont.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace {

class LinkedImageTextStylesTest : public ::testing::Test {
 protected:
  LinkedImageTextStylesTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageTextStylesTest() override { PowerOffSimulatedDevice(); }

  static FontDescriptionRecord FontOf(RAMReference style) {
    return ReadFontDescription(RAMReference(uint32_t(ObjectMethod(style.Value(), kActualFontOperation))));
  }
  SimulatorWorld world_;
};

TEST_F(LinkedImageTextStylesTest, TheStandardStylesAreBoundAndChooseTheBookFonts) {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  struct Row {
    RAMReference* style;
    uint32_t points;      // requested
    uint32_t fontPoints;  // of the font chosen
    bool boldFont;
    int16_t alignment;
  } rows[] = {
      {&iBook8, 8, 8, false, 0},          {&iBook10, 10, 10, false, 0},    {&iBook12, 12, 12, false, 0},
      {&iBook14, 14, 14, false, 0},       {&iBook18, 18, 18, false, 0},    {&iBook12Bold, 12, 12, true, 0},
      {&iBook10Bold, 10, 10, false, 0},  // no 10-point bold font: the plain one costs 1
      {&iBook12Underlined, 12, 12, false, 0}, {&iBook10Center, 10, 10, false, 2},
  };
  for (const Row& row : rows) {
    const RAMReference style = *row.style;
    ASSERT_FALSE(style.IsNil()) << row.points;
    EXPECT_TRUE(Object_IsIndexical(style));
    EXPECT_TRUE(Object_Implements(style, kTextStyleClass));
    EXPECT_EQ(TextStyle_PointSize(style), row.points);
    const FontDescriptionRecord font = FontOf(style);
    EXPECT_EQ(font.fontSize, row.fontPoints) << row.points;
    EXPECT_EQ((font.styleBits & kFontBoldBit) != 0, row.boldFont) << row.points;
    EXPECT_EQ(ReadTextStyle(Object_DirectID(style)).alignment, row.alignment);
  }
  EXPECT_TRUE(TextStyle_IsUnderlined(iBook12Underlined));
  EXPECT_TRUE(TextStyle_IsBold(iBook10Bold));
  // The 6 x 13 face: ascent 11, descent 2, in units.
  int32_t ascent = 0, descent = 0, height = 0;
  TextStyle_LineMetrics(iBook12, &ascent, &descent, &height);
  EXPECT_EQ(ascent, 11 * 256);
  EXPECT_EQ(descent, 2 * 256);
  EXPECT_EQ(height, 13 * 256);
}

TEST_F(LinkedImageTextStylesTest, TheFacesListsAndTheEllipsisAreTheImagesObjects) {
  ASSERT_FALSE(iFaces.IsNil());
  ASSERT_EQ(list_calls::Count(iFaces), 1u);
  EXPECT_EQ(Object_DirectID(list_calls::At(iFaces, 1)), Object_DirectID(iDefaultFace));
  EXPECT_EQ(list_calls::Count(iDefaultFace), 6u);
  ASSERT_EQ(list_calls::Count(iFontNames), 1u);
  // The font names and the face's name are the one "Book".
  const RAMReference name = list_calls::At(iFontNames, 1);
  EXPECT_TRUE(Object_IsIndexical(name));
  EXPECT_EQ(HasText_TextLength(name), 4u);
  EXPECT_EQ(CharacterAfter(name, 0), u'B');
  EXPECT_EQ(list_calls::Count(iStandardTextStyleIndexicalList), 9u);
  EXPECT_EQ(list_calls::At(iStandardTextStyleIndexicalList, 3), iBook12);
  // Growing and shrinking stop at the ends of a group.
  EXPECT_EQ(FindNextStyle(iBook12, true), iBook14);
  EXPECT_EQ(FindNextStyle(iBook12, false), iBook10);
  EXPECT_TRUE(FindNextStyle(iBook18, true).IsNil());
  EXPECT_TRUE(FindNextStyle(iBook8, false).IsNil());
  EXPECT_EQ(FindNextStyle(iBook10Bold, true), iBook12Bold);
  // The sizes of the face, from the style's own font.
  EXPECT_EQ(TextStyle_NextPointSize(iBook12, true), 14u);
  EXPECT_EQ(TextStyle_NextPointSize(iBook12, false), 10u);
  EXPECT_EQ(TextStyle_NextPointSize(iBook18, true), 0u);
  ASSERT_FALSE(iEllipsisText.IsNil());
  ASSERT_EQ(HasText_TextLength(iEllipsisText), 1u);
  EXPECT_EQ(CharacterAfter(iEllipsisText, 0), u'\u2026');
}

TEST_F(LinkedImageTextStylesTest, AMadeVariantOfAStandardStyleIsAnotherSharedStyle) {
  const RAMReference bold = TextStyle_MakeBold(iBook12, true);
  ASSERT_FALSE(bold.IsNil());
  EXPECT_TRUE(TextStyle_IsBold(bold));
  EXPECT_EQ(FontOf(bold).styleBits & kFontBoldBit, kFontBoldBit);
  EXPECT_EQ(TextStyle_MakeBold(iBook12, true), bold) << "equal requests give one shared style";
  EXPECT_FALSE(TextStyle_IsBold(iBook12)) << "the standard style stays as it was";
}

}  // namespace
