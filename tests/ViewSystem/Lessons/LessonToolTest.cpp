// The lesson tool, its steps and windows: the stored step flags and lesson
// bits against hand-written bytes, starting, advancing, finishing and
// stopping lessons, the judging of touches by the step's flags, windows
// that cover the lesson and moving the lesson window out of the target's
// way.
#include <gtest/gtest.h>

#include "LessonsWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

namespace lesson_tests {
namespace {

using namespace step_flags;

// Checks the stored form of steps, lessons and the tool by writing raw bytes and reading them back
// through the accessors, then the other way round. A later fixture in the same tests runs whole
// lessons: it starts one, sends touches or operations to the tool and compares the event log and
// step number. The two halves rest on the same flags word, which the first half pins to its bytes
// and the second to its effects.
class LessonToolTest : public LessonsWorld, public ::testing::Test {};

// Writes the bytes to consecutive offsets from at on. The parameter is a copy, so the caller's
// offset stays where it was.
void WriteBytes(RAMReference object, uint32_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) WriteByteField(object, at++, b);
}

// Bytes of a step written out by hand, most significant first: the flags,
// the box, the target, the spout's dot, the window's dot.
TEST_F(LessonToolTest, StepFieldsReadHandWrittenBytes) {
  // The offsets follow from the sizes: 4 bytes of flags, 16 of box, 4 for the target reference and
  // 8 for each dot, so the text reference comes at 40. A field added or moved among them would
  // shift those after it.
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
  // Four signed 32-bit numbers: 0x1000, 0x2000, 0xFFFFFF00, which is -256, and 0x00010000, which
  // is 65536. The negative one would come out wrong if the reader did not keep the sign.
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
  // The operation fills in the dot through the pointer passed as a host word and says in the low
  // byte of its result whether the step has a dot of its own.
  EXPECT_EQ(ObjectMethod(step.Value(), operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 1u);
  EXPECT_EQ(dot.h, 0x1000);
  // And back: what the setters store reads as the same bytes.
  LessonStep_SetFlags(step, 0x00F20040);
  const uint8_t flags[] = {0x00, 0xF2, 0x00, 0x40};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ReadByteField(step, at + i), flags[i]);
  LessonStep_SetWindowDot(step, {-2, 3});
  // The window's dot starts at 32, so 35 and 39 are the low bytes of h and v. The value -2 is
  // stored as 0xFFFFFFFE, whose low byte is 0xFE.
  EXPECT_EQ(ReadByteField(step, at + 35), 0xFEu);
  EXPECT_EQ(ReadByteField(step, at + 39), 0x03u);
  // The flags just stored have the lowest bit clear, so the step no longer answers a dot although
  // its bytes are still there.
  EXPECT_EQ(ObjectMethod(step.Value(), operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 0u);
}

// The completed bit is the most significant bit of the byte after the
// lesson's scene; the tool's suspended bit that of the byte after the step
// number. There the object compiler packs them and the automatic accessors
// reach them.
TEST_F(LessonToolTest, LessonAndToolBitsSitAtTheMostSignificantBit) {
  const RAMReference lesson = Lesson("lesson", {});
  const uint32_t at = _LessonStepList_lessonScene_fixedOffset_ + 4;
  // The leaf ends four bytes after the start of the flag byte, so the single bit takes up a whole
  // word of the object.
  EXPECT_EQ(_LessonStepList_fixedOffset_ + _LessonStepList_leafSize_, at + 4);
  WriteByteField(lesson, at, 0x80);
  EXPECT_TRUE(LessonStepList_Completed(lesson));
  EXPECT_EQ(ObjectMethod(lesson.Value(), operation_Completed) & 0xFF, 1u);
  EXPECT_TRUE(AutomaticBitGet(lesson, _LessonStepList_completed_fixedOffset_));
  // Every bit but the top one is set here, so a reader that merely tested the byte for nonzero
  // would fail.
  WriteByteField(lesson, at, 0x7F);
  EXPECT_FALSE(LessonStepList_Completed(lesson));
  EXPECT_FALSE(AutomaticBitGet(lesson, _LessonStepList_completed_fixedOffset_));
  WriteByteField(lesson, at, 0);
  ObjectMethod(lesson.Value(), operation_SetCompleted, Arguments(1u));
  // From a zero byte the setter must give exactly 0x80, with no other bit touched.
  EXPECT_EQ(ReadByteField(lesson, at), 0x80u);

  // The same pair of patterns, 0x80 and 0x7F, for the tool's bit, read both by the routine and by
  // the automatic accessor.
  const uint32_t bits = _LessonTool_currentStepNum_fixedOffset_ + 4;
  WriteByteField(tool, bits, 0x80);
  EXPECT_TRUE(LessonTool_Suspended(tool));
  EXPECT_TRUE(AutomaticBitGet(tool, _LessonTool_suspended_fixedOffset_));
  WriteByteField(tool, bits, 0x7F);
  EXPECT_FALSE(LessonTool_Suspended(tool));
  EXPECT_FALSE(AutomaticBitGet(tool, _LessonTool_suspended_fixedOffset_));
}

}  // namespace
}  // namespace lesson_tests

