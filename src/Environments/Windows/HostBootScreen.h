// The simulator's boot screen: the system's DrawBootScreen calls the host's
// boot picture drawing (WindowsDisplay's DrawHostBootScreen) in place of the
// device's logo.
#pragma once

#include <cstdint>

// Makes it the system's boot-screen drawing (once per program).
void InstallHostBootScreen();
// How often the boot screen was drawn since the program started.
uint32_t HostBootScreensDrawn();
