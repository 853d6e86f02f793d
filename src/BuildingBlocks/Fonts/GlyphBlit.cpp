#include "BuildingBlocks/Fonts/GlyphBlit.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/DepthConversion.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

// The glyph row left-aligned in a word (bit 31 is column 0).
uint32_t ReadGlyphRow(Address row, uint32_t bytes) {
  if (bytes == 1) return uint32_t(Board::Load8(row)) << 24;
  if (bytes == 2) return uint32_t(Board::Load8(row)) << 24 | uint32_t(Board::Load8(row + 1)) << 16;
  return uint32_t(Board::Load8(row)) << 24 | uint32_t(Board::Load8(row + 1)) << 16 |
         uint32_t(Board::Load8(row + 2)) << 8 | Board::Load8(row + 3);
}

// ORs `bits` (bit 127 first) into the halfwords from `at` on, skipping the
// halfwords it leaves alone, so nothing past the last ink is touched.
void OrHalfwords(Address at, unsigned __int128 bits) {
  for (int shift = 112; bits != 0 && shift >= 0; shift -= 16, at = at + 2) {
    const uint16_t part = uint16_t(bits >> shift);
    if (part == 0) continue;
    Board::Store16(at, uint16_t(Board::Load16(at) | part));
    bits &= ~(static_cast<unsigned __int128>(0xFFFF) << shift);
  }
}

// A glyph row of 1-bit pixels widened to 2-bit ones (bit 63 first).
uint64_t Widen(uint32_t bits) {
  const auto& table = Table1To2();
  uint64_t wide = 0;
  for (int i = 0; i < 4; ++i) wide = wide << 16 | table[(bits >> (24 - 8 * i)) & 0xFF];
  return wide;
}

}  // namespace

bool BlitGlyphRecord(const GlyphTarget& target, Address data, uint32_t size, uint32_t offset, int32_t x,
                     int32_t baseline) {
  if (offset > size || size - offset < 4) return false;
  const int32_t vertOffset = int8_t(Board::Load8(data + offset));
  const int32_t horizOffset = int8_t(Board::Load8(data + offset + 1));
  const uint32_t height = Board::Load8(data + offset + 2), width = Board::Load8(data + offset + 3);
  if (width == 0 || width > 32) return false;
  const uint32_t rowBytes = GlyphRowBytes(width);
  if ((size - offset - 4) / rowBytes < height) return false;
  if (target.power > 1) return true;
  const int32_t left = x + horizOffset;
  // The columns of the glyph inside the limit, as a mask over its row word.
  const int32_t cutLeft = std::max<int32_t>(0, target.limit.left - left);
  const int32_t keep = std::min<int32_t>(int32_t(width), target.limit.right - left);
  if (cutLeft >= keep) return true;
  const uint32_t columns = (0xFFFFFFFFu >> cutLeft) & ~(keep >= 32 ? 0u : 0xFFFFFFFFu >> keep);
  const int32_t first = left + cutLeft;
  for (uint32_t r = 0; r < height; ++r) {
    const int32_t y = baseline + vertOffset + int32_t(r);
    if (y < target.limit.top || y >= target.limit.bottom) continue;
    const uint32_t bits = (ReadGlyphRow(data + offset + 4 + r * rowBytes, rowBytes) & columns) << cutLeft;
    if (bits == 0) continue;
    const Address row = target.base + uint32_t(y) * target.row;
    if (target.power == 0) {
      OrHalfwords(row + uint32_t(first >> 4) * 2, static_cast<unsigned __int128>(bits) << (96 - (first & 15)));
    } else {
      OrHalfwords(row + uint32_t(first >> 3) * 2,
                  static_cast<unsigned __int128>(Widen(bits)) << (64 - 2 * (first & 7)));
    }
  }
  return true;
}
