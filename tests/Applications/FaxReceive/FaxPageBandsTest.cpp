/*
 * Draws stored pages through DrawFaxPageBands, which decodes up to 72 rows at a time into one
 * reused buffer and hands each band to a callback. The fixture's callback copies the band to its
 * place on a canvas and records its height, so whole pages can be compared afterwards. Page
 * height, the storage message and dragging are checked by numbers alone.
 */
#include "Applications/FaxReceive/FaxPageBands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Applications/FaxReceive/FaxTestPages.h"
#include "Platform/Board/BoardReset.h"
#include "TestSupport/PicturePng.h"

namespace {

using faxtest::Get;
using faxtest::kCache;
using faxtest::kPage;
using faxtest::kRows;
using faxtest::Pack;
using faxtest::Put;
using faxtest::ExpectedRow;

constexpr uint32_t kRowBytes = 216;
const Board::Address kCanvas = Board::kMainRAM.base + 0x200000;

class FaxPageBandsTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  // A page of `stored` lines of which `lineCount` are counted.
  FaxPageImage Page(uint32_t stored, uint32_t lineCount) {
    const std::vector<uint8_t> data = faxtest::PageOfRecords(stored);
    Put(kPage, data);
    const uint32_t size = uint32_t(data.size());
    const uint32_t entries = LineCacheEntries(lineCount, size);
    FillLineCache(kPage, size, kCache, entries);
    return {kPage, size, kCache, entries, lineCount};
  }
  // Draws into a canvas of rows as tall as the page; answers lines decoded.
  uint32_t Draw(const FaxPageImage& page, uint32_t clipTop, uint32_t clipBottom) {
    // 0xEE marks rows that no band reached, including one kept below the page. The band list is
    // emptied as well, because a test may draw several times.
    Board::FillBytes(kCanvas, 0xEE, kRowBytes * (page.lineCount + 1));
    bands.clear();
    return DrawFaxPageBands(page, {kRows, kRowBytes}, clipTop, clipBottom, [&](uint32_t top, uint32_t rows) {
      bands.push_back(rows);
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t b = 0; b < kRowBytes; ++b)
          Board::Store8(kCanvas + (top + r) * kRowBytes + b, Board::Load8(kRows + r * kRowBytes + b));
    });
  }
  std::vector<uint8_t> CanvasRow(uint32_t row) { return Get(kCanvas + row * kRowBytes, kRowBytes); }

  std::vector<uint32_t> bands;
};

TEST_F(FaxPageBandsTest, PagesDrawInBandsOf72RowsEachShowingItsRecord) {
  struct Case {
    uint32_t lines;
    std::vector<uint32_t> bands;
  };
  for (const Case& c : std::vector<Case>{{30, {30}}, {150, {72, 72, 6}}, {144, {72, 72}}}) {
    SCOPED_TRACE(c.lines);
    const FaxPageImage page = Page(c.lines, c.lines);
    EXPECT_EQ(Draw(page, 0, 0xFFFFFFFF), c.lines);
    EXPECT_EQ(bands, c.bands);
    for (uint32_t k = 0; k < c.lines; ++k) ASSERT_EQ(CanvasRow(k), ExpectedRow(k)) << "row " << k;
    EXPECT_EQ(CanvasRow(c.lines), std::vector<uint8_t>(kRowBytes, 0xEE)) << "nothing below the page";
    if (c.lines == 150 && testsupport::PicturesWanted()) {
      std::vector<uint8_t> ink;
      // A byte holds four 2-bit pixels, the leftmost in the high bits; times 85 spreads 0 to 3
      // over 0 to 255.
      for (uint32_t k = 0; k < c.lines; ++k)
        for (uint32_t p = 0; p < 864; ++p) ink.push_back(uint8_t(85 * ((Board::Load8(kCanvas + k * kRowBytes + p / 4) >> (6 - 2 * (p % 4))) & 3)));
      testsupport::WritePicturePng("FaxPageBands150", 864, c.lines, ink);
    }
  }
  // Heights are in 256ths of a row, and a short page still gets 256 rows. 0x7FFFFF * 256 is the
  // largest whole row that fits a signed 32-bit coordinate.
  EXPECT_EQ(FaxMinimumHeight(30), 256u * 256);
  EXPECT_EQ(FaxMinimumHeight(1143), 1143u * 256);
  EXPECT_EQ(FaxMinimumHeight(0xFFFFFFFF), 0x7FFFFFu * 256) << "never past a coordinate";
}

