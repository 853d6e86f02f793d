/*
 * Checks the blitter's four transfers: copy, mask, fill and match. Many tests describe a call in a
 * BlitCall and give it to ExpectLikeReference, which works out the expected pixels first, runs the
 * transfer and compares the whole raster. The others check chosen pixels directly, where the
 * reference does not apply or where the interest lies elsewhere: overlapping copies, pending
 * refresh boxes, debug messages and locked buffers. Random cases use fixed seeds. The tests on
 * clip bands and moving storage also work through the shared scan conversion record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BlitWorld.h"
#include "TestSupport/PicturePng.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using reference::BlitCall;
using reference::Kind;

constexpr int32_t U = 256;  // units per pixel
// Whole pixels to path units: a right edge of 10 becomes 2560.
Box Px(int32_t left, int32_t top, int32_t right, int32_t bottom) { return {left * U, top * U, right * U, bottom * U}; }

class BlitterTest : public BlitWorld, public ::testing::Test {
 protected:
  // Runs the call and answers whether every pixel equals the reference.
  static void Run(const BlitCall& c) {
    // The roles of a and b change with the kind: for a mask, a is the mask and b the source; for a
    // fill, a is the mask; copy and match read a as the source. b is unused except for a mask.
    switch (c.kind) {
      case Kind::copy: Copy(c.destination, c.clip, c.dstBox, c.a, c.aBox, c.mode); break;
      case Kind::mask: Mask(c.destination, c.clip, c.dstBox, c.a, c.aBox, c.b, c.bBox, c.mode); break;
      case Kind::fill: Fill(c.destination, c.clip, c.dstBox, c.a, c.aBox, c.colour, c.mode); break;
      case Kind::match: Match(c.destination, c.clip, c.dstBox, c.a, c.aBox, c.inverted, c.colour, c.mode); break;
    }
  }
  static void ExpectLikeReference(const BlitCall& c, const std::string& what) {
    // The reference has to come first, because it reads the destination as it was before the
    // transfer.
    std::vector<uint32_t> expected = reference::Expected(c);
    Run(c);
    std::vector<uint32_t> actual = Snapshot(c.destination);
    ASSERT_EQ(actual.size(), expected.size());
    PixelBox b = Fields(c.destination).portBounds;
    int32_t width = b.right - b.left;
    // A failing ASSERT leaves only this helper, not the test, so loops that call it look at
    // HasFatalFailure to stop.
    for (size_t i = 0; i < actual.size(); ++i)
      ASSERT_EQ(actual[i], expected[i]) << what << " at pixel (" << int32_t(i) % width << ", " << int32_t(i) / width
                                        << ")";
  }
  // A map whose every pixel is `value`.
  RAMReference Solid(int16_t width, int16_t height, uint8_t depth, uint32_t value,
                     ClassNumber pixelClass = kPixelsClass) {
    RAMReference map = NewMapOf(width, height, depth, pixelClass);
    PixelBox b = Fields(map).portBounds;
    for (int32_t y = b.top; y < b.bottom; ++y)
      for (int32_t x = b.left; x < b.right; ++x) SetPixelAt(map, x, y, value);
    return map;
  }
  // Maps and their storage go when a round is done, so that rounds do not
  // fill the heap.
  static void Discard(std::initializer_list<RAMReference> objects) {
    for (RAMReference o : objects) {
      // The storage goes first, since the map's fields are needed to find it. A raster canvas is
      // destroyed alone; its inner map has to be listed for itself.
      if (Object_ClassNumberOfObject(o) == kPixelMapClass) Object_Destroy(Fields(o).portPixels);
      Object_Destroy(o);
    }
  }
  // The map as a grey picture, when pictures are asked for.
  static void WritePicture(const std::string& name, RAMReference map) {
    if (!testsupport::PicturesWanted()) return;
    PixelBox b = Fields(map).portBounds;
    // Spreads the levels over 0 to 255: at 2 bits the greatest value is 3, so level 2 becomes 255
    // * 2 / 3 = 170. The shift and the product fit for depths up to 16 bits.
    uint32_t most = (1u << (1u << Fields(map).portPower)) - 1;
    std::vector<uint8_t> ink;
    for (uint32_t v : Snapshot(map)) ink.push_back(uint8_t(255 * v / most));
    testsupport::WritePicturePng(name, uint32_t(b.right - b.left), uint32_t(b.bottom - b.top), ink);
  }
  static uint32_t Px0(RAMReference map, int32_t x, int32_t y) {
    // Counts from the raster's top left corner, whatever its bounds start at.
    PixelBox b = Fields(map).portBounds;
    return PixelAt(map, b.left + x, b.top + y);
  }
};

// Random transfers of every kind against the per-pixel reference: depths 1
// and 2 in every pairing, modes 0 to 3 with and without bit 2, random boxes
// and in-word alignments, no clip, a box clip and a complex one, pixel-map
// and raster-canvas sources.
TEST_F(BlitterTest, RandomTransfersEqualThePerPixelReference) {
  std::mt19937 random(58);
  // Both ends are included: pick(1, 10) adds a remainder of 0 to 9 to 1.
  auto pick = [&](int32_t low, int32_t high) { return low + int32_t(random() % uint32_t(high - low + 1)); };
  const uint8_t depths[] = {1, 2};
  for (int round = 0; round < 600; ++round) {
    uint8_t dstDepth = depths[random() % 2], aDepth = depths[random() % 2], bDepth = depths[random() % 2];
    Kind kind = Kind(random() % 4);
    // Matching writes a 1-bit mask, and a deeper destination would draw nothing, which would waste
    // the round.
    if (kind == Kind::match) dstDepth = 1;
    RAMReference dst = NewMapOf(int16_t(pick(40, 90)), 18, dstDepth);
    Randomize(dst, uint32_t(round));
    RAMReference a = NewMapOf(int16_t(pick(40, 90)), 18, aDepth);
    Randomize(a, uint32_t(round) + 1000);
    // About one round in four reads its source bottom up through a raster canvas.
    bool rasterA = random() % 4 == 0;
    RAMReference aCanvas = rasterA ? NewRasterCanvas(a) : a;
    RAMReference b = NewMapOf(int16_t(pick(40, 90)), 18, bDepth);
    Randomize(b, uint32_t(round) + 2000);
    // Negative starts and widths up to 45 let the box hang over the map's left, top and right
    // edges, so the clipping and the matching cut of the source are exercised too.
    int32_t left = pick(-6, 50), top = pick(-3, 12), width = pick(1, 45), height = pick(1, 10);
    int32_t sLeft = pick(0, 30), sTop = pick(0, 6);
    // In about a third of the rounds the source's size is drawn separately from the destination's.
    bool sameSize = random() % 3 != 0;
    int32_t sWidth = sameSize ? width : pick(1, 40), sHeight = sameSize ? height : pick(1, 10);
    BlitCall c;
    c.kind = kind;
    c.destination = dst;
    c.dstBox = Px(left, top, left + width, top + height);
    c.a = aCanvas;
    c.aBox = Px(sLeft, sTop, sLeft + sWidth, sTop + sHeight);
    if (rasterA) {  // a raster canvas is read only inside its raster
      PixelBox r = Fields(a).portBounds;
      // Trimming cannot empty the box: the source starts at column 30 and row 6 at most, and the
      // map is at least 40 wide and 18 high.
      c.aBox = Px(sLeft, sTop, std::min<int32_t>(sLeft + sWidth, r.right), std::min<int32_t>(sTop + sHeight, r.bottom));
      c.dstBox = Px(std::max(left, 0), std::max(top, 0), std::max(left, 0) + width, std::max(top, 0) + height);
    }
    c.b = b;
    int32_t bLeft = pick(0, 30), bTop = pick(0, 6);
    PixelBox ab;
    // The second box takes its size from the first as it stands after trimming, because a mask and
    // a source of different sizes draw nothing.
    MapBoxToRaster(rasterA ? a : aCanvas, &c.aBox, &ab);
    c.bBox = Px(bLeft, bTop, bLeft + (ab.right - ab.left), bTop + (ab.bottom - ab.top));
    c.mode = uint32_t(random() % 4) | (random() % 2 == 0 ? 4u : 0u);
    // The top byte stays 0xFF; with another value a fill would draw nothing.
    c.colour = 0xFF000000u | (random() & 0xFFFFFF);
    c.inverted = random() % 2 == 0;
    switch (random() % 3) {
      case 0: break;
      case 1: c.clip = BoxPath(Px(pick(-2, 30), pick(-2, 8), pick(20, 70), pick(6, 20))); break;
      default:
        // A box together with a triangle whose corners lie off the pixel grid, so its slanted
        // edges pass between centres and neighbouring rows get different runs.
        c.clip = Build({Px(pick(0, 20), pick(0, 4), pick(25, 60), pick(5, 9))},
                       {{{pick(0, 40) * U + 37, pick(0, 18) * U + 11},
                         {pick(30, 80) * U + 101, pick(0, 18) * U + 7},
                         {pick(0, 80) * U + 3, pick(0, 18) * U + 200}}});
        break;
    }
    ExpectLikeReference(c, "round " + std::to_string(round));
    // Ends at the first failing round, whose number is in the message; going on would only repeat
    // the noise.
    if (HasFatalFailure()) return;
    // The canvas is discarded on its own and then the maps, where a is the inner map it read from.
    if (rasterA) Discard({aCanvas});
    Discard({dst, a, b});
  }
}

// The alignments that need the shifting procedures to read one word early,
// and conversions in both directions, at every kind and with a clip.
TEST_F(BlitterTest, MisalignedSourcesArePixelExactAtBothEdges) {
  struct Case {
    uint8_t dstDepth, srcDepth;
    int32_t dstLeft, srcLeft, width;
  };
  // The pairs differ in where the two boxes start within a 32-bit word. In the first, the
  // destination starts at bit 6 and the source at bit 28; the second swaps them. Two pixels at
  // column 31 straddle a word boundary, 33 aligned 2-bit pixels are two words and one pixel over,
  // and 96 aligned 1-bit pixels are exactly three words.
  const Case cases[] = {
      {2, 2, 3, 14, 30}, {2, 2, 14, 3, 30}, {1, 1, 3, 30, 70}, {1, 1, 31, 1, 2}, {1, 2, 5, 13, 40},
      {1, 2, 20, 3, 40}, {2, 1, 3, 20, 50}, {2, 1, 13, 2, 50}, {2, 2, 0, 16, 33}, {1, 1, 0, 0, 96},
  };
  for (const Case& k : cases) {
    for (Kind kind : {Kind::copy, Kind::mask, Kind::fill}) {
      for (bool clipped : {false, true}) {
        RAMReference dst = NewMapOf(120, 6, k.dstDepth);
        Randomize(dst, 7);
        RAMReference src = NewMapOf(120, 6, k.srcDepth);
        Randomize(src, 8);
        RAMReference mask = NewMapOf(120, 6, 1);
        Randomize(mask, 9);
        BlitCall c;
        c.kind = kind;
        c.destination = dst;
        c.dstBox = Px(k.dstLeft, 1, k.dstLeft + k.width, 5);
        // Masks and fills are driven by the 1-bit mask, so srcDepth matters only for the copy and
        // for the mask's source.
        c.a = kind == Kind::mask || kind == Kind::fill ? mask : src;
        c.aBox = Px(k.srcLeft, 0, k.srcLeft + k.width, 4);
        c.b = src;
        c.bBox = c.aBox;
        c.colour = 0xFF404040;
        c.mode = 0;
        // Two boxes that meet at row 3: above it the clip is one pixel narrower than the
        // destination on each side, below it runs from column 0 to 90. The runs therefore change
        // within the transfer.
        if (clipped) c.clip = Build({Px(k.dstLeft + 1, 0, k.dstLeft + k.width - 1, 3), Px(0, 3, 90, 6)});
        ExpectLikeReference(c, "depths " + std::to_string(k.dstDepth) + "/" + std::to_string(k.srcDepth) + " at " +
                                   std::to_string(k.dstLeft) + "/" + std::to_string(k.srcLeft));
        if (HasFatalFailure()) return;
        // Only the plain copies are drawn as pictures, one name for each alignment.
        if (kind == Kind::copy && !clipped)
          WritePicture("blit-align-" + std::to_string(k.dstDepth) + "-" + std::to_string(k.srcDepth) + "-" +
                           std::to_string(k.dstLeft) + "-" + std::to_string(k.srcLeft),
                       dst);
        Discard({dst, src, mask});
      }
    }
  }
}

TEST_F(BlitterTest, TheSourceBoxDecidesTheSizeAndPixelsKeepTheirPlaces) {
  struct Case {
    const char* what;
    Box dstBox, srcBox;
    RAMReference clip;
  };
  RAMReference src = NewMapOf(40, 12, 2);
  Randomize(src, 3);
  // In the first case 5 columns and 3 rows fall off the map, so the source starts at (7, 4)
  // instead of (2, 1) and 10 by 6 pixels land at the corner. The smaller source draws only its 5
  // by 3 pixels in a box of 28 by 8. The larger ones run past their 4 by 2 box until the map or
  // the clip ends them. The last has only 20 by 8 pixels to give.
  const Case cases[] = {
      {"partly left of and above the map", Px(-5, -3, 10, 6), Px(2, 1, 17, 10), {}},
      {"partly right of and below the map", Px(30, 6, 48, 14), Px(0, 0, 18, 8), {}},
      {"a smaller source", Px(2, 2, 30, 10), Px(4, 1, 9, 4), {}},
      {"a larger source", Px(2, 2, 6, 4), Px(0, 0, 40, 12), {}},
      {"a larger source within a box clip", Px(2, 2, 6, 4), Px(0, 0, 40, 12), BoxPath(Px(0, 0, 20, 7))},
      {"a source box past its own raster", Px(0, 0, 36, 10), Px(20, 4, 56, 14), {}},
  };
  for (const Case& k : cases) {
    RAMReference dst = NewMapOf(36, 10, 2);
    Randomize(dst, 4);
    BlitCall c;
    c.destination = dst;
    c.dstBox = k.dstBox;
    c.a = src;
    c.aBox = k.srcBox;
    c.clip = k.clip;
    ExpectLikeReference(c, k.what);
  }
  // Spelled out for one: source (x, y) lands on (x, y) of the box.
  RAMReference dst = Solid(36, 10, 2, 0);
  RAMReference one = Solid(8, 8, 2, 0);
  // Column 6 lands on -2 + 6 = 4 and row 5 on -1 + 5 = 4.
  SetPixelAt(one, 6, 5, 3);
  Copy(dst, {}, Px(-2, -1, 6, 7), one, Px(0, 0, 8, 8), 0);
  EXPECT_EQ(Px0(dst, 4, 4), 3u);
  // One pixel in all may be set, so a stray copy elsewhere would show as well.
  std::vector<uint32_t> pixels = Snapshot(dst);
  EXPECT_EQ(pixels.size() - size_t(std::count(pixels.begin(), pixels.end(), 0u)), 1u);
}

TEST_F(BlitterTest, ASourceLargerThanItsMapReadsNothingPastItsStorage) {
  // The source is one 32-bit word wide and 4 rows high, while the box asks for three words and 12
  // rows.
  RAMReference src = Solid(32, 4, 1, 1);
  // Whatever follows the source's storage is all ink: reading it would show.
  Address guard = NewLockedBuffer(512);
  for (uint32_t i = 0; i < 512; i += 4) Board::Store32(guard + i, 0xFFFFFFFF);
  RAMReference dst = Solid(96, 12, 1, 0);
  Copy(dst, {}, Px(0, 0, 96, 12), src, Px(0, 0, 96, 12), 0);
  // Only the 32 by 4 pixels the source really has may bring ink; the rest of the destination keeps
  // its 0.
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 96; ++x) ASSERT_EQ(Px0(dst, x, y), x < 32 && y < 4 ? 1u : 0u) << x << ", " << y;
  DestroyLockedBuffer(guard);
}

// The transfer modes, pixel by pixel, against hand-worked results.
TEST_F(BlitterTest, ModesCombineAsTheirRulesSay) {
  struct Case {
    const char* what;
    uint8_t depth;
    uint32_t mode;
    uint32_t source;
    std::vector<uint32_t> before, after;
  };
  // At 2 bits modes 1 to 3 work on levels, and adding 4 makes them bitwise: source 2 turns level 1
  // into 1 ^ 2 = 3 in mode 5 but leaves it alone in mode 1. Lightening takes 3 less the source
  // away, so source 2 takes 1 and source 3 nothing. At 1 bit the modes with and without bit 2
  // follow the same rule.
  const Case cases[] = {
      {"highlight with black swaps white and black", 2, 1, 3, {0, 1, 2, 3}, {3, 1, 2, 0}},
      {"highlight with white changes nothing", 2, 1, 0, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"highlight with a grey swaps white and it", 2, 1, 2, {0, 1, 2, 3}, {2, 1, 0, 3}},
      {"darken adds and saturates", 2, 2, 3, {0, 1, 2, 3}, {3, 3, 3, 3}},
      {"darken by 1", 2, 2, 1, {0, 1, 2, 3}, {1, 2, 3, 3}},
      {"lighten by 2", 2, 3, 2, {0, 1, 2, 3}, {0, 0, 1, 2}},
      {"lighten by 3 changes nothing", 2, 3, 3, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"bitwise xor at 2 bits", 2, 5, 2, {0, 1, 2, 3}, {2, 3, 0, 1}},
      {"bitwise or at 2 bits", 2, 6, 1, {0, 1, 2, 3}, {1, 1, 3, 3}},
      {"bitwise and at 2 bits", 2, 7, 1, {0, 1, 2, 3}, {0, 1, 0, 1}},
      {"xor at 1 bit", 1, 1, 1, {0, 1}, {1, 0}},
      {"or at 1 bit", 1, 2, 1, {0, 1}, {1, 1}},
      {"and at 1 bit", 1, 3, 0, {0, 1}, {0, 0}},
      {"xor at 1 bit with bit 2", 1, 5, 1, {0, 1}, {1, 0}},
      {"or at 1 bit with bit 2", 1, 6, 0, {0, 1}, {0, 1}},
      {"and at 1 bit with bit 2", 1, 7, 1, {0, 1}, {0, 1}},
  };
  for (const Case& k : cases) {
    // One row with a column for each starting level, so a single copy shows the whole table of a
    // mode.
    int16_t n = int16_t(k.before.size());
    RAMReference dst = NewMapOf(n, 1, k.depth);
    for (int16_t i = 0; i < n; ++i) SetPixelAt(dst, i, 0, k.before[size_t(i)]);
    RAMReference src = Solid(n, 1, k.depth, k.source);
    Copy(dst, {}, Px(0, 0, n, 1), src, Px(0, 0, n, 1), k.mode);
    EXPECT_EQ(Snapshot(dst), k.after) << k.what;
  }
  // The word procedures alone, sixteen pixels at once. 0x22222222 holds levels 0 and 2 in turn,
  // and darkening by 3 saturates both to 3 without a carry into the next pixel. The lighten
  // operands of 1s and 2s leave every pixel 0.
  EXPECT_EQ(Dark2Word(0x22222222u, 0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(Lite2Word(0x55555555u, 0xAAAAAAAAu, 0xFFFFFFFFu), 0u);
}

TEST_F(BlitterTest, TransfersThatCannotDrawLeaveEveryPixelAndAnnounceNothing) {
  // Emptied first, so that a message found later comes from this test.
  ClearDebugLog();
  RAMReference src = Solid(16, 4, 2, 3);
  // A grey operation at 4 bits has no line procedure.
  RAMReference deep = NewMapOf(16, 4, 4);
  Randomize(deep, 1);
  std::vector<uint32_t> before = Snapshot(deep);
  RAMReference deepSource = Solid(16, 4, 4, 9);
  // Random destination pixels and a source of 9 make an unwanted change visible.
  Copy(deep, {}, Px(0, 0, 16, 4), deepSource, Px(0, 0, 16, 4), 2);
  EXPECT_EQ(Snapshot(deep), before);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("unsupported destination depth 4"));
  }
  // The same maps with bit 2 added to the mode, which shows that the operation and not the depth
  // was the obstacle.
  Copy(deep, {}, Px(0, 0, 16, 4), deepSource, Px(0, 0, 16, 4), 6);  // bitwise: drawn
  EXPECT_NE(Snapshot(deep), before);
  // Modes 8, 16 and 24 draw nothing into indirect storage and mark nothing.
  RAMReference indirect = NewMapOf(16, 4, 2, kIndirectPixelsClass);
  RAMReference storage = Fields(indirect).portPixels;
  PixelBox pending;
  Ask(storage, kPendingRefreshOperation, HostWord(&pending));
  // The last two add an operation and the bitwise bit, which must not bring the drawing back.
  for (uint32_t mode : {8u, 16u, 24u, 8u | 1u, 16u | 4u}) {
    // The source is solid 3 and the destination starts at 0, so a drawn pixel would show at the
    // corner.
    Copy(indirect, {}, Px(0, 0, 16, 4), src, Px(0, 0, 16, 4), mode);
    Ask(storage, kPendingRefreshOperation, HostWord(&pending));
    EXPECT_EQ(pending, PixelBox{}) << mode;
    EXPECT_EQ(Px0(indirect, 0, 0), 0u);
  }
  // A drawing transfer marks the box it changed.
  Copy(indirect, {}, Px(2, 1, 6, 3), src, Px(0, 0, 4, 2), 0);
  Ask(storage, kPendingRefreshOperation, HostWord(&pending));
  // The marked box is the changed area in pixels: 4 by 2 from (2, 1), not the whole map.
  EXPECT_EQ(pending, (PixelBox{2, 1, 6, 3}));
}

TEST_F(BlitterTest, DepthPairsWithoutAConversionDrawNothingAndSaySo) {
  ClearDebugLog();
  RAMReference dst = Solid(16, 2, 1, 0);
  // The source is all ink and the destination all 0, so even one converted pixel would show.
  RAMReference deep = Solid(16, 2, 4, 15);
  Copy(dst, {}, Px(0, 0, 16, 2), deep, Px(0, 0, 16, 2), 0);
  EXPECT_EQ(Snapshot(dst), std::vector<uint32_t>(32, 0));
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("unsupported combination of pixel depths: source 4, destination 1"));
  }
}

TEST_F(BlitterTest, TheSimulatorBuildWidensOneAndTwoBitSourcesToFourBits) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "the device build has no 4-bit conversions";
  RAMReference one = NewMapOf(40, 1, 1);
  RAMReference two = NewMapOf(40, 1, 2);
  // The 1-bit row has ink in every third column, and the 2-bit row runs through its four levels.
  for (int32_t x = 0; x < 40; ++x) {
    SetPixelAt(one, x, 0, uint32_t(x % 3 == 0));
    SetPixelAt(two, x, 0, uint32_t(x % 4));
  }
  RAMReference dst = Solid(48, 2, 4, 0);
  // Columns 5 and 3 lie inside an 8-pixel word, so widening and shifting are tested together.
  Copy(dst, {}, Px(5, 0, 45, 1), one, Px(0, 0, 40, 1), 0);
  Copy(dst, {}, Px(3, 1, 43, 2), two, Px(0, 0, 40, 1), 0);
  for (int32_t x = 0; x < 40; ++x) {
    // Ink becomes 15, and the 2-bit levels become 0, 5, 10 and 15.
    EXPECT_EQ(Px0(dst, 5 + x, 0), x % 3 == 0 ? 15u : 0u) << x;
    EXPECT_EQ(Px0(dst, 3 + x, 1), 5u * uint32_t(x % 4)) << x;
  }
}

TEST_F(BlitterTest, ComplexClipsComeInBandsAndEmptyBandsKeepEveryRowInStep) {
  // Two boxes with rows between them: the band there has no runs, yet the
  // destination, the source and the fetched rows all step past it.
  RAMReference inner = NewMapOf(48, 16, 2);
  Randomize(inner, 11);
  // Runs twice: once from the map itself, once from the same map read bottom up, where a source
  // row out of step would show differently.
  for (bool raster : {false, true}) {
    RAMReference dst = NewMapOf(48, 16, 2);
    Randomize(dst, 12);
    // The counts checked below must belong to this call alone.
    ScanConversions() = {};
    BlitCall c;
    c.destination = dst;
    // Rows 1 to 3 and 9 to 13 have runs, rows 4 to 8 none. Each stretch consists of equal rows, so
    // the empty one is also delivered as a single band.
    c.clip = Build({Px(2, 1, 30, 4), Px(10, 9, 40, 14)});
    c.dstBox = Px(0, 0, 44, 15);
    c.a = raster ? NewRasterCanvas(inner) : inner;
    c.aBox = Px(1, 1, 45, 16);
    // The raster canvas is darkened into the destination, so the result depends on the old pixels
    // as well as on the fetched rows.
    c.mode = raster ? 2 : 0;
    ExpectLikeReference(c, raster ? "raster canvas" : "pixel map");
    EXPECT_EQ(ScanConversions().calls, 1u);
    EXPECT_GE(ScanConversions().emptyBands, 1u);
    // Bands of several rows must appear, or stepping within a band would go untested.
    EXPECT_GE(ScanConversions().multiRowBands, 2u);
  }
}

TEST_F(BlitterTest, ACopyWithinOneMapReadsWhatItHasAlreadyWritten) {
  // The reference reads the pixels from before the call and would expect only one new row, so this
  // test checks the pixels directly.
  RAMReference map = Solid(96, 6, 1, 0);
  // Exactly the first word of the top row is ink.
  for (int32_t x = 0; x < 32; ++x) SetPixelAt(map, x, 0, 1);
  // One row lower: each row reads the row the call has just written.
  Copy(map, {}, Px(0, 1, 96, 6), map, Px(0, 0, 96, 5), 0);
  // The ink passes from row to row down to the last one; a copy by way of a buffer would stop at
  // row 1.
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(Px0(map, 0, y), 1u) << y;
  // One word further right: each word reads the word just written.
  RAMReference row = Solid(128, 1, 1, 0);
  // The first word alternates 0 and 1, a pattern that shows if a word lands out of place.
  for (int32_t x = 0; x < 32; ++x) SetPixelAt(row, x, 0, x % 2);
  Copy(row, {}, Px(32, 0, 128, 1), row, Px(0, 0, 96, 1), 0);
  // The pattern must repeat through all four words, each made from the one before it.
  for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(Px0(row, x, 0), uint32_t(x % 2)) << x;
}

TEST_F(BlitterTest, OnlyRowsWiderThanTheScratchAreaTakeLockedBuffersAndAllGoBack) {
  // Totals from earlier transfers may already be counted, so only differences are compared.
  uint32_t taken = BlitterLockedBuffersTaken(), returned = BlitterLockedBuffersReturned();
  // 400 pixels at 2 bits make a row of 100 bytes. The source starts at column 3 and is converted,
  // and still no buffer may be taken.
  RAMReference narrowDst = NewMapOf(400, 2, 2), narrowSrc = NewMapOf(400, 2, 1);
  Copy(narrowDst, {}, Px(0, 0, 400, 2), narrowSrc, Px(3, 0, 403, 2), 0);
  EXPECT_EQ(BlitterLockedBuffersTaken(), taken);
  // A row is now 500 bytes at 2 bits.
  RAMReference wideDst = NewMapOf(2000, 2, 2), wideSrc = NewMapOf(2000, 2, 1);
  Randomize(wideSrc, 5);
  BlitCall c;
  c.destination = wideDst;
  c.dstBox = Px(0, 0, 2000, 2);
  c.a = wideSrc;
  c.aBox = Px(0, 0, 2000, 2);
  ExpectLikeReference(c, "wide");
  EXPECT_EQ(BlitterLockedBuffersTaken(), taken + 2);  // the conversion buffer and the run program
  // What was taken must go back within the same call.
  EXPECT_EQ(BlitterLockedBuffersReturned(), returned + 2);
}

TEST_F(BlitterTest, ALockedBufferThatCannotBeHadReleasesThoseAlreadyTaken) {
  RAMReference dst = NewMapOf(2000, 2, 2), src = NewMapOf(2000, 2, 1);
  bool failedAfterTaking = false;
  // Searches for the amount of free memory at which a first buffer fits and a later one does not.
  // Each turn leaves 16 bytes more, until a copy fails after taking something.
  for (uint32_t slack = 0; slack < 8192 && !failedAfterTaking; slack += 16) {
    uint32_t free = MainRAMHeap().FreeSpace();
    // Keeps free - slack above zero; the unsigned difference would otherwise wrap.
    if (free <= slack) break;
    Address ballast;
    // The ballast fills the heap up to the slack. If it cannot be had itself, the next size is
    // tried.
    if (!Try([&] { ballast = NewLockedBuffer(free - slack); }).IsNil()) continue;
    uint32_t taken = BlitterLockedBuffersTaken();
    RAMReference failure = Try([&] { Copy(dst, {}, Px(0, 0, 2000, 2), src, Px(0, 0, 2000, 2), 0); });
    // Released before the checks, so that the rest of the test has its memory back whatever the
    // copy did.
    DestroyLockedBuffer(ballast);
    // Holds after a success and after a failure alike: no buffer stays behind.
    EXPECT_EQ(BlitterLockedBuffersTaken(), BlitterLockedBuffersReturned());
    if (!failure.IsNil()) {
      EXPECT_EQ(failure, iCannotAllocateMemory);
      // A failure at the very first buffer proves nothing about releasing, so the search goes on
      // until the count has risen.
      failedAfterTaking = BlitterLockedBuffersTaken() > taken;
    }
  }
  // Without this the test could pass without ever meeting the case it is for.
  EXPECT_TRUE(failedAfterTaking);
  // The scratch area was given back too: a narrow blit takes no buffer.
  uint32_t taken = BlitterLockedBuffersTaken();
  // Narrow enough to do without buffers, provided the scratch area is free again.
  RAMReference small = Solid(16, 2, 2, 0), ink = Solid(16, 2, 2, 3);
  Copy(small, {}, Px(0, 0, 16, 2), ink, Px(0, 0, 16, 2), 0);
  EXPECT_EQ(BlitterLockedBuffersTaken(), taken);
  EXPECT_EQ(Px0(small, 15, 1), 3u);
}

// MatchPixels: the pixels of one colour as a 1-bit mask.
TEST_F(BlitterTest, MatchingMarksThePixelsOfOneColour) {
  RAMReference two = NewMapOf(40, 2, 2);
  // Row 0 changes level at every pixel and row 1 at every third, so matches come both singly and
  // in groups.
  for (int32_t x = 0; x < 40; ++x) {
    SetPixelAt(two, x, 0, uint32_t(x % 4));
    SetPixelAt(two, x, 1, uint32_t((x / 3) % 4));
  }
  // Inverted, white: exactly the pixels whose source is 0.
  RAMReference dst = Solid(40, 2, 1, 1);
  Match(dst, {}, Px(0, 0, 40, 2), two, Px(0, 0, 40, 2), true, 0xFF000000, 0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(Px0(dst, x, y), PixelAt(two, x, y) == 0 ? 1u : 0u) << x;
  // Not inverted with exclusive-or: every pixel whose source is not 0 flips.
  RAMReference flipped = NewMapOf(40, 2, 1);
  Randomize(flipped, 2);
  std::vector<uint32_t> before = Snapshot(flipped);
  // A colour of 0xFF000000 is level 0. Without inversion each other level gives a 1, and mode 1
  // flips the destination there.
  Match(flipped, {}, Px(0, 0, 40, 2), two, Px(0, 0, 40, 2), false, 0xFF000000, 1);
  std::vector<uint32_t> after = Snapshot(flipped);
  for (int32_t i = 0; i < 80; ++i)
    EXPECT_EQ(after[size_t(i)], before[size_t(i)] ^ (PixelAt(two, i % 40, i / 40) != 0 ? 1u : 0u)) << i;
  // From a 1-bit source with a code of 0, not inverted: a plain copy.
  RAMReference one = NewMapOf(40, 2, 1);
  Randomize(one, 3);
  RAMReference copied = Solid(40, 2, 1, 0);
  // Against level 0 a source pixel of 1 is unequal and gives 1, and a 0 gives 0. Starting at
  // column 3 also shifts the pixels within their words.
  Match(copied, {}, Px(3, 0, 40, 2), one, Px(0, 0, 37, 2), false, 0xFF000000, 0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 37; ++x) EXPECT_EQ(Px0(copied, 3 + x, y), PixelAt(one, x, y)) << x;
}

TEST_F(BlitterTest, MatchingDrawsNothingForADeeperDestinationOrAnUnmatchedSourceDepth) {
  RAMReference src = Solid(16, 2, 2, 0);
  RAMReference deeper = Solid(16, 2, 2, 1);
  // Every source pixel is level 0 and would match, so a drawn result could not go unnoticed.
  Match(deeper, {}, Px(0, 0, 16, 2), src, Px(0, 0, 16, 2), true, 0xFF000000, 0);
  EXPECT_EQ(Snapshot(deeper), std::vector<uint32_t>(32, 1));
  RAMReference eight = Solid(16, 2, 8, 0);
  RAMReference dst = Solid(16, 2, 1, 0);
  Match(dst, {}, Px(0, 0, 16, 2), eight, Px(0, 0, 16, 2), true, 0xFF000000, 0);
  EXPECT_EQ(Snapshot(dst), std::vector<uint32_t>(32, 0));
  // A 4-bit source: matched by the simulator build, not by the device's.
  RAMReference four = Solid(16, 2, 4, 0);
  // One pixel of 9 among zeros must be the only one left unmarked.
  SetPixelAt(four, 5, 1, 9);
  // The destination is still all 0 from the transfer before, so each 1 found below comes from this
  // one.
  Match(dst, {}, Px(0, 0, 16, 2), four, Px(0, 0, 16, 2), true, 0xFF000000, 0);
  if constexpr (kSimulatorBuild) {
    EXPECT_EQ(Px0(dst, 5, 1), 0u);
    EXPECT_EQ(Px0(dst, 4, 1), 1u);
    EXPECT_EQ(Px0(dst, 15, 0), 1u);
  } else {
    EXPECT_EQ(Snapshot(dst), std::vector<uint32_t>(32, 0));
  }
}

}  // namespace

namespace {

// While the scan conversion has the blit unlocked, the destination's and
// the source's storage grow and shrink again, which moves them: row
// addresses held as offsets still land every pixel right.
TEST_F(BlitterTest, StorageMovedWhileUnlockedStillReceivesEveryPixel) {
  RAMReference dst = NewMapOf(64, 16, 2), src = NewMapOf(64, 16, 1);
  Randomize(dst, 21);
  Randomize(src, 22);
  RAMReference after = NewMapOf(8, 8, 1);  // a block behind both, so that growing moves them
  uint32_t moves = 0;
  // The scan conversion calls this once before every band, while the blit holds no lock. It refers
  // to local variables of the test, so it is removed again at the end.
  ScanConversions().whileUnlocked = [&] {
    for (RAMReference map : {dst, src}) {
      RAMReference storage = Fields(map).portPixels;
      Address before = PixelsOf(map);
      uint32_t size = Object_ExtraSize(storage);
      // Growing by 0x4000 bytes and shrinking back leaves the size as it was, but may leave the
      // pixels at another address; only such cases are counted.
      Object_SetExtraSize(storage, size + 0x4000);
      Object_SetExtraSize(storage, size);
      if (PixelsOf(map) != before) ++moves;
    }
  };
  BlitCall c;
  c.destination = dst;
  // Two boxes and a triangle with slanted edges, so that the runs change often and the storage
  // gets many chances to move between bands.
  c.clip = Build({Px(2, 1, 30, 6), Px(10, 9, 60, 15)}, {{{3 * U, 6 * U}, {50 * U, 7 * U}, {20 * U, 12 * U}}});
  c.dstBox = Px(1, 0, 63, 16);
  c.a = src;
  c.aBox = Px(0, 0, 62, 16);
  c.mode = 0;
  ExpectLikeReference(c, "moved storage");
  // Had nothing moved, equal pixels would say nothing about row addresses.
  EXPECT_GT(moves, 0u);
  // Moves must fall between bands of the same transfer, so there have to be several.
  EXPECT_GT(ScanConversions().bands, 3u);
  ScanConversions().whileUnlocked = nullptr;
  (void)after;
}

}  // namespace
