// Pages coded by an independent encoder: the tag image file library writes
// pages in the one-dimensional page coding; its coded strips are received
// octet by octet as the modem delivers them, and every stored line must
// draw as the library's own decoded row does under the drawing rules,
// applied here pel by pel to the runs of the row.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Applications/FaxReceive/FaxPageWalk.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Platform/Board/BoardReset.h"
#include "TestSupport/PicturePng.h"

namespace {

using faxtest::Get;
using faxtest::kCache;
using faxtest::kPage;
using faxtest::kRows;
using faxtest::kTable;
using faxtest::Reversed;

constexpr uint32_t kWidth = 1728;
constexpr uint32_t kRowBytes = kWidth / 8;  // four 2-bit pixels a byte

using Pels = std::vector<bool>;  // true: black

// Test pages: ruled lines, runs of every length near the make-up
// boundaries, single pels on odd and even pels, and random strokes.
std::vector<Pels> TestPage(uint32_t rows, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Pels> page(rows, Pels(kWidth, false));
  for (uint32_t y = 0; y < rows; ++y) {
    Pels& row = page[y];
    switch (y % 6) {
      case 0:
        break;  // white
      case 1:
        for (uint32_t x = 0; x < kWidth; ++x) row[x] = true;  // black
        break;
      case 2: {  // runs of lengths around 64 and its multiples, at odd and even pels
        uint32_t x = y % 4;
        for (uint32_t r = 1 + y % 70; x + r < kWidth; r = (r * 7 + 3) % 200 + 1) {
          for (uint32_t k = 0; k < r; ++k) row[x + k] = true;
          x += r + 1 + r % 3;
        }
        break;
      }
      case 3:
        for (uint32_t x = y % 5; x < kWidth; x += 2 + (x % 3)) row[x] = true;  // dots
        break;
      default: {
        uint32_t x = 0;
        bool black = random() % 2 == 0;
        while (x < kWidth) {
          uint32_t r = random() % 8 == 0 ? uint32_t(random() % 300) : uint32_t(random() % 9);
          for (uint32_t k = 0; k < r && x < kWidth; ++k, ++x) row[x] = black;
          black = !black;
        }
        break;
      }
    }
  }
  return page;
}

// The pels of a black chunk starting at x, as the drawing rules give them:
// pairs inside black, a first pair entered on its second pel half (black when
// inked already), a last pair left after its first pel half; one or two pels
// blacken the pair of the first.
void DrawChunk(std::vector<uint8_t>& pixels, uint32_t x, uint32_t r) {
  if (r == 0) return;
  if (r < 3) {
    pixels[x / 2] = 3;
    return;
  }
  const uint32_t end = x + r - 1;
  for (uint32_t pair = x / 2; pair <= end / 2; ++pair) {
    uint8_t value = 3;
    if (pair == x / 2 && x % 2 == 1) value = pixels[pair] != 0 ? 3 : 2;
    if (pair == end / 2 && end % 2 == 0) value = 2;
    pixels[pair] |= value;
  }
}

// The display row of a line: black runs in the chunks the coding sends
// (make-up, then terminating), drawn one after the other.
std::vector<uint8_t> OracleRow(const Pels& row) {
  std::vector<uint8_t> pixels(kWidth / 2, 0);
  uint32_t x = 0;
  while (x < kWidth) {
    if (!row[x]) {
      ++x;
      continue;
    }
    uint32_t r = 0;
    while (x + r < kWidth && row[x + r]) ++r;
    const uint32_t makeUp = r / 64 * 64;
    DrawChunk(pixels, x, makeUp);
    DrawChunk(pixels, x + makeUp, r - makeUp);
    x += r;
  }
  std::vector<uint8_t> bytes(kRowBytes, 0);
  for (uint32_t k = 0; k < pixels.size(); ++k) bytes[k / 4] = uint8_t(bytes[k / 4] | (pixels[k] << (6 - 2 * (k % 4))));
  return bytes;
}

struct WrittenPage {
  std::vector<uint8_t> coded;  // the raw strip, first bit in the top bit
  std::vector<Pels> rows;      // as the library decodes them
};

// Writes pages in the one-dimensional coding, each one strip, and reads
// them back: the raw strips and the library's decoded rows.
std::vector<WrittenPage> WriteAndRead(const std::vector<std::vector<Pels>>& pages, const std::string& path) {
  TIFF* out = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return {};
  for (size_t p = 0; p < pages.size(); ++p) {
    const uint32_t rows = uint32_t(pages[p].size());
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, 0);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(out, TIFFTAG_XRESOLUTION, 204.0);
    TIFFSetField(out, TIFFTAG_YRESOLUTION, p % 2 == 0 ? 98.0 : 196.0);  // standard, then fine
    TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> line(kWidth / 8);
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x)
        line[x / 8] = uint8_t(pages[p][y][x] ? line[x / 8] | (0x80 >> (x % 8)) : line[x / 8] & ~(0x80 >> (x % 8)));
      EXPECT_EQ(TIFFWriteScanline(out, line.data(), y, 0), 1);
    }
    TIFFWriteDirectory(out);
  }
  TIFFClose(out);

  std::vector<WrittenPage> written;
  TIFF* in = TIFFOpen(path.c_str(), "r");
  EXPECT_NE(in, nullptr);
  if (in == nullptr) return {};
  do {
    WrittenPage page;
    uint32_t rows = 0;
    TIFFGetField(in, TIFFTAG_IMAGELENGTH, &rows);
    const tmsize_t size = TIFFRawStripSize(in, 0);
    page.coded.resize(size_t(size));
    EXPECT_EQ(TIFFReadRawStrip(in, 0, page.coded.data(), size), size);
    std::vector<uint8_t> line(size_t(TIFFScanlineSize(in)));
    for (uint32_t y = 0; y < rows; ++y) {
      EXPECT_EQ(TIFFReadScanline(in, line.data(), y, 0), 1);
      Pels pels(kWidth);
      for (uint32_t x = 0; x < kWidth; ++x) pels[x] = (line[x / 8] & (0x80 >> (x % 8))) != 0;
      page.rows.push_back(pels);
    }
    written.push_back(page);
  } while (TIFFReadDirectory(in));
  TIFFClose(in);
  std::remove(path.c_str());
  return written;
}

