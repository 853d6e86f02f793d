// The stroke stream and the ScribbleData block byte for byte: the moves as
// they are encoded and decoded, a block written out by hand, the refusal of
// malformed blocks, and the walks that rewrite ink (erasing inside a box,
// tidying erased moves, stretched copies) and read it (extent, hit test).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "ViewSystem/Drawing/ScribbleInk.h"

namespace {

using namespace scribble_ink;
using Bytes = std::vector<uint8_t>;

constexpr int32_t P = kOffsetUnit;  // one pixel in dot units

// Stroke bytes live in simulated board memory, so tests place input with Put, let a StrokeWriter
// fill another area, and compare plain byte vectors read back.
class ScribbleInkTest : public ::testing::Test {
 protected:
  // Bytes in one scratch area. Area 0 takes input by default, area 1 is the writer's, and area 2
  // holds a second input.
  static constexpr uint32_t kScratch = 0x4000;

  ScribbleInkTest() : scratch(world.ReserveBelowHeap(3 * kScratch)) {}

  // Two calls with the same area overwrite each other, so a test that needs an earlier stream
  // intact has to pass another area.
  Address Put(const Bytes& bytes, uint32_t area = 0) {
    const Address at = scratch + area * kScratch;
    Board::WriteBytes(at, bytes.data(), uint32_t(bytes.size()));
    return at;
  }
  static Bytes Read(Address at, uint32_t count) {
    Bytes bytes(count);
    Board::ReadBytes(at, bytes.data(), count);
    return bytes;
  }
  // A writer over the second scratch area.
  StrokeWriter Writer(uint32_t capacity = kScratch) { return StrokeWriter(scratch + kScratch, capacity); }
  // Asks the writer for its base instead of assuming area 1, because a writer with a grow callback
  // takes its base from what that callback returns.
  static Bytes Written(const StrokeWriter& out) { return Read(out.Base(), out.Length()); }

