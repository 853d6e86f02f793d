/*
 * Keeps a window's contents on a grid and its scrolling within the range those contents span. The
 * range comes from one walk over the subviews that leaves out the two arrows, and it is counted in
 * grid lines, so it must be worked out again whenever contents move or change. Moved and changed
 * contents and new scroll offsets therefore all end up in ContainerWindow_UpdateScrollState, which
 * pins the offset and sets the four arrow flags that ArrowState later reads. Steps that a subclass
 * may replace are sent as operations instead of called directly. The tables at the end tie each
 * operation number to its routine and its code word.
 */
#include "ViewSystem/Windows/ContainerWindow.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/ContainerPosition.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/DirtyScopes.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

// Each define names the generated header for the include right after it, so define and include
// must stay together as a pair.
#define TAVEL_GENERATED_HEADER "ContainerWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ContainerWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The number written by hand in ContainerWindow.h must agree with the generated one; a mismatch
// stops the build here.
static_assert(kContainerWindowClass == ContainerWindow_);

// Constant initialization means that no other startup code can see this before it has its initial
// value. kIndexicals below enters its address under its own name.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinyToteBagImage;

namespace {

using namespace windows_asking;

using namespace windows_scopes;

// How far past an object revealing scrolls, and the overlap a snapped
// object may have with its neighbours.
constexpr int32_t kRevealMargin = 4096;
constexpr int32_t kSnapOverlap = 1024;
// The end of this class's own fields within an object. HasFields compares an object's size with it
// before a field is read or written.
constexpr uint32_t kFieldsEnd = _ContainerWindow_fixedOffset_ + _ContainerWindow_leafSize_;
// The arrow bits of ArrowState.
constexpr uint32_t kDownBit = 1u << 28, kUpBit = 1u << 24, kRightBit = 1u << 20, kLeftBit = 1u << 16;

// The option key as the system intrinsic answers it.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
// Starts from this class's number, not from the class of self, so that an object of a subclass
// does not come back to the same method here.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kContainerWindowClass, self, operation, arguments);
}
// The class test alone is not enough: an object of the right class may still be too short to hold
// the fields. Every field read and write in this code depends on this test.
bool HasFields(RAMReference window) {
  return Is(window, kContainerWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}
// A window without the fields answers {0, 0}, which GridHeight then turns into the fallback
// height.
Dot ReadDot(RAMReference window, uint32_t h, uint32_t v) {
  if (!HasFields(window)) return {};
  return {int32_t(ReadWordField(window, h)), int32_t(ReadWordField(window, v))};
}
RAMReference TopArrow(RAMReference window) {
  return HasFields(window) ? ReadReferenceField(window, _ContainerWindow_topArrow_fixedOffset_) : nilObject;
}
RAMReference BottomArrow(RAMReference window) {
  return HasFields(window) ? ReadReferenceField(window, _ContainerWindow_bottomArrow_fixedOffset_) : nilObject;
}
// Arrows are subviews like the contents, so code that deals with contents must tell them apart by
// identity.
bool IsArrow(RAMReference window, RAMReference view) {
  return Same(view, TopArrow(window)) || Same(view, BottomArrow(window));
}

// Always positive, which makes it fit to divide by. Code that divides by the grid height should
// take it from here and not from ContainerWindow_GridSize, which answers the stored value even
// when it is 0 or negative.
int32_t GridHeight(RAMReference window) {
  const int32_t height = ContainerWindow_GridSize(window).v;
  return height > 0 ? height : kFallbackGridHeight;
}

// The grid line v lies on, counted from the scrolled content's top.
int32_t GridLine(RAMReference window, int32_t v) {
  const Box content = BoxOf(window, operation_ContentBox);
  const Dot scroll = DotOf(window, operation_ScrollOffset);
  return (v - (content.top - scroll.v)) / GridHeight(window);
}

// The smallest top and the largest bottom of the contents' bounds, found
// in one walk over the subviews.
struct Span {
  // The arrows are looked up once before the walk, so that Widen needn't read them from the window
  // for each subview.
  RAMReference topArrow, bottomArrow;
  bool any;
  // These mean something only once any is true.
  int32_t top, bottom;
};
// The first content sets both edges instead of being compared with the initial zeros: a single
// object from 300 to 500 gives 300 and 500, where a plain minimum would give a top of 0. Arrows
// are skipped because they move with the scroll and would stretch the range along with it.
uint32_t Widen(RAMReference subview, void* parameters) {
  Span& span = *static_cast<Span*>(parameters);
  if (!Exists(subview) || Same(subview, span.topArrow) || Same(subview, span.bottomArrow)) return 0;
  const Box bounds = BoxOf(subview, operation_BoundsBox);
  span.top = span.any ? std::min(span.top, bounds.top) : bounds.top;
  span.bottom = span.any ? std::max(span.bottom, bounds.bottom) : bounds.bottom;
  span.any = true;
  return 0;
}
// False when there are no contents.
bool ContentsSpan(RAMReference window, int32_t* top, int32_t* bottom) {
  Span span{TopArrow(window), BottomArrow(window), false, 0, 0};
  Viewable_ShallowEachSubview(window, Widen, &span);
  *top = span.top;
  *bottom = span.bottom;
  return span.any;
}

// What IgnoreArrowsAndMover needs to know. It lives on the caller's stack and is passed by
// address, so it must outlast the search.
struct SnapFilter {
  RAMReference topArrow, bottomArrow, moved;
};
// Only the contents other than the object being placed stand in its way.
uint32_t IgnoreArrowsAndMover(RAMReference subview, void* parameters) {
  // A zero answer leaves the subview out; any other subview answers its own reference value.
  // Without the test for the moved object, its old place would count as taken by itself.
  const auto* filter = static_cast<const SnapFilter*>(parameters);
  if (Same(subview, filter->topArrow) || Same(subview, filter->bottomArrow) || Same(subview, filter->moved)) return 0;
  return subview.Value();
}

// Only ever sets *changed to true and never clears it, so one variable can gather the result of
// several calls. The caller must start it at false.
void SetFlagIfChanged(RAMReference window, WindowFlag flag, bool on, bool* changed) {
  if (Window_Flag(window, flag) == on) return;
  Window_SetFlag(window, flag, on);
  *changed = true;
}

}  // namespace

