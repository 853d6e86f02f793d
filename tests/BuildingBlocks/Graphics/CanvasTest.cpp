// The canvas: its drawing state (current canvas and clip, who owns a clip)
// and its shapes, seen both as the fills and copies they send (through a
// pixel map that records them before drawing) and as exact pixels, also
// through an oval clip.
#include "BuildingBlocks/Graphics/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "FillOracle.h"
#include "PixelWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// A pixel map that notes every fill and transfer sent to it, then draws it.
inline constexpr ClassNumber kRecordingMapClass{1253};

// Each value is also the template argument of one NoteAndDraw instantiation, so a recorded entry
// names the operation it came through.
enum class Sent : uint8_t { fillBox, fillPath, copyPixels, maskPixels, fillMask };
// One recorded call. Comparison is by every field, so boxes and colours an operation does not have
// must stay empty or 0 on both the recorded and the expected side. The clip argument is not kept,
// so a test that cares about clipping has to judge it by which calls arrive or by the pixels.
struct Noted {
  Sent what;
  Box box;         // the destination box (the path's bounds for FillPath)
  Box sourceBox;   // the source or mask box of the transfers
  Box secondBox;   // MaskPixels' source box
  uint32_t colour;
  uint32_t mode;
  bool operator==(const Noted&) const = default;
};
// Global because the recording routines are plain functions with no fixture to write to. It grows
// until cleared, so a test clears it just before the call it wants to observe.
std::vector<Noted> gNoted;

// Copies the arguments of one call into a Noted and then lets the inherited method draw with the
// same words. Word 0 is the clip and word 1 the destination box or path in all five layouts; the
// rest differ by operation. The routine gets only the receiver and the words, so the operation has
// to be fixed at compile time through the template argument.
template <Sent what>
ArgumentWord NoteAndDraw(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  using graphics_routines::P;
  Noted n{what, {}, {}, {}, 0, 0};
  switch (what) {
    case Sent::fillBox:
      // The boxes are copied out of the caller's memory here, so the record stays valid after the
      // caller's own boxes have gone.
      n = {what, *P<const Box>(a.words[1]), {}, {}, uint32_t(a.words[2]), uint32_t(a.words[3])};
      InheritedObjectMethod(kRecordingMapClass, s, kFillBoxOperation, a);
      break;
    case Sent::fillPath:
      // Word 1 is a path reference here, not a pointer to a box, so its bounds stand in for the
      // destination. Two paths with equal bounds therefore give equal records.
      n = {what, PathBoundsOf(RAMReference(uint32_t(a.words[1]))), {}, {}, uint32_t(a.words[2]), uint32_t(a.words[3])};
      InheritedObjectMethod(kRecordingMapClass, s, kFillPathOperation, a);
      break;
    case Sent::copyPixels:
      n = {what, *P<const Box>(a.words[1]), *P<const Box>(a.words[3]), {}, 0, uint32_t(a.words[4])};
      InheritedObjectMethod(kRecordingMapClass, s, kCopyPixelsOperation, a);
      break;
    case Sent::maskPixels:
      // The mask's box is in word 3 and the source's in word 5, which is why sourceBox holds the
      // mask box for this operation and secondBox the source box.
      n = {what, *P<const Box>(a.words[1]), *P<const Box>(a.words[3]), *P<const Box>(a.words[5]), 0,
           uint32_t(a.words[6])};
      InheritedObjectMethod(kRecordingMapClass, s, kMaskPixelsOperation, a);
      break;
    case Sent::fillMask:
      // A mask fill has a colour in word 4, which pushes its mode to word 5; CopyPixels has its
      // mode in word 4.
      n = {what, *P<const Box>(a.words[1]), *P<const Box>(a.words[3]), {}, uint32_t(a.words[4]),
           uint32_t(a.words[5])};
      InheritedObjectMethod(kRecordingMapClass, s, kFillMaskOperation, a);
      break;
  }
  // The entry is added after the inherited method returns, so the list is in order of completion.
  // A recorded call made from inside another would appear before it.
  gNoted.push_back(n);
  return 0;
}

