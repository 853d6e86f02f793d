/*
 * Checks the mapping between raw touch converter readings and screen points in both directions,
 * and the stored form of the calibration bounds. The mapping depends on two pieces of global
 * state, the screen geometry supplied through a hook and the current calibration; the fixture sets
 * both, and tests change them before calling ScaleRawTouchPoint or MicronToRaw. MicronToRawThrough
 * takes its calibration as an argument but still follows the geometry. A calibration lists the
 * minimum horizontal and vertical bounds, then the maximum ones, then two further values that do
 * not enter the results expected here.
 */
#include "Input/TouchCalibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/TouchConverter.h"

namespace {

constexpr Address kRecord = Board::kMainRAM.base + 0x6000;
// The screen is 122,880 by 81,920 units, and the last point on it is one unit less in each
// direction.
constexpr int32_t kWidth = 480 * 256;
constexpr int32_t kHeight = 320 * 256;

TouchScreenGeometry gScreen{kWidth, kHeight, false};
// Returns gScreen as it is at the moment of the call, so a test can turn the screen upside down
// without installing the hook again.
TouchScreenGeometry Screen() { return gScreen; }

class TouchCalibrationTest : public ::testing::Test {
 protected:
  TouchCalibrationTest() {
    Board::ResetTouchConverter();
    // gScreen outlives the fixture, and an earlier test may have left it upside down.
    gScreen = {kWidth, kHeight, false};
    SetTouchScreenGeometryHook(&Screen);
    SetCurrentTouchCalibration(DefaultTouchCalibration(0));
  }
  ~TouchCalibrationTest() override {
    // The hook and the calibration are global too, and would otherwise reach whatever test runs
    // next.
    SetTouchScreenGeometryHook(nullptr);
    SetCurrentTouchCalibration({});
    Board::ResetTouchConverter();
  }
};

TEST_F(TouchCalibrationTest, EachChipRevisionHasItsDefaults) {
  const TouchCalibration first{136, 212, 959, 885, 55, 55};
  const TouchCalibration second{28, 65, 751, 763, 500, 600};
  const TouchCalibration third{148, 191, 1023, 1023, 105, 95};
  // Indexed by revision: 2 and 4 share the second set, 3 and 5 the third, and the others fall back
  // to the first.
  const TouchCalibration expected[] = {first, first, second, third, second, third, first, first};
  for (uint32_t revision = 0; revision < 8; ++revision)
    EXPECT_EQ(DefaultTouchCalibration(revision), expected[revision]) << revision;
}

TEST_F(TouchCalibrationTest, TheBoundsRecordHasItsTwentyBytesInOrder) {
  // Four 32-bit big-endian bounds, 136 = 0x88, 212 = 0xD4, 959 = 0x3BF and 885 = 0x375, followed
  // by two 16-bit values. The last is 258 = 0x0102, so swapped bytes or swapped fields would show.
  const std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00, 0xD4, 0x00, 0x00,
                                      0x03, 0xBF, 0x00, 0x00, 0x03, 0x75, 0x00, 0x37, 0x01, 0x02};
  const TouchCalibration calibration{136, 212, 959, 885, 55, 258};
  // A mark right behind the record, which a store that is too wide would overwrite.
  Board::Store8(kRecord + 20, 0xEE);
  WriteCalibrationBounds(kRecord, calibration);
  std::vector<uint8_t> written(21);
  Board::ReadBytes(kRecord, written.data(), 21);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 20), bytes);
  EXPECT_EQ(written[20], 0xEE) << "nothing beyond the record";
  EXPECT_EQ(ReadCalibrationBounds(kRecord), calibration);
}

