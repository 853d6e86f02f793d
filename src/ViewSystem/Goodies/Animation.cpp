/*
 * Runs a stamp that cycles through a chain of images and travels inside its superview. Each idle
 * call may advance the frame and then moves the origin by velocity times elapsed milliseconds;
 * meeting a wall leads to the contact code, which destroys, turns, bounces or wraps the animation.
 * The state sits in two flag bytes and six words of the object, and two of those words carry the
 * time from one idle call to the next, so arriving and hiding reset them. A send can end the
 * object's life, hence the repeated existence checks. Tables at the end bind the functions to
 * operations and routine codes.
 */
#include "ViewSystem/Goodies/Animation.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Goodies/GoodiesAsking.h"
#include "ViewSystem/Goodies/GoodiesCodeWords.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewTinkering.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Animation.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Animation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The hand-written class numbers must equal the generated ones, or the build stops here.
static_assert(kAnimationClass == Animation_);
static_assert(kSniffyClass == Sniffy_);
static_assert(kOrvikWindowClass == OrvikWindow_);

// The tinker window's controls of an animation.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerInMotionSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanBounceHorizontalSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanBounceVerticalSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanFlipHorizontalSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanFlipVerticalSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanTurnRightSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanTurnLeftSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanRotateSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanTouchSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerHorizontalVelocityMeter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerVerticalVelocityMeter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerFrameDelayMeter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerImageCoupon;

using namespace goodies_asking;

namespace {

// The offset just past the class's own fields, which HasFields requires an object to have before a
// field is read or written.
constexpr uint32_t kFieldsEnd = _Animation_fixedOffset_ + _Animation_leafSize_;
// The two flag bytes: the first holds inMotion to canFlipVertically, the
// second canTurnRight to soundTrack, each from its most significant bit.
constexpr uint32_t kFlagsOffset = TAVEL_FIELD_BYTE(_Animation_inMotion_fixedOffset_);
// A flag's number n is its bit n % 8 from the top of byte n / 8, as the
// header counts it.
static_assert(TAVEL_FIELD_BIT(_Animation_inMotion_fixedOffset_) == 0 &&
              TAVEL_FIELD_BIT(_Animation_canFlipVertically_fixedOffset_) == 7 &&
              TAVEL_FIELD_BYTE(_Animation_canFlipVertically_fixedOffset_) == kFlagsOffset &&
              TAVEL_FIELD_BYTE(_Animation_canTurnRight_fixedOffset_) == kFlagsOffset + 1 &&
              TAVEL_FIELD_BIT(_Animation_canTurnRight_fixedOffset_) == 0 &&
              TAVEL_FIELD_BYTE(_Animation_soundTrack_fixedOffset_) == kFlagsOffset + 1 &&
              TAVEL_FIELD_BIT(_Animation_soundTrack_fixedOffset_) == 7);
// Indexed by the value of AnimationWord, so the order here must follow that enumeration.
constexpr uint32_t kWordOffsets[] = {
    _Animation_lastFrameMilliseconds_fixedOffset_, _Animation_lastDrawMilliseconds_fixedOffset_,
    _Animation_frameDelay_fixedOffset_,            _Animation_cycleDelay_fixedOffset_,
    _Animation_horizontalVelocity_fixedOffset_,    _Animation_verticalVelocity_fixedOffset_,
};

// The longest step a long pause may make, in milliseconds, and the request
// of an animation that travels without frames.
constexpr uint32_t kLongestStep = 250;
constexpr uint32_t kTravelRequest = 500;
// A clock that went back further than this restarts the frames at once.
constexpr int32_t kClockWentBack = -60000;
// How close to a wall counts as touching it.
constexpr int32_t kWallMargin = 256;

// The guard of all the field accessors: where it fails, flags read as false, words read as 0 and
// writes do nothing.
bool HasFields(RAMReference self) { return HasFieldsOf(self, kAnimationClass, kFieldsEnd); }
// Looks the operation up from the Animation class, not from the object's own class, so an instance
// of a subclass does not land in this class's method again and recurse.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kAnimationClass, self, operation, arguments);
}

}  // namespace

bool Animation_Flag(RAMReference self, AnimationFlag flag) {
  const uint32_t n = uint32_t(flag);
  // Flags count from the top bit while the bit argument counts from the bottom, hence 7 - n % 8.
  // Flag 0 is bit 7 of the first byte, flag 7 its bit 0, and flag 8 is bit 7 of the second byte.
  return HasFields(self) && ReadBitField(self, kFlagsOffset + n / 8, 7 - n % 8) != 0;
}

void Animation_SetFlag(RAMReference self, AnimationFlag flag, bool on) {
  const uint32_t n = uint32_t(flag);
  if (HasFields(self)) WriteBitField(self, kFlagsOffset + n / 8, 7 - n % 8, on ? 1 : 0);
}

int32_t Animation_Word(RAMReference self, AnimationWord word) {
  return HasFields(self) ? int32_t(ReadWordField(self, kWordOffsets[uint32_t(word)])) : 0;
}

void Animation_SetWord(RAMReference self, AnimationWord word, int32_t value) {
  if (HasFields(self)) WriteWordField(self, kWordOffsets[uint32_t(word)], uint32_t(value));
}

