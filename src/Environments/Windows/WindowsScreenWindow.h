// WindowsScreenWindow (class 1218, superclass HostPixels): the simulated
// device's screen, a 4-bit map at resolution 256 over the screen's content
// box, drawn into its own raster and shown on the host's main window. It
// keeps the buffer (+44) and the drag buffer (+48), the two plain pixel
// maps aligned with it that become the buffer and drag-buffer canvases.
//
// The high boot makes one per power cycle (CreateHostBootObject, in place
// of the device's screens over the frame buffer).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kWindowsScreenWindowClass{1218};
inline constexpr uint32_t kScreenWindowBufferOffset = 44;
inline constexpr uint32_t kScreenWindowDragBufferOffset = 48;
inline constexpr uint32_t kWindowsScreenWindowFieldsSize = 52;
inline constexpr uint8_t kSimulatedScreenDepth = 4;
inline constexpr int16_t kSimulatedScreenResolution = 256;

// The screen viewable's content box; the whole screen until the view
// system answers it.
Box ScreenContentBox();

void WindowsScreenWindow_Init(RAMReference self);
RAMReference WindowsScreenWindow_Buffer(RAMReference self);
RAMReference WindowsScreenWindow_DragBuffer(RAMReference self);

// The first call of a power cycle makes the screen object (and so the
// three canvases); later calls do nothing. Power-off forgets it.
void CreateHostBootObject();
void ForgetScreenWindow();

std::span<const SystemMethod> WindowsScreenWindowOperations();
// The routines of HostPixels and WindowsScreenWindow, and the boot's hook.
void InstallScreenWindowRoutines();
