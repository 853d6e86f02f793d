// Animations: the stored layout of their flags and words, frames paced by
// the clock, the motion step with its 250 ms cap and its rounding, what a
// wall does for each contact and each flag, and paging a corridor.
#include <gtest/gtest.h>

#include "GoodiesWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

namespace goodies_tests {
namespace {

// Each test starts with an empty place of 400 by 300 pixels at the screen's top left. Its edges
// are the walls in the motion tests, so the coordinates used there follow from this size.
class AnimationTest : public GoodiesWorld, public ::testing::Test {
 protected:
  AnimationTest() { place = PlaceView(screen, {0, 0, 400, 300}); }
  void SetWord(RAMReference a, AnimationWord w, int32_t v) { Animation_SetWord(a, w, v); }
  RAMReference place;
};

// Reaches the same bits by three routes, the flag functions, raw bytes and the automatic
// accessors, so a change in layout that keeps one pair consistent with itself still fails against
// the others.
TEST_F(AnimationTest, TheSixteenFlagsTakeTwoBytesFromTheMostSignificantBit) {
  const uint32_t at = _Animation_fixedOffset_;
  EXPECT_EQ(_Animation_lastFrameMilliseconds_fixedOffset_, at);
  EXPECT_EQ(_Animation_lastDrawMilliseconds_fixedOffset_, at + 4);
  EXPECT_EQ(_Animation_frameDelay_fixedOffset_, at + 8);
  EXPECT_EQ(_Animation_cycleDelay_fixedOffset_, at + 12);
  EXPECT_EQ(_Animation_horizontalVelocity_fixedOffset_, at + 16);
  EXPECT_EQ(_Animation_verticalVelocity_fixedOffset_, at + 20);
  const uint32_t flags = at + 24;
  struct Case {
    AnimationFlag flag;
    uint32_t byte;
    uint8_t value;
    // Zero means that the flag has no getter operation to test.
    OperationNumber getter;
    uint32_t at, bit;  // the header's place
  };
  const Case cases[] = {
      {AnimationFlag::kInMotion, 0, 0x80, operation_InMotion, _Animation_inMotion_fixedOffset_},
      {AnimationFlag::kRotated, 0, 0x40, OperationNumber{0}, _Animation_rotated_fixedOffset_},
      {AnimationFlag::kHorizontallyFlipped, 0, 0x20, OperationNumber{0}, _Animation_horizontallyFlipped_fixedOffset_},
      {AnimationFlag::kVerticallyFlipped, 0, 0x10, OperationNumber{0}, _Animation_verticallyFlipped_fixedOffset_},
      {AnimationFlag::kCanBounceHorizontally, 0, 0x08, operation_CanBounceHorizontally, _Animation_canBounceHorizontally_fixedOffset_},
      {AnimationFlag::kCanBounceVertically, 0, 0x04, operation_CanBounceVertically, _Animation_canBounceVertically_fixedOffset_},
      {AnimationFlag::kCanFlipHorizontally, 0, 0x02, operation_CanFlipHorizontally, _Animation_canFlipHorizontally_fixedOffset_},
      {AnimationFlag::kCanFlipVertically, 0, 0x01, operation_CanFlipVertically, _Animation_canFlipVertically_fixedOffset_},
      {AnimationFlag::kCanTurnRight, 1, 0x80, operation_CanTurnRight, _Animation_canTurnRight_fixedOffset_},
      {AnimationFlag::kCanTurnLeft, 1, 0x40, operation_CanTurnLeft, _Animation_canTurnLeft_fixedOffset_},
      {AnimationFlag::kCanRotate, 1, 0x20, operation_CanRotate, _Animation_canRotate_fixedOffset_},
      {AnimationFlag::kOneShot, 1, 0x10, operation_OneShot, _Animation_oneShot_fixedOffset_},
      {AnimationFlag::kCanTouch, 1, 0x08, operation_CanTouch, _Animation_canTouch_fixedOffset_},
      {AnimationFlag::kDragAlong, 1, 0x04, OperationNumber{0}, _Animation_dragAlong_fixedOffset_},
      {AnimationFlag::kDontJump, 1, 0x02, OperationNumber{0}, _Animation_dontJump_fixedOffset_},
      {AnimationFlag::kSoundTrack, 1, 0x01, OperationNumber{0}, _Animation_soundTrack_fixedOffset_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flag));
    const RAMReference set = NewStamp(nilObject, nilObject, {0, 0}, kAnimationClass);
    Animation_SetFlag(set, c.flag, true);
    EXPECT_EQ(ReadByteField(set, flags + c.byte), c.value);
    // The flag's byte is 0 or 1, so 1 - c.byte picks the other one, which must stay clear.
    EXPECT_EQ(ReadByteField(set, flags + 1 - c.byte), 0u);
    const RAMReference written = NewStamp(nilObject, nilObject, {0, 0}, kAnimationClass);
    WriteByteField(written, flags + c.byte, c.value);
    // Each flag is read back, not just the one set, so two flags sharing a bit would be caught.
    for (const Case& other : cases) EXPECT_EQ(Animation_Flag(written, other.flag), other.flag == c.flag);
    if (c.getter.Value() != 0) {
      EXPECT_EQ(ObjectMethod(written.Value(), c.getter) & 0xFF, 1u);
    }
    // The automatic accessors reach the same bit at the header's place, as
    // an object compiled with the flag has it.
    for (const Case& other : cases) EXPECT_EQ(AutomaticBitGet(written, other.at, other.bit), other.flag == c.flag);
    const RAMReference packed = NewStamp(nilObject, nilObject, {0, 0}, kAnimationClass);
    AutomaticBitSet(packed, c.at, c.bit, true);
    EXPECT_EQ(ReadByteField(packed, flags + c.byte), c.value);
  }
  // The orientation code from the stored bits; the words big-endian.
  const RAMReference a = NewStamp(nilObject, nilObject, {0, 0}, kAnimationClass);
  // 0x40 is the rotated bit and 0x10 the vertical mirror, both in the first flag byte.
  WriteByteField(a, flags, 0x40 | 0x10);
  EXPECT_EQ(ObjectMethod(a.Value(), operation_Orientation), kRotatedCode | kVerticallyFlippedCode);
  // Written byte by byte so the test does not depend on the host's byte order: 0x000001F4 is 500,
  // and 0xFFFFFF00 is -256 as a signed word. The speed is that velocity without its sign.
  const uint8_t delay[] = {0x00, 0x00, 0x01, 0xF4}, left[] = {0xFF, 0xFF, 0xFF, 0x00};
  for (uint32_t i = 0; i < 4; ++i) {
    WriteByteField(a, at + 8 + i, delay[i]);
    WriteByteField(a, at + 16 + i, left[i]);
  }
  EXPECT_EQ(ObjectMethod(a.Value(), operation_FrameDelay), 500u);
  EXPECT_EQ(int32_t(ObjectMethod(a.Value(), operation_HorizontalVelocity)), -256);
  EXPECT_EQ(Animation_HorizontalSpeed(a), 256);
}

// The delay is 100, so 100 ms keep the frame and 101 advance it. A time stamp in the future is
// tolerated up to 60000 ms; beyond that the clock is taken to have been set back and the frame
// advances too.
TEST_F(AnimationTest, AFrameAdvancesOnlyAfterMoreThanItsDelayOrAfterTheClockWentBack) {
  struct Case {
    int32_t elapsed;
    uint32_t from;  // the frame shown before
    uint32_t to;
  };
  const Case cases[] = {
      {100, 0, 0}, {101, 0, 1}, {0, 0, 0}, {-60000, 0, 0}, {-60001, 0, 1}, {101, 1, 2}, {5000, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    std::vector<RAMReference> frames;
    // Builds the chain for its frames alone; the animation then starts at the frame that the case
    // names.
    Chain(3, frames);
    const RAMReference a = NewAnimation(frames[c.from], place, 50, 50);
    SetWord(a, AnimationWord::kFrameDelay, 100);
    SetWord(a, AnimationWord::kCycleDelay, 700);
    const uint32_t now = Now();
    // The subtraction is unsigned and may wrap, so a negative elapsed time gives a stamp later
    // than now.
    SetWord(a, AnimationWord::kLastFrameMilliseconds, int32_t(now - uint32_t(c.elapsed)));
    EXPECT_EQ(ObjectMethod(a.Value(), operation_Idle), 100u);
    EXPECT_EQ(FrameShown(a), int32_t(c.to));
    const bool advanced = c.from != c.to;
    // After the last frame the next cycle waits cycleDelay longer.
    const uint32_t expected = !advanced ? now - uint32_t(c.elapsed) : c.to == 0 ? now + 700 : now;
    EXPECT_EQ(uint32_t(Animation_Word(a, AnimationWord::kLastFrameMilliseconds)), expected);
  }
  // Without a delay the frames stay, and a still animation asks for nothing.
  std::vector<RAMReference> frames;
  const RAMReference a = NewAnimation(Chain(3, frames), place, 50, 50);
  // Put into its place it started travelling; stopped, it asks for nothing.
  EXPECT_TRUE(Animation_Flag(a, AnimationFlag::kInMotion));
  Animation_SetFlag(a, AnimationFlag::kInMotion, false);
  // Far more time has passed than a frame normally needs, so the frame stays because there is no
  // delay and not because it is too early.
  SetWord(a, AnimationWord::kLastFrameMilliseconds, int32_t(Now() - 100000));
  EXPECT_EQ(ObjectMethod(a.Value(), operation_Idle), 0u);
  EXPECT_EQ(FrameShown(a), 0);
}

// Velocities are in units per second: 1000 for 100 ms moves 1000 * 100 / 1000 = 100 units. Gravity
// is added to the velocity for the step rather than built up over time, so 400 for 100 ms moves
// 40. Fractions are cut toward zero, so -1005 for 1 ms moves -1 and 999 moves nothing.
TEST_F(AnimationTest, AStepMovesByVelocityAndGravityForAtMost250Milliseconds) {
  struct Case {
    const char* name;
    Dot velocity;
    int32_t gravity;
    int32_t dt;
    Dot moved;
  };
  const Case cases[] = {
      {"100 ms", {1000, 0}, 0, 100, {100, 0}},
      {"a long pause counts 250 ms", {1000, 0}, 0, 1000, {250, 0}},
      {"a negative time counts 250 ms", {1000, 0}, 0, -5, {250, 0}},
      {"gravity adds to the vertical velocity", {0, 0}, 400, 100, {0, 40}},
      {"toward zero", {-1005, 999}, 0, 1, {-1, 0}},
      {"too slow to move", {3, 3}, 0, 250, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Global, so it is set in each case; a value left from the gravity case would bend the ones
    // after it.
    gGravity = c.gravity;
    const RAMReference a = NewAnimation(Frame(), place, 200, 150);
    Animation_SetFlag(a, AnimationFlag::kInMotion, true);
    Animation_SetVelocity(a, c.velocity);
    const uint32_t now = Now();
    SetWord(a, AnimationWord::kLastDrawMilliseconds, int32_t(now - uint32_t(c.dt)));
    const Dot before = Origin(a);
    EXPECT_EQ(ObjectMethod(a.Value(), operation_Idle), 500u);
    const Dot after = Origin(a);
    EXPECT_EQ(after.h - before.h, c.moved.h);
    EXPECT_EQ(after.v - before.v, c.moved.v);
    // The time is renewed even when the step rounds to nothing, so fractions do not add up. At the
    // cap of 250 ms a velocity of 3 gives 750 / 1000, hence 0, each time, while 4 would give
    // exactly 1 unit.
    EXPECT_EQ(uint32_t(Animation_Word(a, AnimationWord::kLastDrawMilliseconds)), now);
    // The stored velocity keeps out the gravity.
    EXPECT_EQ(Animation_Velocity(a).v, c.velocity.v);
  }
}

// Both animations begin at the same spot by the right wall with the same elapsed time, so velocity
// alone decides. 3 * 250 / 1000 rounds to no movement and the walls are not looked at; 1000 gives
// 250 units, and the contact ends the animation.
TEST_F(AnimationTest, AOneShotEndsAtItsFirstWallButAMotionlessStepTestsNoWall) {
  // At the right wall already: the slow one moves nothing and stays.
  const RAMReference slow = NewAnimation(Frame(), place, 396, 150);
  Animation_SetFlag(slow, AnimationFlag::kInMotion, true);
  Animation_SetFlag(slow, AnimationFlag::kOneShot, true);
  Animation_SetVelocity(slow, {3, 0});
  SetWord(slow, AnimationWord::kLastDrawMilliseconds, int32_t(Now() - 250));
  EXPECT_EQ(ObjectMethod(slow.Value(), operation_Idle), 500u);
  EXPECT_TRUE(Alive(slow));
  // The fast one reaches the wall: it is destroyed and asks for nothing.
  const RAMReference fast = NewAnimation(Frame(), place, 396, 150);
  Animation_SetFlag(fast, AnimationFlag::kInMotion, true);
  Animation_SetFlag(fast, AnimationFlag::kOneShot, true);
  Animation_SetVelocity(fast, {1000, 0});
  SetWord(fast, AnimationWord::kLastDrawMilliseconds, int32_t(Now() - 250));
  // The animation is destroyed inside its own Idle, so the reference must not be used afterwards
  // except to ask whether it is alive.
  EXPECT_EQ(ObjectMethod(fast.Value(), operation_Idle), 0u);
  EXPECT_FALSE(Alive(fast));
}

// Calls MadeContact directly with a wall mask, so the reaction is tested apart from the detection
// of walls; the frame need not touch the wall that is named. When several outcomes are possible,
// the flags and the direction of travel decide: a wall that the animation is moving away from
// neither bounces nor turns it.
TEST_F(AnimationTest, EachWallAndFlagGivesItsVelocityPlaceAndOrientation) {
  using F = AnimationFlag;
  struct Case {
    const char* name;
    std::vector<F> flags;
    Dot velocity;
    uint32_t mask;
    Dot velocityAfter;
    Dot movedPixels;
    uint32_t orientation;
  };
  // A 10 x 10 frame around (390, 150) in a place of 400 x 300 pixels: its
  // box is 385 to 395 across, 145 to 155 down.
  const Case cases[] = {
      {"bounce off the right", {F::kCanBounceHorizontally}, {100, 0}, kRightWall, {-100, 0}, {0, 0}, 0},
      {"bounce off the left", {F::kCanBounceHorizontally}, {-100, 0}, kLeftWall, {100, 0}, {0, 0}, 0},
      {"bounce and mirror", {F::kCanBounceHorizontally, F::kCanFlipHorizontally}, {100, 0}, kRightWall, {-100, 0}, {0, 0},
       kHorizontallyFlippedCode},
      {"no turn, no mirror", {F::kCanBounceHorizontally, F::kCanFlipHorizontally}, {100, 0}, kLeftWall, {100, 0}, {0, 0}, 0},
      {"wrap from the right", {}, {100, 0}, kRightWall, {100, 0}, {-385, 0}, 0},
      {"wrap from the left", {}, {-100, 0}, kLeftWall, {-100, 0}, {5, 0}, 0},
      {"bounce off the bottom and mirror", {F::kCanBounceVertically, F::kCanFlipVertically}, {0, 50}, kBottomWall,
       {0, -50}, {0, 0}, kVerticallyFlippedCode},
      {"bounce off the top", {F::kCanBounceVertically}, {0, -50}, kTopWall, {0, 50}, {0, 0}, 0},
      {"wrap from the top", {}, {0, -50}, kTopWall, {0, -50}, {0, 145}, 0},
      {"wrap from the bottom", {}, {0, 50}, kBottomWall, {0, 50}, {0, -145}, 0},
      {"turn right along the wall", {F::kCanTurnRight}, {100, 0}, kRightWall, {0, 100}, {5, 0}, 0},
      {"turn left along the wall", {F::kCanTurnLeft}, {100, 0}, kRightWall, {0, -100}, {5, 0}, 0},
      {"turn and rotate", {F::kCanTurnRight, F::kCanRotate}, {100, 0}, kRightWall, {0, 100}, {5, 0}, kRotatedCode},
      {"rotate a mirrored one", {F::kCanTurnRight, F::kCanRotate, F::kHorizontallyFlipped}, {100, 0}, kRightWall,
       {0, 100}, {5, 0}, kRotatedCode | kVerticallyFlippedCode},
      {"no turn while moving away", {F::kCanTurnRight}, {-100, 0}, kRightWall, {-100, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference a = NewAnimation(Frame(10, 10), place, 390, 150);
    for (F f : c.flags) Animation_SetFlag(a, f, true);
    Animation_SetVelocity(a, c.velocity);
    // Origins are compared as differences, so the expected values hold wherever the place lies on
    // the screen.
    const Dot before = Origin(a);
    ObjectMethod(a.Value(), operation_MadeContact, Arguments(HostWord(&c.velocity), c.mask));
    const Dot after = Origin(a);
    EXPECT_EQ(Animation_Velocity(a).h, c.velocityAfter.h);
    EXPECT_EQ(Animation_Velocity(a).v, c.velocityAfter.v);
    EXPECT_EQ(after.h - before.h, c.movedPixels.h * P);
    EXPECT_EQ(after.v - before.v, c.movedPixels.v * P);
    EXPECT_EQ(Animation_Orientation(a), c.orientation);
  }
  // With both flags set the one-shot wins: the animation is destroyed at the wall instead of
  // bouncing off it.
  const RAMReference once = NewAnimation(Frame(), place, 390, 150);
  Animation_SetFlag(once, AnimationFlag::kOneShot, true);
  Animation_SetFlag(once, AnimationFlag::kCanBounceHorizontally, true);
  const Dot v{100, 0};
  ObjectMethod(once.Value(), operation_MadeContact, Arguments(HostWord(&v), kRightWall));
  EXPECT_FALSE(Alive(once));
}

// The first call mirrors without rotating and leaves the velocity alone. The second adds the
// rotation, and the two parts change places: {30, -70} becomes {-70, 30}.
TEST_F(AnimationTest, SettingTheOrientationTurnsTheVelocityOnlyWhenTheRotationChanges) {
  const RAMReference a = NewAnimation(Frame(), place, 100, 100);
  Animation_SetVelocity(a, {30, -70});
  ObjectMethod(a.Value(), operation_SetOrientation, Arguments(kHorizontallyFlippedCode));
  EXPECT_EQ(Animation_Velocity(a).h, 30);
  ObjectMethod(a.Value(), operation_SetOrientation, Arguments(kRotatedCode | kHorizontallyFlippedCode));
  EXPECT_EQ(Animation_Velocity(a).h, -70);
  EXPECT_EQ(Animation_Velocity(a).v, 30);
  EXPECT_TRUE(Animation_Flag(a, AnimationFlag::kRotated));
  // The speeds keep each velocity's sign.
  Animation_SetHorizontalSpeed(a, 500);
  Animation_SetVerticalSpeed(a, 9);
  EXPECT_EQ(Animation_Velocity(a).h, -500);
  EXPECT_EQ(Animation_Velocity(a).v, 9);
}

// The animation may bounce as well as drag along, so the cases show which takes priority: while
// the corridor extends beyond the visible part the view pages and the velocity stays, and where
// nothing is left on that side it bounces.
TEST_F(AnimationTest, DraggingAlongPagesTheCorridorUntilItsTrueEnd) {
  const RAMReference corridor = PlaceView(screen, {0, 0, 400, 300}, kCorridorStandIn);
  const Box visible = ContentBox(corridor);
  struct Case {
    const char* name;
    int32_t h;
    int32_t velocity;
    int32_t scrollsLeft, scrollsRight;  // pixels beyond the visible part
    std::vector<std::string> events;
    int32_t velocityAfter;
  };
  const Case cases[] = {
      {"walking off the left pages right", 4, -1000, 400, 400, {"page right"}, -1000},
      {"walking off the right pages left", 396, 1000, 400, 400, {"page left"}, 1000},
      {"at the true left end it bounces", 4, -1000, 0, 400, {}, 1000},
      {"at the true right end it bounces", 396, 1000, 400, 0, {}, -1000},
      {"in the middle nothing pages", 200, 1000, 400, 400, {}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    // Widens the visible box by the amounts given. With scrollsLeft 0 the left edges coincide,
    // which is what makes that end the true one.
    gScrolled = {visible.left - c.scrollsLeft * P, visible.top, visible.right + c.scrollsRight * P, visible.bottom};
    const RAMReference a = NewAnimation(Frame(), corridor, c.h, 150);
    Animation_SetFlag(a, AnimationFlag::kInMotion, true);
    Animation_SetFlag(a, AnimationFlag::kDragAlong, true);
    Animation_SetFlag(a, AnimationFlag::kCanBounceHorizontally, true);
    Animation_SetVelocity(a, {c.velocity, 0});
    // 10 ms at 1000 units per second move 10 units, a small step, but at 4 or 396 pixels the frame
    // is already at the edge. From 200 it comes nowhere near one.
    SetWord(a, AnimationWord::kLastDrawMilliseconds, int32_t(Now() - 10));
    ObjectMethod(a.Value(), operation_Idle);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(Animation_Velocity(a).h, c.velocityAfter);
    // Takes the animation out of the corridor, which the cases share, so it cannot meet the next
    // one.
    Viewable_Unlink(a);
  }
}

// The frame is 200 ms old with a delay of 100, so it is overdue from the start, and only the flag
// can hold it back.
TEST_F(AnimationTest, AFrozenScreenStopsAllButTheSearchAgent) {
  std::vector<RAMReference> frames;
  const RAMReference a = NewAnimation(Chain(2, frames), place, 50, 50);
  SetWord(a, AnimationWord::kFrameDelay, 100);
  SetWord(a, AnimationWord::kLastFrameMilliseconds, int32_t(Now() - 200));
  // While frozen, Idle answers 0 and so asks for no further call.
  TheVault().SetDebuggingFlags(0x01);
  EXPECT_EQ(ObjectMethod(a.Value(), operation_Idle), 0u);
  EXPECT_EQ(FrameShown(a), 0);
  // Once the flag is cleared the same overdue frame advances, which shows that the frozen Idle did
  // not renew the frame's time. Clearing it also keeps the freeze from outlasting this check.
  TheVault().SetDebuggingFlags(0);
  ObjectMethod(a.Value(), operation_Idle);
  EXPECT_EQ(FrameShown(a), 1);
}

}  // namespace
}  // namespace goodies_tests
