/*
 * Lays out, draws, hit-tests and scrolls the task rows of a day page. TaskView_DrawDayTasks walks
 * the task list, has TaskView_DrawTask draw a row and report its height, and records the row edges
 * in the view's VertPositions. For n tasks that gives n + 1 entries: entry i is the top of row i,
 * and the last one is the lower edge of the final row. Hit testing, revealing and the scroll
 * limits read these edges instead of measuring again, so they describe the last drawing and need
 * one to have happened. The edges already have the scroll offset subtracted.
 */
#include "Applications/Datebook/TaskViewDayPage.h"

#include <algorithm>
#include <climits>

#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskView.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

// Each of these globals is registered by name in InstallTaskViewDayPageIndexicals; a new one needs
// an entry in that table as well.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHighPriority;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckMarkOn;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckMarkOff;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFancyHyphen;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTentativeTask;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGenericTask;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDayViewGenericTask;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyDayMessageTemplate;

namespace {

using namespace datebook_view_asking;
using namespace task_view_fields;

constexpr uint32_t kDayMode = 1;
// Thickness of the separator under a row. It is added to the height TaskView_DrawTask returns, so
// a least row of 6144 moves the next one down by 6400.
constexpr int32_t kLine = 0x100;
// The row's measures: its least height, the gaps, and the columns of the
// priority mark, the times, the dash, the checkbox, the picture and the
// text.
constexpr int32_t kLeastRowHeight = 6144, kRowPad = 512, kRowGap = 1024;
// Offsets from the content box's left edge, except kNoteRoom and kNoteColumn, which are taken from
// its right edge.
constexpr int32_t kMarkColumn = 4608, kStartColumn = 9472, kDashColumn = 9984, kEndColumn = 11520,
                  kCheckColumn = 15360, kPictureColumn = 32000, kTextColumn = 39680, kNoteRoom = 8704,
                  kNoteColumn = 8192;
constexpr uint32_t kTimeFormat = 0x2102;

Box ContentBox(RAMReference self) { return TaskView_ContentBox(self); }
// The image's extents around its origin, all zero for a nil image. Adding the top extent to a y
// puts the image's upper edge, not its origin, at that y.
Box Thickness(RAMReference image) {
  Box t{};
  if (Exists(image)) Image_Thickness(image, &t);
  return t;
}
int32_t ScrollV(RAMReference self) { return ScrollOffsetOf(self).v; }
bool HasSpecificTime(RAMReference task) { return Task_IndexedTime(task, 1) != kUnspecificTime; }
bool HasCheckbox(RAMReference task) { return task_fields::Get(task, task_fields::Flag::kHasCheckbox); }
RAMReference TheList(RAMReference self) { return List(self); }

// The dot's v is the text's baseline, not its top. Nil text draws nothing.
void DrawTextAt(RAMReference text, RAMReference style, Dot at) {
  if (!Exists(text)) return;
  const TextRange range{0, HasText_TextLength(text)};
  TextDraw(text, &range, style, &at);
}

// The rows' positions as the last drawing left them (an empty list before
// the first and after a scroll).
std::vector<int32_t> Positions(RAMReference self) {
  std::vector<int32_t> positions;
  const RAMReference list = VertPositions(self);
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i)
    positions.push_back(int32_t(list_calls::IntegerAt(list, i)));
  return positions;
}
// Whether the positions cover every row of the list.
bool Covers(RAMReference self, const std::vector<int32_t>& positions) {
  // One more position than there are tasks, so an empty list is covered by a single entry once
  // drawn. A list that has grown or shrunk since the drawing fails the test.
  return !positions.empty() && positions.size() == list_calls::Count(TheList(self)) + 1;
}
// Counts from 1; 0 means the task is nil or not on the page.
uint32_t IndexOf(RAMReference self, RAMReference task) {
  return Exists(task) ? list_calls::Search(TheList(self), task) : 0;
}

}  // namespace

// The task's own text wins even when it is empty, since only its existence is tested; the holder's
// text is used when the task has none. The result belongs to the task or holder and must not be
// destroyed by the caller.
RAMReference TaskView_TaskSummary(RAMReference task) {
  const RAMReference own = task_fields::TaskText(task);
  if (Exists(own)) return own;
  const RAMReference holder = Task_Holder(task);
  return Exists(holder) ? task_fields::TaskText(holder) : nilObject;
}

// A notes text that exists but is empty does not count.
bool TaskHasNotesOrAttachments(RAMReference task) {
  const RAMReference notes = Task_GetMasterOrSelfField(task, uint32_t(TaskField::kNotes));
  return (Exists(notes) && HasText_TextLength(notes) > 0) || Task_HasAttachments(task);
}

