/*
 * Lets a view stand for a task: it carries the task's picture and opens the task when tapped. The
 * target field is the state the methods share. Observation starts in AboutToShow and ends in
 * AboutToHide; in between, TaskProxy_Notice brings over a changed picture or removes the proxy
 * when its task is destroyed. Pictures travel both ways, and UpdateMyImage uses the inherited
 * setter so that a picture from the task is not written back to it. Arriving adjusts the task's
 * participants, and copying gives the target an identity of its own.
 */
#include "Applications/Datebook/TaskProxy.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDocument.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build when the number in the header and the generated one differ.
static_assert(kTaskProxyClassNumber == TaskProxy_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGeneralTaskEditor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToDoTaskEditor;

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kAnnotationClassNumber{173};
// The same number as kTaskEditorClass in TaskEditor.h; the two must stay equal.
constexpr ClassNumber kTaskEditorCardClass{332};
constexpr ClassNumber kTaskViewClass{171};
constexpr ClassNumber kScheduleBarClassNumber{292};
constexpr ClassNumber kAppointmentSceneClassNumber{378};

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTaskProxyClassNumber, self.Value(), operation, arguments));
}
void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

// Changes the field alone, without touching the picture or the observation.
void StoreTarget(RAMReference self, RAMReference task) { WriteReferenceField(self, _TaskProxy_target_fixedOffset_, task); }

void ObserveTarget(RAMReference self, bool on) {
  const RAMReference target = TaskProxy_Target(self);
  if (Exists(target))
    Send(self, operation_Observe, Arguments(kTaskProxyClassNumber.Value(), target.Value(), on ? 1u : 0u));
}

// The picture wanted is the item's own; the proxy keeps its picture while
// the item has none.
void UpdateMyImage(RAMReference self) {
  const RAMReference target = TaskProxy_Target(self);
  if (!Task_Exists(target)) return;
  const RAMReference wanted = task_fields::ImageField(target);
  // A picture that is already in place is not set again.
  if (!Exists(wanted) || wanted == RAMReference(Send(self, operation_Image))) return;
  Inherited(self, operation_SetImage, Arguments(wanted.Value()));
}

// The target is cleared first, so that the finalizing of the proxy finds no task to act on. The
// proxy is gone afterwards, and callers must return without using it.
void DestroySelf(RAMReference self) {
  StoreTarget(self, nilObject);
  Viewable_Unlink(self);
  Object_Destroy(self);
}

// The first participant that is the owner's contact or bears the owner's
// name leaves the list; answers whether one did.
bool RemoveMyContactFrom(RAMReference list) {
  // Without a current user there is nobody to look for, and the list stays as it is.
  if (!Exists(list) || !Exists(iCurrentUser)) return false;
  const RAMReference myName = Object_Name(iCurrentUser);
  // The count is taken once, which holds because the loop ends at the first removal.
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) {
    const RAMReference participant = list_calls::At(list, i);
    if (!Exists(participant)) continue;
    const RAMReference name = Object_Name(participant);
    // Either test is enough. Names are compared only when both exist, so two contacts without
    // names do not match.
    if (Object_DirectID(participant) == Object_DirectID(iCurrentUser) ||
        (Exists(myName) && Exists(name) && HasText_IsTextSimilar(name, myName))) {
      list_calls::RemoveAt(list, i);
      return true;
    }
  }
  return false;
}

}  // namespace

RAMReference TaskProxy_Target(RAMReference self) { return ReadReferenceField(self, _TaskProxy_target_fixedOffset_); }

void TaskProxy_SetTarget(RAMReference self, RAMReference task) {
  StoreTarget(self, task);
  UpdateMyImage(self);
}

// Turns the participants round for the receiver of a task: the owner's contact goes out and the
// requester comes in. With requester R, a list of the owner and X becomes X and R. A list without
// the owner is left alone, unless it is empty and the task uses the general editor, in which case
// it becomes just R.
void TaskProxy_AdjustParticipants(RAMReference self) {
  const RAMReference task = TaskProxy_Target(self);
  if (!Task_Exists(task) || task_fields::Get(task, task_fields::Flag::kDontChangeParticipants)) return;
  RAMReference list = task_fields::Participants(task);
  const bool removed = RemoveMyContactFrom(list);
  const bool empty = !Exists(list) || list_calls::Count(list) == 0;
  const bool general = Exists(iGeneralTaskEditor) && task_fields::TaskEditorField(task) == iGeneralTaskEditor;
  if (!removed && !(empty && general)) return;
  const RAMReference requester = task_fields::RequesterField(task);
  // This test follows the removal, so without a requester the list can end up one shorter with
  // nothing added.
  if (!Exists(requester)) return;
  // Made only when there is someone to put in it, and near the task that will refer to it.
  if (!Exists(list)) {
    list = Object_NewNear(kObjectListClass, task, 0);
    task_fields::SetParticipants(task, list);
  }
  // The contact is made near the list, and so is kept with the task's own data.
  const RAMReference simple(Send(requester, operation_MakeSimpleContactNear, Arguments(list.Value())));
  if (Exists(simple)) list_calls::AddLast(list, simple);
}

