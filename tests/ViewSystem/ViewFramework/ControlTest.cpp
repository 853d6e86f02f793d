// Controls: the level between its limits and what a change of it dirties
// and tells, the binding to a target's attribute by attribute type (and
// through a shared object behind an indexical), a target that is gone, the
// value text, the touch phases with the step arrows' repeats on the
// virtual clock, the position that follows the pen, form data, hiding and
// blinking.
#include "ViewSystem/ViewFramework/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "ControlWorld.h"

#include "SystemNumbers.h"

namespace {

using namespace control_world;

class ControlTest : public ControlWorld, public ::testing::Test {};

// The rows run on one control and build on each other: the second -3 * F is silent only because
// the first already stored 0.
TEST_F(ControlTest, ALevelThatIsStoredAlreadyOrClampsToTheStoredOneChangesNothing) {
  const RAMReference c = NewControl(0);
  SetLevel(c, 10 * F);
  ASSERT_EQ(Stored(c), 10 * F);
  struct Case {
    int32_t requested;
    int32_t stored;
    size_t notices;
  } cases[] = {
      {10 * F, 10 * F, 0},
      {12 * F, 10 * F, 0},  // clamps to the maximum, which is stored
      {-3 * F, 0, 1},
      {-3 * F, 0, 0},
      {5 * F, 5 * F, 1},
  };
  for (const Case& k : cases) {
    // Notices and dirty boxes pile up across calls, so both are emptied right before the change
    // that is measured.
    gNoticeLevels.clear();
    ClearDirtyBoxes();
    SetLevel(c, k.requested);
    EXPECT_EQ(Stored(c), k.stored) << k.requested;
    EXPECT_EQ(gNoticeLevels.size(), k.notices) << k.requested;
    EXPECT_EQ(NumDirtyBoxes() > 0, k.notices > 0) << k.requested;
  }
}

TEST_F(ControlTest, NoValueShowsTwoDashesAndSetsTheNoValueFlagExactlyWhileItLasts) {
  // The lower limit is kNoLevel itself, so clamping can't turn "no value" into an ordinary level.
  const RAMReference c = NewControl(0, kNoLevel, 10 * F);
  SetLevel(c, 3 * F);
  EXPECT_EQ(Flags(c) & kControlNoValue, 0u);
  SetLevel(c, kNoLevel);
  EXPECT_NE(Flags(c) & kControlNoValue, 0u);
  EXPECT_EQ(Text(ObjectMethod(c.Value(), operation_ValueAsText, Arguments(uint32_t(kNoLevel)))), "--");
  SetLevel(c, 3 * F);
  EXPECT_EQ(Flags(c) & kControlNoValue, 0u);
}

TEST_F(ControlTest, TheAttributeTypeSaysHowTheTargetsValueReadsAsALevel) {
  // Held words become 16.16 levels, F being one: 7 reads as 7 * F. Type 4 takes the word as it is,
  // type 5 reads 16 bits unsigned and type 6 signed, so 0xFFFE gives -2 * F. A boolean picks one
  // of the two limits, and types 2 and 7 give 0.
  struct Case {
    uint32_t flags;
    uint32_t held;
    int32_t level;
  } cases[] = {
      {Type(0), 7, 7 * F},
      {Type(1), 1, 10 * F},
      {Type(1), 0, 2 * F},
      {Type(1) | kControlInvertedBoolean, 0, 10 * F},
      {Type(1) | kControlInvertedBoolean, 1, 2 * F},
      {Type(2), 7, 0},
      {Type(3), 7, 7 * F},
      {Type(3) | kControlScaleBy256, 7, 7 * 256},
      {Type(3), 40000, 0x7FFFFFFF},  // saturates
      {Type(4), 0x38000, 0x38000},
      {Type(5), 0xFFFF, 0x7FFFFFFF},
      {Type(5), 9, 9 * F},
      {Type(6), 0xFFFE, -2 * F},
      {Type(7), 7, 0},
  };
  for (const Case& k : cases) {
    // The attribute type sits in the flags from kControlAttributeTypeShift up. Booleans get limits
    // of 2 * F and 10 * F, so a level taken from a limit can't be mistaken for a plain 0 or 1.
    const bool boolean = (k.flags >> kControlAttributeTypeShift) == 1;
    const RAMReference c = NewControl(k.flags, boolean ? 2 * F : -100 * F, boolean ? 10 * F : 100 * F);
    Hold(k.held);
    Bind(c, target);
    ObjectMethod(c.Value(), operation_UpdateLevel);
    // 40000 * F exceeds 32 bits and saturates to 0x7FFFFFFF, which the upper limit then brings
    // down to 100 * F.
    const int32_t expected = k.level == 0x7FFFFFFF ? 100 * F : k.level;  // the level is clamped to the limits
    EXPECT_EQ(Stored(c), expected) << std::hex << k.flags << " " << k.held;
  }
}

TEST_F(ControlTest, PushingALevelWritesItByTheAttributeTypeAndShowsWhatTheTargetTook) {
  // A boolean is false at the minimum and true above it, so 5 * F between limits of 2 * F and 10 *
  // F writes 1. A number rounds: 3.5 writes 4 and -3.5 writes -4. Scaled by 256, -2047 is divided
  // to -7.99 and cut to -7.
  struct Case {
    uint32_t flags;
    int32_t level;
    bool writes;
    uint32_t held;
  } cases[] = {
      {Type(0), 3 * F, false, 99},
      {Type(1), 2 * F, true, 0},
      {Type(1), 5 * F, true, 1},
      {Type(1) | kControlInvertedBoolean, 2 * F, true, 1},  // true for the minimum
      {Type(1) | kControlInvertedBoolean, 10 * F, true, 0},
      {Type(2), 3 * F, false, 99},
      {Type(3), 3 * F + F / 2, true, 4},  // halves round away from zero
      {Type(3), -(3 * F + F / 2), true, uint32_t(-4)},
      {Type(3) | kControlScaleBy256, -(7 * 256 + 255), true, uint32_t(-7)},  // truncated toward zero
      {Type(4), 0x38000, true, 0x38000},
      {Type(5), 9 * F, true, 9},
      {Type(6), -2 * F, true, 0xFFFE},
      {Type(7), 3 * F, false, 99},
  };
  for (const Case& k : cases) {
    const RAMReference c = NewControl(k.flags, (k.flags >> kControlAttributeTypeShift) == 1 ? 2 * F : -100 * F, 10 * F);
    // 99 is the mark of an untouched target: rows that don't write expect to find it still there.
    Hold(99);
    Bind(c, target);
    // Reset after the binding, so that only setter calls made by the push are counted.
    gSetterCalls = 0;
    Push(c, k.level);
    EXPECT_EQ(gSetterCalls, k.writes ? 1u : 0u) << std::hex << k.flags << " " << k.level;
    // From type 5 on only the low 16 bits are compared, since the attribute is a 16-bit one there:
    // -2 * F has to leave 0xFFFE, whatever the upper half of the word holds.
    EXPECT_EQ(Held() & ((k.flags >> kControlAttributeTypeShift) >= 5 ? 0xFFFF : 0xFFFFFFFF),
              k.held & ((k.flags >> kControlAttributeTypeShift) >= 5 ? 0xFFFF : 0xFFFFFFFF))
        << std::hex << k.flags << " " << k.level;
  }
}

TEST_F(ControlTest, ATextAttributeIsReadAsANumeralAndWrittenAsOne) {
  const RAMReference c = NewControl(Type(3) | kControlTextAttribute, 0, 100 * F);
  // The target's text is in its field 4, apart from the number in field 0, and has to be there
  // before the level is updated from it.
  WriteWordField(target, 4, NewTextOfCharacters(u"42").Value());
  Bind(c, target, kTextAttribute);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  EXPECT_EQ(Stored(c), 42 * F);
  Push(c, 7 * F);
  // The numeral is written with at least two digits, so level 7 becomes "07" and not "7".
  EXPECT_EQ(TextToString(RAMReference(ReadWordField(target, 4))), "07");
  EXPECT_EQ(Stored(c), 7 * F);
  // A text that is no numeral changes nothing.
  ObjectMethod(c.Value(), operation_SetLevelText, Arguments(NewTextOfCharacters(u"many").Value()));
  EXPECT_EQ(Stored(c), 7 * F);
}

TEST_F(ControlTest, AVanishedTargetReadsZeroAndIsClearedUnlessNamedThroughAnIndexical) {
  // Both rounds destroy the same kind of target. They differ only in whether the control holds the
  // object itself or an indexical that leads to it.
  for (bool throughIndexical : {false, true}) {
    const RAMReference c = NewControl(Type(3), -10 * F, 10 * F, kControlClass, false);
    const RAMReference gone = Object_NewNear(kTargetClass, transientCluster, 0);
    const RAMReference indexical = world.classes.World().NewIndexical(gone);
    Bind(c, throughIndexical ? indexical : gone);
    WriteWordField(gone, 0, 5);
    ObjectMethod(c.Value(), operation_UpdateLevel);
    // Proves that the binding worked, since the zeros expected further down would otherwise also
    // come from a control that was never bound.
    ASSERT_EQ(Stored(c), 5 * F);
    Object_Destroy(gone);
    // Asking for the level comes first, while the field still names the destroyed object. The
    // update after it is what clears a direct reference.
    EXPECT_EQ(Level(c), 0) << throughIndexical;
    ObjectMethod(c.Value(), operation_UpdateLevel);
    // An indexical is kept because it can be pointed at another object later. A direct reference
    // to a destroyed object has no such future and becomes 0.
    EXPECT_EQ(ReadWordField(c, _Control_target_fixedOffset_), throughIndexical ? indexical.Value() : 0u);
  }
}

TEST_F(ControlTest, WritingThroughAnIndexicalToASharedObjectLeavesItOnANewSharedObject) {
  const RAMReference c = NewControl(Type(3), 0, 10 * F);
  // An object cluster keeps the tables of its shared objects.
  const RAMReference cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
  // The anchor puts the objects made near it into the object cluster, where sharing is possible.
  const RAMReference anchor = world.AddObject(cluster, 4, kTargetClass);
  RAMReference held = Object_NewNear(kTargetClass, anchor, 0);
  WriteWordField(held, 0, 3);
  RAMReference shared = Object_MakeShared(held);
  ASSERT_EQ(Object_SharedState(shared), objectIsShared);
  // Another owner shares the same object.
  RAMReference equal = Object_NewNear(kTargetClass, anchor, 0);
  WriteWordField(equal, 0, 3);
  // Making an equal object shared answers the one that exists already. Without this second owner
  // the test couldn't show that a write leaves others alone.
  ASSERT_EQ(Object_MakeShared(equal), shared);
  const RAMReference indexical = world.classes.World().NewIndexical(shared);
  Bind(c, indexical);
  Push(c, 8 * F);
  // The control's target stays the indexical throughout; what changes is the object behind it.
  // Resolving the indexical again shows where the 8 went: into a new shared object, while the old
  // one keeps its 3.
  const RAMReference now = Object_DirectID(indexical);
  EXPECT_NE(now, shared);
  EXPECT_EQ(Object_SharedState(now), objectIsShared);
  EXPECT_EQ(ReadWordField(now, 0), 8u);
  EXPECT_EQ(ReadWordField(shared, 0), 3u) << "the other owner's object is unchanged";
  EXPECT_EQ(Stored(c), 8 * F);
}

TEST_F(ControlTest, AFixedTargetIgnoresSetTarget) {
  for (bool fixed : {false, true}) {
    const RAMReference c = NewControl(Type(3) | (fixed ? kControlFixedTarget : 0), 0, 10 * F);
    Hold(4);
    ObjectMethod(c.Value(), operation_SetTargetAttribute, Arguments(kNumberAttribute));
    // The attribute is set before the target because setting the target reads the level at once: 4
    // * F is stored without any call to update it. With the fixed flag the target field stays 0
    // and so does the level.
    ObjectMethod(c.Value(), operation_SetTarget, Arguments(target.Value()));
    EXPECT_EQ(ReadWordField(c, _Control_target_fixedOffset_), fixed ? 0u : target.Value());
    EXPECT_EQ(Stored(c), fixed ? 0 : 4 * F);
  }
}

// An off-screen control has two answers: the stored level, which hiding sets to 0, and the level
// on request, which is read from the target each time. Changing the target from 6 to 9 after
// hiding tells them apart.
TEST_F(ControlTest, AnOffScreenBoundControlAnswersItsTargetAndHidingStoresZero) {
  const RAMReference c = NewControl(Type(3), 0, 10 * F, kControlClass, false);
  Hold(6);
  Bind(c, target);
  ObjectMethod(c.Value(), operation_UpdateLevel);
  ASSERT_EQ(Stored(c), 6 * F);
  ObjectMethod(c.Value(), operation_AboutToHide);
  EXPECT_EQ(Stored(c), 0);
  Hold(9);
  EXPECT_EQ(Level(c), 9 * F) << "read from the target while hidden";
  EXPECT_EQ(Stored(c), 0);
}

TEST_F(ControlTest, FormDataIsTheLevelsFourBytesMostSignificantFirstAndNothingForZero) {
  const RAMReference c = NewControl(0, -100 * F, 100 * F);
  SetLevel(c, 0);
  // Only the low byte of the answer counts as the boolean, so the rest is masked off.
  EXPECT_NE(ObjectMethod(c.Value(), kControlIsFormElementOperation) & 0xFF, 0u) << "no attribute: a form element";
  // 0xEE stands out from the data written later, so the check on the first byte shows whether a
  // level of 0 touches the buffer. The 9s below do the same for the reported range.
  uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  uint32_t first = 9, length = 9;
  EXPECT_EQ(Control_FormData(c, bytes), 0u);
  ObjectMethod(c.Value(), kControlFormDataInfoOperation, Arguments(HostWord(&first), HostWord(&length)));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(bytes[0], 0xEE) << "nothing written for level 0";

  const uint8_t written[] = {0x00, 0x03, 0x80, 0x00};  // 3.5
  // The bytes form 0x00038000, which is 3 * 65536 + 32768, or 3.5 as a level.
  ObjectMethod(c.Value(), kControlSetFormDataOperation, Arguments(HostWord(written), 4));
  EXPECT_EQ(Stored(c), 0x38000);
  ObjectMethod(c.Value(), kControlFormDataInfoOperation, Arguments(HostWord(&first), HostWord(&length)));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(length, 4u);
  ASSERT_EQ(Control_FormData(c, bytes), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(written, written + 4));

  // -2 * F is 0xFFFE0000 in two's complement, so the sign travels in the first byte.
  SetLevel(c, -2 * F);
  Control_FormData(c, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x00}));
  // Three bytes aren't read as a shorter number: the level becomes 0, replacing the -2 * F stored
  // before.
  ObjectMethod(c.Value(), kControlSetFormDataOperation, Arguments(HostWord(written), 3));
  EXPECT_EQ(Stored(c), 0) << "fewer than four bytes read as 0";
}

