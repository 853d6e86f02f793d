// HostPixelMap: the host-side bitmap every picture passes through between
// the system and the host: a pixel block with its size, depth (1, 2, 4, 8,
// 16 or 24 bits) and, up to 8 bits, a host palette. Rows are packed to 32
// bits, the row length of the system's generic pixel storage, so rows pass
// between the two unchanged.
//
// Row order: a map made from the system's pixels holds its top row first;
// one read from a host bitmap or a packed bitmap holds its bottom row
// first, as the host gives them. FlipRows turns one order into the other.
//
// A map starts empty; each constructor fills it, and any failure on the way
// leaves lastError non-zero (0xFFFF for an internal failure) and IsValid
// false, with the failed check "FALSE" in the debug log. A map owns its
// pixels and its palette unless it hands them over (DetachBits,
// DetachPalette); the stock palette is never deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Host/HostGraphics.h"

inline constexpr uint16_t kInternalPixelMapError = 0xFFFF;

// The row length of a map of that width and depth.
constexpr uint32_t HostPixelMapRowBytes(uint32_t width, uint32_t depth) {
  return ((width * depth + 7) / 8 + 3) / 4 * 4;
}

class HostPixelMap {
 public:
  HostPixelMap() = default;
  ~HostPixelMap();
  HostPixelMap(const HostPixelMap&) = delete;
  HostPixelMap& operator=(const HostPixelMap&) = delete;

  // Constructors: each expects an empty map.
  void LoadFromResource(uint32_t resource, uint16_t depth, Host::PaletteHandle target);
  // Zeroed pixels; without colours the palette is the display's.
  void Create(uint32_t width, uint32_t height, uint16_t depth,
              std::optional<std::span<const Host::ColorQuad>> colors = std::nullopt);
  // The requested depth becomes its class: 0, 1 -> 1; 2 to 4 -> 4; 5 to 8
  // -> 8; more -> 24.
  void CreateFromHostBitmap(Host::BitmapHandle bitmap, uint16_t depth, Host::PaletteHandle target);
  void CreateFromHostBitmapWithColors(Host::BitmapHandle bitmap, uint16_t depth,
                                      std::span<const Host::ColorQuad> colors);
  void CreateFromPackedBitmap(std::span<const uint8_t> packed, uint16_t depth, Host::PaletteHandle target);

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint16_t Depth() const { return m_Depth; }
  uint32_t RowBytes() const { return HostPixelMapRowBytes(width_, m_Depth); }
  uint32_t ImageSize() const { return RowBytes() * height_; }
  bool IsValid() const { return lastError_ == 0; }
  uint16_t LastError() const { return lastError_; }
  Host::PaletteHandle Palette() const { return m_Palette; }
  bool PaletteIsStock() const { return paletteIsStock_; }
  bool HasBits() const { return m_pPixelBits.has_value(); }

  // The pixel block (empty with the failed check when there is none).
  std::span<uint8_t> Bits();
  std::vector<uint8_t> DetachBits();
  void AttachBits(std::vector<uint8_t> bits);
  Host::PaletteHandle DetachPalette();
  void SetDepth(uint16_t depth);

  bool Allocate(uint32_t width, uint32_t height, uint16_t depth);
  // Above 8 bits no palette. With colours, the first 2^depth of them (as
  // many as there are); without, the stock palette on this display.
  bool SetPaletteFromColors(uint16_t depth, std::optional<std::span<const Host::ColorQuad>> colors);
  // Releases the map's palette and makes one of the first 256 entries of
  // the given palette.
  void CopyPalette(Host::PaletteHandle palette);
  void ReleasePalette();

  // The header of the pixels as they are (BI_RGB) and the palette's
  // colours as a colour table.
  Host::BitmapInfoHeader BitmapInfo() const;
  std::vector<Host::ColorQuad> ColorTable() const;
  void CopyBitsOut(std::span<uint8_t> destination) const;
  // BI_RLE4 decodes the source; anything else is copied as it is.
  bool CopyBitsIn(std::span<const uint8_t> source, const Host::BitmapInfoHeader& header);
  // A packed bitmap: header, colour table or masks, pixels; every size in it
  // is checked against the block.
  bool LoadPackedBitmap(std::span<const uint8_t> packed);
  // Header, colour table and pixels as one block; empty when there are no
  // pixels.
  std::vector<uint8_t> MakePackedBitmap() const;
  // A host bitmap of the pixels (flipped to bottom first around the call);
  // 0 on failure.
  Host::BitmapHandle MakeHostBitmap();
  // Converts the pixels to the depth, each to the nearest colour of the
  // target palette; the mask source (a packed BI_BITFIELDS bitmap) gives
  // a 16-bit source's channel masks.
  void ConvertDepth(uint16_t depth, Host::PaletteHandle target, std::span<const uint8_t> maskSource = {});
  // Swaps row i with row height - 1 - i.
  void FlipRows();

 private:
  void InternalError(const char* file, uint32_t line);
  void SetMasks(std::span<const uint8_t> maskSource);
  bool DecodeRle4(std::span<const uint8_t> source);

  std::optional<std::vector<uint8_t>> m_pPixelBits;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint16_t m_Depth = 0;
  Host::PaletteHandle m_Palette = 0;
  uint16_t lastError_ = 0;
  bool paletteIsStock_ = false;
  uint32_t masks_[3] = {};           // red, green, blue
  uint8_t rightShifts_[3] = {};
  uint8_t leftShifts_[3] = {};
};