Dot Animation_Velocity(RAMReference self) {
  return {Animation_Word(self, AnimationWord::kHorizontalVelocity), Animation_Word(self, AnimationWord::kVerticalVelocity)};
}

void Animation_SetVelocity(RAMReference self, const Dot& velocity) {
  // Through the setters, which an animal overrides to face its way.
  Send(self, operation_SetHorizontalVelocity, Arguments(uint32_t(velocity.h)));
  // The two setters run one after the other, so an override of the horizontal one still finds the
  // old vertical velocity in the object.
  Send(self, operation_SetVerticalVelocity, Arguments(uint32_t(velocity.v)));
}

int32_t Animation_HorizontalSpeed(RAMReference self) {
  const int32_t v = Animation_Word(self, AnimationWord::kHorizontalVelocity);
  return v < 0 ? -v : v;
}

int32_t Animation_VerticalSpeed(RAMReference self) {
  const int32_t v = Animation_Word(self, AnimationWord::kVerticalVelocity);
  return v < 0 ? -v : v;
}

// Changes the size of the velocity and keeps its direction: with -300 stored, a speed of 500 gives
// -500. A velocity of 0 counts as forwards, so a resting animation starts towards the right.
void Animation_SetHorizontalSpeed(RAMReference self, int32_t speed) {
  const bool backwards = Animation_Word(self, AnimationWord::kHorizontalVelocity) < 0;
  Send(self, operation_SetHorizontalVelocity, Arguments(uint32_t(backwards ? -speed : speed)));
}

// Works as the horizontal one does; from rest, a positive speed leads downwards.
void Animation_SetVerticalSpeed(RAMReference self, int32_t speed) {
  const bool backwards = Animation_Word(self, AnimationWord::kVerticalVelocity) < 0;
  Send(self, operation_SetVerticalVelocity, Arguments(uint32_t(backwards ? -speed : speed)));
}

// The three codes are separate bits, so the sum can be taken apart again with masks, as the setter
// below does.
uint32_t Animation_Orientation(RAMReference self) {
  return (Animation_Flag(self, AnimationFlag::kRotated) ? kRotatedCode : 0) +
         (Animation_Flag(self, AnimationFlag::kHorizontallyFlipped) ? kHorizontallyFlippedCode : 0) +
         (Animation_Flag(self, AnimationFlag::kVerticallyFlipped) ? kVerticallyFlippedCode : 0);
}

void Animation_SetOrientation(RAMReference self, uint32_t code) {
  // An unchanged code returns before anything is redrawn or the velocity is swapped.
  if (!HasFields(self) || code == Animation_Orientation(self)) return;
  // The hide must come before the flags change, while the object still has its old bounds; the
  // show at the end then works with the new ones.
  Send(self, operation_DirtyHide);
  Animation_SetFlag(self, AnimationFlag::kHorizontallyFlipped, (code & kHorizontallyFlippedCode) != 0);
  Animation_SetFlag(self, AnimationFlag::kVerticallyFlipped, (code & kVerticallyFlippedCode) != 0);
  const bool rotated = (code & kRotatedCode) != 0;
  // A quarter turn swaps the axes of travel as well: {300, 0} becomes {0, 300}. The words are
  // written directly, so the velocity setters and their overrides do not run, and setting the same
  // rotation twice does not swap back.
  if (rotated != Animation_Flag(self, AnimationFlag::kRotated)) {
    Animation_SetFlag(self, AnimationFlag::kRotated, rotated);
    const Dot v = Animation_Velocity(self);
    Animation_SetWord(self, AnimationWord::kHorizontalVelocity, v.v);
    Animation_SetWord(self, AnimationWord::kVerticalVelocity, v.h);
  }
  Send(self, operation_BoundsChanged);
  Send(self, operation_DirtyShow);
}

// Sets or clears the masked bits and leaves the others alone. Both steps are sends, so an override
// of either orientation operation takes part. Only the low 16 bits of the reply count as the code.
void Animation_SetOrientationByMask(RAMReference self, uint32_t mask, bool on) {
  const uint32_t code = Send(self, operation_Orientation) & 0xFFFF;
  Send(self, operation_SetOrientation, Arguments(on ? code | mask : code & ~mask));
}

// The chain is treated as a ring: after the last image comes the first again. A missing image
// gives nilObject, while a chain of one image gives that image itself.
RAMReference Animation_NextFrame(RAMReference image) {
  if (!Exists(image)) return nilObject;
  const RAMReference next = Ask(image, operation_NextImage);
  return Exists(next) ? next : FirstImage(image);
}