namespace lesson_tests {
namespace {

using namespace step_flags;

// Holds two targets that do not overlap. Touches at (20, 20) fall in the first and touches at
// (110, 110) in the second.
class LessonRunTest : public LessonsWorld, public ::testing::Test {
 protected:
  LessonRunTest() {
    target = Target("target", {10, 10, 50, 30});
    other = Target("other", {100, 100, 140, 120});
  }
  // A lesson of the given first step and a plain second one, started.
  RAMReference Run(RAMReference first) {
    // The second step has no flags and so uses the horizontal window, which is why moving on from
    // a first step without a window type hides and shows "horizontal". The start's own events are
    // cleared, and a test sees only what follows.
    lesson = Lesson("tour", {first, Step(0)});
    Start(lesson);
    gEvents.clear();
    return lesson;
  }
  RAMReference target, other, lesson;
};

// An empty lesson counts as done and not as stopped: it is marked completed, no window shows, no
// scene changes and the touch tool stays in place.
TEST_F(LessonRunTest, ALessonWithoutStepsIsCompletedAtOnceAndTheToolIdles) {
  const RAMReference empty = Lesson("empty", {});
  Start(empty);
  EXPECT_TRUE(Completed(empty));
  EXPECT_TRUE(Running().IsNil());
  EXPECT_TRUE(Same(gTool, gTouchTool));
  EXPECT_FALSE(Has("show horizontal"));
  EXPECT_FALSE(Has("go to home"));
}

// The loop covers 0 to 15, and types above 3 give windows[0] instead of reading past the four
// windows.
TEST_F(LessonRunTest, WindowTypesFourToFifteenUseTheHorizontalWindow) {
  for (uint32_t type = 0; type < 16; ++type) {
    SCOPED_TRACE(type);
    const RAMReference step = Step(type << kWindowTypeShift);
    const RAMReference window = RAMReference(uint32_t(ObjectMethod(step.Value(), operation_LessonWindow)));
    EXPECT_TRUE(Same(window, windows[type <= 3 ? type : 0]));
  }
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(tool.Value(), operation_BootWindow))), windows[3]));
}

