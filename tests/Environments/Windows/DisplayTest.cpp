// The host's display: the gray table, what UpdateScreenRect copies and
// where it draws (line offset, zoom, before set-up), the palette, the boot
// picture and the switched-off face, and the picture operations (drawing
// contexts, the clipboard export, host pictures drawn into 2-bit maps).
// The file sorts before the program's end-to-end runs: a pixel world made
// after a booted run of the program cannot allocate in its heap.
#include "Environments/Windows/WindowsDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Environments/Windows/BitmapResources.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "HostPixelsWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostClipboard.h"
#include "Platform/Host/HostWindow.h"
#include "TestSupport/PicturePng.h"

namespace {

// Its three bytes differ, and a drawn grey has them equal, so no drawn pixel can pass for an
// untouched one.
constexpr uint32_t kUntouched = 0x123456;

// The world is the first base, so simulated memory exists before the constructor allocates in it
// and is still there while the destructor runs.
class WindowsDisplayTest : public HostPixelsWorld, public ::testing::Test {
 protected:
  WindowsDisplayTest() {
    PlaceLoggingSwitches();
    // Tests start with no display set up and call SetUpDisplay themselves; the one on updates
    // before set-up depends on this.
    TearDownDisplay();
    std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
    SetScreenImageWindow(&window);
    // The system's screen pixels in simulated memory: 240 bytes a row, two pixels a byte, top row
    // first. The tests store here and UpdateScreenRect copies from here.
    source = PixelsOf(NewHostPixels());
  }
  ~WindowsDisplayTest() override {
    // The display holds a pointer to the member `window`, so it must be let go before the member
    // is destroyed.
    SetScreenImageWindow(nullptr);
    TearDownDisplay();
    // Undoes the zoom and offsets a test may have set, which would move the drawing of the next
    // one.
    ResetSettings();
  }
  uint32_t At(int32_t h, int32_t v) { return window.Pixels()[size_t(v) * 480 + size_t(h)]; }
  // The rectangle of window pixels no longer untouched.
  HostRect Touched() {
    // Starts inside out, so that the first touched pixel sets all four edges. If nothing was
    // drawn, this value comes back as it is, and tests compare with it to say so. Right and bottom
    // lie one past the last pixel.
    HostRect r{480, 320, 0, 0};
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h)
        if (At(h, v) != kUntouched)
          r = {std::min(r.left, h), std::min(r.top, v), std::max(r.right, h + 1), std::max(r.bottom, v + 1)};
    return r;
  }
  // Byte `x` of memory row `row` (from the bottom) of the screen bitmap.
  static uint8_t ImageByte(uint32_t row, uint32_t x) { return ScreenBitmapPixels()[row * 240 + x]; }
  // Saves the window as a picture if pictures are wanted. One byte of a pixel is enough since the
  // greys have equal bytes, and it is inverted because the file takes ink: white 255 becomes 0.
  void WritePicture(const char* name) {
    if (!testsupport::PicturesWanted()) return;
    std::vector<uint8_t> ink;
    for (uint32_t p : window.Pixels()) ink.push_back(uint8_t(255 - (p & 0xFF)));
    testsupport::WritePicturePng(name, 480, 320, ink);
  }

  Host::HeadlessWindow window{{"screen", 0, 0, 480, 320}};
  Address source{};
};

TEST_F(WindowsDisplayTest, TheScreenShowsPixelValuesThroughTheGrayTable) {
  SetUpDisplay();
  ASSERT_TRUE(DisplaySetUp());
  EXPECT_EQ(ScreenBitmapHeight(), 320u) << "the headless desktop's height";
  // The high half of a byte is the left pixel: byte 3 is 0x67, so pixel 6 has value 6 and pixel 7
  // value 7.
  for (uint32_t i = 0; i < 8; ++i) Board::Store8(source + i, uint8_t((2 * i) << 4 | (2 * i + 1)));
  UpdateScreenRect(source, {0, 0, 16, 1}, 0);
  // Written out instead of taken from kScreenGrayTable, so that a change to that table is noticed.
  constexpr uint8_t kGrays[16] = {255, 233, 211, 192, 170, 160, 150, 140, 130, 120, 110, 88, 66, 44, 22, 0};
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(At(i, 0), uint32_t(kGrays[i]) * 0x010101u) << i;
  std::vector<Host::PaletteEntry> expected;
  for (uint8_t g : kGrays) expected.push_back({g, g, g, 0});
  EXPECT_EQ(Host::PaletteEntries(ScreenPalette()), expected);
}

