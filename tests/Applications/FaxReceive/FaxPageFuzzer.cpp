// Fuzz target of the stored-page readers: any bytes, read as a line count
// and a page's records, are indexed, decoded and drawn; and the same bytes
// received as image data are walked into a small page. Lengths, cache
// entries and drawn rows must stay inside the data, the cache and the band.
// The page's data ends where the committed main RAM ends, so that a read
// past it faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Applications/FaxReceive/FaxPageWalk.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::Address;

constexpr uint32_t kRowBytes = 216;
constexpr uint32_t kBandRows = 72;
constexpr uint32_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xE7;
constexpr uint32_t kWalkCapacity = 4096;
const Address kEnd = Board::kMainRAM.base + Board::kDefaultMainRAMSize;
const Address kBand = Board::kMainRAM.base + 0x100000;
const Address kCache = Board::kMainRAM.base + 0x200000;
const Address kTable = Board::kMainRAM.base + 0x10000;
const Address kWalkPage = kEnd - kWalkCapacity;

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadPage(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint32_t lineCount = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
  const uint32_t length = uint32_t(std::min<size_t>(size - 4, 0x40000));
  const Address page = kEnd - length;
  Board::WriteBytes(page, data + 4, length);
  const uint32_t entries = LineCacheEntries(lineCount, length);
  Check(entries <= length + 4);
  FillLineCache(page, length, kCache, entries);
  for (uint32_t k = 1; k < entries; ++k) {
    const uint32_t entry = Board::Load32(kCache + 4 * k);
    Check(length == 0 || entry < length);
    Check(entry >= Board::Load32(kCache + 4 * (k - 1)));
  }
  for (uint32_t start = 0; start < length; ++start)
    Check(DecodeFaxLine(page + start, page + length, kFaxLineWidth) <= length - start);
  const uint32_t rowStride = kRowBytes + 2 * kGuard;
  Board::FillBytes(kBand, kGuardByte, rowStride * kBandRows);
  for (uint32_t first = 0; first < std::min(lineCount, entries); first += kBandRows) {
    const uint32_t drawn = DrawFaxLines(page, length, kCache, entries, first, kBandRows, kBand + kGuard, rowStride);
    Check(drawn <= kBandRows);
    if (drawn < kBandRows) break;
  }
  for (uint32_t row = 0; row < kBandRows; ++row)
    for (uint32_t k = 0; k < kGuard; ++k) {
      Check(Board::Load8(kBand + row * rowStride + k) == kGuardByte);
      Check(Board::Load8(kBand + row * rowStride + kGuard + kRowBytes + k) == kGuardByte);
    }
}

void WalkPage(const uint8_t* data, size_t size) {
  FaxPageWalk walk(kWalkPage, kWalkCapacity, kTable);
  uint32_t fills = 0;
  for (size_t k = 0; k < size; ++k) fills += walk.Take(data[k]) ? 1 : 0;
  Check(fills <= 1);
  Check(walk.Finish() <= kWalkCapacity);
  Check(walk.LineCount() <= size * 8 / 12 + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool poweredOn = [] {
    Board::PowerOnBoard();
    WriteBitReverseTable(kTable);
    return true;
  }();
  (void)poweredOn;
  ReadPage(data, size);
  WalkPage(data, size);
  return 0;
}
