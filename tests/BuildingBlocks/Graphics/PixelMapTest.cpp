/*
 * Checks how a pixel map turns units into raster pixels and back, how it sizes and places its
 * raster, and how pixels are written, read and delivered as rows. The rounding functions are tried
 * first as plain arithmetic. The later tests build a map through the fixture, send it operations
 * or call intrinsics on it, and then look at its fields or at the bytes of its storage. At
 * resolution 256 one pixel is 256 units, so the expected values there can be worked out by hand. A
 * map fresh from NewMap has no storage until an allocation runs, and several tests use it as the
 * empty case.
 */
#include "BuildingBlocks/Graphics/PixelMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "PixelWorld.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class PixelMapTest : public PixelWorld, public ::testing::Test {};

// The expected values at 256 fit adding 128 and rounding down: -128 gives 0 and -129 gives -1.
// Those at 3 fit adding 1 and dropping the fraction towards zero: -128 becomes -127 / 3, so -42,
// where rounding down would give -43.
TEST(MapToRasterTest, RoundsToTheNearestPixelWithTheTwoBranchesOfOddResolutions) {
  struct Case {
    int32_t v;
    int16_t r;
    int32_t raster;
  };
  const Case cases[] = {{-128, 256, 0}, {-129, 256, -1}, {127, 256, 0}, {128, 256, 1}, {0, 256, 0},
                        {256, 256, 1},  {255, 256, 1},   {-2, 3, 0},    {2, 3, 1},     {-128, 3, -42},
                        // A damaged map's resolution of 0 divides nothing.
                        {-7, 0, -7},    {300, 0, 300}};
  for (const Case& c : cases) {
    EXPECT_EQ(MapToRaster(c.v, c.r), c.raster) << c.v << " at " << c.r;
    if (c.r == 256) {
      EXPECT_EQ(MapToRasterOnePixel(c.v), c.raster) << c.v;
    }
  }
}

TEST(MapToRasterTest, RoundPixelSizesAreTheNearestPowerOfTwoBelow192) {
  // A size halfway between two powers goes up: 3 becomes 4 and 96 becomes 128. The sizes 192, 300
  // and -5 come back unchanged.
  const std::pair<int16_t, int16_t> cases[] = {{2, 2}, {3, 4},   {5, 4},     {6, 8},     {11, 8},    {12, 16},
                                               {95, 64}, {96, 128}, {191, 128}, {192, 192}, {300, 300}, {-5, -5}};
  for (auto [r, rounded] : cases) EXPECT_EQ(CalculateRoundPixelSize(r), rounded) << r;
}

TEST(MapToRasterTest, GridCoordinatesSnapToWholeStepsAndShortLengthsKeepTheirSign) {
  // Zero stays zero, but a length that would round to nothing becomes one whole step with its
  // sign: 100 at 256 gives 256 and -100 gives -256. Longer ones take the nearest step, so 300
  // falls to 256 and 400 rises to 512.
  const std::tuple<int32_t, int16_t, int32_t> cases[] = {
      {0, 256, 0}, {300, 256, 256}, {400, 256, 512}, {-400, 256, -512}, {100, 256, 256}, {-100, 256, -256}, {1, 4, 4}};
  for (auto [v, s, grid] : cases) EXPECT_EQ(GridCoordinate(v, s), grid) << v << " at " << s;
}

TEST_F(PixelMapTest, TheUnitBoxOfOnePixelMapsToOneRasterColumn) {
  RAMReference map = NewMapOf(10, 10, 1);
  Box unit{0, 0, 256, 256};
  PixelBox raster;
  Call(kMapBoxToRasterIntrinsic, map.Value(), HostWord(&unit), HostWord(&raster));
  EXPECT_EQ(raster, (PixelBox{0, 0, 1, 1}));
  Box back;
  Call(kMapRasterToBoxIntrinsic, map.Value(), HostWord(&raster), HostWord(&back));
  EXPECT_EQ(back, unit);
  Dot dot{-129, 128};
  PixelDot pixel;
  Call(kMapDotToRasterIntrinsic, map.Value(), HostWord(&dot), HostWord(&pixel));
  EXPECT_EQ(pixel, (PixelDot{-1, 1}));
  Dot corner;
  Call(kMapRasterToDotIntrinsic, map.Value(), PixelDotWord({3, -2}), HostWord(&corner));
  EXPECT_EQ(corner, (Dot{768, -512}));
}

