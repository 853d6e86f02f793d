// The upside-down map: drawing into its raster shows on the target turned
// by half a turn, word by word, and only where something was drawn.
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PixelWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/ByteCopying.h"

namespace {

constexpr int32_t P_ = 256;
constexpr uint32_t kBlack = 0xFFFFFFFF;

// Box coordinates count 256 to the pixel, so Px(0, 0, 1, 1) is {0, 0, 256, 256} and covers exactly
// one pixel.
Box Px(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * P_, t * P_, r * P_, b * P_}; }

class UpsideDownPixelMapTest : public PixelWorld, public ::testing::Test {
 protected:
  // The frame buffer outlives the fixture. It must start at zero because ExpectTurned takes 0 as
  // the value of target pixels that have not been refreshed.
  UpsideDownPixelMapTest() {
    DisplayServer::Reset();
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
  }
  ~UpsideDownPixelMapTest() override {
    ZeroMem(DisplayServer::FrameBuffer(), kScreenRowBytes * kScreenHeight);
    DisplayServer::Reset();
  }

  static RAMReference Turned(RAMReference target) {
    // The parameters are passed by address and live only in this function, so they are valid just
    // for the duration of the creating call.
    NewScaledPixelMapParameters parameters{target};
    return Object_NewTransient(kUpsideDownPixelMapClass, HostWord(&parameters));
  }
  static RAMReference TargetOf(RAMReference map) { return RAMReference(Ask(map, kTargetOperation)); }
  static void FillBox(RAMReference map, Box box, uint32_t colour = kBlack, uint32_t mode = 0) {
    Ask(map, kFillBoxOperation, 0, HostWord(&box), colour, mode);
  }
  // Raster pixels set behind the map's back: nothing is pending for them.
  static void Scribble(RAMReference map, uint32_t seed) {
    std::mt19937 random(seed);
    const PixelMapRecord f = Fields(map);
    // The mask keeps each value within the map's depth: two bits allow 0 to 3, four bits 0 to 15.
    for (int32_t v = 0; v < f.portBounds.bottom; ++v)
      for (int32_t h = 0; h < f.portBounds.right; ++h) SetRaw(map, h, v, random() & ((1u << f.portDepth) - 1));
  }
  // Every target pixel against the turned raster: inside `shown` (raster
  // boxes, nil: all) the raster's pixel, elsewhere `elsewhere`.
  static void ExpectTurned(RAMReference map, const std::vector<PixelBox>* shown, uint32_t elsewhere = 0) {
    const RAMReference target = TargetOf(map);
    const PixelMapRecord t = Fields(target);
    // A half turn keeps width and height, so the target's bounds serve for the raster too. On the
    // screen, raster pixel (0, 0) is compared with target pixel (479, 319).
    const int32_t w = t.portBounds.right, h = t.portBounds.bottom;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // A nil list and an empty one mean opposite things: nil expects the whole raster on the
        // target, while an empty list expects `elsewhere` at every pixel.
        bool inside = shown == nullptr;
        if (!inside)
          for (const PixelBox& b : *shown) inside = inside || (b.left <= x && x < b.right && b.top <= y && y < b.bottom);
        // A failed ASSERT leaves only this helper, not the test, which is why callers look at
        // HasFatalFailure before going on to another case.
        ASSERT_EQ(Raw(target, w - 1 - x, h - 1 - y), inside ? Raw(map, x, y) : elsewhere) << x << "," << y;
      }
  }
};

TEST_F(UpsideDownPixelMapTest, ReversingAWordTurnsItsPixelsAround) {
  struct Case {
    uint32_t word;
    uint16_t power;
    uint32_t reversed;
  };
  // The power is the base-two logarithm of the pixel size: 1 for two bits, 2 for four. 0x1B000000
  // starts with pixels 0 1 2 3 and so ends, reversed, with 3 2 1 0, which is 0xE4. The order of
  // pixels changes but not the bits inside one, so 0x12345678 in four-bit pixels is 0x87654321.
  const Case cases[] = {
      {0xC0000000, 1, 0x00000003}, {0x1B000000, 1, 0x000000E4}, {0x12345678, 1, 0x2D951C84},
      {0xF0000000, 2, 0x0000000F}, {0x12345678, 2, 0x87654321}, {0xA0000005, 2, 0x5000000A},
  };
  for (const Case& c : cases) EXPECT_EQ(ReversePixels(c.word, c.power), c.reversed) << std::hex << c.word;
}