TEST_F(LessonRunTest, StepsShowInTurnAndNextStepPastTheLastCompletesWithoutAChangeOfScene) {
  const RAMReference second = Step(1u << kWindowTypeShift);
  lesson = Lesson("tour", {Step(kOnlyTarget | kTargetTouchAdvances, target), second});
  Start(lesson);
  EXPECT_TRUE(Has("tool lesson tool"));
  EXPECT_TRUE(Has("show horizontal"));
  EXPECT_EQ(StepNum(), 1u);
  EXPECT_TRUE(Same(LessonStepList_LessonScene(lesson), scene));
  gEvents.clear();
  Touch(target, {20, 20});
  // The order matters. The lesson window goes away and the touch tool takes over before the target
  // acts, and only then does the lesson tool return with the next step's window.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hide horizontal", "tool touch tool", "acts target",
                                                "tool lesson tool", "show vertical"}));
  EXPECT_EQ(StepNum(), 2u);
  EXPECT_TRUE(Same(LessonTool_CurrentStep(tool), second));
  EXPECT_FALSE(Completed(lesson));
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_NextStep);
  EXPECT_TRUE(Completed(lesson));
  EXPECT_TRUE(Running().IsNil());
  // Completion closes the window and gives the touch tool back without a "go to" event. Stopping
  // with AbortLesson, in contrast, returns to the lesson's scene.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hide vertical", "tool touch tool"}));
}

