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

// ORs the words of `bits` (bit 127 first) into the words from `at` on,
// skipping the words it leaves alone, so nothing past the last ink is
// touched. Rows start on word boundaries, so every word is aligned.
void OrWords(Address at, unsigned __int128 bits) {
  for (int shift = 96; bits != 0; shift -= 32, at = at + 4) {
    const uint32_t part = uint32_t(bits >> shift);
    if (part == 0) continue;
    Board::Store32(at, Board::Load32(at) | part);
    bits &= ~(static_cast<unsigned __int128>(0xFFFFFFFFu) << shift);
  }
}

// The same for at most two words (bit 63 first): glyphs up to 16 columns.
void OrTwoWords(Address at, uint64_t bits) {
  if (const uint32_t high = uint32_t(bits >> 32); high != 0) Board::Store32(at, Board::Load32(at) | high);
  if (const uint32_t low = uint32_t(bits); low != 0) Board::Store32(at + 4, Board::Load32(at + 4) | low);
}

// A glyph row of 1-bit pixels widened to 2-bit ones (bit 63 first).
uint64_t Widen(uint32_t bits) {
  const auto& table = Table1To2();
  uint64_t wide = 0;
  for (int i = 0; i < 4; ++i) wide = wide << 16 | table[(bits >> (24 - 8 * i)) & 0xFF];
  return wide;
}

}  // namespace

namespace {

// ORs the rows from..to of a glyph whose ink starts at column `first`
// (already cut to the limit by `columns`), one writer per depth and width.
template <uint32_t power, bool narrow>
void BlitRows(const GlyphTarget& target, Address rows, uint32_t rowBytes, uint32_t from, uint32_t to, int32_t y,
              uint32_t columns, int32_t cutLeft, int32_t first) {
  const auto& widen = Table1To2();
  Address row = target.base + uint32_t(y) * target.row;
  const Address at = row + (power == 0 ? uint32_t(first >> 5) : uint32_t(first >> 4)) * 4;
  const uint32_t shift = power == 0 ? uint32_t(first & 31) : 2 * uint32_t(first & 15);
  Address word = at;
  for (uint32_t r = from; r < to; ++r, word = word + target.row) {
    const uint32_t bits = (ReadGlyphRow(rows + r * rowBytes, rowBytes) & columns) << cutLeft;
    if (bits == 0) continue;
    if constexpr (power == 0) {
      if constexpr (narrow) OrTwoWords(word, uint64_t(bits) << (32 - shift));
      else OrWords(word, static_cast<unsigned __int128>(bits) << (96 - shift));
    } else {
      if constexpr (narrow) OrTwoWords(word, (uint64_t(widen[bits >> 24]) << 16 | widen[(bits >> 16) & 0xFF]) << (32 - shift));
      else OrWords(word, static_cast<unsigned __int128>(Widen(bits)) << (64 - shift));
    }
  }
}

}  // namespace

bool BlitGlyphRecord(const GlyphTarget& target, Address data, uint32_t size, uint32_t offset, int32_t x,
                     int32_t baseline) {
  if (offset > size || size - offset < 4) return false;
  const uint32_t header = Board::Load32(data + offset);
  const int32_t vertOffset = int8_t(header >> 24), horizOffset = int8_t(header >> 16);
  const uint32_t height = (header >> 8) & 0xFF, width = header & 0xFF;
  if (width == 0 || width > 32) return true;  // no glyph this format can hold: nothing drawn
  const uint32_t rowBytes = GlyphRowBytes(width);
  if ((size - offset - 4) / rowBytes < height) return false;
  if (target.power > 1) return true;
  const int32_t left = x + horizOffset;
  // The columns of the glyph inside the limit, as a mask over its row word,
  // and its rows inside the limit.
  const int32_t cutLeft = std::max<int32_t>(0, target.limit.left - left);
  const int32_t keep = std::min<int32_t>(int32_t(width), target.limit.right - left);
  const int32_t top = baseline + vertOffset;
  const int32_t from = std::max<int32_t>(0, target.limit.top - top);
  const int32_t to = std::min<int32_t>(int32_t(height), target.limit.bottom - top);
  if (cutLeft >= keep || from >= to) return true;
  const uint32_t columns = (0xFFFFFFFFu >> cutLeft) & ~(keep >= 32 ? 0u : 0xFFFFFFFFu >> keep);
  const Address rows = data + offset + 4;
  const int32_t first = left + cutLeft;
  const bool narrow = width <= 16;
  if (target.power == 0) {
    (narrow ? BlitRows<0, true> : BlitRows<0, false>)(target, rows, rowBytes, uint32_t(from), uint32_t(to),
                                                      top + from, columns, cutLeft, first);
  } else {
    (narrow ? BlitRows<1, true> : BlitRows<1, false>)(target, rows, rowBytes, uint32_t(from), uint32_t(to),
                                                      top + from, columns, cutLeft, first);
  }
  return true;
}
