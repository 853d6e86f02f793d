/*
 * Gives windows their shared behaviour: coming up, going away, stacking, taking touches and
 * passing objects in or out. Show and Hide put the zoom, sound and auto-copy around Appear and
 * Disappear, which do the real linking to iScreen and unlinking from it; the steps call one
 * another through Send, so a subclass's own version takes part. The screen's subview list, held
 * back to front, is the shared state that tells whether a window is up, what covers it and what
 * must stay in front of it. Options are single bits in the window object. The operation table near
 * the end binds the functions to operation numbers, and EnterWindowRoutines must register it along
 * with the names and indexicals.
 */
#include "ViewSystem/Windows/Window.h"

#include <algorithm>

#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "SystemNumbers.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/Tool.h"
#include "Input/Fingerprint.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/DirtyScopes.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

// BuiltInHeader.h brings in whichever header the macro names at that moment, so each define has to
// stand directly before its include.
#define TAVEL_GENERATED_HEADER "Window.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Window.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kWindowClass == Window_);

// These three are published by address, under their own names, in kIndexicals below; renaming one
// means changing its entry there too.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCalibrationPad;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZoomUpSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantDropThatHere;

namespace {

using namespace windows_asking;

using namespace windows_scopes;

// What a window asks of objects whose classes come with other modules.
constexpr ClassNumber kBorderCouponClass{57};
constexpr ClassNumber kChoiceBoxClass{123};
constexpr ClassNumber kScrollArrowClass{252};
// WaitTouchKind's answer for a touch that became a drag.
constexpr uint32_t kDragTouch = 3;
// CanAccept's answers that end or mark the search for where a dropped copy
// goes.
constexpr uint32_t kAcceptsHere = 1;
// A refusal does not end the climb in DropDestination: a superview may still accept, but the
// refusal stays on record.
constexpr uint32_t kRefusesHere = 2;
// The cells in which a window places the objects it is given.
constexpr Dot kMorselCell{15360, 8192};

// Where a flag lives: the byte offset in the object and the bit in that byte, counted from the
// least significant end.
struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
// Indexed by the value of WindowFlag, so the order here must be the order of the enumerators; the
// assertion below checks the first and last places, not the order between them.
constexpr BitPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_Window_canCoexist_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_persistentWindow_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_dontAutoExtend_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_ignoreGrid_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_closeAfterTouch_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_closeBeforeTouch_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_autoPosition_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_noCloseBox_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_downArrowVisible_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_upArrowVisible_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_rightArrowVisible_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_leftArrowVisible_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_autoMoveContents_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_searchable_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_customTitleColor_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_scaleWindowTitle_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_noBuiltInArrows_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_noZoom_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Window_autoCopyWindow_fixedOffset_)},
};
// The first flag is the first byte's most significant bit, the last the
// third byte's third (the bit accessors count from the least significant
// end).
static_assert(kFlagPlaces[0].bit == 7 && kFlagPlaces[18].offset == kFlagPlaces[0].offset + 2 &&
              kFlagPlaces[18].bit == 5);
// The first byte after the window's own fields; an object whose fixed part ends before this has no
// complete set of flags.
constexpr uint32_t kWindowFieldsEnd = _Window_fixedOffset_ + _Window_leafSize_;

// The lookup starts from kWindowClass, not from the object's own class, so a method here can call
// the behaviour it extends without reaching itself again through a subclass.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kWindowClass, self, operation, arguments);
}
// Class membership alone is not enough: the fixed size is checked too, so that a flag is not read
// or written beyond a shorter object's fields.
bool HasWindowFields(RAMReference object) {
  return Is(object, kWindowClass) && Object_FixedSize(Object_DirectID(object)) >= kWindowFieldsEnd;
}
bool IsWindow(RAMReference object) { return Is(object, kWindowClass); }
// With no system object yet, the answer is false, which lets Window_Show zoom.
bool Booting() { return Exists(iSystem) && Answers(iSystem, kBootingOperation); }

