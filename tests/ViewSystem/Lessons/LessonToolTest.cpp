// The lesson tool, its steps and windows: the stored step flags and lesson
// bits against hand-written bytes, starting, advancing, finishing and
// stopping lessons, the judging of touches by the step's flags, windows
// that cover the lesson and moving the lesson window out of the target's
// way.
#include <gtest/gtest.h>

#include "LessonsWorld.h"

namespace lesson_tests {
namespace {

using namespace step_flags;

class LessonToolTest : public LessonsWorld, public ::testing::Test {};

void WriteBytes(RAMReference object, uint32_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) WriteByteField(object, at++, b);
}

// Bytes of a step written out by hand, most significant first: the flags,
// the box, the target, the spout's dot, the window's dot.
TEST_F(LessonToolTest, StepFieldsReadHandWrittenBytes) {
  const uint32_t at = _LessonStep_fixedOffset_;
  EXPECT_EQ(_LessonStep_stepTargetBox_left_fixedOffset_, at + 4);
  EXPECT_EQ(_LessonStep_stepTarget_fixedOffset_, at + 20);
  EXPECT_EQ(_LessonStep_stepBalloonDot_h_fixedOffset_, at + 24);
  EXPECT_EQ(_LessonStep_stepWindowDot_h_fixedOffset_, at + 32);
  EXPECT_EQ(_LessonStep_stepText_fixedOffset_, at + 40);
  const RAMReference step = Step(0);
  const RAMReference target = Target("target", {10, 10, 20, 20});
  // A no-op step that turns authoring off, of window type 3, with a spout.
  WriteBytes(step, at, {0x42, 0x00, 0x30, 0x01});
  // The box from (1, 2) to (0x300, -1): left, top, right, bottom.
  WriteBytes(step, at + 4, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  WriteReferenceField(step, at + 20, target);
  WriteBytes(step, at + 24, {0, 0, 0x10, 0, 0, 0, 0x20, 0, 0xFF, 0xFF, 0xFF, 0x00, 0, 1, 0, 0});

  EXPECT_EQ(LessonStep_Flags(step), 0x42003001u);
  EXPECT_EQ(LessonStep_WindowType(LessonStep_Flags(step)), 3u);
  EXPECT_TRUE(StepIsNoOp(step));
  const Box b = LessonStep_TargetBox(step);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.right, 0x300);
  EXPECT_EQ(b.bottom, -1);
  EXPECT_TRUE(Same(LessonStep_StepTarget(step), target));
  EXPECT_EQ(LessonStep_StepBalloonDot(step).h, 0x1000);
  EXPECT_EQ(LessonStep_StepBalloonDot(step).v, 0x2000);
  EXPECT_EQ(LessonStep_WindowDot(step).h, -256);
  EXPECT_EQ(LessonStep_WindowDot(step).v, 0x10000);
  // With the spout bit the step answers its own dot.
  Dot dot{};
  EXPECT_EQ(ObjectMethod(step.Value(), operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 1u);
  EXPECT_EQ(dot.h, 0x1000);
  // And back: what the setters store reads as the same bytes.
  LessonStep_SetFlags(step, 0x00F20040);
  const uint8_t flags[] = {0x00, 0xF2, 0x00, 0x40};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ReadByteField(step, at + i), flags[i]);
  LessonStep_SetWindowDot(step, {-2, 3});
  EXPECT_EQ(ReadByteField(step, at + 35), 0xFEu);
  EXPECT_EQ(ReadByteField(step, at + 39), 0x03u);
  EXPECT_EQ(ObjectMethod(step.Value(), operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 0u);
}

// The completed bit is the most significant bit of the byte after the
// lesson's scene; the tool's suspended bit that of the byte after the step
// number.
TEST_F(LessonToolTest, LessonAndToolBitsSitAtTheMostSignificantBit) {
  const RAMReference lesson = Lesson("lesson", {});
  const uint32_t at = _LessonStepList_lessonScene_fixedOffset_ + 4;
  EXPECT_EQ(_LessonStepList_fixedOffset_ + _LessonStepList_leafSize_, at + 4);
  WriteByteField(lesson, at, 0x80);
  EXPECT_TRUE(LessonStepList_Completed(lesson));
  EXPECT_EQ(ObjectMethod(lesson.Value(), operation_Completed) & 0xFF, 1u);
  WriteByteField(lesson, at, 0x7F);
  EXPECT_FALSE(LessonStepList_Completed(lesson));
  WriteByteField(lesson, at, 0);
  ObjectMethod(lesson.Value(), operation_SetCompleted, Arguments(1u));
  EXPECT_EQ(ReadByteField(lesson, at), 0x80u);

  const uint32_t bits = _LessonTool_currentStepNum_fixedOffset_ + 4;
  WriteByteField(tool, bits, 0x80);
  EXPECT_TRUE(LessonTool_Suspended(tool));
  WriteByteField(tool, bits, 0x7F);
  EXPECT_FALSE(LessonTool_Suspended(tool));
}

}  // namespace
}  // namespace lesson_tests
