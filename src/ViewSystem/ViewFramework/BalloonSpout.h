// BalloonSpout (class 261): the mixin that gives a window a spout, a
// triangle whose base lies on one side of the bordered body and whose tip
// is the point the window aims at (its BalloonDot). The side is chosen
// from where the point lies: below, right, left or above, each only when
// the point is at least kBalloonMargin outside the border box on that side;
// a point closer than that on every side gives no spout. The base is
// kBalloonBaseWidth wide plus twice the border thickness, centred where the
// line from the point to the body's centre crosses the side, and kept on
// the side (a body shorter than the base gets a base along the whole side).
// The spout is part of the window's bounds box and bounds path; its inside
// is filled in the balloon's colour and its outline, as thick as the
// border, in black, so that the border runs on around the spout.
//
// The point aimed at last is kept in balloonDot (kNoBalloonDot: none). A
// new point dirties the old spout and the new one and changes the bounds;
// a target out of its ancestors' visible area (or off the screen) takes
// the spout away.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/HasBorder.h"

inline constexpr ClassNumber kBalloonSpoutClass{261};
// What the spout needs of the border mixins: a view of the class
// kHasBorderClass answers its border, one of kBackgroundWithBorderClass the
// box inside its border.
inline constexpr OperationNumber kBorderOperation{0xf80};
inline constexpr OperationNumber kBorderInsideBoxOperation{0xf8d};

// A spout keeps at least this far (17 pixels) from the body, and its base
// is this wide (34 pixels) plus twice the border thickness.
inline constexpr int32_t kBalloonMargin = 4352;
inline constexpr int32_t kBalloonBaseWidth = 8704;
inline constexpr Dot kNoBalloonDot{0x7FFFFFFF, 0x7FFFFFFF};

// The sides of the body, as the spout leaves them.
enum class BalloonSide : uint8_t { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

Dot StoredBalloonDot(RAMReference view);

// Where the view's balloon dot lies, when it is inside the visible area of
// the view's ancestors: the view's own origin (useOwnOrigin, for a view that
// has a spout itself) or its BalloonDot. A hidden view or one off the tree
// answers false unless evenIfHidden.
bool PinnedBalloonDot(RAMReference view, Dot* dot, bool useOwnOrigin, bool evenIfHidden);
bool VisibleBalloonDot(RAMReference view, Dot* dot);
// The spout's base (d1, d2) for the point aimed at; false when the point
// is kNoBalloonDot or too close to the body. The insets (both or neither
// given) are the outline's thickness across and along the base's side.
bool CalcBalloonDotsInner(RAMReference view, Dot* d1, Dot* d2, const Dot* aim, int32_t* hInset, int32_t* vInset);
// Finds the point aimed at, keeps balloonDot current (dirtying the old and
// the new spout), then the spout's base.
bool CalcBalloonDots(RAMReference view, Dot* d1, Dot* d2, Dot* aim, int32_t* hInset, int32_t* vInset);
void ConstructBalloonBox(const Dot& d1, const Dot& d2, const Dot& d3, Box* box);

void BalloonSpout_BalloonBox(RAMReference self, Box* box);
void BalloonSpout_CalcBoundsBox(RAMReference self, Box* box);
RAMReference BalloonSpout_BoundsPath(RAMReference self);
void BalloonSpout_Draw(RAMReference self);
void BalloonSpout_AdjustSize(RAMReference self);
void BalloonSpout_SetRelativeOrigin(RAMReference self, const Dot& origin);

// What every view answers: its origin is where a balloon points at it.
bool Viewable_BalloonDot(RAMReference self, Dot* dot);

std::span<const GraphicsRoutine> BalloonSpoutOperations();
std::span<const GraphicsRoutine> BalloonSpoutIntrinsics();
// Viewable's own BalloonDot.
std::span<const GraphicsRoutine> ViewBalloonOperations();
void EnterBalloonSpoutRoutines();