TEST_F(UpsideDownPixelMapTest, OnePixelDrawnShowsItsWholeWordTurnedIntoTheOppositeCorner) {
  RAMReference screen = NewScreenMap();
  RAMReference map = Turned(screen);
  EXPECT_EQ(TargetOf(map), screen);
  const PixelMapRecord f = Fields(map);
  EXPECT_EQ(f.portBounds, (PixelBox{0, 0, 480, 320}));
  EXPECT_EQ(f.portDepth, 2u);
  EXPECT_EQ(Object_ClassNumberOfObject(f.portPixels), kIndirectPixelsClass);
  // Pixels 1 to 15 of row 0 get values behind the map's back; the fill of
  // pixel 0 brings its whole word across.
  for (int32_t x = 1; x < 16; ++x) SetRaw(map, x, 0, uint32_t(x) & 3);
  SetRaw(map, 16, 0, 2);  // the next word stays behind
  FillBox(map, Px(0, 0, 1, 1));
  EXPECT_EQ(DisplayServer::PixelAt(479, 319), 3u);
  for (uint32_t x = 1; x < 16; ++x) EXPECT_EQ(DisplayServer::PixelAt(479 - x, 319), x & 3) << x;
  // Pixel 16 was given the value 2 but lies outside this box, so the target must still show 0 for
  // it; copying one word too many would fail here.
  const std::vector<PixelBox> word{{0, 0, 16, 1}};
  ExpectTurned(map, &word);
}

// The target is the word after the pixel map's 40 bytes, its reference most
// significant byte first; a reference written there by hand is the target.
TEST_F(UpsideDownPixelMapTest, TheTargetIsTheBigEndianWordAtFortyOfTheFixedFields) {
  RAMReference screen = NewScreenMap();
  RAMReference map = Turned(screen);
  const Address fields = PeekFlavor(map);
  const uint32_t v = screen.Value();
  const std::vector<uint8_t> expected = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  std::vector<uint8_t> stored;
  // Reading single bytes shows the order in memory itself, whatever the byte order of the host.
  for (uint32_t i = 40; i < 44; ++i) stored.push_back(Board::Load8(fields + i));
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(Fields(map).portDepth, 2u) << "the pixel map's fields stay before it";

  RAMReference other = NewScreenMap();
  const uint32_t w = other.Value();
  const uint8_t written[] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
  // The store goes between opening the fields for modification and closing them, and TargetOf is
  // asked only after the close.
  const Address open = BeginModifyFlavor(map);
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(open + 40 + i, written[i]);
  Object_EndModifyFields(map);
  EXPECT_EQ(TargetOf(map), other);
}

