/*
 * Drives a window whose first subview is a list view: it passes choices and target on to that
 * view, fits itself round it and moves beside an anchor. The choices live in the list view; what
 * the functions here store in the window itself is flag bits. SetChoices marks a list it built
 * from text as transient, and Disappear acts on that mark by detaching and destroying the list.
 * AdjustSize takes the longest path: subviews size themselves, arrows are placed, the window is
 * sized, its subviews are shifted, and last its origin is set. Callers arrive through the
 * operation table near the end, which EnterListWindowRoutines registers.
 */
#include "ViewSystem/Windows/ListWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

// The macro names the generated header that the next include pulls in, so each define must stand
// directly above its own include.
#define TAVEL_GENERATED_HEADER "ListWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number is written by hand in the header; the build stops here if the generated one
// differs.
static_assert(kListWindowClass == ListWindow_);

namespace {

using namespace windows_asking;

constexpr ClassNumber kTargetedListViewClass{399};
constexpr ClassNumber kSceneClass{277};
// The arrows stand this far right of the list and in from its ends; the
// window keeps as much room right of them.
constexpr int32_t kArrowGap = 1280;
// The room between the anchor and the window it opens.
constexpr int32_t kAnchorGap = 3072;
// A bordered list's border lies inside the window's edge.
constexpr int32_t kBorderInset = 256;
// The deepest a walk up the superviews goes looking for the scene.
constexpr uint32_t kDeepest = 64;

// Where one flag lives in the object: the offset of its field and the bit to read or write there.
struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
// Indexed by the value of ListWindowFlag, so the rows must stay in the order of that enum.
constexpr BitPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_ListWindow_adjustPosition_fixedOffset_)},
    {TAVEL_BIT_FIELD(_ListWindow_transientChoices_fixedOffset_)},
    {TAVEL_BIT_FIELD(_ListWindow_listWindowPosition_fixedOffset_)},
};
// The first flag is its byte's most significant bit (the bit accessors
// count from the least significant end).
static_assert(kFlagPlaces[0].bit == 7 && kFlagPlaces[2].bit == 5 && kFlagPlaces[2].offset == kFlagPlaces[0].offset);
// The first offset past this class's own fields; HasFields measures an object against it.
constexpr uint32_t kFieldsEnd = _ListWindow_fixedOffset_ + _ListWindow_leafSize_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kListWindowClass, self, operation, arguments);
}
// The class test alone is not enough: an object whose fixed part is too short would have its flags
// read from beyond its fields. When this fails, ListWindow_Flag answers false and
// ListWindow_SetFlag writes nothing.
bool HasFields(RAMReference window) {
  return Is(window, kListWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}

// Subviews are counted from 1, and an index past the count gives nil, so a window without arrows
// simply yields nil for 2 and 3.
RAMReference Subview(RAMReference window, uint32_t index) {
  if (!Exists(window) || Viewable_Count(window) < index) return nilObject;
  const RAMReference view = Viewable_At(window, index);
  return Exists(view) ? view : nilObject;
}

RAMReference TargetOfListView(RAMReference listView) {
  return Is(listView, kTargetedListViewClass) ? Ask(listView, operation_Target) : nilObject;
}

// The list needs the window's arrows when it draws none of its own and can
// scroll up or down.
bool NeedsArrows(RAMReference listView) {
  // With offsets of minimum 0, current 0 and maximum 5120 the list can still scroll one way and
  // needs arrows; with all three equal it does not. A nil list view needs none.
  if (!Exists(listView) || Answers(listView, operation_UseBuiltInScrollArrows)) return false;
  const Dot minimum = DotOf(listView, operation_MinimumScrollOffset);
  const Dot current = DotOf(listView, operation_ScrollOffset);
  const Dot maximum = DotOf(listView, operation_MaximumScrollOffset);
  return minimum.v < current.v || current.v < maximum.v;
}

Dot HalfSize(RAMReference view) {
  const Dot size = DotOf(view, operation_ContentSize);
  return {size.h >> 1, size.v >> 1};
}

// The box the window fits round: the list view's bounds, or with arrows
// the union of every subview's bounds and the room right of the arrows;
// inside a bordered list's border.
Box FittedBox(RAMReference window, RAMReference listView, bool arrows, bool bordered) {
  // The union takes in the arrows where they stand now, so PlaceArrows must have run before this
  // is asked. For a bordered list without arrows, bounds of 30000 by 20000 give 29488 by 19488,
  // 256 less on each side.
  Box b = arrows ? BoxOf(window, operation_SubviewUnionBounds) : BoxOf(listView, operation_BoundsBox);
  if (arrows) b.right += kArrowGap;
  if (bordered) InsetBox(b, kBorderInset, kBorderInset);
  return b;
}

// Positions are worked out for an arrow's middle, hence the half sizes. With the list's right at
// 20000, its top at -8000 and an up arrow 2560 square, the arrow's origin becomes 22560, -5440:
// 1280 of gap and 1280 of half size on each axis. A missing arrow is skipped.
void PlaceArrows(RAMReference window, const Box& b) {
  const RAMReference up = Subview(window, 2), down = Subview(window, 3);
  if (Exists(up)) {
    const Dot half = HalfSize(up);
    Send(up, operation_SetVisible, Arguments(1u));
    const Dot at{b.right + half.h + kArrowGap, b.top + half.v + kArrowGap};
    Send(up, operation_SetOrigin, Arguments(HostWord(&at)));
  }
  if (Exists(down)) {
    const Dot half = HalfSize(down);
    // The down arrow borrows the up arrow's half width, so the two stand on one vertical line even
    // when their widths differ.
    const Dot upHalf = Exists(up) ? HalfSize(up) : half;
    Send(down, operation_SetVisible, Arguments(1u));
    const Dot at{b.right + upHalf.h + kArrowGap, b.bottom - half.v - kArrowGap};
    Send(down, operation_SetOrigin, Arguments(HostWord(&at)));
  }
}

// The search begins at the superview, not at the view itself. The depth limit ends the climb even
// if the chain of superviews were to loop.
RAMReference EnclosingScene(RAMReference view) {
  RAMReference at = Viewable_Superview(view);
  for (uint32_t depth = 0; Exists(at) && depth < kDeepest; ++depth, at = Viewable_Superview(at))
    if (Is(at, kSceneClass)) return at;
  return nilObject;
}

// Below an anchor that ends above the scene's origin (the upper half),
// above any other; with listWindowPosition under the target, whatever the
// list view aims at.
void PlaceByAnchor(RAMReference window, RAMReference anchor) {
  // Starting from the present origin means that without an anchor the same position is sent back.
  // The horizontal place changes only under listWindowPosition, when the window's own target
  // replaces the anchor passed in.
  Dot o = DotOf(window, operation_Origin);
  if (ListWindow_Flag(window, ListWindowFlag::kListWindowPosition)) {
    anchor = GadgetWindow_Target(window);
    if (Exists(anchor)) o.h = DotOf(anchor, operation_Origin).h;
  }
  if (Exists(anchor)) {
    const RAMReference scene = EnclosingScene(window);
    // A window that stands in no scene is measured against the screen's origin instead.
    const Dot sceneOrigin = DotOf(Exists(scene) ? scene : iScreen, operation_Origin);
    const Box content = BoxOf(window, operation_ContentBox);
    const int32_t half = (content.bottom - content.top) >> 1;
    const Box title = BoxOf(window, operation_TitleBox);
    const Box anchorBounds = BoxOf(anchor, operation_BoundsBox);
    // Vertical values grow downward, and the origin is taken as the middle of the content. With
    // content 20000 high, a title 5000 high, the scene origin at 0 and an anchor ending at -30000,
    // v is -30000 + 10000 + 3072 + 5000 = -11928, leaving room for the title under the anchor. An
    // anchor starting at 20000 gives 20000 - 13072 = 6928, so the content ends 3072 above it.
    if (anchorBounds.bottom < sceneOrigin.v)
      o.v = anchorBounds.bottom + half + kAnchorGap + (title.bottom - title.top);
    else
      o.v = anchorBounds.top - (half + kAnchorGap);
  }
  Send(window, operation_SetOrigin, Arguments(HostWord(&o)));
}

}  // namespace