// A window that holds nothing but its arrows counts as empty.
bool ContainerWindow_Empty(RAMReference window) {
  int32_t top = 0, bottom = 0;
  return !ContentsSpan(window, &top, &bottom);
}

Dot ContainerWindow_GridSize(RAMReference window) {
  return ReadDot(window, _ContainerWindow_gridSize_h_fixedOffset_, _ContainerWindow_gridSize_v_fixedOffset_);
}

Dot ContainerWindow_GridOffset(RAMReference window) {
  return ReadDot(window, _ContainerWindow_gridOffset_h_fixedOffset_, _ContainerWindow_gridOffset_v_fixedOffset_);
}

// Stores the size unchecked. A height of 0 or less is kept as it is and replaced only on reading,
// by GridHeight.
void ContainerWindow_SetGridSize(RAMReference window, const Dot& size) {
  if (!HasFields(window)) return;
  WriteWordField(window, _ContainerWindow_gridSize_h_fixedOffset_, uint32_t(size.h));
  WriteWordField(window, _ContainerWindow_gridSize_v_fixedOffset_, uint32_t(size.v));
}

void ContainerWindow_SetGridOffset(RAMReference window, const Dot& offset) {
  if (!HasFields(window)) return;
  WriteWordField(window, _ContainerWindow_gridOffset_h_fixedOffset_, uint32_t(offset.h));
  WriteWordField(window, _ContainerWindow_gridOffset_v_fixedOffset_, uint32_t(offset.v));
}

// The flag turns the grid off for good, the option key only while it is held. The key counts only
// for a window on screen, so placing objects in a window that is not showing doesn't depend on the
// keyboard.
bool ContainerWindow_ShouldRespectGrid(RAMReference window) {
  if (Window_Flag(window, WindowFlag::kIgnoreGrid)) return false;
  return !(OptionKeyDown() && Window_IsOnScreen(window));
}

Dot ContainerWindow_MinimumScrollOffset(RAMReference window) {
  int32_t top = 0, bottom = 0;
  if (!ContentsSpan(window, &top, &bottom)) return {0, 0};
  return {0, std::max(0, (GridLine(window, top) - 1) * GridHeight(window))};
}

