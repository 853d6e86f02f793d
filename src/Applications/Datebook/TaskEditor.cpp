/*
 * Keeps the views a user puts on the editor card in step with the current task. Showing the card
 * brings the stored views onto it; a change of contents runs TaskEditor_UpdateEditorViewables, at
 * once for a removal and through a deferred routine for an addition; hiding runs it once more and
 * then empties the card. The methods find the task in the global iCurrentTask, not in a field of
 * the card, so the global has to be set before the card shows and stay set until it has hidden.
 * The table near the end ties these functions to the class's operations.
 */
#include "Applications/Datebook/TaskEditor.h"

#include <algorithm>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskEditor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class number out by hand; the build stops if the generated number differs.
static_assert(kTaskEditorClass == TaskEditor_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iAppointmentScene;

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kFormClass{111};

// Runs the method that this class overrides. An override has to use this, because a Send of its
// own operation would come back to it.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTaskEditorClass, self.Value(), operation, arguments));
}
RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

// Nil for a task that does not exist, so callers may pass iCurrentTask without testing it.
RAMReference Participants(RAMReference task) { return Task_Exists(task) ? task_fields::Participants(task) : nilObject; }

// Sends nothing when there is no object to observe, so a task without participants needs no test
// by the caller.
void Observe(RAMReference self, RAMReference observed, bool on) {
  if (Exists(observed)) Send(self, operation_Observe, Arguments(kTaskEditorClass.Value(), observed.Value(), on ? 1u : 0u));
}

// The deferred store: only while the card is still on screen.
constexpr CodeWord kUpdateSoonCode = datebook_view_code_words::kUpdateTaskEditorViewables;

}  // namespace

// The answer is a separate vector, so callers can unlink or move the views while they walk through
// it.
std::vector<RAMReference> TaskEditor_EditableViewables(RAMReference self) {
  const std::vector<RAMReference> permanent = Elements(Field(self, _TaskEditor_editorSubviews_fixedOffset_));
  const RAMReference form = Card_InstalledForm(self);
  std::vector<RAMReference> editable;
  for (const RAMReference view : Elements(Viewable_ContentsList(self))) {
    if (view == form || std::find(permanent.begin(), permanent.end(), view) != permanent.end()) continue;
    editable.push_back(view);
  }
  return editable;
}

// Without a current task the answer is the ordinary repeat window.
RAMReference TaskEditor_RepeatWindow(RAMReference self) {
  const bool exception = Task_Exists(iCurrentTask) && task_fields::RepeatStatus(iCurrentTask) == kRepeatException;
  return Field(self, exception ? _TaskEditor_exceptionWindow_fixedOffset_ : _TaskEditor_repeatWindow_fixedOffset_);
}

// Stores the card's views in the task and then makes the card show the stored ones. With A and B
// on the card and A and a copy B2 stored, A stays, B is unlinked and B2 comes onto the card. Later
// edits then reach the objects the task holds. Without a current task the card is left as it is.
void TaskEditor_UpdateEditorViewables(RAMReference self) {
  const RAMReference task = iCurrentTask;
  if (!Task_Exists(task)) return;
  const std::vector<RAMReference> placed = TaskEditor_EditableViewables(self);
  const RAMReference list = Object_NewTransient(kObjectListClass, 0);
  for (const RAMReference view : placed) list_calls::AddLast(list, view);
  // The stored list is read again after this call, because it may hold copies in place of the
  // views passed in.
  Task_SetEditorViewables(task, list);
  // The stored copies take the places of what the user put on the card.
  const std::vector<RAMReference> stored = Elements(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kEditorViewables)));
  for (const RAMReference view : placed)
    if (std::find(stored.begin(), stored.end(), view) == stored.end()) Viewable_Unlink(view);
  SwitchAllContainers(stored, self);
}

void TaskEditor_AboutToShow(RAMReference self) {
  const RAMReference task = iCurrentTask;
  if (Task_Exists(task)) {
    Task_CleanTaskLists(task);
    Observe(self, Participants(task), true);
    // The stored views go onto the card before the inherited call, so that they are there when the
    // rest of the card prepares to show.
    SwitchAllContainers(Elements(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kEditorViewables))), self);
    task_fields::Set(task, task_fields::Flag::kUpdateMaster, Task_RepeatMode(task) == kNoRepeat);
  }
  Inherited(self, operation_AboutToShow);
}

// The order matters: the card settles first, then its views are stored, then they are taken off.
// Emptying the card before the update would store an empty list.
void TaskEditor_AboutToHide(RAMReference self) {
  const RAMReference task = iCurrentTask;
  // Read before anything else and set again near the end, so that the steps between cannot leave
  // it cleared. A flag that was clear is not touched.
  const bool dontPurge = Task_Exists(task) && task_fields::Get(task, task_fields::Flag::kDontPurge);
  Observe(self, Participants(task), false);
  Send(self, operation_Stabilize);
  TaskEditor_UpdateEditorViewables(self);
  // The card's views are collected afresh, because the update may have put stored copies in place
  // of the earlier ones. The nil container takes them off the card.
  SwitchAllContainers(TaskEditor_EditableViewables(self), nilObject);
  if (dontPurge && Task_Exists(task)) Task_SetDontPurge(task, true);
  Inherited(self, operation_AboutToHide);
}