// Any uncertainty overrides the task's own picture. Otherwise the order is own image, holder's
// image, generic image. The generic one is swapped for its day-page form at the end, so a task
// that names iGenericTask explicitly gets the swap too.
RAMReference TaskView_DayViewImage(RAMReference task) {
  if (task_fields::Uncertainty(task) != 0) return iTentativeTask;
  RAMReference image = task_fields::ImageField(task);
  if (!Exists(image) && Exists(Task_Holder(task))) image = task_fields::ImageField(Task_Holder(task));
  if (!Exists(image)) image = iGenericTask;
  return image == iGenericTask ? iDayViewGenericTask : image;
}

int32_t TaskView_MakeTallEnoughFor(RAMReference image, int32_t height) {
  if (!Exists(image)) return height;
  const Box t = Thickness(image);
  return std::max(height, t.top + t.bottom + kRowGap);
}

// The height a row needs before its summary is measured: the tallest of the least height and its
// pictures. TaskView_DrawTask starts from this value, so a picture added there needs its height
// counted here.
int32_t TaskView_MinimumTaskHeight(RAMReference self, RAMReference task) {
  int32_t h = kLeastRowHeight;
  h = TaskView_MakeTallEnoughFor(TaskView_DayViewImage(task), h);
  if (HasCheckbox(task)) h = TaskView_MakeTallEnoughFor(iCheckMarkOn, h);
  if (task_fields::AlarmMode(task) != 0)
    h = TaskView_MakeTallEnoughFor(iAlarm, h);
  else if (task_fields::Priority(task) > 0)
    h = TaskView_MakeTallEnoughFor(iHighPriority, h);
  // Start and end stand on two lines only when both are drawn, which is the condition tested here.
  // With ascent 2000, descent 800 and line height 3000 the pair needs 2000 + 800 + 3000 + 1024 =
  // 6824, more than the least 6144.
  if (HasSpecificTime(task) && Task_IndexedTime(task, 2) != Task_IndexedTime(task, 1) &&
      Task_IndexedDate(task, kDate) == ViewDate(self)) {
    const RAMReference style = DayStyle(self);
    if (Exists(style))
      h = std::max(h, TextStyle_Ascent(style) + TextStyle_Descent(style) + TextStyle_Height(style) + kRowGap);
  }
  if (TaskHasNotesOrAttachments(task)) h = TaskView_MakeTallEnoughFor(iFullNote, h);
  return h;
}

// The text is made anew for each call, so it is destroyed here once drawn.
void TaskView_DrawTaskTime(RAMReference self, uint32_t time, Dot dot) {
  const RAMReference text = TimeAsTextWithFormat(time, kTimeFormat);
  DrawTextAt(text, DayStyle(self), dot);
  if (Exists(text)) Object_Destroy(text);
}

