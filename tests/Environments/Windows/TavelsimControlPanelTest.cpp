// The desk's way to the control panel end to end in Tavelsim on the linked
// image, headless: the host mouse taps the panel's entrance on the desk,
// which zooms to the control panel with its buttons on the grid; a tap on a
// button goes to its place, and a tap on the name bar's step-back area
// comes back to the panel. Every tap goes the pen's whole way through the
// real tools; the window is pictured after each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DeskOracle.h"
#include "SystemNumbers.h"

#include "Applications/ControlPanel/ControlPanelButton.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/TouchInput.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/SystemServices.h"
#include "TestSupport/PicturePng.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "HeadlessTavelsim.h"

namespace {

namespace fs = std::filesystem;

using Pixels = std::vector<uint32_t>;

struct Seen {
  uint32_t desk = 0, panel = 0;
  std::vector<uint32_t> before, after;  // the current scene around each touch
  std::vector<Pixels> pictures;         // the window after each touch
  std::vector<Box> buttons;             // the panel's buttons once it showed, in pixels
  uint32_t buttonCount = 0, buttonsInTheBox = 0;
  uint32_t tappedButton = 0, tappedDestination = 0;
};
Seen gSeen;

uint32_t Direct(RAMReference object) {
  return Object_HasObject(object.Value()) ? Object_DirectID(object).Value() : 0;
}

// A tap of the host mouse at the screen's pixel (the window shows the
// screen's row v in its row v + 1).
void TapAt(int32_t h, int32_t v) {
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v + 1, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v + 1, 0});
}

RAMReference ButtonBox() {
  const RAMReference panel = Object_DirectID(iControlPanel);
  for (uint32_t i = 1; i <= Viewable_Count(panel); ++i)
    if (Object_Implements(Viewable_At(panel, i), kScrollBoxClass)) return Viewable_At(panel, i);
  return nilObject;
}

Box InPixels(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

// The panel as it showed: its buttons, where they lie; the tap then goes
// to the third.
void TapAButton() {
  const RAMReference box = ButtonBox();
  if (box.IsNil()) {
    MainLoop()->Post({Host::MessageKind::kClose});
    return;
  }
  for (uint32_t i = 1; i <= Viewable_Count(box); ++i) {
    const RAMReference view = Viewable_At(box, i);
    gSeen.buttonsInTheBox += Object_Implements(view, kControlPanelButtonClass);
    if (Object_Implements(view, kControlPanelButtonClass)) gSeen.buttons.push_back(InPixels(view));
  }
  if (gSeen.buttons.size() < 3) {
    MainLoop()->Post({Host::MessageKind::kClose});
    return;
  }
  const RAMReference third = Viewable_At(box, 3);
  gSeen.tappedButton = Direct(third);
  gSeen.tappedDestination = Direct(RAMReference(uint32_t(ObjectMethod(third.Value(), operation_Destination))));
  const Box b = gSeen.buttons[2];
  TapAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

// The real tools, watched: the scene before and after each touch and the
// next tap. Each touch first pictures the window as the last one left it,
// redrawn; a fourth, on the name bar's name, only does that.
void TrackTheTouch(RAMReference tool, RAMReference target, RAMReference input) {
  if (!gSeen.after.empty()) {
    const std::span<uint32_t> pixels = MainWindow()->Pixels();
    gSeen.pictures.emplace_back(pixels.begin(), pixels.end());
  }
  if (gSeen.after.size() == 3) {
    MainLoop()->Post({Host::MessageKind::kClose});
    return;
  }
  gSeen.before.push_back(Direct(CurrentScene()));
  DispatchTouchTarget(tool, target, input);
  gSeen.after.push_back(Direct(CurrentScene()));
  switch (gSeen.after.size()) {
    case 1:
      TapAButton();
      break;
    case 2:
      TapAt(470, 8);  // the name bar's step-back area
      break;
    default:
      TapAt(20, 8);  // the name bar's name, where the last picture is taken
  }
}

void TapThePanelsEntrance() {
  {
    SimulatorEntry entry(true);
    gSeen.desk = Direct(iDesk);
    gSeen.panel = Direct(iControlPanel);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &TrackTheTouch});
  }
  TapAt(56, 52);  // the panel's entrance, at the desk's top left
}

