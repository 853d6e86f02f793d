#include "ViewSystem/ListViews/ListView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kListViewClass == ListView_);

namespace {

using namespace grid_view_flags;

constexpr ClassNumber kHasIndexingClass{81};
// A row showing tiny images is at least 26 pixels high.
constexpr int32_t kTinyImageRowHeight = 6656;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(Send(object, operation, arguments));
}
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(kListViewClass, self.Value(), operation, arguments));
}
bool Flag(RAMReference self, uint32_t mask) { return (ReadWordField(self, _GridView_flags_fixedOffset_) & mask) != 0; }
uint32_t ColumnCount(RAMReference self) { return Ask(self, operation_ColumnCount); }
RAMReference ListField(RAMReference self) { return ReadReferenceField(self, _ListView_list_fixedOffset_); }
// An indexical or a live object can be observed.
bool Observable(RAMReference list) { return !list.IsNil() && (Object_IsIndexical(list) || Exists(list)); }
RAMReference Resolved(RAMReference object) {
  if (object.IsNil()) return nilObject;
  const RAMReference direct = Object_DirectID(object);
  return Exists(direct) ? direct : nilObject;
}
bool Indexed(RAMReference list) { return Exists(list) && Object_Implements(list, kHasIndexingClass); }
uint32_t CountOf(RAMReference list) { return Exists(list) ? Ask(list, operation_Count) : 0; }
RAMReference ElementAt(RAMReference list, uint32_t index) {
  if (index == 0 || index > CountOf(list)) return nilObject;
  return RAMReference(Ask(list, operation_At, Arguments(index)));
}
// The index of the element in the list by direct identity; 0 when absent.
uint32_t IndexOf(RAMReference list, RAMReference element) {
  const uint32_t n = CountOf(list);
  for (uint32_t i = 1; i <= n; ++i)
    if (Resolved(ElementAt(list, i)) == element) return i;
  return 0;
}

// When the first row lies past the rows (the list shrank), back to the
// beginning.
void ResetScrollIfPastEnd(RAMReference self) {
  const uint32_t rows = ListView_RowCount(self);
  if (GridView_FirstRow(self) < rows) return;
  Box first{}, content{};
  GridView_RowBounds(self, GridView_FirstRow(self), &first, true);
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  if (rows == 0 || first.top < content.bottom) Send(self, operation_ScrollToBeginning);
}

}  // namespace

RAMReference ListView_List(RAMReference self) {
  if (Flag(self, kUseContainerList)) {
    RAMReference owner(Ask(self, operation_EnclosingCard));
    if (!Exists(owner)) owner = Viewable_Superview(self);
    return Exists(owner) ? RAMReference(Ask(owner, operation_List)) : nilObject;
  }
  return ListField(self);
}

void ListView_SetList(RAMReference self, RAMReference list) {
  const RAMReference old = ListField(self);
  if (!old.IsNil()) GridView_SetSelectedCell(self, 0, 0);
  if (Viewable_OnScreen(self)) {
    if (Observable(old)) Object_Observe(self, kListViewClass, old, false);
    if (Observable(list)) Object_Observe(self, kListViewClass, list, true);
  }
  WriteReferenceField(self, _ListView_list_fixedOffset_, list);
  Send(self, operation_ScrollToBeginning);
  Send(self, operation_DirtyContent);
}

uint32_t ListView_RowCount(RAMReference self) {
  const uint32_t n = CountOf(ListView_List(self));
  if (Flag(self, kUseListElementPerCell) && n >= 2) {
    const uint32_t columns = std::max(ColumnCount(self), 1u);
    return (n - 1) / columns + 1;
  }
  return n;
}

uint32_t ListView_CellToIndex(RAMReference self, uint32_t column, uint32_t row) {
  if (row == 0) return 0;
  if (!Flag(self, kUseListElementPerCell)) return row;
  if (column == 0) return 0;
  return column + (row - 1) * ColumnCount(self);
}

void ListView_IndexToCell(RAMReference self, uint32_t index, uint32_t* column, uint32_t* row) {
  uint32_t c = 0, r = index;
  if (Flag(self, kUseListElementPerCell)) {
    const uint32_t columns = std::max(ColumnCount(self), 1u);
    const uint32_t q = (index - 1) / columns;
    r = q + 1;
    c = index - q * columns;
  }
  if (column != nullptr) *column = c;
  if (row != nullptr) *row = r;
}

RAMReference ListView_Selected(RAMReference self) {
  const uint32_t index = ListView_CellToIndex(self, ReadWordField(self, _GridView_selectedColumn_fixedOffset_),
                                              ReadWordField(self, _GridView_selectedRow_fixedOffset_));
  const RAMReference list = ListView_List(self);
  if (index == 0 || !Indexed(list)) return nilObject;
  return ElementAt(list, index);
}