  // A stroke's start point, most significant byte first.
  static Bytes Start(int32_t h, int32_t v) {
    Bytes bytes;
    // The cast to unsigned before shifting gives negative values their two's complement bytes: 256
    // becomes 00 00 01 00 and -1 becomes FF FF FF FF.
    for (int32_t value : {h, v})
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    return bytes;
  }
  static Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  // Must stay declared before scratch: members are built in declaration order, and scratch is
  // initialised by a call on world.
  ObjectWorldFixture world;
  Address scratch;
};

// The short form packs dh in the high nibble and dv in the low one, each signed from -7 to 7, so
// (7, -7) is 0x79. Anything larger takes three bytes: 0x80, dh, dv. Erased moves have no short
// form and always begin with 0x81.
TEST_F(ScribbleInkTest, MovesAreEncodedInTheirShortAndLongForms) {
  struct Case {
    // Points in dot units. Each is rounded to a whole pixel before subtracting, which is why 127
    // to 129, only 2 dots apart, is a move of one pixel.
    Dot previous, next;
    bool erase;
    Bytes bytes;
  } cases[] = {
      {{0, 0}, {8 * P, 0}, false, {0x80, 0x08, 0x00}},
      {{0, 0}, {7 * P, -7 * P}, false, {0x79}},
      {{0, 0}, {-200 * P, 3 * P}, false, {0x80, 0x81, 0x03}},  // dh clamped to -127
      {{0, 0}, {3 * P, 200 * P}, false, {0x80, 0x03, 0x7F}},
      {{0, 0}, {P, 0}, false, {0x10}},
      {{0, 0}, {-P, -P}, false, {0xFF}},
      {{0, 0}, {-7 * P, 7 * P}, false, {0x97}},
      {{0, 0}, {0, -8 * P}, false, {0x80, 0x00, 0xF8}},
      {{0, 0}, {0, 0}, false, {}},                 // no move for a point that rounds to the last
      {{0, 0}, {127, -127}, false, {}},            // both still round to 0
      {{0, 0}, {0, 0}, true, {0x81, 0x00, 0x00}},  // an erased move is always written
      {{0, 0}, {2 * P, P}, true, {0x81, 0x02, 0x01}},
      {{127, 0}, {129, 0}, false, {0x10}},  // rounding, not truncation: 0 to 1
      {{-129, 0}, {-127, 0}, false, {0x10}},
  };
  for (const Case& c : cases) {
    StrokeWriter out = Writer();
    // A null flag means no start point is written, so the output is the move's bytes alone.
    AddOffset(out, c.previous, c.next, c.erase, nullptr, {});
    EXPECT_EQ(Written(out), c.bytes) << c.next.h << "," << c.next.v << (c.erase ? " erased" : "");
  }
}

TEST_F(ScribbleInkTest, TheFirstMoveWritesTheStartPointRelativeToTheOrigin) {
  StrokeWriter out = Writer();
  bool first = true;
  const Dot origin{1000, 2000};
  // Both points are equal, so this call writes the start point and no move. Less the origin it is
  // (0x0102, -1), the eight bytes expected below.
  AddOffset(out, {1000 + 0x0102, 2000 - 1}, {1000 + 0x0102, 2000 - 1}, false, &first, origin);
  EXPECT_FALSE(first);
  // The flag is now false, so only the move follows. It is a difference between two points, and
  // the origin plays no part in it.
  AddOffset(out, {0, 0}, {P, 0}, false, &first, origin);
  EXPECT_EQ(Written(out), Cat({{0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}, {0x10}}));
}

// Nibbles and bytes are sign-extended: 0xF9 is (-1, -7). A zero high nibble is a valid move, as in
// 0x0F. Decoding accepts -128 in a long move, although the encoder clamps at -127.
TEST_F(ScribbleInkTest, MovesDecodeFromBothForms) {
  struct Case {
    Bytes bytes;
    Dot move;
    uint32_t length;
  } cases[] = {
      {{0x10}, {P, 0}, 1},
      {{0x79}, {7 * P, -7 * P}, 1},
      {{0xF9}, {-P, -7 * P}, 1},
      {{0x0F}, {0, -P}, 1},
      {{0x97}, {-7 * P, 7 * P}, 1},
      {{0x80, 0x81, 0x03}, {-127 * P, 3 * P}, 3},
      {{0x81, 0x00, 0x80}, {0, -128 * P}, 3},
  };
  for (const Case& c : cases) {
    Dot move{};
    // The return value is the number of bytes the move takes, one or three, which is how far a
    // walk has to advance.
    EXPECT_EQ(GetNextOffset(Put(c.bytes), &move), c.length);
    EXPECT_EQ(move, c.move) << int(c.bytes[0]);
  }
}

// Samples the range in steps of 9 and 7 pixels instead of trying each pair. The samples include
// (-1, -1) and (-1, 6), so the one-byte form is covered along with the long one.
TEST_F(ScribbleInkTest, EveryEncodableMoveRoundTrips) {
  for (int32_t dh = -127; dh <= 127; dh += 9)
    for (int32_t dv = -127; dv <= 127; dv += 7) {
      for (bool erase : {false, true}) {
        if (dh == 0 && dv == 0 && !erase) continue;
        StrokeWriter out = Writer();
        // Starts from a point other than zero, so the result is right only if the move is the
        // difference of the two points.
        AddOffset(out, {5 * P, -3 * P}, {(5 + dh) * P, (-3 + dv) * P}, erase, nullptr, {});
        Dot move{};
        // Equal lengths show that the writer produced exactly one move, with no start point or end
        // byte around it.
        ASSERT_EQ(GetNextOffset(out.Base(), &move), out.Length());
        EXPECT_EQ(move, (Dot{dh * P, dv * P}));
      }
    }
}

// A tap: the start point, the dot move and the end, behind the header.
Bytes TapBlock() {
  // 32 header bytes and 10 stream bytes make the count of 42. The stream is eight bytes of start
  // point, one move and the zero byte that ends the stroke.
  return {
      0x00, 0x00, 0x00, 0x2A,                          // byteCount 42
      0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00,  // left 4096, top 8192
      0x00, 0x00, 0x14, 0x00, 0xFF, 0xFF, 0xFF, 0x00,  // right 5120, bottom -256
      0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00,  // originalSize 1024 x 768
      0xA0, 0x00, 0x00, 0x00,                          // checkGesture, isPositioned
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,  // start (256, 512)
      0x10, 0x00,
  };
}

TEST_F(ScribbleInkTest, AHandWrittenBlockReadsFieldByField) {
  const Address block = Put(TapBlock());
  const ScribbleDataView view(block);
  EXPECT_EQ(view.ByteCount(), 42u);
  EXPECT_EQ(view.ContentBox(), (Box{4096, 8192, 5120, -256}));
  EXPECT_EQ(view.OriginalSize(), (Dot{1024, 768}));
  EXPECT_EQ(view.Flags(), ScribbleDataView::kCheckGesture | ScribbleDataView::kIsPositioned);
  // A null result means the block is accepted; a refusal returns something other than null.
  EXPECT_EQ(CheckScribbleData(block, 42), nullptr);
  EXPECT_EQ(StrokeCount(view.Stream(), 10), 1u);
  StrokeWalk walk(view.Stream(), 10);
  Dot start, move;
  // Set to true beforehand so that the false expected later must have been written by NextMove.
  bool erased = true;
  ASSERT_TRUE(walk.NextStroke(&start));
  EXPECT_EQ(start, (Dot{256, 512}));
  ASSERT_TRUE(walk.NextMove(&move, &erased));
  EXPECT_EQ(move, (Dot{P, 0}));
  EXPECT_FALSE(erased);
  EXPECT_FALSE(walk.NextMove(&move, &erased));
  // The failed NextMove has consumed the zero byte, so the walk stands at 10, where a next stroke
  // would begin.
  EXPECT_EQ(walk.Offset(), 10u);
}

TEST_F(ScribbleInkTest, ABlockWrittenThroughTheViewIsTheHandWrittenOne) {
  // Filled with 0xEE so that a byte the setters or the writer fail to touch shows up in the final
  // comparison.
  const Address block = Put(Bytes(42, 0xEE));
  const ScribbleDataView view(block);
  view.SetByteCount(42);
  view.SetContentBox({4096, 8192, 5120, -256});
  view.SetOriginalSize({1024, 768});
  view.SetFlags(ScribbleDataView::kCheckGesture | ScribbleDataView::kIsPositioned | 0x0FFFFFFF);  // padding dropped
  StrokeWriter out(view.Stream(), 10);
  bool first = true;
  AddOffset(out, {256, 512}, {256 + P, 512}, false, &first, {});
  // AddOffset does not end a stroke; the caller adds the zero byte after the last move.
  out.Put8(kEndOfStroke);
  EXPECT_FALSE(out.Overflowed());
  EXPECT_EQ(Read(block, 42), TapBlock());
  // Padding bits are ignored on reading.
  Board::Store32(block + 28, 0x1000ABCD);
  // Only the top four bits of the word count. In 0x1000ABCD they are 0001, which is the stamp-like
  // flag alone.
  EXPECT_EQ(view.Flags(), ScribbleDataView::kStampLike);
}

TEST_F(ScribbleInkTest, MalformedBlocksAreRefused) {
  const Bytes tap = TapBlock();
  // A block of the header and the stream, its byte count off by `skew`.
  auto with = [&](Bytes stream, int32_t skew = 0) {
    // Skew falsifies only the declared count, not the bytes: the tap stream with +1 claims 43
    // where 42 are present.
    const uint32_t count = uint32_t(32 + stream.size() + skew);
    // The other header fields come from the valid tap block, so a refusal can only be due to the
    // count or the stream.
    Bytes block = Cat({{uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)},
                       Bytes(tap.begin() + 4, tap.begin() + 32),
                       stream});
    return block;
  };
  const Bytes start = Start(0, 0);
  const Bytes tapStream = Cat({start, {0x10, 0x00}});
  struct Case {
    const char* what;
    Bytes block;
    // Zero stands for the block's full size, filled in by the loop; the cases about length give
    // their own number.
    uint32_t received = 0;
  } cases[] = {
      {"shorter than a header", Bytes(tap.begin(), tap.begin() + 20), 20},
      {"byte count below 32", with({}, -1), 32},
      {"byte count beyond the bytes received", with(tapStream, +1), 42},
      {"byte count short of the bytes received", with(tapStream, -1), 42},
      {"a stroke without its zero byte", with(Cat({start, {0x10, 0x10, 0x10}}))},
      {"a stroke without a move", with(Cat({start, {0x00}}))},
      {"a start point cut short", with({0, 0, 0, 0, 0, 0})},
      {"a long move cut short", with(Cat({start, {0x80, 0x01}}))},
      {"byte 0x82", with(Cat({start, {0x82, 0x01, 0x01, 0x00}}))},
      {"byte 0x8F", with(Cat({start, {0x8F, 0x01, 0x01, 0x00}}))},
      {"a nibble of 1000", with(Cat({start, {0x18, 0x00}}))},
      {"a good stroke then a bad one", with(Cat({tapStream, start, {0x00}}))},
  };
  for (Case& c : cases) {
    if (c.received == 0) c.received = uint32_t(c.block.size());
    EXPECT_NE(CheckScribbleData(Put(c.block), c.received), nullptr) << c.what;
  }
  // A header alone (no ink) and two whole strokes are taken.
  EXPECT_EQ(CheckScribbleData(Put(with({})), 32), nullptr);
  // 32 header bytes, 13 for the first stroke and 12 for the second make 57. Long moves of (0, 0)
  // are accepted, whether inked or erased.
  EXPECT_EQ(CheckScribbleData(Put(with(Cat({start, {0x10, 0x81, 0, 0, 0x00}, start, {0x80, 0, 0, 0x00}}))), 57),
            nullptr);
}

