/*
 * Shows the elements of a list as rows of a grid, or one element per cell, and turns touches, keys
 * and commands into actions on them. A cell's content comes from the list by way of the cell's
 * index and the column's key, which names the attribute to ask for. The scroll position and the
 * selected cell are kept by the grid view underneath; the selected element is worked out from that
 * cell and the list each time. The view observes its list while it is shown, and Notice redraws it
 * or drops the list. Confirming or opening an element can destroy the view, so Touch checks that
 * it still exists after such calls.
 */
#include "ViewSystem/ListViews/ListView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListViewTitles.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the hand-written class number and the generated one drift apart.
static_assert(kListViewClass == ListView_);

// These two objects are found by name: kIndexicals pairs each with its name, and
// EnterListViewRoutines registers them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAndMoreTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditEntryEditSteps;

namespace {

using namespace list_views;

using namespace grid_view_flags;

constexpr ClassNumber kHasIndexingClass{81};
// A row showing tiny images is at least 26 pixels high.
constexpr int32_t kTinyImageRowHeight = 6656;
// A menu-wide list: 24 pixels beside the label and for an info button, 12
// more on the right.
constexpr int32_t kMenuMargin = 6144, kMenuEdge = 3072;
constexpr ClassNumber kFullContactClass{2447}, kSimpleContactClass{2448};
// The category of a contact that is a group.
constexpr uint32_t kGroupCategory = 5;

// Continues with the method above this class, so an override can add to the inherited behaviour
// without calling itself.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(kListViewClass, self.Value(), operation, arguments));
}
// The flags live in the grid view's field, shared by both classes. A mask of several bits answers
// true when at least one is set.
bool Flag(RAMReference self, uint32_t mask) { return (ReadWordField(self, _GridView_flags_fixedOffset_) & mask) != 0; }
// The list shown, as the view's class answers it.
RAMReference ShownList(RAMReference self) { return RAMReference(Ask(self, operation_List)); }
uint32_t ColumnCount(RAMReference self) { return Ask(self, operation_ColumnCount); }
// This is the stored field, which can differ from ShownList when the view takes its container's
// list or a subclass answers another. Setting and observing work on the field; drawing and
// selecting work on the list shown.
RAMReference ListField(RAMReference self) { return ReadReferenceField(self, _ListView_list_fixedOffset_); }
// An indexical or a live object can be observed.
bool Observable(RAMReference list) { return !list.IsNil() && (Object_IsIndexical(list) || Exists(list)); }
// Turns an indexical into the object it names now, so that two references can be compared for
// identity. One that names nothing live becomes nil.
RAMReference Resolved(RAMReference object) {
  if (object.IsNil()) return nilObject;
  const RAMReference direct = Object_DirectID(object);
  return Exists(direct) ? direct : nilObject;
}
bool Indexed(RAMReference list) { return Exists(list) && Object_Implements(list, kHasIndexingClass); }

constexpr ClassNumber kHasTextClass{249};
constexpr ClassNumber kGadgetClass{119}, kClockClass{66}, kBookClass{152}, kAnnouncementStampClass{485},
                      kHasDestinationClass{317};

uint32_t ColumnFlags(RAMReference self, uint32_t column) { return Ask(self, operation_ColumnFlags, Arguments(column)); }
uint32_t ColumnKey(RAMReference self, uint32_t column) { return Ask(self, operation_ColumnKey, Arguments(column)); }
void Honk() { Intrinsic(system_services::kHonkIntrinsic); }
// A value a cell shows: an image, or a text with characters.
bool IsImage(RAMReference value) { return Exists(value) && Object_Implements(value, kImageClass); }
// The length is asked for last, once the value is known to be a live text.
bool IsTextWithCharacters(RAMReference value) {
  return Exists(value) && Object_Implements(value, kHasTextClass) && Ask(value, operation_TextLength) != 0;
}
bool ShowsSomething(RAMReference value) { return IsImage(value) || IsTextWithCharacters(value); }
// Without a live style the text is left aligned.
int16_t StyleAlignment(RAMReference style) {
  return Exists(style) ? int16_t(Ask(style, operation_Alignment) & 0xFFFF) : kLeftAlignment;
}
Box CellBox(RAMReference self, uint32_t column, uint32_t row) {
  Box box{};
  GridView_CellBounds(self, column, row, &box, true);
  return box;
}
// The alignment is widened through a signed 32-bit value so that a negative one keeps its sign in
// the argument word.
void PaintEllipsed(RAMReference text, const Box& box, RAMReference style, int16_t alignment) {
  Intrinsic(intrinsic_PaintEllipsedTextInBox, text.Value(),
            Arguments(HostWord(&box), style.Value(), uint32_t(int32_t(alignment))));
}
void PaintInBox(RAMReference text, const Box& box, RAMReference style, int16_t alignment) {
  Intrinsic(intrinsic_PaintTextInBox, text.Value(), Arguments(HostWord(&box), style.Value(), uint32_t(int32_t(alignment))));
}

