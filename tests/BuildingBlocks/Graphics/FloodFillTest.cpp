/*
 * Checks that a flood clears connected runs of ones in a 1-bit map, and that the enclosing bounds
 * of ink are found. Maps are drawn from rows of digits, flooded through Flood, and read back as
 * digits to compare with the expected picture. Without a seed the fill enters from the border of
 * the box, or of the map when no box is given; with a seed it starts at that pixel. The largest
 * test also uses the bounds operation to prove that the map was emptied, so it depends on both
 * operations.
 */
#include "BuildingBlocks/Graphics/FloodFill.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BlitWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"

namespace {

using PixelRows = std::vector<std::string>;

class FloodFillTest : public BlitWorld, public ::testing::Test {
 protected:
  // Room for a 9,600 x 320 map.
  FloodFillTest() : BlitWorld(0x100000) {}

  // A map of the picture's size whose pixels are its digits.
  RAMReference MapOf(const PixelRows& rows, uint8_t depth = 1) {
    // The first row sets the width, so there must be at least one row and none may be longer than
    // the first. Each digit must fit the depth.
    RAMReference map = NewMapOf(int16_t(rows[0].size()), int16_t(rows.size()), depth);
    for (size_t v = 0; v < rows.size(); ++v)
      for (size_t h = 0; h < rows[v].size(); ++h) SetPixelAt(map, int32_t(h), int32_t(v), uint32_t(rows[v][h] - '0'));
    return map;
  }
  // Works as the inverse of MapOf for values 0 to 9, since each pixel becomes a single character.
  static PixelRows PictureOf(RAMReference map) {
    PixelBox b = Fields(map).portBounds;
    PixelRows rows;
    for (int32_t v = b.top; v < b.bottom; ++v) {
      rows.emplace_back();
      for (int32_t h = b.left; h < b.right; ++h) rows.back() += char('0' + PixelAt(map, h, v));
    }
    return rows;
  }
  // A missing box or seed is passed as a zero word, which is not the same as a box or dot at the
  // origin. Pixel edges are scaled to 256ths, so 5 becomes 1280.
  static void Flood(RAMReference map, const std::optional<PixelBox>& raster, const std::optional<PixelDot>& seed) {
    Box box = raster ? Box{raster->left * 256, raster->top * 256, raster->right * 256, raster->bottom * 256} : Box{};
    Dot dot = seed ? At(seed->h, seed->v) : Dot{};
    Ask(map, kFloodFillOperation, raster ? HostWord(&box) : 0, seed ? HostWord(&dot) : 0);
  }
  // Does nothing unless pictures were asked for. Any value other than 0 is written as 255.
  static void Save(const std::string& name, RAMReference map) {
    if (!testsupport::PicturesWanted()) return;
    PixelRows rows = PictureOf(map);
    std::vector<uint8_t> ink;
    for (const std::string& row : rows)
      for (char c : row) ink.push_back(c == '0' ? 0 : 255);
    testsupport::WritePicturePng(name, uint32_t(rows[0].size()), uint32_t(rows.size()), ink);
  }
};

// A row of n pixels with ones from `from` up to `to`.
std::string Ones(size_t n, size_t from, size_t to) {
  // The end is exclusive and must not exceed n. Equal ends give a row of zeros, which the cases
  // use for a cleared row.
  std::string row(n, '0');
  for (size_t i = from; i < to; ++i) row[i] = '1';
  return row;
}

TEST_F(FloodFillTest, ClearsTheFourConnectedRegionsItReaches) {
  struct Case {
    const char* name;
    PixelRows before;
    std::optional<PixelBox> box;
    std::optional<PixelDot> seed;
    PixelRows after;
  };
  // Only ones joined by an edge go, and only inside the box. The 100-pixel run crosses the 32-bit
  // word boundaries at 32 and 64. The winding case goes left along row 4 from column 69, up at
  // column 0, right along row 2, up at column 69 and left along row 0, so the fill has to come
  // back to columns it has already passed.
  const Case cases[] = {
      {"nested rings lose the outer one",
       {"1111111", "1000001", "1011101", "1010101", "1011101", "1000001", "1111111"},
       {},
       {},
       {"0000000", "0000000", "0011100", "0010100", "0011100", "0000000", "0000000"}},
      {"a seed on a clear pixel changes nothing", {"1110", "1010", "1110"}, {}, PixelDot{1, 1},
       {"1110", "1010", "1110"}},
      {"diagonal neighbours are not connected", {"1111000", "0001000", "0000100"}, {}, PixelDot{0, 0},
       {"0000000", "0000000", "0000100"}},
      {"a one-pixel gap separates", {"11011", "11011", "00000", "11111"}, {}, PixelDot{0, 0},
       {"00011", "00011", "00000", "11111"}},
      {"a seed on the box's border", {"111111", "100001", "111111"}, PixelBox{1, 0, 5, 3}, PixelDot{1, 0},
       {"100001", "100001", "111111"}},
      {"a region touching the map's edges", {"000011", "010011", "000111"}, {}, {},
       {"000000", "010000", "000000"}},
      {"the box's border, not the map's", {"1111", "1111", "1111", "1111"}, PixelBox{1, 1, 4, 4}, {},
       {"1111", "1000", "1000", "1000"}},
      {"a seed outside the box", {"1111", "1111"}, PixelBox{0, 0, 2, 2}, PixelDot{3, 0}, {"1111", "1111"}},
      {"a run across word boundaries goes whole", {Ones(100, 20, 90), Ones(100, 0, 100)}, {}, PixelDot{50, 0},
       {Ones(100, 0, 0), Ones(100, 0, 0)}},
      {"a region winding back through other words",
       {Ones(70, 0, 70), Ones(70, 69, 70), Ones(70, 0, 70), Ones(70, 0, 1), Ones(70, 0, 70)},
       {},
       PixelDot{69, 4},
       {Ones(70, 0, 0), Ones(70, 0, 0), Ones(70, 0, 0), Ones(70, 0, 0), Ones(70, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh map for each case, because the flood changes the pixels in place.
    RAMReference map = MapOf(c.before);
    Flood(map, c.box, c.seed);
    EXPECT_EQ(PictureOf(map), c.after);
    Save(std::string("flood-") + c.name, map);
  }
}

TEST_F(FloodFillTest, TouchesNothingOutsideABoxEndingMidWord) {
  // All ones over 96 x 4 pixels; the box's columns 3 to 69 end inside the
  // third word, its rows 1 to 2.
  PixelRows solid(4, Ones(96, 0, 96));
  for (bool seeded : {false, true}) {
    SCOPED_TRACE(seeded ? "seeded" : "from the border");
    RAMReference map = MapOf(solid);
    // Both ways of starting must clear the same pixels, since the box is solid ones and so forms
    // one region that touches its own border. The right edge, 70, lies six pixels into the third
    // word.
    Flood(map, PixelBox{3, 1, 70, 3}, seeded ? std::optional<PixelDot>(PixelDot{40, 2}) : std::nullopt);
    PixelRows expected = solid;
    // Columns 3 to 69 are 67 pixels. The chained assignment gives rows 1 and 2 the same expected
    // text, while rows 0 and 3 stay solid.
    expected[1] = expected[2] = Ones(96, 0, 96).replace(3, 67, std::string(67, '0'));
    EXPECT_EQ(PictureOf(map), expected);
  }
}

TEST_F(FloodFillTest, LeavesOtherDepthsAndEmptyMapsAlone) {
  RAMReference grey = MapOf({"3333", "3113", "3333"}, 2);
  // At 2 bits neither way of starting may change a pixel, although the border is fully inked.
  Flood(grey, {}, {});
  Flood(grey, {}, PixelDot{0, 0});
  EXPECT_EQ(PictureOf(grey), PixelRows({"3333", "3113", "3333"}));
  RAMReference bare = NewMap();
  Flood(bare, {}, {});
  Dot seed = At(1, 1);
  // A map without pixels must also be accepted when a seed is given, not just when the fill starts
  // from the border.
  EXPECT_NO_THROW(Ask(bare, kFloodFillOperation, 0, HostWord(&seed)));
}

TEST_F(FloodFillTest, KeepsEveryPendingWordOfAWideFront) {
  // 300 words a row: the front holds far more than the ring's 256 entries.
  constexpr int16_t kWidth = 9600, kHeight = 320;
  for (bool seeded : {false, true}) {
    SCOPED_TRACE(seeded ? "from a corner" : "from the border");
    RAMReference map = NewMapOf(kWidth, kHeight, 1);
    const Address pixels = PixelsOf(map);
    const uint32_t bytes = uint32_t(Fields(map).portRow) * kHeight;
    // Fills the raster a word at a time, 32 pixels per store.
    for (uint32_t i = 0; i < bytes; i += 4) Board::Store32(pixels + i, 0xFFFFFFFF);
    // The counter keeps running across floods, so only its growth during this one shows that the
    // ring overflowed.
    uint32_t taken = FloodSpillBuffersTaken();
    Flood(map, {}, seeded ? std::optional<PixelDot>(PixelDot{0, 0}) : std::nullopt);
    EXPECT_GT(FloodSpillBuffersTaken(), taken);
    // Each extra buffer taken must have been given back by the time the flood returns.
    EXPECT_EQ(FloodSpillBuffersTaken(), FloodSpillBuffersReturned());
    Box left{0, 0, kWidth * 256, kHeight * 256};
    // A false answer means that no ink is left anywhere, so a pending word lost from the front
    // would show up here.
    EXPECT_FALSE(Ask(map, kEnclosingBoundsOperation, HostWord(&left)));
  }
}

TEST_F(FloodFillTest, EnclosingBoundsFindsTheInkedPixels) {
  struct Case {
    const char* name;
    uint8_t depth;
    std::vector<PixelDot> ink;
    PixelBox box;
    bool found;
    PixelBox bounds;
  };
  // Right and bottom are exclusive on both sides. Ink at (5, 2) and (33, 3) gives 5, 2, 34, 4,
  // while a pixel at column 10 lies outside a box whose right edge is 10.
  const Case cases[] = {
      {"two pixels", 1, {{5, 2}, {33, 3}}, {0, 0, 40, 8}, true, {5, 2, 34, 4}},
      {"nothing drawn", 1, {}, {0, 0, 40, 8}, false, {0, 0, 0, 0}},
      {"just below and right of the box", 1, {{10, 1}, {3, 4}}, {0, 0, 10, 4}, false, {0, 0, 0, 0}},
      {"just inside the box's edges", 1, {{9, 3}, {2, 2}, {10, 1}}, {2, 1, 10, 4}, true, {2, 2, 10, 4}},
      {"one pixel across words", 1, {{63, 5}}, {1, 1, 70, 7}, true, {63, 5, 64, 6}},
      {"grey ink", 2, {{17, 1}, {4, 6}}, {0, 0, 40, 8}, true, {4, 1, 18, 7}},
      {"a box off the map", 1, {{5, 2}}, {40, 0, 60, 8}, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference map = NewMapOf(72, 8, c.depth);
    // The value 1 is a light grey at 2 bits and must count as ink too.
    for (PixelDot d : c.ink) SetPixelAt(map, d.h, d.v, 1);
    Box box{c.box.left * 256, c.box.top * 256, c.box.right * 256, c.box.bottom * 256};
    EXPECT_EQ(Ask(map, kEnclosingBoundsOperation, HostWord(&box)) != 0, c.found);
    // The operation writes its answer over the box it was given, and leaves it all zero when
    // nothing is found.
    EXPECT_EQ(box, (Box{c.bounds.left * 256, c.bounds.top * 256, c.bounds.right * 256, c.bounds.bottom * 256}));
  }
  // Starts as a one-pixel box rather than an empty one, so that the zeros expected below must have
  // been written by the operation.
  Box box{0, 0, 256, 256};
  EXPECT_FALSE(Ask(NewMap(), kEnclosingBoundsOperation, HostWord(&box)));
  EXPECT_EQ(box, Box{});
}

}  // namespace
