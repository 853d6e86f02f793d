/*
 * Carries a view under the pen from press to drop and decides where it may land. The press and
 * touch operations lead into one tracking routine, which may make a copy first, moves the view
 * with the samples, seeks the view below that takes it, and then settles the drop: placed,
 * swallowed, sent to the tote bag or spat out. The acceptance test leaves the announcement for a
 * spit-out in a system global, which the tracking routine plays and clears at its end. The tables
 * at the bottom bind the routines to their numbers and take effect once EnterDraggingRoutines has
 * run.
 */
#include "ViewSystem/ViewFramework/Dragging.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Set at the start of each pass of a drag and put back to nil by DragScope. ConservativeCanAccept
// reads the container below, so its answers differ inside and outside a drag.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentDragObject;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOriginalDragContainer;
// Refers to an object with an origin, not to a bare dot: the drag sends it SetOrigin with the
// place where the view began.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOriginalDragPosition;
// Lent to the view while it is dragged when its shadow offset is larger than that of the view's
// own shadow.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDragShadow;
// Written by ConservativeCanAccept as a side effect of its answer and read at the end of the drag,
// so it reflects the last container that got as far as being judged there.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAnnouncementForSpitOut;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLiftUpSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iChangedContainer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPutDownSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSwallowSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantMoveFromHere;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantMoveToThere;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardIsLocked;

namespace {

// The classes of the views that hold scenes' contents, as far as they are
// known to the view core (it asks only whether a view is one of them).
constexpr ClassNumber kCardClass{50};
constexpr ClassNumber kGadgetWindowClass{120};
constexpr ClassNumber kTaskViewClass{171};
constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kStorageBoxClass{319};
constexpr ClassNumber kStoreroomShelfClass{445};
// The kinds of coupon a bare view takes, and their attributes' holders.
constexpr ClassNumber kAnyCouponClass{54};
constexpr ClassNumber kViewCouponClass{23};
constexpr ClassNumber kShadowCouponClass{25};
constexpr ClassNumber kColorCouponClass{27};
constexpr ClassNumber kTextStyleCouponClass{28};
constexpr ClassNumber kTextCouponClass{200};
constexpr OperationNumber kColorValueOperation{0x10e};
// The parts a text or text style coupon may fall on besides the label.
constexpr int32_t kTextCouponParts[] = {-8, 7, 8};
constexpr int32_t kLabelPart = -2;
constexpr ClassNumber kSceneHolders[] = {kCardClass,  kSceneClass,      kWindowClass,         kGadgetWindowClass,
                                         kStorageBoxClass, kTaskViewClass, kStoreroomShelfClass};
constexpr OperationNumber kShadowOffsetOperation{0x430};
constexpr OperationNumber kHopToToteBagOperation{0x2d9};
// How far inside a container's right-bottom corner an attachment is put.
constexpr int32_t kAttachmentInset = 512;
// Parts of a container where a drop counts as none.
constexpr int32_t kNoDropParts[] = {-4, -5};
// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestClimb = 4096;

// True for a reference that is not nil and whose object is still there. It is asked again after
// many calls below, because the operations sent to views may destroy the dragged view or its
// containers.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Two nils count as the same and a nil never equals an object. Otherwise the direct IDs are
// compared, since one object may be named by an indexical as well as by its own reference.
bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}
// Only the low byte of the result counts as the boolean, so a result of 0x100 reads as false.
bool Answers(RAMReference object, OperationNumber operation, ArgumentWords arguments = Arguments()) {
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
// The operation writes its answer through the pointer; the dot starts as zeros, which is what
// comes back if nothing is written.
Dot InputDot(RAMReference input, OperationNumber operation) {
  Dot dot{};
  ObjectMethod(input.Value(), operation, Arguments(HostWord(&dot)));
  return dot;
}
Dot OriginOf(RAMReference view) {
  Dot dot{};
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&dot)));
  return dot;
}
void SetOriginOf(RAMReference view, const Dot& origin) {
  ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
}
Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  ObjectMethod(view.Value(), operation, Arguments(HostWord(&box)));
  return box;
}
RAMReference Screen() { return Object_DirectID(iScreen); }
bool IsWindow(RAMReference view) { return Object_Implements(view, kWindowClass); }
void Play(RAMReference sound) {
  if (Exists(sound)) ObjectMethod(sound.Value(), system_services::kPlaySoundOperation);
}
void AnnounceIfAny(RAMReference announcement) {
  if (Exists(announcement)) ObjectMethod(announcement.Value(), kAnnounceOperation);
}
void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
bool CanChangeContainers(RAMReference view, RAMReference container) {
  return Answers(view, operation_CanChangeContainers, Arguments(container.Value()));
}
int32_t InsidePart(RAMReference view, const Dot& dot) {
  return int32_t(ObjectMethod(view.Value(), operation_InsidePart, Arguments(HostWord(&dot))));
}

// A view's relative origin is kept when it changes containers; a dragged
// view keeps its place on the screen instead.
void SwitchContainerInPlace(RAMReference view, RAMReference container) {
  // The origin must be read before the switch, which keeps the relative origin and so would move
  // the view on the screen. It is written back only if the view survived and has a superview; with
  // a nil container there is no place to keep.
  const Dot origin = OriginOf(view);
  Viewable_SwitchContainer(view, container);
  if (Exists(view) && !Viewable_Superview(view).IsNil()) SetOriginOf(view, origin);
}

bool IsStorageBoxToStoreroomShelf(RAMReference container, RAMReference view) {
  return Object_Implements(container, kStoreroomShelfClass) && Object_Implements(view, kStorageBoxClass);
}

