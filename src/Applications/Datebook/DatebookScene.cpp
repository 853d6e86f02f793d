/*
 * Passes dates and paging on to the scene's task view, supplies the caption from that view's name,
 * and runs the datebook's search. A search walks the stored items with CheckMatchingTask, which
 * has DatebookScene_TaskMatches build the results for one item and sends them one by one to the
 * search window. The inherited search follows once the walk is over. Without a task view the
 * forwarding operations do nothing and the caption is nil.
 */
#include "Applications/Datebook/DatebookScene.h"

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookSearchResult.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Goodies/Annotation.h"
#include "ViewSystem/TextEditing/TextFieldSearch.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DatebookScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDatebookSceneClass == DatebookScene_);

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kHasTextClassNumber = kHasTextClass;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kDatebookSceneClass, self.Value(), operation, arguments));
}
RAMReference TaskViewOf(RAMReference self) { return ReadReferenceField(self, _DatebookScene_taskView_fixedOffset_); }


RAMReference NewResult(RAMReference near, RAMReference task, RAMReference where, RAMReference what) {
  // View date and mode stay 0 because these results are found in a notes window or an editor.
  // Displaying a result reads the two fields just for one found on a task view.
  return DatebookSearchResult_NewNear(near, {task.Value(), where.Value(), what.Value(), 0, 0});
}

struct SearchParameters {
  RAMReference criteria, window;
};

// The window plays two parts: new results are made near it, and it receives them.
uint32_t CheckMatchingTask(RAMReference task, void* raw) {
  const auto& p = *static_cast<const SearchParameters*>(raw);
  for (const RAMReference result : DatebookScene_TaskMatches(task, p.criteria, p.window))
    Send(p.window, kAddSearchResultOperation, Arguments(result.Value()));
  return 0;
}

}  // namespace

// Month and year have one width for both forms, and an unknown mode gives 0.
int32_t DatebookSceneCaptionWidth(uint32_t mode, bool shortForm) {
  switch (mode) {
    case kDayMode:
      return shortForm ? 0x5600 : 0xC500;
    case kWeekMode:
      return shortForm ? 0x8800 : 0xD300;
    case kMonthMode:
      return 0x7700;
    case kYearMode:
      return 0x1800;
    default:
      return 0;
  }
}

// The pointers left, right and width are written without a test, so a caller must supply all
// three.
RAMReference DatebookScene_CaptionInfo(RAMReference self, bool shortForm, uint32_t* left, uint32_t* right,
                                       int32_t* width) {
  *left = *right = 1;
  const RAMReference view = TaskViewOf(self);
  // By now left and right are already 1, so a scene without a view still fills in every output.
  if (!Exists(view)) {
    *width = 0;
    return nilObject;
  }
  *width = DatebookSceneCaptionWidth(Send(view, operation_ViewMode), shortForm);
  // The name is rebuilt just when the form differs from the one asked for. The new form must be
  // set before UpdateName, and both must precede the reading of the name, or the old form would
  // come back. The view keeps the form afterwards.
  if (((Send(view, operation_ShortenedName) & 0xFF) != 0) != shortForm) {
    Send(view, operation_SetShortenedName, Arguments(shortForm ? 1u : 0u));
    Send(view, operation_UpdateName);
  }
  return RAMReference(Send(view, operation_Name));
}

std::vector<RAMReference> DatebookScene_TaskMatches(RAMReference task, RAMReference criteria, RAMReference near) {
  std::vector<RAMReference> results;
  if (!Task_Exists(task) || !Exists(criteria)) return results;
  const RAMReference editor = task_fields::TaskEditorField(task);
  // With no editor the notes window is nil. The notes are then not searched, while attachments are
  // still matched and their results carry nil as the place found.
  const RAMReference notesWindow = Exists(editor) ? RAMReference(Send(editor, operation_NotesWindow)) : nilObject;
  const RAMReference notes = Task_GetMasterOrSelfField(task, uint32_t(TaskField::kNotes));
  // Criteria without text skip the notes but still reach the attachments, which are asked to match
  // text or image.
  if (Exists(notes) && HasText_TextLength(notes) > 0 && Exists(notesWindow) &&
      Object_Implements(criteria, kHasTextClassNumber)) {
    const RAMReference field = Annotation_NotesField(notesWindow);
    if (Exists(field)) {
      // The text search fills this temporary list, and each match becomes a result of its own:
      // three places in the notes give three results for the same item.
      const RAMReference matches = ObjectList_NewEphemeralList();
      TextField_CollectTextSearchResults(field, notes, criteria, matches);
      for (const RAMReference match : Elements(matches)) results.push_back(NewResult(near, task, notesWindow, match));
    }
  }
  for (const RAMReference attachment : Elements(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments))))
    if (Exists(attachment) && (Send(attachment, operation_MatchTextOrImage, Arguments(criteria.Value())) & 0xFF) != 0)
      results.push_back(NewResult(near, task, notesWindow, attachment));
  // The criteria are not consulted here. Two existing viewables in the editor add two results,
  // after those of the notes and attachments.
  for (const RAMReference viewable : Elements(Task_GetMasterOrSelfField(task, uint32_t(TaskField::kEditorViewables))))
    if (Exists(viewable)) results.push_back(NewResult(near, task, editor, viewable));
  return results;
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord SceneCode(uint32_t slot) { return datebook_view_code_words::kDatebookScene.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_SetIndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = TaskViewOf(Ref(s));
       // The argument words go on unchanged, so the view sees the call as the scene received it.
       if (Exists(view)) Send(view, operation_SetIndexedDate, a);
       return 0;
     },
     "DatebookScene_SetIndexedDate"},
    {operation_CaptionInfo,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Any nonzero word asks for the short form. The next three words are host addresses that
       // the function writes its outputs through.
       return DatebookScene_CaptionInfo(Ref(s), int32_t(W(a.words[0])) != 0, P<uint32_t>(a.words[1]),
                                        P<uint32_t>(a.words[2]), P<int32_t>(a.words[3]))
           .Value();
     },
     "DatebookScene_CaptionInfo"},
    {operation_GoRelative,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = TaskViewOf(Ref(s));
       if (Exists(view)) Send(view, operation_GoRelative, a);
       return 0;
     },
     "DatebookScene_GoRelative"},
    {operation_FullCaptionPreferred, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "DatebookScene_FullCaptionPreferred"},
    {operation_SearchForObject,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The parameters live in this call's frame and are reached through a raw pointer, so the
       // callback must not keep that pointer beyond the walk.
       SearchParameters parameters{Ref(a.words[0]), Ref(a.words[1])};
       if (Exists(iDatebook)) Datebook_EachStorageObject(iDatebook, CheckMatchingTask, &parameters);
       return Inherited(Ref(s), operation_SearchForObject, a);
     },
     "DatebookScene_SearchForObject"},
    {operation_TaskView, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskViewOf(Ref(s)).Value(); },
     "DatebookScene_TaskView"},
};
// The table must fit the range of code words set aside for this class, so adding an operation
// beyond that range stops the build.
static_assert(std::size(kOperations) <= datebook_view_code_words::kDatebookScene.Size());

}  // namespace

std::span<const SystemMethod> DatebookSceneOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, SceneCode(0));
  return entries;
}

void InstallDatebookSceneRoutines() { datebook_methods::Register(kOperations, SceneCode(0)); }
