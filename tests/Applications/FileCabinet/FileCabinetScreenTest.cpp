// The file cabinet on a headless Tavelsim: going to a file cabinet scene
// holding the image's main tray shows the tray's current drawer's folder
// names in their tabs' label boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../../Environments/Windows/HeadlessTavelsim.h"
#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Applications/FileCabinet/FolderTrayScene.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Runs a whole headless simulator and hooks one function into its start. That function builds the
// scene, goes to it, handles the inputs, records the state and the window's pixels in globals, and
// posts a close so that the run can end. The checks come after the run has returned and work on
// the recorded values alone.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using headless_tavelsim::Pixels;
constexpr uint32_t kNoColour = 0xFF000000;

// Filled inside the run and read after it, because the start function takes no arguments and
// returns nothing. The test resets it before each run.
struct Seen {
  Pixels shown;
  bool inTheScene = false;
  Box tray{};
} gSeen;
RAMReference gScene;

// The first entry's scope closes before HandleInputs runs, and a second one opens to read the
// result. The pixels are taken last, once the inputs have been handled.
void GoToTheFileCabinet() {
  {
    SimulatorEntry entry(true);
    FolderTray_CreateDrawer(iMainFolderTray);
    // The tray's index is used directly as a list position to find the current drawer.
    const RAMReference drawer = RAMReference(uint32_t(ObjectMethod(
        FolderTray_List(iMainFolderTray).Value(), operation_At, Arguments(FolderTray_Index(iMainFolderTray)))));
    Object_SetName(DrawerStack_AddFolderAt(drawer, 1), NewTextOfCharacters(u"Bills"));
    Object_SetName(DrawerStack_AddFolderAt(drawer, 2), NewTextOfCharacters(u"Letters"));
    const NewViewableParameters at{0, {0, 0}};
    gScene = Object_NewTransient(kFolderTraySceneClass, HostWord(&at));
    Object_SetName(gScene, NewTextOfCharacters(u"File Cabinet"));
    // Colours of none, as the desk's scene has: the screen shows through.
    WriteWordField(gScene, _Viewable_color_fixedOffset_, kNoColour);
    WriteWordField(gScene, _Viewable_altColor_fixedOffset_, kNoColour);
    WriteReferenceField(gScene, folder_tray_scene_fields::kFolderTray, iMainFolderTray);
    Viewable_SwitchContainer(iMainFolderTray, gScene);
    ObjectMethod(gScene.Value(), operation_GoTo);
  }
  HandleInputs();
  {
    SimulatorEntry entry(true);
    gSeen.inTheScene = Object_DirectID(CurrentScene()) == Object_DirectID(gScene);
    Viewable_ContentBox(iMainFolderTray, &gSeen.tray);
  }
  gSeen.shown = headless_tavelsim::WindowPixels(MainWindow());
  // Ends the main loop. Without it RunTavelsim would have no close message from this function to
  // return on.
  MainLoop()->Post({Host::MessageKind::kClose});
}

class FileCabinetScreenTest : public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  // Clears the global reference, so it does not outlive the test.
  ~FileCabinetScreenTest() override { gScene = nilObject; }
};

TEST_F(FileCabinetScreenTest, GoingToTheFileCabinetShowsTheTraysFolderNames) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gSeen = {};
  ASSERT_EQ(RunTavelsim(headless_tavelsim::HeadlessStart(dir, &GoToTheFileCabinet)), 0);
  headless_tavelsim::Picture("file-cabinet", gSeen.shown);
  EXPECT_TRUE(gSeen.inTheScene);
  // An ASSERT, because the counting below indexes the pixels by this size.
  ASSERT_EQ(gSeen.shown.size(), size_t(headless_tavelsim::kWindowWidth * headless_tavelsim::kWindowHeight));
  // Ink in tab 1's label box (8960 to 32000 across and 37120 to 43264 down
  // from the tray's top-left); the screen's row r is the window's r + 1.
  const auto inkIn = [](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    uint32_t ink = 0;
    for (int32_t v = (gSeen.tray.top + top) / 256 + 1; v < (gSeen.tray.top + bottom) / 256 + 1; ++v)
      for (int32_t h = (gSeen.tray.left + left) / 256; h < (gSeen.tray.left + right) / 256; ++h)
        if (h >= 0 && h < headless_tavelsim::kWindowWidth && v >= 0 && v < headless_tavelsim::kWindowHeight)
          ink += gSeen.shown[size_t(v) * headless_tavelsim::kWindowWidth + size_t(h)] != headless_tavelsim::kWhite;
    return ink;
  };
  EXPECT_GT(inkIn(8960, 37120, 32000, 43264), 20u) << "\"Bills\"";
  // Tab 2 is one step (26880 across, 2048 up) on; tab 3 is empty.
  EXPECT_GT(inkIn(8960 + 26880, 37120 - 2048, 32000 + 26880, 43264 - 2048), 20u) << "\"Letters\"";
  // The empty tab must have no ink at all, which shows that the counts above come from the names
  // and not from a tab's outline.
  EXPECT_EQ(inkIn(8960 + 2 * 26880, 37120 - 4096, 32000 + 2 * 26880, 43264 - 4096), 0u) << "tab 3";
}

}  // namespace