// Measures how far any frame of the chain reaches from the origin on each side, so that a position
// found with it suits the whole cycle and not just the current frame. Boxes {-100, -50, 200, 80}
// and {-150, -20, 120, 90} join to {-150, -50, 200, 90} and come back as {150, 50, 200, 90}.
// Without a usable image the result is all zeros.
Box Animation_UnionThickness(RAMReference image, uint32_t orientation) {
  Box all{0, 0, 0, 0};
  bool any = false;
  const Dot at{0, 0};
  uint32_t guard = 0;
  // The walk starts at the first image whichever one is passed in, and the guard ends it even if
  // the chain loops back on itself.
  for (RAMReference i = FirstImage(image); Exists(i) && guard < kLongestChain; i = Ask(i, operation_NextImage), ++guard) {
    // Starts out empty, so an image that writes no box is skipped by the next test.
    Box b{};
    Send(i, operation_ImageBoundsBoxRotated, Arguments(HostWord(&at), orientation, HostWord(&b)));
    if (b.left >= b.right || b.top >= b.bottom) continue;
    // The first real box replaces the zeros; joining it to them would force the origin into the
    // result even when no image covers it.
    if (!any) {
      all = b;
      any = true;
    } else {
      all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
             std::max(all.bottom, b.bottom)};
    }
  }
  // Left and top turn from coordinates into distances, which lets callers add them to a left or
  // top wall and subtract right and bottom from the opposite ones.
  all.left = -all.left;
  all.top = -all.top;
  return all;
}

// Turns the picture by a quarter and, unlike Animation_SetOrientation, leaves the velocity alone,
// because Animation_Turn works that out itself.
void Animation_RotateImage(RAMReference self, bool clockwise) {
  Send(self, operation_DirtyHide);
  const bool r = Animation_Flag(self, AnimationFlag::kRotated);
  const bool hf = Animation_Flag(self, AnimationFlag::kHorizontallyFlipped);
  const bool vf = Animation_Flag(self, AnimationFlag::kVerticallyFlipped);
  Animation_SetFlag(self, AnimationFlag::kRotated, !r);
  // Four directions are built from one rotation flag and the two flips, where both flips together
  // make a half turn. Clockwise from upright, the steps are rotated, both flips, rotated with both
  // flips, and upright again. Anticlockwise, the first step is already rotated with both flips.
  // With exactly one flip set the picture is mirrored and its sense of turning reverses, which the
  // hf != vf term accounts for.
  if ((clockwise == r) != (hf != vf)) {
    Animation_SetFlag(self, AnimationFlag::kHorizontallyFlipped, !hf);
    Animation_SetFlag(self, AnimationFlag::kVerticallyFlipped, !vf);
  }
  Send(self, operation_BoundsChanged);
  Send(self, operation_DirtyShow);
}

// Makes a quarter turn at a wall: the picture rotates if allowed, then the velocity turns and the
// origin is placed so that the frames just touch the wall.
void Animation_Turn(RAMReference self, bool clockwise, uint32_t mask) {
  const Dot vel = Animation_Velocity(self);
  if (Animation_Flag(self, AnimationFlag::kCanRotate)) Animation_RotateImage(self, clockwise);
  // Uses the stored velocity, without the gravity Travel adds for its own step. If it does not
  // point into a wall of the mask, velocity and position stay as they are, though the picture has
  // already turned.
  const bool into = ((mask & kLeftWall) && vel.h < 0) || ((mask & kRightWall) && vel.h > 0) ||
                    ((mask & kTopWall) && vel.v < 0) || ((mask & kBottomWall) && vel.v > 0);
  if (!into) return;
  // The vertical axis grows downwards, so clockwise takes {300, 0}, moving right, to {0, 300},
  // moving down; anticlockwise gives {0, -300}, moving up.
  Dot turned = clockwise ? Dot{-vel.v, vel.h} : Dot{vel.v, -vel.h};
  Dot pt = Origin(self);
  const Box c = ContentBoxOf(Viewable_Superview(self));
  // Must come after the picture's rotation, because the thickness depends on the new orientation.
  const Box t = Animation_UnionThickness(Stamp_Image(self), Animation_Orientation(self));
  // Just one wall is handled, in the order left, right, top, bottom, even when a corner sets two
  // bits. The part of the velocity across that wall becomes 0, so the animation runs along it.
  // With the right wall at 10000 and a right thickness of 200, the origin goes to 9800.
  if (mask & kLeftWall) {
    turned.h = 0;
    pt.h = c.left + t.left;
  } else if (mask & kRightWall) {
    turned.h = 0;
    pt.h = c.right - t.right;
  } else if (mask & kTopWall) {
    turned.v = 0;
    pt.v = c.top + t.top;
  } else if (mask & kBottomWall) {
    turned.v = 0;
    pt.v = c.bottom - t.bottom;
  }
  Animation_SetVelocity(self, turned);
  SetOrigin(self, pt);
}

