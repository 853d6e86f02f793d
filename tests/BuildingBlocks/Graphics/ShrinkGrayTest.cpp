/*
 * Runs the two gray shrinks as intrinsics on simulated memory and compares their output with a
 * slow model that works pixel by pixel. Load packs a screen into the source buffer, Shrink marks
 * the destination and makes the call, and Expected builds the same layout from OraclePixel, marker
 * bytes included. Comparing whole buffers thus also checks the bytes a shrink must leave alone. A
 * screen has to be loaded before the first shrink, and one load serves both factors.
 */
#include "BuildingBlocks/Graphics/ShrinkGray.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PixelWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

constexpr uint32_t kWidth = 480, kHeight = 320;
constexpr uint32_t kScreenBytes = kShrinkSourceRowBytes * kHeight;
constexpr uint8_t kUntouched = 0xA5;

using Screen = std::vector<uint8_t>;  // one 2-bit pixel a byte, row by row

// The thumbnail pixel by the rules, pixel by pixel: reinforce a copy of the
// block from its unreinforced pixels, sum, dither.
uint32_t OraclePixel(const Screen& screen, uint32_t factor, uint32_t x, uint32_t y) {
  // Reads the screen and never the copy, so pixels thickened by one cell cannot make a
  // neighbouring cell look like an edge.
  auto at = [&](uint32_t row, uint32_t p) { return screen[(kShrinkFirstRow + factor * y + row) * kWidth + factor * x + p]; };
  std::vector<uint32_t> copy(factor * factor);
  for (uint32_t row = 0; row < factor; ++row)
    for (uint32_t p = 0; p < factor; ++p) copy[row * factor + p] = at(row, p);
  // Only values 0 and 3 count as line drawing; a single grey pixel keeps its two-by-two cell from
  // being reinforced.
  auto pure = [](uint32_t v) { return v == 0 || v == 3; };
  // Cells never reach outside the block, so an edge lying exactly on the border between two blocks
  // is not thickened.
  for (uint32_t row = 0; row + 1 < factor; ++row) {
    for (uint32_t p = 1; p < factor; ++p) {
      uint32_t a0 = at(row, p - 1), a1 = at(row, p), b0 = at(row + 1, p - 1), b1 = at(row + 1, p);
      if (!pure(a0) || !pure(a1) || !pure(b0) || !pure(b1)) continue;
      // The two rows agree and the columns differ, which is an upright edge; `across` is the same
      // for a level one. A checkerboard cell such as 0 3 over 3 0, or one odd pixel out of four,
      // meets neither condition.
      bool down = a0 == b0 && a1 == b1 && b1 != b0;
      bool across = b1 == b0 && a0 != b0 && a1 != b1;
      if (!down && !across) continue;
      for (uint32_t r : {row, row + 1}) copy[r * factor + p - 1] = copy[r * factor + p] = 3;
    }
  }
  uint32_t s = 0;
  for (uint32_t v : copy) s += v;
  uint32_t m = kShrinkDither[y & 3][x & 3];
  // The shift divides by the block's 64 or 16 pixels, and the dither adds less than one grey step.
  // A block of even grey 1 sums to 64, and 64 + 4 * m stays below 128 for m up to 15, so it
  // remains 1. A black block sums to 192 or 48 and gives 3.
  return factor == 8 ? ((s + 4 * m) >> 6) & 3 : ((s + m) >> 4) & 3;
}

class ShrinkGrayTest : public PixelWorld, public ::testing::Test {
 protected:
  // PixelWorld is the first base, so it is built before these buffers are requested and destroyed
  // after they are released.
  ShrinkGrayTest() : source_(NewLockedBuffer(kScreenBytes)), destination_(NewLockedBuffer(kBytes)) {}
  ~ShrinkGrayTest() override {
    DestroyLockedBuffer(source_);
    DestroyLockedBuffer(destination_);
  }