// One table over the flags of the first step: what a touch of the target,
// of another object, of a point in or out of the box, or of the window's
// buttons does, and whether the lesson moves on.
TEST_F(LessonRunTest, TheStepsFlagsJudgeEveryTouch) {
  struct Case {
    const char* what;
    uint32_t flags;
    const char* touched;  // target, other, next, done
    Dot at;
    std::vector<std::string> events;
    uint32_t stepAfter;
  };
  // Where a step carries two miss flags, the box wins: the second row sets the target flag as
  // well, yet only the blink follows the honk. That box is all zeros because the step was given
  // none. Without kOnlyTarget a touch elsewhere acts but does not move on. Next and Done get
  // through in spite of kOnlyTarget, and the step stays at 1 because here the button's act is only
  // logged. In the last row the tap comes before the window hides, while in the plain row the
  // window hides first.
  const Case cases[] = {
      {"only the target: elsewhere honks", kOnlyTarget | kTargetTouchAdvances, "other", {110, 110}, {"honk"}, 1},
      {"a miss blinks the box", kOnlyTarget | kMissBlinksTargetBox | kMissDrawsAttentionToTarget, "other", {110, 110},
       {"honk", "blink (0, 0, 0, 0) 3 x 125 ms"}, 1},
      {"a miss points at the target", kOnlyTarget | kMissDrawsAttentionToTarget, "other", {110, 110},
       {"honk", "attention to target"}, 1},
      {"a miss points at Next", kOnlyTarget | kMissDrawsAttentionToButton, "other", {110, 110},
       {"honk", "attention to horizontal next"}, 1},
      {"any touch acts", kTargetTouchAdvances, "other", {110, 110}, {"tool touch tool", "acts other", "tool lesson tool"}, 1},
      {"the target's touch acts and moves on", kTargetTouchAdvances, "target", {20, 20},
       {"hide horizontal", "tool touch tool", "acts target", "tool lesson tool", "show horizontal"}, 2},
      {"without 0x10 the target's touch only acts", 0, "target", {20, 20},
       {"tool touch tool", "acts target", "tool lesson tool"}, 1},
      {"Next passes through", kOnlyTarget | kMissDrawsAttentionToTarget, "next", {0, 0},
       {"tool touch tool", "acts horizontal next", "tool lesson tool"}, 1},
      {"Done passes through", kOnlyTarget, "done", {0, 0}, {"tool touch tool", "acts horizontal done", "tool lesson tool"}, 1},
      {"0x200 performs nothing", kOnlyTarget | kTargetTouchAdvances | kDontPerform | kKeepsWindow, "target", {20, 20},
       {"hide horizontal", "show horizontal"}, 2},
      {"0x400 taps at the start point", kOnlyTarget | kTargetTouchAdvances | kPerformAsTap | kKeepsWindow, "target",
       {22, 21}, {"tap target at (22, 21)", "hide horizontal", "show horizontal"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new lesson, and the abort at the end of the loop finishes it, so that no
    // running step carries over into the next row.
    Run(Step(c.flags, target));
    const std::string which = c.touched;
    // The rows set no window type, so the buttons come from windows[0].
    const RAMReference touched = which == "target"  ? target
                                 : which == "other" ? other
                                 : which == "next"  ? Button(windows[0], LessonWindowField::kNextButton)
                                                    : Button(windows[0], LessonWindowField::kDoneButton);
    Touch(touched, c.at);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(StepNum(), c.stepAfter);
    ObjectMethod(tool.Value(), operation_AbortLesson);
  }
}

TEST_F(LessonRunTest, TouchesByPlaceAdvanceInsideTheBoxAndHonkOutside) {
  // Boxes stored in a step are in 256ths of a pixel, while touches and the event log use whole
  // pixels. So 200 * 256 is logged as 200, and the point (210, 205) lies inside.
  const Box box{200 * 256, 200 * 256, 240 * 256, 220 * 256};
  Run(Step(kByPlace | kBoxTouchAdvances | kMissBlinksTargetBox, nilObject, box));
  // Both touches name the same object, so only the point can make the difference between a honk
  // and moving on.
  Touch(other, {110, 110});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk", "blink (200, 200, 240, 220) 3 x 125 ms"}));
  EXPECT_EQ(StepNum(), 1u);
  gEvents.clear();
  Touch(other, {210, 205});
  EXPECT_TRUE(Has("acts other"));
  EXPECT_EQ(StepNum(), 2u);
}

TEST_F(LessonRunTest, OnTheLastStepAMissPointsAtDone) {
  // With a single step the first is also the last, so the miss points at Done where an earlier
  // step points at Next.
  lesson = Lesson("tour", {Step(kOnlyTarget | kMissDrawsAttentionToButton, target)});
  Start(lesson);
  gEvents.clear();
  Touch(other, {110, 110});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk", "attention to horizontal done"}));
}

// Installed in gOnDispatch to run in the middle of a touch, as when the touched object itself ends
// the lesson.
void AbortFromTheTouch() { ObjectMethod(iLessonTool.Value(), operation_AbortLesson); }

TEST_F(LessonRunTest, ALastStepWhoseTouchEndsTheLessonStillCompletesIt) {
  lesson = Lesson("tour", {Step(kTargetTouchAdvances), Step(kOnlyTarget, target)});
  Start(lesson);
  ObjectMethod(tool.Value(), operation_NextStep);
  EXPECT_EQ(StepNum(), 2u);
  gOnDispatch = AbortFromTheTouch;
  // The abort arrives while the touch is still being handled. On step 2 of 2 the user has done
  // what was asked, so the lesson counts as completed although it was aborted.
  Touch(target, {20, 20});
  EXPECT_TRUE(Running().IsNil());
  EXPECT_TRUE(Completed(lesson));
  // Not so on an earlier step.
  const RAMReference again = Lesson("again", {Step(kOnlyTarget, target), Step(0)});
  Start(again);
  Touch(target, {20, 20});
  EXPECT_FALSE(Completed(again));
}

TEST_F(LessonRunTest, AWindowCoveringTheLessonTakesItsOwnTouchesAndHonksForOthers) {
  // The cover lies over the horizontal lesson window, which makes it the window that takes
  // touches. The target at (10, 10) is outside it.
  const RAMReference cover = Named(PlaceView(screen, {200, 150, 400, 250}, kWindowStandIn), "cover");
  const RAMReference field = Target("field", {210, 160, 260, 180}, cover);
  Run(Step(kOnlyTarget | kTargetTouchAdvances, target));
  Touch(field, {220, 170});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"tool touch tool", "acts field", "tool lesson tool"}));
  gEvents.clear();
  Touch(target, {20, 20});
  // Without the cover this touch would act and move on to step 2. With it the touch is refused,
  // and the box that blinks is the cover's, not the step's.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk", "blink (200, 150, 400, 250) 3 x 125 ms"}));
  EXPECT_EQ(StepNum(), 1u);
  // A step whose target lies in the window is judged as usual.
  ObjectMethod(tool.Value(), operation_AbortLesson);
  // Now the step's target is inside the cover, so the covering rule gives way to the step's flags:
  // a miss honks without blinking the cover, and the target's touch moves on.
  Run(Step(kOnlyTarget | kTargetTouchAdvances, field));
  Touch(other, {110, 110});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"honk"}));
  gEvents.clear();
  Touch(field, {220, 170});
  EXPECT_EQ(StepNum(), 2u);
}