// The scene a view counts as in when deciding whether it may leave:
// storage boxes in the tote bag or the trash belong to the storeroom while
// it is shown.
RAMReference LiberalEnclosingScene(RAMReference view) {
  if (Object_Implements(view, kStorageBoxClass) && Exists(iStoreroom) && Same(iCurrentScene, iStoreroom) &&
      ((Exists(iToteBagWindow) && Viewable_IsSubviewOf(view, iToteBagWindow)) ||
       (Exists(iTrashWindow) && Viewable_IsSubviewOf(view, iTrashWindow))))
    return Object_DirectID(iCurrentScene);
  return EnclosingScene(view);
}

// Whether so little of the view is left on the screen that it is lost.
bool IsOffTheScreen(RAMReference view) {
  // A view wholly on the screen is never lost, however small it is, which is why this test
  // precedes the margin test. For the others the visible width and height are measured; a view
  // wholly outside gives a negative size and so counts as lost too.
  const Box bounds = BoxOf(view, operation_BoundsBox);
  const Box screen = BoxOf(Screen(), operation_ContentBox);
  if (bounds.left >= screen.left && bounds.top >= screen.top && bounds.right <= screen.right &&
      bounds.bottom <= screen.bottom)
    return false;
  const int32_t width = std::min(bounds.right, screen.right) - std::max(bounds.left, screen.left);
  const int32_t height = std::min(bounds.bottom, screen.bottom) - std::max(bounds.top, screen.top);
  return width <= 2 * kSpitOutMargin || height <= 2 * kSpitOutMargin;
}

// The indexicals of a drag are the drag's alone: whatever ends it, they
// are cleared, the drag engine stops and the touch being dispatched is the
// one the drag began with again.
class DragScope {
 public:
  // Remembers the touch being dispatched before the drag can put a made-up one in its place.
  DragScope() : input_(iCurrentTouchInput) {}
  // Runs on each return from the drag, also on the early ones where no engine was started;
  // engineStarted_ keeps the engine from being stopped then.
  ~DragScope() {
    if (engineStarted_) StopDragEngine();
    iCurrentTouchInput = input_;
    iCurrentDragObject = nilObject;
    iOriginalDragContainer = nilObject;
  }
  DragScope(const DragScope&) = delete;
  DragScope& operator=(const DragScope&) = delete;
  // A copy is passed on as the engine's withoutDirtying argument.
  void StartEngine(RAMReference view, bool copy, bool ghost) {
    StartDragEngine(view, copy, ghost);
    engineStarted_ = true;
  }
  // May be called more than once, and the destructor may follow: the flag makes each start matched
  // by one stop.
  void StopEngine() {
    if (engineStarted_) StopDragEngine();
    engineStarted_ = false;
  }

 private:
  RAMReference input_;
  bool engineStarted_ = false;
};

class CanFailWithoutRevertScope {
 public:
  // Keeps the previous setting and puts that back rather than a fixed value, so scopes can be
  // nested.
  CanFailWithoutRevertScope() : previous_(SetCanFailWithoutRevert(1)) {}
  ~CanFailWithoutRevertScope() { SetCanFailWithoutRevert(previous_); }
  CanFailWithoutRevertScope(const CanFailWithoutRevertScope&) = delete;
  CanFailWithoutRevertScope& operator=(const CanFailWithoutRevertScope&) = delete;

 private:
  uint32_t previous_;
};

// What one drag found: the view swallowing or taking it as a coupon, the
// container it goes into, and the last answers that decide a spit-out.
struct Drop {
  // With an acceptor the container is nil or the screen; without one it is the view that would
  // take the dragged one as contents. A refusing swallower is recorded here as well, so
  // swallowState must be read along with it.
  RAMReference acceptor;       // nil: none
  uint32_t swallowState = 0;   // the acceptor's Swallow answer
  RAMReference container;      // nil: none
  // The answer of the last container asked. It decides a spit-out only when there is no acceptor.
  uint32_t lastAcceptAnswer = 0;
  int32_t part = 0;
};

// The view under the pen that takes the dragged one, and the container.
Drop SeekTarget(RAMReference view, RAMReference home, const Dot& point, bool canSwallow, bool mayLeave) {
  // Climbs from the view hit towards the root, and the first view that swallows, takes the coupon
  // or accepts contents ends the search. If none does, the acceptor and container stay nil.
  Drop drop;
  const RAMReference hit = HitTest(point, view, &drop.part);
  // The view hit may pass the drop on to another view, so the climb starts from its answer and not
  // from the hit itself.
  RAMReference target = Exists(hit) ? RAMReference(uint32_t(ObjectMethod(
                                          hit.Value(), operation_ConstrainHit, Arguments(HostWord(&point), view.Value()))))
                                    : nilObject;
  for (uint32_t climb = 0; Exists(target) && climb < kLongestClimb; ++climb) {
    // The hit test gave the part of the view it hit; for any other view on the way up the part has
    // to be asked for anew.
    if (!Same(target, hit)) drop.part = InsidePart(target, point);
    if (canSwallow && drop.acceptor.IsNil()) {
      // Swallowing is asked before accepting, so a view that can do both swallows. An answer other
      // than 0 ends the climb, including kRefusesToSwallow, which later causes the spit-out.
      drop.swallowState =
          uint32_t(ObjectMethod(target.Value(), operation_Swallow, Arguments(view.Value(), HostWord(&point), 0))) & 0xFF;
      // A coupon counts only where it is taken and may be applied.
      const bool takesCoupon =
          drop.swallowState == 0 &&
          Answers(target, operation_CanAcceptCoupon, Arguments(view.Value(), uint32_t(drop.part))) &&
          Object_Implements(view, kAnyCouponClass) && Answers(view, operation_CanApply, Arguments(target.Value()));
      if (drop.swallowState != 0 || takesCoupon) {
        drop.acceptor = target;
        // An acceptor within the old container, or that container itself, leaves the view where it
        // is. For one elsewhere the view is to go to the screen, out of its old container.
        const bool atHome = Same(target, home) || (Exists(home) && Viewable_IsSubviewOf(target, home));
        drop.container = atHome ? nilObject : Screen();
        return drop;
      }
    }
    // Only a plain kDoesNotAccept lets the climb go on. A container answering
    // kAcceptsButMayNotMove is taken as the target, so that the drop there is spat out with an
    // announcement instead of falling through to a view behind it.
    drop.lastAcceptAnswer = ConservativeCanAccept(target, view, point, mayLeave);
    if (drop.lastAcceptAnswer != kDoesNotAccept) {
      drop.container = target;
      return drop;
    }
    target = Viewable_Superview(target);
  }
  return drop;
}

