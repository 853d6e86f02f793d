/*
 * Adds a column of initials to a list view, showing one where the initial changes from the row
 * above. Drawing a row asks IndexedListView_RowInitial for the text, paints it in the index style
 * and then lets the inherited method draw the cells. The initial is worked out from the list at
 * each drawing and not stored, so it follows changes in the list. The view's index style is its
 * own copy, replaced through SetIndexTextStyle.
 */
#include "ViewSystem/ListViews/IndexedListView.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "IndexedListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the number written in the header to the generated class constant, so a mismatch stops the
// build.
static_assert(kIndexedListViewClass == IndexedListView_);

namespace {

using namespace list_views;

constexpr ClassNumber kHasIndexingClass{81}, kHasTextClass{249};

// Starts the method search above this class; sending the operation to the view again would come
// straight back to the override that calls this.
ArgumentWord Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kIndexedListViewClass, self.Value(), operation, arguments);
}
int32_t Field(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
// A missing or dead style falls back to the cell style, asked for at each use, so a later change
// of cell style shows in the index too.
RAMReference IndexStyle(RAMReference self) {
  const RAMReference style = ReadReferenceField(self, _IndexedListView_indexTextStyle_fixedOffset_);
  return Exists(style) ? style : RAMReference(Ask(self, operation_CellTextStyle));
}
// The text of element r's attribute, or nil when it has no characters.
RAMReference AttributeText(RAMReference list, uint32_t row, uint32_t operation) {
  const RAMReference text(Ask(list, operation_ObjectAttributeAt, Arguments(row, operation)));
  // The class is tested before the length is asked for, because an attribute need not be a text.
  if (!Exists(text) || !Object_Implements(text, kHasTextClass) || Ask(text, operation_TextLength) == 0) return nilObject;
  return text;
}
RAMReference InitialOf(RAMReference text) {
  return Exists(iDefaultSortOrder) ? RAMReference(Ask(iDefaultSortOrder, kInitialAsIndexTextOperation,
                                                      Arguments(text.Value())))
                                   : nilObject;
}

}  // namespace

// For rows Adams, Allen and Baker this answers A, nil and B. Only the row directly before is
// looked at, so in an unsorted list the same initial can appear again further down.
RAMReference IndexedListView_RowInitial(RAMReference self, uint32_t row) {
  const uint32_t operation = ReadWordField(self, _IndexedListView_indexCharacterOperation_fixedOffset_);
  const RAMReference list(Ask(self, operation_List));
  // An operation of 0 means that no attribute was chosen for the index, and the column stays
  // empty.
  if (operation == 0 || !Exists(list) || !Object_Implements(list, kHasIndexingClass)) return nilObject;
  const uint32_t count = Ask(list, operation_Count);
  if (row == 0 || row > count) return nilObject;
  const RAMReference text = AttributeText(list, row, operation);
  if (text.IsNil()) return nilObject;
  const RAMReference initial = InitialOf(text);
  // Row 1 has nothing before it to compare with; going on would ask the list for element 0.
  if (!Exists(initial) || row == 1) return initial;
  if (!Exists(RAMReference(Ask(list, operation_At, Arguments(row - 1))))) return nilObject;
  const RAMReference before = AttributeText(list, row - 1, operation);
  if (before.IsNil()) return initial;
  const RAMReference previous = InitialOf(before);
  // The initials are separate texts, so the sort order judges whether they are alike. Its yes or
  // no is read from the low byte of the answer.
  if (Exists(previous) &&
      (Ask(iDefaultSortOrder, kIsTextSimilarBySortOrderOperation, Arguments(initial.Value(), previous.Value())) & 0xFF) != 0)
    return nilObject;
  return initial;
}

namespace {

using namespace graphics_routines;
using list_views_code_words::IndexedListViewCode;

void DrawInitial(RAMReference self, uint32_t row) {
  const RAMReference initial = IndexedListView_RowInitial(self, row);
  if (initial.IsNil()) return;
  Box bounds{};
  // A row without bounds gets no initial.
  if (!GridView_RowBounds(self, row, &bounds, true)) return;
  const RAMReference style = IndexStyle(self);
  const int32_t left = bounds.left + Field(self, _IndexedListView_indexCharacterOffset_fixedOffset_);
  const int32_t width = Field(self, _IndexedListView_indexCharacterWidth_fixedOffset_);
  const int32_t textWidth = TextWidthInStyle(initial, style);
  const int16_t alignment = int16_t(Ask(style, operation_Alignment) & 0xFFFF);
  // The pen sits on the baseline. With top 0, bottom 5120, ascent 2560 and descent 512 it is at
  // (5120 + 2048) / 2 = 3584, so the text runs from 1024 to 4096 with equal space above and below.
  Dot pen{left, (bounds.top + bounds.bottom + TextStyle_Ascent(style) - TextStyle_Descent(style)) / 2};
  // With a width of 5120 and a text 1280 wide, right alignment starts 3840 from the left of the
  // column and centring 1920. Other alignments start at the left edge.
  if (alignment == kRightAlignment) pen.h = left + width - textWidth;
  else if (alignment == kCenterAlignment) pen.h = left + (width - textWidth) / 2;
  PaintText(initial, &pen, style);
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawRow.Value(), IndexedListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The index is painted before the inherited drawing, whose answer is passed on.
       DrawInitial(Ref(s), W(a.words[0]));
       return Inherited(Ref(s), operation_DrawRow, a);
     }},
    {operation_IndexTextStyle.Value(), IndexedListViewCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexStyle(Ref(s)).Value(); }},
    {operation_SetIndexTextStyle.Value(), IndexedListViewCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s), style = Ref(a.words[0]);
       const RAMReference old = ReadReferenceField(self, _IndexedListView_indexTextStyle_fixedOffset_);
       // Setting the style already held must stop here, or it would be destroyed just below and
       // then copied.
       if (style == old) return 0;
       // The old copy belongs to the view and goes with the change, but an indexical is left alone
       // because others can reach the same object through it.
       if (Exists(old) && !Object_IsIndexical(old)) Object_Destroy(old);
       // A shared copy of its own, near the view.
       WriteReferenceField(self, _IndexedListView_indexTextStyle_fixedOffset_,
                           Exists(style) ? Object_CopySharedNear(style, self) : nilObject);
       Send(self, operation_DirtyContent);
       return 0;
     }},
    {operation_GridLineBounds.Value(), IndexedListViewCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method fills the box first; moving the left edge before that would be
       // overwritten.
       Inherited(Ref(s), operation_GridLineBounds, a);
       P<Box>(a.words[0])->left += Field(Ref(s), _IndexedListView_indexCharacterWidth_fixedOffset_);
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndexedListView_DrawRow", IndexedListViewCode(0)},
    {"IndexedListView_IndexTextStyle", IndexedListViewCode(1)},
    {"IndexedListView_SetIndexTextStyle", IndexedListViewCode(2)},
    {"IndexedListView_GridLineBounds", IndexedListViewCode(3)},
};

}  // namespace

std::span<const SystemMethod> IndexedListViewOperations() { return kOperationMethods; }

// Enters the functions and their names under the same code words, which is what makes the
// overrides reachable.
void EnterIndexedListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
