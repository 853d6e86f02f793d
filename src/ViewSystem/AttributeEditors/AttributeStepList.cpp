/*
 * Opens, switches and closes the windows in which a list of attribute steps is edited. The ways to
 * start editing lead to AttributeStepList_EditAttributeCommon, which retires the current window,
 * readies the chain of lists and fills the list's own window before showing it. SwitchToStepList
 * passes from one list to another, reusing the window if both share it, and marks the time of the
 * switch in iUpcomingStepList. The chain is a single system object made on first need.
 * StopEditingAttribute takes windows off the screen, for one list or for them all.
 */
#include "ViewSystem/AttributeEditors/AttributeStepList.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AttributeStepList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStepList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header's class number and the generated one must agree, or the build stops.
static_assert(kAttributeStepListClass == AttributeStepList_);

// Set by UpcomingList for the length of a switch and nil again afterwards; SwitchingStepLists
// answers from it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUpcomingStepList;

namespace {

using namespace windows_asking;

// The attribute window's class, which every window this module shows is.
constexpr ClassNumber kAttributeWindowClass{153};
constexpr uint32_t kListFieldsEnd = _AttributeStepList_fixedOffset_ + _AttributeStepList_leafSize_;

// Being a step list and being long enough are both needed before the window field is touched;
// other objects read as having no window.
bool HasFields(RAMReference list) {
  return Is(list, kAttributeStepListClass) && Object_FixedSize(Object_DirectID(list)) >= kListFieldsEnd;
}

// The system's chain, made the first time a job needs one.
RAMReference Chain() {
  // Tests for existence and not just for nil, so a chain that has gone is made anew as well.
  if (!Exists(iAttributeStepListChain)) iAttributeStepListChain = AttributeStepListChain_New();
  return iAttributeStepListChain;
}

// Clears the list being switched to however the switch ends.
class UpcomingList {
 public:
  // The constructor marks the switch and the destructor ends it, so an early return or an
  // exception in between still leaves the variable nil.
  explicit UpcomingList(RAMReference list) { iUpcomingStepList = list; }
  ~UpcomingList() { iUpcomingStepList = nilObject; }
  // A copy would clear the variable when it went, while the switch that set it was still running,
  // so copying is ruled out.
  UpcomingList(const UpcomingList&) = delete;
  UpcomingList& operator=(const UpcomingList&) = delete;
};

// Moves the window sideways so that it stands on the side of the screen
// away from the spout; its height stays.
void PlaceAwayFromSpout(RAMReference window, Dot spout) {
  if (!Exists(iScreen)) return;
  const Box screen = BoxOf(iScreen, operation_ContentBox);
  const Box border = BoxOf(window, operation_BorderBox);
  // Taken from the left edge rather than from half the right one, so it also holds for a screen
  // whose left is not 0.
  const int32_t centre = screen.left + (screen.right - screen.left) / 2;
  // Works out the move, not the new place. On a screen from 0 to 480 the centre is 240; with a gap
  // of 8, a spout at 300 sends a window whose left is 200 by 0 + 8 - 200 = -192. A spout at 240 or
  // less lines the right border up with the right edge instead.
  const int32_t dh = spout.h > centre ? screen.left + kAttributeWindowEdgeGap - border.left
                                      : screen.right - kAttributeWindowEdgeGap - border.right;
  if (dh == 0) return;
  const Dot delta{dh, 0};
  // The distance is passed by address, so delta has to stay alive until the call returns.
  Send(window, operation_MoveBy, Arguments(HostWord(&delta)));
}

}  // namespace

RAMReference AttributeStepList_New(RAMReference near) {
  // Made transient when there is no neighbour to place it near, as for a single step.
  const RAMReference list = near.IsNil() ? Object_NewTransient(kAttributeStepListClass, 0)
                                         : Object_NewNear(kAttributeStepListClass, near, 0);
  // The steps are the list's own: they go with it.
  return list;
}