TEST_F(UpsideDownPixelMapTest, EachDrawingRefreshesItsOwnBoxAndADrawingThatChangesNothingRefreshesNothing) {
  RAMReference map = Turned(NewScreenMap());
  Scribble(map, 5);  // what is not refreshed shows as the target's white
  std::vector<PixelBox> shown;
  // The fill covers only column 20, yet whole words are refreshed, so columns 16 to 31 appear,
  // scribbled neighbours included. Rows are not widened: 10 to 29 and no others.
  FillBox(map, Px(20, 10, 21, 30));  // pixels 16 to 31
  shown.push_back({16, 10, 32, 30});
  ExpectTurned(map, &shown);
  Dot dot = PixelWorld::At(100, 300);
  Ask(map, kModifyPixelOperation, 0, HostWord(&dot), 0xFF555555);  // pixels 96 to 111
  shown.push_back({96, 300, 112, 301});
  ExpectTurned(map, &shown);

  struct Case {
    const char* name;
    Box box;
    uint32_t colour;
  };
  // The raster is full of scribbled pixels that the target does not show yet, so a refresh that
  // one of these fills wrongly set off would be visible. The second box covers the whole raster,
  // which leaves its half-transparent colour as the only reason to do nothing.
  const Case unchanged[] = {
      {"outside the raster", Px(-20, -20, -1, -1), kBlack},
      {"not opaque", Px(0, 0, 480, 320), 0x80FFFFFF},
      {"empty", Px(50, 50, 50, 60), kBlack},
  };
  for (const Case& c : unchanged) {
    FillBox(map, c.box, c.colour);
    ExpectTurned(map, &shown);
    if (HasFatalFailure()) FAIL() << c.name;
  }
  // No drawing is pending for the scribbled pixels; with the argument 1 they come across all the
  // same.
  Ask(map, kRefreshWindowOperation, 1);  // the whole raster
  ExpectTurned(map, nullptr);
}

TEST_F(UpsideDownPixelMapTest, AfterRandomDrawingsTheTargetIsTheRasterTurnedAtTwoAndFourBits) {
  struct Case {
    const char* name;
    int16_t width, height;
    uint8_t depth;
  };
  // The second case has eight pixels to a word instead of sixteen, which tests the rounding to
  // words and the reversal at the other depth.
  const Case cases[] = {{"the screen", 480, 320, 2}, {"a 4-bit map", 64, 24, 4}};
  for (const Case& c : cases) {
    RAMReference target = c.depth == 2 ? NewScreenMap() : NewMapOf(c.width, c.height, c.depth);
    RAMReference map = Turned(target);
    EXPECT_EQ(Fields(map).portBounds, (PixelBox{0, 0, c.width, c.height})) << c.name;
    std::mt19937 random(11);
    for (int i = 0; i < 40; ++i) {
      const int32_t l = int32_t(random() % uint32_t(c.width)), t = int32_t(random() % uint32_t(c.height));
      // Boxes are 1 to 40 pixels wide and 1 to 30 high and may run past the right or bottom edge,
      // so clipping is exercised as well.
      const int32_t r = l + 1 + int32_t(random() % 40), b = t + 1 + int32_t(random() % 30);
      // The top byte is forced to 0xFF because a colour that is not opaque draws nothing.
      const uint32_t colour = 0xFF000000 | (random() & 0xFFFFFF);
      FillBox(map, Px(l, t, r, b), colour, random() % 4);
    }
    // Nothing was scribbled in this test, so target and raster must agree everywhere, in places no
    // box reached too.
    ExpectTurned(map, nullptr);
    if (HasFatalFailure()) FAIL() << c.name;
    if (c.depth == 2) {
      std::vector<uint8_t> ink;
      for (uint32_t v = 0; v < kScreenHeight; ++v)
        for (uint32_t h = 0; h < kScreenWidth; ++h) ink.push_back(uint8_t(85 * DisplayServer::PixelAt(h, v)));
      testsupport::WritePicturePng("upside-down-screen", kScreenWidth, kScreenHeight, ink);
    }
  }
}

TEST_F(UpsideDownPixelMapTest, ATargetItCannotTurnIsRefusedInEveryBuild) {
  struct Case {
    const char* name;
    RAMReference target;
  };
  // Each of the first three targets has one thing wrong. At 1 and 8 bits, 64 pixels still fill
  // whole words, so only the depth can be the reason; 20 pixels of 2 bits make 40 bits, a word and
  // a quarter.
  const Case cases[] = {
      {"1 bit", NewMapOf(64, 8, 1)},
      {"8 bits", NewMapOf(64, 8, 8)},
      {"rows of part of a word", NewMapOf(20, 8, 2)},
      {"no raster", NewMap()},
      {"no map", Empty()},
      {"nil", nilObject},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Try([&] { Turned(c.target); }), iCannotUseParameters) << c.name;
}

}  // namespace