// Picks the response by rank: one-shot destruction, then the right turn, then the left turn, and
// last a choice per axis between bouncing and wrapping. Callers must expect the object to be gone
// afterwards.
void Animation_MadeContact(RAMReference self, const Dot& vel, uint32_t mask) {
  if (Animation_Flag(self, AnimationFlag::kOneShot)) {
    Object_Destroy(self);
    return;
  }
  // Turning takes the stored velocity, not the one passed in, and skips bouncing, flipping and
  // wrapping altogether.
  if (Animation_Flag(self, AnimationFlag::kCanTurnRight)) {
    Animation_Turn(self, true, mask);
    return;
  }
  if (Animation_Flag(self, AnimationFlag::kCanTurnLeft)) {
    Animation_Turn(self, false, mask);
    return;
  }
  const Box b = ContentBoxOf(self);
  const RAMReference superview = Viewable_Superview(self);
  Dot delta{0, 0};
  // Begins with the velocity passed in, which from Travel includes gravity; an axis that does not
  // bounce keeps that value when it is stored below.
  Dot turned = vel;
  // Toggles one flip between a hide and a show, so that the old and the new bounds are both
  // redrawn.
  const auto mirror = [&](AnimationFlag flipped) {
    Send(self, operation_DirtyHide);
    Animation_SetFlag(self, flipped, !Animation_Flag(self, flipped));
    Send(self, operation_BoundsChanged);
    Send(self, operation_DirtyShow);
  };
  if (Animation_Flag(self, AnimationFlag::kCanBounceHorizontally)) {
    // Sets the direction away from the wall instead of just negating it: at the left wall -300
    // becomes 300, and 300 stays 300. A repeated contact therefore cannot send the animation back
    // into the wall.
    if (mask & kLeftWall)
      turned.h = vel.h < 0 ? -vel.h : vel.h;
    else if (mask & kRightWall)
      turned.h = vel.h < 0 ? vel.h : -vel.h;
    // The picture flips only when the direction really changed, so it keeps facing the way it
    // moves.
    if (Animation_Flag(self, AnimationFlag::kCanFlipHorizontally) && turned.h != vel.h)
      mirror(AnimationFlag::kHorizontallyFlipped);
  } else {
    const Box s = BoxOf(superview, operation_ScrolledContentBox);
    // Without bouncing, the animation reappears against the opposite wall. With walls at 0 and
    // 10000 and a box from 100 to 1100, the left wall gives 10000 - 1100 = 8900, so the box lands
    // at 9000 to 10000. It still moves left there, so the right wall does not count as touched.
    if (mask & kLeftWall)
      delta.h = s.right - b.right;
    else if (mask & kRightWall)
      delta.h = s.left - b.left;
  }
  if (Animation_Flag(self, AnimationFlag::kCanBounceVertically)) {
    // The top wall forces a downward velocity and the bottom wall an upward one, by the same rule
    // as the horizontal bounce.
    if (mask & kTopWall)
      turned.v = vel.v < 0 ? -vel.v : vel.v;
    else if (mask & kBottomWall)
      turned.v = vel.v < 0 ? vel.v : -vel.v;
    if (Animation_Flag(self, AnimationFlag::kCanFlipVertically) && turned.v != vel.v)
      mirror(AnimationFlag::kVerticallyFlipped);
  } else {
    // The vertical wrap goes by the superview's content box, not its
    // scrolled extent.
    const Box s = ContentBoxOf(superview);
    if (mask & kTopWall)
      delta.v = s.bottom - b.bottom;
    else if (mask & kBottomWall)
      delta.v = s.top - b.top;
  }
  // The velocity goes in before the move, so whatever the move sets off already finds the new
  // direction. The distance is 0 on an axis that bounced or met no wall.
  Animation_SetVelocity(self, turned);
  MoveBy(self, delta);
}