// Returns the row's height without the separator, whether or not anything was drawn. With
// skipSummary the summary is neither measured nor drawn, and the row keeps its minimum height.
int32_t TaskView_DrawTask(RAMReference self, RAMReference task, int32_t top, bool skipSummary, bool highlighted) {
  const Box box = ContentBox(self);
  const RAMReference style = DayStyle(self);
  const int32_t ascent = Exists(style) ? TextStyle_Ascent(style) : 0;
  const int32_t y = top + kRowPad;
  const bool notes = TaskHasNotesOrAttachments(task);
  // The bottom is practically unlimited so that only the width wraps the text. With a note mark
  // the text ends 512 + 8704 = 9216 from the right edge, 1024 short of the mark, whose left edge
  // is 8192 from it.
  const Box textBox{box.left + kTextColumn, y, box.right - kRowPad - (notes ? kNoteRoom : 0), INT32_MAX / 2};
  int32_t h = TaskView_MinimumTaskHeight(self, task);
  const RAMReference summary = TaskView_TaskSummary(task);
  const bool below = box.bottom < y;
  Box wrapped{textBox.left, y, textBox.left, y};
  if (!skipSummary && Exists(summary)) {
    // Measured first: a row below the page, or one a printed page cannot
    // hold, is not drawn.
    DrawWrapped(summary, &textBox, style, 0, &wrapped, false);
    // A summary wrapping to 7000 asks for 8024 and so outgrows the least row of 6144.
    h = std::max(h, wrapped.bottom - wrapped.top + kRowGap);
  }
  // The height is still returned for a row below the page, so the recorded positions go on to
  // cover the whole list.
  if (below) return h;
  if (ForPrinting(self) && y + h > box.bottom) {
    if (Exists(CurrentCanvas())) Canvas_EraseBox(CurrentCanvas(), CurrentClip(), &wrapped);
    return h;
  }
  if (!skipSummary && Exists(summary)) DrawWrapped(summary, &textBox, style, 0, &wrapped, true);

  // An alarm hides the priority mark; TaskView_MinimumTaskHeight and TaskView_ImageAtPosition
  // choose in the same order.
  const RAMReference mark = task_fields::AlarmMode(task) != 0 ? iAlarm
                            : task_fields::Priority(task) > 0 ? iHighPriority
                                                              : nilObject;
  if (Exists(mark)) DrawImageAt(mark, {box.left + kMarkColumn, y + Thickness(mark).top});

  // A row shows times or a checkbox, not both: the checkbox appears only on a task without a
  // specific time.
  if (HasSpecificTime(task)) {
    const uint32_t start = Task_IndexedTime(task, 1), end = Task_IndexedTime(task, 2);
    int32_t baseline = y + ascent;
    // The start time is drawn only on the task's own date. On another day's page the baseline is
    // not moved down, so the end time takes the first line.
    if (Task_IndexedDate(task, kDate) == ViewDate(self)) {
      TaskView_DrawTaskTime(self, start, {box.left + kStartColumn, baseline});
      baseline += Exists(style) ? TextStyle_Height(style) : 0;
    }
    if (end != start) {
      TaskView_DrawTaskTime(self, end, {box.left + kEndColumn, baseline});
      DrawImageAt(iFancyHyphen, {box.left + kDashColumn, baseline - ascent / 2});
    }
  } else if (HasCheckbox(task)) {
    const RAMReference check = task_fields::Get(task, task_fields::Flag::kChecked) ? iCheckMarkOn : iCheckMarkOff;
    DrawImageAt(check, {box.left + kCheckColumn, y + Thickness(check).top});
  }

  const RAMReference picture = TaskView_DayViewImage(task);
  if (Exists(picture)) {
    const Dot at{box.left + kPictureColumn,
                 picture == iDayViewGenericTask ? y + ascent / 2 + kRowPad : y + Thickness(picture).top};
    if (highlighted)
      Image_DrawImageRotatedColored(picture, &at, 0, false, uint32_t(-1), 0xFF000000);
    else
      Image_DrawImage(picture, &at);
  }
  if (notes && Exists(iFullNote))
    DrawImageAt(iFullNote, {box.right + Thickness(iFullNote).left - kNoteColumn, y + Thickness(iFullNote).top});
  return h;
}

void TaskView_DrawDayTasks(RAMReference self) {
  const RAMReference positions = VertPositions(self);
  // Emptied from the end so that the indices still to be removed stay valid. The list object
  // itself is kept and refilled.
  for (uint32_t i = list_calls::Count(positions); i >= 1; --i) list_calls::RemoveAt(positions, i);
  Box box = ContentBox(self);
  box.top += DayHeaderHeight(self);
  int32_t y = box.top - ScrollV(self);
  list_calls::AddIntegerLast(positions, uint32_t(y));
  bool more = false;
  const RAMReference list = TheList(self);
  const RAMReference input = InputTask(self), tracked = TrackedTask(self);
  // Rows scrolled up pass under the header band, not over it.
  const RAMReference saved = IntersectCurrentClipBox(&box);
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) {
    const RAMReference task = list_calls::At(list, i);
    // A task that no longer exists takes no height but still gets a position, which keeps the
    // positions in step with the list's indices.
    const int32_t h = Task_Exists(task) ? TaskView_DrawTask(self, task, y, task == input, task == tracked) : 0;
    y += kLine + h;
    list_calls::AddIntegerLast(positions, uint32_t(y));
    if (y > box.bottom)
      more = true;
    else
      FillBar({box.left, y - kLine, box.right, y}, kDayRowSeparatorGray);
  }
  // Restored before the scroll arrows are drawn, as they are not to be clipped to the area under
  // the header.
  SetCurrentClip(saved);
  // Views placed on the page can also reach below it, even when all the rows fit. They are looked
  // at only if the rows have not settled the question.
  if (!more) more = TaskView_SubviewsBelow(self, box.bottom, nullptr);
  if (more != CanScrollDown(self)) SetCanScrollDown(self, more);
  Send(self, operation_DrawScrollArrows);
}

bool TaskView_NeedsEmptyMessage(RAMReference self) {
  return list_calls::Count(TheList(self)) == 0 && TaskView_Decorations(self).empty();
}