RAMReference AttributeStepList_AttributeWindow(RAMReference list) {
  return HasFields(list) ? ReadReferenceField(list, _AttributeStepList_attributeWindow_fixedOffset_) : nilObject;
}
void AttributeStepList_SetAttributeWindow(RAMReference list, RAMReference window) {
  if (HasFields(list)) WriteReferenceField(list, _AttributeStepList_attributeWindow_fixedOffset_, window);
}
// A list that does not exist counts as empty, which spares callers a test of their own.
uint32_t AttributeStepList_Count(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
RAMReference AttributeStepList_StepAt(RAMReference list, uint32_t index) {
  // Steps are numbered from 1. With three steps, 1 to 3 are asked of the list, while 0 and 4
  // answer nil; for a list that does not exist the count is 0 and no index passes.
  if (index < 1 || index > AttributeStepList_Count(list)) return nilObject;
  return Ask(list, operation_At, Arguments(index));
}

// The common path into editing. The order is retire what is showing, settle the chain, fill the
// window, place it and then show it, so the window comes up with its contents and position ready.
void AttributeStepList_EditAttributeCommon(RAMReference list, RAMReference target, RAMReference redrawObject,
                                           Dot spout, bool appear) {
  const RAMReference window = AttributeStepList_AttributeWindow(list);
  // A list without a window cannot be edited; returning here leaves the current window and the
  // chain as they were.
  if (!Exists(window)) return;
  const RAMReference current = iCurrentAttributeWindow;
  // Another list's window is confirmed before it is hidden, so the edit under way there is dealt
  // with first. If the current window is the one wanted, it gets no Confirm here.
  if (Exists(current) && !Same(current, window)) {
    Send(current, operation_Confirm);
    Send(current, operation_Hide);
  }
  // A window still up is taken down first, so that it does not change its target and steps in view
  // of the user.
  if (Viewable_OnScreen(window)) Send(window, operation_Hide);
  const RAMReference chain = Chain();
  // A new chain is begun when the target changes. While the target stays the same the chain is
  // kept, so moving between lists for one object does not lose it.
  if (!Same(AttributeStepListChain_CurrentEditTarget(chain), target))
    AttributeStepListChain_SetUpNewChain(chain, list, target);
  Send(window, operation_SetSpoutPosition, Arguments(HostWord(&spout)));
  Send(window, operation_SetTarget, Arguments(target.Value()));
  Send(window, operation_SetRedrawObject, Arguments(redrawObject.Value()));
  Send(window, operation_SetStepList, Arguments(list.Value()));
  // Needs the window's present border, and comes before showing so that the window does not jump
  // once visible.
  PlaceAwayFromSpout(window, spout);
  // Switching from another list asks for Appear, and a fresh start for Show.
  Send(window, appear ? operation_Appear : operation_Show);
  // The window just shown may lie over the keyboard, so the keyboard is brought forward after it.
  if (Exists(iCurrentKeyboard)) Send(iCurrentKeyboard, operation_BringToFront);
}

void AttributeStepList_EditAttribute(RAMReference list, RAMReference target, RAMReference redrawObject, Dot spout) {
  AttributeStepList_EditAttributeCommon(list, target, redrawObject, spout, false);
}

void AttributeStepList_EditAttributeFromOrigin(RAMReference list, RAMReference target, RAMReference redrawObject,
                                               RAMReference view) {
  // Uses the view's origin as the spout, for callers that have a view at hand and no point.
  AttributeStepList_EditAttribute(list, target, redrawObject, DotOf(view, operation_Origin));
}

void AttributeStepList_EditAttributeThenDestroyTarget(RAMReference list, RAMReference target,
                                                      RAMReference redrawObject, Dot spout) {
  AttributeStepList_EditAttribute(list, target, redrawObject, spout);
  // Added after editing has begun, because EditAttributeCommon may set up a new chain for this
  // target, and the target belongs on that one.
  AttributeStepListChain_AddDestroyableTarget(Chain(), target);
}

// Goes over from fromList to list for the given target and answers the window of the new list, or
// nil if it has none. The inner block ends the marking of the switch before that answer is read.
RAMReference AttributeStepList_SwitchToStepList(RAMReference list, RAMReference fromList, RAMReference target) {
  {
    const UpcomingList upcoming(list);
    const RAMReference window = AttributeStepList_AttributeWindow(list);
    const RAMReference oldWindow = AttributeStepList_AttributeWindow(fromList);
    // When both lists share a window it stays up and is just given the target; the hiding, placing
    // and chain work of EditAttributeCommon is not run.
    if (Exists(window) && Same(window, oldWindow)) {
      Send(window, operation_SetTarget, Arguments(target.Value()));
    } else {
      // These stand if there is no old window: nothing to redraw, and a spout made from an empty
      // Dot. Otherwise the new window takes over the old one's redraw object and spout, so it
      // opens as if from the same place.
      RAMReference redrawObject = nilObject;
      Dot spout{};
      if (Exists(oldWindow)) {
        Send(oldWindow, operation_Disappear);
        redrawObject = Ask(oldWindow, operation_RedrawObject);
        spout = DotOf(oldWindow, operation_SpoutPosition);
      }
      AttributeStepList_EditAttributeCommon(list, target, redrawObject, spout, true);
    }
  }
  return AttributeStepList_AttributeWindow(list);
}

void StopEditingAttribute(RAMReference stepList) {
  if (Exists(iScreen)) {
    // The windows are gathered before one is told to disappear, since a window leaving the screen
    // can shift the numbering of the subviews being walked.
    std::vector<RAMReference> going;
    for (uint32_t i = 1, count = Viewable_Count(iScreen); i <= count; ++i) {
      const RAMReference view = Viewable_At(iScreen, i);
      if (!Is(view, kAttributeWindowClass)) continue;
      // A nil list matches every attribute window on the screen; otherwise just the windows
      // showing that list are taken.
      if (stepList.IsNil() || Same(Ask(view, operation_StepList), stepList)) going.push_back(view);
    }
    // Existence is tested again for each window, as the disappearance of an earlier one may have
    // taken it along.
    for (RAMReference window : going)
      if (Exists(window)) Send(window, operation_Disappear);
  }
  // Lists are cleared when editing stops altogether, not when one list is closed. The variable is
  // passed directly instead of through Chain(), so no chain is made merely to be cleared.
  if (stepList.IsNil()) AttributeStepListChain_ClearLists(iAttributeStepListChain);
}

// True while SwitchToStepList is at work, which lets code reached from its sends tell a switch
// from a plain opening or closing.
bool SwitchingStepLists() { return !iUpcomingStepList.IsNil(); }

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::AttributeStepListCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_EditAttribute.Value(), AttributeStepListCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The spout comes as the address of a Dot and is read at once, so word 2 must point to one;
       // it is not tested for null.
       AttributeStepList_EditAttribute(Ref(s), Ref(a.words[0]), Ref(a.words[1]), *P<const Dot>(a.words[2]));
       return 0;
     }},
    {operation_EditAttributeFromOrigin.Value(), AttributeStepListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStepList_EditAttributeFromOrigin(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {operation_AttributeWindow.Value(), AttributeStepListCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStepList_AttributeWindow(Ref(s)).Value(); }},
    {operation_SetAttributeWindow.Value(), AttributeStepListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStepList_SetAttributeWindow(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SwitchToStepList.Value(), AttributeStepListCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeStepList_SwitchToStepList(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_EditAttributeThenDestroyTarget.Value(), AttributeStepListCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStepList_EditAttributeThenDestroyTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]),
                                                        *P<const Dot>(a.words[2]));
       return 0;
     }},
};

