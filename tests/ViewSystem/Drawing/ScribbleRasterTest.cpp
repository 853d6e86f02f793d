// The direct ink rasteriser against a per-pixel oracle: the pixels a
// stroke sets at 1, 2 and 4 bits a pixel, with and without a clip and a
// pattern, pens and nibs, and the strokes it refuses to draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"
#include "ViewSystem/Drawing/ScribbleRaster.h"

namespace {

using namespace scribble_raster;
using Bytes = std::vector<uint8_t>;

// A row of 64 pixels fills whole bytes at each depth used here: 8 bytes at 1 bit a pixel, 16 at 2
// and 32 at 4.
constexpr int16_t kWidth = 64, kHeight = 40;

// The picture as the oracle keeps it: one value a pixel.
struct Picture {
  std::vector<uint8_t> value = std::vector<uint8_t>(size_t(kWidth) * kHeight, 0);
  uint8_t& At(int32_t x, int32_t y) { return value[size_t(y) * kWidth + size_t(x)]; }
};

// Where a digital differential analyser stands after k of a segment's M
// steps: the moves made along an axis of length a are ceil((k a - M/2) / M)
// (none while that is not positive).
int32_t MovesAfter(int32_t k, int32_t a, int32_t m) {
  // On the longer axis a equals m, so the pen moves one pixel at each step after the first point.
  // For a = 3 and m = 6 the values for k = 0 to 5 are 0, 0, 1, 1, 2, 2: the half step subtracted
  // here delays the first move.
  const int32_t t = k * a - m / 2;
  return t <= 0 ? 0 : (t + m - 1) / m;
}

// An offset in whole pixels from where the move before it ended. An erased move leaves no ink but
// still carries the pen along.
struct Move {
  int32_t dh, dv;
  bool erased;
};

class ScribbleRasterTest : public ::testing::Test {
 protected:
  // The map lies at the start of the reserved block and the stroke bytes at 0x3000. The largest
  // map, 40 rows of 32 bytes, ends at 0x500, so drawing inside it cannot reach the stroke being
  // read.
  ScribbleRasterTest() : memory(world.ReserveBelowHeap(0x4000)) {}