// Puts the bottommost line last in view. With a height of 256, a content box 1280 high shows 5
// lines; contents that end at 2560 have their last line at 2559 / 256 = 9, so the answer is (9 + 1
// - 5) * 256 = 1280. Contents that fit give a negative count, which becomes 0.
Dot ContainerWindow_MaximumScrollOffset(RAMReference window) {
  int32_t top = 0, bottom = 0;
  if (!ContentsSpan(window, &top, &bottom)) return {0, 0};
  const int32_t height = GridHeight(window);
  const Box content = BoxOf(window, operation_ContentBox);
  // A box lower than one grid line still counts as showing one; otherwise the range would run a
  // line past the last content.
  const int32_t visible = std::max(1, (content.bottom - content.top) / height);
  // A bottom edge lies just past the object. Without the - 1, a bottom exactly on a grid line
  // would count as one line too many.
  return {0, std::max(0, (GridLine(window, bottom - 1) + 1 - visible) * height)};
}

// Pins the scroll offset to the range and brings the arrow flags up to date. Setting a new offset
// can lead back here through ContainerWindow_SetScrollOffset; that ends once the pinned offset
// equals the current one, because then nothing more is sent.
void ContainerWindow_UpdateScrollState(RAMReference window) {
  const Dot minimum = DotOf(window, operation_MinimumScrollOffset);
  const Dot maximum = DotOf(window, operation_MaximumScrollOffset);
  const Dot current = DotOf(window, operation_ScrollOffset);
  // The minimum can exceed the maximum, as when few contents lie far down, and std::clamp is
  // undefined for a reversed range. Raising the upper end to the minimum lets the minimum win: 512
  // and 256 pin to 512.
  Dot pinned{std::clamp(current.h, minimum.h, std::max(minimum.h, maximum.h)),
             std::clamp(current.v, minimum.v, std::max(minimum.v, maximum.v))};
  // Passes the pinned offset by address, so the receiver can adjust it before it is compared and
  // set.
  Send(window, operation_ConstrainScroll, Arguments(HostWord(&pinned)));
  if (pinned.h != current.h || pinned.v != current.v)
    Send(window, operation_SetScrollOffset, Arguments(HostWord(&pinned)));
  // Read again, since the offset that was really taken may differ from the one asked for.
  const Dot at = DotOf(window, operation_ScrollOffset);
  bool changed = false;
  // A flag is on only when there is a real range and room left on that side. With a range of 0 to
  // 1024, an offset of 1024 shows up but not down, and 512 shows both. An empty or reversed range
  // shows neither.
  SetFlagIfChanged(window, WindowFlag::kLeftArrowVisible, minimum.h < at.h && minimum.h < maximum.h, &changed);
  SetFlagIfChanged(window, WindowFlag::kUpArrowVisible, minimum.v < at.v && minimum.v < maximum.v, &changed);
  SetFlagIfChanged(window, WindowFlag::kRightArrowVisible, at.h < maximum.h && minimum.h < maximum.h, &changed);
  SetFlagIfChanged(window, WindowFlag::kDownArrowVisible, at.v < maximum.v && minimum.v < maximum.v, &changed);
  // Redraws only on a change, so that updates which leave the arrows alone cost no drawing.
  if (changed) Send(window, operation_DirtyBounds);
}

// The old offset must be read before the inherited method replaces it, since the arrows move by
// the difference: from 256 to 768 they move by 512. The early return for an equal offset also
// stops the exchange with UpdateScrollState.
void ContainerWindow_SetScrollOffset(RAMReference window, const Dot& offset) {
  const Dot old = DotOf(window, operation_ScrollOffset);
  if (old.h == offset.h && old.v == offset.v) return;
  Inherited(window, operation_SetScrollOffset, Arguments(HostWord(&offset)));
  const Dot change{offset.h - old.h, offset.v - old.v};
  for (const RAMReference arrow : {TopArrow(window), BottomArrow(window)})
    if (Exists(arrow)) Send(arrow, operation_MoveBy, Arguments(HostWord(&change)));
  ContainerWindow_UpdateScrollState(window);
}

// Snaps the object first, so that the inherited method and the scroll range both see its final
// place. The range is updated even when there is no snapping, as a move can change the topmost or
// bottommost content.
void ContainerWindow_MovedContents(RAMReference window, RAMReference item) {
  if (Exists(item) && Send(window, operation_ShouldRespectGrid) & 0xFF) {
    // The height goes through the fallback, while the width is passed on as stored.
    const Dot size{ContainerWindow_GridSize(window).h, GridHeight(window)};
    SnapFilter filter{TopArrow(window), BottomArrow(window), item};
    Dot position{};
    Viewable_FindContainerPosition(window, ContainerWindow_GridOffset(window), size, kSnapOverlap, &position,
                                   IgnoreArrowsAndMover, &filter);
    Send(item, operation_SetOrigin, Arguments(HostWord(&position)));
  }
  Inherited(window, operation_MovedContents, Arguments(item.Value()));
  ContainerWindow_UpdateScrollState(window);
}

