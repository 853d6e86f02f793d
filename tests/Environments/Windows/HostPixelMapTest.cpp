// Host pixel maps: row lengths, conversions through a target palette,
// packed bitmaps against bytes written out by hand (BI_RGB, BI_RLE4,
// BI_BITFIELDS), what a bad packed bitmap leaves, row flips of any
// length and the palettes a map owns.
#include "Environments/Windows/HostPixelMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Environments/Windows/BitmapResources.h"
#include "Environments/Windows/WindowsDisplay.h"

namespace {

using Host::ColorQuad;

// The three colour bytes of an entry are equal, so the order of the channels cannot matter. The
// tests rely on sixteen entries that start with white at index 0 and end with black at index 15.
std::vector<ColorQuad> Grays() {
  std::vector<ColorQuad> table;
  for (uint8_t g : kScreenGrayTable) table.push_back({g, g, g, 0});
  return table;
}

// The least significant byte goes first, the order of a packed bitmap's header fields: 0xF800
// comes out as 00 F8 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A packed bitmap's 40-byte header, written out field by field.
std::vector<uint8_t> Header(int32_t width, int32_t height, uint16_t planes, uint16_t bits, uint32_t compression,
                            uint32_t imageSize, uint32_t colors) {
  // The fields must add up to exactly 40 bytes in this order, since tests patch them by offset:
  // the image size, for one, starts at byte 20. Of `planes` and `bits` only the low byte is
  // stored, so both must stay below 256.
  std::vector<uint8_t> b;
  Put32(b, 40);
  Put32(b, uint32_t(width));
  Put32(b, uint32_t(height));
  b.push_back(uint8_t(planes)), b.push_back(0);
  b.push_back(uint8_t(bits)), b.push_back(0);
  Put32(b, compression);
  Put32(b, imageSize);
  Put32(b, 0), Put32(b, 0);
  Put32(b, colors);
  Put32(b, 0);
  return b;
}

// The image size in the header is taken from `data`, so a block with too few pixels still has a
// header that agrees with its own length. The pixels start at byte 104, after 40 bytes of header
// and 16 colours of 4 bytes.
std::vector<uint8_t> GrayPacked(int32_t width, int32_t height, uint32_t compression, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b = Header(width, height, 1, 4, compression, uint32_t(data.size()), 16);
  for (uint8_t g : kScreenGrayTable) b.insert(b.end(), {g, g, g, 0});
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> BitsOf(HostPixelMap& map) { return {map.Bits().begin(), map.Bits().end()}; }

TEST(HostPixelMapTest, RowsArePackedToFourBytes) {
  struct Case {
    uint32_t width, depth, rowBytes;
  } cases[] = {{10, 1, 4}, {32, 1, 4}, {33, 1, 8}, {1, 2, 4}, {76, 4, 40}, {480, 4, 240}, {3, 24, 12}, {5, 8, 8}};
  // A row is its bits rounded up to whole 32-bit words: 33 pixels of 1 bit need two words, 8
  // bytes, and 76 pixels of 4 bits are 304 bits, which need ten words, 40 bytes.
  for (const Case& c : cases) {
    HostPixelMap map;
    map.Create(c.width, 3, uint16_t(c.depth), Grays());
    ASSERT_TRUE(map.IsValid());
    EXPECT_EQ(map.RowBytes(), c.rowBytes) << c.width << " x " << c.depth;
    EXPECT_EQ(map.ImageSize(), 3 * c.rowBytes);
    EXPECT_EQ(map.Bits().size(), 3 * c.rowBytes);
  }
}

TEST(HostPixelMapTest, SixteenGraysGoToTheNearerOfWhiteAndBlackEightToAByte) {
  HostPixelMap map;
  map.Create(16, 2, 4, Grays());
  // Each row is 8 bytes and runs through all sixteen indices, two to a byte with the left pixel in
  // the high half: 0x01, 0x23 and so on up to 0xEF.
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t i = 0; i < 8; ++i) map.Bits()[y * 8 + i] = uint8_t((2 * i) << 4 | (2 * i + 1));
  HostPixelMap blackAndWhite;
  // White comes first, so a set bit means black in the converted rows. Pixels 0 to 8 become clear
  // bits and 9 to 15 set ones, giving 0x00, 0x7F and two bytes of padding.
  blackAndWhite.Create(1, 1, 1, std::vector<ColorQuad>{{255, 255, 255, 0}, {0, 0, 0, 0}});
  map.ConvertDepth(1, blackAndWhite.Palette());
  ASSERT_TRUE(map.IsValid());
  EXPECT_EQ(map.Depth(), 1);
  // Grays 255 down to 130 are nearer white, 120 down to 0 black.
  EXPECT_EQ(BitsOf(map), (std::vector<uint8_t>{0x00, 0x7F, 0, 0, 0x00, 0x7F, 0, 0}));
  EXPECT_EQ(Host::PaletteEntries(map.Palette()).size(), 2u);
}

TEST(HostPixelMapTest, AHostBitmapAskedForTwoBitsGivesAFourBitMapThroughTheTarget) {
  Host::DeviceBitmap source;
  source.header.width = 2;
  source.header.height = 1;
  source.header.bitCount = 24;
  source.bits = {255, 255, 255, 0, 0, 0, 0, 0};  // white, black
  const Host::BitmapHandle bitmap = Host::CreateBitmap(source);
  HostPixelMap target;
  target.Create(1, 1, 4, Grays());
  HostPixelMap map;
  map.CreateFromHostBitmap(bitmap, 2, target.Palette());
  ASSERT_TRUE(map.IsValid());
  // Two bits were asked for, yet the map must come out with four. The first byte then holds both
  // pixels as indices into the target's grays, white 0 in the high half and black 15 in the low.
  EXPECT_EQ(map.Depth(), 4);
  EXPECT_EQ(map.Bits()[0], 0x0F);
  HostPixelMap none;
  // A zero bitmap handle must be reported through LastError, with the internal error and not the
  // 0xFFFF that a bad packed bitmap leaves.
  none.CreateFromHostBitmap(0, 2, target.Palette());
  EXPECT_EQ(none.LastError(), kInternalPixelMapError);
  Host::DeleteBitmap(bitmap);
}

// Each block has one thing the map must refuse, and the failure must show in three ways: the false
// result, the invalid map and the error 0xFFFF.
TEST(HostPixelMapTest, APackedBitmapTheMapCannotTakeLeavesItInvalid) {
  const std::vector<uint8_t> pixels(4, 0);
  std::vector<uint8_t> rle8 = Header(2, 1, 1, 8, Host::kBiRle8, 4, 1);
  rle8.insert(rle8.end(), {0, 0, 0, 0, 1, 0, 0, 1});
  std::vector<uint8_t> planes = Header(2, 1, 2, 4, Host::kBiRgb, 4, 1);
  planes.insert(planes.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> shortTable = Header(2, 1, 1, 4, Host::kBiRgb, 4, 0);  // 16 colours promised, none there
  // Four pixels' rows of 4 bytes each are promised by the 8 x 4 header, but the block carries 4
  // bytes in all.
  std::vector<uint8_t> pixelsCut = GrayPacked(8, 4, Host::kBiRgb, pixels);  // 16 bytes needed
  std::vector<uint8_t> sizeTooBig = GrayPacked(2, 1, Host::kBiRgb, pixels);
  // Only the low byte changes, from 40 to 255, while the whole block is 108 bytes long.
  sizeTooBig[0] = 0xFF;  // the header's size runs past the block
  const std::vector<uint8_t>* cases[] = {&rle8, &planes, &shortTable, &pixelsCut, &sizeTooBig};
  for (const std::vector<uint8_t>* packed : cases) {
    HostPixelMap map;
    EXPECT_FALSE(map.LoadPackedBitmap(*packed));
    EXPECT_FALSE(map.IsValid());
    EXPECT_EQ(map.LastError(), 0xFFFF);
  }
}

TEST(HostPixelMapTest, RunLengthCodeDecodesAsWrittenOutByHand) {
  // 8 x 3, rows bottom first: a run of two, an absolute run of five padded
  // to 16 bits, end of line, a delta (2, 1), a run of three, end.
  const std::vector<uint8_t> code = {0x02, 0x12, 0x00, 0x05, 0x34, 0x56, 0x70, 0x00, 0x00, 0x00,
                                     0x00, 0x02, 0x02, 0x01, 0x03, 0x9F, 0x00, 0x01};
  HostPixelMap map;
  ASSERT_TRUE(map.LoadPackedBitmap(GrayPacked(8, 3, Host::kBiRle4, code)));
  // The two runs fill seven pixels of the first row, 1 to 7, and the eighth stays 0. End of line
  // moves to row 1, and the delta from there to column 2 of row 2, so row 1 is never written. The
  // last run alternates 9, F, 9 from column 2, hence 0x9F, 0x90.
  EXPECT_EQ(BitsOf(map), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x70, 0, 0, 0, 0, 0x00, 0x9F, 0x90, 0x00}));
  EXPECT_EQ(map.Depth(), 4);
  EXPECT_EQ(Host::PaletteEntries(map.Palette())[11], (Host::PaletteEntry{88, 88, 88, 0}));
}

