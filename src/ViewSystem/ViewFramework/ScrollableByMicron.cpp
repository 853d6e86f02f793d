/*
 * Scrolls a view by changing the offset that HasScrolling stores for it. Dragging, paging and
 * jumping to an edge all end in the SetScrollOffset operation, which limits the wanted offset,
 * stores it and announces the distance moved through DoScrollBy. The steps call each other through
 * the dispatcher and not directly, so a subclass that overrides a limit or a step is obeyed by all
 * the others. Press decides whether a touch starts a drag or is left to the inherited handling.
 */
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollingCodeWords.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ScrollableByMicron.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScrollableByMicronClass == ScrollableByMicron_);

namespace {

// The answer is written through the address of a local dot that starts at zero, so an operation
// that writes nothing yields 0, 0.
Dot DotAnswer(RAMReference view, OperationNumber operation) {
  Dot dot{};
  ObjectMethod(view.Value(), operation, Arguments(HostWord(&dot)));
  return dot;
}
void SendDot(RAMReference view, OperationNumber operation, const Dot& dot) {
  ObjectMethod(view.Value(), operation, Arguments(HostWord(&dot)));
}

// Offsets run up to 0x7FFFFFFF: a step past either end stops there instead
// of wrapping round to the other side.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  // The sum is formed in 64 bits and then clamped: 0x7FFFFFFF plus 256 stays 0x7FFFFFFF, where a
  // 32-bit sum would overflow.
  const int64_t sum = int64_t(a) + int64_t(b);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
// The quarter taken off a page: a shift of the signed size.
int32_t Quarter(int32_t size) { return size >> 2; }

}  // namespace

// These three send the operation to the view, so an override in its class takes effect; ScrollBox
// relies on them as well.
Dot ScrollOffsetOf(RAMReference view) { return DotAnswer(view, operation_ScrollOffset); }
void SetScrollOffsetOf(RAMReference view, Dot offset) { SendDot(view, operation_SetScrollOffset, offset); }
void ScrollViewBy(RAMReference view, Dot delta) { SendDot(view, operation_ScrollBy, delta); }

void ScrollableByMicron_ScrollBy(RAMReference self, const Dot& delta) {
  // A step of zero in both directions sends nothing at all.
  if (delta.h == 0 && delta.v == 0) return;
  const Dot now = ScrollOffsetOf(self);
  // No limits are applied here beyond the range of the word; SetScrollOffset does that for every
  // path.
  SetScrollOffsetOf(self, Dot{SaturatingAdd(now.h, delta.h), SaturatingAdd(now.v, delta.v)});
}

void ScrollableByMicron_SetScrollOffset(RAMReference self, const Dot& offset) {
  // A copy is taken because ConstrainScroll changes the dot in place and the caller's is const.
  Dot wanted = offset;
  ObjectMethod(self.Value(), operation_ConstrainScroll, Arguments(HostWord(&wanted)));
  const Dot stored = HasScrolling_StoredOffset(self);
  // Computed without overflow: the limits a subclass gives may lie far
  // apart.
  const Dot delta{int32_t(uint32_t(wanted.h) - uint32_t(stored.h)), int32_t(uint32_t(wanted.v) - uint32_t(stored.v))};
  // The comparison uses the limited offset, so pushing against an end does nothing: with 500
  // stored and a maximum of 500, a request for 700 becomes 500 and returns here without redrawing.
  if (wanted == stored) return;
  // The new offset is stored before DoScrollBy is sent, so whatever that draws or asks for sees
  // the new position. The delta is the distance really moved, not the one requested.
  HasScrolling_StoreOffset(self, wanted);
  SendDot(self, operation_DoScrollBy, delta);
}

void ScrollableByMicron_ConstrainScroll(RAMReference self, Dot* offset) {
  const Dot most = DotAnswer(self, operation_MaximumScrollOffset);
  const Dot least = DotAnswer(self, operation_MinimumScrollOffset);
  // The minimum is applied last and so wins when the limits cross: with a maximum of -2560 and a
  // minimum of 0, a wanted 100 becomes -2560 and then 0. std::clamp is not defined for limits in
  // that order.
  offset->h = std::max(std::min(offset->h, most.h), least.h);
  offset->v = std::max(std::min(offset->v, most.v), least.v);
}

uint32_t ScrollableByMicron_ArrowState(RAMReference self) {
  // A view that is off the screen or not visible reports no open direction, and through that Press
  // does not start a drag on it either.
  if (!Viewable_OnScreen(self) || (Viewable_ViewFlags(self) & view_flags::kVisible) == 0) return 0;
  const Dot least = DotAnswer(self, operation_MinimumScrollOffset);
  const Dot most = DotAnswer(self, operation_MaximumScrollOffset);
  const Dot o = ScrollOffsetOf(self);
  uint32_t state = 0;
  // The comparisons are strict, so a direction closes exactly at its limit. If minimum and maximum
  // are equal and the offset lies on them, both directions of that axis are closed.
  if (least.h < o.h) state |= kScrollLeftOpen;
  if (least.v < o.v) state |= kScrollUpOpen;
  if (o.h < most.h) state |= kScrollRightOpen;
  if (o.v < most.v) state |= kScrollDownOpen;
  return state;
}

