// The simulator's boot screen: the system's DrawBootScreen calls
// DrawHostBootScreen in place of the device's logo, and it draws the boot
// picture into the window.
#pragma once

#include <cstdint>

void DrawHostBootScreen();
// Makes it the system's boot-screen drawing (once per program).
void InstallHostBootScreen();
// How often the boot screen was drawn since the program started.
uint32_t HostBootScreensDrawn();
