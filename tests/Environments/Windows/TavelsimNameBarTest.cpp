// The name bar end to end in Tavelsim on the linked image, headless: a
// scene gone to from the boot scene, then a press and release of the mouse
// over the bar's step-back area, which reaches the bar as one pen input
// through the real tools, and the boot scene is current again with the
// scene left first in the history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "HeadlessTavelsim.h"

namespace {

namespace fs = std::filesystem;

constexpr ClassNumber kSceneClass{277};

struct Seen {
  uint32_t boot = 0;            // the boot scene
  uint32_t second = 0;          // the scene gone to
  uint32_t beforeTap = 0;       // the current scene when the tap came
  uint32_t afterTap = 0;        // and once it was handled
  uint32_t firstInHistory = 0;  // the history's first scene then
  uint32_t touches = 0;
};
Seen gSeen;

uint32_t Direct(RAMReference object) {
  return Object_HasObject(object.Value()) ? Object_DirectID(object).Value() : 0;
}

// The real tools, watched: the scene before and after each touch.
void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  ++gSeen.touches;
  gSeen.beforeTap = Direct(CurrentScene());
  DispatchTouchTarget(tool, target, input);
  gSeen.afterTap = Direct(CurrentScene());
  gSeen.firstInHistory = Direct(RAMReference(uint32_t(ObjectMethod(iHistoryList.Value(), operation_At, Arguments(1u)))));
}

void GoToASecondSceneAndTapTheStepBack() {
  {
    SimulatorEntry entry(true);
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference second = Object_NewTransient(kSceneClass, HostWord(&parameters));
    const std::u16string name = u"Second";
    ObjectMethod(second.Value(), operation_SetName,
                 Arguments(NewTextFromCharacters(name.data(), uint32_t(name.size())).Value()));
    Scene_SetFlag(second, SceneFlag::kAddToHistory, true);
    ObjectMethod(second.Value(), operation_GoTo);
    RedrawNow();
    gSeen.second = Direct(second);
    gSeen.boot = Direct(iBootScene);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
  }
  // The screen's row 8 shows in the window's row 9; the step-back area is
  // at the bar's right end.
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, 470, 9, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, 470, 9, 0});
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimNameBarTest : public ::testing::Test {
 protected:
  TavelsimNameBarTest() {
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
    gSeen = {};
  }
  ~TavelsimNameBarTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    unsetenv("TAVEL_REGISTRY");
  }

  testsupport::TempDir dir;
};

TEST_F(TavelsimNameBarTest, ATapOnTheStepBackAreaReturnsToTheBootScene) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &GoToASecondSceneAndTapTheStepBack);
  ASSERT_EQ(RunTavelsim(start), 0);
  ASSERT_EQ(gSeen.touches, 1u);
  ASSERT_NE(gSeen.second, 0u);
  EXPECT_EQ(gSeen.beforeTap, gSeen.second);
  EXPECT_EQ(gSeen.afterTap, gSeen.boot);
  EXPECT_NE(gSeen.boot, 0u);
  EXPECT_EQ(gSeen.firstInHistory, gSeen.second);
}

}  // namespace