TEST_F(ScribbleInkTest, WalksStopAtTheUsedSize) {
  // A stream whose last stroke lacks its end, and one cut inside a long move.
  const Address stream = Put(Cat({Start(0, 0), {0x10, 0x00}, Start(P, P), {0x11, 0x22, 0x80, 0x05}}));
  // The second stroke is counted although it never ends. It begins at 10, after eight start bytes,
  // one move and one zero byte.
  EXPECT_EQ(StrokeCount(stream, 22), 2u);
  EXPECT_EQ(LastStrokeOffset(stream, 22), 10u);
  Box extent{};
  ASSERT_TRUE(InkExtent(stream, 22, &extent));
  // The second stroke goes from (1, 1) by (1, 1) and (2, 2) to (4, 4) pixels. The extent is that
  // of the points themselves, with no pen width added.
  EXPECT_EQ(extent, (Box{0, 0, 4 * P, 4 * P})) << "the cut long move is not read";
  EXPECT_FALSE(InkExtent(stream, 7, &extent)) << "no whole start point";
}

TEST_F(ScribbleInkTest, StartPointsShiftFromAStrokeOn) {
  const Address stream = Put(Cat({Start(0, 0), {0x10, 0x00}, Start(P, -P), {0x81, 1, 1, 0x00}}));
  // The last argument is the byte offset of the first stroke to shift. Moves are relative, so
  // changing a start point carries its whole stroke along.
  OffsetStartPoints(stream, 22, {10, -20}, 10);
  EXPECT_EQ(Read(stream, 22), Cat({Start(0, 0), {0x10, 0x00}, Start(P + 10, -P - 20), {0x81, 1, 1, 0x00}}));
}

