/*
 * Draws the rows of a book's table of contents and gives the view its list just before it shows.
 * To draw a cell, the code goes from row to list index to page, and the page's depth then picks
 * the text style and the indentation. The number is measured before the name is drawn, because the
 * name is cut to the room the number leaves. The list of pages and the stack behind the numbers
 * are both found through iCurrentCard, so what is shown depends on that global at the time of the
 * call.
 */
#include "ViewSystem/Books/BookListView.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/ListViews/ListView.h"

#define TAVEL_GENERATED_HEADER "BookListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookListViewClass == BookListView_);

using namespace books_asking;

uint32_t BookListView_Level(RAMReference page) {
  // A loop of parents ends at the deepest level a contents can show.
  constexpr uint32_t kDeepest = 64;
  uint32_t level = 0;
  for (RAMReference p = BookPage_Parent(page); Exists(p) && level < kDeepest; p = BookPage_Parent(p)) ++level;
  return level;
}

RAMReference BookListView_StyleOfLevel(RAMReference view, uint32_t level) {
  const RAMReference cellStyle = Ask(view, operation_CellTextStyle);
  RAMReference style;
  if (level == 1) {
    style = ReadReferenceField(view, _BookListView_subTextStyle_fixedOffset_);
  } else if (level >= 2) {
    const RAMReference more = ReadReferenceField(view, _BookListView_moreStyles_fixedOffset_);
    // The count is checked first because entries are counted from 1: level 2 takes entry 1, and
    // level 4 needs at least three entries. A shorter list leaves the style nil, and the last line
    // then falls back to the cell style.
    if (Exists(more) && Send(more, operation_Count) >= level - 1) style = Ask(more, operation_At, Arguments(level - 1));
  }
  return Exists(style) ? style : cellStyle;
}

// Lengths are in 1/256 pixel. In pixels, a cell from 0 to 200 with level 2, a picture 10 wide and
// a number 12 wide gives indentation 10 + 30 = 40, nameLeft 42, numberRight 198 and nameRight 198
// - 12 - 2 = 184. Without a number the second margin goes too, so the name may run to 198. Nothing
// keeps nameRight beyond nameLeft in a narrow cell; DrawCut copes with that.
ContentsRow BookListView_RowLayout(const Box& cell, uint32_t level, int32_t tinyImageWidth, int32_t numberWidth) {
  ContentsRow row{};
  row.indentation = cell.left + tinyImageWidth + kContentsIndent * int32_t(level);
  row.nameLeft = row.indentation + kContentsMargin;
  row.numberRight = cell.right - kContentsMargin;
  row.nameRight = row.numberRight - numberWidth - (numberWidth > 0 ? kContentsMargin : 0);
  return row;
}