// Links an operation to its recording routine through a code word: the fixture registers the
// routine under the code and puts the same code in the class's method entry.
struct NoteRoutine {
  OperationNumber operation;
  CodeWord code;
  NativeRoutine routine;
};
// Each row must pair an operation with the instantiation that forwards that same operation, since
// the instantiation decides how the argument words are read. The codes must differ from one
// another, or two operations would share one routine.
const NoteRoutine kNoteRoutines[] = {
    {kCopyPixelsOperation, SystemCode(5790), &NoteAndDraw<Sent::copyPixels>},
    {kFillMaskOperation, SystemCode(5791), &NoteAndDraw<Sent::fillMask>},
    {kFillPathOperation, SystemCode(5792), &NoteAndDraw<Sent::fillPath>},
    {kFillBoxOperation, SystemCode(5793), &NoteAndDraw<Sent::fillBox>},
    {kMaskPixelsOperation, SystemCode(5794), &NoteAndDraw<Sent::maskPixels>},
};

constexpr uint32_t kBlack = kBlackColour;
constexpr uint32_t kWhite = kWhiteColour;
constexpr int32_t P_ = 256;  // one pixel in units

// Takes pixels and gives units: Px(2, 2, 14, 10) is {512, 512, 3584, 2560}.
Box Px(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * P_, t * P_, r * P_, b * P_}; }
// Left and top edges belong to the box, right and bottom ones do not, so boxes that touch never
// both claim a pixel. The point must be in the same measure as the box, hence the h * P_ at the
// callers.
bool In(const Box& b, int32_t h, int32_t v) { return b.left <= h && h < b.right && b.top <= v && v < b.bottom; }

// Adds to PixelWorld a pixel map class whose five basic drawing operations are recorded. Canvas
// shapes asked of such a map can be checked by the calls they break down into as well as by the
// pixels left behind.
class CanvasTest : public PixelWorld, public ::testing::Test {
 protected:
  CanvasTest() {
    std::vector<MethodEntry> entries;
    for (const NoteRoutine& r : kNoteRoutines) {
      NativeCodeTable::RegisterSystemRoutine(r.code, r.routine);
      entries.push_back(MethodEntry::Make(kNativeMethodKind, r.operation.Value(), r.code));
    }
    // The recording class comes before the pixel map and canvas classes, so its own five
    // operations are found first and the others are inherited.
    world.classes.DefineClass(kRecordingMapClass, {.precedence = {kPixelMapClass.Value(), kCanvasClass.Value(), 1},
                                                   .operations = entries});
    // Gives the new class as many fixed words as a pixel map has (the size is in bytes, hence the
    // division by 4), so its instances have room for the same fields.
    world.SetFixedWords(kRecordingMapClass, PixelMapFields::size / 4);
    gNoted.clear();
  }

  // Width and height are in pixels and depth in bits per pixel. The map is a near object of the
  // recording class, filled in by Alloc like any other map.
  RAMReference NewRecordingMap(int16_t width, int16_t height, uint8_t depth) {
    RAMReference map = Object_NewNear(kRecordingMapClass, transientCluster, 0);
    Alloc(map, Px(0, 0, width, height), {256, 256}, depth);
    return map;
  }
  // Fills the map with a sequence fixed by the seed, so a failure can be repeated. portPower is
  // the base 2 logarithm of the depth: at 1 a pixel has 1 << 1 = 2 bits and the mask is (1 << 2) -
  // 1 = 3. The loops take the bounds to start at 0.
  static void Randomize(RAMReference map, uint32_t seed) {
    std::mt19937 random(seed);
    PixelMapRecord f = Fields(map);
    for (int32_t v = 0; v < f.portBounds.bottom; ++v)
      for (int32_t h = 0; h < f.portBounds.right; ++h) SetRaw(map, h, v, random() & ((1u << (1u << f.portPower)) - 1));
  }
  // Calls one of the drawing state's intrinsics and reads the result as an object. Setters answer
  // the previous value, so their result can be checked as well as the new state.
  static RAMReference State(IntrinsicNumber intrinsic, ArgumentWord argument = 0) {
    return RAMReference(uint32_t(Intrinsic(intrinsic, argument)));
  }
  // The counterpart of BoxPath, whose paths are ephemeral; the ownership tests need both kinds.
  RAMReference NewPlainPath(Box box) {  // a path that is not ephemeral
    NewPathParameters parameters{box};
    return Object_NewNear(kPathClass, transientCluster, HostWord(&parameters));
  }
  // Tells whether the object is still there, which is how the tests see that the state has
  // destroyed a path it was given.
  static bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
};