TEST_F(ControlTest, AStepArrowAtTheEndPlaysTheEndSoundOnceAndDoesNotRepeat) {
  const RAMReference c = NewControl(kControlEditable | Action(kValueActionPlusMinus, 3), 0, 10 * F);
  // The pen stays down for 600 ms, well past the 250 ms at which a repeat would start. A single
  // sound therefore means that the repeat was given up, and not that there was no time for it.
  Hold({102, 110}, 600);  // the left arrow
  ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
  EXPECT_EQ(fakes::RecordCount("played the end"), 1u);
  EXPECT_EQ(Stored(c), 0);
  EXPECT_TRUE(gNoticeLevels.empty());
}

TEST_F(ControlTest, AHeldArrowRepeatsAfter250MsThenEverFasterDownTo2Ms) {
  const RAMReference c = NewControl(kControlEditable | Action(kValueActionPlusMinus, 3), 0, 100 * F);
  // The ten gaps expected below add up to 478 ms, so a press of 500 ms is just long enough to see
  // them. A shorter hold would fail the count.
  Hold({198, 110}, 500);  // the right arrow
  ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
  std::vector<uint32_t> gaps;
  for (size_t i = 1; i < gNoticeTimes.size(); ++i) gaps.push_back(gNoticeTimes[i] - gNoticeTimes[i - 1]);
  // Has to stop the test here, because the comparison below reads ten gaps and would run past the
  // end of a shorter list.
  ASSERT_GE(gaps.size(), 10u);
  EXPECT_EQ(gNoticeTimes[0], 0u) << "the first step at the press";
  // After the first wait the gap starts at 62 ms and shrinks by 10 with each step until it reaches
  // 2, where it stays.
  EXPECT_EQ(std::vector<uint32_t>(gaps.begin(), gaps.begin() + 10),
            (std::vector<uint32_t>{250, 62, 52, 42, 32, 22, 12, 2, 2, 2}));
  // The limit of 100 * F is far enough away that no step is clamped, so each notice stands for
  // exactly one F.
  EXPECT_EQ(Stored(c), int32_t(gNoticeTimes.size()) * F);
}