// The mapping works on a copy, leaving the template unchanged for the next empty day. The caller
// owns the copy and destroys it.
RAMReference TaskView_EmptyDayMessage(RAMReference self) {
  if (!Exists(iEmptyDayMessageTemplate)) return nilObject;
  const RAMReference text = Object_CopyNear(iEmptyDayMessageTemplate, self);
  if (Exists(iStandardTextMapping)) TextMapping_MapText(iStandardTextMapping, text, self);
  return text;
}

void TaskView_DrawDayBackground(RAMReference self) {
  const Box content = ContentBox(self);
  const Box band{content.left, content.top, content.right, content.top + DayHeaderHeight(self)};
  const RAMReference canvas = CurrentCanvas();
  FillBar(band, kDayHeaderGray);
  if (Exists(canvas)) Canvas_FrameBox(canvas, CurrentClip(), &band, kLine, kBlackColour, kDitheredMode);
  const RAMReference headline = WeekHeadlineStyle(self);
  const RAMReference name(Send(self, operation_Name));
  if (Exists(name) && Exists(headline)) {
    const TextRange range{0, HasText_TextLength(name)};
    const int32_t width = TextToTotalWidth(name, &range, headline);
    // Centres the text's ascent and descent in the band. For a band from 0 to 3000, ascent 1000
    // and descent 200, the baseline is 1900 and the text spans 900 to 2100.
    const int32_t baseline = (band.top + band.bottom + TextStyle_Ascent(headline) - TextStyle_Descent(headline)) / 2;
    DrawTextAt(name, headline, {(band.left + band.right - width) / 2, baseline});
  }
  if (!TaskView_NeedsEmptyMessage(self)) return;
  const RAMReference message = TaskView_EmptyDayMessage(self);
  const RAMReference style = DayStyle(self);
  if (Exists(message) && Exists(style)) {
    const TextRange range{0, HasText_TextLength(message)};
    const int32_t width = TextToTotalWidth(message, &range, style);
    const int32_t baseline = (content.top + content.bottom + TextStyle_Ascent(style) - TextStyle_Descent(style)) / 2;
    DrawTextAt(message, style, {(content.left + content.right - width) / 2, baseline});
  }
  if (Exists(message)) Object_Destroy(message);
}

// Without an amount, the first view found below y settles the answer. With one, all views are
// checked for the lowest bottom; amount is left untouched when none is below.
bool TaskView_SubviewsBelow(RAMReference self, int32_t y, int32_t* amount) {
  bool below = false;
  int32_t lowest = y;
  for (const RAMReference view : TaskView_Decorations(self)) {
    Box bounds{};
    Viewable_BoundsBox(view, &bounds);
    if (bounds.bottom <= lowest) continue;
    below = true;
    if (amount == nullptr) return true;
    lowest = bounds.bottom;
  }
  // A total scroll offset, not a further step: with the content bottom at 80000, an offset of 1000
  // and a lowest edge at 83000 it is 4000.
  if (below && amount != nullptr) *amount = lowest - (ContentBox(self).bottom - ScrollV(self));
  return below;
}

RAMReference TaskView_HitTestTasks(RAMReference self, Dot dot) {
  if (ViewMode(self) != kDayMode) return nilObject;
  const std::vector<int32_t> positions = Positions(self);
  if (!Covers(self, positions) || dot.v < positions[0]) return nilObject;
  // The first edge beyond the dot closes the row that was hit. With edges 1000, 7400 and 13800, a
  // dot at 7400 belongs to row 2, and one at 13800 or lower to none. A row's separator counts as
  // part of it.
  for (size_t i = 1; i < positions.size(); ++i)
    if (dot.v < positions[i]) return list_calls::At(TheList(self), uint32_t(i));
  return nilObject;
}

bool TaskView_TaskCorner(RAMReference self, RAMReference task, Dot* dot) {
  const uint32_t index = IndexOf(self, task);
  const std::vector<int32_t> positions = Positions(self);
  if (index == 0 || index > positions.size()) return false;
  *dot = {ContentBox(self).left, positions[index - 1]};
  return true;
}

// Includes the separator below the row; 0 when the task is not listed or has no recorded lower
// edge.
int32_t TaskView_TaskHeight(RAMReference self, RAMReference task) {
  const uint32_t index = IndexOf(self, task);
  const std::vector<int32_t> positions = Positions(self);
  if (index == 0 || index >= positions.size()) return 0;
  return positions[index] - positions[index - 1];
}

