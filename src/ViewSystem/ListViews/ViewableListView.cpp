/*
 * Fills a list view with the subviews of another view while it is shown. AboutToShow gathers them
 * into the inherited list field, then sizes the view, and a window directly around it, from the
 * total row height before the inherited showing runs. AboutToHide empties that same list;
 * AboutToShow does not clear it, so the two must alternate for each showing to start with an empty
 * list. RowHeight sets a floor under the inherited height.
 */
#include "ViewSystem/ListViews/ViewableListView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ViewableListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ViewableListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kViewableListViewClass == ViewableListView_);

namespace {

using namespace list_views;

constexpr ClassNumber kWindowClass{178};
// Rows are at least 26 pixels high.
constexpr int32_t kLeastRowHeight = 6656;

// Names this class rather than the receiver's own, so that the inherited method is looked for
// above this one even when the receiver is of a subclass.
ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kViewableListViewClass, self.Value(), operation, arguments);
}
// A list made here goes into the field at once, so that AboutToHide empties the same one and later
// showings reuse it.
RAMReference WorkingList(RAMReference self) {
  RAMReference list = ReadReferenceField(self, _ListView_list_fixedOffset_);
  if (!Exists(list)) {
    list = ObjectList_NewList();
    WriteReferenceField(self, _ListView_list_fixedOffset_, list);
  }
  return list;
}
// Called back for each subview; the untyped pointer is the address of the local reference in
// AboutToShow, so it holds good just for the length of that walk.
uint32_t AddSubview(RAMReference subview, void* list) {
  Send(*static_cast<RAMReference*>(list), operation_AddTo, Arguments(subview.Value()));
  return 0;
}

void AboutToShow(RAMReference self) {
  RAMReference list = WorkingList(self);
  const RAMReference listSuper = ReadReferenceField(self, _ViewableListView_listSuper_fixedOffset_);
  // Without a listSuper nothing is added, but the sizing below still takes place.
  if (Exists(listSuper)) Viewable_ShallowEachSubview(listSuper, AddSubview, &list);
  // Tall enough for every row (the title bands take no room yet).
  Box content{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  // The width stays as it is and the height is replaced. It is asked for after the gathering,
  // since it depends on the rows: three rows of 6656 with nothing added come to 19968.
  const Dot size{content.right - content.left, int32_t(Ask(self, operation_TotalHeight))};
  Send(self, operation_SetContentSize, Arguments(HostWord(&size)));
  const RAMReference window = Viewable_Superview(self);
  // Just the direct superview is tested; a window further out keeps its size.
  if (Exists(window) && Object_Implements(window, kWindowClass)) {
    Send(window, operation_SetContentSize, Arguments(HostWord(&size)));
    const Dot origin{0, 0};
    Send(self, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
}

using namespace graphics_routines;
using list_views_code_words::ViewableListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), ViewableListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The list object stays in the field for the next showing.
       EmptyList(ReadReferenceField(Ref(s), _ListView_list_fixedOffset_));
       return Inherited(Ref(s), operation_AboutToHide, a);
     }},
    {operation_RowHeight.Value(), ViewableListViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Compared as signed numbers, so a negative height is raised too. With 256 units to the
       // pixel, an inherited 5120 (20 pixels) becomes 6656, while 7680 (30 pixels) stays.
       return uint32_t(std::max(int32_t(uint32_t(Inherited(Ref(s), operation_RowHeight, a))), kLeastRowHeight));
     }},
    {operation_AboutToShow.Value(), ViewableListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AboutToShow(Ref(s));
       return Inherited(Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ViewableListView_AboutToHide", ViewableListViewCode(0)},
    {"ViewableListView_RowHeight", ViewableListViewCode(1)},
    {"ViewableListView_AboutToShow", ViewableListViewCode(2)},
};

}  // namespace

std::span<const SystemMethod> ViewableListViewOperations() { return kOperationMethods; }

void EnterViewableListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