bool ListWindow_Flag(RAMReference window, ListWindowFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return HasFields(window) && ReadBitField(window, place.offset, place.bit) != 0;
}

void ListWindow_SetFlag(RAMReference window, ListWindowFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasFields(window)) WriteBitField(window, place.offset, place.bit, on ? 1 : 0);
}

RAMReference ListWindow_GetListView(RAMReference window) { return Subview(window, 1); }

RAMReference ListWindow_Choices(RAMReference window) {
  const RAMReference listView = ListWindow_GetListView(window);
  return Exists(listView) ? Ask(listView, operation_List) : nilObject;
}

void ListWindow_SetChoices(RAMReference window, RAMReference choices) {
  RAMReference list = choices;
  const bool text = Is(choices, kHasTextClass);
  if (text) {
    // Each line of the text, counted from 1, is copied into a text of its own and appended, so the
    // list keeps the order of the lines.
    list = ObjectList_NewList();
    for (uint32_t line = 1, lines = Lines(choices); line <= lines; ++line) {
      const TextRange range = LineToTextRange(choices, line, false);
      const RAMReference copy = Ask(choices, operation_CopyTextRangeNear, Arguments(HostWord(&range), list.Value()));
      Send(list, operation_AddLast, Arguments(copy.Value()));
    }
  }
  // Written in both cases: a list handed in by the caller clears the mark, which keeps Disappear
  // from destroying an object the window did not make.
  ListWindow_SetFlag(window, ListWindowFlag::kTransientChoices, text);
  const RAMReference listView = ListWindow_GetListView(window);
  if (Exists(listView)) Send(listView, operation_SetList, Arguments(list.Value()));
}