void TaskProxy_Notice(RAMReference self, RAMReference observed, bool destroyed) {
  Inherited(self, operation_Notice, Arguments(observed.Value(), destroyed ? 1u : 0u));
  // Direct IDs are compared, so that two references reaching one object in different ways still
  // match. The nil test keeps a nil notice from matching a nil target.
  if (observed.IsNil() || Object_DirectID(observed) != Object_DirectID(TaskProxy_Target(self))) return;
  if (destroyed) {
    // A proxy that has been finalized already is not destroyed a second time.
    if ((Send(self, operation_Finalized) & 0xFF) == 0) DestroySelf(self);
    return;
  }
  UpdateMyImage(self);
}

// Answers true when the tap led to the task's editor and false when it was refused. After a tap on
// a proxy whose task is gone, the proxy no longer exists.
bool TaskProxy_Tap(RAMReference self) {
  const RAMReference target = TaskProxy_Target(self);
  if (!Task_Exists(target)) {
    Honk();
    DestroySelf(self);
    return false;
  }
  const RAMReference scene = Exists(iCurrentScene) ? Object_DirectID(iCurrentScene) : nilObject;
  // An appointment scene one step back means that an editor was left open there, and a second one
  // must not be opened over it.
  const RAMReference back = Exists(scene) ? RAMReference(Send(scene, operation_StepBackScene)) : nilObject;
  if (Exists(back) && Object_Implements(back, kAppointmentSceneClassNumber)) {
    // The item is open already: back to it, or no other.
    if (Task_Exists(iCurrentTask) && Task_SameRequesterAndID(iCurrentTask, target)) {
      Send(scene, operation_StepBack);
      return true;
    }
    Honk();
    return false;
  }
  // Tested after the check for an open editor, so one can step back to a task that is open even if
  // it is locked.
  if (task_fields::Get(target, task_fields::Flag::kLocked)) {
    Honk();
    return false;
  }
  Send(self, operation_PlaySound);
  // Must be set before Task_GoTo, because the editor card finds its task through this global when
  // it shows.
  iCurrentTask = target;
  Box from{};
  Viewable_ContentBox(self, &from);
  ZoomBoxToBox(&from, nullptr, true, false);
  // Remembers the way back when the proxy lies directly on the current card. With an empty stack,
  // a spot S to step back to and card C, the stack becomes S, C; a further tap from card D makes
  // it S, C, D. Without a spot the first tap leaves just C.
  if (Exists(iCurrentCard) && Viewable_Superview(self) == iCurrentCard && Exists(iMiniCardStack)) {
    if (list_calls::Count(iMiniCardStack) == 0 && Exists(scene)) {
      const RAMReference spot(Send(scene, operation_StepBackSpot));
      if (Exists(spot)) list_calls::AddLast(iMiniCardStack, spot);
    }
    list_calls::AddLast(iMiniCardStack, iCurrentCard);
  }
  Task_GoTo(target);
  return true;
}