TEST_F(ScribbleInkTest, SegmentsAreClassifiedAndClippedAgainstAClosedBox) {
  const Box box{10 * P, 10 * P, 20 * P, 20 * P};
  struct Case {
    Dot a, b;
    // 0 when both ends lie beyond the same side, 1 when both are inside, and 2 when only clipping
    // can tell.
    int kind;
    bool visible;
    Dot ca, cb;
  } cases[] = {
      {{12 * P, 12 * P}, {18 * P, 18 * P}, 1, true, {12 * P, 12 * P}, {18 * P, 18 * P}},
      {{0, 0}, {5 * P, 30 * P}, 0, false, {}, {}},  // both left
      {{0, 15 * P}, {30 * P, 15 * P}, 2, true, {10 * P, 15 * P}, {20 * P, 15 * P}},
      {{20 * P, 20 * P}, {20 * P, 20 * P}, 1, true, {20 * P, 20 * P}, {20 * P, 20 * P}},  // closed corner
      {{0, 0}, {30 * P, 0}, 0, false, {}, {}},                                            // above
      {{0, 15 * P}, {15 * P, 0}, 2, false, {}, {}},                                       // passes the corner outside
      {{15 * P, 0}, {15 * P, 15 * P}, 2, true, {15 * P, 10 * P}, {15 * P, 15 * P}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PotentialErase(c.a, c.b, box), c.kind) << c.a.h << "," << c.a.v;
    if (c.kind != 2) continue;
    // Clip moves the ends in place, so it works on copies and the case keeps its own points for
    // the messages.
    Dot a = c.a, b = c.b;
    // Kind 2 may still miss: from (0, 15) to (15, 0) h plus v stays 15, while the nearest corner
    // (10, 10) needs 20.
    EXPECT_EQ(Clip(&a, &b, box), c.visible) << c.a.h << "," << c.a.v;
    if (!c.visible) continue;
    EXPECT_EQ(a, c.ca);
    EXPECT_EQ(b, c.cb);
  }
}

