// The host's picture services, as the simulator's screen and picture code
// expects them of a desktop: the 40-byte device-independent bitmap header
// (little-endian, as the bitmap format stores it), logical palettes with a
// stock palette that is never deleted, device bitmaps behind 32-bit
// handles, and drawing of device-independent bitmaps into a window's
// client pixels. Everything is in-process; nothing reaches a real graphics
// system, so the headless window and tests read exactly what was drawn.
//
// Colours of a colour table are stored blue, green, red, reserved; palette
// entries red, green, blue, flags. A colour value (ColorRef) is red in the
// low byte, then green, then blue.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Host {

class Window;

inline constexpr uint32_t kBitmapInfoHeaderSize = 40;
enum BitmapCompression : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

struct BitmapInfoHeader {
  uint32_t size = kBitmapInfoHeaderSize;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows bottom first
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
  bool operator==(const BitmapInfoHeader&) const = default;
};
// None when fewer than 40 bytes are given.
std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const uint8_t> bytes);
void WriteBitmapInfoHeader(const BitmapInfoHeader& header, std::span<uint8_t, kBitmapInfoHeaderSize> bytes);

struct ColorQuad {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
  bool operator==(const ColorQuad&) const = default;
};
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};
using ColorRef = uint32_t;
constexpr ColorRef RGB(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
inline constexpr uint32_t kInvalidColor = 0xFFFFFFFF;

// Rows of a device-independent bitmap are padded to 32 bits.
constexpr uint32_t DibRowBytes(uint32_t width, uint32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

// Palettes. A palette holds 1 to 256 entries; 0 is no palette.
using PaletteHandle = uint32_t;
PaletteHandle CreatePalette(std::span<const PaletteEntry> entries);
// False for the stock palette and for a handle that names none.
bool DeletePalette(PaletteHandle palette);
// The host's default palette (20 colours); it is never deleted.
PaletteHandle StockPalette();
std::vector<PaletteEntry> PaletteEntries(PaletteHandle palette);
// The index of the entry nearest the colour by squared RGB distance, the
// first on a tie; kInvalidColor for no palette.
uint32_t NearestPaletteIndex(PaletteHandle palette, ColorRef color);
// Palettes made and not yet deleted, the stock palette not counted.
uint32_t LivePaletteCount();
// Whether the host's display works through a hardware palette (it does not:
// the window shows true colour).
bool DisplayUsesPalette();
// Realising a palette on this display: the number of system-palette entries
// that changed (0 when the palette already matches the one realised last).
uint32_t RealizePalette(PaletteHandle palette);

// Device bitmaps: a host bitmap keeps its pixels as a device-independent
// bitmap of its own depth, rows bottom first.
using BitmapHandle = uint32_t;
struct DeviceBitmap {
  BitmapInfoHeader header;  // width, height, bit count; compression kBiRgb
  std::vector<ColorQuad> colors;
  std::vector<uint8_t> bits;
};
// The header's size and depth (1, 4, 8, 16, 24 or 32 bits) must match the
// bits given; 0 otherwise.
BitmapHandle CreateBitmap(DeviceBitmap bitmap);
bool DeleteBitmap(BitmapHandle bitmap);
const DeviceBitmap* FindBitmap(BitmapHandle bitmap);
uint32_t LiveBitmapCount();
// The bitmap's pixels read out at the given depth, as the host hands them
// over: at 1 bit black and white, at 4 bits the 16 standard colours (the
// stock palette's first and last eight), at 8 bits the palette's entries
// (up to 256), each pixel the nearest of them; 16 bits 5-5-5, 24 and 32
// bits blue, green, red. None for no bitmap or another depth.
std::optional<DeviceBitmap> ReadBitmapBits(BitmapHandle bitmap, uint16_t bitCount, PaletteHandle palette);

// The height of a window that fills the desktop's usable area; the
// windowing back end installs its reader (none: the headless 320).
uint32_t FullScreenClientHeight();
void SetFullScreenHeightReader(uint32_t (*reader)());

// Drawing a device-independent bitmap (rows bottom first, colours from its
// table) into the window's client pixels. Both cut what falls outside the
// client area and the source; both answer the scan lines drawn.
struct DibSource {
  const BitmapInfoHeader* header;
  std::span<const ColorQuad> colors;
  std::span<const uint8_t> bits;
};
// A w x h block of the source whose bottom-left corner is (srcX, srcY)
// (y counted up from the bitmap's bottom row) lands at window (x, y).
uint32_t SetDibitsToWindow(Window& window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY,
                           const DibSource& source);
// The source block (srcX, srcY from the bottom, srcW x srcH) stretched over
// the window block (x, y, w, h) by nearest pixel.
uint32_t StretchDibitsToWindow(Window& window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                               int32_t srcY, int32_t srcW, int32_t srcH, const DibSource& source);
// Fills the whole client area with one colour (0x00RRGGBB).
void FillClient(Window& window, uint32_t rgb);

}  // namespace Host