void ListView_SetSelected(RAMReference self, RAMReference element) {
  const RAMReference list = ListView_List(self);
  if (element.IsNil() && Flag(self, kAlwaysOneSelected) && Indexed(list)) element = ElementAt(list, 1);
  element = Resolved(element);
  const uint32_t index = element.IsNil() ? 0 : IndexOf(list, element);
  if (index == 0) {
    GridView_SetSelectedCell(self, 0, 0);
  } else {
    uint32_t c = 0, r = 0;
    ListView_IndexToCell(self, index, &c, &r);
    if (r != 0) {
      if (Flag(self, kUseListElementPerCell) && (c < GridView_FirstColumn(self) || c > GridView_LastColumn(self)))
        GridView_SetFirstColumn(self, c);
      if (r < GridView_FirstRow(self) || r > GridView_LastRow(self)) GridView_SetFirstRow(self, r);
    }
    GridView_SetSelectedCell(self, c, r);
  }
  if (Flag(self, kConfirmOnSelect)) Send(self, operation_Confirm);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::ListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), ListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const RAMReference list = ListField(self);
       if (Exists(self) && !list.IsNil() && Resolved(Ref(a.words[0])) == Resolved(list)) {
         if ((W(a.words[1]) & 0xFF) != 0) {
           // A list that goes away is dropped; an indexical may name
           // another one later.
           if (!Object_IsIndexical(list)) ListView_SetList(self, nilObject);
         } else {
           if (CountOf(list) == 0) Send(self, operation_ScrollToBeginning);
           Send(self, operation_DirtyContent);
           ResetScrollIfPastEnd(self);
           Object_NoticeChange(self);
         }
       }
       return Inherited(self, operation_Notice, a);
     }},
    {operation_GoTo.Value(), ListViewCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t row = ReadWordField(self, _GridView_selectedRow_fixedOffset_);
       Send(self, operation_ShowRow, Arguments(row));
       const RAMReference element = ElementAt(ListView_List(self), row);
       if (Exists(element)) Send(element, operation_GoTo);
       return 0;
     }},
    {operation_List.Value(), ListViewCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListView_List(Ref(s)).Value(); }},
    {operation_SetList.Value(), ListViewCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_SetList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), ListViewCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t answer = Inherited(Ref(s), operation_AboutToHide, a);
       const RAMReference list = ListField(Ref(s));
       if (Observable(list)) Object_Observe(Ref(s), kListViewClass, list, false);
       return answer;
     }},
    {operation_Selected.Value(), ListViewCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListView_Selected(Ref(s)).Value(); }},
    {operation_SetSelected.Value(), ListViewCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_SetSelected(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_RowCount.Value(), ListViewCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ListView_RowCount(Ref(s)); }},
    {operation_RowHeight.Value(), ListViewCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       int32_t height = int32_t(Inherited(Ref(s), operation_RowHeight, a));
       if (Ask(Ref(s), operation_ColumnKey, Arguments(1u)) == operation_TinyImage.Value())
         height = std::max(height, kTinyImageRowHeight);
       return uint32_t(height);
     }},
    {operation_CellToIndex.Value(), ListViewCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ListView_CellToIndex(Ref(s), W(a.words[0]), W(a.words[1]));
     }},
    {operation_IndexToCell.Value(), ListViewCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_IndexToCell(Ref(s), W(a.words[0]), P<uint32_t>(a.words[1]), P<uint32_t>(a.words[2]));
       return 0;
     }},
    {operation_ConstantRowHeight.Value(), ListViewCode(11), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_Confirm.Value(), ListViewCode(12), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_UseBuiltInScrollArrows.Value(), ListViewCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(Ref(s), kListViewArrow) ? 1 : 0; }},
    {operation_AboutToShow.Value(), ListViewCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t answer = Inherited(self, operation_AboutToShow, a);
       if (Flag(self, kAlwaysOneSelected) && ListView_Selected(self).IsNil()) {
         DontDirty();
         ListView_SetSelected(self, nilObject);
         DoDirty();
       }
       const RAMReference list = ListField(self);
       if (Observable(list)) Object_Observe(self, kListViewClass, list, true);
       Send(self, operation_DirtyContent);
       ResetScrollIfPastEnd(self);
       return answer;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ListView_Notice", ListViewCode(0)},        {"ListView_GoTo", ListViewCode(1)},
    {"ListView_List", ListViewCode(2)},          {"ListView_SetList", ListViewCode(3)},
    {"ListView_AboutToHide", ListViewCode(4)},   {"ListView_Selected", ListViewCode(5)},
    {"ListView_SetSelected", ListViewCode(6)},   {"ListView_RowCount", ListViewCode(7)},
    {"ListView_RowHeight", ListViewCode(8)},     {"ListView_CellToIndex", ListViewCode(9)},
    {"ListView_IndexToCell", ListViewCode(10)},  {"ListView_ConstantRowHeight", ListViewCode(11)},
    {"ListView_Confirm", ListViewCode(12)},      {"ListView_UseBuiltInScrollArrows", ListViewCode(13)},
    {"ListView_AboutToShow", ListViewCode(14)},
};

}  // namespace

std::span<const SystemMethod> ListViewOperations() { return kOperationMethods; }

void EnterListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