// Without a new identity, the copied task would pass for the original in Task_SameRequesterAndID.
// One that belongs to a series is taken out of it; a master or a single task keeps its repeat
// rule.
void TaskProxy_Copying(RAMReference self) {
  const RAMReference target = TaskProxy_Target(self);
  if (!Task_Exists(target)) return;
  const uint32_t status = task_fields::RepeatStatus(target);
  if (status == kRepeatException || status == kRepeatInstance) {
    Task_ConvertToStandalone(target);
  } else {
    // Task_ConvertToStandalone takes these two steps itself, so both branches end with a new
    // identity and no lock.
    Task_ResetRequesterAndID(target);
    Task_SetLocked(target, false);
  }
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ProxyCode(uint32_t slot) { return datebook_view_code_words::kTaskProxy.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_Arrived,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited arrival is finished before the participants are looked at.
       Inherited(Ref(s), operation_Arrived, a);
       return TaskProxy_AdjustParticipants(Ref(s)), 0;
     },
     "TaskProxy_Arrived"},
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskProxy_Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "TaskProxy_Notice"},
    {operation_Pressed,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference card(Send(Ref(s), operation_EnclosingCard));
       // The proxy leaves the editor card before the press is handled, so the inherited method
       // works with it in its new place.
       if (Exists(card) && Object_Implements(card, kTaskEditorCardClass)) Send(Ref(s), operation_HopToToteBag);
       return Inherited(Ref(s), operation_Pressed, a);
     },
     "TaskProxy_Pressed"},
    {operation_AboutToHide,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Ends what AboutToShow began, while the proxy is still in place.
       ObserveTarget(Ref(s), false);
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "TaskProxy_AboutToHide"},
    {operation_DragAsGhost,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Dot origin{};
       Viewable_Origin(Ref(s), &origin);
       int32_t part = 0;
       // The proxy itself is passed to the test so that the answer is what lies under it. Just the
       // origin is tested: a proxy whose corner is off the schedule bar is not a ghost, however
       // much of the rest covers the bar.
       const RAMReference under = HitTest(origin, Ref(s), &part);
       return Exists(under) && (Object_Implements(under, kTaskViewClass) || Object_Implements(under, kScheduleBarClassNumber))
                  ? 1
                  : 0;
     },
     "TaskProxy_DragAsGhost"},
    {operation_SetImage,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_SetImage, a);
       const RAMReference target = TaskProxy_Target(Ref(s));
       // Writes the new picture through to the task. Without a task the picture stays with the
       // proxy alone.
       if (Task_Exists(target)) task_fields::SetImageField(target, Ref(a.words[0]));
       return 0;
     },
     "TaskProxy_SetImage"},
    {operation_Tap, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskProxy_Tap(Ref(s)), 0; }, "TaskProxy_Tap"},
    {operation_SetTarget,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TaskProxy_SetTarget(Ref(s), Ref(a.words[0])), 0; },
     "TaskProxy_SetTarget"},
    {operation_CanChangeContainers,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference container = Ref(a.words[0]);
       // An annotation is refused outright; other containers are left to the inherited rule.
       if (Exists(container) && Object_Implements(container, kAnnotationClassNumber)) return 0;
       return Inherited(Ref(s), operation_CanChangeContainers, a);
     },
     "TaskProxy_CanChangeContainers"},
    {operation_Finalize,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // An exception stays with its series.
       const RAMReference target = TaskProxy_Target(Ref(s));
       // The field is cleared before the inherited method runs, so that finalizing the proxy
       // cannot reach the exception through it.
       if (!Task_Exists(target) || task_fields::RepeatStatus(target) == kRepeatException) StoreTarget(Ref(s), nilObject);
       return Inherited(Ref(s), operation_Finalize, a);
     },
     "TaskProxy_Finalize"},
    {operation_Copying,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited copying runs first, and the target is read from the proxy after it.
       Inherited(Ref(s), operation_Copying, a);
       return TaskProxy_Copying(Ref(s)), 0;
     },
     "TaskProxy_Copying"},
    {operation_AboutToShow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The answer is kept because the proxy may be destroyed before the return.
       const uint32_t answer = Inherited(Ref(s), operation_AboutToShow, a);
       if (!Task_Exists(TaskProxy_Target(Ref(s)))) {
         DestroySelf(Ref(s));
         return answer;
       }
       // Catches up with a picture that changed while the proxy was hidden and not observing.
       UpdateMyImage(Ref(s));
       ObserveTarget(Ref(s), true);
       return answer;
     },
     "TaskProxy_AboutToShow"},
};
// The table has to fit the block of code words kept for this class.
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskProxy.Size());

}  // namespace

std::span<const SystemMethod> TaskProxyOperations() {
  // Static, so that the span outlives the call.
  static constexpr auto entries = datebook_methods::Entries(kOperations, ProxyCode(0));
  return entries;
}

void InstallTaskProxyRoutines() {
  datebook_methods::Register(kOperations, ProxyCode(0));
  // Gives the two editor globals the names under which they are registered.
  static const ImageIndexical kIndexicals[] = {{"iGeneralTaskEditor", &iGeneralTaskEditor},
                                               {"iToDoTaskEditor", &iToDoTaskEditor}};
  RegisterImageIndexicals(kIndexicals);
}
