// Tool buttons on the booted linked image: a tap makes the button's tool
// current (a drawing tool other than the eraser becomes the last drawing
// tool too) and a second tap returns to the touch tool; only a drawing
// tool's button shows and edits its line style and colour.
#include <gtest/gtest.h>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/ToolButton.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

namespace {

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
bool Same(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
}

struct ToolKind {
  const char* name;
  ClassNumber toolClass;
  bool drawing;  // becomes the last drawing tool
  bool styled;   // its button edits its line style and colour
};
const ToolKind kTools[] = {
    {"pen", ClassNumber(DrawTool_), true, true},
    {"eraser", ClassNumber(EraseTool_), false, false},
    {"text field tool", ClassNumber(TextFieldTool_), false, false},
    {"touch tool", ClassNumber(TouchTool_), false, false},
};

class LinkedImageToolButtonTest : public ::testing::Test {
 protected:
  LinkedImageToolButtonTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageToolButtonTest() override { PowerOffSimulatedDevice(); }

  static RAMReference NewButton(RAMReference tool) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
    ToolButton_SetTool(button, tool);
    return button;
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageToolButtonTest, ATapChoosesTheButtonsToolAndASecondTapPutsItDown) {
  for (const ToolKind& kind : kTools) {
    if (kind.toolClass == ClassNumber(TouchTool_)) continue;
    SCOPED_TRACE(kind.name);
    ChooseableTool_SetTouchTool();
    iLastDrawingTool = nilObject;
    const RAMReference tool = Object_NewTransient(kind.toolClass, 0);
    const RAMReference button = NewButton(tool);
    ASSERT_TRUE(Object_Implements(button, kToolButtonClass));
    Send(button, operation_Action);
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), tool));
    EXPECT_EQ(Same(iLastDrawingTool, tool), kind.drawing);
    if (!iToolGadget.IsNil()) {
      EXPECT_FALSE(Viewable_Highlighted(Object_DirectID(iToolGadget)));
    }
    Send(button, operation_Action);
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), iTouchTool)) << "a second tap puts the tool down";
    EXPECT_EQ(Same(iLastDrawingTool, tool), kind.drawing) << "and leaves the last drawing tool";
  }
  // A button without a tool changes nothing.
  const RAMReference pen = Object_NewTransient(ClassNumber(DrawTool_), 0);
  ChooseableTool_SetTool(pen);
  Send(NewButton(nilObject), operation_Action);
  EXPECT_TRUE(Same(ChooseableTool_GetTool(), pen));
}

TEST_F(LinkedImageToolButtonTest, OnlyADrawingToolsButtonShowsAndEditsItsLineStyleAndColour) {
  for (const ToolKind& kind : kTools) {
    SCOPED_TRACE(kind.name);
    const RAMReference tool = Object_NewTransient(kind.toolClass, 0);
    const bool hasStyle = Object_Implements(tool, kHasLineStyleAttributeClass);
    const RAMReference first = Object_NewTransient(kLineStyleObjectClass, 0);
    if (hasStyle) Send(tool, operation_SetLineStyle, Arguments(first.Value()));
    const RAMReference button = NewButton(tool);
    EXPECT_EQ(CanEditLineStyleAndColor(tool), kind.styled);
    EXPECT_EQ(RAMReference(Send(button, operation_LineStyle)).IsNil(), !kind.styled);

    // A colour dropped on the button of a tool whose style it does not
    // edit leaves the style alone (the linked image has no colour class yet
    // for the pen's own case).
    if (hasStyle && !kind.styled) {
      const RAMReference before = HasLineStyleAttribute_LineStyle(tool);
      Send(button, operation_SetPartColor, Arguments(0xFF0000u, 1u));
      EXPECT_TRUE(Same(HasLineStyleAttribute_LineStyle(tool), before));
    }

    const RAMReference second = Object_NewTransient(kLineStyleObjectClass, 0);
    Send(second, operation_SetLineWidth, Arguments(3u));
    const RAMReference held = hasStyle ? HasLineStyleAttribute_LineStyle(tool) : nilObject;
    Send(button, operation_SetLineStyle, Arguments(second.Value()));
    if (hasStyle) {
      EXPECT_EQ(!Same(HasLineStyleAttribute_LineStyle(tool), held), kind.styled);
    }
  }
}

TEST_F(LinkedImageToolButtonTest, TheImageIsTheToolsAndWithoutAToolTheButtonsOwn) {
  const RAMReference own = iPencilImage, pictured = iCrayonImage;
  ASSERT_FALSE(own.IsNil() || pictured.IsNil());
  const RAMReference tool = Object_NewTransient(ClassNumber(DrawTool_), 0);
  Send(tool, operation_SetImage, Arguments(pictured.Value()));
  const NewStampParameters parameters{own.Value(), 0, {0, 0}};
  const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
  EXPECT_TRUE(Same(RAMReference(Send(button, operation_Image)), own));
  ToolButton_SetTool(button, tool);
  EXPECT_TRUE(Same(RAMReference(Send(button, operation_Image)), pictured));
}

// With the option key down at the touch's start, a drawing tool's button
// opens the line style window on itself instead of being pressed; the
// window goes when the button it edits for is about to hide, and stays for
// another button's.
TEST_F(LinkedImageToolButtonTest, TheOptionKeyOpensTheLineStyleWindowOnADrawingToolsButtonUntilItHides) {
  const NewViewableParameters loose{0, {0, 0}};
  iEditStylesWindow = Object_NewTransient(kGadgetWindowClass, HostWord(&loose));
  const RAMReference window = iEditStylesWindow;
  const auto touch = [](bool option) {
    const TouchInputParameters parameters{0, {0, 0}, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  };
  const RAMReference eraserButton = NewButton(Object_NewTransient(ClassNumber(EraseTool_), 0));
  Send(eraserButton, operation_Touch, Arguments(touch(true).Value()));
  EXPECT_FALSE(Viewable_OnScreen(window)) << "an eraser's button has no style to edit";

  const RAMReference pen = NewButton(Object_NewTransient(ClassNumber(DrawTool_), 0));
  Send(pen, operation_Touch, Arguments(touch(false).Value()));
  EXPECT_FALSE(Viewable_OnScreen(window)) << "without the option key the button is pressed";
  EXPECT_TRUE(Same(RAMReference(Send(pen, operation_Touch, Arguments(touch(true).Value()))), pen));
  EXPECT_TRUE(Viewable_OnScreen(window));
  EXPECT_TRUE(Same(GadgetWindow_Target(window), pen));

  const RAMReference other = NewButton(Object_NewTransient(ClassNumber(DrawTool_), 0));
  Send(other, operation_AboutToHide);
  EXPECT_TRUE(Viewable_OnScreen(window)) << "another button's hiding leaves the window";
  Send(pen, operation_AboutToHide);
  EXPECT_FALSE(Viewable_OnScreen(window));
  iEditStylesWindow = nilObject;
}

}  // namespace