// The column flags list views read; the others belong to list views of
// other parts of the system, or to a framework that is gone.
constexpr uint32_t kObsoleteTextInfoFlags = 0x002 | 0x040;
// This is 0x3FF without the two obsolete bits 0x002 and 0x040, so a bit above 0x200 is reported as
// unknown.
constexpr uint32_t kValidColumnFlags = 0x3BD;
constexpr uint32_t kCentreFlag = 0x010, kRightFlag = 0x020, kRunOnFlag = 0x080, kBeforeArrowsFlag = 0x100,
                   kFullCellImageFlag = 0x200;

// Only warns, and only in the simulator build. Obsolete flags are reported alone, even when
// unknown ones are set too; skipping the cell is up to ListView_DrawCell.
void CheckColumnFlags(RAMReference self, uint32_t flags) {
  if constexpr (kSimulatorBuild) {
    if ((flags & kObsoleteTextInfoFlags) != 0)
      DebugWarning("flags for obsolete TextInfo framework are no longer supported:\nvalueIsTextInfo = 0x0002, "
                   "valueIsAbbreviated = 0x0040\nUse attributes instead.");
    else if ((flags & ~kValidColumnFlags) != 0)
      DebugWarning("%s: column flags 0x%x are not list view column flags", DebugObjectName(self).text,
                   flags & ~kValidColumnFlags);
  }
}

// The view's own cell hooks are sent, not called: subclasses (the
// multi-line and choice box views among them) override them, and what the
// list view draws, touches and measures must follow the overrides.
uint32_t RowsOf(RAMReference self) { return Ask(self, operation_RowCount); }
uint32_t IndexOfCell(RAMReference self, uint32_t column, uint32_t row) {
  return Ask(self, operation_CellToIndex, Arguments(column, row));
}
// The hook is given real storage set to 0, so either result pointer may be null, and an override
// that writes nothing leaves cell 0, 0, which stands for none.
void CellOfIndex(RAMReference self, uint32_t index, uint32_t* column, uint32_t* row) {
  uint32_t c = 0, r = 0;
  Send(self, operation_IndexToCell, Arguments(index, HostWord(&c), HostWord(&r)));
  if (column != nullptr) *column = c;
  if (row != nullptr) *row = r;
}
RAMReference ValueOfCell(RAMReference self, uint32_t column, uint32_t row) {
  return RAMReference(Ask(self, operation_CellValue, Arguments(column, row)));
}

// When the first row lies past the rows (the list shrank), back to the
// beginning.
void ResetScrollIfPastEnd(RAMReference self) {
  const uint32_t rows = RowsOf(self);
  if (GridView_FirstRow(self) < rows) return;
  Box first{}, content{};
  GridView_RowBounds(self, GridView_FirstRow(self), &first, true);
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  // An empty list goes back whatever the boxes say; otherwise the first row's top must lie above
  // the bottom of the content.
  if (rows == 0 || first.top < content.bottom) Send(self, operation_ScrollToBeginning);
}

}  // namespace

// With kUseContainerList the stored list is ignored: the enclosing card is asked for its list or,
// without a live card, the superview. With neither there is no list.
RAMReference ListView_List(RAMReference self) {
  if (Flag(self, kUseContainerList)) {
    RAMReference owner(Ask(self, operation_EnclosingCard));
    if (!Exists(owner)) owner = Viewable_Superview(self);
    return Exists(owner) ? RAMReference(Ask(owner, operation_List)) : nilObject;
  }
  return ListField(self);
}

// Works in a fixed order: the selection and the observing that belong to the old list end first,
// then the field changes, and scrolling and redrawing come last because they ask for the list and
// must find the new one.
void ListView_SetList(RAMReference self, RAMReference list) {
  const RAMReference old = ListField(self);
  if (!old.IsNil()) GridView_SetSelectedCell(self, 0, 0);
  // Observing goes with being shown. For a hidden view nothing is done here, since AboutToShow
  // starts observing whatever list the field holds by then.
  if (Viewable_OnScreen(self)) {
    if (Observable(old)) Object_Observe(self, kListViewClass, old, false);
    if (Observable(list)) Object_Observe(self, kListViewClass, list, true);
  }
  WriteReferenceField(self, _ListView_list_fixedOffset_, list);
  Send(self, operation_ScrollToBeginning);
  Send(self, operation_DirtyContent);
}

// With one element per cell the count rounds up to whole rows: 7 elements in 3 columns give 6 / 3
// + 1 = 3. An empty list must skip that sum, as 0 - 1 would wrap round.
uint32_t ListView_RowCount(RAMReference self) {
  const uint32_t n = CountOf(ShownList(self));
  if (Flag(self, kUseListElementPerCell) && n >= 2) {
    // A view that answers no columns is treated as having one, which keeps the division possible.
    const uint32_t columns = std::max(ColumnCount(self), 1u);
    return (n - 1) / columns + 1;
  }
  return n;
}

