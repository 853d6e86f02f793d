/*
 * Keeps an item's notes and attachments in step with the page that displays them. Showing fills
 * the text field with a copy of the notes and moves the stored attachments onto the page; hiding
 * stores both and empties the page. While the page is up, a content change raises
 * gAboutToStoreAttachments and queues a deferred routine, which stores and leaves the page filled.
 * gUpdatingAttachmentsNow is raised around the moves made here, so that they do not schedule a
 * store themselves. InstallTaskAnnotationRoutines has to run before a change can reach the
 * deferred routine, because the queue knows it by its code word.
 */
#include "Applications/Datebook/TaskAnnotation.h"

#include <algorithm>
#include <vector>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Goodies/Annotation.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskAnnotation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTaskAnnotationClass == TaskAnnotation_);

TAVEL_SYSTEM_GLOBAL constinit bool gAboutToStoreAttachments = false;
TAVEL_SYSTEM_GLOBAL constinit bool gUpdatingAttachmentsNow = false;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTaskAnnotationStores = 0;

namespace {

using namespace datebook_view_asking;

constexpr CodeWord kUpdateAttachmentsSoonCode = datebook_view_code_words::kUpdateAttachmentsSoon;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTaskAnnotationClass, self.Value(), operation, arguments));
}

RAMReference NotesField(RAMReference self) { return Annotation_NotesField(self); }


// The page's objects other than its text field.
std::vector<RAMReference> Attachments(RAMReference self) {
  // Collected into a vector first, so callers can move the views without changing the list they
  // are walking.
  std::vector<RAMReference> views;
  const RAMReference field = NotesField(self);
  for (const RAMReference view : Elements(Viewable_ContentsList(self)))
    if (view != field) views.push_back(view);
  return views;
}

std::vector<RAMReference> StoredAttachments(RAMReference task) {
  // Read through the master-or-self rule, so a page opened on an occurrence shows what its series
  // holds.
  return Elements(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments)));
}

// Moves the views between the page and nowhere with the change notices
// ignored.
void SwitchAll(const std::vector<RAMReference>& views, RAMReference container) {
  // The former value is put back, not false: a call made while the flag is already up must leave
  // it up for the outer caller.
  const bool was = gUpdatingAttachmentsNow;
  gUpdatingAttachmentsNow = true;
  SwitchAllContainers(views, container);
  gUpdatingAttachmentsNow = was;
}

}  // namespace

uint32_t TaskAnnotationStoreCount() { return gTaskAnnotationStores; }

RAMReference TaskAnnotation_Task(RAMReference self) {
  return Object_DirectID(ReadReferenceField(self, _TaskAnnotation_task_fixedOffset_));
}

void TaskAnnotation_AboutToShow(RAMReference self) {
  const RAMReference task = TaskAnnotation_Task(self);
  const RAMReference field = NotesField(self);
  if (Task_Exists(task)) {
    if (Exists(field)) {
      const RAMReference notes = Task_GetMasterOrSelfField(task, uint32_t(TaskField::kNotes));
      // The field edits a copy, so typing leaves the item's notes alone until the next store. An
      // item without notes gets nil, which drops any text left from before.
      TextField_SetDataStore(field, Exists(notes) ? Object_CopyNear(notes, field) : nilObject);
    }
    // The attachments themselves move here, not copies, and they are in place before the inherited
    // method runs.
    SwitchAll(StoredAttachments(task), self);
  }
  Inherited(self, operation_AboutToShow);
}

void TaskAnnotation_StoreAttachments(RAMReference self, bool switching) {
  // Cleared before any return, else ChangedContents would take a store as pending for good and
  // schedule no more. It also turns a deferred store still in the queue into a no-op.
  gAboutToStoreAttachments = false;
  const RAMReference task = TaskAnnotation_Task(self);
  // The item may have gone while the store waited.
  if (!Task_Exists(task)) return;
  ++gTaskAnnotationStores;
  const RAMReference field = NotesField(self);
  const RAMReference text = Exists(field) ? TextField_DataStore(field) : nilObject;
  // A field without a text object leaves the item's old notes as they are.
  if (Exists(text)) Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), text, true);
  const std::vector<RAMReference> placed = Attachments(self);
  if (switching) SwitchAll(placed, nilObject);
  const RAMReference list = Object_NewTransient(kObjectListClass, 0);
  for (const RAMReference view : placed) list_calls::AddLast(list, view);
  Task_SetAttachments(task, list);
  if (!switching) {
    // The stored copies take the places of what was put on the page.
    const std::vector<RAMReference> stored = StoredAttachments(task);
    // Views that were stored as themselves stay; those replaced by a copy leave. With A and B on
    // the page and A and B' stored, B goes to nowhere and A and B' are put on the page.
    std::vector<RAMReference> gone;
    for (const RAMReference view : placed)
      if (std::find(stored.begin(), stored.end(), view) == stored.end()) gone.push_back(view);
    SwitchAll(gone, nilObject);
    SwitchAll(stored, self);
  }
}