TEST_F(WindowsDisplayTest, AnUpdateCopiesOnlyItsBytesAndDrawsWholeGroupsOfEight) {
  SetUpDisplay();
  // Rows 9 and 12 and bytes 0 and 3 lie just outside the update but hold values other than zero,
  // so a copy that spills over shows up in the bitmap.
  for (uint32_t y = 9; y <= 12; ++y)
    for (uint32_t x = 0; x < 4; ++x) Board::Store8(source + y * 240 + x, uint8_t(0x10 * y + x + 1));
  // Pixels 3 and 4 lie in bytes 1 and 2, and whole bytes are copied. The drawn rectangle is wider:
  // the left edge goes down to a multiple of 8, from 3 to 0, and the right edge becomes 7.
  UpdateScreenRect(source, {3, 10, 5, 12}, 0);
  for (uint32_t y : {10u, 11u}) {
    // The bitmap is stored bottom row first, so screen row 10 is memory row 309.
    const uint32_t row = 319 - y;  // rows from the bottom
    EXPECT_EQ(ImageByte(row, 0), 0) << y;
    EXPECT_EQ(ImageByte(row, 1), 0x10 * y + 2) << y;
    EXPECT_EQ(ImageByte(row, 2), 0x10 * y + 3) << y;
    EXPECT_EQ(ImageByte(row, 3), 0) << y;
  }
  EXPECT_EQ(ImageByte(319 - 9, 1), 0);
  EXPECT_EQ(ImageByte(319 - 12, 1), 0);
  EXPECT_EQ(Touched(), (HostRect{0, 10, 7, 12})) << "x 0 to 6, rows 10 and 11";
  // Pixel 2 is left of the rectangle but shares byte 1 with pixel 3, so it was copied too; its
  // value is the high half of 0xA2, which is 10.
  EXPECT_EQ(At(2, 10), uint32_t(kScreenGrayTable[0xA2 >> 4]) * 0x010101u);
  // A rectangle wider than the screen copies the screen's row and no more.
  for (uint32_t x = 0; x < 240; ++x) Board::Store8(source + 20 * 240 + x, uint8_t(x));
  // Both sides stick out of the screen; the copy must be cut to bytes 0 to 239.
  UpdateScreenRect(source, {-16, 20, 600, 21}, 0);
  for (uint32_t x = 0; x < 240; ++x) ASSERT_EQ(ImageByte(299, x), uint8_t(x)) << x;
  EXPECT_EQ(ImageByte(298, 239), 0) << "the next row up is untouched";
}

TEST_F(WindowsDisplayTest, TheLineOffsetMovesRowsAndTheDrawnRectangleDown) {
  SetUpDisplay();
  Board::Store8(source, 0xF0);
  UpdateScreenRect(source, {0, 0, 2, 1}, 1);
  EXPECT_EQ(ImageByte(318, 0), 0xF0) << "screen row 0 is image row 1";
  EXPECT_EQ(ImageByte(319, 0), 0x00);
  EXPECT_EQ(Touched(), (HostRect{0, 1, 7, 2}));
  EXPECT_EQ(At(0, 1), 0u);
  // A row that would fall below the bitmap is cut.
  std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
  // Row 319 moved down by one would be row 320, outside the bitmap, so nothing is drawn either.
  UpdateScreenRect(source, {0, 319, 8, 320}, 1);
  EXPECT_EQ(Touched(), (HostRect{480, 320, 0, 0}));
}

TEST_F(WindowsDisplayTest, TheZoomStretchesTheRectangleAndTheOffsetsMoveIt) {
  SetUpDisplay();
  SetScreenZoom(true, 2.0f);
  UpdateScreenRect(source, {8, 0, 16, 4}, 0);
  // x0 8, width |23 - 8| = 15: doubled, from window x 16, 8 rows high.
  EXPECT_EQ(Touched(), (HostRect{16, 0, 46, 8}));
  std::fill(window.Pixels().begin(), window.Pixels().end(), kUntouched);
  // The factor stays 2 but the zoom is off, so the width remains 15. The offsets are subtracted:
  // the left edge is 8 - 5 = 3 and the top 10 - 3 = 7.
  SetScreenZoom(false, 2.0f);
  SetScreenOffsets(5, 3);
  UpdateScreenRect(source, {8, 10, 16, 12}, 0);
  EXPECT_EQ(Touched(), (HostRect{3, 7, 18, 9}));
}

TEST_F(WindowsDisplayTest, BeforeTheDisplayIsSetUpAnUpdateDoesNothing) {
  // Two black pixels, which would show in the window if the update drew anything.
  Board::Store8(source, 0xFF);
  UpdateScreenRect(source, {0, 0, 480, 320}, 0);
  EXPECT_FALSE(DisplaySetUp());
  EXPECT_EQ(Touched(), (HostRect{480, 320, 0, 0}));
  SetUpDisplay();
  const Host::PaletteHandle palette = ScreenPalette();
  SetUpDisplay();
  EXPECT_EQ(ScreenPalette(), palette) << "set up once";
}

