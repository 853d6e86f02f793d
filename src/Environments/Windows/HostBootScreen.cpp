#include "Environments/Windows/HostBootScreen.h"

#include "Boot/DeviceIndependent/BootLogo.h"
#include "Environments/Windows/WindowsDisplay.h"

namespace {
uint32_t gBootScreensDrawn = 0;

// The boot picture goes into the window (nothing before the window exists);
// the count lets a run see the system ask for it.
void DrawAndCountHostBootScreen() {
  ++gBootScreensDrawn;
  DrawHostBootScreen();
}
}  // namespace

void InstallHostBootScreen() { gDrawHostBootScreen = &DrawAndCountHostBootScreen; }
uint32_t HostBootScreensDrawn() { return gBootScreensDrawn; }
