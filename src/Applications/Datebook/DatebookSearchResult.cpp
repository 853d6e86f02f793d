/*
 * Records one match of a datebook search and later leads the user back to it. The object found on
 * a task view page is shown by restoring that page's mode and date; anything else is reached
 * through its item and the window it was found in. The same two cases run through validity and the
 * descriptive operations, which prefer the item and fall back on the object found or the recorded
 * date. DoneListingSearchResult ends the result's life by destroying it.
 */
#include "Applications/Datebook/DatebookSearchResult.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/Scene.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DatebookSearchResult.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDatebookSearchResultClass == DatebookSearchResult_);

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kTaskViewClass{171};
constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kCanBeSearchResultClass = CanBeSearchResult_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kDatebookSearchResultClass, self.Value(), operation, arguments));
}
RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
RAMReference TaskOf(RAMReference self) { return Field(self, _DatebookSearchResult_task_fixedOffset_); }
RAMReference Where(RAMReference self) { return Field(self, _DatebookSearchResult_whereFound_fixedOffset_); }
RAMReference What(RAMReference self) { return Field(self, _DatebookSearchResult_whatFound_fixedOffset_); }
// This test separates the two kinds of result. The place must still exist before its class is
// asked, so a result whose task view is gone counts as the other kind.
bool OnTaskView(RAMReference self) { return Exists(Where(self)) && Object_Implements(Where(self), kTaskViewClass); }

void Init(RAMReference self, const NewDatebookSearchResultParameters* p) {
  // Creation without parameters is allowed and writes none of the fields.
  if (p == nullptr) return;
  WriteReferenceField(self, _DatebookSearchResult_task_fixedOffset_, RAMReference(p->task));
  WriteReferenceField(self, _DatebookSearchResult_whereFound_fixedOffset_, RAMReference(p->whereFound));
  WriteReferenceField(self, _DatebookSearchResult_whatFound_fixedOffset_, RAMReference(p->whatFound));
  WriteWordField(self, _DatebookSearchResult_viewDate_fixedOffset_, uint32_t(p->viewDate));
  WriteWordField(self, _DatebookSearchResult_viewMode_fixedOffset_, uint32_t(p->viewMode));
}

}  // namespace

RAMReference DatebookSearchResult_NewNear(RAMReference near, const NewDatebookSearchResultParameters& parameters) {
  // The structure travels as a host address in an argument word, which the Init entry turns back
  // into a pointer. Its layout must therefore be the same on both sides.
  return Object_NewNear(kDatebookSearchResultClass, near, HostWord(&parameters));
}

void DatebookSearchResult_DisplaySearchResult(RAMReference self, RAMReference criteria) {
  const RAMReference where = Where(self), what = What(self), task = TaskOf(self);
  if (OnTaskView(self)) {
    // The page the object was found on, and the object on it.
    const RAMReference scene(Send(where, operation_EnclosingScene));
    if (Exists(scene)) Send(scene, operation_GoTo);
    Send(where, operation_SetViewMode, Arguments(ReadWordField(self, _DatebookSearchResult_viewMode_fixedOffset_)));
    Send(where, operation_SetIndexedDate, Arguments(ReadWordField(self, _DatebookSearchResult_viewDate_fixedOffset_), 1u));
    if (Exists(what)) Send(what, operation_DrawAttentionTo);
    return;
  }
  // A vanished item does not end the display: the window and the object found are still tried,
  // each after its own test.
  if (Task_Exists(task)) Task_GoTo(task);
  // The place may also be nil or something other than a window, in which case there is nothing to
  // show here.
  if (Exists(where) && Object_Implements(where, kWindowClass)) Send(where, operation_Show);
  if (!Exists(what)) return;
  // An object that can itself be a search result gets the criteria, so it can display the match in
  // its own way. Others are merely pointed out.
  if (Object_Implements(what, kCanBeSearchResultClass))
    Send(what, operation_DisplaySearchResult, Arguments(criteria.Value()));
  else
    Send(what, operation_DrawAttentionTo);
}

bool DatebookSearchResult_IsValid(RAMReference self) {
  const RAMReference what = What(self);
  // Operations answer in a whole word, but a truth value is taken from its low byte.
  if (!Exists(what) || (Send(what, operation_IsValid) & 0xFF) == 0) return false;
  // A match in the notes of a destroyed item is invalid even while the object found exists,
  // whereas a match on a living task view page needs no item.
  if (!Task_Exists(TaskOf(self)) && !OnTaskView(self)) return false;
  // The inherited check can still refuse a result that passed the tests above.
  return (Inherited(self, operation_IsValid) & 0xFF) != 0;
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ResultCode(uint32_t slot) { return datebook_view_code_words::kDatebookSearchResult.Word(slot); }

// The answer of the item, else of the object found.
uint32_t OfTaskOrFound(RAMReference self, OperationNumber operation) {
  // The item is preferred because it stands for the whole entry. With neither item nor object
  // left, the answer is 0.
  const RAMReference task = TaskOf(self);
  if (Task_Exists(task)) return Send(task, operation);
  return Exists(What(self)) ? Send(What(self), operation) : 0;
}

constexpr NamedMethod kOperations[] = {
    {operation_Init,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Init(Ref(s), P<const NewDatebookSearchResultParameters>(a.words[0])), 0;
     },
     "DatebookSearchResult_Init"},
    {operation_ContentDescription,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference task = TaskOf(Ref(s));
       if (Task_Exists(task)) return Send(task, operation_ContentDescription);
       const RAMReference what = What(Ref(s));
       // The object describes its location with the place it was found in as the argument. This is
       // the fallback when the item is gone or there never was one.
       return Exists(what) ? Send(what, operation_LocationDescription, Arguments(Where(Ref(s)).Value())) : 0;
     },
     "DatebookSearchResult_ContentDescription"},
    {operation_TinyImage, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OfTaskOrFound(Ref(s), operation_TinyImage); },
     "DatebookSearchResult_TinyImage"},
    {operation_DateAsText,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference task = TaskOf(Ref(s));
       if (Task_Exists(task)) return Send(task, operation_DateAsText);
       // Without an item, the date recorded in the result is turned into text.
       return DateAsTextWithFormat(int32_t(ReadWordField(Ref(s), _DatebookSearchResult_viewDate_fixedOffset_)), 0).Value();
     },
     "DatebookSearchResult_DateAsText"},
    {operation_DisplaySearchResult,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DatebookSearchResult_DisplaySearchResult(Ref(s), Ref(a.words[0])), 0;
     },
     "DatebookSearchResult_DisplaySearchResult"},
    {operation_IsValid, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DatebookSearchResult_IsValid(Ref(s)) ? 1 : 0; },
     "DatebookSearchResult_IsValid"},
    {operation_DoneListingSearchResult,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The object found is read and told before the result is destroyed, because the reference
       // to it is held in the result's own field. Nothing may use the result after Object_Destroy.
       const RAMReference what = What(Ref(s));
       if (Exists(what) && Object_Implements(what, kCanBeSearchResultClass)) Send(what, operation_DoneListingSearchResult);
       Object_Destroy(Ref(s));
       return 0;
     },
     "DatebookSearchResult_DoneListingSearchResult"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kDatebookSearchResult.Size());

}  // namespace

std::span<const SystemMethod> DatebookSearchResultOperations() {
  // The entries are sorted while compiling and kept in static storage, so the returned span stays
  // valid after the call.
  static constexpr auto entries = datebook_methods::Entries(kOperations, ResultCode(0));
  return entries;
}

void InstallDatebookSearchResultRoutines() { datebook_methods::Register(kOperations, ResultCode(0)); }
