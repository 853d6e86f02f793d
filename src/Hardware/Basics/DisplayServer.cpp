/*
 * Draws boot images straight into the simulated frame buffer, one packed pixel at a time, and lets
 * callers read pixels back. BootBlit notes each request, clears the screen if asked, then copies
 * the visible part of the image through ImagePixel and SetPixel. Reset clears the notes and the
 * enabled flag but leaves the frame buffer alone.
 */
#include "Hardware/Basics/DisplayServer.h"

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"

namespace DisplayServer {

namespace {

TAVEL_SYSTEM_GLOBAL constinit bool gEnabled = false;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gBlits = 0;
TAVEL_SYSTEM_GLOBAL constinit BootBlitParameters gLastBlit{};

constexpr uint32_t kPixelsPerByte = 8 / kScreenDepth;

void SetPixel(uint32_t h, uint32_t v, uint32_t pixel) {
  const Address byte = Board::kFrameBufferAddress + v * kScreenRowBytes + h / kPixelsPerByte;
  // The leftmost pixel sits in the highest bits. At depth 2, h = 5 is the second pixel of byte 1,
  // so the shift is 8 - 2 * 2 = 4.
  const uint32_t shift = 8 - kScreenDepth * (h % kPixelsPerByte + 1);
  const uint8_t old = Board::Load8(byte);
  Board::Store8(byte, uint8_t((old & ~(3u << shift)) | ((pixel & 3u) << shift)));
}

uint32_t ImagePixel(const BootBlitParameters& p, uint32_t h, uint32_t v) {
  // Image rows are padded to whole bytes: 5 pixels at depth 2 are 10 bits, hence 2 bytes.
  const uint32_t rowBytes = (uint32_t(p.imageSizeH) * kScreenDepth + 7) / 8;
  const uint8_t byte = Board::Load8(p.imagePixels + v * rowBytes + h / kPixelsPerByte);
  return (byte >> (8 - kScreenDepth * (h % kPixelsPerByte + 1))) & 3u;
}

}  // namespace

Address FrameBuffer() { return Board::kFrameBufferAddress; }

uint32_t PixelAt(uint32_t h, uint32_t v) {
  if (h >= kScreenWidth || v >= kScreenHeight) return 0;
  const uint8_t byte = Board::Load8(Board::kFrameBufferAddress + v * kScreenRowBytes + h / kPixelsPerByte);
  return (byte >> (8 - kScreenDepth * (h % kPixelsPerByte + 1))) & 3u;
}

void BootBlit(const BootBlitParameters& p) {
  ++gBlits;
  gLastBlit = p;
  if (p.clearScreenFirst)
    for (uint32_t offset = 0; offset < Board::kFrameBufferSize; offset += 4)
      Board::Store32(Board::kFrameBufferAddress + offset, 0);
  // Checked after the count and the clearing, so a request without a drawable image still counts
  // and can blank the screen.
  if (p.imageDepth != kScreenDepth || p.imagePixels.IsNil() || p.imageSizeH <= 0 || p.imageSizeV <= 0) return;
  for (int32_t v = 0; v < p.imageSizeV; ++v) {
    // 64-bit sums keep an extreme origin from overflowing before it is clipped.
    const int64_t screenV = int64_t(p.originV) + v;
    if (screenV < 0 || screenV >= int64_t(kScreenHeight)) continue;
    for (int32_t h = 0; h < p.imageSizeH; ++h) {
      const int64_t screenH = int64_t(p.originH) + h;
      if (screenH < 0 || screenH >= int64_t(kScreenWidth)) continue;
      SetPixel(uint32_t(screenH), uint32_t(screenV), ImagePixel(p, uint32_t(h), uint32_t(v)));
    }
  }
}

void SetDisplayEnabled(bool enabled) { gEnabled = enabled; }
bool DisplayEnabled() { return gEnabled; }
uint32_t BootBlitCount() { return gBlits; }
BootBlitParameters LastBootBlit() { return gLastBlit; }

void Reset() {
  gEnabled = false;
  gBlits = 0;
  gLastBlit = {};
}

}  // namespace DisplayServer