// Dropped on the bare screen, a view not a window goes into the card or
// the scene shown when either takes it.
void OfferCurrentCardAndScene(RAMReference view, const Dot& point, bool mayLeave, Drop& drop) {
  // The card is asked before the scene, and the first that does not refuse replaces the screen as
  // container. If neither takes the view, the drop is left as it was.
  for (RAMReference holder : {iCurrentCard, iCurrentScene}) {
    if (!Exists(holder) || !Object_Implements(holder, kViewableClass)) continue;
    const uint32_t answer = ConservativeCanAccept(holder, view, point, mayLeave);
    if (answer != kDoesNotAccept) {
      drop.lastAcceptAnswer = answer;
      drop.container = Object_DirectID(holder);
      return;
    }
  }
}

// Both the new and the former state are sent, so the receiver can tell a change from a repeat: on
// with wasOn means the view still hovers there.
void Feedback(RAMReference acceptor, RAMReference view, const Dot& point, bool on, bool wasOn) {
  ObjectMethod(acceptor.Value(), operation_SwallowFeedback,
               Arguments(view.Value(), HostWord(&point), on ? 1 : 0, wasOn ? 1 : 0));
}

RAMReference CopyToDrag(RAMReference self, RAMReference home, bool automatic) {
  // The copy is made near the container it will lie in, unless the view switches containers
  // without copying or has no container; then it is made near the original.
  const RAMReference near = Answers(self, operation_SwitchContainersWithoutCopying) || !Exists(home) ? self : home;
  const RAMReference copy = Object_CopyDeletableNear(self, near);
  // An automatic copy must not copy itself in turn when it is next pressed, so the setting
  // inherited from the original is cleared. Moving is allowed in any case, as the original may
  // have been fixed.
  if (automatic) ObjectMethod(copy.Value(), operation_SetAutoCopy, Arguments(0));
  ObjectMethod(copy.Value(), operation_SetCanMove, Arguments(1));
  // The copy has to be entered into the container: Viewable_Copying clears a superview that does
  // not list it.
  SwitchContainerInPlace(copy, home);
  Play(iCopySound);
  return copy;
}

// Waits for the pen to move far enough for a copy; false when it went up
// first.
bool AwaitCopyMovement(RAMReference self, RAMReference input, const Dot& start) {
  for (;;) {
    // Done is read before the point, so the final point is still measured: a pen that moved far
    // enough and went up between two samples still makes a copy.
    const bool done = Answers(input, kDoneOperation);
    if (!CompareDot(InputDot(input, kLatestPointOperation), start, kCopyDragMovement)) return true;
    if (done) return false;
    // The view hears of the press while the drag has not begun, just as it does during the drag
    // itself.
    ObjectMethod(self.Value(), operation_Pressing, Arguments(input.Value(), 0));
    IdleNow();
    AwaitTouchSample();
  }
}

// The tote bag takes what may stay nowhere else; without one the view goes
// back into the container it came from.
void SendToToteBag(RAMReference view, RAMReference home) {
  if (Exists(iToteBagWindow)) {
    ObjectMethod(view.Value(), kHopToToteBagOperation);
  } else if (Exists(home)) {
    SwitchContainerInPlace(view, home);
  }
}

// The locked card the view lies on when the view may not lie on it, else
// nil.
RAMReference LockedCardRefusing(RAMReference view) {
  const RAMReference card(uint32_t(ObjectMethod(view.Value(), operation_EnclosingCard)));
  if (!Exists(card) || !Answers(card, operation_Locked) || Answers(view, operation_CanPlaceOnLockedCard))
    return nilObject;
  return card;
}

// After the drop, a view that landed in another package's cluster is moved
// into it; a failure there leaves the drop as it is.
void MoveIntoContainersCluster(RAMReference& view, RAMReference container, RAMReference home) {
  // A drop back into the old container needs no move between clusters.
  if (!Exists(view) || !Exists(container) || Same(container, home)) return;
  // The container may have passed the view on when it was told of its new contents; then its
  // cluster is no longer the one that matters.
  if (!Same(Viewable_Superview(view), container)) return;
  if (Answers(view, operation_DontCopyToPackage) || Answers(container, operation_ContentsInTransit)) return;
  if (Object_Near(view, container)) return;
  // Set for the copying and switching that follow, and put back on return.
  CanFailWithoutRevertScope scope;
  const Dot origin = OriginOf(view);
  if (!Answers(view, operation_SwitchContainersWithoutCopying)) {
    const RAMReference original = view;
    // The answer may be the same object or a copy. view is the caller's own variable, so the drag
    // goes on with the copy and returns it; an original left behind is unlinked, or both would be
    // listed.
    view = Object_MakeModifiableNear(view, container);
    // The container lists the view it took, not its copy.
    if (!Same(view, original) && Exists(original)) Viewable_Unlink(original);
  }
  Viewable_SwitchContainer(view, container);
  if (Exists(view)) SetOriginOf(view, origin);
}

}  // namespace