// Pixel-map classes with a mapping of their own: one with both operations
// (a hundred units a pixel, unlike the map's fields), one with only the dot
// to raster half.
constexpr ClassNumber kOwnMappingClass{1385};
constexpr ClassNumber kHalfOwnMappingClass{1386};
constexpr CodeWord kOwnDotToRaster = SystemCode(7450);
constexpr CodeWord kOwnRasterToDot = SystemCode(7451);

ArgumentWord OwnDotToRaster(ArgumentWord, graphics_routines::A a, uint32_t) {
  const Dot* dot = graphics_routines::P<const Dot>(a.words[0]);
  *graphics_routines::P<PixelDot>(a.words[1]) = {int16_t(dot->h / 100), int16_t(dot->v / 100)};
  return 0;
}

ArgumentWord OwnRasterToDot(ArgumentWord, graphics_routines::A a, uint32_t) {
  const PixelDot raster = PixelDotOfWord(graphics_routines::W(a.words[0]));
  *graphics_routines::P<Dot>(a.words[1]) = {raster.h * 100, raster.v * 100};
  return 0;
}

// A class counts as mapping for itself if it answers both operations. With just one half, dots
// would go to the raster by one scale and come back by another, so the map's fields are then used
// in both directions.
TEST_F(PixelMapTest, TheIntrinsicsMapThroughAClasssOwnMappingWhenItHasBothOperations) {
  NativeCodeTable::RegisterSystemRoutine(kOwnDotToRaster, &OwnDotToRaster);
  NativeCodeTable::RegisterSystemRoutine(kOwnRasterToDot, &OwnRasterToDot);
  const SystemMethod both[] = {{kMapDotToRasterOperation.Value(), kNativeMethodKind, kOwnDotToRaster},
                               {kMapRasterToDotOperation.Value(), kNativeMethodKind, kOwnRasterToDot}};
  const std::vector<uint32_t> precedence{kPixelMapClass.Value(), kCanvasClass.Value(), 1};
  world.classes.DefineClass(kOwnMappingClass, {.precedence = precedence, .operations = EntriesOf(both)});
  world.classes.DefineClass(kHalfOwnMappingClass,
                            {.precedence = precedence, .operations = EntriesOf(std::span(both, 1))});
  world.SetFixedWords(kOwnMappingClass, PixelMapFields::size / 4);
  world.SetFixedWords(kHalfOwnMappingClass, PixelMapFields::size / 4);
  // At 256 units a pixel, (1000 + 128) / 256 is 4 and (2000 + 128) / 256 is 8; at a hundred units
  // a pixel the same dot is (10, 20). The two scales differ in each column, so a row shows which
  // mapping ran.
  struct Row {
    ClassNumber mapClass;
    PixelDot dot;      // of (1000, 2000)
    PixelBox box;      // of (0, 0, 1000, 2000)
    Box back;          // of raster (1, 2, 3, 4)
  } rows[] = {
      {kOwnMappingClass, {10, 20}, {0, 0, 10, 20}, {100, 200, 300, 400}},
      {kHalfOwnMappingClass, {4, 8}, {0, 0, 4, 8}, {256, 512, 768, 1024}},  // the fields' mapping
      {kPixelMapClass, {4, 8}, {0, 0, 4, 8}, {256, 512, 768, 1024}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mapClass.Value());
    const RAMReference map = Object_NewNear(row.mapClass, transientCluster, 0);
    Alloc(map, {0, 0, 10 * 256, 10 * 256}, {256, 256}, 1);
    EXPECT_EQ(MapsThroughItsOwnOperations(map), row.mapClass == kOwnMappingClass);
    Dot dot{1000, 2000};
    PixelDot pixel;
    Call(kMapDotToRasterIntrinsic, map.Value(), HostWord(&dot), HostWord(&pixel));
    EXPECT_EQ(pixel, row.dot);
    Box box{0, 0, 1000, 2000};
    PixelBox raster;
    Call(kMapBoxToRasterIntrinsic, map.Value(), HostWord(&box), HostWord(&raster));
    EXPECT_EQ(raster, row.box);
    PixelBox from{1, 2, 3, 4};
    Box back;
    Call(kMapRasterToBoxIntrinsic, map.Value(), HostWord(&from), HostWord(&back));
    EXPECT_EQ(back, row.back);
    // The map's own drawing keeps to its fields.
    PixelDot inner;
    MapDotToRaster(map, &dot, &inner);
    EXPECT_EQ(inner, (PixelDot{4, 8}));
  }
}

