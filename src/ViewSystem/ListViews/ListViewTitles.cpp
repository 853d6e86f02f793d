/*
 * Sorts a list view's list by the column whose title is touched, and marks the title of the
 * current sort key by inverting it. Both routines first ask the view for its list and do nothing
 * more with a list that has no sort keys. The key and the order live in the list itself, so the
 * touch routine stores them there and the drawing routine reads the key back on the next redraw.
 */
#include "ViewSystem/ListViews/ListViewTitles.h"

#include <algorithm>
#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/GridViewTitles.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

namespace {

constexpr ClassNumber kHasSortKeysClass{302};
// How far the inverted title reaches past its text on either side.
constexpr int32_t kTitleInversionMargin = 1024;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  // Only the low byte of the answer carries the boolean; the higher bits are masked off.
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}

// The list the view shows, when it sorts by keys.
RAMReference SortedByKeys(RAMReference self) {
  // The list is asked for by operation and not read from a field, so a view that answers List in
  // its own way, as SynchedListView does, works here too.
  const RAMReference list{Ask(self, operation_List)};
  return Exists(list) && Object_Implements(list, kHasSortKeysClass) ? list : nilObject;
}

}  // namespace

void ListView_TouchOutsideCells(RAMReference self, RAMReference touchInput, const Dot& start) {
  const RAMReference list = SortedByKeys(self);
  if (list.IsNil()) return;
  const uint32_t column = Ask(self, operation_InsideColumnTitle, Arguments(HostWord(&start)));
  if (column == 0) return;
  PlayTouchSoundIfAny();
  const uint32_t key = Ask(self, operation_ColumnKey, Arguments(column));
  const uint32_t oldKey = Ask(list, operation_SortKey);
  const bool wasReversed = Answers(list, operation_ReverseOrder);
  // Without the option key the order is the normal one; with it, reversed
  // for a new key and flipped for the same one.
  bool reversed = false;
  // For the key already in use, the option key turns a normal order into a reversed one and back
  // again. For another key it gives reversed whatever the old order was, and without it a reversed
  // list returns to normal.
  if (Answers(touchInput, kStartOptionKeyOperation)) reversed = key != oldKey || !wasReversed;
  DontDirty();
  try {
    // The selection is fetched before the elements move and set again after the scroll to the
    // beginning, so the selected element can be brought back into view at its new place. Order and
    // key are stored before MakeSorted runs. With an unchanged key, reversing replaces a full
    // sort, and with nothing changed the list is left as it is.
    const RAMReference selected{Ask(self, operation_Selected)};
    ObjectMethod(list.Value(), operation_SetReverseOrder, Arguments(reversed ? 1u : 0u));
    ObjectMethod(list.Value(), operation_SetSortKey, Arguments(key));
    if (key != oldKey)
      ObjectMethod(list.Value(), operation_MakeSorted);
    else if (reversed != wasReversed)
      ObjectMethod(list.Value(), operation_Reverse);
    ObjectMethod(self.Value(), operation_ScrollToBeginning);
    ObjectMethod(self.Value(), operation_SetSelected, Arguments(selected.Value()));
  } catch (...) {
    // DontDirty must be paired with DoDirty on this path too, or the failure would leave it in
    // force after the touch.
    DoDirty();
    throw;
  }
  DoDirty();
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

void ListView_DrawColumnTitles(RAMReference self) {
  // The titles are drawn first because the inversion works on what is already on the canvas.
  InheritedObjectMethod(kListViewClass, self.Value(), operation_DrawColumnTitles, Arguments());
  const RAMReference list = SortedByKeys(self);
  if (list.IsNil()) return;
  const uint32_t key = Ask(list, operation_SortKey), count = Ask(self, operation_ColumnCount);
  for (uint32_t c = std::max(GridView_FirstColumn(self), 1u); c <= count; ++c) {
    Box box{};
    if (!GridView_ColumnTitleBounds(self, c, &box, true)) break;
    if (Ask(self, operation_ColumnKey, Arguments(c)) != key) continue;
    const Box band = GridView_ColumnTitlesBounds(self, true);
    Box inverted = box;
    // With box.left 10240, box.right 40960, a band starting at 0 and a text 8192 wide, the
    // inverted part runs from 9216 to 19456. A text 40000 wide would pass the column's edge, so
    // the right side stays at 40960.
    inverted.left = std::max(box.left - kTitleInversionMargin, band.left);
    const std::u16string title = GridView_ColumnTitleText(self, c);
    int32_t width = 0;
    if (!title.empty()) {
      const RAMReference text = NewTextOfCharacters(title);
      width = TextWidthInStyle(text, RAMReference(Ask(self, operation_TitleTextStyle)));
      // The text object serves just for measuring and is destroyed here unless it is ephemeral.
      if (Exists(text) && !Object_IsEphemeral(text)) Object_Destroy(text);
    }
    if (width == 0)
      inverted.right = box.right - kTitleInversionMargin;
    else if (box.left + width + kTitleInversionMargin < box.right)
      inverted.right = box.left + width + kTitleInversionMargin;
    const RAMReference canvas = CurrentCanvas();
    if (!canvas.IsNil() && inverted.left < inverted.right) Canvas_InvertBox(canvas, CurrentClip(), &inverted);
    // The first column with the sort key ends the search, so no second title is inverted.
    return;
  }
}
