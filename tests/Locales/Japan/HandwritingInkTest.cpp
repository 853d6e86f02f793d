// The handwriting panel's stroke ink byte for byte: moves as they are
// encoded, merged and clamped, the staging's flushes into the ink buffer
// (a merge just after one included), the overflow bound, the direction
// classes, and the stroke record with its header and point limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "JapaneseInputWorld.h"
#include "Locales/Japan/HandwritingInk.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/ScribbleInk.h"

namespace {

using namespace japanese_input_world;
using namespace handwriting_ink;
using InkBytes = std::vector<uint8_t>;

// A stroke's start point, most significant byte first.
InkBytes Start(int32_t h, int32_t v) {
  InkBytes bytes;
  for (int32_t value : {h, v})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
  return bytes;
}
InkBytes Cat(std::initializer_list<InkBytes> runs) {
  InkBytes all;
  for (const InkBytes& bytes : runs) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}
InkBytes Read(Address at, uint32_t count) {
  InkBytes bytes(count);
  Board::ReadBytes(at, bytes.data(), count);
  return bytes;
}

struct Step {
  int16_t dh, dv;
};

class HandwritingInkTest : public JapaneseInputWorld, public ::testing::Test {
 protected:
  HandwritingInkTest() {
    world.SetFixedWords(kBufferClass, 0);
    staging = NewLockedBufferWithoutReferences(kInkStagingBytes);
    inkBuffer = Object_NewTransient(kBufferClass, 0);
    Object_SetExtraSize(inkBuffer, kInkStagingBytes);
  }
  ~HandwritingInkTest() override { DestroyLockedBuffer(staging); }

  // Writes a stroke that starts at `start` (pixel (10, 20)) and moves by
  // each step in turn; answers the finished ink.
  InkBytes Stroke(const std::vector<Step>& steps, Dot start = {2560, 5120}, Dot origin = {0, 0}) {
    StrokeInk ink(staging, inkBuffer);
    PixelDot pixel{10, 20};
    ink.Start(start, pixel);
    for (const Step& s : steps) {
      pixel = PixelDot{int16_t(pixel.h + s.dh), int16_t(pixel.v + s.dv)};
      moves.push_back(ink.Sample(pixel));
      drawn.push_back(moves.back().inked ? Drawn(moves.back().drawFrom) : InkBytes{});
    }
    last = ink.LastPixel();
    length = ink.Finish(origin);
    return Read(Object_PeekExtra(inkBuffer), length);
  }

  // The bytes a sample's drawing reads, through the zero byte, as they
  // stood when the sample was taken.
  static InkBytes Drawn(Address from) {
    InkBytes bytes;
    for (uint8_t byte = 1; byte != 0 && bytes.size() < 4; from += 1) bytes.push_back(byte = Board::Load8(from));
    return bytes;
  }

  Address staging;
  RAMReference inkBuffer;
  std::vector<StrokeInk::Move> moves;
  std::vector<InkBytes> drawn;
  PixelDot last;
  uint32_t length = 0;
};

TEST_F(HandwritingInkTest, MovesAreEncodedMergedAndClamped) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    InkBytes moves;
  };
  const Case cases[] = {
      {"a tap is a dot", {}, {0x10}},
      {"a move of 3 by 3 is not inked", {{3, 3}}, {0x10}},
      {"down and back up merge", {{0, 5}, {0, -4}}, {0x01}},
      {"right and left stay apart", {{5, 0}, {-4, 0}}, {0x50, 0xC0}},
      {"a sum of zero is not merged", {{4, 4}, {-4, -4}}, {0x44, 0xCC}},
      {"a sum that does not fit", {{5, 0}, {5, 0}}, {0x50, 0x50}},
      {"a long move is clamped", {{300, 0}}, {0x80, 0x7F, 0x00}},
      {"the next samples catch up", {{300, 0}, {0, 0}, {0, -200}},
       {0x80, 0x7F, 0x00, 0x80, 0x7F, 0x00, 0x80, 0x2E, 0x81}},
      {"samples count from the last inked point", {{2, 0}, {2, 1}, {1, 1}, {3, 0}}, {0x41, 0x41}},
      {"a long move ends merging", {{0, 5}, {0, 20}, {0, -4}}, {0x05, 0x80, 0x00, 0x14, 0x0C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Stroke(c.steps), Cat({Start(2560, 5120), c.moves, {0x00}}));
  }
}

TEST_F(HandwritingInkTest, TheStartPointIsMadeRelativeToTheStrokeView) {
  EXPECT_EQ(Stroke({}, Dot{2560, 5120}, Dot{2600, 5000}),
            (InkBytes{0xFF, 0xFF, 0xFF, 0xD8, 0x00, 0x00, 0x00, 0x78, 0x10, 0x00}));
  EXPECT_EQ(length, 10u);
}