void Picture(const char* name, const Pixels& pixels) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (uint32_t p : pixels) ink.push_back(uint8_t(255 - (p & 0xFF)));
  testsupport::WritePicturePng(name, 480, 320, ink);
}

class TavelsimControlPanelTest : public ::testing::Test {
 protected:
  TavelsimControlPanelTest() {
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/Tavelsim.image", dir / "Tavelsim.image");
    fs::copy_file(std::string(TAVEL_BIN_DIR) + "/System.o", dir / "System.o");
    setenv("TAVEL_REGISTRY", (dir / "registry").c_str(), 1);
    gSeen = {};
  }
  ~TavelsimControlPanelTest() override {
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
    unsetenv("TAVEL_REGISTRY");
  }

  testsupport::TempDir dir;
};

TEST_F(TavelsimControlPanelTest, ATapOnTheEntranceOpensThePanelWhoseButtonLeadsOnAndSteppingBackReturns) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &TapThePanelsEntrance);
  ASSERT_EQ(RunTavelsim(start), 0);
  const char* names[] = {"tavelsim-control-panel", "tavelsim-control-panel-button", "tavelsim-control-panel-back"};
  for (size_t i = 0; i < gSeen.pictures.size() && i < 3; ++i) Picture(names[i], gSeen.pictures[i]);
  ASSERT_NE(gSeen.desk, 0u);
  ASSERT_NE(gSeen.panel, 0u);
  ASSERT_EQ(gSeen.before.size(), 3u);
  ASSERT_EQ(gSeen.after.size(), 3u);

  // The entrance: from the desk to the panel, its seven buttons in the
  // scroll box on three columns and three rows.
  EXPECT_EQ(gSeen.before[0], gSeen.desk);
  EXPECT_EQ(gSeen.after[0], gSeen.panel);
  EXPECT_EQ(gSeen.buttonsInTheBox, 7u);
  std::set<int32_t> columns, rows;
  for (const Box& b : gSeen.buttons) {
    columns.insert(b.left);
    rows.insert(b.top);
  }
  EXPECT_EQ(columns.size(), 3u);
  EXPECT_EQ(rows.size(), 3u);
  // The cells are 120 by 72 in a box of 400 by 240 at (40, 40): the first
  // column's centre 80 in, the first row's 48 down (the three rows
  // centred), so the first button's centre is at (120, 88).
  ASSERT_FALSE(gSeen.buttons.empty());
  const Box first = gSeen.buttons[0];
  EXPECT_EQ((first.left + first.right) / 2, 120);
  EXPECT_EQ((first.top + first.bottom) / 2, 88);
  // The panel paints its own white paper below the name bar: nothing of
  // the desk behind it shows between the buttons (their frames aside) and
  // above the control bar.
  ASSERT_FALSE(gSeen.pictures.empty());
  const auto nearAButton = [](int32_t h, int32_t v) {
    for (const Box& b : gSeen.buttons)
      if (h >= b.left - 2 && h < b.right + 2 && v >= b.top - 2 && v < b.bottom + 2) return true;
    return false;
  };
  size_t notPaper = 0;
  for (int32_t v = 18; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h)
      if (!nearAButton(h, v) && !desk_oracle::UnderTheControlBar(v - 1) &&
          (gSeen.pictures[0][size_t(v * 480 + h)] & 0xFFFFFF) != 0xFFFFFF)
        ++notPaper;
  EXPECT_EQ(notPaper, 0u);

  // The button: to its place; stepping back: to the panel again.
  EXPECT_EQ(gSeen.before[1], gSeen.panel);
  ASSERT_NE(gSeen.tappedDestination, 0u);
  EXPECT_EQ(gSeen.after[1], gSeen.tappedDestination);
  EXPECT_EQ(gSeen.before[2], gSeen.tappedDestination);
  EXPECT_EQ(gSeen.after[2], gSeen.panel);
}

}  // namespace
