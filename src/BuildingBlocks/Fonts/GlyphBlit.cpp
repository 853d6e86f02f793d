#include "BuildingBlocks/Fonts/GlyphBlit.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Glyphs of at most 16 columns drawn into 2-bit rasters keep their rows
// widened to 2-bit pixels in a small table on the host, so that a glyph
// drawn again only shifts and ORs ready words. An entry holds a copy of
// the record it was made from (header and rows) and answers only while the
// record's bytes are still those: changed or reused glyph data simply
// miss. The table has a fixed size and owns no memory.
constexpr uint32_t kWideRowsMost = 32;
constexpr uint32_t kWideEntries = 128;

// Zero-initialised, so that the per-thread table needs no constructor.
struct WideGlyph {
  uint32_t address;
  uint32_t length;  // record bytes held, 0 for an empty entry
  uint8_t record[4 + 2 * kWideRowsMost];
  uint32_t rows[kWideRowsMost];  // row r widened, column 0 at bits 31 and 30
};

thread_local WideGlyph tWideGlyphs[kWideEntries];

// Whether the `length` bytes at `at` (4 or more) are those of `held`,
// compared 8 bytes at a time, the last group overlapping the one before.
bool HoldsRecord(Address at, const uint8_t* held, uint32_t length) {
  auto same = [&](uint32_t from, uint32_t count) {
    uint64_t stored = 0, kept = 0;
    if (count == 8) Board::ReadBytes(at + from, &stored, 8);
    else Board::ReadBytes(at + from, &stored, 4);
    std::memcpy(&kept, held + from, count);
    return stored == kept;
  };
  if (length < 8) return same(0, 4) && same(length - 4, 4);
  for (uint32_t i = 0; i + 8 < length; i += 8)
    if (!same(i, 8)) return false;
  return same(length - 8, 8);
}

WideGlyph& WideSlot(Address record) { return tWideGlyphs[(record.Value() * 2654435761u) >> 25]; }

// The widened rows of the narrow record at `record` (`length` bytes, rows
// of `rowBytes` each), entered when they are not held yet; null when it is
// too tall for an entry.
const uint32_t* WideRows(Address record, uint32_t length, uint32_t height, uint32_t rowBytes) {
  if (height > kWideRowsMost) return nullptr;
  WideGlyph& entry = WideSlot(record);
  if (entry.address == record.Value() && entry.length == length && HoldsRecord(record, entry.record, length))
    return entry.rows;
  Board::ReadBytes(record, entry.record, length);
  const auto& widen = Table1To2();
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* row = entry.record + 4 + r * rowBytes;
    entry.rows[r] = uint32_t(widen[row[0]]) << 16 | (rowBytes == 2 ? widen[row[1]] : 0u);
  }
  entry.length = length;
  entry.address = record.Value();
  return entry.rows;
}

// The 2-bit writer of a narrow glyph from its widened rows. Each row is
// ORed into the two raster words from the one of its first ink as one
// 8-byte access, ink or not, whenever the second word still holds columns
// inside the limit; else only the first word can hold ink. The choice
// follows the limit, not the glyph, so it does not mispredict on varied
// glyphs, and writing back an unchanged word inside the limit is harmless.
void BlitWideRows(const GlyphTarget& target, const uint32_t* wide, uint32_t from, uint32_t to, int32_t y,
                  int32_t cutLeft, int32_t first, int32_t visible) {
  // The columns up to the last visible one, two bits each (at most 16 of
  // them: the shift stays within 32); those cut off at the left leave the
  // word when it is shifted by the cut.
  const uint32_t shift = 2 * uint32_t(first & 15), cut = 2 * uint32_t(cutLeft);
  const uint32_t wideColumns = uint32_t(~(~uint64_t(0) >> (cut + 2 * uint32_t(visible))) >> 32);
  const uint32_t stride = target.row;
  Address word = target.base + uint32_t(y) * stride + uint32_t(first >> 4) * 4;
  if (((first >> 4) + 1) * 16 >= target.limit.right) {
    for (uint32_t r = from; r < to; ++r, word = word + stride)
      Board::Store32(word, Board::Load32(word) | ((wide[r] & wideColumns) << cut) >> shift);
    return;
  }
  for (uint32_t r = from; r < to; ++r, word = word + stride) {
    const uint64_t bits = uint64_t((wide[r] & wideColumns) << cut) << (32 - shift);
    uint64_t stored;  // the two words as they lie in memory, most significant byte first
    Board::ReadBytes(word, &stored, 8);
    stored |= std::endian::native == std::endian::little ? __builtin_bswap64(bits) : bits;
    Board::WriteBytes(word, &stored, 8);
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
  if (size - offset - 4 < height * rowBytes) return false;  // at most 255 rows of 4 bytes: no overflow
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
  } else if (const uint32_t* wide = narrow ? WideRows(data + offset, 4 + height * rowBytes, height, rowBytes) : nullptr) {
    BlitWideRows(target, wide, uint32_t(from), uint32_t(to), top + from, cutLeft, first, keep - cutLeft);
  } else {
    (narrow ? BlitRows<1, true> : BlitRows<1, false>)(target, rows, rowBytes, uint32_t(from), uint32_t(to),
                                                      top + from, columns, cutLeft, first);
  }
  return true;
}