// Indexes count from 1, row by row: with 3 columns, column 2 of row 3 is 2 + 2 * 3 = 8. Row 0 is
// no cell and gives 0. Without an element per cell the column plays no part, and the index is the
// row.
uint32_t ListView_CellToIndex(RAMReference self, uint32_t column, uint32_t row) {
  if (row == 0) return 0;
  if (!Flag(self, kUseListElementPerCell)) return row;
  if (column == 0) return 0;
  return column + (row - 1) * ColumnCount(self);
}

// The reverse of ListView_CellToIndex: with 3 columns, index 8 gives q = 7 / 3 = 2, so row 3 and
// column 8 - 6 = 2. With an element per cell the index must be at least 1, which the callers here
// test before asking; otherwise the column is 0, meaning the whole row.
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

// Since the selection is stored as a cell, what this answers can change when the list changes
// although the selection was not touched.
RAMReference ListView_Selected(RAMReference self) {
  const uint32_t index = IndexOfCell(self, ReadWordField(self, _GridView_selectedColumn_fixedOffset_),
                                              ReadWordField(self, _GridView_selectedRow_fixedOffset_));
  const RAMReference list = ShownList(self);
  if (index == 0 || !Indexed(list)) return nilObject;
  return ElementAt(list, index);
}

// Selects by element, scrolling only when its cell is out of view. Nil, or an element that the
// list does not hold, clears the selection.
void ListView_SetSelected(RAMReference self, RAMReference element) {
  const RAMReference list = ShownList(self);
  // Where one element must stay selected, a request for none becomes a request for the first. In
  // an empty list nothing is selected all the same.
  if (element.IsNil() && Flag(self, kAlwaysOneSelected) && Indexed(list)) element = ElementAt(list, 1);
  element = Resolved(element);
  const uint32_t index = element.IsNil() ? 0 : IndexOf(list, element);
  if (index == 0) {
    GridView_SetSelectedCell(self, 0, 0);
  } else {
    uint32_t c = 0, r = 0;
    CellOfIndex(self, index, &c, &r);
    if (r != 0) {
      // The column counts only with an element per cell. In the other mode it is 0 here, which
      // would look like a column left of the first.
      if (Flag(self, kUseListElementPerCell) && (c < GridView_FirstColumn(self) || c > GridView_LastColumn(self)))
        GridView_SetFirstColumn(self, c);
      if (r < GridView_FirstRow(self) || r > GridView_LastRow(self)) GridView_SetFirstRow(self, r);
    }
    GridView_SetSelectedCell(self, c, r);
  }
  // Sent after every change, also when the selection was cleared. Confirming may close the view,
  // so nothing may use self after this.
  if (Flag(self, kConfirmOnSelect)) Send(self, operation_Confirm);
}

// The column key is the number of the operation that reads the attribute, and a column with key 0
// shows nothing.
RAMReference ListView_CellValue(RAMReference self, uint32_t column, uint32_t row) {
  const uint32_t key = ColumnKey(self, column);
  if (key == 0) return nilObject;
  const RAMReference list = ShownList(self);
  if (!Indexed(list)) {
    if constexpr (kSimulatorBuild)
      if (Exists(list)) DebugWarning("ListView_CellValue called on something not inheriting from HasIndexing");
    return nilObject;
  }
  const uint32_t index = IndexOfCell(self, column, row);
  // The attribute is asked for only when the element is live; a gap in the list gives an empty
  // cell.
  if (!Exists(ElementAt(list, index))) return nilObject;
  return RAMReference(Ask(list, operation_ObjectAttributeAt, Arguments(index, key)));
}

