// What the blitter tests share: the pixel world with the blitter's
// operations, and three stand-ins for what the blitter calls by number:
//   - a raster canvas, a Canvas that answers the raster-reading operations
//     from an inner pixel map with its rows delivered bottom up (its row y
//     is the inner map's row top + bottom - 1 - y), so that sources are
//     fetched the way a mirrored map fetches them;
//   - a scan conversion of clip paths that takes a pixel by whether its
//     centre is inside the path, delivering bands of equal rows (empty ones
//     with no runs), unlocking and locking around an allocation of its own
//     before every band, and counting what it did;
//   - a colour well of solid greys (no dithering).
// Also a per-pixel reference of the transfers (the rules pixel by pixel,
// the clip by membership) and pixel helpers over raw storage.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "BuildingBlocks/Graphics/BlitLines.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/DepthConversion.h"
#include "PixelWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

inline constexpr ClassNumber kRasterCanvasClass{1251};

struct ScanConversionRecord {
  uint32_t calls = 0;
  uint32_t bands = 0;
  uint32_t emptyBands = 0;
  uint32_t multiRowBands = 0;
  // Called while unlocked before every band (a test may move memory).
  std::function<void()> whileUnlocked;
};

class BlitWorld : public PixelWorld {
 protected:
  explicit BlitWorld(uint32_t heapSize = 0x80000);
  ~BlitWorld();

 public:
  static ScanConversionRecord& ScanConversions();
  // The inner map of the raster canvases made since the world began.
  RAMReference NewRasterCanvas(RAMReference inner);

  // Raw pixels of a map's raster (storage column x, row y).
  static uint32_t PixelAt(RAMReference map, int32_t x, int32_t y);
  static void SetPixelAt(RAMReference map, int32_t x, int32_t y, uint32_t value);
  // A canvas's pixel by the rows it delivers (a raster canvas mirrored).
  static uint32_t CanvasPixelAt(RAMReference canvas, int32_t x, int32_t y);
  static PixelBox RasterBounds(RAMReference canvas);
  static int16_t PowerOf(RAMReference canvas);
  // Every pixel of the raster, row by row.
  static std::vector<uint32_t> Snapshot(RAMReference map);
  static void Randomize(RAMReference map, uint32_t seed);

  // The operations, sent.
  static void Copy(RAMReference dst, RAMReference clip, Box dstBox, RAMReference src, Box srcBox, uint32_t mode);
  static void Mask(RAMReference dst, RAMReference clip, Box dstBox, RAMReference mask, Box maskBox, RAMReference src,
                   Box srcBox, uint32_t mode);
  static void Fill(RAMReference dst, RAMReference clip, Box dstBox, RAMReference mask, Box maskBox, uint32_t colour,
                   uint32_t mode);
  static void Match(RAMReference dst, RAMReference clip, Box dstBox, RAMReference src, Box srcBox, bool inverted,
                    uint32_t colour, uint32_t mode);
};

// The reference: what each transfer must leave, computed pixel by pixel
// from the maps before the call (the destination is changed in `expected`,
// a Snapshot of it).
namespace reference {

enum class Kind : uint8_t { copy, mask, fill, match };
struct BlitCall {
  Kind kind = Kind::copy;
  RAMReference destination;
  RAMReference clip;
  Box dstBox;
  RAMReference a;  // source, or mask
  Box aBox;
  RAMReference b;  // MaskPixels' source
  Box bBox;
  uint32_t colour = 0;
  bool inverted = false;
  uint32_t mode = 0;
};
std::vector<uint32_t> Expected(const BlitCall& call);
// A source pixel of power q as a pixel of power p.
uint32_t Convert(uint32_t value, int16_t q, int16_t p);
uint32_t Combine(uint32_t d, uint32_t s, uint32_t maskBits, uint32_t mode, int16_t p);
uint32_t GreyLevel(uint32_t colour, int16_t power);

}  // namespace reference