namespace {

bool Frozen(RAMReference self) {
  // The lowest debugging flag stops all animations except those of kSniffyClass; the tool test
  // below applies to that class too.
  if ((TheVault().DebuggingFlags() & 0x01) != 0 && !Is(self, kSniffyClass)) return true;
  const RAMReference tool(uint32_t(IntrinsicIfEntered(intrinsic_GetTool)));
  return Exists(tool) && Answers(tool, operation_ShouldFreezeScreen);
}

// The end of a cycle of frames: a moving animation that may touch taps
// what lies under its origin.
void TouchUnder(RAMReference self) {
  Dot pt = Origin(self);
  RAMReference target = HitTest(pt, self, nullptr);
  // The view that was hit may name another target or none, and it is that answer which receives
  // the tap.
  if (Exists(target)) target = Ask(target, operation_ConstrainHit, Arguments(HostWord(&pt), self.Value()));
  if (Exists(target)) Send(target, operation_TapHere, Arguments(HostWord(&pt), 0u));
}

// Shows the next image and notes the time. The caller has already made sure that there is a
// current image.
void AdvanceFrame(RAMReference self, uint32_t now) {
  const RAMReference image = Stamp_Image(self);
  Animation_SetWord(self, AnimationWord::kLastFrameMilliseconds, int32_t(now));
  RAMReference next = Ask(image, operation_NextImage);
  // At the end of the chain the noted time lies in the future by the cycle delay. With now at
  // 10000, a cycle delay of 2000 and a frame delay of 100, it becomes 12000, so the elapsed time
  // stays negative until then and the next frame comes after 12100.
  if (!Exists(next)) {
    Animation_SetWord(self, AnimationWord::kLastFrameMilliseconds,
                      int32_t(now + uint32_t(Animation_Word(self, AnimationWord::kCycleDelay))));
    next = FirstImage(image);
    if (Animation_Flag(self, AnimationFlag::kInMotion) && Animation_Flag(self, AnimationFlag::kCanTouch))
      TouchUnder(self);
  }
  // The tap sent by TouchUnder can lead to this animation's own destruction, so it is checked
  // before the image is set.
  if (Exists(self)) Send(self, operation_SetImage, Arguments(next.Value()));
}

// Called on idle, this makes the sound loop: it is started again whenever it is no longer playing.
// An animation outside a scene stays silent.
void KeepSoundTrack(RAMReference self) {
  if (!Animation_Flag(self, AnimationFlag::kSoundTrack) || !Exists(Ask(self, operation_EnclosingScene))) return;
  const RAMReference sound = Ask(self, operation_Sound);
  if (Exists(sound) && !Answers(sound, operation_IsThisPlaying)) PlaySound(sound);
}

// One motion step; false when the animation no longer exists.
void Travel(RAMReference self, uint32_t now) {
  const RAMReference superview = Viewable_Superview(self);
  // Without a superview there are no walls to measure against, and inside a kOrvikWindowClass
  // window the animation stays where it is.
  if (!Exists(superview) || Is(superview, kOrvikWindowClass)) return;
  Dot vel = Animation_Velocity(self);
  // Gravity goes into a local copy, so it does not build up in the object from step to step; it
  // reaches the stored velocity when a contact stores what it was given.
  vel.v += Gravity();
  // Unsigned subtraction gives the right distance even when the millisecond counter wraps around.
  // After a long pause, or with a noted time that lies ahead, the limit holds the step to 250.
  uint32_t dt = now - uint32_t(Animation_Word(self, AnimationWord::kLastDrawMilliseconds));
  if (dt > kLongestStep) dt = kLongestStep;
  Animation_SetWord(self, AnimationWord::kLastDrawMilliseconds, int32_t(now));
  // Velocity counts units per second: 2000 over 50 ms is a step of 100. The product is formed in
  // 64 bits, so a high velocity does not overflow, and the division rounds towards zero.
  const Dot delta{int32_t(int64_t(vel.h) * int64_t(dt) / 1000), int32_t(int64_t(vel.v) * int64_t(dt) / 1000)};
  if (delta.h == 0 && delta.v == 0) return;
  MoveBy(self, delta);
  const Box b = ContentBoxOf(self);
  const Box s = BoxOf(superview, operation_ScrolledContentBox);
  uint32_t mask = 0;
  // A wall counts only when the box is within the margin and the velocity points at it. With the
  // wall at 0, a left edge at 200 touches while moving left, but not on the way back after a
  // bounce, when it is still inside the margin.
  if (b.left < s.left + kWallMargin && vel.h < 0) mask += kLeftWall;
  if (b.top < s.top + kWallMargin && vel.v < 0) mask += kTopWall;
  if (s.right - kWallMargin < b.right && vel.h > 0) mask += kRightWall;
  if (s.bottom - kWallMargin < b.bottom && vel.v > 0) mask += kBottomWall;
  // The mask so far is about the scrolled extent; this is about the visible part of a corridor. At
  // a visible edge that is not yet the end of the extent, the corridor turns a page and no contact
  // is reported for this step.
  if (Animation_Flag(self, AnimationFlag::kDragAlong) && Is(superview, kCorridorClass)) {
    const Box c = ContentBoxOf(superview);
    if (b.left < c.left + kWallMargin && vel.h < 0 && (mask & kLeftWall) == 0) {
      Send(superview, operation_PageRight);
      return;
    }
    if (c.right - kWallMargin < b.right && vel.h > 0 && (mask & kRightWall) == 0) {
      Send(superview, operation_PageLeft);
      return;
    }
  }
  // Sent as an operation so that a subclass can respond in its own way. The velocity travels as
  // the address of a local, valid only during the send.
  if (mask != 0) Send(self, operation_MadeContact, Arguments(HostWord(&vel), mask));
}

}  // namespace

uint32_t Animation_Idle(RAMReference self) {
  // A frozen animation still gets its inherited idle work, but neither its frame nor its position
  // changes.
  if (!HasFields(self) || Frozen(self)) return Inherited(self, operation_Idle);
  const uint32_t now = Now();
  const int32_t frameDelay = Animation_Word(self, AnimationWord::kFrameDelay);
  const bool inMotion = Animation_Flag(self, AnimationFlag::kInMotion);
  // Stays 0 when the animation neither cycles nor moves.
  uint32_t request = 0;
  if (frameDelay != 0) {
    // Read as a signed number, because the noted time may lie ahead during a cycle delay. Down to
    // -60000 that means waiting; anything below is taken for a clock that was set back, and the
    // frame advances at once.
    const int32_t elapsed = int32_t(now - uint32_t(Animation_Word(self, AnimationWord::kLastFrameMilliseconds)));
    KeepSoundTrack(self);
    if ((elapsed > frameDelay || elapsed < kClockWentBack) && Exists(Stamp_Image(self))) AdvanceFrame(self, now);
    request = uint32_t(frameDelay);
  } else if (inMotion) {
    request = kTravelRequest;
  }
  // The flag is read again, since advancing the frame can tap another view or run an override that
  // stops the motion or destroys the object.
  if (Exists(self) && Animation_Flag(self, AnimationFlag::kInMotion)) Travel(self, now);
  // A one-shot animation destroys itself on contact during Travel, so the inherited idle must not
  // run on it.
  if (!Exists(self)) return 0;
  return SoonerIdle(Inherited(self, operation_Idle), request);
}