TEST_F(ScribbleInkTest, HitTestingSeesOnlyInkedSegmentsWherePlaced) {
  // A 20-pixel line to the right then the same back erased, 5 pixels lower.
  const Address stream = Put(Cat({Start(0, 0), {0x80, 20, 0, 0x81, 0, 5, 0x81, static_cast<uint8_t>(-20), 0, 0x00}}));
  const uint32_t used = 18;
  // The content box is as large as the original size, so the ink is only shifted: its pixel (0, 0)
  // lands at (100, 100).
  const InkPlacement placement{{100 * P, 100 * P, 120 * P, 110 * P}, {20 * P, 10 * P}};
  // A box of two pixels a side around the point, small enough to tell the line at 100 from the
  // erased one at 105.
  auto near = [](int32_t h, int32_t v) { return Box{(h - 1) * P, (v - 1) * P, (h + 1) * P, (v + 1) * P}; };
  EXPECT_TRUE(ScribbleHitTest(stream, used, placement, near(110, 100)));
  EXPECT_FALSE(ScribbleHitTest(stream, used, placement, near(110, 105))) << "erased";
  EXPECT_FALSE(ScribbleHitTest(stream, used, placement, near(10, 0))) << "relative to the content box";
  // Stretched to twice the width, the ink reaches to 140.
  const InkPlacement wide{{100 * P, 100 * P, 140 * P, 110 * P}, {20 * P, 10 * P}};
  // A content box 40 pixels wide over an original 20 doubles h, so the inked end at 20 lands at
  // 100 + 40 = 140.
  EXPECT_TRUE(wide.Stretched());
  EXPECT_TRUE(ScribbleHitTest(stream, used, wide, near(135, 100)));
  EXPECT_FALSE(ScribbleHitTest(stream, used, placement, near(135, 100)));
}

TEST_F(ScribbleInkTest, ErasingTheMiddleOfASegmentSplitsItIntoMovesThatAddUp) {
  const Address stream = Put(Cat({Start(P, 2 * P), {0x80, 100, 0, 0x00}}));
  const InkPlacement placement{{0, 0, 120 * P, 10 * P}, {120 * P, 10 * P}};
  StrokeWriter out = Writer();
  // The ink runs from 1 to 101 and the box covers 40 to 60, giving moves of 39, 20 and 41. They
  // add up to the original 100, so whatever follows would keep its place.
  ASSERT_TRUE(EraseStrokes(stream, 12, placement, {40 * P, 0, 60 * P, 5 * P}, out));
  // Inked to 40, erased to 60, inked to 101.
  EXPECT_EQ(Written(out), Cat({Start(P, 2 * P), {0x80, 39, 0, 0x81, 20, 0, 0x80, 41, 0, 0x00}}));
  // A box beside the ink changes nothing and writes nothing.
  StrokeWriter untouched = Writer();
  // The ink lies at v = 2 and this box starts at 5. False with an empty writer tells the caller
  // that the old stream still holds.
  EXPECT_FALSE(EraseStrokes(stream, 12, placement, {40 * P, 5 * P, 60 * P, 9 * P}, untouched));
  EXPECT_EQ(untouched.Length(), 0u);
}

