// The control bar in Tavelsim, end to end on the linked image booted
// headless: the cold boot puts the bar along the bottom 32 rows of the
// screen with the seven built-in gadgets in their slots, the screen shows
// exactly what the bar draws with its gadgets, and taps of the host mouse
// on the command and trash gadgets go the pen's whole way to open their
// windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/ControlBar/ControlBarGadget.h"
#include "ViewSystem/ControlBar/ControlBarGeometry.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "HeadlessTavelsim.h"

namespace {

using namespace headless_tavelsim;

constexpr int32_t P = 256;
// The bar's content rows on the screen (the window shows them one row
// lower): its origin lies 140 pixels below the screen's centre.
constexpr int32_t kBarTop = 284, kBarBottom = 316;

uint32_t At(const Pixels& pixels, int32_t h, int32_t v) { return pixels[size_t(v) * kWindowWidth + size_t(h)]; }

RAMReference Named(const char* name) {
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (std::string(entry.name) == name) return *entry.global;
  return nilObject;
}

// The built-in gadgets by slot (the tote bag's has no indexical yet).
const char* const kGadgets[] = {"iDeskGadget", "iOrvikHatGadget", "iOrvikLampGadget", nullptr,
                                "iToolGadget", "iKeyboardGadget", "iTrashGadget"};

struct Seen {
  bool barOnScreen = false;
  Box barContent{};
  RAMReference slots[8];
  RAMReference gadgets[8];
  Dot centres[8];
  Pixels booted, oracle, commandShown, commandHidden, trashShown;
  bool commandWindowShown = false, commandWindowHiddenAgain = false, trashWindowShown = false;
};
Seen gSeen;

bool Showing(RAMReference window) {
  SimulatorEntry entry(true);
  return Object_HasObject(window.Value()) && Viewable_OnScreen(Object_DirectID(window));
}

// The pen's way in: the host mouse's press and release on the window (the
// screen's row v is the window's v + 1), served by the simulator's own
// dispatch until the wanted change is seen or the loop has been served
// often enough for any tap.
void TapAt(Dot dot, const std::function<bool()>& done) {
  const int32_t h = dot.h / P, v = dot.v / P + 1;
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, h, v, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, h, v, 0});
  for (int served = 0; served < 20000 && (MouseCaptured() || !done()); ++served) Windows_PumpMessage();
  for (int served = 0; served < 200; ++served) Windows_PumpMessage();  // the redraw after it
}

// The bar drawn with its gadgets into a 4-bit map of the screen's size, as
// the window shows it: its grey levels through the host's table, one row
// lower, over its content; the rest of the window as it was.
Pixels BarOracle(const Pixels& window) {
  const Box screen{0, 0, kWindowWidth * P, kWindowHeight * P};
  const PixelDot resolution{P, P};
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  PixelMap_AllocPixels(map, &screen, &resolution, 4, nilObject, kPixelsClass);
  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  SetCurrentCanvas(map);
  ObjectMethod(iControlBar.Value(), operation_DrawWithContents);
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
  const PixelMapRecord f = ReadPixelMapFields(map);
  const PixelHandle handle = ReadPixelsOf(f.portPixels, nullptr);
  Pixels pixels = window;
  for (int32_t v = kBarTop; v < kBarBottom; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h) {
      const uint8_t byte = Board::Load8(BeginReadPixels(handle.buffer, handle.offset) + uint32_t(v) * f.portRow + uint32_t(h) / 2);
      const uint32_t level = h % 2 == 0 ? byte >> 4 : byte & 0xF;
      pixels[size_t(v + 1) * kWindowWidth + size_t(h)] = kScreenGrayTable[level] * 0x010101u;
    }
  return pixels;
}