TEST_F(LessonRunTest, AStepNeedingItsTargetOnScreenStopsBeforeShowingWhenItIsNot) {
  // Each of the three flags is tried alone with the spout bit, to show that any one of them is
  // enough to need the target on screen.
  for (uint32_t flag : {kSpoutAtTarget, kOnlyTarget, kMissDrawsAttentionToTarget}) {
    SCOPED_TRACE(flag);
    SetVisible(target, false);
    gEvents.clear();
    lesson = Lesson("tour", {Step(flag | kShowsSpout, target)});
    Start(lesson);
    // The check comes before the window is shown, so the user gets the announcement and never a
    // step that cannot be followed.
    EXPECT_FALSE(Has("show horizontal"));
    EXPECT_TRUE(Has("announce bad target (copy)"));
    EXPECT_TRUE(Running().IsNil());
    EXPECT_FALSE(Completed(lesson));
    SetVisible(target, true);
  }
  // A target inside the lesson window counts as shown; without those bits
  // a hidden target does not matter.
  SetVisible(target, false);
  lesson = Lesson("tour", {Step(kTargetTouchAdvances, target), Step(kOnlyTarget, Button(windows[0], LessonWindowField::kNextButton))});
  gEvents.clear();
  Start(lesson);
  EXPECT_TRUE(Has("show horizontal"));
  EXPECT_EQ(StepNum(), 1u);
}

TEST_F(LessonRunTest, ATouchWhileTheWindowIsOffScreenStopsTheLesson) {
  Run(Step(kTargetTouchAdvances, target));
  // Emptying gShown takes the lesson window off screen behind the tool's back. The next touch
  // finds that out, and the lesson stops with a return to its scene instead of judging the touch.
  gShown.clear();
  Touch(target, {20, 20});
  EXPECT_TRUE(Has("announce set-up error (copy)"));
  EXPECT_TRUE(Running().IsNil());
  EXPECT_TRUE(Has("go to home"));
}

TEST_F(LessonRunTest, AFailureWhileAStepIsSetUpStopsTheLessonAndIsPassedOn) {
  const RAMReference failure = Named(NewView(kPartClass), "failure");
  lesson = Lesson("tour", {Step(0), Step(0)});
  gShowFails = failure;
  const RAMReference caught = Try([&] { Start(lesson); });
  // The caller gets the very object that was raised. The tool must therefore clean up first and
  // then raise it again, since nothing after the raise would run.
  EXPECT_TRUE(Same(caught, failure));
  EXPECT_TRUE(Has("announce set-up error (copy)"));
  EXPECT_TRUE(Has("go to home"));
  EXPECT_TRUE(Running().IsNil());
  EXPECT_FALSE(Completed(lesson));
}

TEST_F(LessonRunTest, StopWithTheOptionKeyEndsWithoutAskingOrAChangeOfScene) {
  const RAMReference elsewhere = Named(NewView(kPartClass), "elsewhere");
  Run(Step(0));
  // The user is away from the lesson's scene, so the missing "go to home" shows that this way of
  // stopping leaves the user there. An ordinary abort would go back.
  iCurrentScene = elsewhere;
  gOptionKey = true;
  ObjectMethod(tool.Value(), operation_AbortLessonWithConfirm);
  EXPECT_TRUE(Running().IsNil());
  EXPECT_FALSE(Has("go to home"));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"tool touch tool", "hide horizontal"}));
}