TEST_F(HandwritingInkTest, EachSampleDrawsOnlyItsOwnMove) {
  Stroke({{0, 5}, {0, -4}, {1, 1}, {300, 0}});
  ASSERT_EQ(moves.size(), 4u);
  // The first move is drawn from the staging; the merged one from the
  // scratch bytes, which hold only the new move.
  EXPECT_TRUE(moves[0].inked);
  EXPECT_EQ(moves[0].drawFrom, staging + 8);
  EXPECT_EQ(drawn[0], (InkBytes{0x05, 0x00}));
  EXPECT_EQ(moves[1].drawFrom, staging + kInkScratchPosition);
  EXPECT_EQ(drawn[1], (InkBytes{0x0C, 0x00}));
  EXPECT_EQ(drawn[3], (InkBytes{0x80, 0x7F, 0x01, 0x00}));
  EXPECT_EQ(moves[1].pixel, (PixelDot{10, 21}));
  EXPECT_FALSE(moves[2].inked);
  EXPECT_EQ(moves[2].pixel, (PixelDot{10, 21}));
  EXPECT_EQ(moves[3].dh, 127);
  EXPECT_EQ(moves[3].dv, 1);
  EXPECT_EQ(last, (PixelDot{137, 22}));
}

TEST_F(HandwritingInkTest, StagedInkIsMovedInBlocksAndAMergeAfterAFlushStillMerges) {
  // 165 long moves fill the staging to byte 503; the next short move reaches
  // the flush position, and the move after it merges across the flush.
  std::vector<Step> steps;
  InkBytes expected = Start(2560, 5120);
  for (int i = 0; i < 165; ++i) {
    const int16_t dh = i % 2 == 0 ? 100 : -100;
    steps.push_back({dh, 0});
    expected.insert(expected.end(), {0x80, uint8_t(dh), 0x00});
  }
  steps.push_back({0, 5});
  steps.push_back({0, -4});
  expected.insert(expected.end(), {0x01, 0x00});
  EXPECT_EQ(Stroke(steps), expected);
  EXPECT_EQ(length, 8u + 495 + 2);
}

TEST_F(HandwritingInkTest, InkLongerThanTwentyThousandBytesOverflowsAndTheBufferShrinksBack) {
  // Start, 6663 long moves, s short ones and the end byte: 20000 + s - 2.
  for (uint32_t shorts : {2u, 3u}) {
    SCOPED_TRACE(shorts);
    std::vector<Step> steps;
    InkBytes expected = Start(2560, 5120);
    for (int i = 0; i < 6663; ++i) {
      const int16_t dv = i % 2 == 0 ? -100 : 100;
      steps.push_back({0, dv});
      expected.insert(expected.end(), {0x80, 0x00, uint8_t(dv)});
    }
    for (uint32_t i = 0; i < shorts; ++i) {
      steps.push_back({5, 0});
      expected.push_back(0x50);
    }
    expected.push_back(0x00);
    StrokeInk ink(staging, inkBuffer);
    ASSERT_EQ(Stroke(steps), expected);
    EXPECT_EQ(length, 19998 + shorts);
    EXPECT_EQ(StrokeInk::Overflowed(length), shorts == 3);
    EXPECT_GE(Object_ExtraSize(inkBuffer), length);
    ink.Reuse();
    EXPECT_EQ(Object_ExtraSize(inkBuffer), kInkStagingBytes);
  }
}

TEST_F(HandwritingInkTest, TheSystemsScribbleCodeReadsTheInkAsTheInkedPath) {
  // A wandering path of short, long, skipped and merging samples, long
  // enough to be flushed several times.
  std::vector<Step> steps;
  for (int i = 0; i < 4000; ++i) {
    const int16_t dh = int16_t((i * 7) % 15 - 7), dv = int16_t((i * 5) % 13 - 6);
    steps.push_back(i % 97 == 0 ? Step{int16_t(dh * 40), int16_t(-dv * 30)} : Step{dh, dv});
  }
  const Dot start{2560, 5120}, origin{1000, 2000};
  const InkBytes ink = Stroke(steps, start, origin);
  ASSERT_GT(length, 3 * kInkStagingBytes);
  const Address copy = NewLockedBufferWithoutReferences(length);
  Board::WriteBytes(copy, ink.data(), length);
  EXPECT_EQ(scribble_ink::CheckStrokeStream(copy, length), nullptr);
  EXPECT_EQ(scribble_ink::StrokeCount(copy, length), 1u);
  // The points the ink reaches, relative to the origin: a merged move
  // replaces the one before it, so the point between them is not kept.
  std::vector<Dot> points = {Dot{start.h - origin.h, start.v - origin.v}};
  for (const StrokeInk::Move& m : moves) {
    if (!m.inked) continue;
    const Dot reached{start.h - origin.h + (m.pixel.h - 10) * scribble_ink::kOffsetUnit,
                      start.v - origin.v + (m.pixel.v - 20) * scribble_ink::kOffsetUnit};
    if (m.drawFrom == staging + kInkScratchPosition)
      points.back() = reached;
    else
      points.push_back(reached);
  }
  Box expected{points[0].h, points[0].v, points[0].h, points[0].v};
  for (const Dot& p : points)
    expected = Box{std::min(expected.left, p.h), std::min(expected.top, p.v), std::max(expected.right, p.h),
                   std::max(expected.bottom, p.v)};
  Box extent;
  ASSERT_TRUE(scribble_ink::InkExtent(copy, length, &extent));
  EXPECT_EQ(extent, expected);
  DestroyLockedBuffer(copy);
}

