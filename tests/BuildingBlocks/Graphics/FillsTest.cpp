/*
 * Draws boxes, paths and alternate columns into small pixel maps and compares the pixels with
 * independently computed ones. The expected values come from three sources: per-pixel formulas for
 * the transfer modes, FillOracle's centre sampling for clips and curved or slanted paths, and
 * slower one-column box fills for the alternate columns. Most tests follow one course: make a map,
 * give it known contents, fill through the fixture's helpers, then read back single pixels or a
 * whole Snapshot. Coordinates are in units of 256 to a pixel, except in the test that sets up a
 * map at resolution 128.
 */
#include "BuildingBlocks/Graphics/Fills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "FillOracle.h"
#include "PixelWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"

namespace {

class FillsTest : public PixelWorld, public ::testing::Test {
 protected:
  static void Box_(RAMReference map, RAMReference clip, Box box, uint32_t colour, uint32_t mode) {
    // The operation receives the address of this helper's own copy of the box, which lives until
    // the call returns.
    Ask(map, kFillBoxOperation, clip.Value(), HostWord(&box), colour, mode);
  }
  static void Fill(RAMReference map, RAMReference clip, RAMReference path, uint32_t colour, uint32_t mode) {
    Ask(map, kFillPathOperation, clip.Value(), path.Value(), colour, mode);
  }
};

// Full components give the highest pixel value, 1 on one-bit maps and 3 on two-bit maps, while
// 0xFF000000 gives 0.
constexpr uint32_t kBlack = 0xFFFFFFFF;

// Makes a picture name without spaces: "fill-thick line-no clip" becomes
// "fill-thick-line-no-clip".
std::string Dashed(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

TEST_F(FillsTest, ColourWellsFollowTheDepthTheDitherAndTheMode) {
  struct Case {
    uint8_t depth;
    uint32_t colour;
    uint32_t mode;
    PixelDot dither;
    bool drawn;
    std::array<uint32_t, 4> well;
  };
  constexpr uint32_t A = 0xAAAAAAAA, F = 0x55555555;
  // Mode bit 0x20 asks for dithering. At one bit 0x80 then gives a checkerboard whose phase
  // follows the parity of the origin's h + v: {3, 1} matches {0, 0}, while {1, 0} swaps the rows.
  // Without the bit the colour goes to one side, 0x80 to 1 and 0x77 to 0. At depth 15 each
  // component keeps its top five bits: 0x12, 0x34, 0x56 become 2, 6, 10, which pack into 0x08CA,
  // once in each half of the word.
  const Case cases[] = {
      {1, 0xFF808080, 0, {0, 0}, true, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {1, 0xFF808080, 0x20, {0, 0}, true, {A, F, A, F}},
      {1, 0xFF808080, 0x20, {3, 1}, true, {A, F, A, F}},
      {1, 0xFF808080, 0x20, {1, 0}, true, {F, A, F, A}},
      {1, 0xFF777777, 0, {0, 0}, true, {0, 0, 0, 0}},
      {1, 0xFF000000, 0x20, {0, 0}, true, {0, 0, 0, 0}},
      {2, 0xFF404040, 0, {0, 0}, true, {F, F, F, F}},
      {2, 0xFFFFFFFF, 0x20, {5, 2}, true, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {4, 0xFF404040, 0, {0, 0}, true, {0x44444444, 0x44444444, 0x44444444, 0x44444444}},
      {8, 0xFF404040, 0, {0, 0}, true, {0x40404040, 0x40404040, 0x40404040, 0x40404040}},
      {15, 0xFF123456, 0x20, {0, 0}, true, {0x08CA08CA, 0x08CA08CA, 0x08CA08CA, 0x08CA08CA}},
      {24, 0xFF123456, 0, {0, 0}, true, {0x00123456, 0x00123456, 0x00123456, 0x00123456}},
      {2, 0x80404040, 0, {0, 0}, false, {}},
      {2, 0xFF404040, 8, {0, 0}, false, {}},
      {2, 0xFF404040, 16, {0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    RAMReference map = NewMapOf(8, 8, c.depth);
    Dot origin = At(c.dither.h, c.dither.v);
    Ask(map, kSetDitherOriginOperation, HostWord(&origin));
    // The well starts with recognisable values so that a refused colour or mode can be seen to
    // leave it alone.
    uint32_t mode = c.mode, well[4] = {1, 2, 3, 4};
    bool drawn = Call(kFillColorWellIntrinsic, map.Value(), c.colour, HostWord(&mode), HostWord(well)) != 0;
    std::string name = std::to_string(c.depth) + " bits, colour " + std::to_string(c.colour) + " mode " +
                       std::to_string(c.mode);
    EXPECT_EQ(drawn, c.drawn) << name;
    if (!c.drawn) {
      EXPECT_EQ(mode, c.mode) << name;
      EXPECT_EQ(well[0], 1u) << name;
      continue;
    }
    // The dither bit is taken out of the mode even where the depth or colour needs no dithering,
    // leaving the plain transfer mode for the fill that follows.
    EXPECT_EQ(mode, c.mode & ~0x20u) << name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(well[i], c.well[i]) << name << " row " << i;
  }
  RAMReference map = NewMapOf(8, 8, 2);
  // 0x25 is the dither bit together with mode 5, so only the 5 may come back.
  uint32_t mode = 0x25, well[4];
  EXPECT_TRUE(FillColorWell(map, 0xFF808080, &mode, well));
  EXPECT_EQ(mode, 5u);
}

TEST(FillWordsTest, TheGreyOperationsWorkOnEverySixteenPixels) {
  // Every pair of old and pattern pixels, one pair a pixel of the word.
  uint32_t d = 0, p = 0;
  // The old pixel counts in the high two bits of i and the pattern pixel in the low two, giving d
  // = 0x0055AAFF and p = 0x1B1B1B1B. One word thus holds all 16 pairs, and a carry leaking between
  // neighbouring pixels would show.
  for (uint32_t i = 0; i < 16; ++i) {
    d = d << 2 | (i >> 2);
    p = p << 2 | (i & 3);
  }
  // Pixel 0 is in the top two bits, matching the order in which the loop shifted the pairs in.
  auto pixel = [](uint32_t word, uint32_t i) { return word >> (30 - 2 * i) & 3; };
  uint32_t hilite = Hilite2Word(d, p), dark = Dark2Word(d, p), lite = Lite2Word(d, p);
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t od = i >> 2, op = i & 3;
    // Highlighting swaps 0 with the pattern value and keeps other values: with pattern 2, 0
    // becomes 2, 2 becomes 0, and 1 and 3 stay.
    uint32_t h = od == 0 ? op : (od == op ? 0 : od);
    EXPECT_EQ(pixel(hilite, i), h) << od << " hilite " << op;
    // Darkening adds and stops at 3, so 2 and 2 give 3. Lightening adds, subtracts 3 and stops at
    // 0, so 2 and 2 give 1; a pattern of 3 therefore changes nothing and a pattern of 0 clears the
    // pixel.
    EXPECT_EQ(pixel(dark, i), std::min(od + op, 3u)) << od << " darken " << op;
    EXPECT_EQ(pixel(lite, i), od + op > 3 ? od + op - 3 : 0u) << od << " lighten " << op;
  }
}

TEST_F(FillsTest, TwoBitBoxFillsHighlightInvertDarkenAndLighten) {
  // Row v holds the values 0 1 2 3 0 1 2 3 ...; each fill covers the
  // whole map and is checked against the per-pixel rule.
  struct Case {
    const char* name;
    uint32_t colour;
    uint32_t mode;
    // The expected new pixel for old pixel d, with the fill colour already worked in: lightening
    // by 2 is d + 2 - 3, hence d - 1 for d above 1.
    uint32_t (*rule)(uint32_t d);
  };
  const Case cases[] = {
      {"copy", 0xFF404040, 0, [](uint32_t) { return 1u; }},
      {"highlight with black", kBlack, 1, [](uint32_t d) { return d == 0 ? 3u : d == 3 ? 0u : d; }},
      {"highlight with 2", 0xFF808080, 1, [](uint32_t d) { return d == 0 ? 2u : d == 2 ? 0u : d; }},
      {"invert", kBlack, 5, [](uint32_t d) { return d ^ 3; }},
      {"darken by 3", kBlack, 2, [](uint32_t) { return 3u; }},
      {"darken by 1", 0xFF404040, 2, [](uint32_t d) { return std::min(d + 1, 3u); }},
      {"lighten by 2", 0xFF808080, 3, [](uint32_t d) { return d > 1 ? d - 1 : 0u; }},
      {"lighten by black", kBlack, 3, [](uint32_t d) { return d; }},
      {"and with 2", 0xFF808080, 7, [](uint32_t d) { return d & 2; }},
      {"or with 1", 0xFF404040, 6, [](uint32_t d) { return d | 1; }},
  };
  for (const Case& c : cases) {
    // 37 pixels of two bits are 74 bits, so each row ends 10 bits into its third word and the fill
    // has to mask its last word.
    RAMReference map = NewMapOf(37, 3, 2);
    for (int32_t v = 0; v < 3; ++v)
      for (int32_t h = 0; h < 37; ++h) SetRaw(map, h, v, uint32_t(h + v) & 3);
    Box_(map, nilObject, {0, 0, 37 * 256, 3 * 256}, c.colour, c.mode);
    for (int32_t v = 0; v < 3; ++v)
      for (int32_t h = 0; h < 37; ++h) ASSERT_EQ(Raw(map, h, v), c.rule(uint32_t(h + v) & 3)) << c.name << " at " << h;
  }
  // Inverting twice restores.
  RAMReference map = NewMapOf(37, 3, 2);
  for (int32_t h = 0; h < 37; ++h) SetRaw(map, h, 1, uint32_t(h) & 3);
  std::vector<uint32_t> before = Snapshot(map);
  // Columns 3 to 29 start and end inside a word, so both edge masks are used. The check for a
  // changed map in between keeps a fill that does nothing from passing.
  Box_(map, nilObject, {3 * 256, 0, 30 * 256, 3 * 256}, kBlack, 5);
  EXPECT_NE(Snapshot(map), before);
  Box_(map, nilObject, {3 * 256, 0, 30 * 256, 3 * 256}, kBlack, 5);
  EXPECT_EQ(Snapshot(map), before);
}

TEST_F(FillsTest, BoxFillsStayInsideTheBoxTheClipAndTheCanvas) {
  RAMReference map = NewMapOf(50, 20, 1);
  RAMReference clip = Build({{10 * 256, 0, 20 * 256, 5 * 256}, {15 * 256, 4 * 256, 45 * 256, 15 * 256}});
  // The box reaches past the canvas on the left and at the bottom, so only its top at row 2 and
  // its right side at column 40 appear in the expectation; the loops' ranges stand for the canvas.
  Box_(map, clip, {-300 * 256, 2 * 256, 40 * 256, 300 * 256}, kBlack, 0);
  // The oracle reads the edges of the clip as built, so the expectation does not assume how the
  // two overlapping boxes were combined. All edges lie on whole pixels, 128 units from the nearest
  // centres and far beyond the margin of 4, so no pixel comes out uncertain.
  FillOracle inClip(clip);
  for (int32_t v = 0; v < 20; ++v)
    for (int32_t h = 0; h < 50; ++h) {
      bool covered = v >= 2 && h < 40 && inClip.At(h, v) == Coverage::inside;
      ASSERT_EQ(Raw(map, h, v), covered ? 1u : 0u) << h << ", " << v;
    }
  // Nothing for a colour that is not opaque or a mode that is not a fill.
  RAMReference other = NewMapOf(8, 8, 2);
  Box_(other, nilObject, {0, 0, 8 * 256, 8 * 256}, 0x80FFFFFF, 0);
  Box_(other, nilObject, {0, 0, 8 * 256, 8 * 256}, kBlack, 8);
  Box_(other, nilObject, {0, 0, 8 * 256, 8 * 256}, kBlack, 16);
  EXPECT_EQ(Snapshot(other), std::vector<uint32_t>(64, 0));
}

TEST_F(FillsTest, WideFillsTakeALockedRunBufferAndGiveItBack) {
  RAMReference map = NewMapOf(2000, 2, 2);
  // Only the difference from this count matters, as earlier fills may have raised it.
  uint32_t before = FillRunBuffersTaken();
  Box_(map, nilObject, {0, 0, 2000 * 256, 2 * 256}, kBlack, 0);
  EXPECT_EQ(FillRunBuffersTaken(), before + 1);
  EXPECT_EQ(FillRunBuffersHeld(), 0u);
  EXPECT_EQ(Raw(map, 1999, 1), 3u);
  EXPECT_EQ(Raw(map, 0, 0), 3u);
  // A fill 100 pixels wide must manage without a locked buffer. It writes 0 over the black, so
  // pixels 99 and 100 show that it did draw and where it stopped.
  Box_(map, nilObject, {0, 0, 100 * 256, 2 * 256}, 0xFF000000, 0);
  EXPECT_EQ(FillRunBuffersTaken(), before + 1);
  EXPECT_EQ(Raw(map, 99, 1), 0u);
  EXPECT_EQ(Raw(map, 100, 1), 3u);
}

// Shapes to fill, at resolution 256 on an 80 x 60 map.
RAMReference Oval(Dot c, int32_t rh, int32_t rv) {
  RAMReference path = PathWorld::Empty();
  ObjectMethod(path.Value(), kSetOvalPathOperation, Arguments(HostWord(&c), uint32_t(rh), uint32_t(rv)));
  return path;
}

TEST_F(FillsTest, PathFillsEqualTheCentreSamplingReference) {
  struct Shape {
    const char* name;
    RAMReference path;
  };
  Dot from{1800, 2500}, to{17000, 12600};
  RAMReference line = Empty();
  ObjectMethod(line.Value(), kSetLinePathOperation, Arguments(HostWord(&from), HostWord(&to), 1100u, 700u));
  std::vector<Shape> shapes = {
      {"oval", Oval({10000, 7700}, 9000, 6500)},
      {"thick line", line},
      {"small oval", Oval({3000, 3100}, 1500, 900)},
      {"triangle", Build({}, {{{1000, 700}, {19000, 3000}, {6000, 14800}}})},
      {"crossing star", Build({}, {{{10240, 500}, {16000, 14500}, {1500, 5600}, {19000, 5400}, {4200, 14900}}})},
      {"crossing bow", Build({}, {{{300, 300}, {19900, 14000}, {19900, 500}, {300, 14600}}})},
  };
  struct Clip {
    const char* name;
    RAMReference path;
  };
  std::vector<Clip> clips = {
      {"no clip", nilObject},
      {"box clip", BoxPath({2300, 1900, 15500, 12100})},
      {"oval clip", Oval({12000, 6000}, 7000, 5000)},
  };
  for (uint8_t depth : {1, 2}) {
    for (const Shape& s : shapes) {
      for (const Clip& c : clips) {
        RAMReference map = NewMapOf(80, 60, depth);
        // A dithered grey under the fill shows what it leaves alone.
        Box_(map, nilObject, {0, 0, 80 * 256, 60 * 256}, 0xFF808080, 0x20);
        std::vector<uint32_t> before = Snapshot(map);
        Fill(map, c.path, s.path, kBlack, 0);
        FillOracle inPath(s.path);
        // FillOracle cannot be made without a path, so the clip's oracle exists only when there is
        // a clip; without one every pixel counts as inside it.
        std::optional<FillOracle> inClip;
        if (!c.path.IsNil()) inClip.emplace(c.path);
        uint32_t black = depth == 1 ? 1 : 3, wrong = 0, uncertain = 0;
        for (int32_t v = 0; v < 60; ++v)
          for (int32_t h = 0; h < 80; ++h) {
            Coverage p = inPath.At(h, v), q = inClip ? inClip->At(h, v) : Coverage::inside;
            uint32_t old = before[size_t(v) * 80 + size_t(h)], now = Raw(map, h, v);
            // Being clearly outside either path settles the pixel even if the other answer is
            // uncertain, so this test comes first.
            if (p == Coverage::outside || q == Coverage::outside) {
              wrong += now != old;
            } else if (p == Coverage::inside && q == Coverage::inside) {
              wrong += now != black;
            } else {
              // An uncertain pixel may be filled or left, but any third value is still wrong.
              ++uncertain;
              wrong += now != old && now != black;
            }
          }
        EXPECT_EQ(wrong, 0u) << s.name << ", " << c.name << ", " << int(depth) << " bits";
        // Limits the leniency: of the 4800 pixels fewer than 40 may be uncertain, so an oracle
        // that doubted everything could not hide errors.
        EXPECT_LT(uncertain, 40u) << s.name << ", " << c.name;
        if (depth == 2 && std::string(c.name) != "box clip")
          Picture(Dashed(std::string("fill-") + s.name + "-" + c.name), map);
      }
    }
  }
}

TEST_F(FillsTest, PathFillsAtOtherResolutionsAndModesKeepTheirRows) {
  // A map at resolution 128: the same oval covers twice the pixels, and
  // xor twice restores.
  RAMReference map = NewMap();
  // Bounds of 60 * 128 by 40 * 128 units at 128 to a pixel give 60 by 40 pixels. The oracle needs
  // the same resolution to place the pixel centres.
  Alloc(map, {0, 0, 60 * 128, 40 * 128}, {128, 128}, 2);
  RAMReference oval = Oval({3840, 2560}, 3000, 2000);
  std::vector<uint32_t> before = Snapshot(map);
  Fill(map, nilObject, oval, kBlack, 5);
  FillOracle inPath(oval, 128);
  for (int32_t v = 0; v < 40; ++v)
    for (int32_t h = 0; h < 60; ++h) {
      Coverage c = inPath.At(h, v);
      if (c == Coverage::uncertain) continue;
      ASSERT_EQ(Raw(map, h, v), c == Coverage::inside ? 3u : 0u) << h << ", " << v;
    }
  // The comparison of whole snapshots also covers the uncertain pixels skipped above: whichever
  // way they were rounded, the second fill has to round them alike.
  Fill(map, nilObject, oval, kBlack, 5);
  EXPECT_EQ(Snapshot(map), before);
}

}  // namespace

namespace {

TEST_F(FillsTest, ACombOfThreeHundredTeethFillsEveryTooth) {
  // 300 runs in a row: more than the run list keeps in place.
  std::vector<Dot> outline;
  // Tooth i covers column 2i in rows 0 to 3: down its right side, then along row 4's top edge to
  // the next tooth. The last tooth leaves that step out, because the point at column 600 opens the
  // list appended below, which closes the bar in row 4.
  for (int32_t i = 0; i < 300; ++i) {
    outline.push_back({2 * i * 256, 0});
    outline.push_back({(2 * i + 1) * 256, 0});
    outline.push_back({(2 * i + 1) * 256, 4 * 256});
    if (i < 299) outline.push_back({(2 * i + 2) * 256, 4 * 256});
  }
  outline.insert(outline.end(), {{600 * 256, 4 * 256}, {600 * 256, 5 * 256}, {0, 5 * 256}});
  RAMReference comb = Empty();
  Send(comb, kOpenPathOperation);
  AddPolygon(comb, outline);
  Send(comb, kClosePathOperation);
  for (uint8_t depth : {1, 2}) {
    RAMReference map = NewMapOf(620, 6, depth);
    Fill(map, nilObject, comb, kBlack, 0);
    uint32_t black = depth == 1 ? 1 : 3;
    for (int32_t v = 0; v < 6; ++v)
      for (int32_t h = 0; h < 620; ++h) {
        // Rows 0 to 3 have 300 separate one-pixel runs and row 4 a single run of 600. Row 5 and
        // columns 600 to 619 must stay empty.
        bool covered = h < 600 && (v == 4 || (v < 4 && h % 2 == 0));
        ASSERT_EQ(Raw(map, h, v), covered ? black : 0u) << h << ", " << v << " at " << int(depth) << " bits";
      }
  }
}

}  // namespace

namespace {

TEST_F(FillsTest, AlternateColumnsAreTheSamePixelsAsAFillOfEachColumn) {
  // Each case against one-pixel box fills of every second column counted
  // from the box's own left, through the same clip: a clip or canvas edge
  // on an odd column must not shift the dots.
  struct Case {
    const char* name;
    Box box;
    std::vector<Box> clip;  // none: no clip
    uint32_t colour;
    uint32_t mode;
  };
  // The dots keep the box's phase: a box from -5 puts them on columns 1, 3, 5 of the canvas, and a
  // box from 4 clipped at 9 shows its first dot at column 10.
  const std::vector<Case> cases = {
      {"whole rows", {0, 2 * 256, 60 * 256, 4 * 256}, {}, kBlack, 0},
      {"odd left", {7 * 256, 0, 52 * 256, 3 * 256}, {}, kBlack, 32},
      {"past the canvas's left", {-5 * 256, 1 * 256, 40 * 256, 5 * 256}, {}, kBlack, 0},
      {"clip from an odd column", {4 * 256, 0, 60 * 256, 6 * 256}, {{9 * 256, 1 * 256, 31 * 256, 5 * 256}}, kBlack, 0},
      {"two clip boxes", {0, 0, 60 * 256, 6 * 256},
       {{3 * 256, 0, 20 * 256, 3 * 256}, {17 * 256, 2 * 256, 51 * 256, 6 * 256}}, 0xFF555555, 32},
      {"clip missing every column", {0, 0, 60 * 256, 6 * 256}, {{61 * 256, 0, 64 * 256, 6 * 256}}, kBlack, 0},
      {"one column", {11 * 256, 1 * 256, 12 * 256, 2 * 256}, {}, kBlack, 1},
  };
  for (uint8_t depth : {1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(depth) + " bits");
      RAMReference clip = nilObject;
      if (!c.clip.empty()) {
        clip = Empty();
        Send(clip, kOpenPathOperation);
        for (Box b : c.clip) Send(clip, kAddBoxOperation, HostWord(&b));
        Send(clip, kClosePathOperation);
      }
      RAMReference fast = NewMapOf(64, 6, depth), slow = NewMapOf(64, 6, depth);
      FillAlternateColumns(fast, clip, &c.box, c.colour, c.mode);
      // Steps two pixels from the unclipped left side. The boxes end on whole pixels, so the last
      // column never passes the right side.
      for (int32_t h = c.box.left; h < c.box.right; h += 2 * 256)
        Box_(slow, clip, {h, c.box.top, h + 256, c.box.bottom}, c.colour, c.mode);
      EXPECT_EQ(Snapshot(fast), Snapshot(slow));
      // Two blank maps would also be equal, so the reference must have drawn something in each
      // case but the one whose clip starts beyond the box.
      EXPECT_EQ(Snapshot(slow) != Snapshot(NewMapOf(64, 6, depth)), std::string(c.name) != "clip missing every column");
    }
}

}  // namespace