// Draws an image or a text, and leaves the cell empty for other values. Values, styles and arrow
// places are all asked of the view, so a subclass can change them without replacing this method.
void ListView_DrawCell(RAMReference self, uint32_t column, uint32_t row, const Box& box) {
  const uint32_t flags = ColumnFlags(self, column);
  CheckColumnFlags(self, flags);
  // Columns marked with the obsolete flags stay empty in every build, not just in the simulator
  // that warns about them.
  if ((flags & kObsoleteTextInfoFlags) != 0) return;
  if (ColumnKey(self, column) == operation_TinyImage.Value()) {
    // The element's own tiny image, centred on the cell.
    const RAMReference element = Resolved(ElementAt(ShownList(self), IndexOfCell(self, 1, row)));
    if (!Exists(element)) return;
    const RAMReference image(Ask(element, operation_TinyImage));
    const Dot centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    if (Exists(image)) Image_DrawImage(image, &centre);
    return;
  }
  const RAMReference value = ValueOfCell(self, column, row);
  if (IsImage(value)) {
    Box inside = box;
    // Coordinates are in 256ths of a pixel, so an image is held 5 pixels in from the sides and 1
    // from the top and bottom unless the column asks for the full cell.
    if ((flags & kFullCellImageFlag) == 0) inside = {box.left + 1280, box.top + 256, box.right - 1280, box.bottom - 256};
    Image_DrawImageInBox(value, &inside, 2);
    return;
  }
  if (!IsTextWithCharacters(value)) return;
  const RAMReference cellStyle(Ask(self, operation_CellTextStyle));
  // A cell whose style changes (a group's, with emboldenGroups) is drawn
  // in a bold form of the cell style made for it.
  const bool bold = Exists(cellStyle) && Answers(self, operation_CellStyleChanges, Arguments(column, row));
  // The bold style is a new object that this call must destroy. The cell style belongs to the view
  // and must not be, which is why each later destroy is tied to the same test.
  const RAMReference style = bold ? TextStyle_MakeBold(cellStyle, true) : cellStyle;
  Box text = box;
  if ((flags & kBeforeArrowsFlag) != 0 && Answers(self, operation_UseBuiltInScrollArrows)) {
    Dot first{}, second{};
    Send(self, operation_ScrollArrowPositions, Arguments(HostWord(&first), HostWord(&second)));
    const RAMReference arrow(Ask(self, operation_ScrollArrowImage, Arguments(1u)));
    // The text ends where the first arrow's image begins. Taking the smaller edge leaves cells
    // that stop short of the arrow as they are.
    text.right = std::min(text.right, first.h - ScrollArrowThickness(arrow).left);
  }
  int16_t alignment = StyleAlignment(style);
  // Running on wins over centring and right alignment, and the text is then always left aligned.
  if ((flags & kRunOnFlag) != 0) {
    // On over the empty cells that follow, up to the first that shows
    // something.
    const uint32_t last = GridView_LastColumn(self);
    // If column 2 holds the text, column 3 is empty and column 4 shows something, this ends at 3.
    // In the last visible column it stays where it is.
    uint32_t runTo = column;
    while (runTo < last && !ShowsSomething(ValueOfCell(self, runTo + 1, row))) ++runTo;
    if (runTo != column) text.right = CellBox(self, runTo, row).right;
    alignment = kLeftAlignment;
  } else if ((flags & kCentreFlag) != 0) {
    alignment = kCenterAlignment;
  } else if ((flags & kRightFlag) != 0) {
    alignment = kRightAlignment;
    // Right-aligned text keeps 2 pixels clear of the cell's edge.
    text.right -= 512;
  }
  // Painting may throw, and the bold style would then be left behind, so it is destroyed on that
  // way out as well.
  try {
    PaintEllipsed(value, text, style, alignment);
  } catch (...) {
    if (bold) Object_Destroy(style);
    throw;
  }
  if (bold) Object_Destroy(style);
}

// Rows are drawn by the inherited method except for the last visible one, and that only with
// kShowRemaining and more rows after it. When the list's final row is in view it is drawn as
// usual, since no message is needed.
void ListView_DrawRow(RAMReference self, uint32_t row) {
  const uint32_t first = GridView_FirstRow(self), rows = RowsOf(self);
  if (!Flag(self, kShowRemaining) || row != GridView_LastRow(self) || row >= rows || row < first) {
    InheritedObjectMethod(kListViewClass, self.Value(), operation_DrawRow, Arguments(row));
    return;
  }
  // The last visible row tells how many rows are not drawn.
  // Where the row's first cell is, on to the row's right edge.
  Box row_{};
  GridView_RowBounds(self, row, &row_, true);
  Box box = CellBox(self, 1, row);
  box.right = row_.right;
  // The count covers rows above and below the window and the row given up for the message. With 20
  // rows and rows 3 to 7 in view, 3 to 6 are drawn, and 20 - (7 - 3) = 16 are not.
  const std::u16string numeral = [](uint32_t n) {
    std::u16string digits;
    do digits.insert(digits.begin(), char16_t(u'0' + n % 10)); while ((n /= 10) != 0);
    return digits;
  }(rows - (row - first));
  const RAMReference number = NewTextFromCharacters(numeral.data(), uint32_t(numeral.size()));
  const RAMReference message = GenerateSimpleMessage(iAndMoreTemplate, number);
  const RAMReference style(Ask(self, operation_CellTextStyle));
  // Without the template there may be no message, and the row then stays blank.
  if (Exists(message)) PaintInBox(message, box, style, StyleAlignment(style));
}

