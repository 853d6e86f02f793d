/*
 * Shows one stamp at a time, the cynosure being the one in view. Carousel_ChangedContents settles
 * the cynosure as stamps come and go, Carousel_Idle moves it on after the frame delay, and
 * Carousel_Action works through the lone stamp or the target window. The fields are reached
 * through helpers that check class and size, so an unsuitable object reads as 0 or nil and is not
 * written.
 */
#include "ViewSystem/Announcements/Carousel.h"

#include "Utilities/Geometry.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "Carousel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

extern RAMReference iScreen;
extern RAMReference iNameBar;

namespace {

constexpr uint32_t kCynosureOffset = _Carousel_cynosure_fixedOffset_;
constexpr uint32_t kFrameDelayOffset = _Carousel_frameDelay_fixedOffset_;
constexpr uint32_t kLastTurnOffset = _Carousel_lastTurn_fixedOffset_;
constexpr uint32_t kTargetOffset = _Carousel_target_fixedOffset_;
constexpr uint32_t kFieldsEnd = _Carousel_fixedOffset_ + _Carousel_leafSize_;
constexpr ClassNumber kNameBarClass{132};
constexpr ClassNumber kPublicAddressClass{313};
constexpr OperationNumber kInvalidateNameBarOperation{0xf2b};

bool HasCarouselFields(RAMReference carousel) {
  return Is(carousel, kCarouselClass) &&
         Object_FixedSize(Object_IsIndexical(carousel) ? Object_DirectID(carousel) : carousel) >= kFieldsEnd;
}
uint32_t ReadWord(RAMReference carousel, uint32_t offset) {
  return HasCarouselFields(carousel) ? ReadWordField(carousel, offset) : 0;
}
void WriteWord(RAMReference carousel, uint32_t offset, uint32_t value) {
  if (HasCarouselFields(carousel)) WriteWordField(carousel, offset, value);
}
void SetCynosure(RAMReference carousel, RAMReference stamp) { WriteWord(carousel, kCynosureOffset, stamp.Value()); }

// The smaller of two idle requests, 0 being none.
uint32_t SoonerIdle(uint32_t a, uint32_t b) {
  // A plain minimum would let 0 win and lose the other request: (0, 30) gives 30, (20, 30) gives
  // 20.
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

// The position of the view among the carousel's stamps, 0 when it is not
// one of them.
uint32_t PositionOf(RAMReference carousel, RAMReference view) {
  const uint32_t count = ViewCount(carousel);
  for (uint32_t i = 1; i <= count; ++i)
    if (Same(ViewAt(carousel, i), view)) return i;
  return 0;
}

void SetVisible(RAMReference view, bool visible) { Send(view, operation_SetVisible, Arguments(visible ? 1u : 0u)); }

void HideIfOnScreen(RAMReference window) {
  if (Exists(window) && Answers(window, operation_OnScreen)) Send(window, operation_Hide);
}

uint32_t Inherited(RAMReference carousel, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kCarouselClass, carousel.Value(), operation, arguments));
}

}  // namespace

RAMReference Carousel_Cynosure(RAMReference carousel) { return RAMReference(ReadWord(carousel, kCynosureOffset)); }
uint32_t Carousel_FrameDelay(RAMReference carousel) { return ReadWord(carousel, kFrameDelayOffset); }
uint32_t Carousel_LastTurn(RAMReference carousel) { return ReadWord(carousel, kLastTurnOffset); }
RAMReference Carousel_Target(RAMReference carousel) { return RAMReference(ReadWord(carousel, kTargetOffset)); }
void Carousel_SetTarget(RAMReference carousel, RAMReference target) {
  WriteWord(carousel, kTargetOffset, target.Value());
}

// The cynosure is settled before the size is adjusted and the superview redrawn; the inherited
// work comes last.
void Carousel_ChangedContents(RAMReference carousel, RAMReference stamp, bool added) {
  if (!HasCarouselFields(carousel)) return;
  HideIfOnScreen(Carousel_Target(carousel));
  const RAMReference cynosure = Carousel_Cynosure(carousel);
  if (added) {
    SetVisible(stamp, true);
    if (!Exists(cynosure)) {
      SetCynosure(carousel, stamp);
      SetVisible(carousel, true);
      Send(carousel, operation_DirtyShow);
    } else {
      // The new stamp was made visible above, so it must not be hidden again when it is already
      // the cynosure.
      if (!Same(cynosure, stamp)) SetVisible(cynosure, false);
      SetCynosure(carousel, stamp);
    }
    // With a lone stamp Carousel_Idle adds no request of its own, so idling is permitted anew when
    // a stamp arrives.
    IntrinsicIfEntered(intrinsic_PermitIdle);
  } else if (Same(cynosure, stamp) || !Exists(cynosure)) {
    // The stamp that went may still be listed while it leaves.
    RAMReference next = nilObject;
    const uint32_t count = ViewCount(carousel);
    // Takes the first listed stamp other than the leaving one: with A, B, C listed and A leaving,
    // B comes into view.
    for (uint32_t i = 1; i <= count && next.IsNil(); ++i)
      if (!Same(ViewAt(carousel, i), stamp)) next = ViewAt(carousel, i);
    SetCynosure(carousel, next);
    // With no stamp left the cynosure is nil and the carousel hides; the next arrival makes it
    // visible again.
    if (Exists(next))
      SetVisible(next, true);
    else
      SetVisible(carousel, false);
  }
  Send(carousel, operation_AdjustSize);
  const RAMReference superview = Ask(carousel, operation_Superview);
  if (Is(superview, kNameBarClass))
    Send(superview, kInvalidateNameBarOperation);
  else
    Send(superview, operation_DirtyShow);
  Inherited(carousel, operation_ChangedContents, Arguments(stamp.Value(), added ? 1u : 0u));
}