TEST_F(PixelMapTest, SetPortResKeepsTheActualSizeAndMapsWithTheRoundedOne) {
  RAMReference map = NewMapOf(10, 10, 1);
  Ask(map, kSetPortResOperation, 100, 256);
  PixelDot size, actual;
  Ask(map, kPixelSizeOperation, HostWord(&size));
  Ask(map, kActualPixelSizeOperation, HostWord(&actual));
  EXPECT_EQ(size, (PixelDot{128, 256}));
  EXPECT_EQ(actual, (PixelDot{100, 256}));
  Dot dot{64, 0};  // half of a 128-unit pixel: rounds up
  PixelDot pixel;
  MapDotToRaster(map, &dot, &pixel);
  EXPECT_EQ(pixel.h, 1);
  // A resolution of 0 is refused before the fields change: the size read next is still the rounded
  // one from the first call.
  EXPECT_EQ(Try([&] { Ask(map, kSetPortResOperation, 0, 256); }), iCannotUseParameters);
  Ask(map, kPixelSizeOperation, HostWord(&size));
  EXPECT_EQ(size, (PixelDot{128, 256}));
}

TEST_F(PixelMapTest, CanvasBoundsDotHoldsExactlyTheDotsThatMapIntoTheRaster) {
  RAMReference map = NewMapOf(10, 4, 2);
  Dot halfLeft{-128, 0}, furtherLeft{-129, 0};
  EXPECT_TRUE(Call(kCanvasBoundsDotIntrinsic, map.Value(), HostWord(&halfLeft)));
  EXPECT_FALSE(Call(kCanvasBoundsDotIntrinsic, map.Value(), HostWord(&furtherLeft)));

  std::mt19937 random(57);
  for (int16_t resolution : {2, 6, 100, 256}) {
    Ask(map, kSetPortResOperation, uint32_t(resolution), uint32_t(resolution));
    PixelMapRecord f = Fields(map);
    // Twenty pixels to either side of the origin, against a raster of 10 by 4, give dots that land
    // and dots that miss. The mapping uses the rounded resolution, so 100 spans 20 * 128 units.
    std::uniform_int_distribution<int32_t> units(-20 * f.portResHRound, 20 * f.portResHRound);
    for (int i = 0; i < 2000; ++i) {
      Dot dot{units(random), units(random)};
      PixelDot r;
      MapDotToRaster(map, &dot, &r);
      bool lands = f.portBounds.left <= r.h && r.h < f.portBounds.right && f.portBounds.top <= r.v &&
                   r.v < f.portBounds.bottom;
      ASSERT_EQ(CanvasBoundsDot(map, &dot), lands) << dot.h << ", " << dot.v << " at " << resolution;
    }
  }
}

TEST_F(PixelMapTest, BoundsClipNarrowsToTheCanvasTheBoxAndTheClip) {
  auto clipped = [&](RAMReference map, RAMReference clip, const Box* box) {
    // A value that no case expects, so an empty answer has to be written by the call and cannot be
    // left over from here.
    Box out{1, 2, 3, 4};
    int32_t answer = int32_t(Call(kBoundsClipIntrinsic, map.Value(), clip.Value(), HostWord(box), HostWord(&out)));
    return std::pair{answer, out};
  };
  EXPECT_EQ(clipped(NewMap(), nilObject, nullptr), (std::pair{0, Box{}}));
  RAMReference map = NewMapOf(10, 10, 1);
  Box missing{5000, 0, 6000, 100}, inside{-100, 256, 512, 5000};
  EXPECT_EQ(clipped(map, nilObject, &missing), (std::pair{0, Box{}}));
  EXPECT_EQ(clipped(map, nilObject, nullptr), (std::pair{1, Box{0, 0, 2560, 2560}}));
  EXPECT_EQ(clipped(map, nilObject, &inside), (std::pair{1, Box{0, 256, 512, 2560}}));
  RAMReference box = BoxPath({300, 300, 400, 400});
  EXPECT_EQ(clipped(map, box, nullptr), (std::pair{1, Box{300, 300, 400, 400}}));
  RAMReference shape = Build({{0, 0, 100, 100}, {200, 200, 300, 300}});
  Box trimmed = {0, 0, 2560, 2560};
  int32_t expected = Path_TrimBounds(shape, &trimmed);
  EXPECT_EQ(clipped(map, shape, nullptr), (std::pair{expected, trimmed}));
  EXPECT_EQ(clipped(map, BoxPath({9000, 0, 9100, 100}), nullptr).first, 0);
}