  InkRaster Raster(uint32_t power, PixelBox port = {0, 0, kWidth, kHeight}) const {
    // The shifts run left to right: 64 pixels at power 1 make 128 bits, then 16 bytes. A port
    // whose row is not a whole number of bytes would be rounded down.
    return {memory, port, uint32_t(port.right - port.left) << power >> 3, power};
  }
  // Fills the map with a background of every value.
  void Background(const InkRaster& raster, Picture* picture, uint32_t seed) {
    std::mt19937 random(seed);
    const uint32_t max = (1u << (1u << raster.power)) - 1;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint8_t v = uint8_t(random() & max);
        picture->At(x, y) = v;
        Poke(raster, x, y, v);
      }
  }
  // The leftmost pixel sits in the highest bits of its byte. At 2 bits, x = 5 begins at bit 10, so
  // it is read from byte 1 with a shift of 4.
  static uint8_t Peek(const InkRaster& raster, int32_t x, int32_t y) {
    const uint32_t bits = 1u << raster.power, bit = uint32_t(x) * bits;
    const uint8_t byte = Board::Load8(raster.pixels + uint32_t(y) * raster.rowBytes + bit / 8);
    return uint8_t((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
  }
  static void Poke(const InkRaster& raster, int32_t x, int32_t y, uint8_t v) {
    const uint32_t bits = 1u << raster.power, bit = uint32_t(x) * bits;
    const Board::Address at = raster.pixels + uint32_t(y) * raster.rowBytes + bit / 8;
    const uint32_t shift = 8 - bits - bit % 8, mask = ((1u << bits) - 1) << shift;
    // The other pixels of the byte are kept, and v must already fit the depth because it is not
    // masked here.
    Board::Store8(at, uint8_t((Board::Load8(at) & ~mask) | (uint32_t(v) << shift)));
  }
  // A move within 7 pixels on both axes packs into one byte, dh in the high nibble and dv in the
  // low one, so (3, -1) becomes 0x3F. Erased or longer moves take three bytes, whose offsets must
  // fit a signed byte. An unerased (0, 0) must not be passed, since it would encode as the zero
  // byte that ends a stroke.
  Board::Address Stroke(const std::vector<Move>& moves) {
    Bytes bytes;
    for (const Move& m : moves) {
      if (m.erased || m.dh < -7 || m.dh > 7 || m.dv < -7 || m.dv > 7)
        bytes.insert(bytes.end(), {uint8_t(m.erased ? 0x81 : 0x80), uint8_t(int8_t(m.dh)), uint8_t(int8_t(m.dv))});
      else
        bytes.push_back(uint8_t(m.dh * 16 + (m.dv & 15)));
    }
    bytes.push_back(0x00);
    strokeLength = uint32_t(bytes.size());
    const Board::Address at = memory + 0x3000;
    Board::WriteBytes(at, bytes.data(), strokeLength);
    return at;
  }
  // Valid for the latest Stroke call alone. The tests call Stroke in a statement of its own first,
  // because the order in which a call's arguments are evaluated is not fixed.
  Board::Address StrokeEnd() const { return memory + 0x3000 + strokeLength; }

  // What the rasteriser should leave: one span a step, all ones without a
  // clip, else the pattern's pixel (turned one pixel right for the start
  // row's parity and each vertical step), cut to the clip.
  static void Expect(const InkRaster& raster, Picture* picture, const PixelBox* clip, uint32_t pattern, int32_t width,
                     PixelDot start, const std::vector<Move>& moves) {
    const uint32_t bits = 1u << raster.power, perWord = 32 / bits, max = (1u << bits) - 1;
    // The turn starts at 0 or 1, from the start row's distance to the top of the port.
    int32_t x = start.h, y = start.v, turn = (start.v - raster.portBounds.top) & 1;
    for (const Move& m : moves) {
      const int32_t ah = std::abs(m.dh), av = std::abs(m.dv), steps = std::max(ah, av);
      // The loop stops before k = steps, so a move's end point is left for the next move to plot,
      // and the end of the whole stroke stays blank.
      for (int32_t k = 0; k < steps; ++k) {
        const int32_t px = x + (m.dh < 0 ? -1 : 1) * MovesAfter(k, ah, steps);
        const int32_t py = y + (m.dv < 0 ? -1 : 1) * MovesAfter(k, av, steps);
        const int32_t phase = turn + MovesAfter(k, av, steps);
        if (m.erased) continue;
        for (int32_t c = px; c < px + width; ++c) {
          if (clip != nullptr && (c < clip->left || c >= clip->right || py < clip->top || py >= clip->bottom)) continue;
          uint8_t v = uint8_t(max);
          if (clip != nullptr) {
            // Adding perWord brings a negative remainder back into range: at 1 bit, column 0 with
            // a phase of 1 gives -1, which becomes index 31, the last pixel of the pattern word.
            const uint32_t index =
                uint32_t(((c - raster.portBounds.left - phase) % int32_t(perWord) + perWord) % perWord);
            // Index 0 selects the highest bits of the pattern, matching the leftmost pixel of a
            // word.
            v = uint8_t((pattern >> (32 - (index + 1) * bits)) & max);
          }
          picture->At(c, py) = v;
        }
      }
      // Position and turn advance for erased moves too, so ink after a gap keeps its place and its
      // pattern phase. The turn grows by the vertical distance whether the move goes up or down.
      x += m.dh;
      y += m.dv;
      turn += av;
    }
  }
  // Reads the whole map, so stray pixels outside the stroke fail as well. At most three
  // differences are reported, to keep a badly wrong stroke readable.
  static void Compare(const InkRaster& raster, Picture& picture, const std::string& what) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (Peek(raster, x, y) != picture.At(x, y) && ++wrong <= 3)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << int(Peek(raster, x, y)) << ", not "
                        << int(picture.At(x, y));
  }
  static void Save(const InkRaster& raster, const std::string& name) {
    if (!testsupport::PicturesWanted()) return;
    const uint32_t max = (1u << (1u << raster.power)) - 1;
    std::vector<uint8_t> ink(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        ink[size_t(y) * kWidth + size_t(x)] = uint8_t(Peek(raster, x, y) * 255 / max);
    testsupport::WritePicturePng(name, kWidth, kHeight, ink);
  }
  // Only the pixels set, on a white map.
  std::vector<std::pair<int, int>> Inked(const InkRaster& raster) const {
    // Pixels are gathered row by row from the top and left to right, so the expected lists must be
    // in that order to compare equal.
    std::vector<std::pair<int, int>> inked;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (Peek(raster, x, y) != 0) inked.push_back({x, y});
    return inked;
  }
  void Clear(const InkRaster& raster) { Board::FillBytes(raster.pixels, 0, raster.rowBytes * kHeight); }

  // Declared before memory because members are constructed in this order and the constructor
  // reserves memory from the world.
  ObjectWorldFixture world;
  Board::Address memory;
  uint32_t strokeLength = 0;
};

using Pixels = std::vector<std::pair<int, int>>;

TEST_F(ScribbleRasterTest, APenPlotsEachStepButNotTheStrokesLastPoint) {
  struct Case {
    const char* what;
    // Width, height, nib rows and extra thickness. The expected pixels show how a nib byte is
    // read: the high nibble is the offset from the pen's left edge and the low one the width. For
    // a 3-wide pen at 20 the left edge is 19, so 0x11 inks column 20 alone, and a thickness of 2
    // widens that to columns 20 to 22.
    InkPen pen;
    PixelDot start;
    std::vector<Move> moves;
    Pixels inked;
  } cases[] = {
      {"a dot: one pixel at the start", {1, 1, {}, 0}, {10, 10}, {{1, 0, false}}, {{10, 10}}},
      {"only erased moves", {1, 1, {}, 0}, {10, 10}, {{5, 0, true}, {0, 5, true}}, {}},
      {"a 2 x 3 pen centred at (10, 10)",
       {2, 3, {}, 0},
       {10, 10},
       {{1, 0, false}},
       {{9, 9}, {10, 9}, {9, 10}, {10, 10}, {9, 11}, {10, 11}}},
      {"a line of three steps", {1, 1, {}, 0}, {5, 5}, {{3, 0, false}}, {{5, 5}, {6, 5}, {7, 5}}},
      {"an erased gap", {1, 1, {}, 0}, {5, 5}, {{1, 0, false}, {2, 0, true}, {1, 0, false}}, {{5, 5}, {8, 5}}},
      {"a nib whose second row is empty",
       {3, 3, {0x03, 0x00, 0x11}, 0},
       {20, 20},
       {{1, 0, false}},
       {{19, 19}, {20, 19}, {21, 19}, {20, 21}}},
      {"a highlighted nib row is wider", {3, 1, {0x11}, 2}, {20, 20}, {{1, 0, false}}, {{20, 20}, {21, 20}, {22, 20}}},
  };
  for (const Case& c : cases) {
    for (uint32_t power : {0u, 1u}) {
      const InkRaster raster = Raster(power);
      Clear(raster);
      const Board::Address moves = Stroke(c.moves);
      // StrokeWithPen answers the number of bytes used, the end byte included, while
      // StrokeScribble answers the address after them.
      EXPECT_EQ(StrokeWithPen(raster, nullptr, 0, c.pen, c.start, moves, StrokeEnd()), strokeLength) << c.what;
      EXPECT_EQ(Inked(raster), c.inked) << c.what << " at " << (1 << power) << " bits";
    }
  }
}

TEST_F(ScribbleRasterTest, AnAlternatingPatternShiftsOnePixelARowDownAVerticalLine) {
  const InkRaster raster = Raster(0);
  Clear(raster);
  // The clip covers the whole map and cuts nothing. It is passed because the pattern applies only
  // when there is a clip.
  const PixelBox clip{0, 0, kWidth, kHeight};
  const Board::Address moves = Stroke({{0, 6, false}});
  ASSERT_FALSE(StrokeScribble(raster, &clip, 0xAAAAAAAA, 1, {20, 4}, moves, StrokeEnd()).IsNil());
  // Column 20 is an even pixel: set on the start row (even), then clear,
  // set, ... as the pattern turns a pixel each row.
  EXPECT_EQ(Inked(raster), (Pixels{{20, 4}, {20, 6}, {20, 8}}));
  // Started on an odd row the first is turned already.
  Clear(raster);
  ASSERT_FALSE(StrokeScribble(raster, &clip, 0xAAAAAAAA, 1, {20, 5}, moves, StrokeEnd()).IsNil());
  EXPECT_EQ(Inked(raster), (Pixels{{20, 6}, {20, 8}, {20, 10}}));
}

TEST_F(ScribbleRasterTest, StrokesThatCannotBeDrawnAreRefused) {
  const InkRaster raster = Raster(1);
  Clear(raster);
  // Two pixels wide, one less than the span of 3 drawn against it.
  const PixelBox narrow{10, 0, 12, kHeight};
  struct Case {
    const char* what;
    // Written by hand, since Stroke cannot produce the malformed streams. The two strokes that
    // leave the map begin on it: 0x30 from column 62 plots 62 and 63 before reaching 64, and the
    // second 0x0F starts from row -1.
    Bytes bytes;
    const PixelBox* clip;
    int32_t width;
    PixelDot start;
  } cases[] = {
      {"a clip narrower than the span", {0x10, 0x00}, &narrow, 3, {10, 10}},
      {"a span too wide for a word", {0x10, 0x00}, nullptr, 9, {10, 10}},
      {"byte 0x82", {0x10, 0x82, 1, 1, 0x00}, nullptr, 1, {10, 10}},
      {"a nibble of 1000", {0x18, 0x00}, nullptr, 1, {10, 10}},
      {"no end before the limit", {0x10, 0x10}, nullptr, 1, {10, 10}},
      {"a long move cut by the limit", {0x80, 1}, nullptr, 1, {10, 10}},
      {"off the map's right edge", {0x30, 0x00}, nullptr, 1, {kWidth - 2, 10}},
      {"above the map", {0x0F, 0x0F, 0x00}, nullptr, 1, {10, 0}},
  };
  for (const Case& c : cases) {
    const Board::Address at = memory + 0x3000;
    Board::WriteBytes(at, c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_TRUE(StrokeScribble(raster, c.clip, 0xFFFFFFFF, c.width, c.start, at, at + uint32_t(c.bytes.size())).IsNil())
        << c.what;
    // The case is recognised by its clip's address. It must stay first in the table, while the map
    // is still clear, because later cases may leave ink behind.
    if (c.clip == &narrow) {
      EXPECT_TRUE(Inked(raster).empty()) << "a clip too narrow draws nothing";
    }
  }
  // What was drawn before a refusal lies on the map.
  for (const auto& [x, y] : Inked(raster)) EXPECT_TRUE(x < kWidth && y < kHeight);
}

TEST_F(ScribbleRasterTest, RandomStrokesAtEveryPenWidthAndDepthMatchTheOracle) {
  std::mt19937 random(123);
  for (uint32_t power : {0u, 1u, 2u}) {
    const InkRaster raster = Raster(power);
    // The widest span is 16 bits at each depth: 16 pixels at 1 bit, 8 at 2 and 4 at 4.
    for (int32_t width = 1; width <= (16 >> power); ++width) {
      for (int run = 0; run < 4; ++run) {
        Picture picture;
        Background(raster, &picture, uint32_t(run * 31 + width));
        const bool clipped = run % 2 == 1;
        const PixelBox clip{int16_t(3 + run), 2, int16_t(kWidth - 5 - run), int16_t(kHeight - 3)};
        const uint32_t pattern = random();
        // A stroke kept on the map: start inside, moves turned back at the edges.
        PixelDot start{int16_t(20 + random() % 20), int16_t(10 + random() % 20)};
        std::vector<Move> moves;
        int32_t x = start.h, y = start.v;
        for (int i = 0; i < 12; ++i) {
          // Offsets from -11 to 11 exercise both the one-byte and the three-byte encodings.
          int32_t dh = int32_t(random() % 23) - 11, dv = int32_t(random() % 23) - 11;
          // One reversal is enough, because the map is far wider than a move and the pen together:
          // at x = 4 a move of -9 becomes +9 and ends at 13.
          if (x + dh < 1 || x + dh + width > kWidth - 1) dh = -dh;
          if (y + dv < 1 || y + dv >= kHeight - 1) dv = -dv;
          // A move of (0, 0) would be written as the end byte and cut the stroke short. The column
          // kept free at the right edge leaves room for this extra pixel.
          if (dh == 0 && dv == 0) dh = 1;
          moves.push_back({dh, dv, random() % 5 == 0});
          x += dh;
          y += dv;
        }
        const Board::Address at = Stroke(moves);
        const uint32_t used = clipped ? pattern : 0xFFFFFFFFu;
        ASSERT_EQ(StrokeScribble(raster, clipped ? &clip : nullptr, used, width, start, at, StrokeEnd()), StrokeEnd())
            << width << " wide at " << (1 << power) << " bits";
        // The oracle draws over the same random background, so pixels the stroke should leave
        // alone are checked along with its ink.
        Expect(raster, &picture, clipped ? &clip : nullptr, used, width, start, moves);
        Compare(raster, picture,
                std::to_string(width) + " wide at " + std::to_string(1 << power) + " bits, run " + std::to_string(run));
        if (width == 3 && run == 0 && testsupport::PicturesWanted()) {
          // The same stroke alone on a white map, for a person to look at.
          Clear(raster);
          StrokeScribble(raster, nullptr, used, width, start, at, StrokeEnd());
          Save(raster, "ScribbleRaster-" + std::to_string(1 << power) + "bit");
        }
      }
    }
  }
}

TEST_F(ScribbleRasterTest, AMapNarrowerThanAWordIsWrittenThroughHalfwords) {
  // Rows of 6 bytes at 2 bits: the last unit of a row takes a 16-bit window.
  const InkRaster raster{memory, {0, 0, 24, 4}, 6, 1};
  // One row more than the map's four is cleared.
  Board::FillBytes(memory, 0, 6 * 5);
  const Board::Address moves = Stroke({{3, 0, false}});
  ASSERT_EQ(StrokeScribble(raster, nullptr, 0xFFFFFFFF, 2, {20, 1}, moves, StrokeEnd()), StrokeEnd());
  // The three steps of a 2-pixel span from column 20 cover columns 20 to 23. Bytes 4 and 5 of the
  // row hold columns 16 to 23, so the ink fills the low byte alone.
  EXPECT_EQ(Board::Load16(memory + 6 + 4), 0x00FFu) << "pixels 20 to 23, within the row";
  EXPECT_EQ(Board::Load16(memory + 12), 0u) << "the next row is untouched";
  EXPECT_EQ(Board::Load16(memory + 6 + 2), 0u);
}

}  // namespace