void Viewable_Copying(RAMReference self, RAMReference source) {
  // The flags are copied along with the rest, but the copy has not been shown yet and so may not
  // claim to be on the screen.
  WriteWordField(self, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(self) & ~view_flags::kOnScreen);
  // The copy names the original's superview, which does not list it.
  const RAMReference superview = Viewable_Superview(self);
  // A search result of 0 means not listed, as positions count from 1. A superview that does list
  // the copy is kept.
  if (!superview.IsNil() && (!Exists(superview) || Viewable_Search(superview, self) == 0))
    WriteReferenceField(self, _Viewable_superview_fixedOffset_, nilObject);
  InheritedObjectMethod(kViewableClass, self.Value(), operation_Copying, Arguments(source.Value()));
}

RAMReference EnclosingScene(RAMReference view) {
  RAMReference v = view;
  // The view itself is tested first, so a card answers itself. Nil means that no holder was found
  // within the longest climb.
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    for (ClassNumber holder : kSceneHolders)
      if (Object_Implements(v, holder)) return Object_DirectID(v);
    v = Viewable_Superview(v);
  }
  return nilObject;
}

uint32_t ConservativeCanAccept(RAMReference container, RAMReference view, const Dot& dot, bool mayLeaveScene) {
  // The container the drag began in is not asked at all: a view can go back where it came from
  // even if that container would refuse a newcomer.
  if (Exists(iOriginalDragContainer) && Same(container, iOriginalDragContainer)) return kAccepts;
  const uint32_t answer =
      uint32_t(ObjectMethod(container.Value(), operation_CanAccept, Arguments(view.Value(), HostWord(&dot)))) & 0xFF;
  // Any answer but plain acceptance is passed on unchanged, and the announcement is left alone.
  // The tests below can only turn an acceptance into kAcceptsButMayNotMove.
  if (answer != kAccepts) return answer;
  const bool near = Object_Near(view, container);
  const bool toShelf = IsStorageBoxToStoreroomShelf(container, view);
  const bool containerBuiltIn = Object_NearBuiltIn(container);
  bool cantFrom = false, cantScene = false;
  // A view allowed to leave its scene skips both of these tests, but not the one on entering a
  // package below.
  if (!mayLeaveScene) {
    // A view may not go to another cluster, with two exceptions: from a package into a built-in
    // container, and a storage box onto a storeroom shelf. So a built-in view dropped into a
    // package's container is refused here, while a package's view dropped into a built-in one
    // passes.
    cantFrom = !near && !(!Object_NearBuiltIn(view) && containerBuiltIn) && !toShelf;
    RAMReference home = iOriginalDragContainer;
    if (Object_Implements(view, kStorageBoxClass) && Exists(iStoreroom) && Same(iCurrentScene, iStoreroom))
      home = iStoreroom;
    // The screen, the tote bag and the trash belong to no scene, so a view coming from them leaves
    // none. Outside a drag home is normally nil and the test is skipped as well.
    if (Exists(home) && !Same(home, Screen()) && !Same(home, iToteBagWindow) && !Same(home, iTrashWindow))
      cantScene = !Same(LiberalEnclosingScene(home), LiberalEnclosingScene(container));
  }
  const bool cantTo = !near && !containerBuiltIn && Answers(view, operation_DontCopyToPackage) && !toShelf;
  if (!cantFrom && !cantScene && !cantTo) {
    // Clears what an earlier container left: a view dragged across a forbidden container and on to
    // a permitted one must not announce the first.
    iAnnouncementForSpitOut = nilObject;
    return kAccepts;
  }
  // When the view may neither leave nor enter, the announcement about the destination wins.
  iAnnouncementForSpitOut = cantTo ? iCantMoveToThere : iCantMoveFromHere;
  return kAcceptsButMayNotMove;
}

bool Viewable_AllowedToLeaveScene(RAMReference self) {
  // One part that must stay holds back the whole view: it has to be deletable itself, and each
  // subview is asked the same question, which in a bare view goes down the tree in turn. Subviews
  // that no longer exist are passed over.
  if (!Answers(self, operation_CanDelete)) return false;
  for (uint32_t i = 1, count = Viewable_Count(self); i <= count; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Exists(subview) && !Answers(subview, operation_AllowedToLeaveScene)) return false;
  }
  return true;
}

bool Viewable_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if (!Exists(coupon)) return false;
  // View and shadow coupons are taken on any part.
  if (Object_Implements(coupon, kViewCouponClass) || Object_Implements(coupon, kShadowCouponClass)) return true;
  if (Object_Implements(coupon, kColorCouponClass)) {
    // A colour that shows takes; a transparent one (or none at all) only
    // where the view may be see-through.
    const RAMReference colour(uint32_t(ObjectMethod(coupon.Value(), operation_CouponObject)));
    // The top byte of the value tells whether the colour shows: 0xFF000000 gives 0xFF and is
    // taken, while 0x00FFFFFF gives 0 and is left to CanBeTransparent.
    if (Exists(colour) && (uint32_t(ObjectMethod(colour.Value(), kColorValueOperation)) >> 24) != 0) return true;
    return Answers(self, operation_CanBeTransparent);
  }
  const bool styleCoupon = Object_Implements(coupon, kTextStyleCouponClass);
  if (styleCoupon || Object_Implements(coupon, kTextCouponClass)) {
    // On the label a style coupon needs only a name that can be set. A text coupon would replace
    // that name, so it also needs the option key held or a mode other than 0.
    if (part == kLabelPart) {
      if (!Answers(self, operation_CanSetName)) return false;
      return styleCoupon || (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0 ||
             ObjectMethod(coupon.Value(), operation_Mode) != 0;
    }
    // Away from the label the part alone decides: part 7 takes the coupon, part 0 does not.
    return std::find(std::begin(kTextCouponParts), std::end(kTextCouponParts), part) != std::end(kTextCouponParts);
  }
  return false;
}