TEST_F(TouchCalibrationTest, RawPointsScaleIntoTheScreenPinnedAtItsEdges) {
  struct Case {
    const char* what;
    uint16_t x, y;
    bool upsideDown;
    Dot expected;
  };
  // The maximum scales to 823 x 122,880 / 823 = 122,880, one past the edge, hence the pinning.
  // Upside down, the finished result is mirrored: 122,879 - 61,365 = 61,514, which is kWidth -
  // 61,366.
  const Case cases[] = {
      {"the minimum", 136, 212, false, {0, 0}},
      {"below the minimum", 10, 20, false, {0, 0}},
      {"the maximum is pinned inside", 959, 885, false, {kWidth - 1, kHeight - 1}},
      {"beyond the maximum", 1023, 1023, false, {kWidth - 1, kHeight - 1}},
      // (547 - 136) x 122880 / 823 = 61365.3; (548 - 212) x 81920 / 673 = 40899.0
      {"in between", 547, 548, false, {61365, 40899}},
      {"upside down", 547, 548, true, {kWidth - 61366, kHeight - 40900}},
      {"upside down at the minimum", 136, 212, true, {kWidth - 1, kHeight - 1}},
  };
  for (const Case& c : cases) {
    gScreen.upsideDown = c.upsideDown;
    EXPECT_EQ(ScaleRawTouchPoint(c.x, c.y), c.expected) << c.what;
  }
}

// Raw readings reach the converter's full 16 bits, and a product of a raw
// span and the screen's extent in units passes 2^31 long before that: the
// mapping must not wrap round to the other edge or to 0.
TEST_F(TouchCalibrationTest, ReadingsFarBeyondTheBoundsOrWideBoundsScaleWithoutWrappingRound) {
  struct Case {
    const char* what;
    TouchCalibration calibration;
    uint16_t x, y;
    bool upsideDown;
    Dot expected;
  };
  const TouchCalibration narrow{0, 0, 1023, 1023, 55, 55};
  const TouchCalibration wide{0, 0, 65535, 65535, 55, 55};
  // 20,000 x 122,880 = 2,457,600,000 is beyond 2^31, and 65,535 x 122,880 is beyond 2^32, so the
  // readings would expose wrapping in signed and in unsigned 32-bit arithmetic. Upside down,
  // pinning comes before mirroring, which turns the far edge into 0.
  const Case cases[] = {
      {"the maximum of a 0 ... 1,023 calibration", narrow, 1023, 1023, false, {kWidth - 1, kHeight - 1}},
      {"20,000 over 0 ... 1,023", narrow, 20000, 20000, false, {kWidth - 1, kHeight - 1}},
      {"65,535 over 0 ... 1,023", narrow, 65535, 65535, false, {kWidth - 1, kHeight - 1}},
      {"20,000 over 0 ... 1,023 upside down", narrow, 20000, 20000, true, {0, 0}},
      // 40,000 x 122,880 / 65,535 = 75,001.1; 40,000 x 81,920 / 65,535 = 50,000.8
      {"a reading inside a wide calibration", wide, 40000, 40000, false, {75001, 50000}},
      {"the top of a wide calibration", wide, 65535, 65535, false, {kWidth - 1, kHeight - 1}},
  };
  for (const Case& c : cases) {
    SetCurrentTouchCalibration(c.calibration);
    gScreen.upsideDown = c.upsideDown;
    EXPECT_EQ(ScaleRawTouchPoint(c.x, c.y), c.expected) << c.what;
  }
  // And back: the screen's far corner over the wide calibration.
  SetCurrentTouchCalibration(wide);
  gScreen.upsideDown = false;
  // The expected values need 64 bits as well: 122,879 x 65,535 is far beyond 2^32. Both
  // coordinates come to 65,534, as the division drops the fraction.
  EXPECT_EQ(MicronToRaw({kWidth - 1, kHeight - 1}),
            (Dot{int32_t(int64_t(kWidth - 1) * 65535 / kWidth), int32_t(int64_t(kHeight - 1) * 65535 / kHeight)}));
}