TEST_F(HandwritingInkTest, DirectionClassesJoinOppositeMovesButNotLeftAndRight) {
  struct Case {
    uint8_t move, directionClass;
  };
  const Case cases[] = {
      {0x11, 0x11}, {0xFF, 0x11},                // (1, 1) and (-1, -1)
      {0x03, 0x01}, {0x0B, 0x01}, {0x07, 0x01},  // every vertical move
      {0x21, 0x21}, {0xCE, 0x21}, {0x63, 0x21},  // (2, 1), (-4, -2), (6, 3)
      {0x50, 0x10}, {0xD0, 0xF0}, {0x80, 0xF0},  // right, left, left by 8
      {0x00, 0x00},                              // no move
      {0xEA, 0x13}, {0x3D, 0x1F}, {0x1F, 0x1F},  // (-2, -6) turned, (3, -3) reduced
      {0x81, 0x81}, {0x8D, 0x8D},                // dh -8 with an odd dv keeps its form
      {0x82, 0x4F},                              // (-8, 2) reduces and turns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.move));
    EXPECT_EQ(DirectionClass(c.move), c.directionClass);
  }
}

TEST_F(HandwritingInkTest, EveryShortMoveSharesItsClassWithItsOppositeAndItsMultiples) {
  const auto packed = [](int32_t dh, int32_t dv) { return uint8_t(((dh & 0xF) << 4) | (dv & 0xF)); };
  for (int32_t dh = -7; dh <= 7; ++dh)
    for (int32_t dv = -7; dv <= 7; ++dv) {
      if (dh == 0 && dv == 0) continue;
      SCOPED_TRACE(testing::Message() << "(" << dh << ", " << dv << ")");
      const uint8_t c = DirectionClass(packed(dh, dv));
      if (dv != 0) {
        EXPECT_EQ(DirectionClass(packed(-dh, -dv)), c);
      } else {
        EXPECT_EQ(c, dh > 0 ? 0x10 : 0xF0);
      }
      for (int32_t k = 2; k * std::abs(dh) <= 7 && k * std::abs(dv) <= 7; ++k)
        EXPECT_EQ(DirectionClass(packed(k * dh, k * dv)), c) << "times " << k;
      // The class is itself a move that points right, or straight down.
      const int32_t ch = (c >> 4) >= 8 ? (c >> 4) - 16 : (c >> 4), cv = (c & 15) >= 8 ? (c & 15) - 16 : (c & 15);
      EXPECT_EQ(int64_t(ch) * dv, int64_t(cv) * dh);
      if (dv != 0) {
        EXPECT_TRUE(ch > 0 || (ch == 0 && cv == 1));
      }
    }
}

TEST_F(HandwritingInkTest, TheStrokeRecordHoldsItsHeaderAndEveryPoint) {
  StrokeRecord record;
  record.Start(Dot{10, 20});
  record.Add(Dot{5, 30});
  record.Add(Dot{40, -2});
  record.Add(Dot{12, 21});
  EXPECT_EQ(record.Bounds(), (Box{5, -2, 40, 30}));
  const RAMReference list = record.Finish(Dot{100, 200});
  const std::vector<int32_t> expected = {8, 100, 200, 5, -2, 40, 30, 4, 10, 20, 5, 30, 40, -2, 12, 21};
  ASSERT_EQ(uint32_t(ObjectMethod(list.Value(), operation_Count)), expected.size());
  for (uint32_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(int32_t(ObjectMethod(list.Value(), operation_IntegerAt, Arguments(i + 1))), expected[i]) << i + 1;
}

TEST_F(HandwritingInkTest, AStrokeIsFullOnceItHoldsMoreThanTwoThousandPoints) {
  StrokeRecord record;
  record.Start(Dot{0, 0});
  for (int32_t i = 1; i < 2000; ++i) record.Add(Dot{i, 0});
  EXPECT_EQ(record.PointCount(), 2000u);
  EXPECT_FALSE(record.Full());
  record.Add(Dot{0, 1});
  EXPECT_TRUE(record.Full());
}

TEST_F(HandwritingInkTest, AStrokeViewLeavesRoomForThePenAndAPixelPastTheInk) {
  EXPECT_EQ(StrokeViewBounds(Box{10, 20, 50, 60}, 3, 5), (Box{9, 18, 51 + 256, 62 + 256}));
}

}  // namespace