TEST_F(PixelMapTest, GridSnapsToPixelEdgesAndOffsetMovesOriginAndClipAlike) {
  RAMReference map = NewMapOf(10, 10, 1);
  Box box{100, 130, 400, 700};
  Ask(map, kGridBoxOperation, HostWord(&box));
  EXPECT_EQ(box, (Box{0, 256, 512, 768}));
  Dot dot{383, 384};
  Ask(map, kGridDotOperation, HostWord(&dot));
  EXPECT_EQ(dot, (Dot{256, 512}));
  // As a length, 100 becomes one whole pixel of 256. The box edge at 100 above was a position and
  // went to the nearest pixel edge, 0.
  EXPECT_EQ(int32_t(Ask(map, kGridHOperation, 100)), 256);
  EXPECT_EQ(int32_t(Ask(map, kGridVOperation, uint32_t(-700))), -768);

  RAMReference clip = BoxPath({0, 0, 256, 256});
  // The map's origin and the clip must move by the same amount; otherwise the clip would cover
  // other pixels than before.
  Ask(map, kOffsetCanvasOperation, clip.Value(), 512, uint32_t(-256));
  EXPECT_EQ(Fields(map).portOrigin, (Dot{512, -256}));
  EXPECT_EQ(Bounds(clip), (Box{512, -256, 768, 0}));
  // The clip still covers raster pixel (0, 0).
  Box pixel;
  PixelBox first{0, 0, 1, 1};
  MapRasterToBox(map, &first, &pixel);
  EXPECT_EQ(pixel, Bounds(clip));
  Box bounds;
  Ask(map, kCanvasBoundsOperation, HostWord(&bounds));
  EXPECT_EQ(bounds, (Box{512, -256, 512 + 2560, -256 + 2560}));
}

TEST_F(PixelMapTest, TheDitherOriginIsStoredInPixelsAndAllocationResetsIt) {
  RAMReference map = NewMapOf(10, 10, 2);
  Dot dot{700, 300};
  Ask(map, kSetDitherOriginOperation, HostWord(&dot));
  // (700 + 128) / 256 gives 3 and (300 + 128) / 256 gives 1, so reading the origin back yields
  // (768, 256) and not the dot that was set.
  EXPECT_EQ(Fields(map).portDither, (PixelDot{3, 1}));
  Dot back;
  Ask(map, kDitherOriginOperation, HostWord(&back));
  EXPECT_EQ(back, (Dot{768, 256}));
  Alloc(map, {0, 0, 2560, 2560}, {256, 256}, 2);
  EXPECT_EQ(Fields(map).portDither, (PixelDot{}));
}

TEST_F(PixelMapTest, AllocationTakesTheDepthsTheStorageKnows) {
  // The columns are the depth asked for, the depth taken, and the power of two of the bits a pixel
  // fills. A depth between two known ones goes up, 3 to 4 and 12 to 15, and 200 comes down to 24.
  // Depth 15 fills 16 bits and depth 24 fills 32.
  const std::tuple<uint8_t, uint32_t, uint16_t> cases[] = {{0, 1, 0},  {1, 1, 0},  {2, 2, 1},   {3, 4, 2}, {8, 8, 3},
                                                           {12, 15, 4}, {16, 24, 5}, {200, 24, 5}};
  for (auto [asked, depth, power] : cases) {
    RAMReference map = NewMapOf(40, 3, asked);
    PixelMapRecord f = Fields(map);
    EXPECT_EQ(f.portDepth, depth) << int(asked);
    EXPECT_EQ(f.portPower, power) << int(asked);
    EXPECT_EQ(f.portRow, ((40u << power) + 31) / 32 * 4) << int(asked);
    EXPECT_EQ(f.portBounds, (PixelBox{0, 0, 40, 3}));
    EXPECT_EQ(Object_ExtraSize(f.portPixels), 3u * f.portRow);
  }
}

