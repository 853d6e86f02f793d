// The pixel world with the simulated screen's classes defined over their
// routines: HostPixels and WindowsScreenWindow above the indirect map, with
// room for a few screens (each with its two buffers) in the heap.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Environments/Windows/HostPixels.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsScreenWindow.h"

class HostPixelsWorld : public PixelWorld {
 protected:
  HostPixelsWorld() : PixelWorld(0x100000) {
    InstallScreenWindowRoutines();
    const std::vector<uint32_t> map{kIndirectPixelMapClass.Value(), kPixelMapClass.Value(), kCanvasClass.Value(), 1};
    std::vector<uint32_t> screen{kHostPixelsClass.Value()};
    screen.insert(screen.end(), map.begin(), map.end());
    world.classes.DefineClass(kHostPixelsClass, {.precedence = map, .operations = EntriesOf(HostPixelsOperations())});
    world.classes.DefineClass(kWindowsScreenWindowClass,
                              {.precedence = screen, .operations = EntriesOf(WindowsScreenWindowOperations())});
    world.SetFixedWords(kHostPixelsClass, kHostPixelsFieldsSize / 4);
    world.SetFixedWords(kWindowsScreenWindowClass, WindowsScreenWindowFields::size / 4);
    ForgetScreenWindow();
  }
  ~HostPixelsWorld() {
    ForgetScreenWindow();
    gCreateHostBootObject = nullptr;
  }

 public:
  // A 480 x 320 host pixel map of 4-bit pixels on the main window.
  RAMReference NewHostPixels() {
    HostPixelsParameters window{kMainWindowHandle};
    RAMReference map = Object_NewNear(kHostPixelsClass, transientCluster, HostWord(&window));
    Alloc(map, {0, 0, 480 * 256, 320 * 256}, {256, 256}, 4, nilObject, kIndirectPixelsClass);
    return map;
  }
};