// A tap steps one frame by hand, silences the sound and, unless kDontJump is set, sends the
// animation off to hop.
void Animation_Tap(RAMReference self, RAMReference touch) {
  const RAMReference image = Stamp_Image(self);
  if (Exists(image)) Send(self, operation_SetImage, Arguments(Animation_NextFrame(image).Value()));
  Inherited(self, operation_Tap, Arguments(touch.Value()));
  if (!Exists(self)) return;
  if (Animation_Flag(self, AnimationFlag::kSoundTrack) && Exists(Ask(self, operation_EnclosingScene))) {
    const RAMReference sound = Ask(self, operation_Sound);
    if (Exists(sound)) {
      Send(sound, operation_Stop);
      // Clearing the flag keeps KeepSoundTrack from starting the sound again on the next idle.
      Animation_SetFlag(self, AnimationFlag::kSoundTrack, false);
    }
  }
  if (Animation_Flag(self, AnimationFlag::kDontJump)) return;
  // Remembered before the hop, which may take the animation out of its container; afterwards it is
  // put back into this one.
  const RAMReference superview = Viewable_Superview(self);
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  Send(self, operation_HopToViewable, Arguments(self.Value()));
  if (Exists(self) && Exists(superview)) Viewable_SwitchContainer(self, superview);
}

void Animation_AboutToHide(RAMReference self) {
  Inherited(self, operation_AboutToHide);
  if (!Exists(self)) return;
  if (Animation_Flag(self, AnimationFlag::kSoundTrack) && Exists(Ask(self, operation_EnclosingScene))) {
    const RAMReference sound = Ask(self, operation_Sound);
    // The flag stays set here, unlike after a tap, so the sound starts again once the animation
    // idles in a scene.
    if (Exists(sound)) Send(sound, operation_Stop);
  }
  const RAMReference image = Stamp_Image(self);
  // The next appearance starts at the first frame, and the two times are cleared because they
  // belong to the time on screen.
  if (Exists(image)) Send(self, operation_SetImage, Arguments(FirstImage(image).Value()));
  Animation_SetWord(self, AnimationWord::kLastFrameMilliseconds, 0);
  Animation_SetWord(self, AnimationWord::kLastDrawMilliseconds, 0);
}

namespace {

// Fills the tinker window with one control for each attribute in the table, followed by a coupon
// that carries the image.
void OpeningTinkerWindow(RAMReference self, RAMReference window) {
  struct Control {
    const RAMReference& prototype;
    OperationNumber attribute;
  };
  const Control controls[] = {
      {iTinkerInMotionSwitch, operation_InMotion},
      {iTinkerCanBounceHorizontalSwitch, operation_CanBounceHorizontally},
      {iTinkerCanBounceVerticalSwitch, operation_CanBounceVertically},
      {iTinkerCanFlipHorizontalSwitch, operation_CanFlipHorizontally},
      {iTinkerCanFlipVerticalSwitch, operation_CanFlipVertically},
      {iTinkerCanTurnRightSwitch, operation_CanTurnRight},
      {iTinkerCanTurnLeftSwitch, operation_CanTurnLeft},
      {iTinkerCanRotateSwitch, operation_CanRotate},
      {iTinkerCanTouchSwitch, operation_CanTouch},
      {iTinkerHorizontalVelocityMeter, operation_HorizontalVelocity},
      {iTinkerVerticalVelocityMeter, operation_VerticalVelocity},
      {iTinkerFrameDelayMeter, operation_FrameDelay},
  };
  for (const Control& c : controls) MakeTinkerControl(window, c.prototype, c.attribute.Value());
  const RAMReference image = Stamp_Image(self);
  // An animation without an image still gets its switches and meters, just no coupon.
  if (!Exists(image) || !Exists(iTinkerImageCoupon)) return;
  // The prototype is copied, so the shared coupon itself is left unchanged, and the copy receives
  // the first image of the chain whichever frame is showing.
  const RAMReference coupon = Object_CopyNear(iTinkerImageCoupon, window);
  Send(coupon, operation_GiveObjectToCoupon, Arguments(FirstImage(image).Value(), 1u));
  Viewable_SwitchContainer(coupon, window);
}

using namespace graphics_routines;
using goodies_code_words::AnimationCode;

ArgumentWord Word(ArgumentWord s, AnimationWord word) { return uint32_t(Animation_Word(Ref(s), word)); }
ArgumentWord Flag(ArgumentWord s, AnimationFlag flag) { return Animation_Flag(Ref(s), flag) ? 1 : 0; }

// Makes two table rows, the getter with code n and the setter with n + 1, so the next entry must
// start at n + 2. Lambdas without captures are needed here, since the macro's arguments are fixed
// at compile time.
#define TAVEL_ANIMATION_WORD(getter, setter, word, n)                                                   \
  {operation_##getter.Value(), AnimationCode(n),                                                         \
   [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(s, AnimationWord::word); }},            \
      {operation_##setter.Value(), AnimationCode(n + 1), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { \
         Animation_SetWord(Ref(s), AnimationWord::word, int32_t(W(a.words[0])));                          \
         return 0;                                                                                       \
       }}
