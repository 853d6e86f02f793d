/*
 * Links a page's word list to the list view in the page's installed form, adds new entries to that
 * list, and toggles the window of the list's limits. When the form comes into use, the list is
 * handed to the view; a new entry later goes into the list first and is then selected and opened
 * for editing through the same view. The view is looked up afresh each time and not stored, so a
 * changed form needs no bookkeeping here. The limits window is one shared global, pointed at the
 * page's list each time it is shown.
 */
#include "ViewSystem/Books/BookOfListsPage.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/AttributeEditors/AttributeWindow.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/ListViews/ListView.h"

#define TAVEL_GENERATED_HEADER "BookOfListsPage.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookOfListsPage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookOfListsPageClass == BookOfListsPage_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iWordListLimitsWindow;

using namespace books_asking;

namespace {

// The offset just past this class's own fields, against which HasFieldsOf checks an object before
// its list field is read.
constexpr uint32_t kFieldsEnd = _BookOfListsPage_fixedOffset_ + _BookOfListsPage_leafSize_;

}  // namespace

RAMReference BookOfListsPage_List(RAMReference page) {
  return HasFieldsOf(page, kBookOfListsPageClass, kFieldsEnd) ? ReadReferenceField(page, _BookOfListsPage_list_fixedOffset_)
                                                              : nilObject;
}

RAMReference BookOfListsPage_FormListView(RAMReference page) {
  const RAMReference form = Card_InstalledForm(page);
  if (!Exists(form)) return nilObject;
  // The callback answers a list view's own reference value and 0 for other views. The nonzero
  // answer ends the walk and becomes the result, so a form without a list view gives a reference
  // made from 0.
  return RAMReference(Viewable_EachSubview(
      form, [](RAMReference v, void*) -> uint32_t { return Is(v, kListViewClass) ? v.Value() : 0; }, nullptr));
}

void BookOfListsPage_CreateEntry(RAMReference page) {
  const RAMReference list = BookOfListsPage_List(page);
  if (!Exists(list) || !Exists(iNewEntryText)) return;
  // The entry is a copy, so naming it leaves the shared iNewEntryText as it was for the next one.
  const RAMReference entry = Object_CopyNear(iNewEntryText, list);
  if (!Exists(entry)) return;
  Send(list, operation_AddTo, Arguments(entry.Value()));
  const RAMReference view = BookOfListsPage_FormListView(page);
  // The entry is in the list by now and stays there even if no form view is found; only the
  // selecting and the editing are left out.
  if (!Exists(view)) return;
  Send(view, operation_SetSelected, Arguments(entry.Value()));
  Send(view, operation_EditName, Arguments(entry.Value()));
}

void BookOfListsPage_ShowOrHideLimitsWindow(RAMReference page) {
  if (!Exists(iWordListLimitsWindow)) return;
  if (Viewable_OnScreen(iWordListLimitsWindow)) {
    Send(iWordListLimitsWindow, operation_Hide);
    return;
  }
  // The target is set before the window shows, so that it opens on this page's list and not on
  // that of the page that used it last. While the window is up, a call from another page hides it
  // and does not retarget it.
  Send(iWordListLimitsWindow, operation_SetTarget, Arguments(BookOfListsPage_List(page).Value()));
  Send(iWordListLimitsWindow, operation_Show);
}

namespace {

using namespace graphics_routines;
using books_code_words::BookOfListsPageCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_CreateEntry.Value(), BookOfListsPageCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookOfListsPage_CreateEntry(Ref(s));
       return 0;
     }},
    {operation_List.Value(), BookOfListsPageCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BookOfListsPage_List(Ref(s)).Value(); }},
    {operation_BeginUsingForm.Value(), BookOfListsPageCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord began = InheritedFrom(kBookOfListsPageClass, Ref(s), operation_BeginUsingForm, a);
       // Only the low byte of the answer carries the yes or no: 0x100 counts as no, 0x101 as yes.
       // The full word is still what the caller gets back.
       if ((began & 0xFF) == 0) return began;
       // The form is looked up only after the inherited operation has agreed, since the view is
       // found through the page's installed form.
       const RAMReference view = BookOfListsPage_FormListView(Ref(s));
       if (Exists(view)) ListView_SetList(view, BookOfListsPage_List(Ref(s)));
       return began;
     }},
    {operation_ShowOrHideLimitsWindow.Value(), BookOfListsPageCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookOfListsPage_ShowOrHideLimitsWindow(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookOfListsPage_CreateEntry", BookOfListsPageCode(0)},
    {"BookOfListsPage_List", BookOfListsPageCode(1)},
    {"BookOfListsPage_BeginUsingForm", BookOfListsPageCode(2)},
    {"BookOfListsPage_ShowOrHideLimitsWindow", BookOfListsPageCode(3)},
};

// Ties the name to the address of the global, so that the reference can be filled in from outside;
// until then it is nil, which is why its users test it with Exists.
const ImageIndexical kIndexicals[] = {
    {"iWordListLimitsWindow", &iWordListLimitsWindow},
};

}  // namespace

std::span<const SystemMethod> BookOfListsPageOperations() { return kMethods; }

void EnterBookOfListsPageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
