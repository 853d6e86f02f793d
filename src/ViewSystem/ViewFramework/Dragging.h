// Dragging: the pen carries a view (or a copy of it) across the screen and
// drops it into the container under the pen, onto a view that swallows it,
// or back where it came from.
//
// While the pen is down the view moves within its own container, or in the
// screen when it is over another one; it lands in the container it was
// dropped in when the pen goes up. A container must accept it: besides its
// own CanAccept, ConservativeCanAccept keeps a view in its package's
// cluster and scene unless it may leave them. A view dropped where it may
// not stay, or with no more than a sliver of it left on the screen, is
// spat out: it hops back to where the drag began.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// How far the pen must move before a copy is made (6 pixels).
inline constexpr int32_t kCopyDragMovement = 1536;
// A dropped view must keep more than twice this (8 pixels) of its width and
// height on the screen.
inline constexpr int32_t kSpitOutMargin = 1024;

// ConservativeCanAccept's answers.
inline constexpr uint32_t kDoesNotAccept = 0;
inline constexpr uint32_t kAccepts = 1;
inline constexpr uint32_t kAcceptsButMayNotMove = 2;  // the spit-out announcement is chosen
// Swallow's answer for a view it would swallow but refuses.
inline constexpr uint32_t kRefusesToSwallow = 2;

// The drag's state and what it plays and announces (nil: nothing).
extern RAMReference iCurrentDragObject;
extern RAMReference iOriginalDragContainer;
extern RAMReference iOriginalDragPosition;
extern RAMReference iDragShadow;
extern RAMReference iAnnouncementForSpitOut;
extern RAMReference iCopySound;  // defined with the text field that completes entries
extern RAMReference iLiftUpSound;
extern RAMReference iChangedContainer;
extern RAMReference iPutDownSound;
extern RAMReference iSwallowSound;
extern RAMReference iCantMoveFromHere;
extern RAMReference iCantMoveToThere;
extern RAMReference iCardIsLocked;

// Answers the view that ended up dragged (self or its copy), nil when it
// is gone.
RAMReference Viewable_DragTrack(RAMReference self, RAMReference touchInput, bool moveOnly, bool copy);
uint32_t ConservativeCanAccept(RAMReference container, RAMReference view, const Dot& dot, bool mayLeaveScene);
bool Viewable_AllowedToLeaveScene(RAMReference self);
// A bare view takes view and shadow coupons, a colour coupon whose colour
// shows (a transparent one only when it may be see-through), and text and
// text style coupons on its label when it may be renamed (a text coupon
// there only with the option key or a mode) or on parts -8, 7 and 8.
bool Viewable_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
// What a view does when a window drops it as a copy of one of its items: on
// a locked card where it may not lie it is announced (iCardIsLocked) and
// hopped into the tote bag.
void Viewable_DroppedFromWindow(RAMReference self);
// A view coming back to where it was: lit, the current scene zooms down to
// it, unlit again.
void Viewable_Returning(RAMReference self);
// Where to put the attachment's origin so that its bounds box's right-bottom
// corner lies 2 pixels inside the view's content box's right-bottom corner.
void Viewable_AttachmentPosition(RAMReference self, RAMReference attachment, Dot* dot);
// The replacement takes the view's place in its superview's list and the
// view leaves it.
void Viewable_SubstituteInPlace(RAMReference self, RAMReference replacement);
// A copy of a view is off the screen and, unless its superview lists it,
// in no superview.
void Viewable_Copying(RAMReference self, RAMReference source);
// The enclosing view that is a scene, card, window, shelf or storage box
// (nil when there is none).
RAMReference EnclosingScene(RAMReference view);

std::span<const GraphicsRoutine> DraggingOperations();
std::span<const GraphicsRoutine> DraggingIntrinsics();
void EnterDraggingRoutines();