TEST_F(LessonRunTest, StopAsksWithThePromptForWhereTheUserIs) {
  iConfirmationWindow = Named(NewView(kPartClass), "confirmation");
  iCancelLessonPrompt = Text("prompt", "Stop ^1 and go back?");
  iCancelLessonNoSceneChangePrompt = Text("here prompt", "Stop ^1?");
  iStopLessonChoices = Text("choices", "Stop\nGo on");
  iStopSignButtonImage = Named(NewView(kPartClass), "stop sign");
  Run(Step(0));
  ObjectMethod(tool.Value(), operation_AbortLessonWithConfirm);
  // The log gives the operation by its number, so the expected text is built from the operation
  // itself.
  const std::string op = std::to_string(operation_AbortLesson.Value());
  // The user is still in the lesson's scene, so the prompt does not speak of going back. The
  // placeholder ^1 comes out empty here, which turns "Stop ^1?" into "Stop ?".
  EXPECT_EQ(gEvents, (std::vector<std::string>{"ask \"Stop ?\" of lesson tool op " + op +
                                               " image stop sign names choices always 1"}));
  // Asking stops nothing. The question carries AbortLesson as the operation for the lesson tool,
  // and the lesson runs on until that arrives.
  EXPECT_FALSE(Running().IsNil());
  iCurrentScene = Named(NewView(kPartClass), "elsewhere");
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_AbortLessonWithConfirm);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"ask \"Stop  and go back?\" of lesson tool op " + op +
                                               " image stop sign names choices always 1"}));
  // Confirmed: cleaned up, back to the lesson's scene, windows closed.
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_AbortLesson);
  EXPECT_TRUE(Running().IsNil());
  EXPECT_TRUE(Has("go to home"));
}

TEST_F(LessonRunTest, ASuspendingStepWaitsForNextStepAndOpeningASceneStopsIt) {
  const RAMReference last = Step(1u << kWindowTypeShift);
  lesson = Lesson("tour", {Step(kTargetTouchAdvances | kSuspends, target), last});
  Start(lesson);
  // The touch moves the lesson on, but the suspend bit holds back the next window and leaves the
  // touch tool in charge, so the user can work freely until NextStep.
  Touch(target, {20, 20});
  EXPECT_TRUE(LessonTool_Suspended(tool));
  EXPECT_TRUE(Same(gTool, gTouchTool));
  EXPECT_FALSE(Has("show vertical"));
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_NextStep);
  EXPECT_FALSE(LessonTool_Suspended(tool));
  EXPECT_TRUE(Has("show vertical"));
  EXPECT_TRUE(Same(LessonTool_CurrentStep(tool), last));

  // Suspended again, a scene opens: the lesson stops where the user is.
  lesson = Lesson("tour", {Step(kTargetTouchAdvances | kSuspends, target), Step(0)});
  Start(lesson);
  Touch(target, {20, 20});
  gEvents.clear();
  // This stop differs from AbortLesson in two ways: it announces itself, and it does not go to the
  // lesson's scene, since the user has just opened another one.
  ObjectMethod(tool.Value(), operation_AbortSuspendedLesson);
  EXPECT_TRUE(Has("announce stopped implicitly (copy)"));
  EXPECT_TRUE(Running().IsNil());
  EXPECT_FALSE(Has("go to home"));
  EXPECT_FALSE(Completed(lesson));
}