uint32_t Carousel_Idle(RAMReference carousel) {
  const uint32_t request = Inherited(carousel, operation_Idle);
  if (!HasCarouselFields(carousel)) return request;
  const uint32_t delay = Carousel_FrameDelay(carousel), last = Carousel_LastTurn(carousel), now = Now();
  // A last turn of 0 means none yet, so no wait applies. With last 1000, delay 60 and now 1030, 30
  // remain and the sooner of that and the inherited request is returned; at 1060 the turn is due.
  // The signed view of the difference keeps the test right when the tick count wraps.
  if (last != 0 && int32_t(last + delay - now) > 0) return SoonerIdle(request, last + delay - now);
  const RAMReference cynosure = Carousel_Cynosure(carousel);
  // Without a stamp there is nothing to turn, and the carousel (an object
  // of the image) is left unwritten.
  if (!Exists(cynosure)) return request;
  const uint32_t position = PositionOf(carousel, cynosure);
  // The cynosure exists but is no longer a subview, so it is forgotten and nothing turns.
  if (position == 0) {
    SetCynosure(carousel, nilObject);
    return request;
  }
  uint32_t again = 0;
  // Wraps at the end: of three stamps, position 2 leads to 3 and position 3 back to 1.
  const RAMReference next = ViewAt(carousel, position < ViewCount(carousel) ? position + 1 : 1);
  if (!Same(next, cynosure)) {
    SetVisible(cynosure, false);
    SetVisible(next, true);
    SetCynosure(carousel, next);
    // Another turn is requested only when the stamp changed; a lone stamp is its own successor and
    // leaves this at 0.
    again = delay;
  }
  WriteWord(carousel, kLastTurnOffset, now);
  return SoonerIdle(request, again);
}

void Carousel_Action(RAMReference carousel) {
  const uint32_t count = ViewCount(carousel);
  if (count == 0) return;
  // A lone stamp acts for itself, and neither the list nor the inherited action is used.
  if (count == 1) {
    HideIfOnScreen(Carousel_Target(carousel));
    Send(ViewAt(carousel, 1), operation_Action);
    return;
  }
  // Every public address on the screen goes, and the list of all pending
  // announcements shows or hides.
  const uint32_t windows = ViewCount(iScreen);
  // Counting down keeps the positions still to visit valid if hiding takes a window out of the
  // screen. With no windows the loop does not run.
  for (uint32_t i = windows; i >= 1; --i) {
    const RAMReference window = ViewAt(iScreen, i);
    if (Is(window, kPublicAddressClass)) Send(window, operation_Hide);
  }
  Send(Carousel_Target(carousel), operation_ShowOrHide);
  Inherited(carousel, operation_Action);
}

bool Carousel_InNameBar(RAMReference carousel) {
  // The existence test comes first, so a missing name bar is never compared with a missing
  // superview. An empty carousel counts as outside the bar.
  return Exists(iNameBar) && Same(Ask(carousel, operation_Superview), iNameBar) && ViewCount(carousel) > 0;
}

void Carousel_AdjustSize(RAMReference carousel) {
  // As wide as its widest stamp (0 with none); the height stays.
  int32_t widest = 0;
  const uint32_t count = ViewCount(carousel);
  for (uint32_t i = 1; i <= count; ++i) {
    // Cleared for each stamp, so one that fills in nothing counts as 0 instead of repeating the
    // previous width. Widths 20, 34 and 28 give 34.
    Dot size{};
    Send(ViewAt(carousel, i), operation_ContentSize, Arguments(HostWord(&size)));
    if (size.h > widest) widest = size.h;
  }
  Dot size{};
  Send(carousel, operation_ContentSize, Arguments(HostWord(&size)));
  size.h = widest;
  Send(carousel, operation_SetContentSize, Arguments(HostWord(&size)));
}