// The flag version of the same pair. Only the low byte of the argument counts as the truth value:
// 0x01 switches on, while 0x100 switches off.
#define TAVEL_ANIMATION_FLAG(getter, setter, flag, n)                                                   \
  {operation_##getter.Value(), AnimationCode(n),                                                         \
   [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(s, AnimationFlag::flag); }},            \
      {operation_##setter.Value(), AnimationCode(n + 1), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { \
         Animation_SetFlag(Ref(s), AnimationFlag::flag, (W(a.words[0]) & 0xFF) != 0);                     \
         return 0;                                                                                       \
       }}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    TAVEL_ANIMATION_WORD(CycleDelay, SetCycleDelay, kCycleDelay, 0),
    {operation_ChangedContainers.Value(), AnimationCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       Inherited(Ref(s), operation_ChangedContainers, Arguments(W(a.words[0]), W(a.words[1])));
       // Any change of container starts the motion, even if it had been switched off before. It
       // goes through the setter operation, so an override sees it.
       Send(Ref(s), operation_SetInMotion, Arguments(1u));
       return 0;
     }},
    {operation_MadeContact.Value(), AnimationCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       // The first word is the address of the velocity and the second the wall mask, just as
       // Travel passes them.
       Animation_MadeContact(Ref(s), *P<const Dot>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_Arrived.Value(), AnimationCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       // Taken before the inherited work, so the time that work needs counts towards the first
       // step. Setting both times to now keeps the period off screen from counting as elapsed.
       const uint32_t now = Now();
       Inherited(Ref(s), operation_Arrived, Arguments(W(a.words[0])));
       Animation_SetWord(Ref(s), AnimationWord::kLastFrameMilliseconds, int32_t(now));
       Animation_SetWord(Ref(s), AnimationWord::kLastDrawMilliseconds, int32_t(now));
       return 0;
     }},
    TAVEL_ANIMATION_WORD(HorizontalVelocity, SetHorizontalVelocity, kHorizontalVelocity, 5),
    TAVEL_ANIMATION_WORD(VerticalVelocity, SetVerticalVelocity, kVerticalVelocity, 7),
    TAVEL_ANIMATION_FLAG(InMotion, SetInMotion, kInMotion, 9),
    TAVEL_ANIMATION_FLAG(CanBounceHorizontally, SetCanBounceHorizontally, kCanBounceHorizontally, 11),
    TAVEL_ANIMATION_FLAG(CanBounceVertically, SetCanBounceVertically, kCanBounceVertically, 13),
    TAVEL_ANIMATION_FLAG(CanFlipHorizontally, SetCanFlipHorizontally, kCanFlipHorizontally, 15),
    TAVEL_ANIMATION_FLAG(CanFlipVertically, SetCanFlipVertically, kCanFlipVertically, 17),
    TAVEL_ANIMATION_FLAG(OneShot, SetOneShot, kOneShot, 19),
    TAVEL_ANIMATION_FLAG(CanTurnRight, SetCanTurnRight, kCanTurnRight, 21),
    TAVEL_ANIMATION_FLAG(CanTurnLeft, SetCanTurnLeft, kCanTurnLeft, 23),
    TAVEL_ANIMATION_FLAG(CanRotate, SetCanRotate, kCanRotate, 25),
    TAVEL_ANIMATION_FLAG(CanTouch, SetCanTouch, kCanTouch, 27),
    TAVEL_ANIMATION_WORD(FrameDelay, SetFrameDelay, kFrameDelay, 29),
    {operation_AboutToHide.Value(), AnimationCode(31),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       Animation_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_Velocity.Value(), AnimationCode(32),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       *P<Dot>(a.words[0]) = Animation_Velocity(Ref(s));
       return 0;
     }},
    {operation_SetVelocity.Value(), AnimationCode(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       Animation_SetVelocity(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_Orientation.Value(), AnimationCode(34),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       return Animation_Orientation(Ref(s));
     }},
    {operation_SetOrientation.Value(), AnimationCode(35),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       Animation_SetOrientation(Ref(s), W(a.words[0]) & 0xFFFF);
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), AnimationCode(36),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       // An inherited yes settles the matter, and only its low byte is the answer; otherwise an
       // orientation coupon is accepted as well.
       if (Inherited(Ref(s), operation_CanAcceptCoupon, Arguments(W(a.words[0]), W(a.words[1]))) & 0xFF) return 1;
       return Is(Ref(a.words[0]), kOrientCouponClass) ? 1 : 0;
     }},
    {operation_OpeningTinkerWindow.Value(), AnimationCode(37),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       OpeningTinkerWindow(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), AnimationCode(38),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       Animation_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Idle.Value(), AnimationCode(39),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       return Animation_Idle(Ref(s));
     }},
    {operation_MatchImage.Value(), AnimationCode(40),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       if (Inherited(Ref(s), operation_MatchImage, Arguments(W(a.words[0]))) & 0xFF) return 1;
       const RAMReference mine = Stamp_Image(Ref(s)), image = Ref(a.words[0]);
       // Compares the first images of both chains, so any frame of the same chain matches,
       // whichever one is showing.
       return Exists(mine) && Exists(image) && Same(FirstImage(mine), FirstImage(image)) ? 1 : 0;
     }},
    {operation_MatchText.Value(), AnimationCode(41),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       (void)a;
       if (Inherited(Ref(s), operation_MatchText, Arguments(W(a.words[0]))) & 0xFF) return 1;
       // Besides what the inherited test finds, a text matches when the animation's name contains
       // it.
       return ContainsText(Ask(Ref(s), operation_Name), Ref(a.words[0])) ? 1 : 0;
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_UnionThickness.Value(), AnimationCode(42),
     [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[1]) = Animation_UnionThickness(Ref(first), W(a.words[0]));
       return 0;
     }},
};