  void Load(const Screen& screen) {
    for (uint32_t i = 0; i < kScreenBytes; ++i) {
      uint32_t byte = 0;
      // The first of the four pixels ends in the top two bits: 3 0 0 1 becomes 0xC1.
      for (uint32_t k = 0; k < 4; ++k) byte = byte << 2 | screen[4 * i + k];
      Board::Store8(source_ + i, uint8_t(byte));
    }
  }
  // Runs the shrink over a destination of untouched bytes; its bytes.
  std::vector<uint8_t> Shrink(IntrinsicNumber shrink) {
    for (uint32_t i = 0; i < kBytes; ++i) Board::Store8(destination_ + i, kUntouched);
    Call(shrink, source_.Value(), destination_.Value());
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < kBytes; ++i) bytes.push_back(Board::Load8(destination_ + i));
    return bytes;
  }
  // The thumbnail the rules give, in the shrink's layout.
  static std::vector<uint8_t> Expected(const Screen& screen, uint32_t factor) {
    std::vector<uint8_t> bytes(kBytes, kUntouched);
    // Factor 8 gives 60 pixels, 15 bytes in a row of 16, so the last byte of each row keeps the
    // marker. Factor 4 gives 120 pixels, whose 30 bytes leave no gap between rows.
    const uint32_t rows = kShrinkRows / factor, pixels = factor == 8 ? 60 : 120;
    const uint32_t rowBytes = factor == 8 ? kShrink8RowBytes : kShrink4RowBytes;
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t b = 0; b < pixels / 4; ++b) {
        uint32_t byte = 0;
        for (uint32_t k = 0; k < 4; ++k) byte = byte << 2 | OraclePixel(screen, factor, 4 * b + k, y);
        bytes[y * rowBytes + b] = uint8_t(byte);
      }
    }
    return bytes;
  }
  static void Save(const std::string& name, const std::vector<uint8_t>& bytes, uint32_t factor) {
    if (!testsupport::PicturesWanted()) return;
    const uint32_t rows = kShrinkRows / factor, pixels = factor == 8 ? 60 : 120;
    const uint32_t rowBytes = factor == 8 ? kShrink8RowBytes : kShrink4RowBytes;
    std::vector<uint8_t> ink;
    for (uint32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < pixels; ++x) ink.push_back(uint8_t(((bytes[y * rowBytes + x / 4] >> (6 - 2 * (x % 4))) & 3) * 85));
    testsupport::WritePicturePng(name, pixels, rows, ink);
  }

  static constexpr uint32_t kBytes = 2048;

 private:
  Address source_;
  Address destination_;
};

TEST_F(ShrinkGrayTest, EvenGreyStaysEvenGrey) {
  Load(Screen(kWidth * kHeight, 1));
  std::vector<uint8_t> small = Shrink(kShrink8GrayIntrinsic);
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t b = 0; b < 15; ++b) EXPECT_EQ(small[y * 16 + b], 0x55) << y << "," << b;
    EXPECT_EQ(small[y * 16 + 15], kUntouched) << y;
  }
  std::vector<uint8_t> large = Shrink(kShrink4GrayIntrinsic);
  // The 64 rows of 30 bytes end at byte 1920; the 128 bytes behind them must still hold the
  // marker.
  for (uint32_t i = 0; i < 64 * 30; ++i) EXPECT_EQ(large[i], 0x55) << i;
  for (uint32_t i = 64 * 30; i < kBytes; ++i) EXPECT_EQ(large[i], kUntouched) << i;
}

TEST_F(ShrinkGrayTest, AThinLineIsThickenedBeforeTheSum) {
  // Black across block row 3 of the first band of blocks: thickened to
  // rows 2 to 4, S = 72, so the pixel at dither position (0, 0) is 1 (24
  // unreinforced would give 0); the other bands stay white.
  Screen screen(kWidth * kHeight, 0);
  for (uint32_t x = 0; x < kWidth; ++x) screen[(kShrinkFirstRow + 3) * kWidth + x] = 3;
  Load(screen);
  std::vector<uint8_t> small = Shrink(kShrink8GrayIntrinsic);
  EXPECT_EQ(small[0] >> 6, 1);
  for (uint32_t b = 0; b < 15; ++b) EXPECT_EQ(small[b], 0x55) << b;
  for (uint32_t b = 0; b < 15; ++b) EXPECT_EQ(small[16 + b], 0x00) << b;
  EXPECT_EQ(small, Expected(screen, 8));
}

TEST_F(ShrinkGrayTest, BothShrinksMatchThePixelRulesOnRandomScreens) {
  std::mt19937 random(6108);
  for (uint32_t trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE(trial);
    // Blocks of black and white with grey noise, so that edges of every
    // kind meet the blocks.
    Screen screen(kWidth * kHeight);
    // Cells measure 1, 4, 7 and 10 pixels. Those of 4 put column edges on the borders of
    // four-pixel blocks, while 7 and 10 let edges fall at changing places inside the blocks.
    const uint32_t cell = 1 + trial * 3;
    // The extra column and row hold the cells cut off at the edge: with cells of 7, 480 / 7 is 68,
    // yet pixel 479 lies in cell number 68, the 69th.
    std::vector<uint8_t> cells((kWidth / cell + 1) * (kHeight / cell + 1));
    for (uint8_t& c : cells) c = random() % 2 != 0 ? 3 : 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        uint8_t v = cells[(y / cell) * (kWidth / cell + 1) + x / cell];
        // About one pixel in ten gets a random value, so some cells contain grey and must escape
        // the thickening.
        screen[y * kWidth + x] = random() % 10 == 0 ? uint8_t(random() % 4) : v;
      }
    }
    Load(screen);
    std::vector<uint8_t> small = Shrink(kShrink8GrayIntrinsic), large = Shrink(kShrink4GrayIntrinsic);
    EXPECT_EQ(small, Expected(screen, 8));
    EXPECT_EQ(large, Expected(screen, 4));
    Save("shrink8-" + std::to_string(trial), small, 8);
    Save("shrink4-" + std::to_string(trial), large, 4);
  }
}

}  // namespace
