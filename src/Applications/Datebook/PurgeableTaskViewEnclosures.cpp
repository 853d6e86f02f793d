/*
 * Offers the views stored on a task view's pages for purging, one proxy object per page.
 * TaskView_SearchForSuggestions collects the pages, makes a proxy for each and hands it to the
 * purge handler. A proxy keeps only the page's date and mode beside its container, device and
 * class restriction. Each looks the page's list up again from these whenever it runs, and GoTo
 * uses them to bring the page into view.
 */
#include "Applications/Datebook/PurgeableTaskViewEnclosures.h"

#include <algorithm>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PurgeableTaskViewEnclosures.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kPurgeableTaskViewEnclosuresClass == PurgeableTaskViewEnclosures_);

namespace {

using namespace datebook_view_asking;

// Each takes this number, like 0, to mean no restriction on class.
constexpr ClassNumber kAnyViewClass{37};

}  // namespace

int32_t PurgeableTaskViewEnclosures_ViewDate(RAMReference self) {
  return int32_t(ReadWordField(self, _PurgeableTaskViewEnclosures_viewDate_fixedOffset_));
}
uint32_t PurgeableTaskViewEnclosures_ViewMode(RAMReference self) {
  return ReadWordField(self, _PurgeableTaskViewEnclosures_viewMode_fixedOffset_);
}
// The date is stored as an unsigned word and cast back by ViewDate, so a negative date survives
// the round trip.
void PurgeableTaskViewEnclosures_SetPage(RAMReference self, int32_t date, uint32_t mode) {
  WriteWordField(self, _PurgeableTaskViewEnclosures_viewDate_fixedOffset_, uint32_t(date));
  WriteWordField(self, _PurgeableTaskViewEnclosures_viewMode_fixedOffset_, mode);
}

// Calls the function for each stored view of the page that can be deleted, frees memory on the
// device and passes the class restriction. The first non-zero answer ends the walk and is
// returned. 0 means that the walk ran to its end, or that the container is no task view or there
// is no function.
uint32_t PurgeableTaskViewEnclosures_Each(RAMReference self, ObjectFunction function, void* parameters) {
  const RAMReference view = PurgeableContents_Container(self);
  if (!Exists(view) || !Object_Implements(view, kTaskViewClass) || function == nullptr) return 0;
  const RAMReference device = PurgeableContents_ContainerDevice(self);
  const ClassNumber restriction = PurgeableContents_ClassRestriction(self);
  const bool any = restriction.Value() == 0 || restriction == kAnyViewClass;
  const RAMReference stored =
      TaskView_StoredViewableList(view, PurgeableTaskViewEnclosures_ViewDate(self), PurgeableTaskViewEnclosures_ViewMode(self));
  // Elements copies the references before the walk, so the function may change the list meanwhile;
  // a view destroyed by an earlier call is then skipped by the Exists test.
  for (const RAMReference viewable : Elements(stored)) {
    // Only the low byte of the answer word is taken as the yes or no.
    if (!Exists(viewable) || (Send(viewable, operation_CanDeleteDeep) & 0xFF) == 0) continue;
    if (!Object_DestroyWillFreeMemory(viewable, device)) continue;
    // The class must be equal: a view of a subclass of the restriction is passed over.
    if (!any && Object_ClassNumberOfObjectIgnoreScript(viewable) != restriction) continue;
    if (const uint32_t answer = function(viewable, parameters); answer != 0) return answer;
  }
  return 0;
}

// Goes to the nearest enclosing scene only, then sets the view to the proxy's mode and date.
// Without a scene above, the page is still set. GoToVia runs this too and reads none of its
// arguments.
void PurgeableTaskViewEnclosures_GoTo(RAMReference self) {
  const RAMReference view = PurgeableContents_Container(self);
  if (!Exists(view) || !Object_Implements(view, kTaskViewClass)) return;
  for (RAMReference above = Viewable_Superview(view); Exists(above); above = Viewable_Superview(above))
    if (Object_Implements(above, Scene_)) {
      Send(above, operation_GoTo);
      break;
    }
  TaskView_SetViewMode(view, PurgeableTaskViewEnclosures_ViewMode(self));
  TaskView_SetIndexedDate(view, PurgeableTaskViewEnclosures_ViewDate(self));
}

bool PurgeableTaskViewEnclosures_IsContainerPurgeable(RAMReference container) {
  return Exists(container) && Object_Implements(container, kTaskViewClass);
}

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingDatebookViewables;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingOldDatebookViewables;

// Collects the pages that can be offered, and tidies the view on the way: a page with no existing
// view left loses its entry in both lists. The lists run in parallel, entry i of the dates
// belonging to entry i of the views, so they must be shortened together.
std::vector<TaskViewPage> TaskView_SuggestionPages(RAMReference view, bool oldOnly) {
  std::vector<TaskViewPage> pages;
  const RAMReference lists = task_view_fields::ViewableLists(view), dates = task_view_fields::ViewableDates(view);
  if (!Exists(lists) || !Exists(dates)) return pages;
  const int32_t today = LocalDate();
  // The counts are asked anew each round because removals shrink the lists. After entry 2 is
  // removed the old entry 3 stands at 2, so i moves on only past a page that stays.
  for (uint32_t i = 1; i <= list_calls::Count(lists) && i <= list_calls::Count(dates);) {
    const RAMReference stored = list_calls::At(lists, i);
    const std::vector<RAMReference> views = Elements(stored);
    // A nil or empty list gives no elements and so counts as an empty page too.
    if (std::none_of(views.begin(), views.end(), Exists)) {
      // The walk goes on at the same place.
      if (Exists(stored)) Object_Destroy(stored);
      list_calls::RemoveAt(lists, i);
      list_calls::RemoveAt(dates, i);
      continue;
    }
    TaskViewPage page{};
    DateKeyToDateAndMode(list_calls::IntegerAt(dates, i), &page.date, &page.mode);
    // With today at 100, page 93 is old enough and page 94 is not. The sum is done in 64 bits so
    // that taking 7 off a very low date cannot overflow. The delete question goes to the whole
    // stored list, not to its views one by one.
    if ((!oldOnly || int64_t(page.date) <= int64_t(today) - 7) && (Send(stored, operation_CanDeleteDeep) & 0xFF) != 0)
      pages.push_back(page);
    ++i;
  }
  return pages;
}