TEST_F(ControlTest, WithTheOptionKeyAStepIsTenAndAWrappingControlGoesRoundTheEnds) {
  // Wrapping jumps from one limit to the other and doesn't carry a remainder: a step down from 0
  // gives 20 * F, and a step up from 20 * F gives 0. Without wrapping, ten down from 3 * F stops
  // at 0.
  struct Case {
    bool option;
    bool wraps;
    Dot pen;
    int32_t from;
    int32_t to;
  } cases[] = {
      {false, false, {198, 110}, 3 * F, 4 * F},
      {true, false, {198, 110}, 3 * F, 13 * F},
      {true, false, {102, 110}, 3 * F, 0},  // clamped at the minimum
      {false, true, {102, 110}, 0, 20 * F},
      {false, true, {198, 110}, 20 * F, 0},
      {false, false, {150, 110}, 3 * F, 3 * F},  // between the arrows
  };
  for (const Case& k : cases) {
    const RAMReference c =
        NewControl(kControlEditable | Action(kValueActionPlusMinus, 2), 0, 20 * F, kWrappingMeterClass);
    SetLevel(c, k.from);
    // Both switches are globals that outlast a row, so each row sets them again before its touch.
    gOptionKey = k.option;
    gWraps = k.wraps;
    // The samples are only 5 apart, too short for the first repeat, so the touch makes one step at
    // most.
    Pen({{k.pen, 0}, {k.pen, 5}});
    ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(Stored(c), k.to) << k.option << k.wraps << " " << k.pen.h << " " << k.from;
  }
}