TEST_F(WindowsDisplayTest, RealisingAPaletteThatAlreadyMatchesDoesNotInvalidate) {
  SetUpDisplay();
  // Puts other colours in the system palette first; otherwise the first realising might have
  // nothing to change.
  Host::RealizePalette(Host::StockPalette());
  ASSERT_TRUE(RealizeScreenPalette(&window));
  // Taking the invalidation also clears it, so the later check speaks of the second realising
  // alone.
  EXPECT_TRUE(window.TakeInvalidation()) << "the grays replaced the system palette";
  ASSERT_TRUE(RealizeScreenPalette(&window));
  EXPECT_FALSE(window.TakeInvalidation());
}

TEST_F(WindowsDisplayTest, TheBootPictureStandsInTheMiddleOfAWhiteClientAndOffIsBlack) {
  DrawBootPicture();
  HostPixelMap picture;
  // The picture is read again from its resource, to compare the window with the source and not
  // with the drawing code's own copy.
  ASSERT_TRUE(picture.LoadPackedBitmap(BitmapResource(kBootPictureResource)));
  const std::span<uint8_t> bits = picture.Bits();
  uint32_t dark = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      uint32_t expected = 0xFFFFFF;
      // The picture is 76 by 90: (480 - 76) / 2 = 202 and (320 - 90) / 2 = 115 are its left and
      // top.
      if (h >= 202 && h < 278 && v >= 115 && v < 205) {
        const uint32_t x = uint32_t(h - 202), row = 89 - uint32_t(v - 115);  // rows from the bottom
        const uint8_t byte = bits[row * picture.RowBytes() + x / 2];
        expected = uint32_t(kScreenGrayTable[x % 2 == 0 ? byte >> 4 : byte & 15]) * 0x010101u;
        dark += expected == 0;
      }
      ASSERT_EQ(At(h, v), expected) << h << ", " << v;
    }
  // An all-white picture would pass the loop above; this count rules it out.
  EXPECT_GT(dark, 100u) << "the picture shows something";
  WritePicture("boot-picture");
  FillWindowBlack();
  EXPECT_TRUE(std::all_of(window.Pixels().begin(), window.Pixels().end(), [](uint32_t p) { return p == 0; }));
}

TEST_F(WindowsDisplayTest, ATwoBitDrawingGoesToTheClipboardAsFourBitsBottomRowFirst) {
  SetUpDisplay();
  // The arguments are bits per pixel, width and height. Five pixels become eight, which need two
  // bytes, and the row is filled up to four.
  const DrawingContext context = NewDrawingContext(2, 5, 2);
  HostPixelMap* map = FindHostPicture(context.picture);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Width(), 8u) << "rounded up to 8 pixels";
  EXPECT_EQ(context.rowBytes, 4u);
  EXPECT_EQ(Host::PaletteEntries(map->Palette()),
            (std::vector<Host::PaletteEntry>{{255, 255, 255, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}}));
  // The system draws top row first: values 0 1 2 3, then 3 2 1 0.
  Board::Store8(context.pixels, 0b00'01'10'11);
  Board::Store8(context.pixels + 4, 0b11'10'01'00);
  // The drawing was made in the system's memory; this brings it into the host's picture, which the
  // clipboard export reads.
  EXPECT_EQ(CopyBitsToDrawingContext(context.picture), context.picture);
  CopyImageToClipboard(context.picture);
  EXPECT_EQ(FindHostPicture(context.picture), nullptr) << "consumed";
  const std::vector<uint8_t> packed = Host::ClipboardPackedBitmap();
  const auto header = Host::ReadBitmapInfoHeader(packed);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->bitCount, 4);
  EXPECT_EQ(header->width, 8);
  EXPECT_EQ(header->height, 2);
  // A header of 40 bytes, 16 colours of four bytes and two rows of eight 4-bit pixels.
  ASSERT_EQ(packed.size(), 40u + 64 + 2 * 4);
  // White, 192, 128 and black are grays 0, 3, 8 and 15; the bottom row
  // comes first.
  const std::vector<uint8_t> rows(packed.end() - 8, packed.end());
  // The bottom row 3 2 1 0 becomes 15, 8, 3, 0, that is 0xF8 0x30. The grey 128 has no exact match
  // in the table and goes to the nearest, 130, at place 8. The undrawn pixels 4 to 7 stay white.
  EXPECT_EQ(rows, (std::vector<uint8_t>{0xF8, 0x30, 0, 0, 0x03, 0x8F, 0, 0}));
}