TEST_F(PixelMapTest, AnAlignedMapKeepsTheModelsWordPhaseAndOrigin) {
  RAMReference model = NewMapOf(100, 20, 1);
  Box box{37 * 256, 2 * 256, 60 * 256, 12 * 256};  // left pixel 37: 5 into its word
  RAMReference map = NewAlignedMap(model, &box);
  PixelMapRecord f = Fields(map);
  // 37 is 32 + 5, so the raster starts at bit 5 of its word; the box is 23 pixels wide, which puts
  // the right edge at 28, and 10 high.
  EXPECT_EQ(f.portBounds, (PixelBox{5, 0, 28, 10}));
  EXPECT_EQ(f.portRow, 4);
  Dot origin;
  PixelDot left{37, 2};
  MapRasterToDot(model, left, &origin);
  // The origin is the dot of the raster's left top pixel (5, 0), not of pixel 0, which is what
  // lets units of the model land in the matching bit.
  EXPECT_EQ(f.portOrigin, origin);
  EXPECT_EQ(f.portRes, (PixelDot{256, 256}));
  // Pixel 37 of the model and the aligned map's pixel at the same units
  // share their bit within the word.
  SetPixel(map, At(37, 2), 0xFFFFFFFF);
  EXPECT_EQ(Board::Load8(PixelsOf(map)), 0x04);

  // The model's whole raster without a box; a reversed box is empty.
  EXPECT_EQ(Fields(NewAlignedMap(model)).portBounds, (PixelBox{0, 0, 100, 20}));
  Box reversed{60 * 256, 12 * 256, 37 * 256, 2 * 256};
  PixelMapRecord empty = Fields(NewAlignedMap(model, &reversed));
  EXPECT_EQ(empty.portBounds.right - empty.portBounds.left, 0);
  EXPECT_EQ(empty.portBounds.bottom, 0);
}