void WritePicture(const std::string& name, const std::vector<std::vector<uint8_t>>& rows) {
  if (!testsupport::PicturesWanted()) return;
  std::vector<uint8_t> ink;
  for (const auto& row : rows)
    for (uint32_t k = 0; k < kWidth / 2; ++k) ink.push_back(uint8_t(85 * ((row[k / 4] >> (6 - 2 * (k % 4))) & 3)));
  testsupport::WritePicturePng(name, kWidth / 2, uint32_t(rows.size()), ink);
}

class FaxTiffOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    WriteBitReverseTable(kTable);
  }
  void TearDown() override { Board::RestartBoard(); }
};

TEST_F(FaxTiffOracleTest, ReceivedPagesDrawRowForRowAsTheLibraryDecodesThem) {
  const std::vector<std::vector<Pels>> pages = {TestPage(60, 1), TestPage(150, 2)};
  const std::vector<WrittenPage> written =
      WriteAndRead(pages, ::testing::TempDir() + "/fax-oracle-" + std::to_string(::getpid()) + ".tif");
  ASSERT_EQ(written.size(), pages.size());
  for (size_t p = 0; p < written.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const WrittenPage& page = written[p];
    ASSERT_EQ(page.rows, pages[p]) << "the library reads back what it wrote";
    FaxPageWalk walk(kPage, 0x57800, kTable);
    for (uint8_t octet : {0x00, 0xFF, 0x3C, 0x00, 0x00, 0x81}) walk.Take(octet);
    // A transmitter ends the page with six ends of line, after the strip's
    // last byte (its unused bits are fill).
    std::vector<uint8_t> sent = page.coded;
    std::string returnToControl;
    for (int k = 0; k < 6; ++k) returnToControl += "000000000001";
    for (uint8_t octet : faxtest::Pack(returnToControl)) sent.push_back(octet);
    for (uint8_t octet : sent) EXPECT_FALSE(walk.Take(Reversed(octet)));
    const uint32_t size = walk.Finish();
    const uint32_t lineCount = walk.LineCount();
    const uint32_t entries = LineCacheEntries(lineCount, size);
    FillLineCache(kPage, size, kCache, entries);
    // Each row is preceded by an end of line, so the first line holds no
    // code; so do the five after the last row's end of line.
    ASSERT_EQ(lineCount, page.rows.size() + 6);
    std::vector<std::vector<uint8_t>> drawn;
    for (uint32_t line = 0; line < lineCount; ++line) {
      ASSERT_EQ(DrawFaxLines(kPage, size, kCache, entries, line, 1, kRows, kRowBytes), 1u) << line;
      drawn.push_back(Get(kRows, kRowBytes));
    }
    const uint32_t first = 1;
    for (uint32_t line = 0; line < lineCount; ++line) {
      const bool isRow = line >= first && line < first + page.rows.size();
      const std::vector<uint8_t> expected =
          isRow ? OracleRow(page.rows[line - first]) : std::vector<uint8_t>(kRowBytes, 0);
      ASSERT_EQ(drawn[line], expected) << "line " << line;
    }
    WritePicture("FaxTiffOraclePage" + std::to_string(p + 1), drawn);
  }
}

}  // namespace
