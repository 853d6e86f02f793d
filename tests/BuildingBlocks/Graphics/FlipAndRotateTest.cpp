/*
 * Checks mirroring and quarter turns of 1-bit and 2-bit pixels at two levels. The lower tests call
 * the bit routines on rasters built byte by byte in simulated memory and compare the result with
 * bytes or pixels worked out by hand. The upper tests ask a pixel map to flip or rotate a box out
 * of another map, and compare the whole target with a prediction made one pixel at a time. Both
 * levels use the same two flag bits, 2 for the horizontal choice and 1 for the vertical one.
 */
#include "BuildingBlocks/Graphics/FlipAndRotate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BlitWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FlipAndRotateTest : public BlitWorld, public ::testing::Test {
 protected:
  // Frees what Raster handed out. This body runs before the BlitWorld base is torn down, so the
  // world still exists while the buffers are released.
  ~FlipAndRotateTest() override {
    for (Address buffer : buffers_) DestroyLockedBuffer(buffer);
  }
  // A raster in simulated memory holding the bytes.
  xBitMap Raster(const Bytes& bytes, int16_t rowBytes) {
    // The fixture owns the buffer, so callers keep only the returned raster and must not destroy
    // it. The height is the byte count divided by rowBytes, which must not be zero: 64 bytes at 4
    // a row give 16 rows.
    Address at = NewLockedBuffer(uint32_t(bytes.size()));
    buffers_.push_back(at);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    return {at, rowBytes, int16_t(bytes.size() / size_t(rowBytes))};
  }
  // Padding at the end of a row is included, so a comparison also catches bits written past the
  // picture's width.
  static Bytes BytesOf(const xBitMap& raster) {
    Bytes bytes;
    for (uint32_t i = 0; i < uint32_t(raster.rowBytes * raster.height); ++i)
      bytes.push_back(Board::Load8(raster.baseAddr + i));
    return bytes;
  }
  // The power is the base 2 logarithm of the bits per pixel, and the leftmost pixel sits in a
  // byte's high bits. With power 1 and x = 5, bit is 10 and n is 2, so byte 1 of the row is
  // shifted right by 8 - 2 - 2 = 4 and masked with 3.
  static uint32_t PixelOf(const xBitMap& raster, uint32_t power, uint32_t x, uint32_t y) {
    uint32_t bit = x << power, n = 1u << power;
    uint8_t byte = Board::Load8(raster.baseAddr + y * uint32_t(raster.rowBytes) + bit / 8);
    return (byte >> (8 - n - bit % 8)) & ((1u << n) - 1);
  }

 private:
  std::vector<Address> buffers_;
};

