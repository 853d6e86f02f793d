// The graphics calls of the touch indicator and of touch scaling for tests
// that run without the graphics classes (the programs draw on the real
// canvases, BuildingBlocks/Graphics/TouchIndicatorCanvas.h): a pretend
// screen canvas of 480 x 320 pixels at 256 units a pixel (boxes in screen
// units), a buffer canvas behind it, and every drawing call recorded in
// order (the last 64), so that a test can read what the indicator drew and
// erased.
//
// EnterIndicatorGraphics installs the calls into the touch indicator and
// the screen's geometry into touch scaling.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

namespace indicator_graphics {

inline constexpr uint32_t kScreenCanvas = 1;
inline constexpr uint32_t kBufferCanvas = 2;
inline constexpr int32_t kUnitsPerPixel = 256;
inline constexpr int32_t kScreenWidthPixels = 480;
inline constexpr int32_t kScreenHeightPixels = 320;

enum class Call : uint8_t { kDrawImage, kCopyPixelsToScreen, kSetPixelMapPixels, kMaskPixels };

struct Drawing {
  Call call = Call::kDrawImage;
  uint32_t canvas = 0;  // the current canvas at the call
  uint32_t clip = 0;    // the current clip at the call
  RAMReference image;  // the image drawn, the pixel map, or the frame's pixels
  RAMReference mask;
  Dot at;
  Box box;     // what was copied, or the destination square
  Box source;  // the source square of MaskPixels
};

void EnterIndicatorGraphics();
// The screen canvas disappears (0) or comes back.
void SetScreenCanvasPresent(bool present);
void SetScreenUpsideDown(bool upsideDown);
// The current canvas and clip as the layer keeps them (to see that the
// indicator puts them back).
uint32_t CurrentCanvas();
uint32_t CurrentClip();
void SetCurrentCanvasAndClip(uint32_t canvas, uint32_t clip);

// The screen canvas's bounds and a dot pinned into a box.
Box CanvasBounds(uint32_t canvas);
Dot PinDot(Dot dot, const Box& box);
// The box an image covers drawn at a dot: its 16 x 16 pixels centred there.
Box ImageBoundsBox(RAMReference image, Dot at);

// The drawings since the last clear, oldest first (at most the last
// kDrawingRecordSize).
inline constexpr uint32_t kDrawingRecordSize = 64;
std::vector<Drawing> Drawings();
void ClearDrawings();
// The screen canvas present, upright, no current canvas or clip, nothing
// drawn.
void Reset();

}  // namespace indicator_graphics