void Viewable_DroppedFromWindow(RAMReference self) {
  if (LockedCardRefusing(self).IsNil()) return;
  AnnounceIfAny(iCardIsLocked);
  ObjectMethod(self.Value(), kHopToToteBagOperation);
}

void Viewable_Returning(RAMReference self) {
  // The redraw puts the highlighted view on the screen before the zoom runs towards it; without it
  // the highlight would not show until afterwards.
  Viewable_SetHighlighted(self, true);
  RedrawNow();
  Box from = Exists(iCurrentScene) ? BoxOf(iCurrentScene, operation_ContentBox) : BoxOf(Screen(), operation_ContentBox);
  Box to = BoxOf(self, operation_BoundsBox);
  Intrinsic(kZoomBoxToBoxIntrinsic, HostWord(&from), Arguments(HostWord(&to), 1u, 0u));
  // The view may have gone away meanwhile, in which case there is nothing to restore.
  if (!Exists(self)) return;
  Viewable_SetHighlighted(self, false);
  RedrawNow();
}

void Viewable_AttachmentPosition(RAMReference self, RAMReference attachment, Dot* dot) {
  const Box content = BoxOf(self, operation_ContentBox);
  const Box bounds = BoxOf(attachment, operation_BoundsBox);
  // The distance between the two right-bottom corners is added to the origin, so origin and bounds
  // need not share a coordinate system. With content.right 10000, bounds.right 6000 and origin.h
  // 1000 the answer is 4488: a shift of 3488, which brings the right edge to 9488, 512 inside the
  // corner.
  const Dot origin = OriginOf(attachment);
  *dot = {origin.h + (content.right - kAttachmentInset) - bounds.right,
          origin.v + (content.bottom - kAttachmentInset) - bounds.bottom};
}

void Viewable_SubstituteInPlace(RAMReference self, RAMReference replacement) {
  if (!Exists(replacement)) return;
  // Has to come before the search for self's position. If the replacement stood at 1 and self at 2
  // in the same superview, taking it out moves self to 1, and a position found earlier would be
  // off by one.
  Viewable_Unlink(replacement);
  const RAMReference superview = Viewable_Superview(self);
  if (!superview.IsNil()) {
    // Straight into self's place in the list: the replacement is never
    // listed twice, whatever the superview answers.
    {
      // Holds back the dirtying of the switch; the scope ends before DirtyShow, which then marks
      // the place once through self, whose superview must still be set for that.
      DirtyingSuspended quiet;
      Viewable_SwitchContainerAt(replacement, superview, Viewable_Search(superview, self), false);
    }
    ObjectMethod(self.Value(), operation_DirtyShow);
  }
  // Comes last, since self's place in the list and its superview are used above. Without a
  // superview both views simply end up unlinked.
  Viewable_Unlink(self);
}

