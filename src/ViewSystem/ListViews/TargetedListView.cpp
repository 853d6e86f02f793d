/*
 * Keeps a list view's selection in step with a value held elsewhere, in both directions.
 * Synchronizing reads the value through the target and selects it; confirming takes the selection
 * and writes it back through the same target and attribute number. An attribute number of 0
 * switches both from an attribute of the target to the target reference itself. Setting a target
 * or being shown synchronizes by dispatch, while nothing here confirms unasked. The tables at the
 * end tie the operations to their code words and names.
 */
#include "ViewSystem/ListViews/TargetedListView.h"

#include "SystemNumbers.h"

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "TargetedListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TargetedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTargetedListViewClass == TargetedListView_);

namespace {

using namespace list_views;

// Answers the reference as stored, so an indexical comes back as the indexical and not as what it
// designates.
RAMReference Target(RAMReference self) { return ReadReferenceField(self, _TargetedListView_target_fixedOffset_); }
uint32_t Attribute(RAMReference self) { return ReadWordField(self, _TargetedListView_targetAttribute_fixedOffset_); }

}  // namespace

void TargetedListView_SynchronizeWithTarget(RAMReference self) {
  const RAMReference target = Object_DirectID(Target(self));
  RAMReference selection = target;
  // A missing target cannot be asked for its attribute; nil is then selected, so the view does not
  // go on showing an earlier target's choice.
  if (Attribute(self) != 0)
    selection = Exists(target) ? Object_DirectID(Object_ObjectAttribute(target, Attribute(self))) : nilObject;
  // The order counts: the new selection must be in place before it is shown, and a scroll to the
  // beginning done last would undo the showing.
  Send(self, operation_SetSelected, Arguments(selection.Value()));
  Send(self, operation_ScrollToBeginning);
  Send(self, operation_ShowSelection);
}

void TargetedListView_Confirm(RAMReference self) {
  const RAMReference element(uint32_t(Send(self, operation_Selected)));
  // Just the low byte of the answer counts, so 0x100 would still mean no. The method in this class
  // answers 0, so an empty selection gets past this line when a subclass answers otherwise.
  if (element.IsNil() && (Send(self, operation_SetIfEmpty) & 0xFF) == 0) return;
  // Left unresolved, unlike in synchronizing: the code below has to test and set the indexical
  // itself, not the element it designates.
  const RAMReference target = Target(self);
  if (Attribute(self) != 0) {
    if (Exists(target)) Object_SetObjectAttribute(target, Attribute(self), element);
    return;
  }
  // With no attribute the target is an indexical that designates the
  // choice; anything else is left as it is.
  if (!Object_IsIndexical(target)) {
    if constexpr (kSimulatorBuild)
      DebugWarning("%s: its target is not an indexical and it has no target attribute", DebugObjectName(self).text);
    return;
  }
  Object_SetIndexical(target, element);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::TargetedListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_TargetAttribute.Value(), TargetedListViewCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Attribute(Ref(s)); }},
    {operation_SetIfEmpty.Value(), TargetedListViewCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Confirm.Value(), TargetedListViewCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TargetedListView_Confirm(Ref(s));
       return 0;
     }},
    {operation_SynchronizeWithTarget.Value(), TargetedListViewCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TargetedListView_SynchronizeWithTarget(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), TargetedListViewCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), TargetedListViewCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Stored before the send, because synchronizing reads the target from this field; the other
       // way round it would select the old target's value.
       WriteReferenceField(Ref(s), _TargetedListView_target_fixedOffset_, Ref(a.words[0]));
       // By dispatch, so that a subclass's own synchronizing serves.
       Send(Ref(s), operation_SynchronizeWithTarget);
       return 0;
     }},
    {operation_AboutToShow.Value(), TargetedListViewCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The selection is brought up to date first, so the inherited method already finds the
       // target's present value selected.
       Send(Ref(s), operation_SynchronizeWithTarget);
       return InheritedObjectMethod(kTargetedListViewClass, s, operation_AboutToShow, a);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// Each name must carry the same slot number as its routine in kOperations, since the code word is
// the link between the two tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TargetedListView_TargetAttribute", TargetedListViewCode(0)},
    {"TargetedListView_SetIfEmpty", TargetedListViewCode(1)},
    {"TargetedListView_Confirm", TargetedListViewCode(2)},
    {"TargetedListView_SynchronizeWithTarget", TargetedListViewCode(3)},
    {"TargetedListView_Target", TargetedListViewCode(4)},
    {"TargetedListView_SetTarget", TargetedListViewCode(5)},
    {"TargetedListView_AboutToShow", TargetedListViewCode(6)},
};

}  // namespace

std::span<const SystemMethod> TargetedListViewOperations() { return kOperationMethods; }

void EnterTargetedListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
