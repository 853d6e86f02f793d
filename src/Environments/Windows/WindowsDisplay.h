// The host's side of the simulated screen: the image the screen object is
// shown on (the main window) and the blit of a changed raster box of the
// screen's 4-bit pixels into it. Every blit is also recorded (the last
// kDrawnPixelsRecordSize), so that the host's diagnostics can tell what the
// system asked to show.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"
#include "Utilities/Geometry.h"

namespace Host {
class Window;
}

// The handle the screen object keeps as its cookie: the main window.
inline constexpr uint32_t kMainWindowHandle = 1;
inline constexpr uint32_t kDrawnPixelsRecordSize = 64;
// Index 0 white to 15 black.
inline constexpr uint8_t kScreenGrayTable[16] = {255, 233, 211, 192, 170, 160, 150, 140,
                                                 130, 120, 110, 88,  66,  44,  22,  0};

// The host's screen image, made once a run; answers the main window.
uint32_t CreateHostScreenImage();

struct DrawnPixels {
  Address pixels{};
  PixelBox box;         // the raster box
  int32_t h = 0, v = 0;  // where raster (0, 0) goes in the window
  int32_t width = 0, height = 0;  // the raster's
  bool operator==(const DrawnPixels&) const = default;
};
// The window the screen image is painted on: the program's main window
// unless another is set (null: the main window again).
void SetScreenImageWindow(Host::Window* window);
Host::Window* ScreenImageWindow();

// Paints the box of the 4-bit raster (rows of `width` pixels, whole words)
// into the main window, shifted by (h, v) and cut to the window.
void DrawPixelsInDIB(Address pixels, const PixelBox& box, int32_t h, int32_t v, int32_t width, int32_t height);
const std::vector<DrawnPixels>& DrawnPixelsRecord();
void ClearDrawnPixelsRecord();

// A rectangle of a host window that needs no repaint (the system showed it
// itself): left, top, right, bottom in window pixels.
struct HostRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const HostRect&) const = default;
};
void ValidateHostRect(uint32_t window, const HostRect& rect);
const std::vector<HostRect>& ValidatedRects();
void ClearValidatedRects();