// Follows the pen, makes what it ended on the selection and then opens it, unless the view is in
// select mode. The arrows get the touch first, then the places outside the cells, then the cells.
RAMReference ListView_Touch(RAMReference self, RAMReference touchInput) {
  if (Answers(self, operation_HandleTouchInScrollArrows, Arguments(touchInput.Value()))) return self;
  Dot start{};
  Send(touchInput, kStartPointOperation, Arguments(HostWord(&start)));
  // Row 0 after the call means that the pen went down outside the cells.
  uint32_t column = 0, row = 0;
  Send(self, operation_InsideCell, Arguments(HostWord(&start), HostWord(&column), HostWord(&row)));
  if (row == 0) {
    // Outside every cell: a title sorts the list by its column.
    ListView_TouchOutsideCells(self, touchInput, start);
    return self;
  }
  if (Flag(self, kDontTrack)) return self;
  const bool perCell = Flag(self, kUseListElementPerCell);
  // Tracking moves the grid's selected cell as the pen moves, and the element under the final cell
  // is then read back through Selected.
  if (perCell) {
    Send(self, operation_TrackSelectCell, Arguments(touchInput.Value()));
  } else {
    Send(self, operation_TrackSelectRow, Arguments(touchInput.Value()));
  }
  const RAMReference tracked(Ask(self, operation_Selected));
  // Setting the selection confirms with confirmOnSelect, and confirming or
  // acting on the element may close what holds the view: a view that is
  // gone is left alone (the flags are read while it is there).
  const bool confirm = Flag(self, kConfirmOnSelect), selectMode = Flag(self, kSelectMode);
  const auto gone = [&] {
    if (Exists(self)) return false;
    if constexpr (kSimulatorBuild)
      if (confirm)
        DebugWarning("confirm on select was set, but touching the list view destroyed it before Confirm could be "
                     "called");
    return true;
  };
  Send(self, operation_SetSelected, Arguments(tracked.Value()));
  if (gone()) return self;
  // Asked again because setting the selection can run other code that changes the list; a
  // difference from the tracked element shows that it is gone.
  const RAMReference element(Ask(self, operation_Selected));
  PermitIdle();
  if (!tracked.IsNil() && element.IsNil()) {
    // The list no longer holds what the pen was on.
    Honk();
    return self;
  }
  // Outside select mode a touch opens the element and leaves nothing selected. The cell is read
  // before the selection is cleared, because TouchedObject needs it for the zoom.
  if (!element.IsNil() && !selectMode) {
    column = ReadWordField(self, _GridView_selectedColumn_fixedOffset_);
    row = ReadWordField(self, _GridView_selectedRow_fixedOffset_);
    GridView_SetSelectedCell(self, 0, 0);
    if (row != 0) Send(self, operation_TouchedObject, Arguments(touchInput.Value(), element.Value(), column, row));
    if (gone()) return self;
  }
  if (confirm) Send(self, operation_Confirm);
  return self;
}

// Opens an element in the way that suits its class. The order of the tests matters: an element
// that fits several takes the first, and kScrollToSelected comes before all of them.
void ListView_TouchedObject(RAMReference self, RAMReference touchInput, RAMReference element, uint32_t column,
                            uint32_t row) {
  if (!Exists(element)) return;
  if (Flag(self, kScrollToSelected)) {
    // Shown where it lies, and the touch passed on to it.
    const RAMReference scene(Ask(element, operation_EnclosingScene));
    if (Exists(scene)) Send(scene, operation_GoTo);
    // The scene is tested again because going to it runs other code, after which it may no longer
    // exist.
    if (Exists(scene)) Send(scene, operation_RevealViewable, Arguments(element.Value()));
    // The screen is brought up to date so that the element is visible before it gets the touch.
    // This is skipped when the touch began with the option key held.
    if (!(Exists(touchInput) && Answers(touchInput, kStartOptionKeyOperation))) RedrawNow();
    Send(element, operation_Touch, Arguments(touchInput.Value()));
    return;
  }
  if (Object_Implements(element, kBookClass)) {
    Send(element, operation_TapCenter);
    return;
  }
  if (Object_Implements(element, kHasDestinationClass)) {
    PlayTouchSoundIfAny();
    Send(element, operation_ZoomToDestination);
    return;
  }
  if (Object_Implements(element, kGadgetClass) || Object_Implements(element, kClockClass) ||
      Object_Implements(element, kAnnouncementStampClass)) {
    Send(element, operation_Action);
    return;
  }
  // Out of the touched cell (or row), then to the element.
  Box from{};
  // The zoom starts from the cell when each cell has its own element, and otherwise from the whole
  // row.
  if (Flag(self, kUseListElementPerCell))
    GridView_CellBounds(self, column, row, &from, true);
  else
    GridView_RowBounds(self, row, &from, true);
  ZoomBoxToBox(&from, nullptr, true, false);
  PlayTouchSoundIfAny();
  Send(element, operation_GoTo);
}

// Taps an element as a pen would, by working out where it is on the screen and sending a tap to
// the middle of that place. An element that is not in the list only honks.
void ListView_TapObject(RAMReference self, RAMReference element) {
  const uint32_t index = IndexOf(ShownList(self), Resolved(element));
  if (index == 0) {
    Honk();
    return;
  }
  uint32_t column = 0, row = 0;
  CellOfIndex(self, index, &column, &row);
  if (row < GridView_FirstRow(self) || row > GridView_LastRow(self)) {
    GridView_SetFirstRow(self, row);
    // The tap goes by position, so the scrolled rows have to be drawn before the bounds are taken.
    RedrawNow();
  }
  Box box{};
  if (Flag(self, kUseListElementPerCell)) {
    GridView_CellBounds(self, column, row, &box, false);
  } else {
    GridView_RowBounds(self, row, &box, false);
  }
  Dot centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  Send(self, operation_TapHere, Arguments(HostWord(&centre), 0u));
}