// The screen's subviews now, back to front: a walk that shows, hides or
// reorders windows changes the list under it.
std::vector<RAMReference> ScreenSubviews() {
  // Viewable_At counts from 1. The copied references may outlive their place on the screen or even
  // their objects, so callers that change the list must check again or take a new snapshot.
  std::vector<RAMReference> subviews;
  if (!Exists(iScreen)) return subviews;
  const uint32_t count = Viewable_Count(iScreen);
  for (uint32_t i = 1; i <= count; ++i) subviews.push_back(Viewable_At(iScreen, i));
  return subviews;
}

void Zoom(const Box& from, const Box& to, bool zoomIn) {
  Intrinsic(kZoomBoxToBoxIntrinsic, HostWord(&from), Arguments(HostWord(&to), zoomIn ? 1u : 0u, 0u));
}

// The plain window answers false through the operation table and so does not zoom; a subclass that
// answers true must also fill in the box.
bool ZoomFromWhere(RAMReference window, Box* box) {
  return Answers(window, operation_ZoomFromWhere, Arguments(HostWord(box)));
}

// Every other window that cannot coexist either goes, unless it has this
// window as a dependent; the walk starts again after each removal.
void CloseWindowsThatCannotCoexist(RAMReference window) {
  // After a Disappear the snapshot can be stale, because dependents may have gone as well, hence
  // the break and a new list. The loop ends with a pass that finds nothing to remove, so an
  // override of Disappear must really take its window off the screen.
  bool closed = false;
  for (bool again = true; again;) {
    again = false;
    for (const RAMReference other : ScreenSubviews()) {
      if (!IsWindow(other) || Same(other, window) || Answers(other, operation_CanCoexist) ||
          Answers(other, operation_HasDependent, Arguments(window.Value())))
        continue;
      Send(other, operation_Disappear);
      closed = again = true;
      break;
    }
  }
  // One redraw after the whole series, and none when nothing was closed.
  if (closed) RedrawNow();
}

// The super-frontmost windows and, unless this window keeps in front
// itself, the windows that keep in front come back in front of it.
void BringFrontmostWindowsToFront(RAMReference window) {
  // A super-frontmost window gives way to nobody, so nothing is raised over it.
  if (Window_SuperFrontmost(window)) return;
  const bool keepsFrontmost = Answers(window, operation_KeepFrontmost);
  std::vector<RAMReference> behind;
  // The list runs back to front, so what comes before the window lies behind it. Raising those in
  // the same order keeps their order among themselves: with F1 and F2 keeping in front, A F1 F2 W
  // becomes A W F1 F2.
  for (const RAMReference subview : ScreenSubviews()) {
    if (Same(subview, window)) break;
    behind.push_back(subview);
  }
  for (const RAMReference subview : behind)
    if (Window_SuperFrontmost(subview) ||
        (!keepsFrontmost && IsWindow(subview) && Answers(subview, operation_KeepFrontmost)))
      Send(subview, operation_BringToFront);
}

// Hiding one dependent can take others with it, so existence and presence on the screen are asked
// again for each subview just before its Hide.
void HideDependents(RAMReference window) {
  for (const RAMReference subview : ScreenSubviews())
    if (!Same(subview, window) && Answers(window, operation_HasDependent, Arguments(subview.Value())) &&
        Exists(subview) && Window_IsOnScreen(subview))
      Send(subview, operation_Hide);
}

// A plain box (the window's background), not one of its kinds.
bool IsPlainBox(RAMReference view) {
  // Compares the exact class number, because Is would also accept subclasses of the box.
  return Exists(view) && Object_ClassNumberOfObject(Object_DirectID(view)) == kBoxClass;
}

bool LatestOptionKey(RAMReference touchInput) {
  return Exists(touchInput) && Answers(touchInput, operation_LatestOptionKey);
}

Dot OriginOf(RAMReference view) {
  Dot origin{};
  Send(view, operation_Origin, Arguments(HostWord(&origin)));
  return origin;
}
void SetOriginOf(RAMReference view, const Dot& origin) { Send(view, operation_SetOrigin, Arguments(HostWord(&origin))); }

