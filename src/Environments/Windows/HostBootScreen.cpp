#include "Environments/Windows/HostBootScreen.h"

#include "Boot/DeviceIndependent/BootLogo.h"

namespace {
uint32_t gBootScreensDrawn = 0;
}  // namespace

// The picture itself is the window's (its boot picture drawing); until the
// window draws pictures the boot screen is only counted.
void DrawHostBootScreen() { ++gBootScreensDrawn; }

void InstallHostBootScreen() { gDrawHostBootScreen = &DrawHostBootScreen; }
uint32_t HostBootScreensDrawn() { return gBootScreensDrawn; }