void ListView_AdjustSize(RAMReference self) {
  // An empty list still gets the height of one row, and a list of 50 rows gets 12 and scrolls.
  const uint32_t rows = std::clamp(RowsOf(self), 1u, 12u);
  Box content{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  // Row 1 stands for all the others, in keeping with this class answering that its row height is
  // constant.
  const int32_t height = int32_t(Ask(self, operation_ColumnTitleHeight)) +
                         int32_t(rows) * int32_t(Ask(self, operation_RowHeight, Arguments(1u)));
  Dot size{content.right - content.left, height};
  // Without kMenuResizeH the width stays as it was.
  if (Flag(self, kMenuResizeH)) size.h = ListView_MenuWidth(self);
  Send(self, operation_SetContentSize, Arguments(HostWord(&size)));
  // Scrolling comes after the new size is set, because what fits in view depends on it. Going to
  // the beginning first means that the list moves from there only if the selection needs it.
  Send(self, operation_ScrollToBeginning);
  Send(self, operation_ShowSelection);
}

// True only for a contact that is a group, in a view with kEmboldenGroups; ListView_DrawCell then
// draws it in bold. The class is tested before the category is asked for, as other elements need
// not answer that.
bool ListView_CellStyleChanges(RAMReference self, uint32_t column, uint32_t row) {
  if (!Flag(self, kEmboldenGroups)) return false;
  const RAMReference element = Resolved(ElementAt(ShownList(self), IndexOfCell(self, column, row)));
  if (!Exists(element) || !(Object_Implements(element, kSimpleContactClass) || Object_Implements(element, kFullContactClass)))
    return false;
  return Ask(element, operation_Category) == kGroupCategory;
}

// The wider of the holder's label and the widest entry decides, not their sum. With a 40 pixel
// label and an info button the label side is 24 + 40 + 24 = 88; an entry of 70 with 10 for arrows
// needs 80, so the result is 88 + 12 = 100.
int32_t ListView_MenuWidth(RAMReference self) {
  // Room for the label of what holds the list, and for its info button.
  int32_t width = kMenuMargin;
  const RAMReference holder = Viewable_Superview(self);
  if (Exists(holder)) {
    const RAMReference label = Viewable_Label(holder);
    if (IsTextWithCharacters(label))
      width += TextWidthInStyle(label, Viewable_TextStyle(holder, kLabelPart));
    if (Exists(RAMReference(Ask(holder, operation_Info)))) width += kMenuMargin;
  }
  // The widest first-column entry, beside the arrows when they show.
  const RAMReference style(Ask(self, operation_CellTextStyle));
  int32_t arrows = 0;
  if (Ask(self, operation_ArrowState) != 0) {
    const Box thickness = ScrollArrowThickness(iScrollDownArrow);
    // Room for the arrow's full width and 2 pixels between it and the text.
    arrows = thickness.left + thickness.right + 512;
  }
  const uint32_t rows = RowsOf(self);
  // All rows are measured, not just the visible ones, so the width does not depend on the scroll
  // position. The cost grows with the length of the list.
  for (uint32_t r = 1; r <= rows; ++r) {
    const RAMReference value = ValueOfCell(self, 1, r);
    if (!IsTextWithCharacters(value) || !Exists(style)) continue;
    width = std::max(width, TextWidthInStyle(value, style) + arrows);
  }
  return width + kMenuEdge;
}

void ListView_EditName(RAMReference self) {
  const RAMReference element(Ask(self, operation_Selected));
  Box bounds{};
  const bool shown = Answers(self, operation_SelectedBounds, Arguments(HostWord(&bounds)));
  // Editing needs a live selection, a box with some area to point at and the edit steps; if one is
  // missing the view honks and changes nothing.
  if (!Exists(element) || !shown || bounds.right <= bounds.left || bounds.bottom <= bounds.top ||
      !Exists(iEditEntryEditSteps)) {
    Honk();
    return;
  }
  const Dot centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  Send(iEditEntryEditSteps, operation_EditAttribute, Arguments(element.Value(), self.Value(), HostWord(&centre)));
}

void ListView_DeleteSelection(RAMReference self) {
  const RAMReference list = ShownList(self);
  const uint32_t index = IndexOfCell(self, ReadWordField(self, _GridView_selectedColumn_fixedOffset_),
                                              ReadWordField(self, _GridView_selectedRow_fixedOffset_));
  // Only an object list can have elements removed this way, and the index must still lie in it,
  // because the selected cell may be older than the list's present length.
  if (!Exists(list) || !Object_Implements(list, kObjectListClass) || index == 0 || index > CountOf(list)) {
    Honk();
    return;
  }
  if (Exists(iTrashSound)) Send(iTrashSound, operation_PlaySound);
  Send(list, operation_RemoveAt, Arguments(index));
  // The cell now holds the next element, so the selection is cleared before redrawing. With
  // kAlwaysOneSelected this selects the first element instead.
  Send(self, operation_SetSelected, Arguments(0u));
  Send(self, operation_DirtyContent);
}

// Answers how many keys were taken: 0 when the view does not scroll by keyboard, and otherwise all
// of them, even when there is nothing to search or nothing matches.
uint32_t ListView_TypeKeys(RAMReference self, const char16_t* keys, uint32_t count) {
  if (!Flag(self, kKeyboardScroll)) return 0;
  const RAMReference list = ShownList(self);
  if (count == 0 || keys == nullptr || !Indexed(list)) return count;
  // The first element after the first visible row whose text begins with
  // the keys (wrapping round), else the first that sorts at or after them.
  const RAMReference typed = NewTextFromCharacters(keys, count);
  const uint32_t found = Ask(list, operation_FindElementMatchingInitialSubstring,
                             Arguments(typed.Value(), GridView_FirstRow(self), 0u, 1u));
  if (found != 0) {
    uint32_t column = 0, row = 0;
    CellOfIndex(self, found, &column, &row);
    // The match becomes the first visible row and is not selected; the next search then starts
    // from it.
    GridView_SetFirstRow(self, row);
    Send(self, operation_SetSelected, Arguments(0u));
  }
  return count;
}

// The row is brought into view and drawn before its element is opened. A row without a live
// element is ignored, with a warning in the simulator build.
void ListView_GoToRow(RAMReference self, uint32_t row) {
  const RAMReference element = ElementAt(ShownList(self), row);
  if (!Exists(element)) {
    if constexpr (kSimulatorBuild)
      DebugWarning("ListView_GoToRow called on %s with invalid row number %d", DebugObjectName(self).text,
                   int32_t(row));
    return;
  }
  Send(self, operation_ShowRow, Arguments(row));
  RedrawNow();
  Send(element, operation_GoTo);
}

namespace {

using namespace graphics_routines;
using list_views_code_words::ListViewCellsCode;
using list_views_code_words::ListViewCode;
using list_views_code_words::ListViewTitlesCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), ListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const RAMReference list = ListField(self);
       // Both sides are resolved, since the field may hold an indexical while the notice names the
       // object itself. Notices about other objects go straight to the inherited method.
       if (Exists(self) && !list.IsNil() && Resolved(Ref(a.words[0])) == Resolved(list)) {
         // The low byte of the second argument tells a list that is going away from one that has
         // changed.
         if ((W(a.words[1]) & 0xFF) != 0) {
           // A list that goes away is dropped; an indexical may name
           // another one later.
           if (!Object_IsIndexical(list)) ListView_SetList(self, nilObject);
         } else {
           // An empty list is scrolled back at once, while ResetScrollIfPastEnd below handles one
           // that merely became shorter.
           if (CountOf(list) == 0) Send(self, operation_ScrollToBeginning);
           Send(self, operation_DirtyContent);
           ResetScrollIfPastEnd(self);
           // Passes the change on to whoever observes this view.
           Object_NoticeChange(self);
         }
       }
       return Inherited(self, operation_Notice, a);
     }},
    {operation_GoTo.Value(), ListViewCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       Send(self, operation_GoToRow, Arguments(ReadWordField(self, _GridView_selectedRow_fixedOffset_)));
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
       // Ends the observing that AboutToShow began, so a hidden view gets no notices from its
       // list.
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
       // The first column's key decides for the whole row. A taller inherited height is kept.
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
         // Selecting would mark parts of the view for redrawing one by one; that is held back
         // because all the content is marked below. Each DontDirty needs its DoDirty.
         DontDirty();
         ListView_SetSelected(self, nilObject);
         DoDirty();
       }
       const RAMReference list = ListField(self);
       if (Observable(list)) Object_Observe(self, kListViewClass, list, true);
       // The list was not observed while the view was hidden, so it may have changed unnoticed.
       // Everything is redrawn, and a scroll position past the end is put right.
       Send(self, operation_DirtyContent);
       ResetScrollIfPastEnd(self);
       return answer;
     }},
    // The touch, the cells and the sizing.
    {operation_MaximumScrollOffset.Value(), ListViewCellsCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // List views do not scroll sideways past where they are.
       Inherited(Ref(s), operation_MaximumScrollOffset, a);
       // The inherited answer is kept for the vertical direction; only the horizontal limit is
       // replaced, after the call has filled it in.
       P<Dot>(a.words[0])->h = ScrollOffsetOf(Ref(s)).h;
       return 0;
     }},
    {operation_Touch.Value(), ListViewCellsCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ListView_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_DrawCell.Value(), ListViewCellsCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_DrawCell(Ref(s), W(a.words[0]), W(a.words[1]), *P<const Box>(a.words[2]));
       return 0;
     }},
    {operation_DrawRow.Value(), ListViewCellsCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_DrawRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_AdjustSize.Value(), ListViewCellsCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListView_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_CanGoTo.Value(), ListViewCellsCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Needs a live selected element of the right class, and then leaves the decision to the
       // element.
       const RAMReference element = ListView_Selected(Ref(s));
       return Exists(element) && Object_Implements(element, ClassNumber{647}) && Answers(element, operation_CanGoTo);
     }},
    {operation_Editable.Value(), ListViewCellsCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flag(Ref(s), kKeyboardScroll) ? 1 : 0; }},
    {operation_TapObject.Value(), ListViewCellsCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_TapObject(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_TouchedObject.Value(), ListViewCellsCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_TouchedObject(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]), W(a.words[3]));
       return 0;
     }},
    {operation_CellValue.Value(), ListViewCellsCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ListView_CellValue(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     }},
    {operation_CellStyleChanges.Value(), ListViewCellsCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ListView_CellStyleChanges(Ref(s), W(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {operation_GoToRow.Value(), ListViewCellsCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ListView_GoToRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_TypeKeys.Value(), ListViewCellsCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ListView_TypeKeys(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
     }},
    {operation_DeleteSelection.Value(), ListViewCellsCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListView_DeleteSelection(Ref(s));
       return 0;
     }},
    {operation_CanDeleteSelection.Value(), ListViewCellsCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference element = ListView_Selected(Ref(s));
       // The view can delete its selection only when the element itself agrees;
       // ListView_DeleteSelection does not ask this again.
       return Exists(element) && Answers(element, operation_CanDeleteDeep);
     }},
    // The scrolling mixins come after the view classes in the precedence
    // list, so the view's own answers would hide theirs: the arrow state is
    // the scrolling one, and the arrows are drawn over the grid.
    {operation_ArrowState.Value(), ListViewCellsCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScrollableByMicron_ArrowState(Ref(s)); }},
    {operation_Draw.Value(), ListViewCellsCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The arrows are drawn last, or the grid would cover them.
       Inherited(Ref(s), operation_Draw, a);
       HasBuiltInScrollArrows_DrawScrollArrows(Ref(s));
       return 0;
     }},
    {operation_EditName.Value(), ListViewTitlesCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListView_EditName(Ref(s));
       return 0;
     }},
    {operation_DrawColumnTitles.Value(), ListViewTitlesCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ListView_DrawColumnTitles(Ref(s));
       return 0;
     }},
    // The top arrow stays below the column titles.
    {operation_ScrollArrowPositions.Value(), ListViewTitlesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot first{}, second{};
       HasBuiltInScrollArrows_ScrollArrowPositions(Ref(s), &first, &second);
       // Only the first arrow moves down, by the height of the titles. Both positions are worked
       // out in local variables, so a caller may pass null for one it does not need.
       first.v += int32_t(Ask(Ref(s), operation_ColumnTitleHeight));
       if (Dot* out = P<Dot>(a.words[0])) *out = first;
       if (Dot* out = P<Dot>(a.words[1])) *out = second;
       return 0;
     }},
};