TEST_F(CanvasTest, FrameBoxFillsFourStripsInOrderOrTheWholeBoxWhenTheyMeet) {
  struct Case {
    const char* name;
    Box box;
    int32_t thickness;
    std::vector<Box> fills;
  };
  // Sizes are in units. In the first case the side strips run only from 10 to 50, between the top
  // and bottom ones, so no corner is filled twice; a mode that inverts would otherwise undo itself
  // there. Once twice the thickness reaches the width (2 * 50 = 100) or the height (2 * 60 > 100),
  // one fill of the whole box replaces the strips.
  const Case cases[] = {
      {"thin", {0, 0, 100, 60}, 10, {{0, 0, 100, 10}, {0, 10, 10, 50}, {90, 10, 100, 50}, {0, 50, 100, 60}}},
      {"half the width", {0, 0, 100, 300}, 50, {{0, 0, 100, 300}}},
      {"more than half the height", {0, 0, 300, 100}, 60, {{0, 0, 300, 100}}},
  };
  RAMReference map = NewRecordingMap(8, 8, 1);
  for (const Case& c : cases) {
    gNoted.clear();
    // Mode 3 is passed rather than 0 to show that the caller's mode reaches each strip.
    Ask(map, kFrameBoxOperation, 0, HostWord(&c.box), uint32_t(c.thickness), kBlack, 3);
    std::vector<Noted> expected;
    for (const Box& b : c.fills) expected.push_back({Sent::fillBox, b, {}, {}, kBlack, 3});
    EXPECT_EQ(gNoted, expected) << c.name;
  }
}