TEST_F(TouchCalibrationTest, MicronToRawMapsTheScreenBackToConverterUnits) {
  EXPECT_EQ(MicronToRaw({0, 0}), (Dot{136, 212}));
  // The spans are 959 - 136 = 823 and 885 - 212 = 673; half of each, rounded down, gives (547,
  // 548).
  EXPECT_EQ(MicronToRaw({kWidth / 2, kHeight / 2}), (Dot{136 + 823 / 2, 212 + 673 / 2}));
  gScreen.upsideDown = true;
  // Mirrored first: (0, 0) is the far corner.
  EXPECT_EQ(MicronToRaw({0, 0}), (Dot{(kWidth - 1) * 823 / kWidth + 136, (kHeight - 1) * 673 / kHeight + 212}));
  EXPECT_EQ(MicronToRaw({kWidth - 1, kHeight - 1}), (Dot{136, 212}));
}

// Through a calibration of its own, whatever is in force: the simulator's
// pen reads its raw points through the chip revision's defaults.
TEST_F(TouchCalibrationTest, MicronToRawThroughAGivenCalibrationIgnoresTheCurrentOne) {
  // Bounds unlike any revision's defaults, so a result of 300 would betray that the current
  // calibration was used.
  SetCurrentTouchCalibration({300, 300, 700, 700, 55, 55});
  const TouchCalibration revision3 = DefaultTouchCalibration(3);  // 148 ... 1,023 and 191 ... 1,023
  EXPECT_EQ(MicronToRawThrough(revision3, {0, 0}), (Dot{148, 191}));
  // 23 x 256 = 5,888. Horizontally 5,888 x 875 / 122,880 = 41.9, cut to 41, plus 148 gives 189;
  // vertically 59 + 191 gives 250.
  EXPECT_EQ(MicronToRawThrough(revision3, {23 * 256, 23 * 256}), (Dot{23 * 256 * 875 / kWidth + 148, 23 * 256 * 832 / kHeight + 191}));
  EXPECT_EQ(MicronToRaw({0, 0}), (Dot{300, 300})) << "the current calibration is left alone";
  gScreen.upsideDown = true;
  EXPECT_EQ(MicronToRawThrough(revision3, {kWidth - 1, kHeight - 1}), (Dot{148, 191})) << "mirrored first";
}

TEST_F(TouchCalibrationTest, APairWithoutExtentMapsWithTheRevisionsDefaultPair) {
  // The fixture starts with revision 0's bounds. Revision 3 has different ones, so a replaced pair
  // (148 or 191) can be told from a kept one (136 or 212).
  Board::SetTouchChipRevision(3);  // defaults 148 ... 1,023 and 191 ... 1,023
  struct Case {
    const char* what;
    TouchCalibration calibration;
    Dot rawOfOrigin;
  };
  // Each direction is judged by itself: only the pair whose maximum is not above its minimum is
  // replaced, and the other stays in use. Equal bounds would otherwise mean a division by zero
  // when scaling.
  const Case cases[] = {
      {"equal horizontal bounds", {500, 212, 500, 885, 55, 55}, {148, 212}},
      {"reversed vertical bounds", {136, 900, 959, 300, 55, 55}, {136, 191}},
      {"both equal", {0, 0, 0, 0, 55, 55}, {148, 191}},
  };
  for (const Case& c : cases) {
    SetCurrentTouchCalibration(c.calibration);
    EXPECT_EQ(MicronToRaw({0, 0}), c.rawOfOrigin) << c.what;
    // 1,023 is at or above every maximum in use here, so both coordinates must end pinned at the
    // far corner.
    const Dot scaled = ScaleRawTouchPoint(1023, 1023);
    EXPECT_EQ(scaled, (Dot{kWidth - 1, kHeight - 1})) << c.what;
    // The replacement happens while mapping and is not written back.
    EXPECT_EQ(CurrentTouchCalibration(), c.calibration) << "the bounds are kept as set: " << c.what;
  }
}

}  // namespace