// The step arrows' arithmetic as the intrinsic answers it: the new level,
// whether a step was taken (also when the level stays at an end) and
// whether the choices opened; other value actions leave the level alone.
TEST_F(ControlTest, TheStepArrowIntrinsicStepsClampsAndWrapsOnlyForThePlusMinusAction) {
  struct Case {
    const char* name;
    uint32_t flags, action;
    bool wraps;
    int32_t pixelH, from, to;
    bool changed;
  } cases[] = {
      {"the left arrow", kControlEditable, kValueActionPlusMinus, false, 102, 3 * F, 2 * F, true},
      {"the right arrow", kControlEditable, kValueActionPlusMinus, false, 198, 3 * F, 4 * F, true},
      {"clamped at the minimum", kControlEditable, kValueActionPlusMinus, false, 102, 0, 0, true},
      {"wrapped past the minimum", kControlEditable, kValueActionPlusMinus, true, 102, 0, 20 * F, true},
      {"between the arrows", kControlEditable, kValueActionPlusMinus, false, 150, 3 * F, 3 * F, false},
      {"not editable", 0, kValueActionPlusMinus, false, 198, 3 * F, 3 * F, false},
      {"another value action", kControlEditable, kValueActionMax, false, 198, 3 * F, 3 * F, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The control's flags name the plus-minus action in each row, while the action passed as an
    // argument varies. The row with kValueActionMax thus shows that the argument decides.
    const RAMReference c =
        NewControl(k.flags | Action(kValueActionPlusMinus, 2), 0, 20 * F, kWrappingMeterClass);
    gWraps = k.wraps;
    // The intrinsic takes the level by pointer and answers in the same place, so the starting
    // value goes in here and the result is read from here.
    int32_t level = k.from;
    // The intrinsic takes its point in 1/256 pixel, while the table counts in pixels.
    const Dot point{k.pixelH * 256, 110 * 256};
    // Both start at 9, which is neither of the possible answers, so a flag that isn't written is
    // noticed.
    uint8_t changed = 9, menuShown = 9;
    const ArgumentWord arguments[] = {c.Value(), HostWord(&level), k.action, HostWord(&point), HostWord(&changed),
                                      HostWord(&menuShown)};
    // The count is of the arguments after the control.
    CallIntrinsicMethodReturnInteger(intrinsic_NewPlusMinusValue, arguments, std::size(arguments) - 1, nullptr);
    EXPECT_EQ(level, k.to);
    EXPECT_EQ(changed, k.changed ? 1 : 0);
    EXPECT_EQ(menuShown, 0) << "a meter has no choices to open";
    EXPECT_EQ(Stored(c), 0) << "the control's own level is not touched";
  }
}

TEST_F(ControlTest, APositionControlFollowsThePenAlongItsOrientation) {
  // The level is the pen's share of the box, which spans 100 to 200 across and 100 to 120 down. At
  // 125 across, a quarter is covered, giving 2.5 * F from the left and 7.5 * F from the right. At
  // 115 down, 5 of 20 pixels lie below the pen, again 2.5 * F from the bottom.
  struct Case {
    uint32_t orientation;
    Dot pen;
    int32_t level;
  } cases[] = {
      {kControlVertical | kControlFromBottom, {150, 120}, 0},  // the bottom edge
      {kControlVertical | kControlFromBottom, {150, 100}, 10 * F},
      {kControlVertical | kControlFromBottom, {150, 115}, F * 10 / 4},
      {kControlVertical, {150, 100}, 0},
      {0, {125, 110}, F * 10 / 4},
      {kControlFromRight, {125, 110}, F * 30 / 4},
      {0, {300, 110}, 10 * F},  // pinned to the box
  };
  for (const Case& k : cases) {
    const RAMReference c = NewControl(k.orientation | Action(kValueActionPosition, 4), 0, 10 * F);
    // Starting in the middle makes the rows that expect 0 or 10 * F depend on the touch.
    SetLevel(c, 5 * F);
    // The pen goes down in the centre and moves to the row's point, so the final level has to come
    // from the later sample.
    Pen({{{150, 110}, 0}, {k.pen, 1}});
    ObjectMethod(c.Value(), operation_Touch, Arguments(input.Value()));
    EXPECT_EQ(Stored(c), k.level) << k.orientation << " " << k.pen.h << "," << k.pen.v;
  }
}

TEST_F(ControlTest, ValueModesAboveThreeAreRefusedAndLeaveTheFlagBitsAlone) {
  // Two other flags are set from the start, so a mode that spills out of its field would show in
  // the comparison.
  const RAMReference c = NewControl(kControlScaleBy256 | kControlInvertedBoolean);
  ObjectMethod(c.Value(), operation_SetValueMode, Arguments(2));
  EXPECT_EQ(Flags(c), kControlScaleBy256 | kControlInvertedBoolean | 2u << kControlValueModeShift);
  // The mode field is two bits wide. Shifted in as it is, 4 would set a bit beyond the field, and
  // cut to two bits, 5 would turn into mode 1. Neither happens: mode 2 stays.
  for (uint32_t mode : {4u, 5u, 31u}) {
    ObjectMethod(c.Value(), operation_SetValueMode, Arguments(mode));
    EXPECT_EQ(Flags(c), kControlScaleBy256 | kControlInvertedBoolean | 2u << kControlValueModeShift) << mode;
  }
}

TEST_F(ControlTest, ABlinkingValueModeSwapsEvery1500Ms) {
  const RAMReference c = NewControl(1u << kControlValueModeShift);
  const RAMReference steady = NewControl(0);
  const uint64_t base = 100000;
  std::vector<uint32_t> modes, requests;
  // The first call swaps 1 to 2 at once and asks for 1500 ms. At 1000 nothing is due and the
  // answer is 0; at 1500 the mode returns to 1, and at 3000 it is 2 again.
  for (uint32_t t : {0u, 1000u, 1500u, 2000u, 3000u, 3100u}) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(base + t));
    // Idling is what swaps the mode, so it has to run before the flags are read.
    requests.push_back(Control_Idle(c));
    modes.push_back((Flags(c) >> kControlValueModeShift) & 3);
  }
  EXPECT_EQ(modes, (std::vector<uint32_t>{2, 2, 1, 1, 2, 2}));
  EXPECT_EQ(requests, (std::vector<uint32_t>{1500, 0, 1500, 0, 1500, 0}));
  // A control whose value mode doesn't blink asks for no further idle time.
  EXPECT_EQ(Control_Idle(steady), 0u);
}

}  // namespace