// The pixel tests: one pixel written and read back at each depth.
TEST_F(PixelMapTest, PixelsAreWrittenAndReadAtEveryDepth) {
  struct Case {
    uint8_t depth;
    uint32_t colour;
    uint32_t stored;   // the pixel value
    uint32_t readBack;
  };
  // Depth 15 keeps five bits of each part: 0x12, 0x34 and 0x56 become 2, 6 and 10, stored as
  // 0x08CA. Reading back repeats the top bits below, so 10 returns as 0x52. At depth 2 the grays
  // are equal steps, 0xAA being 2 of 3.
  const Case cases[] = {
      {2, 0xFFAAAAAA, 2, 0xFFAAAAAA},      {2, 0xFFFFFFFF, 3, 0xFFFFFFFF},      {1, 0xFFFFFFFF, 1, 0xFFFFFFFF},
      {1, 0xFF7F7F7F, 0, 0xFF000000},      {4, 0xFF555555, 5, 0xFF555555},      {8, 0xFF123456, 0x2D, 0xFF2D2D2D},
      {15, 0xFF123456, 0x08CA, 0xFF103152}, {24, 0xFF123456, 0x00123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    RAMReference map = NewMapOf(8, 4, c.depth);
    PixelMapRecord f = Fields(map);
    SetPixel(map, At(3, 2), c.colour);
    uint32_t bits = 1u << f.portPower;
    Address row = PixelsOf(map) + 2u * f.portRow;
    uint32_t stored = 0;
    // Gathers the pixel's bits from the most significant down, byte by byte, so one loop serves
    // cells of 1 to 32 bits; at depth 2, pixel 3 is bits 6 and 7 of the row.
    for (uint32_t b = 0; b < bits; ++b) {
      uint32_t bit = 3 * bits + b;
      stored = stored << 1 | (Board::Load8(row + bit / 8) >> (7 - bit % 8) & 1);
    }
    EXPECT_EQ(stored, c.stored) << "depth " << int(c.depth);
    EXPECT_EQ(GetPixel(map, At(3, 2)), c.readBack) << "depth " << int(c.depth);
    EXPECT_EQ(GetPixel(map, At(2, 2)), 0xFF000000u) << "depth " << int(c.depth);
  }
}

TEST_F(PixelMapTest, UnopaqueColoursClippedPixelsAndOutsideDotsChangeNothing) {
  RAMReference map = NewMapOf(8, 4, 2);
  SetPixel(map, At(1, 1), 0x80FFFFFF);
  EXPECT_EQ(GetPixel(map, At(1, 1)), 0xFF000000u);
  // The clip holds the pixel's corner but not its centre.
  RAMReference clip = BoxPath({256, 256, 300, 300});
  SetPixel(map, At(1, 1), 0xFFFFFFFF, clip);
  EXPECT_EQ(GetPixel(map, At(1, 1)), 0xFF000000u);
  SetPixel(map, At(1, 1), 0xFFFFFFFF, BoxPath({256, 256, 512, 512}));
  EXPECT_EQ(GetPixel(map, At(1, 1)), 0xFFFFFFFFu);
  SetPixel(map, At(8, 1), 0xFFFFFFFF);
  SetPixel(map, At(-1, 1), 0xFFFFFFFF);
  // Outside the raster the read answers 0, which differs from the opaque black 0xFF000000 of an
  // unset pixel inside it.
  EXPECT_EQ(GetPixel(map, At(8, 1)), 0u);
  // Eight pixels at depth 2 fill a 4-byte row, so pixel (1, 1) is bits 2 and 3 of byte 4: 0x30.
  // The other bytes must still be 0, which shows that the dots at 8 and -1 wrote nothing into
  // neighbouring rows.
  for (uint32_t i = 0; i < Object_ExtraSize(Fields(map).portPixels); ++i)
    EXPECT_EQ(Board::Load8(PixelsOf(map) + i), i == 4 ? 0x30 : 0) << i;
  RAMReference bare = NewMap();
  SetPixel(bare, At(0, 0), 0xFFFFFFFF);
  EXPECT_EQ(GetPixel(bare, At(0, 0)), 0u);
}

TEST_F(PixelMapTest, PixelsLieFromTheMostSignificantBitOfTheirByte) {
  RAMReference one = NewMapOf(32, 2, 1);
  SetPixel(one, At(1, 0), 0xFFFFFFFF);
  RAMReference two = NewMapOf(16, 2, 2);
  SetPixel(two, At(0, 0), 0xFFFFFFFF);
  SetPixel(two, At(5, 1), 0xFFAAAAAA);
  const uint8_t oneBytes[] = {0x40, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t twoBytes[] = {0xC0, 0, 0, 0, 0, 0x20, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(Board::Load8(PixelsOf(one) + i), oneBytes[i]) << i;
    EXPECT_EQ(Board::Load8(PixelsOf(two) + i), twoBytes[i]) << i;
  }
}

TEST_F(PixelMapTest, RasterReadingDeliversEachRowsWordsAndStepsByTheRow) {
  RAMReference map = NewMapOf(100, 3, 1);
  Address pixels = PixelsOf(map);
  // The bytes count up from 1, so a wrong start or step in the copied rows shows as a wrong value.
  for (uint32_t i = 0; i < 3 * 16; ++i) Board::Store8(pixels + i, uint8_t(i + 1));
  Box box{40 * 256, 0, 70 * 256, 3 * 256};
  uint32_t depth = 0;
  ReadRasterFunction read = nullptr;
  RasterState state;
  uint32_t bytes = Ask(map, kPrepareToReadRasterOperation, HostWord(&box), 0, 0, HostWord(&depth), HostWord(&read),
                       HostWord(&state));
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(depth, 1u);
  // Pixel 40 is bit 8 of word 1, so the box starts at 8 and ends at 38. Those bits need two words,
  // 8 bytes, while width holds 1, one less than the words read.
  EXPECT_EQ(state.box, (PixelBox{8, 0, 38, 3}));
  EXPECT_EQ(state.width, 1);
  EXPECT_EQ(state.bump, 16u);
  ASSERT_EQ(read, &ReadRaster);

  Address destination = NewLockedBuffer(8);
  Ask(map, kBeginReadRasterOperation, HostWord(&state));
  for (uint32_t row = 0; row < 3; ++row) {
    read(&state, destination);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(destination + i), 16 * row + 4 + i + 1) << row << " " << i;
  }
  // A nil destination copies nothing but steps on.
  read(&state, kNilAddress);
  Ask(map, kEndReadRasterOperation, HostWord(&state));
  // Four steps of 16 bytes from the start at byte 4, the nil one included, counted from the
  // beginning of the storage.
  EXPECT_EQ(state.read, 4u + 4 * 16);
  DestroyLockedBuffer(destination);

  // With from and to, the read narrows as the destination was clipped.
  PixelBox from{0, 0, 10, 10}, to{2, 1, 10, 9};
  Ask(map, kPrepareToReadRasterOperation, HostWord(&box), HostWord(&from), HostWord(&to), HostWord(&depth),
      HostWord(&read), HostWord(&state));
  // The to box is smaller than from by 2 at the left, 1 at the top and 1 at the bottom, and the
  // read box loses the same: its left is 8 + 2, and one row of three remains. The start moves down
  // a row, to 16 + 4.
  EXPECT_EQ(state.box, (PixelBox{10, 0, 38, 1}));
  EXPECT_EQ(state.read, 16u + 4);
  EXPECT_EQ(Ask(NewMap(), kPrepareToReadRasterOperation, HostWord(&box), 0, 0, HostWord(&depth), HostWord(&read),
                HostWord(&state)),
            0u);
}

}  // namespace