TEST_F(LessonRunTest, LeavingAStepGoesWhereItsFlagsSay) {
  const RAMReference before = Named(NewView(kPartClass), "before");
  // Gives the scene a step back of its own, which must be set again after the return to it, as the
  // second event below shows.
  gRefs[Id(scene)] = before;
  iCurrentKeyboard = Named(NewView(kPartClass), "keyboard");
  iDefaultKeyboard = Named(NewView(kPartClass), "default keyboard");
  iSystem = Named(NewView(kPartClass), "system");
  const RAMReference place = Target("place", {300, 10, 340, 30});
  lesson = Lesson("tour", {Step(kBackToLessonScene | kHidesKeyboard), Step(kGoToTargetWhenLeft, place),
                           Step(kAuthoringOff | kSimpleKeyboard)});
  Start(lesson);
  // Leaving the first step must now really change the scene, because the user is no longer in the
  // lesson's.
  iCurrentScene = Named(NewView(kPartClass), "elsewhere");
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_NextStep);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"go to home", "step back of home is before", "hide keyboard",
                                               "hide horizontal", "show horizontal"}));
  gEvents.clear();
  ObjectMethod(tool.Value(), operation_NextStep);
  // What the second step wants when left comes first, before its window hides. The third step's
  // authoring and keyboard settings come between the two windows, so they are in force when its
  // window shows.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"go to place", "hide horizontal", "authoring 0", "simple keyboard",
                                               "show horizontal"}));
  // Sets these back to nil so that a test run later in the same process does not find this test's
  // objects.
  iSystem = iDefaultKeyboard = nilObject;
}

TEST_F(LessonRunTest, AStartWhileTheNextStepIsANoOpGoesOnWithTheRunningLesson) {
  const RAMReference wait = Step(kNoOp);
  lesson = Lesson("tour", {Step(0), wait, Step(0)});
  Start(lesson);
  const RAMReference second = Lesson("second", {Step(0)});
  // The start is taken as the awaited event: the running lesson moves to its no-op step, and the
  // second lesson does not become the running one.
  Start(second);
  EXPECT_TRUE(Same(Running(), lesson));
  EXPECT_TRUE(Same(LessonTool_CurrentStep(tool), wait));
  // At the no-op step the window is hidden and the lesson tool stays.
  EXPECT_TRUE(LessonTool_Suspended(tool));
  // This is where a no-op step differs from kSuspends, which also sets the suspended bit but hands
  // over to the touch tool.
  EXPECT_TRUE(Same(gTool, tool));
}

// Room on the left and above: the window goes to the target's upper left,
// 20 pixels off; a window that does not meet the target stays.
TEST_F(LessonRunTest, MovingOutOfTheTargetsWay) {
  struct Case {
    Box window, target;
    bool moves;
    Dot by;
  };
  // Boxes are written in pixels and scaled to the 256ths of a pixel that the routine works in.
  const auto px = [](int32_t l, int32_t t, int32_t r, int32_t b) { return Box{l * 256, t * 256, r * 256, b * 256}; };
  const Box screenBox = px(0, 0, 480, 320);
  // In the first row the right edge goes from 450 to 300 - 20 = 280 and the bottom from 240 to 200
  // - 20 = 180, a move of (-170, -60). In the second there is no room on the left or above, so the
  // left and top edges go to 40 + 20 = 60. In the last, 180 pixels to the right beat 100 to the
  // left and 120 below beat 100 above, so the window goes to (300, 200) without a margin, even
  // past the screen's edge.
  const Case cases[] = {
      {px(250, 180, 450, 240), px(300, 200, 340, 220), true, {-170 * 256, -60 * 256}},
      {px(0, 0, 200, 60), px(20, 20, 40, 40), true, {60 * 256, 60 * 256}},
      {px(0, 0, 200, 60), px(300, 200, 340, 220), false, {0, 0}},
      // No room with the margin either way: flush on the roomier side.
      {px(0, 0, 470, 310), px(100, 100, 300, 200), true, {300 * 256, 200 * 256}},
  };
  for (const Case& c : cases) {
    Dot move{};
    EXPECT_EQ(OutOfTargetsWayMove(c.window, c.target, screenBox, &move), c.moves);
    if (c.moves) {
      EXPECT_EQ(move.h, c.by.h);
      EXPECT_EQ(move.v, c.by.v);
    }
  }
  // On the window itself, with the step's 0x2.
  const RAMReference window = windows[0];
  const RAMReference far = Target("far", {300, 200, 340, 220});
  const RAMReference step = Step(kMovesOutOfTargetsWay, far);
  // The window's dot alone would put the right edge at 450, over the target. The flag then moves
  // the window by the first row's amounts, to 280 and 180.
  LessonStep_SetWindowDot(step, {350 * 256, 210 * 256});
  ObjectMethod(window.Value(), operation_SetStep, Arguments(step.Value(), 1u, 2u));
  const Box at = ContentBox(window);
  EXPECT_EQ(at.right, 280 * 256);
  EXPECT_EQ(at.bottom, 180 * 256);
  // Without the flag the same dot puts the window back over the target, so the earlier move was
  // not kept in the step.
  LessonStep_SetFlags(step, 0);
  ObjectMethod(window.Value(), operation_SetStep, Arguments(step.Value(), 1u, 2u));
  EXPECT_EQ(ContentBox(window).right, 450 * 256);
}