namespace {

// A style whose colour object is itself, holding one colour word.
constexpr ClassNumber kColouredStyleClass{2348};
constexpr CodeWord kStyleSelf = SystemCode(43670), kStyleValue = SystemCode(43671), kStyleSetColour = SystemCode(43672);

TEST_F(ControlTest, TheValueTextsColourIsItsStylesAndANewOneGoesIntoAFreshSharedStyle) {
  using R = NativeCodeTable;
  // Answering itself as the colour object lets one small class play both roles: the colour is
  // looked up on the style and then read from its own word 0.
  R::RegisterSystemRoutine(kStyleSelf, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return s; });
  R::RegisterSystemRoutine(kStyleValue, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return ReadWordField(RAMReference(uint32_t(s)), 0);
  });
  R::RegisterSystemRoutine(kStyleSetColour, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
    return 0;
  });
  std::vector<MethodEntry> entries = {NativeEntry(kColorOperation.Value(), kStyleSelf),
                                      NativeEntry(kColorValueOperation.Value(), kStyleValue),
                                      NativeEntry(0x498, shared_object_tables::StandInCode(6)),
                                      NativeEntry(operation_SetColorRGB.Value(), kStyleSetColour)};
  // Puts the entries in ascending operation number, whatever order the constants happen to have.
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  world.classes.DefineClass(kColouredStyleClass, {.precedence = {1}, .operations = entries});
  world.SetFixedWords(kColouredStyleClass, 1);
  constexpr uint32_t kBlue = 0xFF0000AA, kRed = 0xFFAA0000;

  const RAMReference c = NewControl(Type(3), 0, 10 * F);
  const RAMReference cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
  const RAMReference anchor = world.AddObject(cluster, 4, kTargetClass);
  RAMReference blue = Object_NewNear(kColouredStyleClass, anchor, 0);
  WriteWordField(blue, 0, kBlue);
  const RAMReference shared = Object_MakeShared(blue);
  // Another owner shares the same style.
  RAMReference other = Object_NewNear(kColouredStyleClass, anchor, 0);
  WriteWordField(other, 0, kBlue);
  // Both owners must hold the same object before the change, or the check that the old style stays
  // blue would prove nothing.
  ASSERT_EQ(Object_MakeShared(other), shared);
  WriteReferenceField(c, _Control_textStyle_fixedOffset_, shared);
  auto partColour = [&] { return uint32_t(ObjectMethod(c.Value(), operation_PartColor, Arguments(7))); };
  auto setPartColour = [&](uint32_t colour) {
    ObjectMethod(c.Value(), operation_SetPartColor, Arguments(colour, 7));
  };
  EXPECT_EQ(partColour(), kBlue);

  ClearDirtyBoxes();
  // Setting the colour already shown must neither draw nor replace the style, so the reference is
  // compared as well as the dirty boxes.
  setPartColour(kBlue);
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "the same colour changes nothing";
  EXPECT_EQ(ReadReferenceField(c, _Control_textStyle_fixedOffset_), shared);

  setPartColour(kRed);
  EXPECT_EQ(partColour(), kRed);
  // The field is read afresh because the control now refers to another style. Red was written to
  // that one, and it is shared in its turn, while the old object still holds blue for its other
  // owner.
  const RAMReference now = ReadReferenceField(c, _Control_textStyle_fixedOffset_);
  EXPECT_NE(now, shared);
  EXPECT_EQ(Object_SharedState(now), objectIsShared);
  EXPECT_EQ(ReadWordField(shared, 0), kBlue) << "whoever else shares the old style keeps its colour";
  EXPECT_GT(NumDirtyBoxes(), 0u) << "the value is drawn again";
}

}  // namespace