// An object entering a container that cannot take it without a copy is
// made modifiable near the container first.
RAMReference ModifiableNear(RAMReference object, RAMReference container) {
  // The result need not be the object passed in, so callers must carry on with the reference
  // returned here.
  if (Answers(object, operation_SwitchContainersWithoutCopying)) return object;
  return Object_MakeModifiableNear(object, container);
}

// The view under the point that takes the item: from the view hit (the
// window out of the way) up through its superviews, the first that accepts
// it there; refused is set when one on the way refused it outright. Nil
// when none takes it.
RAMReference DropDestination(RAMReference window, RAMReference item, const Dot& point, bool* refused) {
  RAMReference view;
  {
    // The window is made invisible for the hit test so that the view behind it is found. Dirtying
    // is suspended meanwhile so that this does not show, and the window must be made visible again
    // before the scope ends.
    DirtyingSuspended suspended;
    Send(window, operation_SetVisible, Arguments(0u));
    view = HitTest(point, item, nullptr);
    if (Exists(view)) view = RAMReference(Send(view, operation_ConstrainHit, Arguments(HostWord(&point), window.Value())));
    Send(window, operation_SetVisible, Arguments(1u));
  }
  // The limit of 64 steps ends the climb even if the superview chain is very deep or loops back on
  // itself.
  for (uint32_t climb = 0; Exists(view) && climb < 64; ++climb, view = Viewable_Superview(view)) {
    // The answer is in the low byte. If a view answers 2 and its superview 1, the superview is
    // returned with refused set, and a drop without a drag is then turned down in
    // Window_DropACopy.
    const uint32_t answer = Send(view, operation_CanAccept, Arguments(item.Value(), HostWord(&point))) & 0xFF;
    if (answer == kAcceptsHere) return view;
    if (answer == kRefusesHere) *refused = true;
  }
  return nilObject;
}

}  // namespace

// An object without window fields reads as false for any flag, and Window_SetFlag leaves it alone,
// so callers need not test the class first.
bool Window_Flag(RAMReference window, WindowFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return HasWindowFields(window) && ReadBitField(window, place.offset, place.bit) != 0;
}

void Window_SetFlag(RAMReference window, WindowFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasWindowFields(window)) WriteBitField(window, place.offset, place.bit, on ? 1 : 0);
}

// Both directions of the link must agree, the window's superview and the screen's list, since a
// stored superview can be out of date (see Window_MakeValid). A window that is wholly covered
// still counts as on screen.
bool Window_IsOnScreen(RAMReference window) {
  if (!Exists(window) || !Exists(iScreen)) return false;
  return Same(Viewable_Superview(window), iScreen) && Viewable_Search(iScreen, window) != 0;
}

// Besides the two fixed windows this covers the lesson tool's boot window, which is asked for
// afresh on each call.
bool Window_SuperFrontmost(RAMReference view) {
  if (!Exists(view)) return false;
  if (Same(view, iCalibrationPad) || Same(view, iOutOfMemoryWindow)) return true;
  if (!Exists(iLessonTool)) return false;
  return Same(view, RAMReference(Send(iLessonTool, operation_BootWindow)));
}

// Starts from the window's border box and cuts away the border box of each window in front; the
// window is covered when nothing remains. Several windows can do this jointly: over a width of 0
// to 100, covers of 0 to 60 and 50 to 100 leave nothing. Other kinds of screen subview are not
// counted as cover. For a window that is not on the screen nothing is cut away.
bool Window_EntirelyObscured(RAMReference window) {
  const Box border = BoxOf(window, operation_BorderBox);
  const RAMReference remaining = NewBoxPath(&border);
  bool inFront = false;
  for (const RAMReference subview : ScreenSubviews()) {
    if (!Path_NotEmptyPath(remaining)) break;
    if (inFront && IsWindow(subview)) {
      const Box cover = BoxOf(subview, operation_BorderBox);
      const RAMReference path = NewBoxPath(&cover);
      DiffPath(remaining, remaining, path);
      // NewBoxPath makes an object, so each cover path is destroyed here, as the remaining one is
      // at the end.
      Object_Destroy(path);
    }
    // Set after the test above, so the window's own box is not cut from itself.
    inFront = inFront || Same(subview, window);
  }
  const bool covered = !Path_NotEmptyPath(remaining);
  Object_Destroy(remaining);
  return covered;
}

