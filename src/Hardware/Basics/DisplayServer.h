// The display server as far as the boot needs it, until the display driver
// exists: the frame buffer (480 x 320 pixels at depth 2, in the board's
// screen memory), BootBlit, which draws a boot picture straight into it, and
// SetDisplayEnabled. The calls are recorded for the tests and the
// diagnostics.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kScreenWidth = 480;
inline constexpr uint32_t kScreenHeight = 320;
inline constexpr uint32_t kScreenDepth = 2;
inline constexpr uint32_t kScreenRowBytes = kScreenWidth * kScreenDepth / 8;

// What BootBlit draws: pixels of `imageDepth` bits, rows padded to whole
// bytes, `imageSize` pixels wide and high, with their top left at `origin`;
// the whole screen is cleared first when `clearScreenFirst` is set.
struct BootBlitParameters {
  Address imagePixels;
  int32_t imageSizeH = 0, imageSizeV = 0;
  int32_t originH = 0, originV = 0;
  uint32_t imageDepth = 0;
  uint8_t clearScreenFirst = 0;
};

namespace DisplayServer {

Address FrameBuffer();
// The pixel (0 to 3) at h, v of the frame buffer.
uint32_t PixelAt(uint32_t h, uint32_t v);

// Only pictures of the screen's depth are drawn (others are counted and
// left out); what lies outside the screen is clipped.
void BootBlit(const BootBlitParameters& parameters);
void SetDisplayEnabled(bool enabled);

bool DisplayEnabled();
uint32_t BootBlitCount();
BootBlitParameters LastBootBlit();
// Display off, nothing recorded; the frame buffer is left as it is.
void Reset();

}  // namespace DisplayServer
