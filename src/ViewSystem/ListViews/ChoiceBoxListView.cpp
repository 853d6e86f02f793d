/*
 * Makes a list view act as the pop-up of a choice box by answering four operations from the view's
 * target. The target field is the state they share: its Max and Min give the row count, its first
 * subview gives the text of the row after the list, and its level gives the row to select. A touch
 * changes no selection here; it goes to the target as ItemSelected. The operation table carries
 * the calls in, and EnterChoiceBoxListViewRoutines registers that table, the routine names and one
 * indexical.
 */
#include "ViewSystem/ListViews/ChoiceBoxListView.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/ListViews/TargetedListView.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ChoiceBoxListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TargetedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number is written by hand in the header, so the build stops here if the generated
// number differs.
static_assert(kChoiceBoxListViewClass == ChoiceBoxListView_);

namespace {

using namespace list_views;

constexpr ClassNumber kChoiceBoxClass{123};

RAMReference Target(RAMReference self) { return ReadReferenceField(self, _TargetedListView_target_fixedOffset_); }
// Also false when there is no target, so a caller that gets true may use Target without a test of
// its own.
bool TargetIsChoiceBox(RAMReference self) {
  const RAMReference target = Target(self);
  return Exists(target) && Object_Implements(target, kChoiceBoxClass);
}
// Passing this class's own number makes the dispatcher look above it; sending the operation to
// self would come straight back to the override.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kChoiceBoxListViewClass, self.Value(), operation, arguments));
}

}  // namespace

uint32_t ChoiceBoxListView_RowCount(RAMReference self) {
  if (!TargetIsChoiceBox(self)) return Inherited(self, operation_RowCount);
  const RAMReference box = Target(self);
  // Both levels are fixed-point words, so they are subtracted as such and converted once. Levels 1
  // to 4 differ by 3, which gives 4 rows because both ends count.
  const int32_t span = int32_t(Ask(box, operation_Max)) - int32_t(Ask(box, operation_Min));
  const int32_t rows = math::FixedToInt(span) + 1;
  // A Max more than one below Min makes rows negative; without the clamp the cast would turn that
  // into a huge count.
  return rows > 0 ? uint32_t(rows) : 0;
}

RAMReference ChoiceBoxListView_CellValue(RAMReference self, uint32_t, uint32_t row) {
  const RAMReference list = ListView_List(self);
  const uint32_t count = CountOf(list);
  // Rows count from 1, so row 0 falls through both tests and yields nil.
  if (row >= 1 && row <= count) {
    const RAMReference element = ElementAt(list, row);
    return Exists(element) ? RAMReference(Ask(element, operation_DisplayName)) : nilObject;
  }
  // The row after the choices is the other choice: what its field holds.
  if (row == count + 1) {
    const RAMReference box = Target(self);
    if (!Exists(box) || Viewable_Count(box) == 0) return nilObject;
    const RAMReference field = Viewable_At(box, 1);
    return Exists(field) ? RAMReference(Ask(field, operation_CopyPlainText)) : nilObject;
  }
  return nilObject;
}

void ChoiceBoxListView_SynchronizeWithTarget(RAMReference self) {
  const RAMReference target = Target(self);
  const uint32_t attribute = ReadWordField(self, _TargetedListView_targetAttribute_fixedOffset_);
  // The attribute field holds the number of the getter operation itself; 0 stands for none chosen
  // and falls back to Level.
  const OperationNumber getter = attribute != 0 ? OperationNumber(attribute) : operation_Level;
  const int32_t v = Exists(target) ? math::FixedToInt(int32_t(Ask(target, getter))) : 0;
  // Only a choice box is asked for Min; for another target the levels are taken to start at 1.
  const int32_t m = TargetIsChoiceBox(self) ? math::FixedToInt(int32_t(Ask(target, operation_Min))) : 1;
  // With Min 3, level 5 selects row 3 and level 3 selects row 1. A level below Min gives 0 or less
  // and is sent as 0, no row.
  const int32_t row = v - m + 1;
  // The selection goes first because ShowSelection looks for the selected row, and the scroll to
  // the beginning comes before it so that it cannot undo what ShowSelection brought into view.
  Send(self, operation_SetSelectedRow, Arguments(row > 0 ? uint32_t(row) : 0u));
  Send(self, operation_ScrollToBeginning);
  Send(self, operation_ShowSelection);
}

void ChoiceBoxListView_TouchedObject(RAMReference self, uint32_t row) {
  PlayTouchSoundIfAny();
  const RAMReference target = Target(self);
  // The target receives the row number, not the level that row stands for.
  if (Exists(target)) Send(target, operation_ItemSelected, Arguments(row));
}

namespace {

using namespace graphics_routines;
using list_views_code_words::ChoiceBoxListViewCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_RowCount.Value(), ChoiceBoxListViewCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChoiceBoxListView_RowCount(Ref(s)); }},
    {operation_TouchedObject.Value(), ChoiceBoxListViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The row is the fourth argument word of TouchedObject; the three before it are not used.
       ChoiceBoxListView_TouchedObject(Ref(s), W(a.words[3]));
       return 0;
     }},
    {operation_CellValue.Value(), ChoiceBoxListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ChoiceBoxListView_CellValue(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     }},
    {operation_SynchronizeWithTarget.Value(), ChoiceBoxListViewCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ChoiceBoxListView_SynchronizeWithTarget(Ref(s));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// Names are tied to routines by code word, so the index given here must match the one in
// kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ChoiceBoxListView_RowCount", ChoiceBoxListViewCode(0)},
    {"ChoiceBoxListView_TouchedObject", ChoiceBoxListViewCode(1)},
    {"ChoiceBoxListView_CellValue", ChoiceBoxListViewCode(2)},
    {"ChoiceBoxListView_SynchronizeWithTarget", ChoiceBoxListViewCode(3)},
};

// The text a choice object without a name shows (the object layer keeps
// it; the image that holds the choice boxes' objects binds it).
const ImageIndexical kIndexicals[] = {{"iUnnamedChoiceText", &iUnnamedChoiceText}};

}  // namespace

std::span<const SystemMethod> ChoiceBoxListViewOperations() { return kOperationMethods; }

void EnterChoiceBoxListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
