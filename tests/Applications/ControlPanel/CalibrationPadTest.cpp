// The calibration pad's arithmetic and stages. The targets are the system
// image's: 23 pixels in from the top-left and bottom-right corners of a
// 480 x 320 screen of 256-unit pixels, and the centre twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Applications/ControlPanel/CalibrationPad.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

constexpr Dot kPixel{256, 256};
constexpr Box kScreen{0, 0, 122880, 81920};
constexpr Dot kFirst{5888, 5888};
constexpr Dot kSecond{116992, 76032};
constexpr Dot kCentre{61440, 40960};

// The oracle: the straight line through the two readings, taken out to
// each edge in exact rational arithmetic and rounded to the nearest unit.
int32_t ExtrapolatedEdge(int32_t r1, int32_t r2, int32_t o1, int32_t o2, int32_t edge) {
  const double slope = double(r2 - r1) / double(o2 - o1);
  const double value = r1 + slope * double(edge - o1);
  return int32_t(value < 0 ? value - 0.5 : value + 0.5);
}

TEST(CalibrationPadTest, TwoReadingsCommitTheEdgeReadingsInTheOrderHMinVMinHMaxVMax) {
  struct Case {
    const char* name;
    Dot minReading, maxReading;
    RawBounds expected;  // worked out by hand, each division truncating
  } cases[] = {
      // 2 raw units a pixel on both axes: 23 pixels are 46 units exactly.
      {"an exact two units a pixel", {146, 246}, {1014, 794}, {{100, 200}, {1060, 840}}},
      // kH = 850 x 262144 / 111104 = 2005, kV = 650 x 262144 / 70144 = 2429;
      // 5888 x 2005 / 256 / 1024 = 45, 5888 x 2429 / 256 / 1024 = 54.
      {"a scale that truncates", {150, 220}, {1000, 870}, {{105, 166}, {1045, 924}}},
      // A converter wired the other way round: the readings fall across the
      // screen, and the truncation goes toward zero on the negative scale.
      {"readings falling across the screen", {959, 885}, {136, 212}, {{1002, 941}, {93, 156}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RawBounds> bounds = CommittedBounds(c.minReading, c.maxReading, kFirst, kSecond, kScreen, kPixel);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(*bounds, c.expected);
    // Within a unit of the exact line through the readings.
    const int32_t oracle[4] = {
        ExtrapolatedEdge(c.minReading.h, c.maxReading.h, kFirst.h, kSecond.h, kScreen.left),
        ExtrapolatedEdge(c.minReading.v, c.maxReading.v, kFirst.v, kSecond.v, kScreen.top),
        ExtrapolatedEdge(c.minReading.h, c.maxReading.h, kFirst.h, kSecond.h, kScreen.right),
        ExtrapolatedEdge(c.minReading.v, c.maxReading.v, kFirst.v, kSecond.v, kScreen.bottom)};
    const int32_t got[4] = {bounds->min.h, bounds->min.v, bounds->max.h, bounds->max.v};
    for (int i = 0; i < 4; ++i) EXPECT_LE(std::abs(got[i] - oracle[i]), 1) << "value " << i;
    // The committed bounds expect the readings back at the targets.
    EXPECT_TRUE(CloseEnough(*bounds, c.minReading, kFirst, 1, kPixel));
    EXPECT_TRUE(CloseEnough(*bounds, c.maxReading, kSecond, 1, kPixel));
  }
}

// Touching the two targets exactly where a converter's bounds put them and
// committing gives those bounds back, to the unit the truncations lose:
// the chip revisions' defaults, and a converter wired the other way round.
TEST(CalibrationPadTest, ReadingsWhereBoundsExpectThemCommitThoseBoundsBack) {
  const RawBounds converters[] = {
      {{136, 212}, {959, 885}}, {{28, 65}, {751, 763}}, {{148, 191}, {1023, 1023}}, {{959, 885}, {136, 212}}};
  for (const RawBounds& converter : converters) {
    SCOPED_TRACE(testing::Message() << converter.min.h << " ... " << converter.max.h);
    const Dot first = ExpectedRawPoint(converter, kFirst, kPixel);
    const Dot second = ExpectedRawPoint(converter, kSecond, kPixel);
    const std::optional<RawBounds> bounds = CommittedBounds(first, second, kFirst, kSecond, kScreen, kPixel);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_LE(std::abs(bounds->min.h - converter.min.h), 1);
    EXPECT_LE(std::abs(bounds->min.v - converter.min.v), 1);
    EXPECT_LE(std::abs(bounds->max.h - converter.max.h), 1);
    EXPECT_LE(std::abs(bounds->max.v - converter.max.v), 1);
  }
}

TEST(CalibrationPadTest, TargetsThatShareACoordinateOrAnEmptyPixelCommitNothing) {
  EXPECT_FALSE(CommittedBounds({146, 246}, {1014, 794}, kFirst, {kFirst.h, kSecond.v}, kScreen, kPixel));
  EXPECT_FALSE(CommittedBounds({146, 246}, {1014, 794}, kFirst, {kSecond.h, kFirst.v}, kScreen, kPixel));
  EXPECT_FALSE(CommittedBounds({146, 246}, {1014, 794}, kFirst, kSecond, kScreen, {0, 256}));
}

TEST(CalibrationPadTest, ACalibrationTouchMissesBeyond175RawUnitsOnEitherAxis) {
  const RawBounds bounds{{136, 212}, {959, 885}};
  // 5888 x 823 / 122880 + 136 = 175, 5888 x 673 / 81920 + 212 = 260.
  const Dot expected = ExpectedRawPoint(bounds, kFirst, kPixel);
  ASSERT_EQ(expected, (Dot{175, 260}));
  struct Case {
    Dot raw;
    bool close;
  } cases[] = {
      {{175, 260}, true},        {{175 + 175, 260}, true},  {{175, 260 - 175}, true},
      {{175 - 175, 260 + 175}, true}, {{175 + 176, 260}, false}, {{175, 260 - 176}, false},
      {{175 - 176, 260 + 176}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw.h << ", " << c.raw.v);
    EXPECT_EQ(CloseEnough(bounds, c.raw, kFirst, kUntrainedRawMissTolerance, kPixel), c.close);
  }
}

TEST(CalibrationPadTest, ACheckingTouchHitsWithin2560UnitsOfTheTarget) {
  struct Case {
    Dot point;
    bool hit;
  } cases[] = {
      {kCentre, true},
      {{kCentre.h + 2560, kCentre.v - 2560}, true},
      {{kCentre.h - 2561, kCentre.v}, false},
      {{kCentre.h, kCentre.v + 2561}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckTouchHits(c.point, kCentre), c.hit);
}

TEST(CalibrationPadTest, TheStageTable) {
  struct Case {
    const char* name;
    uint32_t stage;
    bool hit;
    StageStep step;
  } cases[] = {
      {"idle: a touch opens stage 1", 0, true, {.stage = 1, .redraw = true}},
      {"hit at 1: to 2", 1, true, {.stage = 2, .redraw = true}},
      {"hit at 2: to 3, the indicator back on", 2, true, {.stage = 3, .redraw = true, .indicatorOn = true}},
      {"hit at 3: complete, the stage kept", 3, true, {.stage = 3, .redraw = true, .complete = true}},
      {"hit at 4: complete, the stage kept", 4, true, {.stage = 4, .redraw = true, .complete = true}},
      {"miss at 1: honk, stay at 1", 1, false, {.stage = 1, .honk = true, .redraw = true, .indicatorOff = true}},
      {"miss at 2: honk, back to 1", 2, false, {.stage = 1, .honk = true, .redraw = true, .indicatorOff = true}},
      {"miss at 3: to 4 without redrawing", 3, false, {.stage = 4, .honk = true}},
      {"miss at 4: back to 1", 4, false, {.stage = 1, .honk = true, .redraw = true, .indicatorOff = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StepAfterTouch(c.stage, c.hit), c.step);
  }
}

TEST(CalibrationPadTest, UpsideDownTheTwoCalibrationStagesSwapTheirDots) {
  const uint32_t upright[] = {0, 1, 2, 3, 4};
  const uint32_t turned[] = {0, 2, 1, 3, 4};
  for (uint32_t stage = 0; stage <= 4; ++stage) {
    EXPECT_EQ(JudgedDot(stage, false), upright[stage]);
    EXPECT_EQ(JudgedDot(stage, true), turned[stage]);
  }
}

// Touches through the stages on revision 0's default bounds, where the
// targets' readings are (175, 260) at the first dot and (919, 836) at the
// second.
constexpr CalibrationTargets kTargets{{kFirst, kSecond, kCentre, kCentre}, kScreen, kPixel};
constexpr RawBounds kDefaults{{136, 212}, {959, 885}};
constexpr Dot kAtFirst{175, 260};
constexpr Dot kAtSecond{919, 836};

TEST(CalibrationPadTest, TouchesMoveThroughTheStagesAndTheSecondReadingCommits) {
  struct Touch {
    Dot raw;
    Dot start;
    uint32_t stageAfter;
    bool honk = false;
    bool commits = false;
    bool complete = false;
  };
  const Dot near{kCentre.h + 2560, kCentre.v - 2560};
  const Dot far{kCentre.h + 2561, kCentre.v};
  struct Case {
    const char* name;
    std::vector<Touch> touches;
  } cases[] = {
      {"two readings and a check", {{kAtFirst, {}, 2}, {kAtSecond, {}, 3, false, true}, {{}, near, 3, false, false, true}}},
      {"176 raw units off the first target", {{{kAtFirst.h + 176, kAtFirst.v}, {}, 1, true}, {kAtFirst, {}, 2}}},
      {"a miss at the second target starts again",
       {{kAtFirst, {}, 2}, {{kAtSecond.h, kAtSecond.v - 176}, {}, 1, true}, {kAtFirst, {}, 2}}},
      {"a missed check checks again at the fourth dot",
       {{kAtFirst, {}, 2}, {kAtSecond, {}, 3, false, true}, {{}, far, 4, true}, {{}, near, 4, false, false, true}}},
      {"two missed checks start again with the readings kept",
       {{kAtFirst, {}, 2}, {kAtSecond, {}, 3, false, true}, {{}, far, 4, true}, {{}, far, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalibrationReadings readings{.stage = 1};
    for (size_t i = 0; i < c.touches.size(); ++i) {
      SCOPED_TRACE(i);
      const Touch& t = c.touches[i];
      const TouchJudgement judgement = JudgeCalibrationTouch(readings, kTargets, kDefaults, t.raw, t.start, false);
      EXPECT_EQ(readings.stage, t.stageAfter);
      EXPECT_EQ(judgement.step.honk, t.honk);
      EXPECT_EQ(judgement.step.complete, t.complete);
      EXPECT_EQ(judgement.committed.has_value(), t.commits);
      if (t.commits) {
        EXPECT_EQ(*judgement.committed, CommittedBounds(kAtFirst, kAtSecond, kFirst, kSecond, kScreen, kPixel));
      }
    }
  }
  // A miss keeps the readings the hits stored.
  CalibrationReadings readings{.stage = 1};
  JudgeCalibrationTouch(readings, kTargets, kDefaults, kAtFirst, {}, false);
  JudgeCalibrationTouch(readings, kTargets, kDefaults, {0, 0}, {}, false);
  EXPECT_EQ(readings.stage, 1u);
  EXPECT_EQ(readings.minCorrection, kAtFirst);
  EXPECT_EQ(readings.maxCorrection, (Dot{}));
}

// Upside down the first target shows at the second dot's physical place:
// its reading is judged against the second dot and kept as maxCorrection,
// and the bounds come out as an upright screen's touched at the same
// places.
TEST(CalibrationPadTest, UpsideDownTheFirstReadingIsTheMaximumAndTheBoundsAreTheSame) {
  CalibrationReadings readings{.stage = 1};
  EXPECT_EQ(JudgeCalibrationTouch(readings, kTargets, kDefaults, kAtFirst, {}, true).step.stage, 1u)
      << "the first dot's reading misses the second dot";
  JudgeCalibrationTouch(readings, kTargets, kDefaults, kAtSecond, {}, true);
  EXPECT_EQ(readings.stage, 2u);
  EXPECT_EQ(readings.maxCorrection, kAtSecond);
  EXPECT_EQ(readings.minCorrection, (Dot{}));
  const TouchJudgement judgement = JudgeCalibrationTouch(readings, kTargets, kDefaults, kAtFirst, {}, true);
  EXPECT_EQ(readings.minCorrection, kAtFirst);
  ASSERT_TRUE(judgement.committed.has_value());
  EXPECT_EQ(*judgement.committed, CommittedBounds(kAtFirst, kAtSecond, kFirst, kSecond, kScreen, kPixel));
}

// A touch server of a test class whose four setters record their calls.
class CalibrationCommitTest : public ::testing::Test {
 protected:
  static constexpr ClassNumber kRecordingServerClass{2080};
  CalibrationCommitTest() {
    world.classes.DefineClass(kRecordingServerClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(0x130f, MethodCode<60>()), NativeEntry(0x1311, MethodCode<61>()),
                                              NativeEntry(0x1313, MethodCode<62>()),
                                              NativeEntry(0x1315, MethodCode<63>())}});
    world.SetFixedWords(kRecordingServerClass, 0);
    gCurrentCluster = world.NewCluster();
    iTouchServer = Object_NewTransient(kRecordingServerClass, 0);
    ClassWorldFixture::ClearCalls();
  }
  ~CalibrationCommitTest() override {
    iTouchServer = RAMReference();
    gCurrentCluster = RAMReference();
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(CalibrationCommitTest, TheServerGetsTheBoundsInOrderAndTheVaultKeepsThemValid) {
  const VaultRecord before = VaultWorkingCopy();
  ReadVaultFields(before);
  const uint32_t reason = before.ShutdownReason();
  gShouldCommitSoonFlag = 0;
  const std::optional<RawBounds> bounds = CommittedBounds({150, 220}, {1000, 870}, kFirst, kSecond, kScreen, kPixel);
  ASSERT_TRUE(bounds.has_value());
  CommitCalibration(*bounds);
  const auto& calls = ClassWorldFixture::Calls();
  ASSERT_EQ(calls.size(), 4u);
  const int methods[4] = {60, 61, 62, 63};
  const uint32_t values[4] = {105, 166, 1045, 924};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].method, methods[i]) << "h min, v min, h max, v max";
    EXPECT_EQ(calls[i].receiver, iTouchServer.Value());
    EXPECT_EQ(uint32_t(calls[i].arguments.words[0]), values[i]);
  }
  const VaultRecord vault = TheVault();
  EXPECT_TRUE(VaultIsValid());
  EXPECT_TRUE(vault.Flag1(VaultRecord::calibrationValid));
  for (uint32_t side = 0; side < 4; ++side) EXPECT_EQ(uint32_t(vault.Calibration(side)), values[side]) << side;
  EXPECT_EQ(vault.ShutdownReason(), reason) << "the rest of the vault is kept";
  EXPECT_NE(gShouldCommitSoonFlag, 0);
}

}  // namespace