// Does nothing for a window that is already up. The answer about the zoom is taken before Appear,
// and during booting the window comes up without one.
void Window_Show(RAMReference window) {
  if (!Exists(window) || Window_IsOnScreen(window)) return;
  if (Window_Flag(window, WindowFlag::kAutoCopyWindow)) {
    // The copy carries the flag: cleared while it shows, so that showing it
    // does not copy again, and set once it is up, so that hiding it
    // destroys it.
    const RAMReference copy = Object_CopyNear(window, window);
    Window_SetFlag(copy, WindowFlag::kAutoCopyWindow, false);
    Send(copy, operation_Show);
    Window_SetFlag(copy, WindowFlag::kAutoCopyWindow, true);
    return;
  }
  Box from{};
  const bool zoom = ZoomFromWhere(window, &from) && !Booting();
  // Brings the screen up to date before the window joins it, so that the zoom plays over current
  // contents.
  if (zoom) RedrawNow();
  Send(window, operation_Appear);
  // Appear runs other objects' code and may end with the window destroyed; one that came up wholly
  // behind others gets neither sound nor zoom.
  if (!zoom || !Exists(window) || Window_EntirelyObscured(window)) return;
  PlaySound(iZoomUpSound);
  Zoom(from, BoxOf(window, operation_BorderBox), true);
  RedrawNow();
}

void Window_Hide(RAMReference window) {
  if (!Window_IsOnScreen(window)) return;
  // Coverage and border are taken while the window is still in the screen's list; once Disappear
  // has unlinked it, coverage can no longer be worked out.
  const bool covered = Window_EntirelyObscured(window);
  Box to{};
  bool zoom = ZoomFromWhere(window, &to);
  Box border{};
  if (zoom && !covered) border = BoxOf(window, operation_BorderBox);
  Send(window, operation_Disappear);
  const bool exists = Exists(window);
  // Asked again because the place to zoom to may have changed with the window's going; if the
  // window is destroyed by now, the first answer stands.
  if (exists) zoom = ZoomFromWhere(window, &to);
  if (zoom && !covered) {
    // The area behind the window is redrawn first, so the closing zoom runs over what the window
    // was hiding.
    RedrawNow();
    Zoom(to, border, false);
  }
  // Window_Show sets this flag again on the copy it put up, so this is where such a copy ends,
  // with or without a zoom. Callers must not count on the window existing after Hide.
  if (exists && Window_Flag(window, WindowFlag::kAutoCopyWindow)) Object_Destroy(window);
}

void Window_ShowOrHide(RAMReference window) {
  Send(window, Window_IsOnScreen(window) ? operation_Hide : operation_Show);
}

// Order matters: rivals leave first, then the window gets its size, joins the screen, is kept
// within it and is stacked. That happens with dirtying suspended, so DirtyShow marks the window
// once, at its final size and place.
void Window_Appear(RAMReference window) {
  if (!Answers(window, operation_CanCoexist)) CloseWindowsThatCannotCoexist(window);
  {
    DirtyingSuspended suspended;
    Send(window, operation_AdjustSize);
    Viewable_SwitchContainer(window, Object_DirectID(iScreen));
    Send(window, operation_KeepOnScreen);
    BringFrontmostWindowsToFront(window);
  }
  {
    SuspendedDontDirtyLevel suspended;
    Send(window, operation_DirtyShow);
  }
  PermitIdle();
  // Touches made before the window came up are dropped, so they do not act on something the user
  // had not yet seen.
  FlushTouches();
}