void ScrollableByMicron_ScrollTrack(RAMReference self, RAMReference touchInput) {
  Dot last = DotAnswer(touchInput, kStartPointOperation);
  TouchInput_HideFingerprint();
  for (;;) {
    // Whether the touch is over is asked before the point is read, so the last point is still
    // applied before the loop ends. Asked afterwards, a touch ending between the two calls would
    // lose its final movement.
    const bool done = (ObjectMethod(touchInput.Value(), kDoneOperation) & 0xFF) != 0;
    const Dot point = DotAnswer(touchInput, kLatestPointOperation);
    // The content follows the pen: the offset moves against it.
    ScrollViewBy(self, Dot{last.h - point.h, last.v - point.v});
    // The pen position is kept even if the offset was stopped at a limit. After an overshoot the
    // content thus follows as soon as the pen turns back, without first making up the excess.
    last = point;
    if (done) return;
    // Idle work gets its turn between samples, and the loop then waits for the next sample so as
    // not to read the same point over and over.
    IdleNow();
    AwaitTouchSample();
  }
}

RAMReference ScrollableByMicron_Press(RAMReference self, RAMReference touchInput) {
  Dot start = DotAnswer(touchInput, kStartPointOperation);
  // Only the part number 1 counts as inside; any other answer leaves the press to the inherited
  // method.
  const bool inside = int32_t(ObjectMethod(self.Value(), operation_InsidePart, Arguments(HostWord(&start)))) == 1;
  const bool option = (ObjectMethod(touchInput.Value(), operation_StartOptionKey) & 0xFF) != 0;
  // ArrowState is asked last, after the cheaper conditions. Zero means there is nowhere to scroll,
  // so a press on content that fits goes to the inherited Press instead of being used up by a
  // drag.
  if (inside && !option && ObjectMethod(self.Value(), operation_ArrowState) != 0) {
    ObjectMethod(self.Value(), operation_ScrollTrack, Arguments(touchInput.Value()));
    // After a drag the view answers with itself; otherwise the inherited answer is passed on.
    return self;
  }
  return RAMReference(InheritedObjectMethod(kScrollableByMicronClass, self.Value(), operation_Press,
                                            Arguments(touchInput.Value())));
}