// Distance from the unscrolled content top to the row's top, header included; adding the offset
// back makes it independent of the current scrolling. The first row needs none.
int32_t TaskView_ScrollRequiredForTask(RAMReference self, uint32_t index) {
  const std::vector<int32_t> positions = Positions(self);
  if (index < 2 || index > positions.size()) return 0;
  return positions[index - 1] - (ContentBox(self).top - ScrollV(self));
}

Dot TaskView_MaximumScrollOffset(RAMReference self) {
  Dot most = ScrollOffsetOf(self);
  const uint32_t count = list_calls::Count(TheList(self));
  // Without the rows of a drawing at this offset, the offset stays where it is.
  if (!Covers(self, Positions(self))) return most;
  // Lets the last row rise to just under the header. With a header of 3000 and two rows, the first
  // advancing 6400, the last row lies at 9400 and the limit is 6400.
  most.v = std::max(0, TaskView_ScrollRequiredForTask(self, count) - DayHeaderHeight(self));
  int32_t amount = 0;
  if (TaskView_SubviewsBelow(self, ContentBox(self).bottom, &amount)) most.v = std::max(most.v, amount);
  return most;
}

// The downward bit relies on the flag the last TaskView_DrawDayTasks stored, while the upward bit
// reads the offset directly.
uint32_t TaskView_ArrowState(RAMReference self) {
  if (ViewMode(self) != kDayMode) return 0;
  uint32_t state = 0;
  if (ScrollV(self) > 0) state |= kScrollUpOpen;
  if (CanScrollDown(self)) state |= kScrollDownOpen;
  return state;
}

// True means the task's row was found, even if no scrolling was needed; false means another mode
// or no recorded position.
bool TaskView_RevealTask(RAMReference self, RAMReference task) {
  if (ViewMode(self) != kDayMode) return false;
  Dot corner{};
  if (!TaskView_TaskCorner(self, task, &corner)) return false;
  const Box box = ContentBox(self);
  if (corner.v < box.top) {
    ScrollViewBy(self, {0, corner.v - box.top});
    return true;
  }
  int32_t limit = box.bottom;
  // A keyboard on screen covers the page's lower part, so the row must end above its top edge
  // instead of the content bottom.
  if (Exists(iCurrentKeyboard) && Viewable_OnScreen(iCurrentKeyboard)) {
    Box keyboard{};
    Viewable_BoundsBox(iCurrentKeyboard, &keyboard);
    limit = keyboard.top;
  }
  limit -= kRowGap;
  const int32_t bottom = corner.v + TaskView_TaskHeight(self, task);
  if (bottom > limit) ScrollViewBy(self, {0, bottom - limit});
  return true;
}

// Returns a row number counting from 1. With edges 1000, 7400 and 13800 and a content bottom of
// 10000, row 2 is cut off and the result is 1. It is 0 when even the first row does not fit or
// nothing has been drawn.
uint32_t TaskView_LastFullyVisibleTaskIndex(RAMReference self) {
  const std::vector<int32_t> positions = Positions(self);
  const int32_t bottom = ContentBox(self).bottom;
  for (size_t i = 1; i < positions.size(); ++i)
    if (positions[i] > bottom) return uint32_t(i - 1);
  return positions.empty() ? 0 : uint32_t(positions.size() - 1);
}

RAMReference TaskView_ImageAtPosition(RAMReference self, Dot dot) {
  const RAMReference task = TaskView_HitTestTasks(self, dot);
  if (!Task_Exists(task)) return nilObject;
  const Box box = ContentBox(self);
  if (dot.h <= box.left + kStartColumn) {
    if (task_fields::AlarmMode(task) != 0) return iAlarm;
    if (task_fields::Priority(task) > 0) return iHighPriority;
    return nilObject;
  }
  if (dot.h >= box.right - kNoteColumn && TaskHasNotesOrAttachments(task)) return iFullNote;
  // The task's own image field as it stands, without the tentative, holder or generic substitutes
  // that TaskView_DayViewImage draws.
  return task_fields::ImageField(task);
}

void InstallTaskViewDayPageIndexicals() {
  static const ImageIndexical kIndexicals[] = {
      {"iHighPriority", &iHighPriority},
      {"iCheckMarkOn", &iCheckMarkOn},
      {"iCheckMarkOff", &iCheckMarkOff},
      {"iFancyHyphen", &iFancyHyphen},
      {"iTentativeTask", &iTentativeTask},
      {"iGenericTask", &iGenericTask},
      {"iDayViewGenericTask", &iDayViewGenericTask},
      {"iEmptyDayMessageTemplate", &iEmptyDayMessageTemplate},
  };
  RegisterImageIndexicals(kIndexicals);
}
