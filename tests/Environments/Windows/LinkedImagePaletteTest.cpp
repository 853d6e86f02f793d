// The palette window on the booted linked image: shown, it holds the stamp
// cabinet, its level's one category's content, and is titled with the user
// level's name at either level; the touch tool is chosen while it shows,
// and the tool chosen before comes back when it goes unless another was
// chosen meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/OrvikWindow.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"

namespace {

class LinkedImagePaletteTest : public ::testing::Test {
 protected:
  LinkedImagePaletteTest() { PowerOnSimulatedDevice(); }
  ~LinkedImagePaletteTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Named(const char* name) { return Object_DirectID(IndexicalByName(name)); }
  static RAMReference Window() { return Named("iOrvikWindow"); }
  static std::u16string Title() {
    return TextCharacters(RAMReference(uint32_t(ObjectMethod(Window().Value(), operation_Name))));
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImagePaletteTest, BothLevelsOpenOnTheStampCabinetTitledStamps) {
  ASSERT_TRUE(Object_Implements(Window(), ClassNumber{175}));
  const RAMReference cabinet = Named("iStampDrawers");
  for (const bool authoring : {false, true}) {
    SCOPED_TRACE(authoring ? "authoring level" : "user level");
    OrvikWindow_SetAuthoringMode(Window(), authoring);
    Window_Show(Window());
    ASSERT_TRUE(Window_IsOnScreen(Window()));
    EXPECT_EQ(OrvikWindow_AuthoringMode(Window()), false) << "showing follows the system's level";
    OrvikWindow_SetAuthoringMode(Window(), authoring);
    EXPECT_EQ(OrvikWindow_AuthoringMode(Window()), authoring);
    EXPECT_EQ(Viewable_Superview(cabinet), Window());
    EXPECT_EQ(Viewable_Count(Window()), 1u) << "the category's content, not the category";
    // The authoring level has a single category too, so it keeps the user
    // level's name.
    EXPECT_EQ(Title(), u"Stamps");
    Window_Hide(Window());
  }
}

TEST_F(LinkedImagePaletteTest, TheToolChosenBeforeComesBackUnlessAnotherWasChosenMeanwhile) {
  const RAMReference touch = Named("iTouchTool"), other = Named("iConstrainedTouchTool");
  ASSERT_NE(touch, other);
  struct Case {
    const char* name;
    RAMReference before;
    RAMReference meanwhile;  // nil: none chosen while the window shows
    RAMReference after;
  } cases[] = {
      {"the tool before comes back", other, nilObject, other},
      {"a tool chosen meanwhile stays", touch, other, other},
      {"the touch tool before stays", touch, nilObject, touch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseableTool_SetTool(c.before);
    Window_Show(Window());
    EXPECT_EQ(Object_DirectID(ChooseableTool_GetTool()), touch) << "the touch tool while the palette shows";
    if (!c.meanwhile.IsNil()) ChooseableTool_SetTool(c.meanwhile);
    Window_Hide(Window());
    EXPECT_EQ(Object_DirectID(ChooseableTool_GetTool()), c.after);
    EXPECT_TRUE(iSavedTool.IsNil()) << "the palette keeps no tool once it has gone";
  }
}

}  // namespace