// Built from kOperations at compile time, so an operation added there is in the method table as
// well.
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
    {"ListView_MaximumScrollOffset", ListViewCellsCode(0)}, {"ListView_Touch", ListViewCellsCode(1)},
    {"ListView_DrawCell", ListViewCellsCode(2)},            {"ListView_DrawRow", ListViewCellsCode(3)},
    {"ListView_AdjustSize", ListViewCellsCode(4)},          {"ListView_CanGoTo", ListViewCellsCode(5)},
    {"ListView_Editable", ListViewCellsCode(6)},            {"ListView_TapObject", ListViewCellsCode(7)},
    {"ListView_TouchedObject", ListViewCellsCode(8)},       {"ListView_CellValue", ListViewCellsCode(9)},
    {"ListView_CellStyleChanges", ListViewCellsCode(10)},   {"ListView_GoToRow", ListViewCellsCode(11)},
    {"ListView_ArrowState", ListViewCellsCode(12)},         {"ListView_Draw", ListViewCellsCode(13)},
    {"ListView_DeleteSelection", ListViewCellsCode(14)},    {"ListView_CanDeleteSelection", ListViewCellsCode(15)},
    {"ListView_TypeKeys", ListViewCellsCode(16)},
    {"ListView_DrawColumnTitles", ListViewTitlesCode(0)},   {"ListView_ScrollArrowPositions", ListViewTitlesCode(1)},
    {"ListView_EditName", ListViewTitlesCode(2)},
};

// Each entry gives the name and the variable to be filled for it.
const ImageIndexical kIndexicals[] = {
    {"iAndMoreTemplate", &iAndMoreTemplate},
    {"iEditEntryEditSteps", &iEditEntryEditSteps},
};

}  // namespace

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const SystemMethod> ListViewOperations() { return kOperationMethods; }

// Enters the functions, their names and the two named objects; a new routine needs an entry in
// both kOperations and kRoutineNames with the same code.
void EnterListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