namespace {

using namespace graphics_routines;

int32_t WidthOf(RAMReference text, uint32_t count, RAMReference style) {
  const TextRange range{0, count};
  return TextToTotalWidth(text, &range, style);
}

// The text at the pen, cut short with the ellipsis so that it ends by
// the right edge.
void DrawCut(RAMReference text, RAMReference style, Dot pen, int32_t right) {
  const uint32_t count = uint32_t(TextCharacters(text).size());
  uint32_t shown = count;
  // Only a text that is too wide gives up room for the ellipsis. With 50 pixels of room, a 60
  // pixel text and a 6 pixel ellipsis, characters are dropped from the end until at most 44 pixels
  // remain. Where even the ellipsis does not fit, shown stops at 0 and the ellipsis is drawn
  // alone. Without an ellipsis text the name is simply cut.
  if (pen.h + WidthOf(text, count, style) > right) {
    const int32_t ellipsis = Exists(iEllipsisText) ? WidthOf(iEllipsisText, uint32_t(TextCharacters(iEllipsisText).size()), style) : 0;
    while (shown > 0 && pen.h + WidthOf(text, shown, style) + ellipsis > right) --shown;
  }
  const TextRange range{0, shown};
  TextDraw(text, &range, style, &pen);
  if (shown < count && Exists(iEllipsisText)) {
    // TextDraw does not advance the pen, so it is moved past the shown characters by hand;
    // otherwise the ellipsis would land on the start of the name.
    pen.h += WidthOf(text, shown, style);
    const TextRange all{0, uint32_t(TextCharacters(iEllipsisText).size())};
    TextDraw(iEllipsisText, &all, style, &pen);
  }
}

void DrawContentsCell(RAMReference view, uint32_t row, const Box& cell) {
  const RAMReference list = Ask(view, operation_List);
  const uint32_t index = ListView_CellToIndex(view, 1, row);
  const RAMReference page = Exists(list) && index != 0 ? Ask(list, operation_At, Arguments(index)) : nilObject;
  // Index 0 stands for a cell without an entry and leaves the page nil, so this one test skips
  // empty cells as well as entries that are not book pages.
  if (!Is(page, kBookPageClass)) return;
  const uint32_t level = BookListView_Level(page);
  const RAMReference style = BookListView_StyleOfLevel(view, level);
  // The number is measured and drawn in the level 1 style whatever the row's own level, so numbers
  // look alike down the column. Measuring in another style than the one drawn would spoil the
  // right alignment.
  const RAMReference subStyle = BookListView_StyleOfLevel(view, 1);
  Box tiny{};
  Dot none{};
  // Without the picture the box stays all zero and no room is kept for it. With it, the room is
  // kept on every row, bookmarked or not, so that names of one level start at the same place.
  if (Exists(iBookmarkTinyImage)) Send(iBookmarkTinyImage, operation_ImageBoundsBox, Arguments(HostWord(&none), HostWord(&tiny)));
  const int32_t tinyWidth = tiny.right - tiny.left;
  const int32_t baseline = cell.bottom - kContentsMargin;
  // The number, unless the stack hides them.
  RAMReference number;
  int32_t numberWidth = 0;
  const RAMReference stack = Card_Stack(iCurrentCard);
  if (!BookStack_HidePageNumbersInContents(stack)) {
    const uint32_t position = Exists(stack) ? Send(stack, operation_SearchByDirectID, Arguments(page.Value())) : 0;
    // A position of 0 means that the stack does not hold the page. The row then has no number,
    // numberWidth stays 0 and the name gets the full width.
    if (position != 0) {
      const std::string digits = std::to_string(BookPage_ContentsNumber(page, position));
      number = NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
      if (Exists(number)) numberWidth = WidthOf(number, uint32_t(digits.size()), subStyle);
    }
  }
  const ContentsRow layout = BookListView_RowLayout(cell, level, tinyWidth, numberWidth);
  if (Exists(BookPage_Bookmark(page)) && Exists(iBookmarkTinyImage)) {
    const Dot at{cell.left + tinyWidth / 2, (cell.top + cell.bottom) / 2};
    Image_DrawImage(iBookmarkTinyImage, &at);
  }
  if (Exists(number)) {
    const TextRange all{0, uint32_t(TextCharacters(number).size())};
    const Dot pen{layout.numberRight - numberWidth, baseline};
    TextDraw(number, &all, subStyle, &pen);
    // The number's text was made for this one drawing and belongs to this function, so it has to
    // be destroyed here or each redraw would leave another behind. A return added between its
    // making and this point would have to destroy it too.
    Object_Destroy(number);
  }
  const RAMReference name = Ask(page, operation_Name);
  if (Exists(name)) DrawCut(name, style, {layout.nameLeft, baseline}, layout.nameRight);
}

using books_code_words::BookListViewCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawCell.Value(), BookListViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawContentsCell(Ref(s), W(a.words[1]), *P<const Box>(a.words[2]));
       return 0;
     }},
    {operation_AboutToShow.Value(), BookListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The list is set before the inherited operation runs, so that the inherited work already
       // finds the current card's pages. Without a current card the view keeps the list it had.
       if (Exists(iCurrentCard)) ListView_SetList(Ref(s), BookPage_IndexOfPages(iCurrentCard));
       return InheritedFrom(kBookListViewClass, Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The names are paired with the same code words as in kOperations, so a change to an index there
// has to be made here as well.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookListView_AboutToShow", BookListViewCode(0)},
    {"BookListView_DrawCell", BookListViewCode(1)},
};

}  // namespace

std::span<const SystemMethod> BookListViewOperations() { return kMethods; }

void EnterBookListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
