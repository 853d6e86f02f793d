// The host's copy of the simulated screen and the pictures that cross to
// the host. The display is a 4-bit device-independent bitmap over the
// 16-gray table, 480 pixels wide and as tall as a full-screen window,
// rows bottom first; each update copies one rectangle of the system's
// screen pixels into it and draws that rectangle into the target window,
// 1:1 or through the zoom, moved by the view offsets.
//
// Pictures handed to the system (CopyPicture, NewDrawingContext) are host
// pixel maps behind 32-bit picture handles, so that a system record can
// keep one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Environments/Windows/HostPixelMap.h"
#include "Platform/Board/Address.h"
#include "Platform/Host/HostGraphics.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

namespace Host {
class Window;
}

// The handle the screen object keeps as its cookie: the main window.
inline constexpr uint32_t kMainWindowHandle = 1;
inline constexpr uint32_t kScreenBitmapWidth = 480;
inline constexpr uint16_t kScreenBitmapDepth = 4;
// Index 0 white to 15 black.
inline constexpr uint8_t kScreenGrayTable[16] = {255, 233, 211, 192, 170, 160, 150, 140,
                                                 130, 120, 110, 88,  66,  44,  22,  0};
// The kinds of a host picture.
inline constexpr uint32_t kHostBitmapPicture = 64;
inline constexpr uint32_t kPackedBitmapPicture = 128;

// Sets up the display (once a run) and answers the main window.
uint32_t CreateHostScreenImage();

// The window the screen is drawn into: the main window unless another is
// set (null: the main window again).
void SetScreenImageWindow(Host::Window* window);
Host::Window* ScreenImageWindow();
// The view transform: zoom (used only while set) and offsets in window
// pixels, subtracted from where the screen is drawn.
void SetScreenZoom(bool zoomed, float factor);
void SetScreenOffsets(int32_t h, int32_t v);
float ScreenZoomFactor();
int32_t ScreenOffsetH();
int32_t ScreenOffsetV();

// Makes the screen bitmap, its palette and header once; later calls do
// nothing. A failure leaves it unset and updates are ignored.
void SetUpDisplay();
bool DisplaySetUp();
// The screen bitmap's pixels (rows bottom first) and its height.
std::span<const uint8_t> ScreenBitmapPixels();
uint32_t ScreenBitmapHeight();
Host::PaletteHandle ScreenPalette();
// Forgets the display (the end of the program; tests).
void TearDownDisplay();

struct HostRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const HostRect&) const = default;
};
// Copies rows top to bottom - 1, bytes of pixels left to right - 1, of the
// system's 4-bit screen pixels (rows of the bitmap's row length) into the
// screen bitmap, screen row y into image row y + lineOffset, and draws
// them into the window. Rows that would fall outside the bitmap are cut.
void UpdateScreenRect(Address source, const HostRect& rect, int32_t lineOffset);
// The screen update of a redraw: the raster box of the pixels (rows of
// `width` pixels) clipped to the screen, shown `v` rows down.
void DrawPixelsInDIB(Address pixels, const PixelBox& box, int32_t h, int32_t v, int32_t width, int32_t height);
// Realises the screen palette for the window; a change of the system
// palette invalidates the whole window.
bool RealizeScreenPalette(Host::Window* window);
void FillWindowBlack();
// A white client with the boot picture in its middle.
void DrawBootPicture();
// The system's boot screen in the simulator: the boot picture.
void DrawHostBootScreen();

// A host pixel map for the host's picture slots: 1- and 2-bit maps become
// 4-bit through the screen palette; the map is consumed.
struct ClipboardImage {
  Host::BitmapHandle bitmap = 0;
  uint32_t width = 0, height = 0, depth = 0;
};
ClipboardImage ClipboardImageFromMap(std::unique_ptr<HostPixelMap> map);

// Host pictures (the host side of the system's picture operations).
using HostPicture = uint32_t;  // 0: none
HostPixelMap* FindHostPicture(HostPicture picture);
HostPicture KeepHostPicture(std::unique_ptr<HostPixelMap> map);
std::unique_ptr<HostPixelMap> TakeHostPicture(HostPicture picture);
uint32_t LiveHostPictureCount();

uint32_t PictureDepth();
// The data is a host bitmap handle (kind 64) or the address of a packed
// bitmap of `size` bytes in host memory (kind 128).
PixelDot PictureSize(uintptr_t data, uint32_t size, uint32_t kind);  // h width, v height
// A 4-bit map through the screen palette; none for another kind or a
// picture that cannot be read.
HostPicture CopyPicture(uintptr_t data, uint32_t size, uint32_t kind);
void DisposePicture(HostPicture picture);
// Converts to the destination's depth (1 or 2 bits) and copies the rows
// into the pixel map's pixels, bottom row of the map first; the picture
// keeps no pixels afterwards.
void DrawPicture(HostPicture picture, RAMReference destination, uint32_t depth);
// An empty map to draw a picture in, its pixels in the system's memory.
struct DrawingContext {
  HostPicture picture = 0;
  uint32_t rowBytes = 0;
  Address pixels{};
};
DrawingContext NewDrawingContext(uint32_t depth, uint32_t width, uint32_t height);
// The context's map with what the system drew in it.
HostPicture CopyBitsToDrawingContext(HostPicture context);
// A 4-bit (or deeper) packed bitmap of the picture on the host clipboard,
// bottom row first; the picture is consumed.
void CopyImageToClipboard(HostPicture picture);

// A rectangle of a host window that needs no repaint (the system showed it
// itself): left, top, right, bottom in window pixels.
void ValidateHostRect(uint32_t window, const HostRect& rect);
const std::vector<HostRect>& ValidatedRects();
void ClearValidatedRects();