TEST_F(WindowsDisplayTest, DrawingContextsAtOneAndFourBitsHaveTheirColours) {
  SetUpDisplay();
  const DrawingContext one = NewDrawingContext(1, 10, 3);
  EXPECT_EQ(Host::PaletteEntries(FindHostPicture(one.picture)->Palette()),
            (std::vector<Host::PaletteEntry>{{255, 255, 255, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(FindHostPicture(one.picture)->Width(), 10u);
  const DrawingContext four = NewDrawingContext(4, 10, 3);
  EXPECT_EQ(Host::PaletteEntries(FindHostPicture(four.picture)->Palette()), Host::PaletteEntries(ScreenPalette()));
  // Counted after both were made and compared as a difference, so other live pictures do not
  // matter.
  const uint32_t live = LiveHostPictureCount();
  DisposePicture(one.picture);
  DisposePicture(four.picture);
  EXPECT_EQ(LiveHostPictureCount(), live - 2);
}

TEST_F(WindowsDisplayTest, AHostPictureLandsOnTheNearestOfTheFourGraysTopRowFirst) {
  SetUpDisplay();
  Host::DeviceBitmap bitmap;
  bitmap.header.width = 4;
  bitmap.header.height = 2;
  bitmap.header.bitCount = 24;
  // Bottom row: dark, light, white, white; top row: near white,
  // (200, 190, 180), (100, 120, 140), near black (blue, green, red each).
  bitmap.bits = {10, 10, 10, 250, 250, 250, 255, 255, 255, 255, 255, 255,
                 250, 250, 250, 180, 190, 200, 140, 120, 100, 10, 10, 10};
  // Rows of four pixels take 12 bytes, a multiple of four, so the bits above need no filling
  // between rows.
  const Host::BitmapHandle handle = Host::CreateBitmap(bitmap);
  EXPECT_EQ(PictureSize(handle, 0, kHostBitmapPicture), (PixelDot{4, 2}));
  const HostPicture picture = CopyPicture(handle, 0, kHostBitmapPicture);
  ASSERT_NE(FindHostPicture(picture), nullptr);
  EXPECT_EQ(FindHostPicture(picture)->Depth(), 4);
  const RAMReference map = NewMapOf(4, 2, 2);
  DrawPicture(picture, map, 2);
  // The map's greys are 255, 192, 128 and 0. The top row comes out as 0 1 2 3, since 190 is
  // nearest to 192 and 120 to 128; the bottom row, stored first, comes second.
  EXPECT_EQ(Snapshot(map), (std::vector<uint32_t>{0, 1, 2, 3, 3, 0, 0, 0}));
  EXPECT_FALSE(FindHostPicture(picture)->HasBits()) << "its pixels were consumed";
  // Drawing used up the pixels but not the picture, which still has to be disposed of; the host
  // bitmap it was copied from is deleted separately.
  DisposePicture(picture);
  Host::DeleteBitmap(handle);
  EXPECT_EQ(CopyPicture(0, 0, 32), 0u) << "another kind";
}

TEST_F(WindowsDisplayTest, APackedPictureIsReadWithinItsBlock) {
  SetUpDisplay();
  HostPixelMap made;
  std::vector<Host::ColorQuad> grays;
  for (uint8_t g : kScreenGrayTable) grays.push_back({g, g, g, 0});
  made.Create(2, 1, 4, grays);
  made.Bits()[0] = 0x5A;
  std::vector<uint8_t> packed = made.MakePackedBitmap();
  // Points into `packed`, which must not change size while the address is in use.
  const uintptr_t data = reinterpret_cast<uintptr_t>(packed.data());
  EXPECT_EQ(PictureSize(data, uint32_t(packed.size()), kPackedBitmapPicture), (PixelDot{2, 1}));
  const HostPicture picture = CopyPicture(data, uint32_t(packed.size()), kPackedBitmapPicture);
  ASSERT_NE(FindHostPicture(picture), nullptr);
  EXPECT_EQ(FindHostPicture(picture)->Bits()[0], 0x5A);
  DisposePicture(picture);
  const uint32_t live = LiveHostPictureCount();
  // The size passed in is the limit for reading: a block lacking its last pixel byte is refused
  // whole, and the count below shows that no half-made picture remains.
  EXPECT_EQ(CopyPicture(data, uint32_t(packed.size()) - 1, kPackedBitmapPicture), 0u) << "a block one byte short";
  EXPECT_EQ(LiveHostPictureCount(), live);
}

}  // namespace
