// Black on the booted linked image: the colour object the image binds as
// iBlack answers the black colour word, the shape tool's line draws in it,
// the drawing tool shows the pencil for it and the crayon for any other
// colour, and a new text style takes it as its colour.
#include <gtest/gtest.h>

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Drawing/ShapeTool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Style.h"

#define TAVEL_GENERATED_HEADER "ColorObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
RAMReference SendForObject(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return RAMReference(Send(object, operation, a));
}

class LinkedImageLineColorTest : public ::testing::Test {
 protected:
  LinkedImageLineColorTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageLineColorTest() override { PowerOffSimulatedDevice(); }

  SimulatorWorld world_;
};

TEST_F(LinkedImageLineColorTest, BlackIsAColourObjectOfTheImageHoldingTheBlackWord) {
  ASSERT_FALSE(iBlack.IsNil()) << "the image binds iBlack";
  const RAMReference black = Object_DirectID(iBlack);
  ASSERT_TRUE(Object_Implements(black, kColorObjectClass));
  EXPECT_EQ(Send(iBlack, operation_ColorValue), 0xFFFFFFFFu);
  // The one field, in the byte order of the simulated memory.
  EXPECT_EQ(Board::Load32(PeekFlavor(black) + _ColorObject_colorValue_fixedOffset_), 0xFFFFFFFFu);

  // A colour made at run time keeps what it is given.
  const RAMReference grey = Object_NewTransient(kColorObjectClass, 0);
  EXPECT_EQ(Send(grey, operation_ColorValue), 0u);
  Send(grey, operation_SetColorValue, Arguments(0xFF808080u));
  EXPECT_EQ(Send(grey, operation_ColorValue), 0xFF808080u);
  EXPECT_EQ(Send(iBlack, operation_ColorValue), 0xFFFFFFFFu) << "black stays black";
}

TEST_F(LinkedImageLineColorTest, TheLineToolDrawsInBlackAndTheDrawingToolShowsThePencilForIt) {
  ASSERT_FALSE(iPrototypeLine.IsNil());
  const RAMReference style = SendForObject(iPrototypeLine, operation_LineStyle);
  ASSERT_FALSE(style.IsNil());
  EXPECT_EQ(SendForObject(style, operation_Color), iBlack);
  EXPECT_EQ(Send(SendForObject(style, operation_Color), operation_ColorValue), 0xFFFFFFFFu);

  ASSERT_FALSE(iPencilImage.IsNil());
  ASSERT_FALSE(iCrayonImage.IsNil());
  const RAMReference tool = Object_NewTransient(kDrawToolClass, 0);
  DrawTool_SetLineStyle(tool, style);
  EXPECT_EQ(SendForObject(tool, operation_Image), iPencilImage);

  // Any other colour is the crayon's.
  const RAMReference red = Object_NewTransient(kLineStyleObjectClass, 0);
  Style_SetColorRGB(red, 0xFF00FFFF);
  ASSERT_NE(SendForObject(red, operation_Color), iBlack);
  DrawTool_SetLineStyle(tool, red);
  EXPECT_EQ(SendForObject(tool, operation_Image), iCrayonImage);
  DrawTool_SetLineStyle(tool, style);
  EXPECT_EQ(SendForObject(tool, operation_Image), iPencilImage);
}

TEST_F(LinkedImageLineColorTest, ANewTextStyleIsBlack) {
  const RAMReference description = Object_NewTransient(kFontDescriptionClass, 0);
  const RAMReference style = TextStyleForFontDescription(description, description);
  ASSERT_FALSE(style.IsNil());
  EXPECT_EQ(SendForObject(style, operation_Color), iBlack);
}

}  // namespace