void ListWindow_SetTarget(RAMReference window, RAMReference target) {
  const RAMReference listView = ListWindow_GetListView(window);
  // Only a targeted list view is told the target; the inherited SetTarget runs either way, so the
  // window knows it too.
  if (Is(listView, kTargetedListViewClass)) Send(listView, operation_SetTarget, Arguments(target.Value()));
  Inherited(window, operation_SetTarget, Arguments(target.Value()));
}

void ListWindow_Appear(RAMReference window) {
  // With adjustPosition off, the inherited search starts from GadgetWindow, so that class's own
  // Appear is passed over.
  if (ListWindow_Flag(window, ListWindowFlag::kAdjustPosition))
    Inherited(window, operation_Appear);
  else
    InheritedFrom(kGadgetWindowClass, window, operation_Appear);
}

void ListWindow_Disappear(RAMReference window) {
  if (ListWindow_Flag(window, ListWindowFlag::kTransientChoices)) {
    // The list is fetched first, since the view is its only holder here. It leaves the view before
    // it is destroyed, so the view is not left pointing at a dead object, and clearing the flag
    // keeps a second Disappear from destroying anything.
    const RAMReference list = ListWindow_Choices(window);
    const RAMReference listView = ListWindow_GetListView(window);
    if (Exists(listView)) Send(listView, operation_SetList, Arguments(0u));
    if (Exists(list)) Object_Destroy(list);
    ListWindow_SetFlag(window, ListWindowFlag::kTransientChoices, false);
  }
  const RAMReference target = TargetOfListView(ListWindow_GetListView(window));
  // A target that is a view is marked for redrawing as the window goes.
  if (Is(target, kViewableClass)) Send(target, operation_DirtyContent);
  Inherited(window, operation_Disappear);
}

void ListWindow_AdjustSize(RAMReference window) {
  const RAMReference listView = ListWindow_GetListView(window);
  if (!Exists(listView)) return;
  const bool bordered = Exists(Ask(listView, operation_Border));
  // Subviews settle their own sizes first, because the arrow test, the arrow places and the fitted
  // box below are all computed from them.
  for (uint32_t i = 1, count = Viewable_Count(window); i <= count; ++i) {
    const RAMReference subview = Subview(window, i);
    if (Exists(subview)) Send(subview, operation_AdjustSize);
  }
  const RAMReference anchor = TargetOfListView(listView);
  const bool arrows = NeedsArrows(listView);
  if (arrows) PlaceArrows(window, BoxOf(listView, operation_BoundsBox));
  const Box b = FittedBox(window, listView, arrows, bordered);
  const Dot size{b.right - b.left, b.bottom - b.top};
  Send(window, operation_SetContentSize, Arguments(HostWord(&size)));
  const Box c = BoxOf(window, operation_ContentBox);
  // Measured a second time because setting the content size may have moved things. The subviews
  // then shift so that the fitted corner meets the content's: a content left of -5000 and a fitted
  // left of -4200 give a shift of -800.
  const Box again = FittedBox(window, listView, arrows, bordered);
  const Dot delta{c.left - again.left, c.top - again.top};
  Send(window, operation_MoveSubviewsBy, Arguments(HostWord(&delta)));
  // Comes last, as it reads the content and title boxes that the new size has settled.
  PlaceByAnchor(window, anchor);
}

namespace {

using namespace graphics_routines;
using windows_code_words::ListWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Choices.Value(), ListWindowCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListWindow_Choices(Ref(s)).Value(); }},
    {operation_SetChoices.Value(), ListWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListWindow_SetChoices(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetTarget.Value(), ListWindowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListWindow_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Appear.Value(), ListWindowCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListWindow_Appear(Ref(s));
       return 0;
     }},
    {operation_Disappear.Value(), ListWindowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListWindow_Disappear(Ref(s));
       return 0;
     }},
    {operation_AdjustSize.Value(), ListWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListWindow_AdjustSize(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Names are tied to routines by the same code numbers as in kOperations, so a new operation needs
// a row in both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ListWindow_Choices", ListWindowCode(0)}, {"ListWindow_SetChoices", ListWindowCode(1)},
    {"ListWindow_SetTarget", ListWindowCode(2)}, {"ListWindow_Appear", ListWindowCode(3)},
    {"ListWindow_Disappear", ListWindowCode(4)}, {"ListWindow_AdjustSize", ListWindowCode(5)},
};

}  // namespace

std::span<const SystemMethod> ListWindowOperations() { return kMethods; }

void EnterListWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
