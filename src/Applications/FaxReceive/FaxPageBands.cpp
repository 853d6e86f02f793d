/*
 * Draws a page through one reused band and holds the arithmetic for the card's height, storage
 * message and dragging. Bands above the clip are skipped without decoding, and each drawn band is
 * copied out before the next overwrites it.
 */
#include "Applications/FaxReceive/FaxPageBands.h"

#include <algorithm>
#include <cstdlib>

#include "Applications/FaxReceive/FaxLineCache.h"
#include "Platform/Board/SimulatedMemory.h"

using Board::Address;

namespace {

constexpr uint32_t kRowBytes = 216;
constexpr uint32_t kPixel = 0x100;
// Line counts beyond this would take the height past a coordinate.
constexpr uint32_t kMostLines = 0x7FFFFF;

// Replaces the first `/n/` of `text` by `value`.
void Map(std::string& text, const std::string& key, const std::string& value) {
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at, key.size(), value);
}

}  // namespace

uint32_t DrawFaxPageBands(const FaxPageImage& page, const FaxBand& band, uint32_t clipTop, uint32_t clipBottom,
                          const CopyFaxBand& copy) {
  uint32_t decoded = 0;
  bool ended = false;
  for (uint32_t top = 0; top < page.lineCount; top += kFaxBandRows) {
    if (clipBottom <= top) break;
    const uint32_t rows = std::min(kFaxBandRows, page.lineCount - top);
    if (top + rows <= clipTop) continue;
    uint32_t drawn = 0;
    // Once a band comes up short the page has ended, so later bands are filled grey without
    // decoding.
    if (!ended) {
      drawn = DrawFaxLines(page.image, page.size, page.cache, page.entries, top, rows, band.rows, band.rowBytes);
      decoded += drawn;
      ended = drawn < rows;
    }
    // The band still holds the previous band's pixels, so rows that were not drawn must be
    // overwritten.
    for (uint32_t row = drawn; row < rows; ++row)
      Board::FillBytes(band.rows + row * band.rowBytes, kUnstoredRowByte, kRowBytes);
    copy(top, rows);
  }
  return decoded;
}

uint32_t FaxMinimumHeight(uint32_t lineCount) { return std::max(std::min(lineCount, kMostLines), 256u) * kPixel; }

std::string FaxMeasureText(uint32_t bytes) {
  std::string text = "This page uses /1/./2/K of storage.";
  Map(text, "/1/", std::to_string(bytes / 1024));
  // Tenths are cut off, not rounded, and never pass 9: 1536 bytes leave 512, and 512 * 5 / 512 is
  // 5, giving 1.5K.
  Map(text, "/2/", std::to_string((bytes % 1024) * 5 / 512));
  return text;
}

int32_t ConstrainFaxMove(int32_t dh, int32_t left, int32_t right, int32_t areaLeft, int32_t areaRight) {
  if (dh == 0) return 0;
  const int64_t leftMost = int64_t(areaLeft) + 0x500;
  const int64_t rightMost = int64_t(areaRight) - 0x4100;
  // The result can be shorter than dh or reverse it: with areaLeft 0, left 0x300 and dh 0x400, the
  // move is 0x200. The left limit is tested first and wins.
  if (int64_t(left) + dh > leftMost) return int32_t(leftMost - left);
  if (int64_t(right) + dh < rightMost) return int32_t(rightMost - right);
  return dh;
}

bool FaxDragStepDue(int32_t dh, int32_t dv, uint32_t elapsed) {
  // Widened first, since the magnitude of the lowest 32-bit value does not fit in 32 bits.
  const int64_t h = std::llabs(int64_t(dh));
  const int64_t v = std::llabs(int64_t(dv));
  if (h > 0xC00 || v > 0xC00) return true;
  return elapsed >= 667 && (h > 0x400 || v > 0x400);
}