RAMReference Viewable_DragTrack(RAMReference self, RAMReference touchInput, bool moveOnly, bool copy) {
  // Returns the view that was dragged, which is the copy if one was made, self if the drag was
  // refused or never began, and nil if the view is gone.
  RAMReference input = touchInput;
  Dot start = InputDot(input, kStartPointOperation);
  TouchInput_HideFingerprintNow();
  const RAMReference home = Viewable_Superview(self);
  RAMReference view = self;
  DragScope scope;

  // A view set to copy itself does so only when the caller asked for neither a move nor a copy.
  const bool automatic = !copy && !moveOnly && Answers(self, operation_AutoCopy);
  bool dragged = true;
  // An automatic copy that cannot be made becomes a plain move, while a requested one that cannot
  // be made is refused with a honk in the other branch.
  if ((copy || automatic) && Answers(self, operation_CanCopy)) {
    dragged = AwaitCopyMovement(self, input, start);
    // A fixed view may be copied only if it would let itself be made movable, as its copy will
    // have to be. This is tried on the view itself and then taken back, so the original stays
    // fixed.
    if (dragged && !Answers(self, operation_CanMove)) {
      ObjectMethod(self.Value(), operation_SetCanMove, Arguments(1));
      dragged = Answers(self, operation_CanMove);
      if (dragged) ObjectMethod(self.Value(), operation_SetCanMove, Arguments(0));
    }
    if (dragged) {
      view = CopyToDrag(self, home, automatic);
      // From here on an automatic copy is treated like a requested one.
      copy = true;
    }
  } else {
    if (copy || !Answers(self, operation_CanMove)) {
      Honk();
      return self;
    }
    // What lies on a locked card stays there unless the user unlocks it.
    if (const RAMReference card = LockedCardRefusing(self); !card.IsNil()) {
      Honk();
      AskToUnlockCard(card);
      return self;
    }
    // Heard for moves only; a copy has played its own sound already.
    Play(iLiftUpSound);
  }

  Drop drop;
  RAMReference feedbackOn;  // the acceptor shown as taking the view
  Dot point = InputDot(input, kLatestPointOperation);
  // Set at the first spit-out. A second one sends the view to the tote bag, so this loop runs at
  // most twice.
  bool spat = false;
  bool refusedByLockedCard = false;
  Dot origin0{};
  while (dragged) {
    // The drag proper; a view spat out into the screen is dragged once more
    // by a finished touch where it began.
    origin0 = OriginOf(view);
    // These are asked once a pass, before the view changes containers, because the answers may
    // depend on where it lies.
    const bool canSwallow = Answers(view, operation_CanBeSwallowed);
    const bool mayLeave = Answers(view, operation_AllowedToLeaveScene);
    iCurrentDragObject = view;
    iOriginalDragContainer = home;
    if (Exists(iOriginalDragPosition)) SetOriginOf(iOriginalDragPosition, origin0);
    // Kept so that the view gets its own shadow back after the drag. With an own offset of 2 and a
    // drag offset of 4 the drag shadow is lent; with an own offset of 6 the view keeps its shadow.
    const RAMReference ownShadow = ReadReferenceField(view, _Viewable_shadow_fixedOffset_);
    if (Exists(iDragShadow) &&
        (!Exists(ownShadow) || int32_t(ObjectMethod(ownShadow.Value(), kShadowOffsetOperation)) <
                                   int32_t(ObjectMethod(iDragShadow.Value(), kShadowOffsetOperation))))
      WriteReferenceField(view, _Viewable_shadow_fixedOffset_, iDragShadow);
    scope.StartEngine(view, copy, int32_t(ObjectMethod(view.Value(), operation_DragAsGhost)) > 0);

    // A point no pen is expected to reach, so that the first sample counts as moved.
    Dot last{0x7FFFFFFF, 0x7FFFFFFF};
    drop = Drop{};
    for (;;) {
      // Read before the point, so that the last point is still handled before the loop ends.
      const bool done = Answers(input, kDoneOperation);
      point = InputDot(input, kLatestPointOperation);
      const bool moved = point.h != last.h || point.v != last.v;
      // Above 0 the view is a ghost throughout, at 0 only while something would take it, and below
      // 0 never.
      const int32_t ghost = int32_t(ObjectMethod(view.Value(), operation_DragAsGhost));
      if (moved || done) {
        // Keeps the spot the pen gripped: with origin0.h 1000, start.h 1200 and a point at 1500
        // the new origin is 1300.
        Dot newOrigin{origin0.h - start.h + point.h, origin0.v - start.v + point.v};
        ObjectMethod(view.Value(), operation_ConstrainMove, Arguments(HostWord(&newOrigin)));
        // ConstrainMove may have changed the origin, so the point is worked back from it: if 1300
        // was held at 1100, the point becomes 1300 instead of 1500. Targets are then sought where
        // the view really is, not where the pen strayed.
        point = {newOrigin.h - origin0.h + start.h, newOrigin.v - origin0.v + start.v};
        // A view that stays on top seeks no target, so its drop stays empty and it merely moves
        // within its container.
        if (!Answers(view, operation_AlwaysOnTop)) {
          drop = SeekTarget(view, home, point, canSwallow, mayLeave);
          // A view that refuses to swallow is kept in the drop for the spit-out but is not shown
          // as taking anything.
          const RAMReference counted = drop.swallowState != kRefusesToSwallow ? drop.acceptor : nilObject;
          // The former acceptor is told first, with on false if it has lost the view; then a new
          // one is turned on. This way two views are never lit at once.
          if (Exists(feedbackOn)) Feedback(feedbackOn, view, point, Same(feedbackOn, counted), true);
          if (Exists(counted) && !Same(counted, feedbackOn)) Feedback(counted, view, point, true, false);
          feedbackOn = counted;
          SetDragEngineGhost(Exists(counted) ? ghost >= 0 : ghost > 0);
          if (drop.acceptor.IsNil() && Same(drop.container, Screen()) && !IsWindow(view))
            OfferCurrentCardAndScene(view, point, mayLeave, drop);
        }
        RAMReference container = drop.container;
        // On these parts of its own container the view does not change containers, though it still
        // moves.
        for (int32_t part : kNoDropParts)
          if (Same(container, home) && drop.part == part) container = nilObject;
        bool placed = false;
        if (Exists(container) && !Same(container, Viewable_Superview(view))) {
          // While the pen is down the view travels on the screen, not in the containers it passes
          // over; only the final sample puts it into the one found.
          if (!done) container = Screen();
          // Compared once more because the screen may just have been put in, and a view already
          // there must not be switched at every sample.
          if (!Same(container, Viewable_Superview(view)) && CanChangeContainers(view, container)) {
            Viewable_SwitchContainer(view, container);
            placed = true;
            // The switch may have destroyed the view or left it without a place. Nil then ends the
            // drag, and nil is returned.
            if (!Exists(view) || Viewable_Superview(view).IsNil()) {
              view = nilObject;
              break;
            }
            SetOriginOf(view, newOrigin);
            Play(iChangedContainer);
            // The engine cuts the view to where it could be seen when the drag started, which no
            // longer fits once it has left its old container.
            SetDragEngineNoClip();
          }
        }
        // Reached also when the view may not change containers: it then moves on inside the
        // present one.
        if (!placed) SetOriginOf(view, newOrigin);
        last = point;
      }
      if (done) break;
      // Sent for each sample, moved or not, whereas the redraw below is left out while the pen
      // rests. The notices go out first, so that what they change is in the redraw.
      ObjectMethod(view.Value(), operation_Pressing, Arguments(input.Value(), 0));
      Object_SendAllNotices();
      if (moved) RedrawNow();
      IdleNow();
      AwaitTouchSample();
    }

    if (Exists(view)) WriteReferenceField(view, _Viewable_shadow_fixedOffset_, ownShadow);
    // The engine stops before the drop is settled, so the hops and redraws that follow show the
    // view in the tree again.
    scope.StopEngine();
    if (!Exists(view)) break;

    // Dropped on a locked card where it may not lie, the view goes into the
    // tote bag.
    if (!Exists(drop.acceptor)) {
      const RAMReference card = LockedCardRefusing(view);
      // A card that is itself the old container is let pass: the view was already lying there.
      if (!card.IsNil() && !Same(card, home)) {
        AnnounceIfAny(iCardIsLocked);
        ObjectMethod(view.Value(), kHopToToteBagOperation);
        refusedByLockedCard = true;
        break;
      }
    }

    bool spit;
    if (Exists(drop.acceptor))
      spit = drop.swallowState == kRefusesToSwallow;
    else if (drop.lastAcceptAnswer == kAcceptsButMayNotMove && !IsWindow(view))
      spit = CanChangeContainers(view, drop.container);
    else
      spit = IsOffTheScreen(view);
    if (!spit) break;
    // Spat out for the second time: the place it began at does not take it either, and another try
    // would go round for ever.
    if (spat) {
      SendToToteBag(view, home);
      dragged = false;
      break;
    }
    spat = true;
    SwitchContainerInPlace(view, Screen());
    ObjectMethod(view.Value(), operation_Hop, Arguments(HostWord(&origin0)));
    const RAMReference spatFrom = Exists(drop.acceptor) ? drop.acceptor : Viewable_Superview(view);
    // A view that began on the bare screen has no container to go back into, so a new pass looks
    // for one below its old place. That pass gets a touch already done, so its loop runs once.
    if (Same(home, Screen()) && !IsWindow(view)) {
      TouchInputParameters finished{.startTime = 0, .point = origin0, .optionKey = 0, .done = 1};
      input = Object_NewNear(kTouchInputClass, transientCluster, HostWord(&finished));
      iCurrentTouchInput = input;
      // Start and point are now both origin0, so the offset is nil and the view is dropped exactly
      // at origin0.
      start = origin0;
      ObjectMethod(view.Value(), operation_SpatOut, Arguments(spatFrom.Value()));
      continue;
    }
    if (Exists(home)) {
      // Otherwise the old container takes the view back and is told so as after any drop. Clearing
      // dragged keeps the settling below from treating it as a drop in drop.container.
      SwitchContainerInPlace(view, home);
      ObjectMethod(home.Value(), operation_MovedContents, Arguments(view.Value()));
    }
    ObjectMethod(view.Value(), operation_SpatOut, Arguments(spatFrom.Value()));
    dragged = false;
  }

  if (refusedByLockedCard) {
    // Hopped into the tote bag: the drop ends there.
  } else if (dragged && Exists(view)) {
    // With an acceptor the view did not become the container's contents by this drop, so neither
    // the notice nor the sound is due.
    if (drop.acceptor.IsNil() && Exists(drop.container)) {
      ObjectMethod(drop.container.Value(), operation_MovedContents, Arguments(view.Value()));
      Play(iPutDownSound);
    }
    // Asked again because the container's answer to its new contents may have removed the view.
    if (Exists(view) && !Answers(view, operation_AlwaysOnTop))
      ObjectMethod(view.Value(), operation_Pressed,
                   Arguments(input.Value(), InsidePart(view, point) != 0 ? 1 : 0, 1));
    // Last of the steps on the view, since it may put a copy in its place; the returned reference
    // is then the copy.
    MoveIntoContainersCluster(view, drop.container, home);
  } else if (!dragged && !spat && Exists(view)) {
    // Released before a copy was made: the press ends on the view itself.
    ObjectMethod(view.Value(), operation_Pressed,
                 Arguments(input.Value(), InsidePart(view, point) != 0 ? 1 : 0, 1));
  }
  // An acceptor still lit from the final sample is turned off however the drag ended, even if the
  // dragged view is gone.
  if (Exists(feedbackOn)) Feedback(feedbackOn, view, point, false, true);
  if (spat) AnnounceIfAny(iAnnouncementForSpitOut);
  // Cleared even when nothing was spat out, or a later drag could announce a reason that belongs
  // to this one.
  iAnnouncementForSpitOut = nilObject;
  return Exists(view) ? view : nilObject;
}