// Moves by one line less than fits, so that a line stays in view for orientation: 1280 over 256 is
// 5 lines, which gives a step of 4 * 256 = 1024. A box that shows one line or none still moves by
// one.
void ContainerWindow_Page(RAMReference window, bool up) {
  const int32_t height = GridHeight(window);
  const Box content = BoxOf(window, operation_ContentBox);
  const uint32_t lines = uint32_t(content.bottom - content.top) / uint32_t(height);
  const int32_t n = lines > 1 ? int32_t(lines - 1) : 1;
  const Dot delta{0, up ? n * height : -n * height};
  Send(window, operation_ScrollBy, Arguments(HostWord(&delta)));
}

// Reports the flags as UpdateScrollState last left them and works nothing out anew. Up and down
// together give 0x11000000.
uint32_t ContainerWindow_ArrowState(RAMReference window) {
  return (Window_Flag(window, WindowFlag::kDownArrowVisible) ? kDownBit : 0) |
         (Window_Flag(window, WindowFlag::kUpArrowVisible) ? kUpBit : 0) |
         (Window_Flag(window, WindowFlag::kRightArrowVisible) ? kRightBit : 0) |
         (Window_Flag(window, WindowFlag::kLeftArrowVisible) ? kLeftBit : 0);
}

// Scrolls only for a direct subview of this window; the inherited method runs in either case. An
// object that sticks out on both sides is revealed at its left or top edge, since those are tested
// first.
void ContainerWindow_RevealViewable(RAMReference window, RAMReference view) {
  if (Exists(view) && Same(Viewable_Superview(view), window)) {
    const Box bounds = BoxOf(view, operation_BoundsBox), content = BoxOf(window, operation_ContentBox);
    Dot delta{};
    if (bounds.left < content.left)
      delta.h = -(content.left - bounds.left + kRevealMargin);
    else if (bounds.right > content.right)
      delta.h = bounds.right - content.right + kRevealMargin;
    if (bounds.top < content.top)
      delta.v = -(content.top - bounds.top + kRevealMargin);
    else if (bounds.bottom > content.bottom)
      delta.v = bounds.bottom - content.bottom + kRevealMargin;
    // Goes half as far again vertically, then cuts back to whole grid lines. An object 500 below
    // the box gives 500 + 4096 = 4596, then 6894, then 26 * 256 = 6656. The division rounds
    // towards zero, so upward distances are shortened in the same way.
    delta.v += delta.v >> 1;
    const int32_t height = GridHeight(window);
    delta.v = delta.v / height * height;
    Send(window, operation_ScrollBy, Arguments(HostWord(&delta)));
  }
  Inherited(window, operation_RevealViewable, Arguments(view.Value()));
}