// Kept apart from the operations because these are called by intrinsic number. The list to stop
// arrives in the first word, where an operation has its receiver, and may be nil.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_StopEditingAttribute.Value(), AttributeStepListCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StopEditingAttribute(Ref(s));
       return 0;
     }},
    {intrinsic_SwitchingStepLists.Value(), AttributeStepListCode(7),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return SwitchingStepLists() ? 1 : 0; }},
};

// Built from the operations alone, so the two intrinsics do not become methods of the class.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"AttributeStepList_EditAttribute", AttributeStepListCode(0)},
    {"AttributeStepList_EditAttributeFromOrigin", AttributeStepListCode(1)},
    {"AttributeStepList_AttributeWindow", AttributeStepListCode(2)},
    {"AttributeStepList_SetAttributeWindow", AttributeStepListCode(3)},
    {"AttributeStepList_SwitchToStepList", AttributeStepListCode(4)},
    {"AttributeStepList_EditAttributeThenDestroyTarget", AttributeStepListCode(5)},
    {"AttributeStepList_StopEditingAttribute", AttributeStepListCode(6)},
    {"AttributeStepList_SwitchingStepLists", AttributeStepListCode(7)},
};

}  // namespace

std::span<const SystemMethod> AttributeStepListOperations() { return kMethods; }

// Both tables have to be registered: the names cover codes 0 to 7, of which 6 and 7 have their
// routines in the table of intrinsics.
void EnterAttributeStepListRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