namespace {

using namespace graphics_routines;

// Serves for operations that answer false and also for those that do nothing by default: as
// ConstrainMove it leaves the proposed origin as it is.
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

// The slot ties a routine to its name further down: slot 3 gives 14003 in both tables, so a slot
// changed in one must be changed in the other.
constexpr CodeWord DraggingCode(uint32_t slot) { return SystemCode(14000 + slot); }

// A touch that is a tap goes to Touch; the press is the caller's.
bool IsTap(RAMReference self, RAMReference input) {
  return ObjectMethod(self.Value(), operation_WaitTouchKind, Arguments(input.Value())) == kTouchTap;
}

// The first word is the view the operation is sent to and the others are its arguments. Booleans
// are read from the low byte alone, as the other bits are not counted on.
const GraphicsRoutine kOperations[] = {
    {operation_DragTrack.Value(), DraggingCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_DragTrack(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0, (a.words[2] & 0xFF) != 0).Value();
     }},
    {operation_MovePress.Value(), DraggingCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Move only, so a view set to copy itself is still moved, not copied.
       Viewable_DragTrack(Ref(s), Ref(a.words[0]), true, false);
       return 0;
     }},
    {operation_MoveTouch.Value(), DraggingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Sent as operations rather than called directly, so a class that overrides Touch or
       // MovePress gets its own routine.
       ObjectMethod(s, IsTap(Ref(s), Ref(a.words[0])) ? operation_Touch : operation_MovePress, Arguments(a.words[0]));
       return 0;
     }},
    // The copy, or nil when none was made.
    {operation_CopyPress.Value(), DraggingCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The tracking routine returns self when the drag was refused or ended before a copy was
       // made; that case is turned into nil here.
       const RAMReference dragged = Viewable_DragTrack(Ref(s), Ref(a.words[0]), false, true);
       return dragged.IsNil() || Object_DirectID(dragged) == Object_DirectID(Ref(s)) ? nilObject.Value()
                                                                                    : dragged.Value();
     }},
    {operation_CopyTouch.Value(), DraggingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (!IsTap(Ref(s), Ref(a.words[0]))) return ObjectMethod(s, operation_CopyPress, Arguments(a.words[0]));
       ObjectMethod(s, operation_Touch, Arguments(a.words[0]));
       return nilObject.Value();
     }},
    // What a bare view answers when dragged or dropped on: it may be
    // swallowed and change containers, swallows nothing, takes the coupons
    // of its own attributes, and is moved wherever the pen takes it.
    {operation_CanBeSwallowed.Value(), DraggingCode(5), Yes},
    {operation_CanChangeContainers.Value(), DraggingCode(6), Yes},
    {operation_Swallow.Value(), DraggingCode(7), No},
    {operation_SwallowFeedback.Value(), DraggingCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool on = (a.words[2] & 0xFF) != 0, wasOn = (a.words[3] & 0xFF) != 0;
       // Only a change alters the highlight; the repeats sent while the view hovers do nothing.
       if (on != wasOn) ObjectMethod(s, operation_SetHighlighted, Arguments(on ? 1 : 0));
       return 0;
     }},
    {operation_CanBeTransparent.Value(), DraggingCode(9), No},
    {operation_CanAcceptCoupon.Value(), DraggingCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Parts may be negative. Narrowing to 32 bits before making the word signed turns
       // 0xFFFFFFFE back into -2, the label.
       return Viewable_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(uint32_t(a.words[1]))) ? 1 : 0;
     }},
    {operation_AlwaysOnTop.Value(), DraggingCode(11), No},
    {operation_CanPlaceOnLockedCard.Value(), DraggingCode(12), No},
    {operation_ContentsInTransit.Value(), DraggingCode(13), No},
    {operation_AllowedToLeaveScene.Value(), DraggingCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_AllowedToLeaveScene(Ref(s)) ? 1 : 0; }},
    {operation_DragAsGhost.Value(), DraggingCode(15), No},
    {operation_ConstrainMove.Value(), DraggingCode(16), No},
    {operation_SpatOut.Value(), DraggingCode(17), No},
    {operation_DroppedFromWindow.Value(), SystemCode(43600),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_DroppedFromWindow(Ref(s)), 0; }},
    {operation_Returning.Value(), SystemCode(43620),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Returning(Ref(s)), 0; }},
    {operation_AttachmentPosition.Value(), SystemCode(43621),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_AttachmentPosition(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1])), 0;
     }},
    {operation_SubstituteInPlace.Value(), SystemCode(43622),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_SubstituteInPlace(Ref(s), Ref(a.words[0])), 0; }},
    {operation_AcceptCouponInForm.Value(), SystemCode(43623), No},
    {operation_Copying.Value(), DraggingCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_Copying(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// An intrinsic has no receiver, so the first word is the container itself. It takes slot 18 from
// the numbering shared with the operations.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_ConservativeCanAccept.Value(), DraggingCode(18),
     [](ArgumentWord container, A a, uint32_t) -> ArgumentWord {
       return ConservativeCanAccept(Ref(container), Ref(a.words[0]), *P<const Dot>(a.words[1]),
                                    (a.words[2] & 0xFF) != 0);
     }},
};