namespace {

using namespace graphics_routines;
using windows_code_words::ContainerWindowCode;

// A Dot doesn't fit the answer word, so it is written through the address in the first argument
// and the word itself answers 0.
ArgumentWord AnswerDot(ArgumentWord s, A a, Dot (*read)(RAMReference)) {
  *P<Dot>(a.words[0]) = read(Ref(s));
  return 0;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Empty.Value(), ContainerWindowCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContainerWindow_Empty(Ref(s)) ? 1 : 0; }},
    {operation_MaximumScrollOffset.Value(), ContainerWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AnswerDot(s, a, ContainerWindow_MaximumScrollOffset); }},
    {operation_SetScrollOffset.Value(), ContainerWindowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContainerWindow_SetScrollOffset(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_MovedContents.Value(), ContainerWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContainerWindow_MovedContents(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MinimumScrollOffset.Value(), ContainerWindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AnswerDot(s, a, ContainerWindow_MinimumScrollOffset); }},
    {operation_ChangedContents.Value(), ContainerWindowCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The arrows don't count towards the range, so a change to one needs no update. The
       // inherited method still hears of it.
       if (!IsArrow(Ref(s), Ref(a.words[0]))) ContainerWindow_UpdateScrollState(Ref(s));
       Inherited(Ref(s), operation_ChangedContents, Arguments(a.words[0], a.words[1]));
       return 0;
     }},
    {operation_PageUp.Value(), ContainerWindowCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ContainerWindow_Page(Ref(s), true);
       return 0;
     }},
    {operation_PageDown.Value(), ContainerWindowCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ContainerWindow_Page(Ref(s), false);
       return 0;
     }},
    {operation_ArrowState.Value(), ContainerWindowCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContainerWindow_ArrowState(Ref(s)); }},
    {operation_TinyImage.Value(), ContainerWindowCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the tote bag window has an image of its own here; the test for its existence comes
       // first so that an unset indexical matches no window.
       if (Exists(iToteBagWindow) && Same(Ref(s), iToteBagWindow)) return iTinyToteBagImage.Value();
       return InheritedObjectMethod(kContainerWindowClass, s, operation_TinyImage, a);
     }},
    {operation_RevealViewable.Value(), ContainerWindowCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContainerWindow_RevealViewable(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ContentsInTransit.Value(), ContainerWindowCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(iToteBagWindow) && Same(Ref(s), iToteBagWindow) ? 1 : 0; }},
    {operation_ShouldRespectGrid.Value(), ContainerWindowCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContainerWindow_ShouldRespectGrid(Ref(s)) ? 1 : 0; }},
    {operation_SetShouldRespectGrid.Value(), ContainerWindowCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag has the opposite sense of the argument: a low byte of 0 sets kIgnoreGrid,
       // anything else clears it.
       Window_SetFlag(Ref(s), WindowFlag::kIgnoreGrid, (W(a.words[0]) & 0xFF) == 0);
       return 0;
     }},
    {operation_GridSize.Value(), ContainerWindowCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AnswerDot(s, a, ContainerWindow_GridSize); }},
    {operation_SetGridSize.Value(), ContainerWindowCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContainerWindow_SetGridSize(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_GridOffset.Value(), ContainerWindowCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AnswerDot(s, a, ContainerWindow_GridOffset); }},
    {operation_SetGridOffset.Value(), ContainerWindowCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContainerWindow_SetGridOffset(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_CanAccept.Value(), ContainerWindowCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InheritedObjectMethod(kContainerWindowClass, s, operation_CanAccept, a);
     }},
    {operation_UseBuiltInScrollArrows.Value(), ContainerWindowCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Window_Flag(Ref(s), WindowFlag::kNoBuiltInArrows) ? 0 : 1; }},
};

// Made from the same table that EnterContainerWindowRoutines registers, so an operation is added
// in one place for both.
constexpr auto kMethods = MethodsOf(kOperations);

// Names are matched to routines by code word, so each number here must equal the one in
// kOperations. Both tables skip 12 and 13.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ContainerWindow_Empty", ContainerWindowCode(0)},
    {"ContainerWindow_MaximumScrollOffset", ContainerWindowCode(1)},
    {"ContainerWindow_SetScrollOffset", ContainerWindowCode(2)},
    {"ContainerWindow_MovedContents", ContainerWindowCode(3)},
    {"ContainerWindow_MinimumScrollOffset", ContainerWindowCode(4)},
    {"ContainerWindow_ChangedContents", ContainerWindowCode(5)},
    {"ContainerWindow_PageUp", ContainerWindowCode(6)},
    {"ContainerWindow_PageDown", ContainerWindowCode(7)},
    {"ContainerWindow_ArrowState", ContainerWindowCode(8)},
    {"ContainerWindow_TinyImage", ContainerWindowCode(9)},
    {"ContainerWindow_RevealViewable", ContainerWindowCode(10)},
    {"ContainerWindow_ContentsInTransit", ContainerWindowCode(11)},
    {"ContainerWindow_ShouldRespectGrid", ContainerWindowCode(14)},
    {"ContainerWindow_SetShouldRespectGrid", ContainerWindowCode(15)},
    {"ContainerWindow_GridSize", ContainerWindowCode(16)},
    {"ContainerWindow_SetGridSize", ContainerWindowCode(17)},
    {"ContainerWindow_GridOffset", ContainerWindowCode(18)},
    {"ContainerWindow_SetGridOffset", ContainerWindowCode(19)},
    {"ContainerWindow_CanAccept", ContainerWindowCode(20)},
    {"ContainerWindow_UseBuiltInScrollArrows", ContainerWindowCode(21)},
};

const ImageIndexical kIndexicals[] = {
    {"iTinyToteBagImage", &iTinyToteBagImage},
};

}  // namespace

std::span<const SystemMethod> ContainerWindowOperations() { return kMethods; }

// Registers the routines, their names and the image indexical; each table is handed over whole.
void EnterContainerWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