namespace {

// Keeps the first view it is given; answering 1 makes Each stop there.
uint32_t TakeOne(RAMReference viewable, void* parameters) {
  *static_cast<RAMReference*>(parameters) = viewable;
  return 1;
}

}  // namespace

// Makes the transient proxy for one page. Container, device, restriction and page are what Each
// reads, so they are filled in before the proxy is asked for its size or walked.
RAMReference TaskView_NewPageEnclosures(RAMReference view, RAMReference containerDevice, RAMReference purgeHandler,
                                        TaskViewPage page) {
  const RAMReference proxy = Object_NewTransient(kPurgeableTaskViewEnclosuresClass, 0);
  WriteReferenceField(proxy, purgeable_contents_fields::kContainer, view);
  WriteReferenceField(proxy, purgeable_contents_fields::kContainerDevice, containerDevice);
  WriteReferenceField(proxy, purgeable_contents_fields::kPurgeHandler, purgeHandler);
  WriteClassSelectorField(proxy, purgeable_contents_fields::kClassRestriction, kAnyViewClass);
  PurgeableTaskViewEnclosures_SetPage(proxy, page.date, page.mode);
  Send(proxy, operation_CalculateMemorySize);
  // For a count of one, the restriction is narrowed from any view to that view's own class, which
  // Each still lets through. If Each finds none, one stays nil and the restriction is left open.
  if (PurgeableContents_DestroyCount(proxy) == 1) {
    RAMReference one = nilObject;
    PurgeableTaskViewEnclosures_Each(proxy, TakeOne, &one);
    if (Exists(one))
      WriteClassSelectorField(proxy, purgeable_contents_fields::kClassRestriction,
                              Object_ClassNumberOfObjectIgnoreScript(one));
  }
  return proxy;
}

void TaskView_SearchForSuggestions(RAMReference view, RAMReference purgeHandler, RAMReference containerDevice,
                                   bool oldOnly) {
  // The page list is complete before the first suggestion is sent, so whatever the handler does to
  // the view's lists cannot upset this loop.
  for (const TaskViewPage& page : TaskView_SuggestionPages(view, oldOnly))
    Send(purgeHandler, operation_AddSuggestion,
         Arguments(TaskView_NewPageEnclosures(view, containerDevice, purgeHandler, page).Value()));
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord Code(uint32_t slot) { return datebook_view_code_words::kPurgeableTaskViewEnclosures.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_Each,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgeableTaskViewEnclosures_Each(Ref(s), HostPointer<ObjectFunction>(a.words[0]),
                                               HostPointer<void*>(a.words[1]));
     },
     "PurgeableTaskViewEnclosures_Each"},
    {operation_GoTo,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PurgeableTaskViewEnclosures_GoTo(Ref(s));
       return 0;
     },
     "PurgeableTaskViewEnclosures_GoTo"},
    {operation_GoToVia,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PurgeableTaskViewEnclosures_GoTo(Ref(s));
       return 0;
     },
     "PurgeableTaskViewEnclosures_GoToVia"},
    {operation_DateAsText,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return TaskView_DateRangeAsText(PurgeableTaskViewEnclosures_ViewDate(Ref(s)),
                                       PurgeableTaskViewEnclosures_ViewMode(Ref(s)), false)
           .Value();
     },
     "PurgeableTaskViewEnclosures_DateAsText"},
};
// Strictly less, because the class operation needs a slot of its own: four methods and that one
// use five of the six words, 46704 to 46708.
static_assert(std::size(kOperations) < datebook_view_code_words::kPurgeableTaskViewEnclosures.Size());

}  // namespace

std::span<const SystemMethod> PurgeableTaskViewEnclosuresOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, Code(0));
  return entries;
}

void InstallPurgeableTaskViewEnclosuresRoutines() {
  datebook_methods::Register(kOperations, Code(0));
  // The class operation takes the word after the methods'.
  const CodeWord classCode = Code(uint32_t(std::size(kOperations)));
  // Being a class operation, it ignores the receiver and takes the container to test from the
  // first argument.
  NativeCodeTable::RegisterSystemRoutine(classCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    return PurgeableTaskViewEnclosures_IsContainerPurgeable(Ref(a.words[0])) ? 1 : 0;
  });
  NativeCodeTable::RegisterRoutineName("PurgeableTaskViewEnclosures_IsContainerPurgeable", classCode);
  static const ImageIndexical kIndexicals[] = {{"iCheckingDatebookViewables", &iCheckingDatebookViewables},
                                               {"iCheckingOldDatebookViewables", &iCheckingOldDatebookViewables}};
  RegisterImageIndexicals(kIndexicals);
}