TEST(HostPixelMapTest, ARunOrDeltaPastTheBitmapRefusesTheMap) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
  } cases[] = {
      {"a run past the row", {0x09, 0x11, 0x00, 0x01}},
      {"an absolute run past the row", {0x04, 0x11, 0x00, 0x05, 0x12, 0x34, 0x50, 0x00}},
      {"a delta below the last row", {0x00, 0x02, 0x00, 0x03, 0x02, 0x11}},
      {"a run after the last row", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x11}},
      {"an absolute run cut by the block", {0x00, 0x06, 0x12}},
  };
  // The map is 8 pixels wide and 3 rows high, so nine pixels in a row, or any pixel in row 3, is
  // too far. The last case needs 3 bytes for its six pixels and has one.
  for (const Case& c : cases) {
    HostPixelMap map;
    EXPECT_FALSE(map.LoadPackedBitmap(GrayPacked(8, 3, Host::kBiRle4, c.code))) << c.what;
    EXPECT_EQ(map.LastError(), 0xFFFF) << c.what;
  }
  std::vector<uint8_t> sizePastBlock = GrayPacked(8, 3, Host::kBiRle4, {0x02, 0x11, 0x00, 0x01});
  sizePastBlock[20] = 200;  // the image size says 200 bytes follow
  HostPixelMap map;
  EXPECT_FALSE(map.LoadPackedBitmap(sizePastBlock));
}

