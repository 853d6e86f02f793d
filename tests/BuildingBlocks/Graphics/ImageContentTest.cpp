// Writing an image's content and loading it back for drawing: stored rows
// written out by hand, the packed-or-plain choice, the shape flags, deeper
// pixels, bad fields and short tails, and the screen thumbnails.
#include "BuildingBlocks/Graphics/ImageContent.h"

#include <gtest/gtest.h>

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "ImageWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ImageContentTest : public ::testing::Test, public ImageWorld {
 protected:
  // The raster a drawing would use, as rows.
  Rows Loaded(RAMReference image) {
    const ImageMap raster = ImageRasterMap(image, nilObject);
    const Rows rows = RowsOf(raster.map);
    GiveBack(image, raster);
    return rows;
  }
};

TEST_F(ImageContentTest, NarrowRowsAreStoredCompactAndRealignedForDrawing) {
  // 2 bits, 5 pixels: s = 2, a = 4. The source's bits past the fifth pixel
  // are garbage that must not be stored.
  const Rows rows{"123.1", "3321."};
  const RAMReference source = MapOfRows(rows, 2);
  for (int h = 5; h < 16; ++h) SetRaw(source, h, 0, 3);
  const struct {
    bool pack;
    Bytes tail;
    bool packed;
  } cases[] = {
      {false, {0x6C, 0x40, 0xF9, 0x00, 0, 0, 0, 0}, false},
      {true, {0x03, 0x6C, 0x40, 0xF9, 0x00}, true},
  };
  for (const auto& c : cases) {
    const RAMReference image = NewImage();
    Change(image, source, 2, {1, 1}, c.pack);
    EXPECT_EQ(Tail(image), c.tail);
    EXPECT_EQ((Flags(image) & ImageFields::kPacked) != 0, c.packed);
    const ImageRecord r = ReadImageFields(image);
    EXPECT_EQ(r.imageSize, (PixelDot{5, 2}));
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.resolution, 256);
    const ImageMap raster = ImageRasterMap(image, nilObject);
    EXPECT_EQ(Fields(raster.map).portRow, 4);
    EXPECT_EQ(RowsOf(raster.map), rows);
    GiveBack(image, raster);
  }
}