namespace {

using namespace graphics_routines;
using scrolling_code_words::ScrollableByMicronCode;

// The function is a template argument, so each instance is a plain function pointer of the kind
// the operation table holds.
template <void (*Operation)(RAMReference, const Dot&)>
ArgumentWord DotIn(ArgumentWord s, A a, uint32_t) {
  Operation(Ref(s), *P<const Dot>(a.words[0]));
  return 0;
}
// The reverse of DotIn: the answer is written to the dot whose address is the first argument word.
template <Dot (*Answer)(RAMReference)>
ArgumentWord DotOut(ArgumentWord s, A a, uint32_t) {
  *P<Dot>(a.words[0]) = Answer(Ref(s));
  return 0;
}
// Page by (fraction of the content size) along one axis.
template <bool vertical, bool forward>
ArgumentWord Page(ArgumentWord s, A, uint32_t) {
  const Dot size = DotAnswer(Ref(s), operation_ContentSize);
  const int32_t extent = vertical ? size.v : size.h;
  // A page is three quarters of the content size, so a quarter of the old view remains in sight: a
  // size of 4000 moves by 3000, or by -3000 when not forward. PageUp and PageLeft are the forward
  // ones and raise the offset.
  const int32_t step = forward ? extent - Quarter(extent) : Quarter(extent) - extent;
  ScrollViewBy(Ref(s), vertical ? Dot{0, step} : Dot{step, 0});
  return 0;
}
// Set one component of the offset to 0 or to its maximum.
template <bool vertical, bool toEnd>
ArgumentWord ScrollToEdge(ArgumentWord s, A, uint32_t) {
  // The current offset is read first so that the other axis keeps its value.
  Dot offset = ScrollOffsetOf(Ref(s));
  const int32_t target = toEnd ? (vertical ? DotAnswer(Ref(s), operation_MaximumScrollOffset).v
                                           : DotAnswer(Ref(s), operation_MaximumScrollOffset).h)
                               : 0;
  (vertical ? offset.v : offset.h) = target;
  // The target of 0 is fixed and does not come from MinimumScrollOffset; if a subclass sets a
  // higher minimum, the limiting in SetScrollOffset raises the offset to it.
  SetScrollOffsetOf(Ref(s), offset);
  return 0;
}

// The default limits run from 0 to 0x7FFFFFFF vertically and allow only 0 horizontally. A class
// that keeps them scrolls down without a practical end and not sideways.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MaximumScrollOffset.Value(), ScrollableByMicronCode(0),
     DotOut<[](RAMReference) { return Dot{0, INT32_MAX}; }>},
    {operation_ScrollBy.Value(), ScrollableByMicronCode(1), DotIn<ScrollableByMicron_ScrollBy>},
    {operation_ScrollOffset.Value(), ScrollableByMicronCode(2), DotOut<HasScrolling_StoredOffset>},
    {operation_SetScrollOffset.Value(), ScrollableByMicronCode(3), DotIn<ScrollableByMicron_SetScrollOffset>},
    {operation_DoScrollBy.Value(), ScrollableByMicronCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The delta is ignored and all of the content is marked to be drawn again, which is right
       // for any distance; a subclass may override this to move pixels instead.
       ObjectMethod(s, operation_DirtyContent);
       return 0;
     }},
    {operation_MinimumScrollOffset.Value(), ScrollableByMicronCode(5), DotOut<[](RAMReference) { return Dot{}; }>},
    {operation_ScrollToBeginning.Value(), ScrollableByMicronCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SetScrollOffsetOf(Ref(s), Dot{});
       return 0;
     }},
    {operation_ScrollToEnd.Value(), ScrollableByMicronCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Both axes go to their maximum here, while ScrollToRight and ScrollToBottom change one
       // each.
       SetScrollOffsetOf(Ref(s), DotAnswer(Ref(s), operation_MaximumScrollOffset));
       return 0;
     }},
    {operation_ScrollTrack.Value(), ScrollableByMicronCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ScrollableByMicron_ScrollTrack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PageUp.Value(), ScrollableByMicronCode(9), Page<true, true>},
    {operation_PageDown.Value(), ScrollableByMicronCode(10), Page<true, false>},
    {operation_PageLeft.Value(), ScrollableByMicronCode(11), Page<false, true>},
    {operation_PageRight.Value(), ScrollableByMicronCode(12), Page<false, false>},
    {operation_ConstrainScroll.Value(), ScrollableByMicronCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ScrollableByMicron_ConstrainScroll(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_ScrollToLeft.Value(), ScrollableByMicronCode(14), ScrollToEdge<false, false>},
    {operation_ScrollToRight.Value(), ScrollableByMicronCode(15), ScrollToEdge<false, true>},
    {operation_ScrollToTop.Value(), ScrollableByMicronCode(16), ScrollToEdge<true, false>},
    {operation_ScrollToBottom.Value(), ScrollableByMicronCode(17), ScrollToEdge<true, true>},
    {operation_ArrowState.Value(), ScrollableByMicronCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScrollableByMicron_ArrowState(Ref(s)); }},
    {operation_Press.Value(), ScrollableByMicronCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ScrollableByMicron_Press(Ref(s), Ref(a.words[0])).Value();
     }},
};

// Built from kOperations, so operation numbers and code words are kept in one place.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ScrollableByMicron_MaximumScrollOffset", ScrollableByMicronCode(0)},
    {"ScrollableByMicron_ScrollBy", ScrollableByMicronCode(1)},
    {"ScrollableByMicron_ScrollOffset", ScrollableByMicronCode(2)},
    {"ScrollableByMicron_SetScrollOffset", ScrollableByMicronCode(3)},
    {"ScrollableByMicron_DoScrollBy", ScrollableByMicronCode(4)},
    {"ScrollableByMicron_MinimumScrollOffset", ScrollableByMicronCode(5)},
    {"ScrollableByMicron_ScrollToBeginning", ScrollableByMicronCode(6)},
    {"ScrollableByMicron_ScrollToEnd", ScrollableByMicronCode(7)},
    {"ScrollableByMicron_ScrollTrack", ScrollableByMicronCode(8)},
    {"ScrollableByMicron_PageUp", ScrollableByMicronCode(9)},
    {"ScrollableByMicron_PageDown", ScrollableByMicronCode(10)},
    {"ScrollableByMicron_PageLeft", ScrollableByMicronCode(11)},
    {"ScrollableByMicron_PageRight", ScrollableByMicronCode(12)},
    {"ScrollableByMicron_ConstrainScroll", ScrollableByMicronCode(13)},
    {"ScrollableByMicron_ScrollToLeft", ScrollableByMicronCode(14)},
    {"ScrollableByMicron_ScrollToRight", ScrollableByMicronCode(15)},
    {"ScrollableByMicron_ScrollToTop", ScrollableByMicronCode(16)},
    {"ScrollableByMicron_ScrollToBottom", ScrollableByMicronCode(17)},
    {"ScrollableByMicron_ArrowState", ScrollableByMicronCode(18)},
    {"ScrollableByMicron_Press", ScrollableByMicronCode(19)},
};

}  // namespace

// The span refers to a table that lasts as long as the program, so callers may hold on to it.
std::span<const SystemMethod> ScrollableByMicronOperations() { return kOperationMethods; }

// The name table is joined to the operations by ScrollableByMicronCode slot; a slot changed in one
// table must be changed in the other.
void EnterScrollableByMicronRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
