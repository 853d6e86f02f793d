// A gadget end to end in a headless Tavelsim on the linked image: the host
// mouse taps a control bar gadget (the trash's, the palette's) through the
// pen's whole way and its titled window opens (where the window places
// itself); a tap on the window's close box hides it and the screen is back
// pixel for pixel. The screen is pictured before, open and closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/Window.h"

namespace {

using namespace headless_tavelsim;

struct PixelBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Holds(int32_t h, int32_t v) const { return h >= left && h < right && v >= top && v < bottom; }
};
PixelBox InPixels(const Box& box) {
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

struct Seen {
  std::vector<Pixels> pictures;  // before, open, closed
  bool open = false, closed = true, titled = false;
  Box gadget{}, content{};
  PixelBox bounds;
  uint32_t touches = 0;
  // The palette: the stamp cabinet in the open window with a drawer open.
  bool cabinetShown = false;
  uint32_t openDrawer = 0;
};
Seen gSeen;
// The indexicals of the gadget the test taps and of its window.
const char* gGadgetName = "iTrashGadget";
const char* gWindowName = "iTrashWindow";

RAMReference Gadget() { return Object_DirectID(IndexicalByName(gGadgetName)); }
RAMReference GadgetWindow() { return Object_DirectID(IndexicalByName(gWindowName)); }

void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}
void TapCentreOf(const Box& box) { TapAt((box.left + box.right) / 512, (box.top + box.bottom) / 512); }

void Follow(RAMReference tool, RAMReference target, RAMReference input) {
  const uint32_t n = ++gSeen.touches;
  gSeen.pictures.push_back(WindowPixels(MainWindow()));
  DispatchTouchTarget(tool, target, input);
  const RAMReference window = GadgetWindow();
  if (n == 1) {
    gSeen.open = Window_IsOnScreen(window);
    Viewable_ContentBox(window, &gSeen.content);
    Box bounds{};
    Viewable_BoundsBox(window, &bounds);
    gSeen.bounds = InPixels(bounds);
    const RAMReference cabinet = Object_DirectID(IndexicalByName("iStampDrawers"));
    gSeen.cabinetShown = Viewable_Superview(cabinet) == window && Viewable_OnScreen(cabinet);
    gSeen.openDrawer = uint32_t(ObjectMethod(cabinet.Value(), operation_ActiveDrawer));
    // The close box: the title bar's right end, or the content's corner.
    gSeen.titled = TitledWindow_TitleHeight(window) > 0;
    const Box title = TitledWindow_TitleBox(window);
    if (gSeen.titled)
      TapAt(title.right / 256 - 2, (title.top + title.bottom) / 512);
    else
      TapAt(gSeen.content.right / 256 - 2, gSeen.content.top / 256 + 2);
  } else if (n == 2) {
    gSeen.closed = !Window_IsOnScreen(window);
    TapAt(240, 200);  // the scene's empty middle, for the last picture
  } else {
    MainLoop()->Post({Host::MessageKind::kClose});
  }
}

void TapTheGadget() {
  {
    SimulatorEntry entry(true);
    gSeen.pictures.push_back(WindowPixels(MainWindow()));
    Viewable_ContentBox(Gadget(), &gSeen.gadget);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &Follow});
  }
  TapCentreOf(gSeen.gadget);
}

Pixels::value_type At(const Pixels& pixels, int32_t h, int32_t v) {
  return pixels[size_t((v + 1) * kWindowWidth + h)] & 0xFFFFFF;
}

class LinkedImageGadgetWindowTest : public ::testing::Test {
 protected:
  LinkedImageGadgetWindowTest() {
    gSeen = {};
    gGadgetName = "iTrashGadget";
    gWindowName = "iTrashWindow";
  }
  ~LinkedImageGadgetWindowTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
  }

  // Runs the tap on the gadget, the tap on the close box and one in the
  // empty middle, and checks the screen: open, the window changed it inside
  // its bounds only; closed, it is as before.
  void TapOpenAndClose(const std::string& picture) {
    const TavelsimStart start = HeadlessStart(folder.dir, &TapTheGadget);
    ASSERT_EQ(RunTavelsim(start), 0);
    // Taken at each touch: before the first, and what each touch left.
    ASSERT_EQ(gSeen.pictures.size(), 4u);
    Picture(picture + "-before", gSeen.pictures[0]);
    Picture(picture + "-window-open", gSeen.pictures[2]);
    Picture(picture + "-window-closed", gSeen.pictures[3]);

    EXPECT_TRUE(gSeen.open);
    EXPECT_TRUE(gSeen.closed) << "the close box hides the window";
    const Pixels &before = gSeen.pictures[0], &open = gSeen.pictures[2], &closed = gSeen.pictures[3];
    size_t outside = 0, inside = 0, after = 0;
    for (int32_t v = 0; v < kWindowHeight - 1; ++v)
      for (int32_t h = 0; h < kWindowWidth; ++h) {
        if (At(open, h, v) != At(before, h, v)) (gSeen.bounds.Holds(h, v) ? inside : outside)++;
        if (At(closed, h, v) != At(before, h, v)) ++after;
      }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(inside, 100u);
    EXPECT_EQ(after, 0u);
  }

  Folder folder;
};

TEST_F(LinkedImageGadgetWindowTest, ATapOnTheTrashGadgetOpensItsWindowAndTheCloseBoxHidesIt) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  TapOpenAndClose("gadget");
}

// The palette window opens on the stamp cabinet with its first drawer open.
TEST_F(LinkedImageGadgetWindowTest, ATapOnThePaletteGadgetOpensThePaletteOnTheStampCabinet) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gGadgetName = "iOrvikHatGadget";
  gWindowName = "iOrvikWindow";
  TapOpenAndClose("palette");
  EXPECT_TRUE(gSeen.cabinetShown);
  EXPECT_EQ(gSeen.openDrawer, 1u);
}

}  // namespace
