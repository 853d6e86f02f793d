// Animation (provisional class 2380): a stamp whose picture is a chain of
// images shown frame by frame at idle time, paced by the Now clock. While
// in motion it moves by its velocity (plus the system's gravity, down)
// times the milliseconds since its last step, at most 250, and reacts to
// the walls of its container: it bounces (mirroring when it may), wraps
// to the other side, turns along the wall (rotating when it may) or, a
// one-shot, destroys itself. In a corridor it may page the corridor
// instead of meeting the visible part's edge. Its sixteen flags take two
// bytes from the most significant bit of the first.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAnimationClass{2380};
inline constexpr ClassNumber kSniffyClass{2383};
inline constexpr ClassNumber kOrvikWindowClass{175};

// The flags in their stored order.
enum class AnimationFlag : uint8_t {
  kInMotion,
  kRotated,
  kHorizontallyFlipped,
  kVerticallyFlipped,
  kCanBounceHorizontally,
  kCanBounceVertically,
  kCanFlipHorizontally,
  kCanFlipVertically,
  kCanTurnRight,
  kCanTurnLeft,
  kCanRotate,
  kOneShot,
  kCanTouch,
  kDragAlong,
  kDontJump,
  kSoundTrack,
};

// The contact mask's walls.
inline constexpr uint32_t kLeftWall = 8, kTopWall = 4, kRightWall = 2, kBottomWall = 1;
// The orientation code's bits.
inline constexpr uint32_t kRotatedCode = 4, kHorizontallyFlippedCode = 2, kVerticallyFlippedCode = 1;

bool Animation_Flag(RAMReference self, AnimationFlag flag);
void Animation_SetFlag(RAMReference self, AnimationFlag flag, bool on);

// The signed 32-bit fields.
enum class AnimationWord : uint8_t {
  kLastFrameMilliseconds,
  kLastDrawMilliseconds,
  kFrameDelay,
  kCycleDelay,
  kHorizontalVelocity,
  kVerticalVelocity,
};
int32_t Animation_Word(RAMReference self, AnimationWord word);
void Animation_SetWord(RAMReference self, AnimationWord word, int32_t value);

Dot Animation_Velocity(RAMReference self);
void Animation_SetVelocity(RAMReference self, const Dot& velocity);
int32_t Animation_HorizontalSpeed(RAMReference self);
int32_t Animation_VerticalSpeed(RAMReference self);
void Animation_SetHorizontalSpeed(RAMReference self, int32_t speed);
void Animation_SetVerticalSpeed(RAMReference self, int32_t speed);
uint32_t Animation_Orientation(RAMReference self);
void Animation_SetOrientation(RAMReference self, uint32_t code);
void Animation_SetOrientationByMask(RAMReference self, uint32_t mask, bool on);

uint32_t Animation_Idle(RAMReference self);
void Animation_MadeContact(RAMReference self, const Dot& velocity, uint32_t mask);
void Animation_Turn(RAMReference self, bool clockwise, uint32_t mask);
void Animation_RotateImage(RAMReference self, bool clockwise);
// The union of the turned bounds of every image of the chain at (0, 0),
// left and top negated: all four sides as distances from the origin.
Box Animation_UnionThickness(RAMReference image, uint32_t orientation);
void Animation_Tap(RAMReference self, RAMReference touch);
void Animation_AboutToHide(RAMReference self);
// The image after this one in its chain, or the chain's first after the last.
RAMReference Animation_NextFrame(RAMReference image);

std::span<const SystemMethod> AnimationOperations();
void EnterAnimationRoutines();