TEST_F(ImageContentTest, ContentThatDoesNotShrinkIsStoredPlain) {
  const struct {
    Rows rows;
    uint8_t depth;
    Bytes tail;
  } cases[] = {
      // Whole-word rows with no three equal bytes: longer packed than raw.
      {{"...............#......#.......#.", ".#.#.#.#.#.#.#.##.#.#.#.#.#.#.#."}, 1, {0x00, 0x01, 0x02, 0x02, 0x55, 0x55, 0xAA, 0xAA}},
      // A repeat of three and a literal of five: as long packed as raw.
      {{"1112", "3456"}, 8, {1, 1, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    const RAMReference image = ImageOfRows(c.rows, c.depth);
    EXPECT_EQ(Tail(image), c.tail);
    EXPECT_EQ(Flags(image) & ImageFields::kPacked, 0);
    EXPECT_EQ(Loaded(image), c.rows);
  }
}

TEST_F(ImageContentTest, TheShapeFlagsDescribeTheNewContentAndStaySet) {
  const Rows solid{"###", "###"}, blob{".#.", "###", ".#."}, ring{"###.", "#.#.", "###."};
  const struct {
    Rows first, second;
    uint8_t afterFirst, afterSecond;
  } cases[] = {
      // A fresh image earns rectImage from its first content.
      {solid, blob, ImageFields::kRectImage, ImageFields::kRectImage},
      // A shape that is exactly its black pixels is all black; a ring
      // with a hole is neither, but keeps what the blob earned.
      {blob, ring, ImageFields::kAllBlack, ImageFields::kAllBlack},
      {ring, ring, 0, 0},
  };
  constexpr uint8_t kShape = ImageFields::kRectImage | ImageFields::kAllBlack;
  for (const auto& c : cases) {
    const RAMReference image = ImageOfRows(c.first);
    EXPECT_EQ(Flags(image) & kShape, c.afterFirst);
    Change(image, MapOfRows(c.second, 1), 1, {0, 0}, true);
    EXPECT_EQ(Flags(image) & kShape, c.afterSecond);
  }
}

TEST_F(ImageContentTest, SixteenAndThirtyTwoBitPixelsRoundTripAsWords) {
  const struct {
    uint16_t storedBits;
    uint16_t depth;
  } cases[] = {{16, 15}, {32, 24}};
  for (const auto& c : cases) {
    const int16_t width = 7, height = 3;
    const RAMReference source = NewMapOf(width, height, uint8_t(c.depth));
    const PixelMapRecord f = Fields(source);
    const uint32_t bytes = c.storedBits / 8;
    auto value = [&](int h, int v) { return h < 4 ? 0x5A5A5A5Au - 0x01010101u * uint32_t(v) : 0x00ABCDEFu + uint32_t(h * v); };
    for (int v = 0; v < height; ++v)
      for (int h = 0; h < width; ++h) {
        const Address at = PixelsOf(source) + uint32_t(v) * f.portRow + uint32_t(h) * bytes;
        if (bytes == 2) Board::Store16(at, uint16_t(value(h, v))); else Board::Store32(at, value(h, v));
      }
    const RAMReference image = NewImage();
    Change(image, source, c.storedBits, {0, 0}, true);
    const ImageRecord r = ReadImageFields(image);
    EXPECT_EQ(r.depth, c.depth);
    EXPECT_NE(Flags(image) & ImageFields::kPacked, 0) << "the repeated words pack";
    const ImageMap raster = ImageRasterMap(image, nilObject);
    const PixelMapRecord g = Fields(raster.map);
    for (int v = 0; v < height; ++v)
      for (int h = 0; h < width; ++h) {
        const Address at = PixelsOf(raster.map) + uint32_t(v) * g.portRow + uint32_t(h) * bytes;
        const uint32_t got = bytes == 2 ? Board::Load16(at) : Board::Load32(at);
        EXPECT_EQ(got, bytes == 2 ? uint16_t(value(h, v)) : value(h, v)) << h << "," << v;
      }
    GiveBack(image, raster);
  }
}

TEST_F(ImageContentTest, UnlistedDepthsAndNegativeSizesChangeNothing) {
  const RAMReference image = ImageOfRows({"#.#"});
  const Bytes before = Tail(image);
  const RAMReference source = MapOfRows({"123"}, 8);
  const PixelMapRecord f = Fields(source);
  const struct {
    PixelDot size;
    uint16_t depth;
  } cases[] = {{{3, 1}, 3}, {{3, 1}, 24}, {{3, 1}, 0}, {{-3, 1}, 8}};
  for (const auto& c : cases) {
    const RAMReference failure = Try([&] {
      Ask(image, kChangeImageOperation, PixelDotWord(c.size), 0, f.portPixels.Value(), f.portRow, c.depth, 1);
    });
    EXPECT_FALSE(failure.IsNil());
    EXPECT_EQ(Tail(image), before);
    EXPECT_EQ(ReadImageFields(image).imageSize, (PixelDot{3, 1}));
  }
}

TEST_F(ImageContentTest, ShortTailsAndStreamsLeaveTheMissingRowsWhite) {
  const Rows rows{"####", "#..#", "####"};
  const struct {
    bool pack;
    size_t keep;  // bytes of the tail kept
    Rows loaded;
  } cases[] = {
      {false, 4, {"####", "#..#", "...."}},  // two plain rows of 2 bytes
      {false, 1, {"....", "....", "...."}},
      {true, 3, {"####", "....", "...."}},   // the stream stops inside the second row
  };
  for (const auto& c : cases) {
    const RAMReference image = ImageOfRows(rows, 1, {0, 0}, c.pack);
    Bytes tail = Tail(image);
    ASSERT_GE(tail.size(), c.keep);
    tail.resize(c.keep);
    SetTail(image, tail);
    EXPECT_EQ(Loaded(image), c.loaded);
  }
}

TEST_F(ImageContentTest, BadFieldsFromAPackageDrawNothing) {
  const RAMReference canvas = NewMapOf(8, 8, 2);
  SetCurrentCanvas(canvas);
  const struct {
    PixelDot size;
    int16_t resolution;
    uint16_t depth;
  } cases[] = {{{-4, 2}, 256, 1}, {{4, 2}, 512, 1}, {{4, 2}, 0, 1}, {{4, 2}, 256, 3}, {{4, 2}, 256, 16}};
  for (const auto& c : cases) {
    const RAMReference image = ImageOfRows({"####", "####"});
    ImageRecord r = ReadImageFields(image);
    r.imageSize = c.size;
    r.resolution = c.resolution;
    r.depth = c.depth;
    WriteImageFields(image, r);
    const Dot at{256, 256};
    Ask(image, kDrawImageOperation, HostWord(&at));
    EXPECT_EQ(RowsOf(canvas), Rows(8, "........"));
    EXPECT_FALSE(Ask(image, kImageBoundsDotOperation, HostWord(&at), 0, 0));
  }
}

TEST_F(ImageContentTest, ThumbnailsTakeTheReducedScreenInTheirTails) {
  // Something on the screen to reduce.
  for (int v = 30; v < 200; ++v)
    for (int h = (v % 7) * 9; h < 480; h += 13) SetRaw(screenCanvas, h, v, 3);
  SetCurrentCanvas(screenCanvas);
  const struct {
    int16_t width;
    uint32_t tailBytes;
    void (*shrink)(Address, Address);
  } cases[] = {{60, 512, Shrink8Gray}, {120, 1920, Shrink4Gray}};
  for (const auto& c : cases) {
    const RAMReference image = NewImage();
    ImageRecord r = ReadImageFields(image);
    r.imageSize = {c.width, int16_t(c.tailBytes == 512 ? 32 : 64)};
    r.depth = 2;
    r.flags = ImageFields::kPacked;
    WriteImageFields(image, r);
    Ask(image, kShrinkImageOperation, 0);
    const Address expected = NewLockedBuffer(c.tailBytes);
    ZeroMem(expected, c.tailBytes);
    c.shrink(PixelsOf(screenCanvas), expected);
    const Bytes tail = Tail(image);
    ASSERT_EQ(tail.size(), c.tailBytes);
    for (uint32_t i = 0; i < c.tailBytes; ++i) ASSERT_EQ(tail[i], Board::Load8(expected + i)) << i;
    EXPECT_EQ(Flags(image) & ImageFields::kPacked, 0);
    DestroyLockedBuffer(expected);
  }
}

TEST_F(ImageContentTest, AThumbnailCutToABoxKeepsThatPartPacked) {
  for (int v = 24; v < 280; ++v)
    for (int h = 0; h < 480; ++h)
      if ((h / 5 + v / 3) % 3 == 0) SetRaw(screenCanvas, h, v, 3);
  SetCurrentCanvas(screenCanvas);
  const RAMReference image = NewImage();
  ImageRecord r = ReadImageFields(image);
  r.imageSize = {120, 64};
  r.depth = 2;
  WriteImageFields(image, r);
  // Screen pixels 32 to 112 across and 23 + 16 to 23 + 56 down: reduced
  // pixels 8 to 28 and 4 to 14.
  const Box box{32 * 256, 5888 + 16 * 256, 112 * 256, 5888 + 56 * 256};
  Ask(image, kShrinkImageOperation, HostWord(&box));
  // The whole reduction, for the oracle.
  const RAMReference whole = NewImage();
  WriteImageFields(whole, r);
  Ask(whole, kShrinkImageOperation, 0);
  const Rows all = Loaded(whole);
  Rows expected;
  for (int v = 4; v < 14; ++v) expected.push_back(all[size_t(v)].substr(8, 20));
  const ImageRecord cut = ReadImageFields(image);
  EXPECT_EQ(cut.imageSize, (PixelDot{20, 10}));
  EXPECT_EQ(cut.centerPt, (PixelDot{10, 5}));
  EXPECT_EQ(cut.depth, 2);
  EXPECT_NE(Flags(image) & ImageFields::kPacked, 0);
  EXPECT_EQ(Loaded(image), expected);
}

}  // namespace

namespace {

TEST_F(ImageContentTest, BootPicturesAreUnpackedIntoByteRows) {
  // 2 bits, 5 pixels: two bytes a row for the boot blit, although the image
  // stores them packed and a drawing raster pads them to four.
  const Rows rows{"123.1", "3321.", "....3"};
  const RAMReference image = ImageOfRows(rows, 2, {0, 0}, true);
  ASSERT_NE(Flags(image) & ImageFields::kPacked, 0);
  InstallImageBootHooks();
  const Address at = NewLockedBuffer(BootImage::size);
  const BootImage record(at);
  ASSERT_TRUE(gReadBootImage(image, record));
  EXPECT_EQ(record.Width(), 5);
  EXPECT_EQ(record.Height(), 3);
  EXPECT_EQ(record.Depth(), 2u);
  const Bytes expected{0x6C, 0x40, 0xF9, 0x00, 0x00, 0xC0};
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Board::Load8(record.Bits() + i), expected[i]) << i;
  // A picture the boot blit cannot take, or with bad fields, fills nothing.
  const RAMReference deep = NewImage(), odd = ImageOfRows({"12"}, 8);
  ImageRecord r = ReadImageFields(deep);
  r.imageSize = {2, 1};
  r.depth = 15;
  WriteImageFields(deep, r);
  r = ReadImageFields(odd);
  r.resolution = 128;
  WriteImageFields(odd, r);
  record.Clear();
  EXPECT_FALSE(gReadBootImage(deep, record));
  EXPECT_FALSE(gReadBootImage(odd, record));
  EXPECT_EQ(record.Width(), 0);
  gReadBootImage = nullptr;
  gStartGraphics = nullptr;
  DestroyLockedBuffer(at);
}

}  // namespace