void Window_Disappear(RAMReference window) {
  if (!Window_IsOnScreen(window)) return;
  // Dependents go while this window is still linked and can tell which ones are its own.
  HideDependents(window);
  // Noted before unlinking: the keyboard is sent away only if there was a typing target before and
  // none is left afterwards, so a keyboard in use elsewhere stays.
  const bool typing = !CurrentTypingTarget().IsNil();
  if (Exists(iInfoWindow)) Send(iInfoWindow, operation_HideInfoTopic, Arguments(window.Value()));
  // Read before the unlinking, for clearing touches from the area the window occupied; otherwise a
  // tap meant for the window could reach what lay behind it.
  const Box border = BoxOf(window, operation_BorderBox);
  {
    SuspendedDontDirtyLevel suspended;
    Viewable_Unlink(window);
  }
  if (typing && CurrentTypingTarget().IsNil() && Exists(iCurrentKeyboard)) Send(iCurrentKeyboard, operation_Disappear);
  if (Exists(iInputQueue))
    Intrinsic(intrinsic_ClearIfAnyTouchInputsInBox, iInputQueue.Value(), Arguments(HostWord(&border)));
}

// Drops a superview reference that is dead, is not the screen, or is the screen without this
// window in its list. This comes before the inherited check, so that check meets either nil or a
// link that holds both ways.
void Window_MakeValid(RAMReference window) {
  const RAMReference superview = ReadReferenceField(window, _Viewable_superview_fixedOffset_);
  if (!superview.IsNil() &&
      (!Exists(superview) || !Same(superview, iScreen) || Viewable_Search(superview, window) == 0))
    WriteReferenceField(window, _Viewable_superview_fixedOffset_, nilObject);
  Inherited(window, operation_MakeValid);
}