// Each code must name the same routine as the row with that code in the two tables above; a new
// routine needs an entry in both places. The operations use 0 to 41 and the intrinsic 42.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Animation_CycleDelay", AnimationCode(0)},
    {"Animation_SetCycleDelay", AnimationCode(1)},
    {"Animation_ChangedContainers", AnimationCode(2)},
    {"Animation_MadeContact", AnimationCode(3)},
    {"Animation_Arrived", AnimationCode(4)},
    {"Animation_HorizontalVelocity", AnimationCode(5)},
    {"Animation_SetHorizontalVelocity", AnimationCode(6)},
    {"Animation_VerticalVelocity", AnimationCode(7)},
    {"Animation_SetVerticalVelocity", AnimationCode(8)},
    {"Animation_InMotion", AnimationCode(9)},
    {"Animation_SetInMotion", AnimationCode(10)},
    {"Animation_CanBounceHorizontally", AnimationCode(11)},
    {"Animation_SetCanBounceHorizontally", AnimationCode(12)},
    {"Animation_CanBounceVertically", AnimationCode(13)},
    {"Animation_SetCanBounceVertically", AnimationCode(14)},
    {"Animation_CanFlipHorizontally", AnimationCode(15)},
    {"Animation_SetCanFlipHorizontally", AnimationCode(16)},
    {"Animation_CanFlipVertically", AnimationCode(17)},
    {"Animation_SetCanFlipVertically", AnimationCode(18)},
    {"Animation_OneShot", AnimationCode(19)},
    {"Animation_SetOneShot", AnimationCode(20)},
    {"Animation_CanTurnRight", AnimationCode(21)},
    {"Animation_SetCanTurnRight", AnimationCode(22)},
    {"Animation_CanTurnLeft", AnimationCode(23)},
    {"Animation_SetCanTurnLeft", AnimationCode(24)},
    {"Animation_CanRotate", AnimationCode(25)},
    {"Animation_SetCanRotate", AnimationCode(26)},
    {"Animation_CanTouch", AnimationCode(27)},
    {"Animation_SetCanTouch", AnimationCode(28)},
    {"Animation_FrameDelay", AnimationCode(29)},
    {"Animation_SetFrameDelay", AnimationCode(30)},
    {"Animation_AboutToHide", AnimationCode(31)},
    {"Animation_Velocity", AnimationCode(32)},
    {"Animation_SetVelocity", AnimationCode(33)},
    {"Animation_Orientation", AnimationCode(34)},
    {"Animation_SetOrientation", AnimationCode(35)},
    {"Animation_CanAcceptCoupon", AnimationCode(36)},
    {"Animation_OpeningTinkerWindow", AnimationCode(37)},
    {"Animation_Tap", AnimationCode(38)},
    {"Animation_Idle", AnimationCode(39)},
    {"Animation_MatchImage", AnimationCode(40)},
    {"Animation_MatchText", AnimationCode(41)},
    {"Animation_UnionThickness", AnimationCode(42)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

// The span points to a table with static storage, so callers may keep it for as long as the
// program runs.
std::span<const SystemMethod> AnimationOperations() { return kMethods; }

namespace {
// Pairs each name with the address of its global, not with its value, so the controls can be
// filled in after registration.
const ImageIndexical kIndexicals[] = {
    {"iTinkerInMotionSwitch", &iTinkerInMotionSwitch},
    {"iTinkerCanBounceHorizontalSwitch", &iTinkerCanBounceHorizontalSwitch},
    {"iTinkerCanBounceVerticalSwitch", &iTinkerCanBounceVerticalSwitch},
    {"iTinkerCanFlipHorizontalSwitch", &iTinkerCanFlipHorizontalSwitch},
    {"iTinkerCanFlipVerticalSwitch", &iTinkerCanFlipVerticalSwitch},
    {"iTinkerCanTurnRightSwitch", &iTinkerCanTurnRightSwitch},
    {"iTinkerCanTurnLeftSwitch", &iTinkerCanTurnLeftSwitch},
    {"iTinkerCanRotateSwitch", &iTinkerCanRotateSwitch},
    {"iTinkerCanTouchSwitch", &iTinkerCanTouchSwitch},
    {"iTinkerHorizontalVelocityMeter", &iTinkerHorizontalVelocityMeter},
    {"iTinkerVerticalVelocityMeter", &iTinkerVerticalVelocityMeter},
    {"iTinkerFrameDelayMeter", &iTinkerFrameDelayMeter},
    {"iTinkerImageCoupon", &iTinkerImageCoupon},
};
}  // namespace

// Hands over the globals and then the routines with their names. The tables share one series of
// codes, so a code must not occur twice among them.
void EnterAnimationRoutines() {
  RegisterImageIndexicals(kIndexicals);
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
