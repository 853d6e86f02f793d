/*
 * Coded lines vary in length, so the records are walked once from the start to note where each
 * begins, and a line can then be drawn without decoding those before it. The cache must be filled
 * from the same image and size before lines are drawn through it.
 */
#include "Applications/FaxReceive/FaxLineCache.h"

#include <algorithm>

#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Platform/Board/SimulatedMemory.h"

using Board::Address;

namespace {

constexpr uint8_t kWhiteLine = 0x02;
constexpr uint8_t kEndOfPage = 0x0F;
constexpr uint32_t kRowBytes = kFaxLineWidth / 8;

// The length of the record at `offset`, tag included.
uint32_t RecordLength(Address image, uint32_t size, uint32_t offset) {
  if (Board::Load8(image + offset) == kWhiteLine) return 1;
  return 1 + DecodeFaxLine(image + offset + 1, image + size, kFaxLineWidth);
}

}  // namespace

uint32_t LineCacheEntries(uint32_t lineCount, uint32_t size) { return std::min(lineCount, size) + 4; }

uint32_t FillLineCache(Address image, uint32_t size, Address cache, uint32_t entries) {
  uint32_t offset = 0;
  uint32_t entry = 1;
  if (size != 0) {
    for (; entry < entries; ++entry) {
      if (Board::Load8(image + offset) == kEndOfPage) break;
      const uint32_t length = RecordLength(image, size, offset);
      // A coded record whose end is not found measures up to the end of the data, so it stops the
      // walk here and offset stays below size for the next tag read. With size 10, a 4-byte record
      // at 6 stops it at 6.
      if (length >= size - offset) break;
      offset += length;
      Board::Store32(cache + 4 * entry, offset);
    }
  }
  if (entries != 0) Board::Store32(cache, 0);
  for (; entry < entries; ++entry) Board::Store32(cache + 4 * entry, offset);
  return offset;
}

uint32_t DrawFaxLines(Address image, uint32_t size, Address cache, uint32_t entries, uint32_t first, uint32_t count,
                      Address rows, uint32_t rowBytes) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t line = first + k;
    if (line >= entries) return k;
    const uint32_t offset = Board::Load32(cache + 4 * line);
    // An empty image has entries of 0, which this test turns away before a tag is read.
    if (offset >= size) return k;
    const Address row = rows + k * rowBytes;
    const uint8_t tag = Board::Load8(image + offset);
    if (tag == kEndOfPage) return k;
    if (tag == kWhiteLine)
      Board::FillBytes(row, 0, kRowBytes);
    else
      DecodeUnscaledFaxLine(image + offset + 1, image + size, row, kFaxLineWidth);
  }
  return count;
}