// Entries are matched by code and not by their order, so each code here has to equal the one given
// to the routine above.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_DragTrack", DraggingCode(0)},
    {"Viewable_MovePress", DraggingCode(1)},
    {"Viewable_MoveTouch", DraggingCode(2)},
    {"Viewable_CopyPress", DraggingCode(3)},
    {"Viewable_CopyTouch", DraggingCode(4)},
    {"Viewable_CanBeSwallowed", DraggingCode(5)},
    {"Viewable_CanChangeContainers", DraggingCode(6)},
    {"Viewable_Swallow", DraggingCode(7)},
    {"Viewable_SwallowFeedback", DraggingCode(8)},
    {"Viewable_CanBeTransparent", DraggingCode(9)},
    {"Viewable_CanAcceptCoupon", DraggingCode(10)},
    {"Viewable_AlwaysOnTop", DraggingCode(11)},
    {"Viewable_CanPlaceOnLockedCard", DraggingCode(12)},
    {"Viewable_ContentsInTransit", DraggingCode(13)},
    {"Viewable_AllowedToLeaveScene", DraggingCode(14)},
    {"Viewable_DragAsGhost", DraggingCode(15)},
    {"Viewable_ConstrainMove", DraggingCode(16)},
    {"Viewable_SpatOut", DraggingCode(17)},
    {"Viewable_DroppedFromWindow", SystemCode(43600)},
    {"Viewable_Returning", SystemCode(43620)},
    {"Viewable_AttachmentPosition", SystemCode(43621)},
    {"Viewable_SubstituteInPlace", SystemCode(43622)},
    {"Viewable_AcceptCouponInForm", SystemCode(43623)},
    {"Viewable_ConservativeCanAccept", DraggingCode(18)},
    {"Viewable_Copying", DraggingCode(19)},
};

// The announcement's global is bound to the image's object by name.
// The table keeps one global a name, and the phone server's binds the
// swallow sound: the drag's own global for it is not listed here.
const ImageIndexical kIndexicals[] = {{"iCardIsLocked", &iCardIsLocked},
                                      {"iLiftUpSound", &iLiftUpSound},
                                      {"iPutDownSound", &iPutDownSound},
                                      {"iChangedContainer", &iChangedContainer},
                                      {"iDragShadow", &iDragShadow}};

}  // namespace

std::span<const GraphicsRoutine> DraggingOperations() { return kOperations; }
std::span<const GraphicsRoutine> DraggingIntrinsics() { return kIntrinsics; }

// Makes the routines reachable by number and by name and binds the sounds, the shadow and the
// announcement. The tables last as long as the program, so references kept to them stay valid.
void EnterDraggingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