TEST_F(LessonRunTest, SettingAStepShowsTheButtonsItWants) {
  const RAMReference window = windows[0];
  const RAMReference next = Button(window, LessonWindowField::kNextButton),
                     done = Button(window, LessonWindowField::kDoneButton),
                     stop = Button(window, LessonWindowField::kStopButton);
  struct Case {
    uint32_t flags, n, count;
    bool next, done, stop;
  };
  // Each row gives the flags, the step's number, the count and the buttons expected. Next shows
  // before the last step and Done on it, never both. A step that a touch advances shows neither,
  // even as 3 of 3, since the touch takes their place. Stop depends on its own flag alone.
  const Case cases[] = {{0, 1, 3, true, false, true},
                        {0, 3, 3, false, true, true},
                        {kNoNextOrDone, 1, 3, false, false, true},
                        {kTargetTouchAdvances, 3, 3, false, false, true},
                        {kBoxTouchAdvances, 1, 3, false, false, true},
                        {kNoStop, 2, 3, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ObjectMethod(window.Value(), operation_SetStep, Arguments(Step(c.flags).Value(), c.n, c.count));
    EXPECT_EQ(ObjectMethod(next.Value(), operation_Visible) & 0xFF, c.next ? 1u : 0u);
    EXPECT_EQ(ObjectMethod(done.Value(), operation_Visible) & 0xFF, c.done ? 1u : 0u);
    EXPECT_EQ(ObjectMethod(stop.Value(), operation_Visible) & 0xFF, c.stop ? 1u : 0u);
  }
  // The step's text goes into the window, which grows to fit it; the
  // window without Stop keeps itself in front and does not grow.
  const RAMReference step = Step(0);
  LessonStep_SetStepText(step, Text("step text", "Tap the clock."));
  gEvents.clear();
  ObjectMethod(window.Value(), operation_SetStep, Arguments(step.Value(), 1u, 1u));
  EXPECT_EQ(TextOf(LessonWindow_Field(window, LessonWindowField::kStepViewText)), "Tap the clock.");
  EXPECT_TRUE(Has("extend horizontal"));
  // The missing Stop button is what marks a boot window. Taking it from the horizontal window
  // gives that window the same behavior, whatever its type.
  LessonWindow_SetField(window, LessonWindowField::kStopButton, nilObject);
  // The earlier "extend horizontal" has to be cleared, or the check below would find the old
  // event.
  gEvents.clear();
  ObjectMethod(window.Value(), operation_SetStep, Arguments(step.Value(), 1u, 1u));
  EXPECT_FALSE(Has("extend horizontal"));
  EXPECT_EQ(ObjectMethod(window.Value(), operation_KeepFrontmost) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_ZoomFromWhere) & 0xFF, 0u);
}

}  // namespace
}  // namespace lesson_tests