TEST_F(ScribbleInkTest, ErasingAWholeStrokeThenTidyingLeavesItsStartAndMergedErasedMoves) {
  const Bytes first = Cat({Start(0, 0), {0x10, 0x00}});  // outside the box, kept as it is
  const Address stream = Put(Cat({first, Start(50 * P, 50 * P), {0x30, 0x03, 0x80, 0, 10, 0x00}}));
  const InkPlacement placement{{0, 0, 100 * P, 100 * P}, {100 * P, 100 * P}};
  StrokeWriter out = Writer();
  // Erasing marks moves instead of removing them, and the short ones grow from one byte to three
  // because 0x81 has no short form.
  ASSERT_TRUE(EraseStrokes(stream, 24, placement, {40 * P, 40 * P, 70 * P, 70 * P}, out));
  EXPECT_EQ(Written(out), Cat({first, Start(50 * P, 50 * P), {0x81, 3, 0, 0x81, 0, 3, 0x81, 0, 10, 0x00}}));
  // Works in place and returns the new used length. The three erased moves sum to (3, 13), and
  // this one is kept since the stroke has no other move.
  const uint32_t used = CollapseErasedMoves(out.Base(), out.Length());
  EXPECT_EQ(Read(out.Base(), used), Cat({first, Start(50 * P, 50 * P), {0x81, 3, 13, 0x00}}));
}

// Erased moves merge only while both sums stay within -128 to 127: 60 + 60 + 7 gives 127, and one
// more would be 128. Trailing erased moves are dropped only after ink; a stroke with nothing else
// keeps them, merged.
TEST_F(ScribbleInkTest, TidyingMergesErasedRunsWithinASignedByteAndDropsTrailingOnes) {
  const Bytes start = Start(3, 4);
  struct Case {
    const char* what;
    Bytes moves, tidied;
  } cases[] = {
      {"beyond 127 stays two moves", {0x81, 100, 0, 0x81, 100, 0}, {0x81, 100, 0, 0x81, 100, 0}},
      {"down to -128 merges",
       {0x81, 0, static_cast<uint8_t>(-100), 0x81, 0, static_cast<uint8_t>(-28)},
       {0x81, 0, 0x80}},
      {"three merge then one more starts anew",
       {0x81, 60, 0, 0x81, 60, 0, 0x81, 7, 0, 0x81, 1, 0},
       {0x81, 127, 0, 0x81, 1, 0}},
      {"erased ink after ink is dropped", {0x11, 0x81, 5, 5, 0x81, 1, 1}, {0x11}},
      {"erased before the ink carries the pen", {0x81, 5, 5, 0x81, 1, 1, 0x80, 9, 0}, {0x81, 6, 6, 0x80, 9, 0}},
      {"between inks merged", {0x10, 0x81, 1, 0, 0x81, 2, 0, 0x10}, {0x10, 0x81, 3, 0, 0x10}},
  };
  for (const Case& c : cases) {
    // The second stroke shows that tidying goes on after the first one and closes the gap when
    // that has become shorter.
    const Address stream = Put(Cat({start, c.moves, {0x00}, start, {0x81, 1, 1, 0x81, 1, 1, 0x00}}));
    // The 8 counts the first stroke's zero byte, the second's six move bytes and its zero byte.
    const uint32_t used = CollapseErasedMoves(stream, uint32_t(2 * start.size() + c.moves.size() + 8));
    EXPECT_EQ(Read(stream, used), Cat({start, c.tidied, {0x00}, start, {0x81, 2, 2, 0x00}})) << c.what;
  }
}