TEST_F(FlipAndRotateTest, FlipBitsReversesRowsAndPixels) {
  struct Case {
    const char* name;
    bool twoBits;
    bool horizontal;
    bool vertical;
    int16_t rowBytes;
    Bytes before;
    Bytes after;
  };
  // A horizontal flip reverses the bytes of a row and also the pixels within each byte. In the
  // first case the row 12 34 56 78 becomes 1E 6A 2C 48, and the vertical flip then puts it on top.
  // At 2 bits the pairs move whole: 1B holds 0, 1, 2, 3 and turns into E4, which holds 3, 2, 1, 0.
  const Case cases[] = {
      {"both, 1 bit", false, true, true, 4,
       {0x80, 0x00, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78},
       {0x1E, 0x6A, 0x2C, 0x48, 0xC0, 0x00, 0x00, 0x01}},
      {"rows only, 1 bit", false, false, true, 2, {0x01, 0x02, 0x03, 0x04}, {0x03, 0x04, 0x01, 0x02}},
      {"pixels only, 1 bit", false, true, false, 2, {0x01, 0x02, 0xF0, 0x0C}, {0x40, 0x80, 0x30, 0x0F}},
      {"neither", false, false, false, 2, {0xAB, 0xCD}, {0xAB, 0xCD}},
      {"pixels, 2 bits", true, true, false, 2, {0x1B, 0x00}, {0x00, 0xE4}},
      {"both, 2 bits", true, true, true, 4,
       {0x1B, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x02},
       {0x80, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00, 0xE4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xBitMap src = Raster(c.before, c.rowBytes), dst = Raster(Bytes(c.before.size()), c.rowBytes);
    (c.twoBits ? FlipBits2 : FlipBits)(src, dst, c.horizontal, c.vertical);
    EXPECT_EQ(BytesOf(dst), c.after);
  }
  // Table 1 reverses single bits, so 10100011 gives 11000101. Table 2 reverses pairs and keeps the
  // order inside each, so 11 00 00 01 gives 01 00 00 11.
  EXPECT_EQ(gFlipTable1[0x01], 0x80);
  EXPECT_EQ(gFlipTable1[0xA3], 0xC5);
  EXPECT_EQ(gFlipTable2[0x1B], 0xE4);
  EXPECT_EQ(gFlipTable2[0xC1], 0x43);
}

TEST_F(FlipAndRotateTest, RotateBitsMovesEachPixelWhereTheFlagsSay) {
  // A 32 x 16 1-bit source holding only (row 2, column 5).
  Bytes one(64);
  // Row 2 starts at byte 8, and column 5 is the bit 0x80 >> 5 = 0x04.
  one[2 * 4] = 0x04;
  struct Case {
    uint32_t flags;
    uint32_t row;
    uint32_t column;
  };
  // Flags 0 turn clockwise: the source column becomes the row, 5, and the source row counts from
  // the right, 15 - 2 = 13. Flag 2 keeps the source row as the column, 2, and flag 1 counts the
  // row from the bottom, 31 - 5 = 26.
  const Case cases[] = {{0, 5, 13}, {3, 26, 2}, {2, 5, 2}, {1, 26, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    xBitMap src = Raster(one, 4), dst = Raster(Bytes(32 * 2), 2);
    RotateBits(src, dst, (c.flags & 2) != 0, (c.flags & 1) != 0);
    // Looking at all 512 pixels also shows that no stray pixel was set besides the expected one.
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(PixelOf(dst, 0, x, y), y == c.row && x == c.column) << x << "," << y;
  }
}

TEST_F(FlipAndRotateTest, RotatedShortSourcesAreRightAlignedInTheirUnit) {
  // Five rows of ink, turned clockwise: the rightmost five columns of a
  // 16-pixel band at 1 bit, columns 3 to 7 of an 8-pixel unit at 2 bits.
  xBitMap src1 = Raster(Bytes(5 * 2, 0xFF), 2), dst1 = Raster(Bytes(16 * 4), 4);
  RotateBits(src1, dst1, false, false);
  xBitMap src2 = Raster(Bytes(5 * 2, 0xFF), 2), dst2 = Raster(Bytes(8 * 2), 2);
  RotateBits2(src2, dst2, false, false);
  Bytes band1, band2;
  // The low five bits of the first 16 are 0x001F, and the second 16-pixel band must stay zero. At
  // 2 bits, five pixels fill the low ten bits, 0x03FF.
  for (uint32_t row = 0; row < 16; ++row) band1.insert(band1.end(), {0x00, 0x1F, 0x00, 0x00});
  for (uint32_t row = 0; row < 8; ++row) band2.insert(band2.end(), {0x03, 0xFF});
  EXPECT_EQ(BytesOf(dst1), band1);
  EXPECT_EQ(BytesOf(dst2), band2);
}

// Where pixel (i, j) of a w x h box goes, and the turned box's size.
struct Turn {
  bool rotate;
  uint32_t flags;
  uint32_t Width(uint32_t w, uint32_t h) const { return rotate ? h : w; }
  uint32_t Height(uint32_t w, uint32_t h) const { return rotate ? w : h; }
  // This is the oracle, so it must stay independent of the routines under test. For a 32 x 16 box
  // and pixel (5, 2), a rotation with flags 0 gives (13, 5), the same place as in the hand-written
  // rotation case.
  std::pair<uint32_t, uint32_t> Place(uint32_t i, uint32_t j, uint32_t w, uint32_t h) const {
    if (!rotate) return {(flags & 2) != 0 ? w - 1 - i : i, (flags & 1) != 0 ? h - 1 - j : j};
    return {(flags & 2) != 0 ? j : h - 1 - j, (flags & 1) != 0 ? w - 1 - i : i};
  }
};

TEST_F(FlipAndRotateTest, TurnedSubBoxesMatchThePixelOracle) {
  // The fixed seed makes each run draw the same boxes. Adding or reordering a draw changes the
  // cases that follow it.
  std::mt19937 random(59);
  for (uint8_t depth : {1, 2}) {
    for (bool rotate : {false, true}) {
      for (uint32_t flags = 0; flags < 4; ++flags) {
        for (uint32_t trial = 0; trial < 3; ++trial) {
          SCOPED_TRACE(std::to_string(depth) + (rotate ? " rotate " : " flip ") + std::to_string(flags));
          // The source is at most 69 x 49, so even a turned box leaves room in the 90 x 90 target
          // and the remainders below never divide by zero.
          const int16_t sw = int16_t(20 + random() % 50), sh = int16_t(10 + random() % 40);
          RAMReference source = NewMapOf(sw, sh, depth), target = NewMapOf(90, 90, depth);
          Randomize(source, uint32_t(random()));
          Randomize(target, uint32_t(random()));
          const uint32_t l = random() % (sw - 1), t = random() % (sh - 1);
          const uint32_t w = 1 + random() % (sw - l), h = 1 + random() % (sh - t);
          const Turn turn{rotate, flags};
          const uint32_t dx = random() % (90 - turn.Width(w, h)), dy = random() % (90 - turn.Height(w, h));
          // Starting from the random target means that pixels outside the destination box must
          // survive unchanged.
          std::vector<uint32_t> expected = Snapshot(target);
          for (uint32_t j = 0; j < h; ++j) {
            for (uint32_t i = 0; i < w; ++i) {
              auto [x, y] = turn.Place(i, j, w, h);
              expected[(dy + y) * 90 + dx + x] = PixelAt(source, int32_t(l + i), int32_t(t + j));
            }
          }
          // Box edges are in 256ths of a pixel, with right and bottom exclusive.
          Box srcBox{int32_t(l) * 256, int32_t(t) * 256, int32_t(l + w) * 256, int32_t(t + h) * 256};
          Box dstBox{int32_t(dx) * 256, int32_t(dy) * 256, int32_t(dx + turn.Width(w, h)) * 256,
                     int32_t(dy + turn.Height(w, h)) * 256};
          Ask(target, rotate ? kRotatePixelsOperation : kFlipPixelsOperation, HostWord(&dstBox), source.Value(),
              HostWord(&srcBox), flags);
          EXPECT_EQ(Snapshot(target), expected);
        }
      }
    }
  }
}

TEST_F(FlipAndRotateTest, OtherDepthsAndBareSourcesDrawNothing) {
  RAMReference target = NewMapOf(32, 32, 4);
  Randomize(target, 3);
  const std::vector<uint32_t> before = Snapshot(target);
  RAMReference deep = NewMapOf(16, 16, 4);
  Randomize(deep, 4);
  Box box{0, 0, 16 * 256, 16 * 256};
  for (OperationNumber operation : {kFlipPixelsOperation, kRotatePixelsOperation}) {
    // Counted anew for each operation. The 4-bit source adds one failed check in a simulator
    // build, and the map without pixels then adds none, which is why both expectations name the
    // same total.
    size_t reported = FailedChecksReported().size();
    Ask(target, operation, HostWord(&box), deep.Value(), HostWord(&box), 1);
    EXPECT_EQ(FailedChecksReported().size(), reported + (kSimulatorBuild ? 1 : 0));
    Ask(target, operation, HostWord(&box), NewMap().Value(), HostWord(&box), 1);
    EXPECT_EQ(FailedChecksReported().size(), reported + (kSimulatorBuild ? 1 : 0));
  }
  EXPECT_EQ(Snapshot(target), before);
}

}  // namespace
