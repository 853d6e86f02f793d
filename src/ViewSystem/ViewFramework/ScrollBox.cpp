/*
 * Adds vertical limits, grid snapping and fixed arrows to the scrolling it inherits. The state
 * shared by the methods is the stored lowest subview bottom: ScrollBox_RecomputeBottom refreshes
 * it after contents change or move, and the maximum offset and the arrow state are worked out from
 * it. A move therefore snaps the view first and recomputes afterwards. The operation table passes
 * argument words on to these functions, and EnterScrollBoxRoutines registers it.
 */
#include "ViewSystem/ViewFramework/ScrollBox.h"

#include <algorithm>
#include <array>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ViewFramework/ContainerPosition.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ScrollingCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ScrollBox.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScrollBoxClass == ScrollBox_);

namespace {

// The input layer's answer to whether the option key is down.
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};
// Scroll arrows are left out of the bottom; in a control scene a moved view
// always snaps.
constexpr ClassNumber kScrollArrowClass{252};
constexpr ClassNumber kControlSceneClass{569};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The class is checked before the superview field is read, as that offset has a meaning only in a
// viewable. The comparison uses the direct ID of self, which may have been given as an indexical.
bool IsOwnSubview(RAMReference self, RAMReference view) {
  return Exists(view) && Object_Implements(view, kViewableClass) &&
         ReadReferenceField(view, _Viewable_superview_fixedOffset_) == Object_DirectID(self);
}

Dot ReadDot(RAMReference self, uint32_t h, uint32_t v) {
  return Dot{int32_t(ReadWordField(self, h)), int32_t(ReadWordField(self, v))};
}
Dot GridSize(RAMReference self) {
  return ReadDot(self, _ScrollBox_gridSize_h_fixedOffset_, _ScrollBox_gridSize_v_fixedOffset_);
}
int32_t Bottom(RAMReference self) { return int32_t(ReadWordField(self, _ScrollBox_maximumSubviewBottom_fixedOffset_)); }
int32_t ContentHeight(RAMReference view) { return int32_t(ObjectMethod(view.Value(), operation_ContentHeight)); }

uint32_t LowerBottom(RAMReference subview, void* bottom) {
  if (Object_Implements(subview, kScrollArrowClass)) return 0;
  Dot origin{};
  ObjectMethod(subview.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  int32_t& m = *static_cast<int32_t*>(bottom);
  // The origin is taken as the middle of the subview, so half the height is added: an origin of
  // 5000 and a height of 2000 give a bottom of 6000.
  m = std::max(m, origin.v + ContentHeight(subview) / 2);
  return 0;
}

// Every subview but the moved one stands in the way of a grid spot.
uint32_t AllButMoved(RAMReference subview, void* moved) {
  // Zero leaves the moved view out of the search for a spot; otherwise its own old place would
  // count as taken. The pointer must lead to a direct ID, since that is what is compared.
  return Object_DirectID(subview) == *static_cast<RAMReference*>(moved) ? 0 : subview.Value();
}

bool OptionKeyHeld() { return Intrinsic(kOptionKeyIntrinsic) != 0; }

// The arrows that are the box's own subviews: anything else named there
// is left where it is (and reported in the simulator build).
std::array<RAMReference, 2> OwnArrows(RAMReference self) {
  // Slot 0 is the top arrow and slot 1 the bottom one. A slot stays nil when the field is nil or
  // names a view that is not an own subview, so users of the array test each entry.
  std::array<RAMReference, 2> arrows{};
  const uint32_t fields[2] = {_ScrollBox_topArrow_fixedOffset_, _ScrollBox_bottomArrow_fixedOffset_};
  for (size_t i = 0; i < 2; ++i) {
    const RAMReference arrow = ReadReferenceField(self, fields[i]);
    if (arrow.IsNil()) continue;
    if (IsOwnSubview(self, arrow)) {
      arrows[i] = Object_DirectID(arrow);
    } else if constexpr (kSimulatorBuild) {
      DebugWarning("%s: its %s arrow is not one of its subviews", DebugObjectName(self).text,
                   i == 0 ? "top" : "bottom");
    }
  }
  return arrows;
}

}  // namespace

// The search starts from 0, so a box with no subviews, or with all of them above that line, gets a
// bottom of 0 and not a negative one.
void ScrollBox_RecomputeBottom(RAMReference self) {
  int32_t m = 0;
  Viewable_ShallowEachSubview(self, LowerBottom, &m);
  // An unchanged bottom ends here, which spares the observers a notice after every small move.
  if (m == Bottom(self)) return;
  WriteWordField(self, _ScrollBox_maximumSubviewBottom_fixedOffset_, uint32_t(m));
  Object_NoticeChange(self);
}