void TaskEditor_AttachmentPosition(RAMReference self, RAMReference attachment, Dot* dot) {
  const RAMReference button = Field(self, _TaskEditor_inviteButton_fixedOffset_);
  if (!Exists(button)) {
    Inherited(self, operation_AttachmentPosition, Arguments(attachment.Value(), HostWord(dot)));
    return;
  }
  // For example, a button whose right edge is at 200 on a card whose right edge is at 300, with
  // its top at 40 and bottom at 60, gives the dot (250, 50).
  Box b{}, card{};
  Viewable_ContentBox(button, &b);
  Viewable_ContentBox(self, &card);
  *dot = {(b.right + card.right) / 2, (b.top + b.bottom) / 2};
}

namespace {

void ChangedContents(RAMReference self, RAMReference object, bool added) {
  Inherited(self, operation_ChangedContents, Arguments(object.Value(), added ? 1u : 0u));
  // Changes during hiding are passed over, so that taking the views off in TaskEditor_AboutToHide
  // does not replace the list just stored with a shorter one. A form is passed over because it is
  // not one of the editable views.
  if (!Viewable_OnScreenNotAboutToHide(self) || (Exists(object) && Object_Implements(object, kFormClass))) return;
  // The update may unlink the very view that was added and put a stored copy in its place, so it
  // waits until the adding is over. After a removal there is no such view, and it runs at once.
  if (added)
    Semaphore_RunSoon(true, TransitionVector{kUpdateSoonCode, 0}, self.Value());
  else
    TaskEditor_UpdateEditorViewables(self);
}

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord EditorCode(uint32_t slot) { return datebook_view_code_words::kTaskEditor.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The nil test is needed because a nil notice would otherwise equal the nil participants of
       // a task that has none. A change to the list counts as a change to the task itself.
       if (Ref(a.words[0]) == Participants(iCurrentTask) && !Participants(iCurrentTask).IsNil())
         task_datebook::ItemChanged(iCurrentTask);
       return Inherited(Ref(s), operation_Notice, a);
     },
     "TaskEditor_Notice"},
    {operation_RepeatWindow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskEditor_RepeatWindow(Ref(s)).Value(); },
     "TaskEditor_RepeatWindow"},
    {operation_ChangedContents,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The Boolean is in the low byte and the bits above it are ignored: 0x0100 reads as false,
       // 0x0101 as true.
       return ChangedContents(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "TaskEditor_ChangedContents"},
    {operation_AboutToHide, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskEditor_AboutToHide(Ref(s)), 0; },
     "TaskEditor_AboutToHide"},
    {operation_DefaultScene, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iAppointmentScene.Value(); },
     "TaskEditor_DefaultScene"},
    {operation_DontPurge,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Answers 0 when there is no current task.
       return Task_Exists(iCurrentTask) && task_fields::Get(iCurrentTask, task_fields::Flag::kDontPurge) ? 1 : 0;
     },
     "TaskEditor_DontPurge"},
    {operation_SetDontPurge,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       if (Task_Exists(iCurrentTask)) Task_SetDontPurge(iCurrentTask, (W(a.words[0]) & 0xFF) != 0);
       return 0;
     },
     "TaskEditor_SetDontPurge"},
    {operation_AttachmentPosition,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskEditor_AttachmentPosition(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1])), 0;
     },
     "TaskEditor_AttachmentPosition"},
    {operation_UpdateEditorViewables,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskEditor_UpdateEditorViewables(Ref(s)), 0; },
     "TaskEditor_UpdateEditorViewables"},
    {operation_CanDrawIn, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "TaskEditor_CanDrawIn"},
    {operation_DetailsWindow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), _TaskEditor_detailsWindow_fixedOffset_).Value(); },
     "TaskEditor_DetailsWindow"},
    {operation_DeleteWindow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), _TaskEditor_deleteWindow_fixedOffset_).Value(); },
     "TaskEditor_DeleteWindow"},
    {operation_NotesWindow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(Ref(s), _TaskEditor_notesWindow_fixedOffset_).Value(); },
     "TaskEditor_NotesWindow"},
    {operation_AboutToShow, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskEditor_AboutToShow(Ref(s)), 0; },
     "TaskEditor_AboutToShow"},
};
// A new entry in the table must still fit the block of code words kept for this class.
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskEditor.Size());

}  // namespace

std::span<const SystemMethod> TaskEditorOperations() {
  // Static, so that the span returned still points at live entries after the call.
  static constexpr auto entries = datebook_methods::Entries(kOperations, EditorCode(0));
  return entries;
}

void InstallTaskEditorRoutines() {
  // Takes the same table and first code word as TaskEditorOperations; the two must change
  // together.
  datebook_methods::Register(kOperations, EditorCode(0));
  NativeCodeTable::RegisterSystemRoutine(kUpdateSoonCode, [](ArgumentWord card, A, uint32_t) -> ArgumentWord {
    const RAMReference self = Ref(card);
    // The card may have been destroyed or hidden between the request and this run, so both are
    // tested again here.
    if (Exists(self) && Viewable_OnScreen(self)) TaskEditor_UpdateEditorViewables(self);
    return 0;
  });
  static const ImageIndexical kIndexicals[] = {{"iAppointmentScene", &iAppointmentScene}};
  RegisterImageIndexicals(kIndexicals);
}
