/*
 * Shows a list that belongs to another object, the target, by reading it from one of the target's
 * attributes whenever it is asked for. While the target has no list, the view observes the target;
 * once a list turns up, a notice moves the observing over to the list and the content is redrawn.
 * Showing, hiding and changing the target start and stop the observing through the same few
 * helpers. The view stores the target but no list of its own.
 */
#include "ViewSystem/ListViews/SynchedListView.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "SynchedListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SynchedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSynchedListViewClass == SynchedListView_);

namespace {

using namespace list_views;

// An indexical may be observed before it names an object; any other reference must lead to an
// existing one.
bool Observable(RAMReference object) { return !object.IsNil() && (Object_IsIndexical(object) || Exists(object)); }
RAMReference Target(RAMReference self) { return ReadReferenceField(self, _SynchedListView_target_fixedOffset_); }
ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kSynchedListViewClass, self.Value(), operation, arguments);
}

// What the view watches while shown: the list, or the target until it has
// one.
RAMReference Watched(RAMReference self) {
  const RAMReference list = SynchedListView_List(self);
  return Exists(list) ? list : Target(self);
}
void Watch(RAMReference self, RAMReference object, bool on) {
  // Objects that cannot be observed are passed over, so callers may hand in nil for a missing list
  // or target.
  if (Observable(object)) Object_Observe(self, kSynchedListViewClass, object, on);
}
void StopWatching(RAMReference self) {
  // Which of the two is being observed depends on whether the target had a list when observing
  // began, and that may have changed since. Both are therefore released.
  Watch(self, SynchedListView_List(self), false);
  Watch(self, Target(self), false);
}

}  // namespace

RAMReference SynchedListView_List(RAMReference self) {
  const RAMReference target = Target(self);
  const uint32_t attribute = ReadWordField(self, _SynchedListView_listAttribute_fixedOffset_);
  // An attribute number of 0 means none was set. Nil comes back then, and also when the target is
  // gone.
  if (!Exists(target) || attribute == 0) return nilObject;
  return Object_ObjectAttribute(target, attribute);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::SynchedListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), SynchedListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), object = Ref(a.words[0]), target = Target(self);
       const bool goingAway = (W(a.words[1]) & 0xFF) != 0;
       // The target may be held as an indexical while the notice names the object itself, so
       // direct identities are compared as well. A target that is going away is not asked for its
       // list.
       if (!goingAway && !target.IsNil() && (object == target || Object_DirectID(object) == Object_DirectID(target))) {
         const RAMReference list = SynchedListView_List(self);
         // If the target has changed but still has no list, it stays observed and a later notice
         // gets another chance. Otherwise the target is released before the list is taken on, and
         // the redraw brings in the new elements.
         if (Exists(list)) {
           Watch(self, target, false);
           Watch(self, list, true);
           ObjectMethod(s, operation_DirtyContent);
         }
       }
       return Inherited(self, operation_Notice, a);
     }},
    {operation_List.Value(), SynchedListViewCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SynchedListView_List(Ref(s)).Value(); }},
    {operation_AboutToHide.Value(), SynchedListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StopWatching(Ref(s));
       return Inherited(Ref(s), operation_AboutToHide, a);
     }},
    {operation_Target.Value(), SynchedListViewCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), SynchedListViewCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The order matters: StopWatching reads the target field, so it must run while the old
       // target is still there. Watched is evaluated after the write and so picks the new target's
       // list, or the new target itself.
       StopWatching(self);
       WriteReferenceField(self, _SynchedListView_target_fixedOffset_, Ref(a.words[0]));
       Watch(self, Watched(self), true);
       return 0;
     }},
    {operation_AboutToShow.Value(), SynchedListViewCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The target may have gained or lost its list while the view was hidden, so what to observe
       // is worked out afresh here and the content is marked for redrawing before the inherited
       // part runs.
       Watch(Ref(s), Watched(Ref(s)), true);
       ObjectMethod(s, operation_DirtyContent);
       return Inherited(Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// Each name repeats the slot of its routine in kOperations, so a slot changed in one table must be
// changed in the other.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SynchedListView_Notice", SynchedListViewCode(0)},      {"SynchedListView_List", SynchedListViewCode(1)},
    {"SynchedListView_AboutToHide", SynchedListViewCode(2)}, {"SynchedListView_Target", SynchedListViewCode(3)},
    {"SynchedListView_SetTarget", SynchedListViewCode(4)},   {"SynchedListView_AboutToShow", SynchedListViewCode(5)},
};

}  // namespace

std::span<const SystemMethod> SynchedListViewOperations() { return kOperationMethods; }

void EnterSynchedListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
