/*
 * Works out where views lie and remembers the answers: origins, content sizes, the content,
 * border, bounds, opaque and label boxes, and the paths and hit tests built from them. A cached
 * getter such as Viewable_BorderBox looks in a small table keyed by view and on a miss sends the
 * matching Calc operation, so a class can override the computation and still use the cache.
 * Computations build on one another: bounds on border, border on content, content on origin and
 * size, origin on the superview. Setters end in SetRelativeOrigin or SetContentSize, which shift
 * or drop the entries the change touches. The tables at the end pair operation and intrinsic
 * numbers with these routines, and EnterViewGeometryRoutines registers them.
 */
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using namespace view_flags;

namespace {

// MoveOneSubview tests for this class, so that scrolling a view's contents leaves the view's own
// arrows in place.
constexpr ClassNumber kScrollArrowClass{252};
// What the label and shadow classes answer by, which the geometry sends
// before those classes are built here.
constexpr OperationNumber kCalcLabelBoxOperation{0x1050};
// Answers one signed distance, which Viewable_CalcBoundsBox adds to both the right and the bottom
// edge.
constexpr OperationNumber kShadowOffsetOperation{0x430};
// A label at location 13 or above lies on the view's frame.
constexpr uint32_t kFirstFrameLabelLoc = 13;

// The caches: a key per slot and the value. A key is the view's reference
// with its low bit set (0 marks an empty slot), a word that the collector's
// scan of the globals does not take for a reference: keys keep no view
// alive.
TAVEL_SYSTEM_GLOBAL constinit uint32_t contentSizeCacheKey[kGeometryCacheSize] = {};
// Value i belongs to key i, here and in the pairs below. The value means nothing unless the key
// matches, so clearing a key is enough to drop an entry.
TAVEL_SYSTEM_GLOBAL constinit Dot contentSizeCache[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t borderBoxCacheKey[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Box borderBoxCache[kGeometryCacheSize] = {};
// This pair has a second writer besides Cached: AllSuperviewsVisible enters invisible ancestors
// here with an empty box.
TAVEL_SYSTEM_GLOBAL constinit uint32_t boundsBoxCacheKey[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Box boundsBoxCache[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t contentBoxCacheKey[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Box contentBoxCache[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t opaqueBoxCacheKey[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Box opaqueBoxCache[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t originCacheKey[kGeometryCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Dot originCache[kGeometryCacheSize] = {};
// Labels have a table size of their own, so their slot comes from LabelBoxCacheSlot. One key
// guards two values, the box and the clip flag, which have to be stored together.
TAVEL_SYSTEM_GLOBAL constinit uint32_t labelBoxCacheKey[kLabelBoxCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit Box labelBoxCache[kLabelBoxCacheSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint8_t labelNeedsClipCache[kLabelBoxCacheSize] = {};

// Every key array with its size, for clearing.
struct KeyArray {
  uint32_t* keys;
  uint32_t size;
};
// InvalViewCache and ForgetViewCacheEntries reach the caches through this list. A cache added
// above but not listed here would keep stale entries after both. A cache whose value depends on
// position also needs its own line in OffsetViewCacheEntry.
const KeyArray kKeyArrays[] = {{contentSizeCacheKey, kGeometryCacheSize}, {borderBoxCacheKey, kGeometryCacheSize},
                               {boundsBoxCacheKey, kGeometryCacheSize},   {contentBoxCacheKey, kGeometryCacheSize},
                               {opaqueBoxCacheKey, kGeometryCacheSize},   {originCacheKey, kGeometryCacheSize},
                               {labelBoxCacheKey, kLabelBoxCacheSize}};

// Reference 0x1000 gives key 0x1001. Nil gives 0, the same as an empty slot, which is why lookups
// also test for nil before they trust a match.
uint32_t KeyOf(RAMReference view) { return view.IsNil() ? 0 : view.Value() | 1; }

RAMReference SuperviewOf(RAMReference view) { return Viewable_Superview(view); }
// True when at least one bit of the mask is set, so a mask of several bits is not a test for all
// of them.
bool Flag(RAMReference view, uint32_t mask) {
  return (ReadWordField(view, _Viewable_viewFlags_fixedOffset_) & mask) != 0;
}
// Compares the identities that Object_DirectID gives, not the reference words. While no screen is
// set, no view counts as the screen.
bool IsScreen(RAMReference view) { return !iScreen.IsNil() && Object_DirectID(view) == Object_DirectID(iScreen); }

// The fields are unsigned words read back as signed, so positions left of or above zero survive:
// 0xFFFFFFFF reads as -1.
Dot ReadDot(RAMReference view, uint32_t hOffset, uint32_t vOffset) {
  return Dot{int32_t(ReadWordField(view, hOffset)), int32_t(ReadWordField(view, vOffset))};
}

// How many geometry sends are under way, one inside another. A damaged
// method table can route one geometry operation to the routine of another
// whose computation sends the first again, without end, until the stack
// runs out. A sound tree nests them a few deep per level of views, so far
// fewer than this; past it a send answers a zero value instead.
constexpr uint32_t kGeometryNestingLimit = 128;
// Raised and lowered by Send alone. It counts sends that have not yet returned, not sends in
// total.
TAVEL_SYSTEM_GLOBAL constinit uint32_t geometryNesting = 0;

// Sends a geometry operation whose answer comes back through a pointer: the address of `out`
// travels as the single argument and the method writes there. Going through the dispatcher, not a
// direct call, lets a subclass's override answer.
template <typename T>
void Send(RAMReference view, OperationNumber operation, T* out) {
  // With 128 sends under way the count is 128, so the next one is refused here: no method runs and
  // the caller gets zeros.
  if (geometryNesting >= kGeometryNestingLimit) {
    *out = T{};
    DebugWarning("view geometry sent %u deep: a method loops, its answer is left zero", unsigned(geometryNesting));
    return;
  }
  // Lowering the count in a destructor keeps it balanced on each way out of the function, an
  // exception passing through included.
  struct Nested {
    Nested() { ++geometryNesting; }
    ~Nested() { --geometryNesting; }
  } nested;
  ObjectMethod(view.Value(), operation, Arguments(HostWord(out)));
}

// A cached value: the slot's value when its key is the view, else computed
// by `calc` and stored.
template <typename T, typename Calc>
void Cached(uint32_t* keys, T* values, RAMReference view, T* out, Calc calc) {
  // One slot per view and no probing: two views that share a slot push each other out. That costs
  // a recomputation but never a wrong answer, since the whole key is compared.
  const uint32_t slot = GeometryCacheSlot(view);
  if (keys[slot] == KeyOf(view) && !view.IsNil()) {
    *out = values[slot];
    return;
  }
  // The calculation can use this same cache for other views, as an origin does for its superview,
  // and one of them may land in this slot. So the value is built in a local, and key and value are
  // written together only after `calc` returns. Writing the key first would let a nested lookup
  // match a value not yet there.
  T value{};
  calc(value);
  // For a nil view this writes 0, which leaves the slot marked empty, so nothing is remembered for
  // nil.
  keys[slot] = KeyOf(view);
  values[slot] = value;
  *out = value;
}

// Whether every ancestor is visible. The bounds cache answers for an
// ancestor it holds (a non-empty box means its chain is visible), and an
// invisible ancestor is entered there with an empty box.
bool AllSuperviewsVisible(RAMReference view) {
  // Starts at the superview: the view's own flag is not looked at, so callers test that themselves
  // first.
  for (RAMReference a = SuperviewOf(view); !a.IsNil(); a = SuperviewOf(a)) {
    const uint32_t slot = GeometryCacheSlot(a);
    // A cached ancestor ends the walk, since its box was computed, or emptied, with its own
    // ancestors taken into account. For a deep tree this saves climbing to the root for each
    // sibling.
    if (boundsBoxCacheKey[slot] == KeyOf(a)) return NotEmptyBox(boundsBoxCache[slot]);
    if (!Flag(a, kVisible)) {
      // Entering the empty box lets the next view below this ancestor stop here at once. It also
      // means that making the ancestor visible again has to drop this entry, or its subviews would
      // go on counting as hidden.
      boundsBoxCacheKey[slot] = KeyOf(a);
      boundsBoxCache[slot] = Box{};
      return false;
    }
  }
  return true;
}

bool ShowsLabel(RAMReference view) { return Flag(view, kShowLabel); }
bool LabelOnFrame(RAMReference view) {
  // The location is a field inside the flags word. The mask keeps its bits in place and the shift
  // by 16 brings them down to a plain number to compare. A label flagged kBorderLabel is not
  // counted as lying on the frame, whatever its location.
  const uint32_t loc = (ReadWordField(view, _Viewable_viewFlags_fixedOffset_) & kLabelLoc) >> 16;
  return loc >= kFirstFrameLabelLoc && !Flag(view, kBorderLabel);
}

// The opaque box less a frame label that crosses it.
void CutLabel(RAMReference view, Box& box) {
  // Labels away from the frame leave the opaque box as it is.
  if (!ShowsLabel(view) || !LabelOnFrame(view)) return;
  Box label;
  Viewable_LabelBox(view, &label);
  if (!NotEmptyBox(label) || !BoxHitsBox(label, box)) return;
  // A label over the top edge moves the top down to the label's bottom: box 10 to 100 with label 5
  // to 20 becomes 20 to 100. The bottom edge works the same way in reverse. The strip goes at full
  // width even if the label is narrow, because the result must stay one rectangle. In other
  // overlaps, such as a label wholly inside or one covering the full height, the box is emptied,
  // which claims too little opaque area and never too much.
  if (label.top < box.top && box.top < label.bottom && label.bottom < box.bottom)
    box.top = label.bottom;
  else if (box.top < label.top && label.top < box.bottom && box.bottom < label.bottom)
    box.bottom = label.top;
  else
    SetEmptyBox(box);
}

// Visitor for Viewable_EachSubview; the unused pointer and the 0 answer are there to fit its
// callback shape.
uint32_t InvalOne(RAMReference view, void*) {
  InvalViewCacheEntry(view);
  return 0;
}
uint32_t OffsetOne(RAMReference view, void* delta) {
  OffsetViewCacheEntry(view, *static_cast<const Dot*>(delta));
  return 0;
}

void Offset(Box& box, const Dot& delta) { OffsetBox(box, delta.h, delta.v); }

}  // namespace

// Dropping the low three bits puts references eight apart in neighbouring slots: 0x1000 gives 512
// and 0x1008 gives 513, each before the remainder. ForgetViewCacheEntries repeats this formula
// with each array's size, so the two must change together.
uint32_t GeometryCacheSlot(RAMReference view) { return (view.Value() >> 3) % kGeometryCacheSize; }
uint32_t LabelBoxCacheSlot(RAMReference view) { return (view.Value() >> 3) % kLabelBoxCacheSize; }

void Viewable_Origin(RAMReference self, Dot* origin) {
  Cached(originCacheKey, originCache, self, origin, [&](Dot& d) { Send(self, operation_CalcOrigin, &d); });
}

void Viewable_ContentSize(RAMReference self, Dot* size) {
  Cached(contentSizeCacheKey, contentSizeCache, self, size, [&](Dot& d) { Send(self, operation_CalcContentSize, &d); });
}

void Viewable_ContentBox(RAMReference self, Box* box) {
  Cached(contentBoxCacheKey, contentBoxCache, self, box, [&](Box& b) { Send(self, operation_CalcContentBox, &b); });
}

void Viewable_BorderBox(RAMReference self, Box* box) {
  Cached(borderBoxCacheKey, borderBoxCache, self, box, [&](Box& b) { Send(self, operation_CalcBorderBox, &b); });
}

void Viewable_BoundsBox(RAMReference self, Box* box) {
  // The margin for kAutoCopy is added here, after the send, so it also applies to classes that
  // override CalcBoundsBox.
  Cached(boundsBoxCacheKey, boundsBoxCache, self, box, [&](Box& b) {
    // Returning early leaves the box empty, and Cached stores that empty box like any other
    // answer. A change of visibility therefore has to invalidate the view and the views below it.
    if (!Flag(self, kVisible) || !AllSuperviewsVisible(self)) return;
    Send(self, operation_CalcBoundsBox, &b);
    if (Flag(self, kAutoCopy)) {
      b.right += kAutoCopyMargin;
      b.bottom += kAutoCopyMargin;
    }
  });
}

void Viewable_OpaqueBox(RAMReference self, Box* box) {
  Cached(opaqueBoxCacheKey, opaqueBoxCache, self, box, [&](Box& b) {
    // Looks at the view's own flag and not at its ancestors', unlike the bounds box. The label is
    // cut after the send, so overrides of CalcOpaqueBox need not deal with it.
    if (!Flag(self, kVisible)) return;
    Send(self, operation_CalcOpaqueBox, &b);
    CutLabel(self, b);
  });
}

// Does by hand what Cached does, because one computation yields two results: the box, and whether
// the label needs clipping, which is the return value. Both are stored under the same key.
bool Viewable_LabelBox(RAMReference self, Box* box) {
  const uint32_t slot = LabelBoxCacheSlot(self);
  if (labelBoxCacheKey[slot] == KeyOf(self) && !self.IsNil()) {
    *box = labelBoxCache[slot];
    return labelNeedsClipCache[slot] != 0;
  }
  Box label{};
  // The method answers its truth value in the low byte, and the mask ignores the bits above it.
  const bool needsClip = ObjectMethod(self.Value(), kCalcLabelBoxOperation, Arguments(HostWord(&label))) & 0xFF;
  labelBoxCacheKey[slot] = KeyOf(self);
  labelBoxCache[slot] = label;
  labelNeedsClipCache[slot] = needsClip ? 1 : 0;
  *box = label;
  return needsClip;
}

// A view's absolute origin is its relative origin plus the base its container gives: relative (10,
// 5) in a container answering (100, 50) gives (110, 55).
void Viewable_CalcOrigin(RAMReference self, Dot* origin) {
  Viewable_RelativeOrigin(self, origin);
  RAMReference container = SuperviewOf(self);
  // A view without a superview is measured from the screen. The screen itself is left out, since
  // otherwise it would ask itself for its own base.
  if (container.IsNil() && !IsScreen(self)) container = iScreen;
  if (container.IsNil()) return;
  Dot base;
  // Asks for SubviewOrigin, not Origin, so a container can place its subviews from a point other
  // than its own origin. For a bare view the two are the same.
  Send(container, operation_SubviewOrigin, &base);
  origin->h += base.h;
  origin->v += base.v;
}

void Viewable_CalcContentSize(RAMReference self, Dot* size) {
  *size = ReadDot(self, _Viewable_contentSize_h_fixedOffset_, _Viewable_contentSize_v_fixedOffset_);
}

void Viewable_CalcContentBox(RAMReference self, Box* box) {
  Dot origin, size;
  Viewable_Origin(self, &origin);
  Viewable_ContentSize(self, &size);
  // The origin is the centre of the content. Right and bottom are derived from left and top, not
  // from the centre, so an odd size is kept exactly: origin 100 and width 7 give left 97 and right
  // 104.
  box->left = origin.h - size.h / 2;
  box->top = origin.v - size.v / 2;
  box->right = box->left + size.h;
  box->bottom = box->top + size.v;
}

// Starts from the border box and grows it to cover what is drawn outside. With a shadow offset of
// 4, a box from 0 to 100 reaches 104 on the right and at the bottom, while left and top stay. The
// label is united last.
void Viewable_CalcBoundsBox(RAMReference self, Box* box) {
  Viewable_BorderBox(self, box);
  const RAMReference shadow = ReadReferenceField(self, _Viewable_shadow_fixedOffset_);
  if (!shadow.IsNil()) {
    const int32_t offset = int32_t(ObjectMethod(shadow.Value(), kShadowOffsetOperation));
    box->right += offset;
    box->bottom += offset;
  }
  if (ShowsLabel(self)) {
    Box label;
    Viewable_LabelBox(self, &label);
    UnionBox(*box, *box, label);
  }
}

void Viewable_RelativeOrigin(RAMReference self, Dot* origin) {
  *origin = ReadDot(self, _Viewable_relativeOrigin_h_fixedOffset_, _Viewable_relativeOrigin_v_fixedOffset_);
}

// The place where a move is actually stored; MoveBy and SetOrigin arrive here through dispatch. An
// unchanged origin returns early, with no dirtying and no cache work.
void Viewable_SetRelativeOrigin(RAMReference self, const Dot& origin) {
  Dot old;
  Viewable_RelativeOrigin(self, &old);
  if (old == origin) return;
  // Sent while field and caches still describe the old place, just as DirtyShow below is sent once
  // both describe the new one. Changing the field before this would lose the old area.
  ObjectMethod(self.Value(), operation_DirtyHide);
  const Dot delta{origin.h - old.h, origin.v - old.v};
  WriteWordField(self, _Viewable_relativeOrigin_h_fixedOffset_, uint32_t(origin.h));
  WriteWordField(self, _Viewable_relativeOrigin_v_fixedOffset_, uint32_t(origin.v));
  // A move changes no size, so cached boxes of the view and its subviews are shifted, not
  // recomputed. The subviews' relative origins stay as they are.
  OffsetSubviewsCacheEntries(self, delta);
  // The screen's own boxes stay at (0, 0) when it moves; only its
  // subviews' follow.
  if (Object_Implements(self, kScreenClass)) InvalViewCacheEntry(self);
  ObjectMethod(self.Value(), operation_DirtyShow);
}

// Adds the delta to the relative origin and sends SetRelativeOrigin, so an override of that
// operation sees moves made this way too.
void Viewable_MoveBy(RAMReference self, const Dot& delta) {
  if (delta == Dot{}) return;
  Dot origin;
  Viewable_RelativeOrigin(self, &origin);
  const Dot moved{origin.h + delta.h, origin.v + delta.v};
  ObjectMethod(self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&moved)));
}

// Takes an absolute origin but stores none: the difference from the present one is sent as MoveBy,
// which works as relative and absolute origins differ by a base this move leaves alone. Going from
// (110, 55) to (120, 55) sends (10, 0).
void Viewable_SetOrigin(RAMReference self, const Dot& origin) {
  Dot now;
  Send(self, operation_Origin, &now);
  if (now == origin) return;
  const Dot delta{origin.h - now.h, origin.v - now.v};
  ObjectMethod(self.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
}

// Keeps the origin, so the content grows or shrinks evenly about its centre.
void Viewable_SetContentSize(RAMReference self, const Dot& size) {
  Dot now;
  Send(self, operation_ContentSize, &now);
  if (now == size) return;
  ObjectMethod(self.Value(), operation_DirtyHide);
  WriteWordField(self, _Viewable_contentSize_h_fixedOffset_, uint32_t(size.h));
  WriteWordField(self, _Viewable_contentSize_v_fixedOffset_, uint32_t(size.v));
  // A new size alters the boxes in ways no shift can express, so the entries of the view and its
  // subviews are dropped, not offset. As in SetRelativeOrigin, this stands between the two dirty
  // sends.
  InvalSubviewsCacheEntries(self);
  ObjectMethod(self.Value(), operation_DirtyShow);
}

// Size comes first and position second, because resizing happens about the centre and moves the
// left and top edges. Turning 90 to 110 into 90 to 130 first gives 80 to 120, and the box read
// back then calls for a move of 10. A delta worked out before the resize would be 0 and leave the
// box in the wrong place.
void Viewable_SetContentBox(RAMReference self, const Box& box) {
  const Dot size{box.right - box.left, box.bottom - box.top};
  ObjectMethod(self.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  Box now;
  Send(self, operation_ContentBox, &now);
  const Dot delta{box.left - now.left, box.top - now.top};
  ObjectMethod(self.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
}

namespace {

struct MoveSubviewsRecord {
  RAMReference self;
  Dot delta;
};

// Target is asked of scroll arrows only, since the class test comes first. An arrow that targets
// some other view moves along like any other subview.
uint32_t MoveOneSubview(RAMReference subview, void* parameters) {
  const MoveSubviewsRecord* record = static_cast<const MoveSubviewsRecord*>(parameters);
  // A scroll arrow of this view stays where the view's frame puts it.
  if (Object_Implements(subview, kScrollArrowClass) &&
      Object_DirectID(RAMReference(uint32_t(ObjectMethod(subview.Value(), kTargetOperation)))) ==
          Object_DirectID(record->self))
    return 0;
  ObjectMethod(subview.Value(), operation_MoveBy, Arguments(HostWord(&record->delta)));
  return 0;
}

uint32_t OffsetSubviewTree(RAMReference subview, void* delta) {
  OffsetSubviewsCacheEntries(subview, *static_cast<const Dot*>(delta));
  return 0;
}

}  // namespace

// Moves the direct subviews one by one through MoveBy; deeper views follow because their origins
// are relative. The record lives on this stack frame, which is enough as the walk ends before the
// function returns.
void Viewable_MoveSubviewsBy(RAMReference self, const Dot& delta) {
  if (delta == Dot{}) return;
  MoveSubviewsRecord record{self, delta};
  Viewable_ShallowEachSubview(self, MoveOneSubview, &record);
  PermitIdle();
}

// For a container whose base for its subviews has shifted while their relative origins stay the
// same. Just the cached entries of the subviews and the views below them are moved; no field is
// written, nothing is dirtied, and this view's own entries stay.
void Viewable_SubviewOriginChanged(RAMReference self, const Dot& delta) {
  Dot d = delta;
  Viewable_ShallowEachSubview(self, OffsetSubviewTree, &d);
}

// Gives the distance from the origin to each edge of the content, as positive numbers when the
// origin lies inside. Origin 100 with content from 97 to 104 gives 3 on the left and 4 on the
// right.
void Viewable_Thickness(RAMReference self, Box* thickness) {
  Dot origin;
  Box content;
  Send(self, operation_Origin, &origin);
  Send(self, operation_ContentBox, &content);
  *thickness = Box{origin.h - content.left, origin.v - content.top, content.right - origin.h, content.bottom - origin.v};
}

namespace {
uint32_t UniteBounds(RAMReference subview, void* box) {
  Box bounds;
  Send(subview, operation_BoundsBox, &bounds);
  Box* united = static_cast<Box*>(box);
  UnionBox(*united, *united, bounds);
  return 0;
}
}  // namespace

// The box doubles as the running total that UniteBounds widens, so it must be emptied first.
// Without subviews it stays empty.
void Viewable_SubviewUnionBounds(RAMReference self, Box* box) {
  *box = Box{};
  Viewable_ShallowEachSubview(self, UniteBounds, box);
}

namespace {
// The move along one axis that brings [start, end) inside [low, high):
// none when it already lies inside or overflows both ends.
int32_t MoveInside(int32_t start, int32_t end, int32_t low, int32_t high) {
  // In a range from 10 to 100, a span from 5 to 25 moves by 5 and one from 90 to 110 by -10. A
  // span from 0 to 120 overflows both ends and stays, as no move could fit it in.
  const bool before = start < low, after = end > high;
  if (before && !after) return low - start;
  if (after && !before) return high - end;
  return 0;
}
}  // namespace

// Measures the border box, so a shadow or an outside label may still hang off the screen. Each
// axis is worked out on its own, and MoveBy is sent once with both, or not at all when nothing has
// to move.
void Viewable_KeepOnScreen(RAMReference self) {
  if (iScreen.IsNil() || self.IsNil()) return;
  Box view, screen;
  Send(self, operation_BorderBox, &view);
  Send(iScreen, operation_ContentBox, &screen);
  const Dot move{MoveInside(view.left, view.right, screen.left, screen.right),
                 MoveInside(view.top, view.bottom, screen.top, screen.bottom)};
  if (move.h != 0 || move.v != 0) ObjectMethod(self.Value(), operation_MoveBy, Arguments(HostWord(&move)));
}

// Answers -2 on the label, 1 within the border box and 0 elsewhere. The label is tested first, so
// it wins where it overlaps the border.
int32_t Viewable_CalcInsidePart(RAMReference self, const Dot& dot) {
  if (ShowsLabel(self)) {
    Box label;
    Viewable_LabelBox(self, &label);
    if (BoxBoundsDot(label, dot)) return -2;
  }
  Box border;
  Send(self, operation_BorderBox, &border);
  return BoxBoundsDot(border, dot) ? 1 : 0;
}

// The bounds box sorts out distant dots before the class's own test is sent. An override of
// CalcInsidePart is therefore not asked about dots outside the bounds.
int32_t Viewable_InsidePart(RAMReference self, const Dot& dot) {
  Box bounds;
  Send(self, operation_BoundsBox, &bounds);
  if (!BoxBoundsDot(bounds, dot)) return 0;
  return int32_t(ObjectMethod(self.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
}

// Builds a new path: the image's box if the view has an image, otherwise the border box, joined
// with a label that is not empty. Shadow and kAutoCopy margin are left out, so it can be smaller
// than the bounds box. A hidden view, or one under a hidden ancestor, gives an empty path, never
// nil.
RAMReference Viewable_BoundsPath(RAMReference self) {
  if (!Flag(self, kVisible) || !AllSuperviewsVisible(self)) return NewEmptyPath();
  Box box;
  const RAMReference image(uint32_t(ObjectMethod(self.Value(), operation_Image)));
  if (!image.IsNil()) {
    Dot origin;
    Send(self, operation_Origin, &origin);
    Image_ImageBoundsBox(image, &origin, &box);
  } else {
    Send(self, operation_BorderBox, &box);
  }
  const RAMReference path = NewBoxPath(&box);
  if (ShowsLabel(self)) {
    Box label;
    Viewable_LabelBox(self, &label);
    if (NotEmptyBox(label)) {
      const RAMReference labelPath = NewBoxPath(&label);
      // The result is written into the first path, so the label's path is a temporary that has to
      // be destroyed here.
      UnionPath(path, path, labelPath);
      Object_Destroy(labelPath);
    }
  }
  return path;
}

// Lets a caller finish with a view's path without knowing its kind: nil and ephemeral paths are
// left alone and others are destroyed.
void ReleaseViewPath(RAMReference path) {
  if (!path.IsNil() && !Object_IsEphemeral(path)) Object_Destroy(path);
}

// The content box with a frame label cut out of it. Unlike CutLabel, a path can have a notch or a
// hole, so exactly the label's area goes. Visibility is not considered.
RAMReference Viewable_ContentPath(RAMReference self) {
  Box box;
  Send(self, operation_ContentBox, &box);
  const RAMReference path = NewBoxPath(&box);
  if (ShowsLabel(self) && LabelOnFrame(self)) {
    Box label;
    Viewable_LabelBox(self, &label);
    if (NotEmptyBox(label)) {
      const RAMReference labelPath = NewBoxPath(&label);
      DiffPath(path, path, labelPath);
      Object_Destroy(labelPath);
    }
  }
  return path;
}

// Forgets each entry of each view by clearing the keys. No change is noticed on any object, unlike
// InvalViewCacheEntry.
void InvalViewCache() {
  for (const KeyArray& array : kKeyArrays)
    for (uint32_t i = 0; i < array.size; ++i) array.keys[i] = 0;
}

// Drops this view's entries without noticing a change. As keys keep no view alive, an entry left
// after a view is gone would match a later object given the same reference.
void ForgetViewCacheEntries(RAMReference view) {
  if (view.IsNil()) return;
  for (const KeyArray& array : kKeyArrays) {
    uint32_t& key = array.keys[(view.Value() >> 3) % array.size];
    // The slot may by now hold another view that shares it, and that entry must survive.
    if (key == KeyOf(view)) key = 0;
  }
}

// Observers are told through Object_NoticeChange before the entries go. Use ForgetViewCacheEntries
// where no notice is wanted.
void InvalViewCacheEntry(RAMReference view) {
  Object_NoticeChange(view);
  ForgetViewCacheEntries(view);
}

void InvalSubviewsCacheEntries(RAMReference view) {
  InvalViewCacheEntry(view);
  Viewable_EachSubview(view, InvalOne, nullptr);
}

// Shifts what is cached and computes nothing: slots held by other views are skipped. Content size
// is absent because a move does not change it, and the label's clip flag is left as it was.
void OffsetViewCacheEntry(RAMReference view, const Dot& delta) {
  if (view.IsNil()) return;
  const uint32_t slot = GeometryCacheSlot(view), key = KeyOf(view);
  if (borderBoxCacheKey[slot] == key) Offset(borderBoxCache[slot], delta);
  if (boundsBoxCacheKey[slot] == key) Offset(boundsBoxCache[slot], delta);
  if (contentBoxCacheKey[slot] == key) Offset(contentBoxCache[slot], delta);
  if (opaqueBoxCacheKey[slot] == key) Offset(opaqueBoxCache[slot], delta);
  if (originCacheKey[slot] == key) {
    originCache[slot].h += delta.h;
    originCache[slot].v += delta.v;
  }
  const uint32_t labelSlot = LabelBoxCacheSlot(view);
  if (labelBoxCacheKey[labelSlot] == key) Offset(labelBoxCache[labelSlot], delta);
}

// The view itself is shifted first, then the subviews. The copy of the delta is needed because the
// visitor takes a pointer that is not const.
void OffsetSubviewsCacheEntries(RAMReference view, const Dot& delta) {
  OffsetViewCacheEntry(view, delta);
  Dot d = delta;
  Viewable_EachSubview(view, OffsetOne, &d);
}

// Peeks at the key without sending or computing, so asking has no effect on the caches.
bool BoundsBoxIsCached(RAMReference view) { return boundsBoxCacheKey[GeometryCacheSlot(view)] == KeyOf(view); }
bool BorderBoxIsCached(RAMReference view) { return borderBoxCacheKey[GeometryCacheSlot(view)] == KeyOf(view); }

namespace {

using namespace graphics_routines;

// Slot 5, for example, becomes SystemCode(9705). Slots 0 to 41 are used here, and each must stand
// for the same routine in the operation or intrinsic table and in kRoutineNames.
constexpr CodeWord GeometryCode(uint32_t slot) { return SystemCode(9700 + slot); }

using BoxGetter = void (*)(RAMReference, Box*);
using DotGetter = void (*)(RAMReference, Dot*);
// Makes a table routine out of a getter at compile time. The caller's first argument is the
// address to fill, so the word returned is a plain 0.
template <BoxGetter kGetter>
ArgumentWord BoxRoutine(ArgumentWord s, A a, uint32_t) {
  kGetter(Ref(s), P<Box>(a.words[0]));
  return 0;
}
template <DotGetter kGetter>
ArgumentWord DotRoutine(ArgumentWord s, A a, uint32_t) {
  kGetter(Ref(s), P<Dot>(a.words[0]));
  return 0;
}
using DotSetter = void (*)(RAMReference, const Dot&);
// As above for setters, where the first argument is the address of the dot to read.
template <DotSetter kSetter>
ArgumentWord DotSetterRoutine(ArgumentWord s, A a, uint32_t) {
  kSetter(Ref(s), *P<const Dot>(a.words[0]));
  return 0;
}

// The content box as Viewable computes it is also its border, layout and
// scrolled content box.
void ContentBoxOf(RAMReference self, Box* box) { Send(self, operation_ContentBox, box); }
// These send instead of calling the Viewable function, so a class that overrides BorderBox or
// Origin also changes its layout box or the base for its subviews.
void BorderBoxOf(RAMReference self, Box* box) { Send(self, operation_BorderBox, box); }
void SubviewOriginOf(RAMReference self, Dot* origin) { Send(self, operation_Origin, origin); }
void EmptyBox(RAMReference, Box* box) { *box = Box{}; }

Box ContentBoxBySending(RAMReference self) {
  Box box;
  Send(self, operation_ContentBox, &box);
  return box;
}

// Width or height is taken from the content box that the view answers, so an override of
// ContentBox is respected.
template <bool kWidth>
ArgumentWord ContentExtent(ArgumentWord s, A, uint32_t) {
  const Box box = ContentBoxBySending(Ref(s));
  return uint32_t(kWidth ? box.right - box.left : box.bottom - box.top);
}

template <bool kWidth>
ArgumentWord SetContentExtent(ArgumentWord s, A a, uint32_t) {
  const RAMReference self = Ref(s);
  Dot size;
  // Reads the whole size, replaces one component and sends SetContentSize with both, so the other
  // extent is kept. An equal value ends here without a send.
  Send(self, operation_ContentSize, &size);
  const int32_t value = int32_t(W(a.words[0]));
  int32_t& component = kWidth ? size.h : size.v;
  if (component == value) return 0;
  component = value;
  ObjectMethod(self.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  return 0;
}

// The plain operations are bound to the cached getters and the Calc ones to the computations.
// Binding a plain one straight to its computation would bypass the cache, and binding a Calc one
// to its getter would make it send itself again.
const GraphicsRoutine kOperations[] = {
    {operation_ContentBox.Value(), GeometryCode(0), BoxRoutine<Viewable_ContentBox>},
    {operation_SetContentBox.Value(), GeometryCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetContentBox(Ref(s), *P<const Box>(a.words[0]));
       return 0;
     }},
    {operation_Origin.Value(), GeometryCode(2), DotRoutine<Viewable_Origin>},
    {operation_SetOrigin.Value(), GeometryCode(3), DotSetterRoutine<Viewable_SetOrigin>},
    {operation_BoundsBox.Value(), GeometryCode(4), BoxRoutine<Viewable_BoundsBox>},
    {operation_MoveBy.Value(), GeometryCode(5), DotSetterRoutine<Viewable_MoveBy>},
    {operation_BorderBox.Value(), GeometryCode(6), BoxRoutine<Viewable_BorderBox>},
    {operation_SubviewOrigin.Value(), GeometryCode(7), DotRoutine<SubviewOriginOf>},
    {operation_InsidePart.Value(), GeometryCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Viewable_InsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_SubviewOriginChanged.Value(), GeometryCode(9), DotSetterRoutine<Viewable_SubviewOriginChanged>},
    {operation_ScrolledContentBox.Value(), GeometryCode(10), BoxRoutine<ContentBoxOf>},
    {operation_OpaqueBox.Value(), GeometryCode(11), BoxRoutine<Viewable_OpaqueBox>},
    {operation_ContentPath.Value(), GeometryCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ContentPath(Ref(s)).Value(); }},
    {operation_MoveSubviewsBy.Value(), GeometryCode(13), DotSetterRoutine<Viewable_MoveSubviewsBy>},
    {operation_Shadow.Value(), GeometryCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _Viewable_shadow_fixedOffset_).Value();
     }},
    {operation_SubviewUnionBounds.Value(), GeometryCode(15), BoxRoutine<Viewable_SubviewUnionBounds>},
    {operation_BoundsChanged.Value(), GeometryCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InvalViewCacheEntry(Ref(s));
       return 0;
     }},
    {operation_Thickness.Value(), GeometryCode(17), BoxRoutine<Viewable_Thickness>},
    {operation_ContentHeight.Value(), GeometryCode(18), ContentExtent<false>},
    {operation_SetContentHeight.Value(), GeometryCode(19), SetContentExtent<false>},
    {operation_ContentWidth.Value(), GeometryCode(20), ContentExtent<true>},
    {operation_SetContentWidth.Value(), GeometryCode(21), SetContentExtent<true>},
    {operation_LayoutBox.Value(), GeometryCode(22), BoxRoutine<BorderBoxOf>},
    {operation_CalcOrigin.Value(), GeometryCode(23), DotRoutine<Viewable_CalcOrigin>},
    {operation_CalcContentSize.Value(), GeometryCode(24), DotRoutine<Viewable_CalcContentSize>},
    // Nothing of a bare view is opaque.
    {operation_CalcOpaqueBox.Value(), GeometryCode(25), BoxRoutine<EmptyBox>},
    {operation_CalcBorderBox.Value(), GeometryCode(26), BoxRoutine<ContentBoxOf>},
    {operation_CalcInsidePart.Value(), GeometryCode(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Viewable_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    // A bare view shows no image.
    {operation_Image.Value(), GeometryCode(28), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CalcContentBox.Value(), GeometryCode(29), BoxRoutine<Viewable_CalcContentBox>},
    {operation_ContentSize.Value(), GeometryCode(30), DotRoutine<Viewable_ContentSize>},
    {operation_SetContentSize.Value(), GeometryCode(31), DotSetterRoutine<Viewable_SetContentSize>},
    {operation_CalcBoundsBox.Value(), GeometryCode(32), BoxRoutine<Viewable_CalcBoundsBox>},
    {operation_BoundsPath.Value(), GeometryCode(33),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_BoundsPath(Ref(s)).Value(); }},
    {operation_RelativeOrigin.Value(), GeometryCode(34), DotRoutine<Viewable_RelativeOrigin>},
    {operation_SetRelativeOrigin.Value(), GeometryCode(35), DotSetterRoutine<Viewable_SetRelativeOrigin>},
    {operation_KeepOnScreen.Value(), GeometryCode(41),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_KeepOnScreen(Ref(s));
       return 0;
     }},
};

// Intrinsics have no receiver: their first argument arrives where operations get self, so the
// delta of the offset routines is words[0], not words[1].
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_InvalViewCache.Value(), GeometryCode(36),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       InvalViewCache();
       return 0;
     }},
    {intrinsic_InvalSubviewsCacheEntries.Value(), GeometryCode(37),
     [](ArgumentWord view, A, uint32_t) -> ArgumentWord {
       InvalSubviewsCacheEntries(Ref(view));
       return 0;
     }},
    {intrinsic_InvalViewCacheEntry.Value(), GeometryCode(38),
     [](ArgumentWord view, A, uint32_t) -> ArgumentWord {
       InvalViewCacheEntry(Ref(view));
       return 0;
     }},
    {intrinsic_OffsetSubviewsCacheEntries.Value(), GeometryCode(39),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       OffsetSubviewsCacheEntries(Ref(view), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {intrinsic_OffsetViewCacheEntry.Value(), GeometryCode(40),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       OffsetViewCacheEntry(Ref(view), *P<const Dot>(a.words[0]));
       return 0;
     }},
};

// Pairs a name with each code in the two tables above, so a routine added there needs a line here
// as well.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_ContentBox", GeometryCode(0)},
    {"Viewable_SetContentBox", GeometryCode(1)},
    {"Viewable_Origin", GeometryCode(2)},
    {"Viewable_SetOrigin", GeometryCode(3)},
    {"Viewable_BoundsBox", GeometryCode(4)},
    {"Viewable_MoveBy", GeometryCode(5)},
    {"Viewable_BorderBox", GeometryCode(6)},
    {"Viewable_SubviewOrigin", GeometryCode(7)},
    {"Viewable_InsidePart", GeometryCode(8)},
    {"Viewable_SubviewOriginChanged", GeometryCode(9)},
    {"Viewable_ScrolledContentBox", GeometryCode(10)},
    {"Viewable_OpaqueBox", GeometryCode(11)},
    {"Viewable_ContentPath", GeometryCode(12)},
    {"Viewable_MoveSubviewsBy", GeometryCode(13)},
    {"Viewable_Shadow", GeometryCode(14)},
    {"Viewable_SubviewUnionBounds", GeometryCode(15)},
    {"Viewable_BoundsChanged", GeometryCode(16)},
    {"Viewable_Thickness", GeometryCode(17)},
    {"Viewable_ContentHeight", GeometryCode(18)},
    {"Viewable_SetContentHeight", GeometryCode(19)},
    {"Viewable_ContentWidth", GeometryCode(20)},
    {"Viewable_SetContentWidth", GeometryCode(21)},
    {"Viewable_LayoutBox", GeometryCode(22)},
    {"Viewable_CalcOrigin", GeometryCode(23)},
    {"Viewable_CalcContentSize", GeometryCode(24)},
    {"Viewable_CalcOpaqueBox", GeometryCode(25)},
    {"Viewable_CalcBorderBox", GeometryCode(26)},
    {"Viewable_CalcInsidePart", GeometryCode(27)},
    {"Viewable_Image", GeometryCode(28)},
    {"Viewable_CalcContentBox", GeometryCode(29)},
    {"Viewable_ContentSize", GeometryCode(30)},
    {"Viewable_SetContentSize", GeometryCode(31)},
    {"Viewable_CalcBoundsBox", GeometryCode(32)},
    {"Viewable_BoundsPath", GeometryCode(33)},
    {"Viewable_RelativeOrigin", GeometryCode(34)},
    {"Viewable_SetRelativeOrigin", GeometryCode(35)},
    {"Viewable_InvalViewCache", GeometryCode(36)},
    {"Viewable_InvalSubviewsCacheEntries", GeometryCode(37)},
    {"Viewable_InvalViewCacheEntry", GeometryCode(38)},
    {"Viewable_OffsetSubviewsCacheEntries", GeometryCode(39)},
    {"Viewable_OffsetViewCacheEntry", GeometryCode(40)},
    {"Viewable_KeepOnScreen", GeometryCode(41)},
};

}  // namespace

// The spans point at constant arrays with static lifetime, so callers may keep them.
std::span<const GraphicsRoutine> ViewGeometryOperations() { return kOperations; }
std::span<const GraphicsRoutine> ViewGeometryIntrinsics() { return kIntrinsics; }

// Operations and intrinsics are registered as two tables, and the names separately, by code.
void EnterViewGeometryRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