// A band is decoded whole or not at all: a clip from 140 to 150 meets the bands starting at 72 and
// 144, so ten rows cost 144 decoded lines.
TEST_F(FaxPageBandsTest, OnlyTheBandsTheClipMeetsAreDecoded) {
  const FaxPageImage page = Page(300, 300);
  struct Case {
    const char* what;
    uint32_t top, bottom;
    uint32_t decoded;
    std::vector<uint32_t> bands;
  };
  const std::vector<Case> cases = {
      {"the second band", 80, 140, 72, {72}},
      {"across two bands", 140, 150, 144, {72, 72}},
      {"the last band", 290, 300, 12, {12}},
      {"below the page", 400, 500, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Draw(page, c.top, c.bottom), c.decoded);
    EXPECT_EQ(bands, c.bands);
  }
  // The last case drew nothing, so the second band is drawn again to check the rows on both sides
  // of its edges.
  Draw(page, 80, 140);
  EXPECT_EQ(CanvasRow(71), std::vector<uint8_t>(kRowBytes, 0xEE));
  EXPECT_EQ(CanvasRow(72), ExpectedRow(72));
  EXPECT_EQ(CanvasRow(143), ExpectedRow(143));
  EXPECT_EQ(CanvasRow(144), std::vector<uint8_t>(kRowBytes, 0xEE));
}

// The 100 stored lines fill the first band and 28 rows of the second. The other 60 rows get 0x55,
// four pixels of value 1, and do not count as decoded.
TEST_F(FaxPageBandsTest, LinesCountedButNotStoredAreLightGrey) {
  const FaxPageImage page = Page(100, 160);
  EXPECT_EQ(Draw(page, 0, 0xFFFFFFFF), 100u);
  EXPECT_EQ(bands, (std::vector<uint32_t>{72, 72, 16}));
  EXPECT_EQ(CanvasRow(99), ExpectedRow(99));
  for (uint32_t k = 100; k < 160; ++k) ASSERT_EQ(CanvasRow(k), std::vector<uint8_t>(kRowBytes, 0x55)) << k;
  // Drawn from a band after the end alone, it is grey as well.
  EXPECT_EQ(Draw(page, 150, 160), 0u);
  EXPECT_EQ(CanvasRow(150), std::vector<uint8_t>(kRowBytes, 0x55));
}

// Tenths are cut, not rounded: 5000 / 1024 is 4.88 and reads 4.8, and 1023 bytes stay below 1.0.
TEST_F(FaxPageBandsTest, TheStorageMessageGivesKilobytesAndTenths) {
  EXPECT_EQ(FaxMeasureText(5000), "This page uses 4.8K of storage.");
  EXPECT_EQ(FaxMeasureText(0), "This page uses 0.0K of storage.");
  EXPECT_EQ(FaxMeasureText(1023), "This page uses 0.9K of storage.");
  EXPECT_EQ(FaxMeasureText(358400), "This page uses 350.0K of storage.");
}

TEST_F(FaxPageBandsTest, DraggingStopsAtTheDisplaysEdges) {
  // A 864-pixel page in a 320-pixel display area from 0.
  const int32_t areaLeft = 0, areaRight = 320 * 256;
  struct Case {
    const char* what;
    int32_t dh, left;
    int32_t allowed;
  };
  // Distances are in 256ths of a pixel. From -100, a move of 105 puts the left edge at 5; a move
  // of 320 - 65 - 864 = -609 brings the right edge from 864 to 255, which is 65 short of 320.
  const std::vector<Case> cases = {
      {"no move", 0, 0, 0},
      {"a small move right", 3 * 256, -100 * 256, 3 * 256},
      {"far right: the left edge stops 5 pixels in", 500 * 256, -100 * 256, 105 * 256},
      {"far left: the right edge stops 65 pixels inside", -2000 * 256, 0, (320 - 65 - 864) * 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConstrainFaxMove(c.dh, c.left, c.left + 864 * 256, areaLeft, areaRight), c.allowed);
  }
  struct Step {
    int32_t dh, dv;
    uint32_t elapsed;
    bool due;
  };
  // A step is due at once when either axis has moved more than 0xC00, or more than 0x400 once
  // `elapsed` reaches 667. The axes are judged apart: 0x400 on both is not enough even after 5000.
  for (const Step& s : std::vector<Step>{{0xC00, 0, 0, false},
                                         {0xC01, 0, 0, true},
                                         {0, -0xC01, 0, true},
                                         {0x401, 0, 666, false},
                                         {0x401, 0, 667, true},
                                         {0x400, 0x400, 5000, false},
                                         {0, -0x401, 667, true}}) {
    EXPECT_EQ(FaxDragStepDue(s.dh, s.dv, s.elapsed), s.due) << s.dh << "," << s.dv << " after " << s.elapsed;
  }
}

}  // namespace
