// The host's picture services: the bitmap header against bytes written out
// by hand, nearest palette entries, the stock palette, host bitmaps read
// back at another depth and bitmaps drawn into a window.
#include "Platform/Host/HostGraphics.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Host/HostWindow.h"

namespace {

using namespace Host;

TEST(HostGraphicsTest, TheHeaderIsFortyLittleEndianBytes) {
  BitmapInfoHeader header;
  header.width = 0x0102;
  header.height = -3;
  header.bitCount = 4;
  header.compression = kBiRle4;
  header.sizeImage = 0x11223344;
  header.clrUsed = 16;
  const std::vector<uint8_t> expected = {
      0x28, 0, 0, 0, 0x02, 0x01, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0, 2, 0, 0, 0,
      0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> bytes(40, 0xEE);
  WriteBitmapInfoHeader(header, std::span<uint8_t, 40>(bytes.data(), 40));
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ReadBitmapInfoHeader(expected), header);
  EXPECT_FALSE(ReadBitmapInfoHeader(std::span(expected).first(39)).has_value());
}

TEST(HostGraphicsTest, TheNearestEntryIsTheLeastSquaredDistanceAndTheFirstOnATie) {
  const std::vector<PaletteEntry> entries = {{0, 0, 0, 0}, {100, 100, 100, 0}, {100, 100, 100, 0}, {200, 0, 0, 0}};
  const PaletteHandle palette = CreatePalette(entries);
  ASSERT_NE(palette, 0u);
  struct Case {
    ColorRef color;
    uint32_t index;
  } cases[] = {{RGB(0, 0, 0), 0}, {RGB(50, 50, 50), 0}, {RGB(51, 51, 51), 1}, {RGB(100, 100, 100), 1},
               {RGB(160, 10, 0), 3}, {RGB(255, 255, 255), 1}};
  for (const Case& c : cases) EXPECT_EQ(NearestPaletteIndex(palette, c.color), c.index) << std::hex << c.color;
  EXPECT_EQ(PaletteEntries(palette), entries);
  EXPECT_TRUE(DeletePalette(palette));
  EXPECT_FALSE(DeletePalette(palette));
  EXPECT_EQ(NearestPaletteIndex(palette, 0), kInvalidColor);
  EXPECT_EQ(CreatePalette({}), 0u);
}

TEST(HostGraphicsTest, TheStockPaletteIsNeverDeletedNorCounted) {
  const uint32_t live = LivePaletteCount();
  EXPECT_FALSE(DeletePalette(StockPalette()));
  EXPECT_EQ(PaletteEntries(StockPalette()).size(), 20u);
  EXPECT_EQ(NearestPaletteIndex(StockPalette(), RGB(255, 255, 255)), 19u);
  EXPECT_EQ(LivePaletteCount(), live);
  // Realising the same palette twice changes the system palette once.
  EXPECT_GT(RealizePalette(StockPalette()), 0u);
  EXPECT_EQ(RealizePalette(StockPalette()), 0u);
}

// A 24-bit 3 x 2 bitmap: bottom row red, green, blue; top row white,
// gray 128, black.
DeviceBitmap Sample() {
  DeviceBitmap bitmap;
  bitmap.header.width = 3;
  bitmap.header.height = 2;
  bitmap.header.bitCount = 24;
  bitmap.bits = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                 255, 255, 255, 128, 128, 128, 0, 0, 0, 0, 0, 0};
  return bitmap;
}

TEST(HostGraphicsTest, ABitmapReadsBackAtEachDepthAsTheHostHandsItOver) {
  const BitmapHandle bitmap = CreateBitmap(Sample());
  ASSERT_NE(bitmap, 0u);
  const auto at1 = ReadBitmapBits(bitmap, 1, 0);
  ASSERT_TRUE(at1);
  EXPECT_EQ(at1->colors, (std::vector<ColorQuad>{{0, 0, 0, 0}, {255, 255, 255, 0}}));
  // Bottom row: red, green, blue all nearer black; top: white, gray 128
  // (nearer white by one), black.
  EXPECT_EQ(at1->bits, (std::vector<uint8_t>{0x00, 0, 0, 0, 0xC0, 0, 0, 0}));
  const auto at4 = ReadBitmapBits(bitmap, 4, 0);
  ASSERT_TRUE(at4);
  ASSERT_EQ(at4->colors.size(), 16u);
  EXPECT_EQ(at4->bits[0], 0x9A);  // the standard red and green
  EXPECT_EQ(at4->bits[4] >> 4, 15) << "white is the last standard colour";
  const auto at16 = ReadBitmapBits(bitmap, 16, 0);
  ASSERT_TRUE(at16);
  EXPECT_EQ(at16->bits[0] | at16->bits[1] << 8, 0x7C00);
  EXPECT_FALSE(ReadBitmapBits(bitmap, 2, 0));
  EXPECT_TRUE(DeleteBitmap(bitmap));
  EXPECT_EQ(FindBitmap(bitmap), nullptr);
  DeviceBitmap wrong = Sample();
  wrong.bits.pop_back();
  EXPECT_EQ(CreateBitmap(wrong), 0u) << "fewer bits than the header needs";
}

TEST(HostGraphicsTest, ABitmapDrawnIntoAWindowGoesTopRowFirstAndIsCutAtTheEdges) {
  const DeviceBitmap bitmap = Sample();
  HeadlessWindow window({"w", 0, 0, 4, 3});
  FillClient(window, 0x123456);
  const DibSource source{&bitmap.header, {}, bitmap.bits};
  EXPECT_EQ(SetDibitsToWindow(window, 2, 2, 3, 2, 0, 0, source), 1u) << "one row falls below";
  auto at = [&](int x, int y) { return window.Pixels()[size_t(y) * 4 + size_t(x)]; };
  EXPECT_EQ(at(2, 2), 0xFFFFFFu);
  EXPECT_EQ(at(3, 2), 0x808080u);
  EXPECT_EQ(at(1, 2), 0x123456u);
  FillClient(window, 0x123456);
  // The bottom row doubled in both directions.
  EXPECT_EQ(StretchDibitsToWindow(window, 0, 0, 4, 2, 0, 0, 2, 1, source), 2u);
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(1, 1), 0xFF0000u);
  EXPECT_EQ(at(2, 0), 0x00FF00u);
  EXPECT_EQ(at(3, 1), 0x00FF00u);
  EXPECT_EQ(at(0, 2), 0x123456u);
}

TEST(HostGraphicsTest, TheFullScreenHeightIsTheReadersButNeverBelowTheScreen) {
  EXPECT_EQ(FullScreenClientHeight(), 320u);
  SetFullScreenHeightReader([]() -> uint32_t { return 1040; });
  EXPECT_EQ(FullScreenClientHeight(), 1040u);
  SetFullScreenHeightReader([]() -> uint32_t { return 200; });
  EXPECT_EQ(FullScreenClientHeight(), 320u);
  SetFullScreenHeightReader(nullptr);
}

}  // namespace
