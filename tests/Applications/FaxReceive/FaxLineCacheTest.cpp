/*
 * Checks the sizing and filling of the line cache, and drawing through it, on pages written into
 * the simulated board's memory. An entry is a record's offset in the page, and drawing looks lines
 * up by entry, so the page and its filled cache must be in place first. Hand-written pages fix
 * exact offsets and row bytes; random ones check that offsets, lengths and rows keep their bounds.
 */
#include "Applications/FaxReceive/FaxLineCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"

namespace {

using faxtest::Get;
using faxtest::kCache;
using faxtest::kPage;
using faxtest::kRows;
using faxtest::Put;

class FaxLineCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  // Leaves the page at `at` and its cache at kCache, so a test can go on to draw from both.
  // Entries are 32-bit, hence the step of 4 when reading back.
  static std::vector<uint32_t> Cache(const std::vector<uint8_t>& page, uint32_t lineCount,
                                     Board::Address at = kPage) {
    Put(at, page);
    const uint32_t entries = LineCacheEntries(lineCount, uint32_t(page.size()));
    FillLineCache(at, uint32_t(page.size()), kCache, entries);
    std::vector<uint32_t> cache;
    for (uint32_t k = 0; k < entries; ++k) cache.push_back(Board::Load32(kCache + 4 * k));
    return cache;
  }
};

// A coded line (white 3, black 5, white 1720 and its end of line) as a
// record, and the all-white record.
const std::vector<uint8_t> kCoded = {0x00, 0x83, 0x61, 0x64, 0x00, 0x40};
constexpr uint8_t kWhite = 0x02;

// There are four entries more than the lines counted or the bytes stored, whichever is fewer. Once
// the records stop, the remaining entries repeat the last offset still inside the data: the end
// record at 7 in the first case, but 6 in the third, where 7 would equal the size.
TEST_F(FaxLineCacheTest, EntriesGiveWhereEachRecordBegins) {
  struct Case {
    const char* what;
    std::vector<uint8_t> page;
    uint32_t lineCount;
    std::vector<uint32_t> cache;
  };
  std::vector<uint8_t> twoLines = kCoded;
  twoLines.push_back(kWhite);
  std::vector<uint8_t> ended = twoLines;
  ended.insert(ended.end(), {0x0F, 0x00, 0x01, 0x0F});
  const std::vector<Case> cases = {
      {"two lines and the end", ended, 2, {0, 6, 7, 7, 7, 7}},
      {"more lines counted than stored", ended, 4, {0, 6, 7, 7, 7, 7, 7, 7}},
      {"data ending without an end record", twoLines, 2, {0, 6, 6, 6, 6, 6}},
      {"a record running off the end", {0x02, 0x00, 0x83, 0x61}, 2, {0, 1, 1, 1, 1, 1}},
      {"no data", {}, 3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Cache(c.page, c.lineCount), c.cache);
  }
}

// A record takes at least one byte, so 100 bytes hold at most 100 records whatever the count says.
// Adding 4 to 0xFFFFFFFF directly would wrap to 3.
TEST_F(FaxLineCacheTest, TheCacheNeverExceedsWhatTheDataCanHold) {
  EXPECT_EQ(LineCacheEntries(0xFFFFFFFF, 100), 104u);
  EXPECT_EQ(LineCacheEntries(30, 358400), 34u);
  EXPECT_EQ(LineCacheEntries(0xFFFFFFFF, 0), 4u);
}

TEST_F(FaxLineCacheTest, LinesDrawUntilTheEndOfThePage) {
  std::vector<uint8_t> page = kCoded;
  page.push_back(kWhite);
  page.insert(page.end(), kCoded.begin(), kCoded.end());
  page.insert(page.end(), {0x0F, 0x00, 0x01, 0x0F});
  const std::vector<uint32_t> cache = Cache(page, 5);
  Board::FillBytes(kRows, 0x55, 216 * 8);
  EXPECT_EQ(DrawFaxLines(kPage, uint32_t(page.size()), kCache, uint32_t(cache.size()), 0, 5, kRows, 256), 3u);
  std::vector<uint8_t> coded(216, 0);
  // Pels 3 to 7 are black and two pels share a 2-bit pixel: 00 10 11 11 is 0x2F, the 10 being the
  // pair where only pel 3 is black.
  coded[0] = 0x2F;
  EXPECT_EQ(Get(kRows, 216), coded);
  EXPECT_EQ(Get(kRows + 256, 216), std::vector<uint8_t>(216, 0));
  EXPECT_EQ(Get(kRows + 512, 216), coded);
  EXPECT_EQ(Get(kRows + 768, 216), std::vector<uint8_t>(216, 0x55)) << "rows after the end are left";
  // Drawing from a later line starts at its record.
  EXPECT_EQ(DrawFaxLines(kPage, uint32_t(page.size()), kCache, uint32_t(cache.size()), 1, 1, kRows, 256), 1u);
  EXPECT_EQ(Get(kRows, 216), std::vector<uint8_t>(216, 0));
}

// Random records: every length, entry and row stays inside the data, the
// cache and the rows. The data ends where the committed main RAM does, so
// a read past it faults; rows are surrounded by guard bytes.
TEST_F(FaxLineCacheTest, RandomRecordsStayInsideTheirBounds) {
  std::mt19937 random(165);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> page(1 + random() % 600);
    // Zeros are made more frequent because 0x00 tags a coded record and a run of zeros leads up to
    // an end of line.
    for (uint8_t& b : page) b = uint8_t(random() % 4 == 0 ? 0 : random());
    if (run % 3 == 0) page[0] = 0x00;
    const uint32_t size = uint32_t(page.size());
    const uint32_t lineCount = run % 5 == 0 ? 0xFFFFFFFF : uint32_t(random() % 700);
    const Board::Address at = Board::kMainRAM.base + Board::kDefaultMainRAMSize - size;
    const std::vector<uint32_t> cache = Cache(page, lineCount, at);
    for (size_t k = 1; k < cache.size(); ++k) {
      ASSERT_LT(cache[k], size);
      ASSERT_GE(cache[k], cache[k - 1]);
    }
    for (uint32_t start = 0; start < size; start += 7)
      ASSERT_LE(DecodeFaxLine(at + start, at + size, kFaxLineWidth), size - start);
    // A 256-byte row is 16 guard bytes, 216 drawn bytes and 24 guard bytes; a ninth row follows
    // the 8 that may be drawn.
    Board::FillBytes(kRows, 0xEE, 256 * 9);
    const uint32_t drawn = DrawFaxLines(at, size, kCache, uint32_t(cache.size()), 0, 8, kRows + 16, 256);
    ASSERT_LE(drawn, 8u);
    for (uint32_t row = 0; row < 9; ++row) {
      for (uint32_t k = 0; k < 16; ++k) ASSERT_EQ(Board::Load8(kRows + row * 256 + k), 0xEE) << row;
      for (uint32_t k = 232; k < 256; ++k) ASSERT_EQ(Board::Load8(kRows + row * 256 + k), 0xEE) << row;
    }
  }
}

}  // namespace