TEST_F(CanvasTest, PlainShapesFillWithTheirColourAndModeAndHighlightsLetTheLaterStripWin) {
  RAMReference map = NewRecordingMap(8, 8, 2);
  const Box box{10, 20, 30, 40};
  struct Case {
    OperationNumber operation;
    uint32_t colour, mode;
  };
  for (const Case& c : {Case{kEraseBoxOperation, kWhite, 0}, Case{kPaintBoxOperation, kBlack, 0},
                        Case{kInvertBoxOperation, kBlack, 5}}) {
    gNoted.clear();
    Ask(map, c.operation, 0, HostWord(&box));
    EXPECT_EQ(gNoted, (std::vector<Noted>{{Sent::fillBox, box, {}, {}, c.colour, c.mode}})) << c.operation.Value();
  }

  // A bevel two pixels thick, one pixel in from (2, 2, 14, 10), on a black
  // 2-bit map: white top and left strips, grey bottom and right ones, drawn
  // top, bottom, left, right.
  RAMReference pixels = NewRecordingMap(16, 12, 2);
  const Box all = Px(0, 0, 16, 12), outer = Px(2, 2, 14, 10);
  Ask(pixels, kPaintBoxOperation, 0, HostWord(&all));
  // Drops the black background fill, which would otherwise count as a fifth entry below.
  gNoted.clear();
  // An inset of one pixel turns (2, 2, 14, 10) into (3, 3, 13, 9), and the strips are laid two
  // pixels deep inside that.
  Intrinsic(kHighlightBoxIntrinsic, pixels.Value(), Arguments(0u, &outer, P_, 2 * P_, kWhite, 0xFF555555u));
  const Box strips[] = {Px(3, 3, 13, 5), Px(3, 7, 13, 9), Px(3, 3, 5, 9), Px(11, 3, 13, 9)};
  const uint32_t colours[] = {kWhite, 0xFF555555, kWhite, 0xFF555555};
  ASSERT_EQ(gNoted.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(gNoted[i], (Noted{Sent::fillBox, strips[i], {}, {}, colours[i], 0x20}));
  const uint32_t values[] = {0, 1, 0, 1};  // the raw pixels of those colours
  for (int32_t v = 0; v < 12; ++v)
    for (int32_t h = 0; h < 16; ++h) {
      uint32_t expected = 3;
      // Goes through the strips in drawing order and lets later ones overwrite, as the fills do.
      // Pixel (12, 3) is in the white top strip and the grey right one and ends grey; (3, 8) is in
      // the grey bottom strip and the white left one and ends white.
      for (uint32_t i = 0; i < 4; ++i)
        if (In(strips[i], h * P_, v * P_)) expected = values[i];
      EXPECT_EQ(Raw(pixels, h, v), expected) << h << "," << v;
    }
  Picture("canvas-highlight-box", pixels);
}

TEST_F(CanvasTest, PathShapesFillThePathOrTheBandInsideItsEdge) {
  RAMReference recording = NewRecordingMap(8, 8, 1);
  const RAMReference path = Build({Px(1, 1, 5, 5)});
  struct Case {
    OperationNumber operation;
    uint32_t colour, mode;
  };
  for (const Case& c : {Case{kErasePathOperation, kWhite, 0}, Case{kPaintPathOperation, kBlack, 0},
                        Case{kInvertPathOperation, kBlack, 5}}) {
    gNoted.clear();
    Ask(recording, c.operation, 0, path.Value());
    EXPECT_EQ(gNoted, (std::vector<Noted>{{Sent::fillPath, Px(1, 1, 5, 5), {}, {}, c.colour, c.mode}}))
        << c.operation.Value();
  }
  // The band of an L-shaped path two pixels deep: every pixel of the L
  // that is not two pixels inside its edge.
  RAMReference map = NewMapOf(24, 20, 1);
  const RAMReference ell = Build({Px(2, 2, 8, 12), Px(2, 12, 22, 18)});
  Ask(map, kFramePathOperation, 0, ell.Value(), uint32_t(2 * P_), kBlack, 0);
  for (int32_t v = 0; v < 20; ++v)
    for (int32_t h = 0; h < 24; ++h) {
      const int32_t x = h * P_, y = v * P_;
      // The L is written here as two overlapping boxes, which cover the same pixels as the two
      // stacked ones the path is built from.
      const bool inL = In(Px(2, 2, 8, 18), x, y) || In(Px(2, 12, 22, 18), x, y);
      // What remains of the L two pixels in from its edge. The band is square at the inner corner
      // too: pixel (6, 13) lies in neither deep box, so it must be filled.
      const bool deep = In(Px(4, 4, 6, 16), x, y) || In(Px(4, 14, 20, 16), x, y);
      EXPECT_EQ(Raw(map, h, v), inL && !deep ? 1u : 0u) << h << "," << v;
    }
  Picture("canvas-frame-path", map);
}

TEST_F(CanvasTest, InvertingABoxTwiceRestoresEveryPixel) {
  for (uint8_t depth : {1, 2}) {
    RAMReference map = NewMapOf(40, 10, depth);
    Randomize(map, depth);
    const std::vector<uint32_t> before = Snapshot(map);
    // At both depths the left and right edges fall inside a byte (bits 3 and 37 at depth 1, bits 6
    // and 74 at depth 2), so the neighbours sharing those bytes are checked as well.
    const Box box = Px(3, 2, 37, 9);
    // All bits of a pixel: 1 at depth 1, 3 at depth 2. Inverting is an exclusive or with it, which
    // is why a second pass restores the pixel.
    const uint32_t ones = (1u << depth) - 1;
    Ask(map, kInvertBoxOperation, 0, HostWord(&box));
    for (int32_t v = 0; v < 10; ++v)
      for (int32_t h = 0; h < 40; ++h) {
        const uint32_t was = before[size_t(v * 40 + h)];
        ASSERT_EQ(Raw(map, h, v), In(box, h * P_, v * P_) ? was ^ ones : was) << int(depth) << ": " << h << "," << v;
      }
    Ask(map, kInvertBoxOperation, 0, HostWord(&box));
    EXPECT_EQ(Snapshot(map), before) << int(depth);
  }
}

TEST_F(CanvasTest, FillLineFillsTheBoxOfAStraightLineAndAPathOfASlantedOne) {
  struct Case {
    const char* name;
    Dot from, to;
    int32_t w, h;
    Sent sent;
    Box box;
  };
  // The pen is centred with half its size rounded down, so an odd size puts the extra unit on the
  // right or bottom. The first line runs from 2 to 10 with w = 3: left is 2 - 1 = 1 and right is
  // 10 - 1 + 3 = 12, whichever end comes first. A point gives just the pen's box. The slanted
  // line's box is the bounds of its path, -256 to 2560 + 256 = 2816 across.
  const Case cases[] = {
      {"horizontal, right to left", {10, 5}, {2, 5}, 3, 1, Sent::fillBox, {1, 5, 12, 6}},
      {"vertical, bottom to top", {7, 30}, {7, 10}, 2, 4, Sent::fillBox, {6, 8, 8, 32}},
      {"a point", {4, 4}, {4, 4}, 5, 5, Sent::fillBox, {2, 2, 7, 7}},
      {"slanted", {0, 0}, {2560, 1280}, 512, 512, Sent::fillPath, {-256, -256, 2816, 1536}},
  };
  RAMReference map = NewRecordingMap(16, 8, 1);
  for (const Case& c : cases) {
    gNoted.clear();
    ObjectMethod(map.Value(), kFillLineOperation, Arguments(0u, &c.from, &c.to, c.w, c.h, kBlack, 0u));
    ASSERT_EQ(gNoted.size(), 1u) << c.name;
    EXPECT_EQ(gNoted[0].what, c.sent) << c.name;
    EXPECT_EQ(gNoted[0].box, c.box) << c.name;
  }
}

TEST_F(CanvasTest, TilesAreLaidFromTheTopLeftCutAtTheEdgesAndSkippedOutsideTheClip) {
  RAMReference map = NewRecordingMap(64, 48, 2);
  RAMReference source = NewMapOf(32, 32, 2);
  const Box tile{256, 512, 2816, 3072};  // 10 x 10 pixels
  // Pairs a destination with the part of the tile that fills it, measured from the tile's top left
  // corner, so a cut tile loses its right or bottom side and is not scaled.
  auto tileTo = [&](Box to, int32_t w, int32_t h) {
    return std::pair{to, Box{tile.left, tile.top, tile.left + w, tile.top + h}};
  };
  struct Case {
    const char* name;
    Box destination;
    Box tile;
    Box clip;  // empty: none
    std::vector<std::pair<Box, Box>> tiles;
  };
  // A destination 25 pixels wide takes tiles of 10, 10 and 5, the last reading only 1280 units of
  // the source. Rows work alike: from 1 to 16 gives 10 and then 5. A tile of width 0 could never
  // advance across the destination, so nothing may be sent. The clip only decides which tiles go
  // out: the middle one is sent whole, though the clip covers just 12 to 18 of it.
  const Case cases[] = {
      {"one row of three",
       Px(0, 0, 25, 10),
       tile,
       {},
       {tileTo(Px(0, 0, 10, 10), 2560, 2560), tileTo(Px(10, 0, 20, 10), 2560, 2560),
        tileTo(Px(20, 0, 25, 10), 1280, 2560)}},
      {"two rows, the last cut",
       Px(1, 1, 21, 16),
       tile,
       {},
       {tileTo(Px(1, 1, 11, 11), 2560, 2560), tileTo(Px(11, 1, 21, 11), 2560, 2560),
        tileTo(Px(1, 11, 11, 16), 2560, 1280), tileTo(Px(11, 11, 21, 16), 2560, 1280)}},
      {"a tile of width 0", Px(0, 0, 25, 10), {256, 512, 256, 3072}, {}, {}},
      {"only the middle tile meets the clip", Px(0, 0, 25, 10), tile, Px(12, 2, 18, 4),
       {tileTo(Px(10, 0, 20, 10), 2560, 2560)}},
  };
  for (const Case& c : cases) {
    const RAMReference clip = NotEmptyBox(c.clip) ? BoxPath(c.clip) : nilObject;
    // The three tiling operations must cut the destination the same way, so one list of expected
    // tiles serves them all.
    for (Sent sent : {Sent::copyPixels, Sent::maskPixels, Sent::fillMask}) {
      gNoted.clear();
      if (sent == Sent::copyPixels) {
        Ask(map, kCopyPixelsTileOperation, clip.Value(), HostWord(&c.destination), source.Value(), HostWord(&c.tile),
            0);
      } else if (sent == Sent::maskPixels) {
        // The same map and box serve as mask and as source, so both recorded boxes must be cut
        // alike.
        ObjectMethod(map.Value(), kMaskPixelsTileOperation,
                     Arguments(clip.Value(), &c.destination, source.Value(), &c.tile, source.Value(), &c.tile, 0u));
      } else {
        Ask(map, kFillMaskTileOperation, clip.Value(), HostWord(&c.destination), source.Value(), HostWord(&c.tile),
            kBlack, 0);
      }
      std::vector<Noted> expected;
      for (const auto& [to, from] : c.tiles)
        expected.push_back({sent, to, from, sent == Sent::maskPixels ? from : Box{}, sent == Sent::fillMask ? kBlack : 0,
                            0});
      EXPECT_EQ(gNoted, expected) << c.name << " " << int(sent);
    }
  }
}

TEST_F(CanvasTest, TheStateOwnsItsClipsAndHandsThemBackEphemeral) {
  const Box a = Px(0, 0, 10, 10), b = Px(5, 5, 20, 20), ab = Px(5, 5, 10, 10);
  // SetCurrentClip(p), then SetCurrentClip(nil).
  for (bool ephemeral : {true, false}) {
    // An ephemeral path is kept as it is and the same object comes back. A plain one is used up:
    // it no longer exists once the clip is replaced, and the caller gets an ephemeral path with
    // the same bounds.
    RAMReference p = ephemeral ? BoxPath(a) : NewPlainPath(a);
    ASSERT_EQ(Object_IsEphemeral(p), ephemeral);
    EXPECT_EQ(State(kSetCurrentClipIntrinsic, p.Value()), nilObject);
    EXPECT_EQ(gCurrentClip, p);
    RAMReference back = State(kSetCurrentClipIntrinsic, 0);
    EXPECT_TRUE(Object_IsEphemeral(back)) << ephemeral;
    EXPECT_EQ(back == p, ephemeral);
    EXPECT_EQ(Exists(p), ephemeral);
    EXPECT_EQ(Bounds(back), a);
    EXPECT_EQ(gCurrentClip, nilObject);
  }
  // IntersectCurrentClip with no clip takes the path itself; with one it
  // sets the intersection and destroys the path unless it is ephemeral.
  for (bool ephemeral : {true, false}) {
    RAMReference p = ephemeral ? BoxPath(a) : NewPlainPath(a);
    EXPECT_EQ(State(kIntersectCurrentClipIntrinsic, p.Value()), nilObject);
    EXPECT_EQ(gCurrentClip, p) << ephemeral;
    RAMReference q = ephemeral ? BoxPath(b) : NewPlainPath(b);
    // The previous clip is handed back rather than narrowed in place, so its bounds are still
    // those of a while the current clip has become the overlap, (5, 5, 10, 10).
    RAMReference old = State(kIntersectCurrentClipIntrinsic, q.Value());
    EXPECT_EQ(Bounds(old), a);
    EXPECT_EQ(Bounds(gCurrentClip), ab);
    EXPECT_EQ(Exists(q), ephemeral);
    EXPECT_EQ(Bounds(State(kCurrentClipIntrinsic)), ab);
    EXPECT_TRUE(Object_IsEphemeral(gCurrentClip));  // CurrentClip stores it back ephemeral
    // Clears the clip so that the second round also starts without one, as its first intersection
    // expects.
    State(kSetCurrentClipIntrinsic, 0);
  }
  // The box forms.
  EXPECT_EQ(State(kSetCurrentClipBoxIntrinsic, HostWord(&a)), nilObject);
  EXPECT_EQ(Bounds(gCurrentClip), a);
  EXPECT_EQ(Bounds(State(kIntersectCurrentClipBoxIntrinsic, HostWord(&b))), a);
  EXPECT_EQ(Bounds(gCurrentClip), ab);
  // Without a clip there is nothing to intersect with, so the next call must make the box itself
  // the clip and answer nil.
  State(kSetCurrentClipIntrinsic, 0);
  EXPECT_EQ(State(kIntersectCurrentClipBoxIntrinsic, HostWord(&b)), nilObject);
  EXPECT_EQ(Bounds(gCurrentClip), b);
}

TEST_F(CanvasTest, TheCanvasesAndWrongArgumentsLeaveTheStateAsItWas) {
  RAMReference map = NewMapOf(8, 8, 1), other = NewMapOf(8, 8, 1);
  screenCanvas = map;
  bufferCanvas = other;
  EXPECT_EQ(State(kScreenCanvasIntrinsic), map);
  EXPECT_EQ(State(kSpecialEffectsCanvasIntrinsic), State(kScreenCanvasIntrinsic));
  EXPECT_EQ(State(kBufferCanvasIntrinsic), other);
  EXPECT_EQ(State(kSetCurrentCanvasIntrinsic, map.Value()), nilObject);
  EXPECT_EQ(State(kCurrentCanvasIntrinsic), map);

  const Box a = Px(0, 0, 4, 4);
  RAMReference clip = BoxPath(a);
  State(kSetCurrentClipIntrinsic, clip.Value());
  // The list of failed checks may already hold entries, so only the growth from here on is
  // counted.
  const size_t checksBefore = FailedChecksReported().size();
  struct Case {
    const char* name;
    IntrinsicNumber intrinsic;
    ArgumentWord argument;
  };
  // Each row gives an intrinsic an object of the wrong kind or no box. The canvas and the clip
  // must keep the very same objects, not merely equal ones.
  const Case cases[] = {
      {"a path as the canvas", kSetCurrentCanvasIntrinsic, BoxPath(a).Value()},
      {"a map as the clip", kSetCurrentClipIntrinsic, other.Value()},
      {"a map to narrow the clip", kIntersectCurrentClipIntrinsic, other.Value()},
      {"no box", kSetCurrentClipBoxIntrinsic, 0},
      {"no box to narrow the clip", kIntersectCurrentClipBoxIntrinsic, 0},
  };
  for (const Case& c : cases) {
    State(c.intrinsic, c.argument);
    EXPECT_EQ(gCurrentCanvas, map) << c.name;
    EXPECT_EQ(gCurrentClip, clip) << c.name;
    // Setting or narrowing the clip can destroy a path that is not ephemeral, so a rejected
    // argument must be shown to have survived.
    EXPECT_TRUE(Exists(other)) << c.name;
  }
  const size_t reported = FailedChecksReported().size() - checksBefore;
  // A simulator build reports one failed check for each wrong argument; other builds ignore the
  // argument without a report.
  EXPECT_EQ(reported, kSimulatorBuild ? std::size(cases) : 0u);
  // Neither canvas may go on referring to the maps made for this test.
  screenCanvas = bufferCanvas = nilObject;
}

// Frames, inversion and tiles through an oval clip on a 2-bit 64 x 48 map:
// outside the clip nothing changes, inside each pixel is what the shape
// makes of it (pixels on the oval's edge may go either way).
TEST_F(CanvasTest, ShapesThroughAnOvalClipChangeExactlyThePixelsInsideIt) {
  // The source's seed differs from the one used for the maps, so copied tiles can be told from the
  // background.
  RAMReference source = NewMapOf(16, 16, 2);
  Randomize(source, 99);
  const Box tile = Px(3, 2, 10, 7);  // 7 x 5
  const Box box = Px(4, 3, 60, 45);
  struct Case {
    const char* name;
    std::function<void(RAMReference map, RAMReference clip)> draw;
    // Called only for pixels in both the clip and the box, so the tile formula never takes the
    // remainder of a negative number.
    std::function<uint32_t(uint32_t was, int32_t h, int32_t v)> inside;  // a pixel of the box, in the clip
  };
  const Case cases[] = {
      {"frame",
       [&](RAMReference map, RAMReference clip) {
         // A frame three pixels deep leaves everything from (7, 6) to (57, 42) as it was.
         Ask(map, kFrameBoxOperation, clip.Value(), HostWord(&box), 3 * P_, kBlack, 0);
       },
       [&](uint32_t was, int32_t h, int32_t v) { return In(Px(7, 6, 57, 42), h * P_, v * P_) ? was : 3u; }},
      {"invert",
       [&](RAMReference map, RAMReference clip) { Ask(map, kInvertBoxOperation, clip.Value(), HostWord(&box)); },
       [](uint32_t was, int32_t, int32_t) { return was ^ 3u; }},
      {"tiles",
       [&](RAMReference map, RAMReference clip) {
         // Tiles start at the box's corner (4, 3), not at the clip's. Pixel (12, 8) is 8 across
         // and 5 down from there; 8 % 7 = 1 and 5 % 5 = 0, so it shows source pixel (3 + 1, 2 +
         // 0).
         Ask(map, kCopyPixelsTileOperation, clip.Value(), HostWord(&box), source.Value(), HostWord(&tile), 0);
       },
       [&](uint32_t, int32_t h, int32_t v) { return Raw(source, 3 + (h - 4) % 7, 2 + (v - 3) % 5); }},
  };
  for (const Case& c : cases) {
    RAMReference map = NewMapOf(64, 48, 2);
    // The same seed for every case gives each shape the same starting pixels.
    Randomize(map, 7);
    const std::vector<uint32_t> before = Snapshot(map);
    RAMReference oval = Empty();
    const Dot centre{32 * P_, 24 * P_};
    // With radii of 26 and 19 pixels the oval spans 6 to 58 across and 5 to 43 down, wholly within
    // the box. The frame meets it only in slivers one pixel deep at its four extremes, so that
    // case mostly checks that the frame is cut away.
    ObjectMethod(oval.Value(), kSetOvalPathOperation, Arguments(&centre, 26 * P_, 19 * P_));
    const FillOracle clip(oval);
    c.draw(map, oval);
    uint32_t checked = 0;
    for (int32_t v = 0; v < 48; ++v)
      for (int32_t h = 0; h < 64; ++h) {
        const Coverage coverage = clip.At(h, v);
        if (coverage == Coverage::uncertain) continue;
        const uint32_t was = before[size_t(v * 64 + h)];
        const bool drawn = coverage == Coverage::inside && In(box, h * P_, v * P_);
        ASSERT_EQ(Raw(map, h, v), drawn ? c.inside(was, h, v) : was) << c.name << ": " << h << "," << v;
        // Counts the pixels in the clip and the box, including those the shape leaves alone. The
        // oval's area is about 3.14 * 26 * 19 = 1552 pixels, so the bound of 1500 below fails if
        // too many are skipped as uncertain.
        checked += drawn;
      }
    EXPECT_GT(checked, 1500u) << c.name;
    Picture(std::string("canvas-oval-") + c.name, map);
  }
}

}  // namespace