void ScrollBox_MovedContents(RAMReference self, RAMReference moved) {
  if (!moved.IsNil() && !IsOwnSubview(self, moved)) {
    // Only a view of the box's own may be snapped into it.
    if constexpr (kSimulatorBuild)
      DebugWarning("%s: the moved view is not one of its subviews", DebugObjectName(self).text);
    // A foreign view is treated as if none had been named: it is not moved, but the rest of the
    // work goes on.
    moved = nilObject;
  }
  const Dot grid = GridSize(self);
  // If either component is zero there is no grid, and only the bottom is recomputed.
  if (grid.h != 0 && grid.v != 0) {
    InheritedObjectMethod(kScrollBoxClass, self.Value(), operation_MovedContents, Arguments(moved.Value()));
    const Dot inset = ReadDot(self, _ScrollBox_gridOffset_h_fixedOffset_, _ScrollBox_gridOffset_v_fixedOffset_);
    // This local is handed to AllButMoved by address, so it has to live until
    // FindContainerPosition returns.
    RAMReference skip = moved.IsNil() ? nilObject : Object_DirectID(moved);
    Dot position{};
    const ContainerPositionFilter filter = moved.IsNil() ? nullptr : AllButMoved;
    ObjectMethod(self.Value(), operation_FindContainerPosition,
                 Arguments(HostWord(&inset), HostWord(&grid), uint32_t(kScrollBoxGridOverlap), HostWord(&position),
                           HostWord(filter), HostWord(&skip)));
    // With the option key up the view snaps. With it held, the view stays where it was dropped in
    // an ordinary scene but still snaps in a control scene.
    if (!moved.IsNil() && (!OptionKeyHeld() || (Exists(iCurrentScene) && Object_Implements(iCurrentScene, kControlSceneClass))))
      ObjectMethod(moved.Value(), operation_SetOrigin, Arguments(HostWord(&position)));
  }
  // This comes after the snap, because SetOrigin may have changed which subview reaches lowest.
  ScrollBox_RecomputeBottom(self);
}

uint32_t ScrollBox_ArrowState(RAMReference self) {
  const Dot o = ScrollOffsetOf(self);
  uint32_t state = 0;
  if (o.v > 0) state |= kScrollUpOpen;
  // The lower visible edge is the offset plus half the height, added in 64 bits so that a far
  // offset cannot overflow. With offset 1000, height 4000 and bottom 3500 the edge is 3000, so
  // down is open; at offset 1500 it is closed.
  if (int64_t(o.v) + (ContentHeight(self) >> 1) < Bottom(self)) state |= kScrollDownOpen;
  return state;
}

void ScrollBox_ScrollTrack(RAMReference self, RAMReference touchInput) {
  const Dot before = ScrollOffsetOf(self);
  // The arrows are collected while they are still linked, as the ownership test reads their
  // superview; after Viewable_Unlink they could no longer be recognised.
  const std::array<RAMReference, 2> arrows = OwnArrows(self);
  for (RAMReference arrow : arrows)
    if (!arrow.IsNil()) Viewable_Unlink(arrow);
  // During tracking the arrows are out of the box and so are not carried along with its content.
  InheritedObjectMethod(kScrollBoxClass, self.Value(), operation_ScrollTrack, Arguments(touchInput.Value()));
  const Dot after = ScrollOffsetOf(self);
  // An arrow's place is relative to the content, so moving it by the change of offset keeps it
  // still on the screen: if the offset went from 1000 to 1500, the arrow goes 500 further down the
  // content.
  const Dot d{after.h - before.h, after.v - before.v};
  for (RAMReference arrow : arrows) {
    if (arrow.IsNil()) continue;
    ObjectMethod(arrow.Value(), operation_MoveBy, Arguments(HostWord(&d)));
    // Each arrow is linked again after it has been moved, so it comes back already in its final
    // place.
    Viewable_SwitchContainer(arrow, self);
  }
}

namespace {

using namespace graphics_routines;
using scrolling_code_words::ScrollBoxCode;

// PageUp is registered with forward true and so raises the offset by the height; PageDown lowers
// it. The step goes out as a ScrollBy operation and is not limited here.
template <bool forward>
ArgumentWord PageByHeight(ArgumentWord s, A, uint32_t) {
  const int32_t h = ContentHeight(Ref(s));
  ScrollViewBy(Ref(s), Dot{0, forward ? h : -h});
  return 0;
}

// In the first entry the horizontal maximum is 0, so there is no sideways range. The vertical one
// is the bottom less a grid step: a bottom of 10000 and a step of 2560 give 7440, and a bottom
// smaller than the step gives a negative maximum.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MaximumScrollOffset.Value(), ScrollBoxCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Computed without overflow: a far bottom less a step stays within
       // the word.
       const int64_t v = int64_t(Bottom(Ref(s))) - GridSize(Ref(s)).v;
       *P<Dot>(a.words[0]) = Dot{0, int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))};
       return 0;
     }},
    {operation_MovedContents.Value(), ScrollBoxCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ScrollBox_MovedContents(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ChangedContents.Value(), ScrollBoxCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited handling runs first, so that the bottom is measured on the contents as it
       // leaves them.
       InheritedObjectMethod(kScrollBoxClass, s, operation_ChangedContents, a);
       ScrollBox_RecomputeBottom(Ref(s));
       return 0;
     }},
    {operation_ScrollTrack.Value(), ScrollBoxCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ScrollBox_ScrollTrack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PageUp.Value(), ScrollBoxCode(4), PageByHeight<true>},
    {operation_PageDown.Value(), ScrollBoxCode(5), PageByHeight<false>},
    {operation_ArrowState.Value(), ScrollBoxCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScrollBox_ArrowState(Ref(s)); }},
};

// Made from kOperations itself, so the method list cannot drift away from the routines that are
// registered.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ScrollBox_MaximumScrollOffset", ScrollBoxCode(0)}, {"ScrollBox_MovedContents", ScrollBoxCode(1)},
    {"ScrollBox_ChangedContents", ScrollBoxCode(2)},     {"ScrollBox_ScrollTrack", ScrollBoxCode(3)},
    {"ScrollBox_PageUp", ScrollBoxCode(4)},              {"ScrollBox_PageDown", ScrollBoxCode(5)},
    {"ScrollBox_ArrowState", ScrollBoxCode(6)},
};

}  // namespace

std::span<const SystemMethod> ScrollBoxOperations() { return kOperationMethods; }

// The names are matched to the routines by ScrollBoxCode slot, so a new operation needs the same
// slot in both tables.
void EnterScrollBoxRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