void LookAtTheBar() {
  gSeen.booted = WindowPixels(MainWindow());
  {
    SimulatorEntry entry(true);
    const RAMReference bar = Object_DirectID(iControlBar);
    gSeen.barOnScreen = Viewable_Superview(bar) == Object_DirectID(iScreen);
    Viewable_ContentBox(bar, &gSeen.barContent);
    for (uint32_t k = 1; k <= 7; ++k) {
      gSeen.slots[k] = ControlBar_SlotContents(bar, k);
      const RAMReference gadget = kGadgets[k - 1] != nullptr ? Named(kGadgets[k - 1])
                                                             : ObjectList_At(Named("iBuiltInGadgets"), k);
      gSeen.gadgets[k] = gadget.IsNil() ? nilObject : Object_DirectID(gadget);
      gSeen.centres[k] = control_bar_geometry::SlotCenter(ControlBar_Layout(bar), int32_t(k));
    }
    gSeen.oracle = BarOracle(gSeen.booted);
  }
  TapAt(gSeen.centres[3], [] { return Showing(Named("iCommandWindow")); });
  gSeen.commandWindowShown = Showing(Named("iCommandWindow"));
  gSeen.commandShown = WindowPixels(MainWindow());
  TapAt(gSeen.centres[3], [] { return !Showing(Named("iCommandWindow")); });
  gSeen.commandWindowHiddenAgain = !Showing(Named("iCommandWindow"));
  gSeen.commandHidden = WindowPixels(MainWindow());
  TapAt(gSeen.centres[7], [] { return Showing(Named("iTrashWindow")); });
  gSeen.trashWindowShown = Showing(Named("iTrashWindow"));
  gSeen.trashShown = WindowPixels(MainWindow());
  QuitSimulator();
}

class TavelsimControlBarTest : public ::testing::Test {
 protected:
  TavelsimControlBarTest() { gSeen = {}; }
  Folder folder_;
};

TEST_F(TavelsimControlBarTest, TheBootShowsTheBarWithItsGadgetsAndTheirTapsOpenTheirWindows) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  ASSERT_EQ(RunTavelsim(HeadlessStart(folder_.dir, &LookAtTheBar)), 0);
  Picture("tavelsim-control-bar", gSeen.booted);
  Picture("tavelsim-control-bar-commands", gSeen.commandShown);
  Picture("tavelsim-control-bar-trash", gSeen.trashShown);

  // The bar lies along the screen's bottom, 32 rows high.
  EXPECT_TRUE(gSeen.barOnScreen);
  EXPECT_EQ(gSeen.barContent, (Box{0, kBarTop * P, kWindowWidth * P, kBarBottom * P}));
  for (uint32_t k = 1; k <= 7; ++k) {
    ASSERT_FALSE(gSeen.gadgets[k].IsNil()) << k;
    EXPECT_EQ(gSeen.slots[k], gSeen.gadgets[k]) << "slot " << k;
  }

  // The window's bottom rows are the bar as it draws itself with its
  // gadgets, and each slot shows its gadget's black ink.
  size_t differ = 0;
  for (int32_t v = 0; v < kWindowHeight; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h)
      if (At(gSeen.booted, h, v) != At(gSeen.oracle, h, v) && differ++ < 5)
        ADD_FAILURE() << h << ", " << v << ": " << std::hex << At(gSeen.booted, h, v) << " for "
                      << At(gSeen.oracle, h, v);
  EXPECT_EQ(differ, 0u);
  for (uint32_t k = 1; k <= 7; ++k) {
    size_t black = 0;
    const int32_t h0 = gSeen.centres[k].h / P - 12, v0 = gSeen.centres[k].v / P - 10 + 1;
    for (int32_t v = v0; v < v0 + 20; ++v)
      for (int32_t h = h0; h < h0 + 24; ++h) black += At(gSeen.booted, h, v) == 0;
    EXPECT_GT(black, 20u) << "slot " << k << " shows its gadget";
  }

  // A tap on the command gadget opens the command window, a second closes
  // it, and a tap on the trash gadget opens the trash; the bar stays as it
  // was all along.
  EXPECT_TRUE(gSeen.commandWindowShown);
  EXPECT_TRUE(gSeen.commandWindowHiddenAgain);
  EXPECT_TRUE(gSeen.trashWindowShown);
  for (const Pixels* after : {&gSeen.commandShown, &gSeen.commandHidden, &gSeen.trashShown}) {
    size_t changed = 0;
    for (int32_t v = kBarTop; v <= kBarBottom + 1; ++v)
      for (int32_t h = 0; h < kWindowWidth; ++h) changed += At(*after, h, v) != At(gSeen.booted, h, v);
    EXPECT_EQ(changed, 0u);
  }
}

}  // namespace
