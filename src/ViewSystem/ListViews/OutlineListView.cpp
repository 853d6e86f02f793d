/*
 * Shows headings with their sub-items by flattening both into the plain list that the inherited
 * list view displays. That list is filled when the view is about to show, refilled when a notice
 * says the headings changed, and emptied when the view hides; the headings are observed over the
 * same stretch. Drawing tells the two kinds of row apart by looking the element up in the
 * headings, so nothing about a row's kind is stored in the list.
 */
#include "ViewSystem/ListViews/OutlineListView.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"

#define TAVEL_GENERATED_HEADER "OutlineListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OutlineListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kOutlineListViewClass == OutlineListView_);

namespace {

using namespace list_views;

ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kOutlineListViewClass, self.Value(), operation, arguments);
}
RAMReference Headings(RAMReference self) { return ReadReferenceField(self, _OutlineListView_headings_fixedOffset_); }
// This is the list view's own list field, so whatever is put into this list is what the inherited
// code shows.
RAMReference WorkingList(RAMReference self) { return ReadReferenceField(self, _ListView_list_fixedOffset_); }
// A search by identity through the headings. An object that is a heading and is also gathered as a
// sub-item therefore counts as a heading in both rows.
bool IsHeading(RAMReference self, RAMReference element) { return IndexOf(Headings(self), element) != 0; }
void WatchHeadings(RAMReference self, bool on) {
  const RAMReference headings = Headings(self);
  // An indexical is accepted even if it names no object at the moment; any other reference must
  // lead to an existing object.
  if (!headings.IsNil() && (Object_IsIndexical(headings) || Exists(headings)))
    Object_Observe(self, kOutlineListViewClass, headings, on);
}

}  // namespace

void OutlineListView_SubItems(RAMReference self, uint32_t index, RAMReference into) {
  const RAMReference heading = ElementAt(Headings(self), index);
  const uint32_t collect = ReadWordField(self, _OutlineListView_collectOperation_fixedOffset_);
  // A collect operation of 0 means that nothing is gathered, so the list then holds the bare
  // headings.
  if (!Exists(heading) || collect == 0 || !Exists(into)) return;
  const RAMReference gathered = Object_NewTransient(kAlphabeticalListClass, 0);
  // The heading is handed the empty list and fills it by the operation whose number the view's
  // field holds. The order of the sub-items comes from the alphabetical list, not from the order
  // in which the heading adds them.
  Object_OperationByNumberPassObject(heading, OperationNumber(collect), gathered);
  const uint32_t n = CountOf(gathered);
  // For heading index 2 with three sub-items, the insertions go to positions 3, 4 and 5, directly
  // after the heading. This holds only while the heading still stands at position `index` of the
  // list.
  for (uint32_t i = 1; i <= n; ++i) Send(into, operation_AddAt, Arguments(index + i, ElementAt(gathered, i).Value()));
  EmptyList(gathered);
  Object_Destroy(gathered);
}

void OutlineListView_SynchronizeOutline(RAMReference self) {
  // The list object is made on first use and then kept; later rebuilds empty and refill the same
  // object.
  RAMReference list = WorkingList(self);
  if (!Exists(list)) {
    list = ObjectList_NewList();
    WriteReferenceField(self, _ListView_list_fixedOffset_, list);
  }
  EmptyList(list);
  const RAMReference headings = Headings(self);
  const uint32_t n = CountOf(headings);
  // Since the list was just emptied, heading i lands at position i, which the insertion of the
  // sub-items depends on.
  for (uint32_t i = 1; i <= n; ++i) Send(list, operation_AddLast, Arguments(ElementAt(headings, i).Value()));
  // From the last heading back, so that each heading is still at its own
  // index when its sub-items go in after it.
  for (uint32_t i = n; i >= 1; --i) Send(self, operation_SubItems, Arguments(i, list.Value()));
  Send(self, operation_DirtyContent);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::OutlineListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), OutlineListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Direct identities are compared, so the notice matches even if the field holds an
       // indexical for the headings. A nonzero second word skips the rebuild, and the inherited
       // handling follows in either case.
       const RAMReference headings = Headings(Ref(s));
       if (!headings.IsNil() && Object_DirectID(Ref(a.words[0])) == Object_DirectID(headings) &&
           (W(a.words[1]) & 0xFF) == 0)
         OutlineListView_SynchronizeOutline(Ref(s));
       return Inherited(Ref(s), operation_Notice, a);
     }},
    {operation_AboutToHide.Value(), OutlineListViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the elements are dropped; the list object stays in the field for the next time the
       // view is shown.
       EmptyList(WorkingList(Ref(s)));
       WatchHeadings(Ref(s), false);
       return Inherited(Ref(s), operation_AboutToHide, a);
     }},
    {operation_DrawCell.Value(), OutlineListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t index = Ask(self, operation_CellToIndex, Arguments(W(a.words[0]), W(a.words[1])));
       const RAMReference element = ElementAt(WorkingList(self), index);
       // A cell beyond the end of the list has no element and is left to the inherited drawing, as
       // headings are.
       if (element.IsNil() || IsHeading(self, element)) return Inherited(self, operation_DrawCell, a);
       // A sub-item: in its own style, indented, the cell style put back
       // afterwards whatever happens.
       const RAMReference cellStyle = ReadReferenceField(self, _GridView_cellTextStyle_fixedOffset_);
       // The inherited drawing takes its style from this field, so the sub-item style is put there
       // for the length of one call.
       WriteReferenceField(self, _GridView_cellTextStyle_fixedOffset_,
                           ReadReferenceField(self, _OutlineListView_subItemTextStyle_fixedOffset_));
       // The indent is applied to a copy, so the caller's box keeps its left edge.
       Box box = *P<const Box>(a.words[2]);
       box.left += int32_t(ReadWordField(self, _OutlineListView_subItemIndent_fixedOffset_));
       try {
         Inherited(self, operation_DrawCell, Arguments(a.words[0], a.words[1], HostWord(&box)));
       } catch (...) {
         WriteReferenceField(self, _GridView_cellTextStyle_fixedOffset_, cellStyle);
         throw;
       }
       WriteReferenceField(self, _GridView_cellTextStyle_fixedOffset_, cellStyle);
       return 0;
     }},
    {operation_SubItems.Value(), OutlineListViewCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OutlineListView_SubItems(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_AboutToShow.Value(), OutlineListViewCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited answer is kept and returned after the outline has been built and the
       // headings are being observed.
       const ArgumentWord answer = Inherited(Ref(s), operation_AboutToShow, a);
       OutlineListView_SynchronizeOutline(Ref(s));
       WatchHeadings(Ref(s), true);
       return answer;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"OutlineListView_Notice", OutlineListViewCode(0)},   {"OutlineListView_AboutToHide", OutlineListViewCode(1)},
    {"OutlineListView_DrawCell", OutlineListViewCode(2)}, {"OutlineListView_SubItems", OutlineListViewCode(3)},
    {"OutlineListView_AboutToShow", OutlineListViewCode(4)},
};

}  // namespace

std::span<const SystemMethod> OutlineListViewOperations() { return kOperationMethods; }

void EnterOutlineListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
