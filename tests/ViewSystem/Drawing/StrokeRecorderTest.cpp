// Recording pen samples into a stroke: the two-pixel threshold, merging
// within a slope class, long moves, the dot of a tap, and the local buffer
// handed over in pieces without losing a merge across the cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ViewSystem/Drawing/StrokeRecorder.h"

namespace {

using namespace stroke_recorder;
using Bytes = std::vector<uint8_t>;

const Bytes kStart = {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00};  // (2560, 5120)

// The stroke recorded from (10, 20) through the samples.
Bytes Record(const std::vector<PixelDot>& samples, uint32_t* pieces = nullptr) {
  Bytes out;
  uint32_t count = 0;
  StrokeRecorder recorder({10, 20}, {2560, 5120}, [&](const uint8_t* bytes, uint32_t n) {
    out.insert(out.end(), bytes, bytes + n);
    ++count;
  });
  PixelDot moved{};
  for (PixelDot p : samples) recorder.AddSample(p, &moved);
  const uint32_t length = recorder.Finish();
  EXPECT_EQ(length, out.size());
  if (pieces != nullptr) *pieces = count;
  return out;
}

Bytes After(Bytes moves) {
  Bytes all = kStart;
  all.insert(all.end(), moves.begin(), moves.end());
  all.push_back(0x00);
  return all;
}

TEST(StrokeRecorderTest, SlopeClassesPointRightOrDown) {
  struct Case {
    uint8_t move, slope;
  } cases[] = {{0x10, 0x10}, {0xF0, 0xF0}, {0x20, 0x10}, {0xD0, 0xF0}, {0x01, 0x01}, {0x0F, 0x01}, {0x22, 0x11},
               {0xDD, 0x11}, {0x1F, 0x1F}, {0xF1, 0x1F}, {0x42, 0x21}, {0xCE, 0x21}, {0x36, 0x12}, {0x00, 0x00}};
  for (const Case& c : cases) EXPECT_EQ(SlopeClass(c.move), c.slope) << std::hex << int(c.move);
}

TEST(StrokeRecorderTest, SamplesBecomeMovesAsThePenGoes) {
  std::vector<PixelDot> line;
  for (int16_t h = 11; h <= 24; ++h) line.push_back({h, 20});
  struct Case {
    const char* what;
    std::vector<PixelDot> samples;
    Bytes moves;
  } cases[] = {
      {"a tap is a dot", {}, {0x10}},
      {"a pixel's wobble is no move", {{11, 21}, {9, 19}, {10, 20}}, {0x10}},
      {"a 14-pixel line, a move every two pixels", line, {0x60, 0x60, 0x20}},
      {"(3, 3) then (-2, -2): one slope, merged", {{13, 23}, {11, 21}}, {0x11}},
      {"(0, 3) then (0, -2)", {{10, 23}, {10, 21}}, {0x01}},
      {"(3, 0) then (-2, 0): right and left differ", {{13, 20}, {11, 20}}, {0x30, 0xE0}},
      {"(3, 0) then (0, 2)", {{13, 20}, {13, 22}}, {0x30, 0x02}},
      {"(3, 3) then (-3, -3) would sum to nothing", {{13, 23}, {10, 20}}, {0x33, 0xDD}},
      {"a 200-pixel jump is clamped", {{210, 25}}, {0x80, 127, 5}},
      {"nothing merges into a long move", {{20, 20}, {22, 20}}, {0x80, 10, 0, 0x20}},
      {"the pen goes on from the clamped end", {{210, 20}, {139, 20}}, {0x80, 127, 0, 0x20}},
  };
  for (const Case& c : cases) EXPECT_EQ(Record(c.samples), After(c.moves)) << c.what;
}

TEST(StrokeRecorderTest, ALongStrokeIsHandedOverInPiecesThatStillMerge) {
  // Alternating down and right moves never merge: one byte a sample, so
  // 496 of them fill the buffer to 504 bytes, the last a move right.
  std::vector<PixelDot> samples;
  PixelDot p{10, 20};
  for (int i = 0; i < 496; ++i) {
    p = i % 2 == 0 ? PixelDot{p.h, int16_t(p.v + 2)} : PixelDot{int16_t(p.h + 2), p.v};
    samples.push_back(p);
  }
  uint32_t pieces = 0;
  Bytes expected = Record(samples, &pieces);
  EXPECT_EQ(pieces, 1u);
  ASSERT_EQ(expected.size(), 505u);
  EXPECT_EQ(expected[503], 0x20);
  // One more move right: the buffer is handed over but for its last byte,
  // into which the move then merges.
  samples.push_back({int16_t(p.h + 2), p.v});
  const Bytes recorded = Record(samples, &pieces);
  EXPECT_EQ(pieces, 2u);
  expected[503] = 0x40;
  EXPECT_EQ(recorded, expected);
}

}  // namespace
