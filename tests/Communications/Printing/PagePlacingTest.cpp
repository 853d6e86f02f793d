// Counting and placing the items of a print job on pages, and the size of
// their images and bands, in units of 256 to a pixel.
#include "Communications/Printing/PagePlacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "Communications/Printing/BandStream.h"

namespace {

constexpr int32_t u = 100000;  // a usable page height

TEST(PagePlacing, DivRoundRoundsToTheNearestPixel) {
  const struct {
    uint32_t n;
    uint16_t d;
    uint32_t whole;
  } cases[] = {{383, 256, 1}, {384, 256, 2}, {0, 256, 0}, {127, 256, 0}, {128, 256, 1}, {0xFFFFFF00, 256, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(DivRound(c.n, c.d), c.whole) << c.n << " / " << c.d;
}

TEST(PagePlacing, CountPagesKeepsTheRunningCountAndPosition) {
  const struct {
    const char* name;
    std::vector<int32_t> heights;
    int32_t start;
    uint16_t startCount;
    uint16_t count;
    int32_t position;
  } cases[] = {
      {"one small item", {u / 2}, 0, 0, 1, u / 2},
      {"2.5 pages from the top", {u * 5 / 2}, 0, 1, 3, u},
      {"0.7 after 0.5", {u / 2, u * 7 / 10}, 0, 0, 2, u * 7 / 10},
      {"exactly a page", {u}, 0, 0, 1, u},
      {"1.5 pages below 0.5", {u / 2, u * 3 / 2}, 0, 0, 3, u},
      {"a split item gives the next a page", {u * 3 / 2, 10}, 0, 0, 3, 10},
  };
  for (const auto& c : cases) {
    int32_t position = c.start;
    uint16_t count = c.startCount;
    for (const int32_t h : c.heights) CountPages(h, u, position, count);
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
}

TEST(PagePlacing, APageWithoutRoomCountsOnceInsteadOfForEver) {
  // A page header taller than the printable height leaves no usable room.
  int32_t position = 0;
  uint16_t count = 0;
  CountPages(5000, 0, position, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(FurtherPages(5000, 0), 0u);
}

TEST(PagePlacing, ATallItemBreaksOnlyANonEmptyPageAndNumbersItsFurtherPages) {
  EXPECT_FALSE(BreaksPage(0, 3 * u, u));
  EXPECT_TRUE(BreaksPage(1, u, u));
  EXPECT_FALSE(BreaksPage(u / 2, u / 2, u));
  // With a page header, a 2.5-page item at the top: one for the header's
  // page and two further ones.
  EXPECT_EQ(1 + FurtherPages(u * 5 / 2, u), 3u);
  EXPECT_EQ(FurtherPages(u, u), 0u);
}

TEST(PagePlacing, LandscapeMeasuresWidthsAndTheBorderGrowsEverySide) {
  const Box bounds{-1000, -500, 3000, 1500};
  EXPECT_EQ(RenderHeight(bounds, false, 0), 2000);
  EXPECT_EQ(RenderHeight(bounds, true, 0), 4000);
  EXPECT_EQ(RenderHeight(bounds, false, 256), 2512);
  EXPECT_EQ(GrownBounds(bounds, 256), (Box{-1256, -756, 3256, 1756}));
  EXPECT_EQ(RotatedCopy(bounds, true), (Box{-500, -1000, 1500, 3000}));
  EXPECT_EQ(PageBox(bounds, true, kPrintableWidth), (Box{-500, -1000, 1500, 3000}));
}

TEST(PagePlacing, AnItemWiderThanThePrintableWidthIsCutThere) {
  const Box wide{100, 0, 100 + kPrintableWidth + 5000, 2560};
  const Box box = PageBox(wide, false, kPrintableWidth);
  EXPECT_EQ(box, (Box{100, 0, 100 + kPrintableWidth, 2560}));
  const ImageSize size = ImageSizeOf(box, PixelDot{256, 256});
  EXPECT_EQ(size.width, 810u);
  EXPECT_EQ(size.rows, 10u);
  EXPECT_EQ(PrintRowBytes(size.width), 204u);  // 1620 bits in whole words
}

TEST(PagePlacing, BandsAreSixtyRowsTheLastShorter) {
  std::vector<int32_t> bottoms;
  for (int32_t top = 512; top < 512 + 130 * 256; top = BandBottom(top, 512 + 130 * 256)) bottoms.push_back(top);
  EXPECT_EQ(bottoms, (std::vector<int32_t>{512, 512 + 15360, 512 + 30720}));
  EXPECT_EQ(BandBottom(512 + 30720, 512 + 130 * 256), 512 + 130 * 256);
  EXPECT_EQ(BandBottom(0x7FFFF000, 0x7FFFFFFF), 0x7FFFFFFF);
}

}  // namespace