void TaskAnnotation_AboutToHide(RAMReference self) {
  Inherited(self, operation_AboutToHide);
  TaskAnnotation_StoreAttachments(self, true);
  const RAMReference field = NotesField(self);
  const RAMReference text = Exists(field) ? TextField_DataStore(field) : nilObject;
  if (Exists(text)) {
    // The text is emptied after the store has read it; the other way round the item would get
    // blank notes.
    ReplaceTextWithCharacters(text, nullptr, 0);
    Send(field, operation_DirtyContent);
  }
}

bool TaskAnnotation_ChangedContents(RAMReference self, RAMReference view, bool added) {
  Inherited(self, operation_ChangedContents, Arguments(view.Value(), added ? 1u : 0u));
  // The inherited method has seen the change by now whatever the flags say. A change made by our
  // own moves needs no store, and one that comes while a store is pending is picked up by that
  // store.
  if (gUpdatingAttachmentsNow || gAboutToStoreAttachments) return false;
  gAboutToStoreAttachments = true;
  Semaphore_RunSoon(true, TransitionVector{kUpdateAttachmentsSoonCode, 0}, self.Value());
  return true;
}

void TaskAnnotation_UpdateAttachmentsSoon(RAMReference self) {
  // A hide in the meantime has stored the page and cleared the flag, so nothing is left to do.
  if (!gAboutToStoreAttachments) return;
  if (!Exists(self)) {
    // The flag is shared by all pages, so it is cleared even when this page is gone; otherwise no
    // other page could schedule a store.
    gAboutToStoreAttachments = false;
    return;
  }
  // The pending flag is still up here, so content changes caused by stabilizing do not queue a
  // second store. They are part of the one that follows.
  Send(self, operation_Stabilize);
  TaskAnnotation_StoreAttachments(self, false);
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord AnnotationCode(uint32_t slot) { return datebook_view_code_words::kTaskAnnotation.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_ChangedContents,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The low byte of the second word is the flag. Whether a store was scheduled is not passed
       // on: the operation answers 0.
       return TaskAnnotation_ChangedContents(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     },
     "TaskAnnotation_ChangedContents"},
    {operation_AboutToHide,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskAnnotation_AboutToHide(Ref(s)), 0; },
     "TaskAnnotation_AboutToHide"},
    {operation_UseBuiltInScrollArrows, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "TaskAnnotation_UseBuiltInScrollArrows"},
    {operation_Disappear,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), task = TaskAnnotation_Task(self);
       // With a store pending, the page may hold changes the item has not received yet, so the
       // stored attachments are not put back over them.
       if (!gAboutToStoreAttachments && Task_Exists(task)) SwitchAll(StoredAttachments(task), self);
       const bool was = gUpdatingAttachmentsNow;
       gUpdatingAttachmentsNow = true;
       const uint32_t answer = Inherited(self, operation_Disappear, a);
       gUpdatingAttachmentsNow = was;
       return answer;
     },
     "TaskAnnotation_Disappear"},
    {operation_AboutToShow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskAnnotation_AboutToShow(Ref(s)), 0; },
     "TaskAnnotation_AboutToShow"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kTaskAnnotation.Size());

}  // namespace

std::span<const SystemMethod> TaskAnnotationOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, AnnotationCode(0));
  return entries;
}

void InstallTaskAnnotationRoutines() {
  // The base slot must be the same as in TaskAnnotationOperations, so that the code words in the
  // method entries lead to the routines registered here.
  datebook_methods::Register(kOperations, AnnotationCode(0));
  NativeCodeTable::RegisterSystemRoutine(kUpdateAttachmentsSoonCode, [](ArgumentWord page, A, uint32_t) -> ArgumentWord {
    return TaskAnnotation_UpdateAttachmentsSoon(Ref(page)), 0;
  });
}