TEST(HostPixelMapTest, APackedBitmapRoundTripsAndMatchesTheBytesWrittenByHand) {
  HostPixelMap map;
  map.Create(3, 2, 4, Grays());
  // Three 4-bit pixels take a byte and a half, so the low half of the second byte is unused and
  // stays 0. The second row starts at byte 4.
  map.Bits()[0] = 0x01;
  map.Bits()[1] = 0xF0;
  map.Bits()[4] = 0xAB;
  map.Bits()[5] = 0xC0;
  const std::vector<uint8_t> packed = map.MakePackedBitmap();
  const std::vector<uint8_t> expected = GrayPacked(3, 2, Host::kBiRgb, {0x01, 0xF0, 0, 0, 0xAB, 0xC0, 0, 0});
  EXPECT_EQ(packed, expected);
  HostPixelMap back;
  ASSERT_TRUE(back.LoadPackedBitmap(packed));
  EXPECT_EQ(BitsOf(back), BitsOf(map));
  EXPECT_EQ(Host::PaletteEntries(back.Palette()), Host::PaletteEntries(map.Palette()));
}

TEST(HostPixelMapTest, SixteenBitPixelsTakeTheirChannelMasksFromTheBitfieldsHeader) {
  // 5-6-5 masks; pixels red, white, a dark blue.
  std::vector<uint8_t> packed = Header(3, 1, 1, 16, Host::kBiBitfields, 8, 0);
  // With this compression the three masks stand right after the header, where a colour table would
  // otherwise be, in the order red, green, blue.
  Put32(packed, 0xF800), Put32(packed, 0x07E0), Put32(packed, 0x001F);
  packed.insert(packed.end(), {0x00, 0xF8, 0xFF, 0xFF, 0x08, 0x00, 0, 0});
  HostPixelMap target;
  // A quad lists blue, green, red: entry 1 is red and entry 2 the dark blue. The last pixel,
  // 0x0008, has 8 of 31 steps of blue, so entry 2 is its nearest colour.
  target.Create(1, 1, 2, std::vector<ColorQuad>{{255, 255, 255, 0}, {0, 0, 255, 0}, {64, 0, 0, 0}, {0, 0, 0, 0}});
  HostPixelMap map;
  map.CreateFromPackedBitmap(packed, 2, target.Palette());
  ASSERT_TRUE(map.IsValid());
  EXPECT_EQ(map.Depth(), 2);
  EXPECT_EQ(map.Bits()[0], 0b01'00'10'00);  // red, white, dark blue
}

TEST(HostPixelMapTest, AConversionToTwentyFourBitsStoresThePaletteColours) {
  HostPixelMap map;
  map.Create(2, 1, 4, Grays());
  map.Bits()[0] = 0x5F;  // gray 160, black
  HostPixelMap target;
  target.Create(1, 1, 4, Grays());
  map.ConvertDepth(24, target.Palette());
  ASSERT_TRUE(map.IsValid());
  EXPECT_EQ(map.Depth(), 24);
  // Two pixels of 3 bytes make 6, padded to 8. At this depth the pixels carry their own colours,
  // and the map must be left without a palette.
  EXPECT_EQ(BitsOf(map), (std::vector<uint8_t>{160, 160, 160, 0, 0, 0, 0, 0}));
  EXPECT_EQ(map.Palette(), 0u);
}

TEST(HostPixelMapTest, RowsFlipWhateverTheirLength) {
  for (uint32_t width : {3u, 700u, 1000u}) {  // 700 and 1000 pixels: rows of more than 2048 bytes
    HostPixelMap map;
    map.Create(width, 3, 24);
    // Each row is filled with its own number, 1 to 3 from the first, so after the flip row y must
    // hold 3 - y throughout; the middle row keeps its 2.
    for (uint32_t y = 0; y < 3; ++y) std::fill_n(map.Bits().begin() + y * map.RowBytes(), map.RowBytes(), y + 1);
    map.FlipRows();
    for (uint32_t y = 0; y < 3; ++y)
      EXPECT_TRUE(std::all_of(map.Bits().begin() + y * map.RowBytes(), map.Bits().begin() + (y + 1) * map.RowBytes(),
                              [&](uint8_t b) { return b == 3 - y; }))
          << width << " row " << y;
  }
}

TEST(HostPixelMapTest, AMapDeletesThePaletteItMadeAndNeverTheStockOne) {
  // Palettes are counted against this starting number, so those already alive do not disturb the
  // test.
  const uint32_t live = Host::LivePaletteCount();
  {
    HostPixelMap map;
    map.Create(4, 4, 4);  // no colours: the stock palette
    EXPECT_TRUE(map.PaletteIsStock());
    EXPECT_EQ(Host::LivePaletteCount(), live);
    // Releasing must only let go of the stock palette, which the map does not own; the next line
    // reads its entries to show it survived.
    map.ReleasePalette();
    EXPECT_EQ(Host::PaletteEntries(Host::StockPalette()).size(), 20u) << "still there";
    ASSERT_TRUE(map.SetPaletteFromColors(4, Grays()));
    EXPECT_FALSE(map.PaletteIsStock());
    EXPECT_EQ(Host::LivePaletteCount(), live + 1);
  }
  EXPECT_EQ(Host::LivePaletteCount(), live) << "destroying the map deleted the new palette";
  HostPixelMap kept;
  kept.Create(1, 1, 1, Grays());
  // Detaching hands the palette to the caller: it stays alive, `kept` must not delete it any more,
  // and the test has to.
  const Host::PaletteHandle palette = kept.DetachPalette();
  EXPECT_EQ(Host::LivePaletteCount(), live + 1);
  EXPECT_TRUE(Host::DeletePalette(palette));
}

TEST(HostPixelMapTest, TheProgramsPicturesLoadAtTheirSizes) {
  struct Case {
    uint32_t resource, width, height;
  } cases[] = {{185, 76, 90}, {176, 125, 233}, {177, 125, 233}};
  for (const Case& c : cases) {
    HostPixelMap map;
    HostPixelMap target;
    target.Create(1, 1, 4, Grays());
    map.LoadFromResource(c.resource, 4, target.Palette());
    ASSERT_TRUE(map.IsValid()) << c.resource;
    EXPECT_EQ(map.Width(), c.width);
    EXPECT_EQ(map.Height(), c.height);
    // Index 0 is white in the target's grays, so a picture that loaded blank would have nothing
    // but zero bytes.
    EXPECT_TRUE(std::any_of(map.Bits().begin(), map.Bits().end(), [](uint8_t b) { return b != 0; }));
  }
  HostPixelMap missing;
  missing.LoadFromResource(999, 4, Host::StockPalette());
  EXPECT_FALSE(missing.IsValid());
}

}  // namespace