TEST_F(ScribbleInkTest, AZigzagAcrossTheBoxEdgeOutgrowsTheUsualBufferAndGrowsIt) {
  // Short diagonal moves that cross the box's top edge (at 10 pixels) and
  // back again each time: every one-byte move becomes four bytes or more.
  Bytes stream = Start(0, 9 * P);
  // 0x12 is (1, 2) and 0x1E is (1, -2), so the pen swings between 9 and 11 pixels and crosses the
  // edge at 10 on each move.
  for (int i = 0; i < 80; ++i) stream.push_back(i % 2 == 0 ? 0x12 : 0x1E);
  stream.push_back(0x00);
  const uint32_t used = uint32_t(stream.size());
  const Address at = Put(stream);
  const InkPlacement placement{{0, 0, 100 * P, 100 * P}, {100 * P, 100 * P}};
  uint32_t grown = 0;
  // The stream is 89 bytes, so the writer starts with 283. Eighty moves of at least four bytes
  // need 320, which forces a call to this function.
  StrokeWriter out(scratch + kScratch, 3 * used + 16, [&](uint32_t needed, uint32_t* capacity) {
    ++grown;
    *capacity = needed + 64;
    // The same base can be returned because the scratch area is far larger than the starting
    // capacity, and the bytes already written stay where they are.
    return scratch + kScratch;
  });
  ASSERT_TRUE(EraseStrokes(at, used, placement, {0, 10 * P, 100 * P, 100 * P}, out));
  EXPECT_GT(grown, 0u);
  EXPECT_FALSE(out.Overflowed());
  EXPECT_GT(out.Length(), 3 * used + 16);
  EXPECT_EQ(CheckStrokeStream(out.Base(), out.Length()), nullptr);
  // The rewritten moves end where the stroke ended.
  Box before{}, after{};
  ASSERT_TRUE(InkExtent(at, used, &before));
  ASSERT_TRUE(InkExtent(out.Base(), out.Length(), &after));
  // Erased moves count towards the extent too: 11 pixels is now reached only by erased ones, yet
  // the box is unchanged.
  EXPECT_EQ(after, before);
  // The tested box starts 64 dots below the edge, since the remaining ink runs right up to the
  // edge itself.
  EXPECT_FALSE(ScribbleHitTest(out.Base(), out.Length(), placement, {0, 10 * P + 64, 100 * P, 100 * P}));
  // Without room to grow the writer says so rather than write past it.
  StrokeWriter tight(scratch + kScratch, 3 * used + 16);
  // With no grow function the output stops within its capacity. Overflowed is what tells the
  // caller that the stream is incomplete.
  EraseStrokes(at, used, placement, {0, 10 * P, 100 * P, 100 * P}, tight);
  EXPECT_TRUE(tight.Overflowed());
  EXPECT_LE(tight.Length(), 3 * used + 16);
}

// Points are mapped and then rounded, and moves are taken between the results, so errors do not
// add up. At half size 10, 13 and 23 become 5, 6.5 and 11.5, which gives moves of 2 and 5. An
// erased move is written even as (0, 0).
TEST_F(ScribbleInkTest, StretchedCopiesMapEveryPointAndKeepDotsVisible) {
  const Address stream = Put(Cat({Start(10 * P, 0), {0x30, 0x80, 10, 0, 0x81, 0, 2, 0x00}, Start(0, 0), {0x10, 0x00}}));
  const uint32_t used = 26;
  const Box from{0, 0, 20 * P, 20 * P};
  struct Case {
    const char* what;
    Box to;
    Bytes bytes;
  } cases[] = {
      {"to the same size", from,
       Cat({Start(10 * P, 0), {0x30, 0x80, 10, 0, 0x81, 0, 2, 0x00}, Start(0, 0), {0x10, 0x00}})},
      {"to half",
       {0, 0, 10 * P, 10 * P},
       Cat({Start(5 * P, 0), {0x20, 0x50, 0x81, 0, 1, 0x00}, Start(0, 0), {0x10, 0x00}})},
      {"below one pixel", {0, 0, 10, 10}, Cat({Start(5, 0), {0x81, 0, 0, 0x00}, Start(0, 0), {0x10, 0x00}})},
  };
  for (const Case& c : cases) {
    StrokeWriter out = Writer();
    StretchStrokes(stream, used, from, c.to, out);
    EXPECT_EQ(Written(out), c.bytes) << c.what;
  }
  // A stroke of only inked moves shrunk to nothing is its start and a dot.
  const Address ink = Put(Cat({Start(0, 0), {0x77, 0x77, 0x00}}), 2);
  StrokeWriter out = Writer();
  // Both moves of 7 pixels round to nothing at this size. The dot move 0x10 takes their place,
  // because a stroke without a move would be refused as malformed.
  StretchStrokes(ink, 11, from, {0, 0, 20, 20}, out);
  EXPECT_EQ(Written(out), Cat({Start(0, 0), {0x10, 0x00}}));
}

}  // namespace