// A border coupon that carries no object is refused; other coupons are left to the inherited rule,
// whose yes or no is in the low byte.
bool Window_CanAcceptCoupon(RAMReference window, RAMReference coupon, int32_t part) {
  if (Is(coupon, kBorderCouponClass) && Coupon_CouponObject(coupon).IsNil()) return false;
  return (Inherited(window, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0;
}

// The inherited choice comes first. If the target is something inside the window, and one of the
// three flags that Window_TouchTarget acts on is set, the window puts itself in as the tool.
// Choice boxes, scroll arrows and targets that must track keep the original tool, as do touches
// with tools other than the writing or touch kind.
void Window_ConstrainToolTarget(RAMReference window, RAMReference touchInput, RAMReference* tool,
                                RAMReference* target) {
  Inherited(window, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  if (Same(*target, window)) return;
  if (!Window_Flag(window, WindowFlag::kCloseAfterTouch) && !Window_Flag(window, WindowFlag::kCloseBeforeTouch) &&
      !Window_Flag(window, WindowFlag::kAutoMoveContents))
    return;
  if (!IsWritingOrTouchTool(*tool) || Is(*target, kChoiceBoxClass) || Is(*target, kScrollArrowClass)) return;
  if (Exists(*target) && Answers(*target, operation_MustTrack)) return;
  *tool = Object_DirectID(window);
}

// The flags are read before Touch, which can change or destroy the window. A tap with
// closeAfterTouch gives Touch, then sound and Disappear; with closeBeforeTouch, or with both, the
// window goes first and Touch follows. A drag with autoMoveContents gets no Touch but a MovePress,
// after any closing.
void Window_TouchTarget(RAMReference window, RAMReference target, RAMReference touchInput) {
  const bool before = Window_Flag(window, WindowFlag::kCloseBeforeTouch);
  const bool after = Window_Flag(window, WindowFlag::kCloseAfterTouch);
  bool autoMove = Window_Flag(window, WindowFlag::kAutoMoveContents);
  // The wait for tap or drag is made only for windows with the flag; in others the target gets the
  // touch without it.
  if (autoMove) autoMove = Send(target, operation_WaitTouchKind, Arguments(touchInput.Value())) == kDragTouch;
  if (!before && !autoMove) Send(target, operation_Touch, Arguments(touchInput.Value()));
  // The window stays open for a touch on its plain background or with the option key, and is not
  // closed twice if Touch already took it down.
  if ((before || after) && Exists(target) && !IsPlainBox(target) && !LatestOptionKey(touchInput) &&
      Window_IsOnScreen(window)) {
    Send(window, operation_PlaySound);
    Send(window, operation_Disappear);
  }
  if (before && !autoMove && Exists(target)) Send(target, operation_Touch, Arguments(touchInput.Value()));
  if (autoMove) Send(target, operation_MovePress, Arguments(touchInput.Value()));
}

// Takes an object in at a position the window finds for it. Contents in transit, and objects that
// cannot be deleted deep, go in as they are; others are made modifiable near the window first.
void Window_AcceptMorsel(RAMReference window, RAMReference morsel) {
  if (!Exists(morsel)) return;
  if (!Answers(window, operation_ContentsInTransit) && Viewable_CanDeleteDeep(morsel))
    morsel = ModifiableNear(morsel, window);
  {
    DirtyingSuspended suspended;
    Dot position{};
    // The position is found before the morsel joins, so the search is made among the existing
    // contents. It is applied after the switch, because an origin set earlier would belong to the
    // old container.
    Send(window, operation_FindContainerPosition,
         Arguments(HostWord(&kMorselCell), HostWord(&kMorselCell), 0u, HostWord(&position), 0u, 0u));
    Viewable_SwitchContainer(morsel, window);
    if (Exists(morsel)) SetOriginOf(morsel, position);
  }
  // The change of container may destroy the morsel, so it is checked again before being shown and
  // reported.
  if (!Exists(morsel)) return;
  Send(morsel, operation_DirtyShow);
  Send(window, operation_MovedContents, Arguments(morsel.Value()));
}

// Leaves the item where it is and places a copy. With the option key the window stays and the copy
// goes straight to the destination; without it the window disappears, and the copy is either
// dropped in place or, if the touch is a drag, dragged on from the screen. Returns the copy, or
// nil when it was refused or did not survive.
RAMReference Window_DropACopy(RAMReference window, RAMReference item, RAMReference touchInput) {
  if (!Exists(item)) return nilObject;
  PlaySound(iCopySound);
  TouchInput_HideFingerprint();
  // The item's origin is both where the destination is sought and where the copy appears; it is
  // read while the window is still up.
  const Dot point = OriginOf(item);
  // A notice left from an earlier refusal is taken down before a new attempt.
  if (Exists(iCantDropThatHere) && AnnouncementOnShow(iCantDropThatHere))
    Send(iCantDropThatHere, kRetractOperation);
  bool refused = false;
  RAMReference destination = DropDestination(window, item, point, &refused);
  // When no view accepts the item the current scene takes it, unless a refusal was recorded on the
  // way.
  if (!Exists(destination)) destination = CurrentScene();
  if (!Exists(destination)) return nilObject;

  RAMReference copy = Object_CopyDeletableNear(item, item);
  const bool option = Exists(touchInput) && Answers(touchInput, operation_StartOptionKey);
  bool drag = false;
  if (!option) {
    Send(window, operation_Disappear);
    drag = Exists(touchInput) && Send(item, operation_WaitTouchKind, Arguments(touchInput.Value())) == kDragTouch;
    // A dragged copy starts on the screen itself, and DragTrack then decides where it ends up.
    if (drag) destination = iScreen;
  }
  copy = ModifiableNear(copy, destination);
  {
    DirtyingSuspended suspended;
    Viewable_SwitchContainer(copy, destination);
    if (Exists(copy)) SetOriginOf(copy, point);
  }
  if (Exists(copy)) Send(copy, operation_DirtyShow);
  if (!option && Exists(copy)) {
    RedrawNow();
    // The copy must be movable for the drag, and to be moved later on.
    if (!Answers(copy, operation_CanMove)) Send(copy, operation_SetCanMove, Arguments(1u));
    if (drag) {
      // A refusal at the starting point no longer matters once the user drags the copy elsewhere.
      refused = false;
      copy = RAMReference(Send(copy, operation_DragTrack, Arguments(touchInput.Value(), 1u, 0u)));
    }
  }
  if (!Exists(copy)) return nilObject;
  // Reached with a refusal only when there was no drag. The copy is already in the destination by
  // now, so it has to be destroyed, not merely left out.
  if (refused) {
    Honk();
    if (Exists(iCantDropThatHere)) Send(iCantDropThatHere, operation_Announce);
    Object_Destroy(copy);
    return nilObject;
  }
  // A part of 0 or less means the point is outside the destination's content; the copy then goes
  // to the destination's own origin.
  if (!drag && int32_t(Send(destination, operation_InsidePart, Arguments(HostWord(&point)))) <= 0)
    SetOriginOf(copy, OriginOf(destination));
  Send(copy, operation_DroppedFromWindow);
  // DroppedFromWindow may destroy the copy, so a reference is returned only if it still exists.
  return Exists(copy) ? copy : nilObject;
}

// Fits the content's height to its subviews, keeping the top fixed; despite the name the box also
// shrinks when the contents are shorter. A window without subviews is left alone, as there is
// nothing to measure.
void Window_ExtendBottomToFitContent(RAMReference window) {
  if (Window_Flag(window, WindowFlag::kDontAutoExtend) || Viewable_Count(window) == 0) return;
  Box all = BoxOf(Viewable_At(window, 1), operation_BoundsBox);
  for (uint32_t i = 2; i <= Viewable_Count(window); ++i) {
    const Box bounds = BoxOf(Viewable_At(window, i), operation_BoundsBox);
    all = {std::min(all.left, bounds.left), std::min(all.top, bounds.top), std::max(all.right, bounds.right),
           std::max(all.bottom, bounds.bottom)};
  }
  Box content = BoxOf(window, operation_ContentBox);
  // The 1536 units are a margin of 768 above and 768 below. For contents from 1000 to 5000 in a
  // content box from 0 to 4000, height is 5536 and growth 1536.
  const int32_t height = all.bottom - all.top + 1536;
  const int32_t growth = height - (content.bottom - content.top);
  content.bottom = content.top + height;
  Send(window, operation_SetContentBox, Arguments(HostWord(&content)));
  // The sum counts the subviews as shifted by half the growth when the box was set. In the example
  // their top is then at 1768, and a delta of -1000 brings it to 768; the contents end at 4768,
  // which leaves 768 below.
  const Dot delta{0, content.top - (all.top + (growth >> 1) - 768)};
  Send(window, operation_MoveSubviewsBy, Arguments(HostWord(&delta)));
}

namespace {

using namespace graphics_routines;
using windows_code_words::WindowCode;

// Fixed answers for operations where the plain window has no state to consult; subclasses override
// them.
ArgumentWord AnswerFalse(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord AnswerTrue(ArgumentWord, A, uint32_t) { return 1; }
// One instance per flag, because the table holds plain function pointers that cannot carry the
// flag along.
template <WindowFlag flag>
ArgumentWord FlagGetter(ArgumentWord s, A, uint32_t) {
  return Window_Flag(Ref(s), flag) ? 1 : 0;
}
template <void (*operation)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  operation(Ref(s));
  return 0;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanShowLabel.Value(), WindowCode(0), AnswerFalse},
    {operation_CanAcceptCoupon.Value(), WindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The part is signed, since parts outside the content, such as the title bar, have negative
       // numbers.
       return Window_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_AutoMove.Value(), WindowCode(2), AnswerTrue},
    {operation_DontCopyToPackage.Value(), WindowCode(3), AnswerTrue},
    {operation_TouchTarget.Value(), WindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Window_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_CanChangeContainers.Value(), WindowCode(5), AnswerFalse},
    {operation_ShouldBufferBehind.Value(), WindowCode(6), AnswerTrue},
    {operation_MakeValid.Value(), WindowCode(7), Plain<Window_MakeValid>},
    {operation_Show.Value(), WindowCode(8), Plain<Window_Show>},
    {operation_Appear.Value(), WindowCode(9), Plain<Window_Appear>},
    {operation_Disappear.Value(), WindowCode(10), Plain<Window_Disappear>},
    {operation_Clear.Value(), WindowCode(11), AnswerFalse},
    {operation_Hide.Value(), WindowCode(12), Plain<Window_Hide>},
    {operation_ShowOrHide.Value(), WindowCode(13), Plain<Window_ShowOrHide>},
    {operation_ZoomFromWhere.Value(), WindowCode(14), AnswerFalse},
    {operation_ConstrainToolTarget.Value(), WindowCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Tool and target are passed as pointers to the caller's references, so the method's choice
       // is written straight back to the caller.
       Window_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]), P<RAMReference>(a.words[2]));
       return 0;
     }},
    {operation_AcceptMorsel.Value(), WindowCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Window_AcceptMorsel(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanCoexist.Value(), WindowCode(17), FlagGetter<WindowFlag::kCanCoexist>},
    {operation_PersistentWindow.Value(), WindowCode(18), FlagGetter<WindowFlag::kPersistentWindow>},
    {operation_DropACopy.Value(), WindowCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Window_DropACopy(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_Searchable.Value(), WindowCode(20), FlagGetter<WindowFlag::kSearchable>},
    {operation_SetSearchable.Value(), WindowCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the truth value.
       Window_SetFlag(Ref(s), WindowFlag::kSearchable, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_HasDependent.Value(), WindowCode(22), AnswerFalse},
    {operation_ExtendBottomToFitContent.Value(), WindowCode(23), Plain<Window_ExtendBottomToFitContent>},
    {operation_KeepFrontmost.Value(), WindowCode(24), AnswerFalse},
    {operation_AllowedToLeaveScene.Value(), WindowCode(25), AnswerTrue},
};

// Derived from kOperations, so a new operation is entered there and not here.
constexpr auto kMethods = MethodsOf(kOperations);

// Pairs names with the same WindowCode numbers as kOperations; the two lists must be changed
// together, as with 12, which is Hide in both.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Window_CanShowLabel", WindowCode(0)},
    {"Window_CanAcceptCoupon", WindowCode(1)},
    {"Window_AutoMove", WindowCode(2)},
    {"Window_DontCopyToPackage", WindowCode(3)},
    {"Window_TouchTarget", WindowCode(4)},
    {"Window_CanChangeContainers", WindowCode(5)},
    {"Window_ShouldBufferBehind", WindowCode(6)},
    {"Window_MakeValid", WindowCode(7)},
    {"Window_Show", WindowCode(8)},
    {"Window_Appear", WindowCode(9)},
    {"Window_Disappear", WindowCode(10)},
    {"Window_Clear", WindowCode(11)},
    {"Window_Hide", WindowCode(12)},
    {"Window_ShowOrHide", WindowCode(13)},
    {"Window_ZoomFromWhere", WindowCode(14)},
    {"Window_ConstrainToolTarget", WindowCode(15)},
    {"Window_AcceptMorsel", WindowCode(16)},
    {"Window_CanCoexist", WindowCode(17)},
    {"Window_PersistentWindow", WindowCode(18)},
    {"Window_DropACopy", WindowCode(19)},
    {"Window_Searchable", WindowCode(20)},
    {"Window_SetSearchable", WindowCode(21)},
    {"Window_HasDependent", WindowCode(22)},
    {"Window_ExtendBottomToFitContent", WindowCode(23)},
    {"Window_KeepFrontmost", WindowCode(24)},
    {"Window_AllowedToLeaveScene", WindowCode(25)},
};

const ImageIndexical kIndexicals[] = {
    {"iCalibrationPad", &iCalibrationPad},
    {"iZoomUpSound", &iZoomUpSound},
    {"iCantDropThatHere", &iCantDropThatHere},
};

}  // namespace

// The span views a table with static lifetime, so callers may keep it.
std::span<const SystemMethod> WindowOperations() { return kMethods; }

void EnterWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
