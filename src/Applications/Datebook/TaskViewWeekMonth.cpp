/*
 * Lays out, draws and handles touches on the week page, four cells across in two rows, and the
 * month page, seven across in four to six. Drawing and touching share the geometry of
 * TaskView_GetDayBox and TaskView_DotToDate. Both drawings take the days in ascending order
 * through a DayWalk, which hands over each day's items to become bars, lines of text, a picture or
 * banners; banners are gathered over a row of cells and drawn when it ends. The walk redates
 * occurrences in the view's own list as it goes, so it has to run through to the page's last day.
 * A touch on a day turns to that day's page.
 */
#include "Applications/Datebook/TaskViewWeekMonth.h"

#include <algorithm>
#include <string>

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/MoonPhaseList.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The month page takes these by position, one for each of four phases; while this is nil it draws
// no moons.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMoonPhaseImages;

namespace {

using namespace datebook_view_asking;
using namespace task_view_fields;

constexpr uint32_t kDayMode = 1, kWeekMode = 2, kMonthMode = 3;
// The thickness of the grid lines, and the unit of many insets below. The measures that follow are
// whole multiples of it: 5120 is 20 lines, 3584 is 14.
constexpr int32_t kLine = 0x100;
constexpr int32_t kWeekdayStrip = 5120, kWeekHeader = 7168, kBannerHeight = 3584, kTickWidth = 512;
// Times of day in milliseconds from midnight: 8:00, 20:00 and 11:11, the last being 11 x 3600000 +
// 11 x 60000.
constexpr uint32_t kDayBeginning = 8 * 3600000, kDayEnd = 20 * 3600000, kElevenEleven = 40260000;
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kWeekdayFormat = 0xF, kWeekdayNameFormat = 0x11, kTimeFormat = 0x1001;
// A Saturday: the day k later falls on the week's day k (Sunday 1).
constexpr int32_t kWeekdayZeroDate = 50137;

RAMReference Style(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
RAMReference WeekTaskStyle(RAMReference self) { return Style(self, _TaskView_weekTaskStyle_fixedOffset_); }
RAMReference MonthHeadlineStyle(RAMReference self) { return Style(self, _TaskView_monthHeadlineStyle_fixedOffset_); }
RAMReference MonthNumberStyle(RAMReference self) { return Style(self, _TaskView_monthNumberStyle_fixedOffset_); }
RAMReference BannerStyle(RAMReference self) { return Style(self, _TaskView_bannerStyle_fixedOffset_); }
bool ShowMoons(RAMReference self) { return ReadBitField(self, TAVEL_BIT_FIELD(_TaskView_showMoons_fixedOffset_)) != 0; }
int32_t DateBaselineOffset(RAMReference self) { return int32_t(ReadWordField(self, _TaskView_dateBaselineOffset_fixedOffset_)); }

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

Box ContentBox(RAMReference self) { return TaskView_ContentBox(self); }
DateIntegers Unpacked(int32_t date) { return TaskView_UnpackedDate(date); }
// The column, from 0, in the order the week is displayed, which need not be the order of the
// day-of-week numbers.
uint32_t ColumnOf(int32_t date) { return DayOfWeekToWeekDisplayIndex(Unpacked(date).dayOfWeek); }

// The text's width in the style (0 without either).
int32_t WidthOf(RAMReference text, RAMReference style) {
  if (!Exists(text) || !Exists(style)) return 0;
  const TextRange range{0, HasText_TextLength(text)};
  return TextToTotalWidth(text, &range, style);
}
// The text stays the caller's. An item's summary has to be drawn with this one, since DrawMadeText
// would destroy the item's own text.
void DrawTextAt(RAMReference text, RAMReference style, Dot at) {
  if (!Exists(text) || !Exists(style)) return;
  const TextRange range{0, HasText_TextLength(text)};
  TextDraw(text, &range, style, &at);
}
// A made text drawn and destroyed again.
void DrawMadeText(RAMReference text, RAMReference style, Dot at) {
  DrawTextAt(text, style, at);
  if (Exists(text)) Object_Destroy(text);
}
// Measures a text made just for that and destroys it, so the text must not be used afterwards.
int32_t MadeTextWidth(RAMReference text, RAMReference style) {
  const int32_t width = WidthOf(text, style);
  if (Exists(text)) Object_Destroy(text);
  return width;
}
RAMReference NumberText(uint32_t number) {
  // The digits are plain ASCII, so widening each char gives the right UTF-16 character.
  const std::string digits = std::to_string(number);
  return NewTextOfCharacters(std::u16string(digits.begin(), digits.end()));
}
int32_t DigitWidth(RAMReference style) { return MadeTextWidth(NewTextOfCharacters(u"0"), style); }

void Erase(const Box& box) {
  if (Exists(CurrentCanvas())) Canvas_EraseBox(CurrentCanvas(), CurrentClip(), &box);
}
void Invert(const Box& box) {
  if (Exists(CurrentCanvas())) Canvas_InvertBox(CurrentCanvas(), CurrentClip(), &box);
}

int32_t TaskDate(RAMReference task) { return Task_IndexedDate(task, kDate); }
bool Timed(RAMReference task) { return Task_IndexedTime(task, 1) != kUnspecificTime; }
// An item without a series stands for itself, so callers can ask for the master of any item.
// Banners are gathered by master, which makes all occurrences of a series one banner.
RAMReference MasterOf(RAMReference task) {
  const RAMReference master = task_fields::Master(task);
  return Task_Exists(master) ? master : task;
}

RAMReference ImageOf(RAMReference task) {
  const RAMReference image = task_fields::ImageField(task);
  return Exists(image) ? image : task_fields::ImageField(MasterOf(task));
}

// An occurrence moved on to its next date up to the range's last; back on
// its first date in the range when it has no further one. True when it has
// (the list is told, so the same position reads the next item).
bool AdjustDateIfRepeatInstance(RAMReference task, RAMReference list, int32_t rangeFirst, int32_t rangeLast) {
  if (task_fields::RepeatStatus(task) != kRepeatInstance || !Exists(iDatebook)) return false;
  const RAMReference master = task_fields::Master(task);
  if (!Task_Exists(master)) return false;
  const int32_t date = Task_IndexedDate(task, kInstanceDate);
  int32_t next = Datebook_NearestInstanceDate(iDatebook, master, date + 1, 1);
  // The search began on the day after the current date, so a further date in the range is a later
  // one and moves the item down the list.
  const bool again = next != kNoDate && next <= rangeLast;
  // Back at the start, a series crossing midnight may also take the day before the range, because
  // that occurrence runs on into the range's first day.
  if (!again)
    next = Datebook_NearestInstanceDate(iDatebook, master, Task_CrossesMidnight(master) ? rangeFirst - 1 : rangeFirst, 1);
  if (next != kNoDate && next != date) {
    Task_SetIndexedDate(task, next, kInstanceDate);
    // The list is kept in date order, so it has to be told of a new date before it is read again.
    SortedList_ItemChanged(list, task);
  }
  return again;
}

// A cursor walking the page's list day by day.
class DayWalk {
 public:
  DayWalk(RAMReference list, int32_t rangeFirst, int32_t rangeLast)
      : list_(list), first_(rangeFirst), last_(rangeLast) {}
  // Every item dated on the day, each once (occurrences moved on after).
  template <typename Visit>
  void Day(int32_t day, Visit visit) {
    if (!Exists(list_)) return;
    // An occurrence whose next date keeps it on the day would be read
    // forever: a day reads at most as many items as the list holds, twice.
    for (uint32_t guard = 2 * list_calls::Count(list_) + 2; guard > 0; --guard) {
      if (position_ > list_calls::Count(list_)) return;
      const RAMReference task = list_calls::At(list_, position_);
      const int32_t date = Task_Exists(task) ? TaskDate(task) : kNoDate;
      // The first item past the day ends the reading, and position_ stays on it for the next call.
      // This is why days must be asked for in ascending order.
      if (date > day) return;
      if (date == day) visit(task);
      // Items dated before the day are not visited, yet still moved on. An item moved to a later
      // date leaves its place to the next one, so the position stays. One put back to its first
      // date moves up and the items between shift down by one: with B of A, B, C at position 2 put
      // back, the list reads B, A, C and position 3 is rightly C.
      if (date == kNoDate || !AdjustDateIfRepeatInstance(task, list_, first_, last_)) ++position_;
    }
  }

 private:
  RAMReference list_;
  int32_t first_, last_;
  uint32_t position_ = 1;
};

// A daily series turns up on each day of the row but is entered once. The order of entry is kept,
// as it decides which band a banner gets.
void AddOnce(std::vector<RAMReference>& list, RAMReference task) {
  if (std::find(list.begin(), list.end(), task) == list.end()) list.push_back(task);
}

// One row of banners: its first and last dates, its box, and the date
// walked to.
struct BannerRow {
  int32_t first = 0, last = 0;
  Box box{};
  int32_t dayWidth = 0;
  bool upper = true;
  // Month pages: the 1st and the last day, and the gray cells' edges.
  bool month = false;
  int32_t monthFirst = 0, monthLast = 0;
  // The starting values stand for no limit: taking the maximum or minimum with them leaves a
  // banner's edge where it was.
  int32_t leadingRight = INT32_MIN, trailingLeft = INT32_MAX;
};

void DrawBanners(RAMReference self, const std::vector<RAMReference>& banners, const BannerRow& row, int32_t current) {
  // The top third of the row is left to the day numbers or headers. Even banners take the middle
  // third and odd ones the bottom: in a row 30 high, 10 to 20 and 20 to 30.
  const int32_t third = (row.box.bottom - row.box.top) / 3;
  for (size_t i = 0; i < banners.size(); ++i) {
    const RAMReference master = banners[i];
    int32_t start = task_fields::StartDate(master), end = task_fields::StopDate(master);
    // Settled before the start is moved below, so that a weekdays series starting on the row's
    // first date still gets its start tick. On a month page a start before the 1st counts as
    // earlier even when its date lies in the first row.
    const bool beganBefore = start < row.first || (row.month && start < row.monthFirst);
    // A weekdays series leaves out the outer days of the row. A month row of dates 100 to 106
    // keeps 101 to 105; on the week page the upper row drops its first date, and the lower row,
    // 104 to 107, ends at 105.
    if (Task_RepeatMode(master) == kWeekdays) {
      if (start <= row.first && (row.month || row.upper)) start = row.first + 1;
      if (end >= row.last) {
        if (row.month) end = row.last - 1;
        else if (!row.upper) end = row.last - 2;
      }
    }
    const int32_t bandTop = row.box.top + ((i % 2) == 0 ? third : 2 * third);
    Box box = TaskView_CenterBannerBox({row.box.left, bandTop, row.box.right, bandTop + third});
    TaskView_InsetBannerBox(&box, start, end, row.first, row.last, row.dayWidth);
    // Keeps the banner off the gray cells outside the month; one with no width left is skipped.
    box.left = std::max(box.left, row.leadingRight);
    box.right = std::min(box.right, row.trailingLeft);
    if (box.right <= box.left) continue;
    TaskView_DrawBanner(self, master, box, !beganBefore, end <= current);
  }
}

// The row's banners drawn and forgotten; the row moves on by its days and
// its height.
void EndBannerRow(RAMReference self, std::vector<RAMReference>& banners, BannerRow& row, int32_t current, int32_t days,
                  int32_t height) {
  DrawBanners(self, banners, row, current);
  // A series going on into the next row is gathered afresh from that row's own days.
  banners.clear();
  row.first += days;
  row.last += days;
  row.box.top += height;
  row.box.bottom += height;
}

}  // namespace

int16_t MonthWeekRows(uint32_t firstColumn, uint32_t daysInMonth) {
  // The cells used, counting the empty ones before the 1st. With 31 days, a 1st in column 4 makes
  // 35 and five rows, in column 5 it makes 36 and six; 28 days from column 0 fit in four.
  const uint32_t n = daysInMonth + firstColumn;
  return n < 29 ? 4 : n < 36 ? 5 : 6;
}

MonthViewInfo TaskView_GetMonthViewInfo(RAMReference self) {
  MonthViewInfo info;
  info.monthBox = ContentBox(self);
  info.monthBox.top += kWeekdayStrip;
  const DateIntegers d = Unpacked(ViewDate(self));
  DateIntegers first = d;
  first.day = 1;
  const int32_t firstDate = PackDate(first);
  info.daysInMonth = int16_t(DaysInMonth(d.month, d.year));
  info.dayOfWeekOfFirst = int16_t(Unpacked(firstDate).dayOfWeek);
  info.intersectedWeeks = MonthWeekRows(ColumnOf(firstDate), uint32_t(info.daysInMonth));
  // A content box too small for the strip gives a height of 0, not a negative one that would turn
  // huge as unsigned. Callers that divide by the cell sizes must test them for 0 first. What the
  // divisions leave over at the right and bottom belongs to no cell.
  const int32_t height = std::max(0, info.monthBox.bottom - info.monthBox.top);
  const int32_t width = std::max(0, info.monthBox.right - info.monthBox.left);
  info.dayHeight = uint32_t(height / info.intersectedWeeks);
  info.dayWidth = uint32_t(width / 7);
  return info;
}

Box TaskView_GetDayBox(RAMReference self, int32_t date) {
  const Box content = ContentBox(self);
  switch (ViewMode(self)) {
    case kWeekMode: {
      const int32_t width = (content.right - content.left) >> 2, height = (content.bottom - content.top) / 2;
      uint32_t index = ColumnOf(date);
      // A date in the first column but after the view's date belongs to the following week, and so
      // goes to the eighth cell, at the lower right.
      if (index == 0 && date > ViewDate(self)) index = 7;
      const int32_t left = content.left + width * int32_t(index % 4);
      const int32_t top = content.top + (index >= 4 ? height : 0);
      return {left, top, left + width, top + height};
    }
    case kMonthMode: {
      const MonthViewInfo info = TaskView_GetMonthViewInfo(self);
      DateIntegers first = Unpacked(ViewDate(self));
      first.day = 1;
      const int32_t firstColumn = int32_t(ColumnOf(PackDate(first)));
      const int32_t day = int32_t(Unpacked(date).day);
      // With the 1st in column 3, the 4th gives (4 + 3 - 1) / 7 = 0 and the 5th gives 1, the start
      // of the second row. Just the day number of the date counts here, so the date must lie in
      // the view's month; another month's would get a cell of this one.
      const int32_t row = (day + firstColumn - 1) / 7, column = int32_t(ColumnOf(date));
      const int32_t left = info.monthBox.left + column * int32_t(info.dayWidth);
      const int32_t top = info.monthBox.top + row * int32_t(info.dayHeight);
      return {left, top, left + int32_t(info.dayWidth), top + int32_t(info.dayHeight)};
    }
    default:
      return content;
  }
}

// The date is written only when the answer is true; on a miss the caller's value stays as it was.
bool TaskView_DotToDate(RAMReference self, Dot dot, int32_t* date) {
  const Box content = ContentBox(self);
  switch (ViewMode(self)) {
    case kDayMode:
      *date = ViewDate(self);
      return true;
    case kWeekMode: {
      const int32_t width = (content.right - content.left) / 4;
      if (width <= 0 || dot.h < content.left || dot.v < content.top) return false;
      const int32_t column = (dot.h - content.left) / width;
      if (column > 3) return false;
      const bool lower = dot.v - content.top > (content.bottom - content.top) / 2;
      const int32_t number = column + (lower ? 5 : 1);
      // The cells count 1 to 4 in the upper half and 5 to 8 in the lower. When seven days are
      // shown, a dot in the eighth cell is refused here.
      if (number > int32_t(DaysInWeekDisplay())) return false;
      *date = TaskView_FirstDateInView(ViewDate(self), kWeekMode) + number - 1;
      return true;
    }
    case kMonthMode: {
      const MonthViewInfo info = TaskView_GetMonthViewInfo(self);
      if (info.dayWidth == 0 || info.dayHeight == 0) return false;
      // Also keeps the differences below from going negative, which the unsigned divisions would
      // turn into huge cells.
      if (dot.h < info.monthBox.left || dot.v < info.monthBox.top) return false;
      const int32_t column = int32_t(uint32_t(dot.h - info.monthBox.left) / info.dayWidth);
      const int32_t row = int32_t(uint32_t(dot.v - info.monthBox.top) / info.dayHeight);
      if (column > 6) return false;
      DateIntegers d = Unpacked(ViewDate(self));
      d.day = 1;
      const int32_t first = PackDate(d);
      // With the 1st in column 3, column 3 of row 0 gives 1, column 0 of row 1 gives 5, and column
      // 2 of row 0 gives 0, which is refused. A dot below the last row always comes out past the
      // month's end, so the row needs no test of its own.
      const int32_t n = column - int32_t(ColumnOf(first)) + 7 * row + 1;
      if (n <= 0 || n > info.daysInMonth) return false;
      *date = first + n - 1;
      return true;
    }
    default:
      return false;
  }
}

Box TaskView_NextDayBox(RAMReference self, const Box& box, uint32_t column) {
  const int32_t width = box.right - box.left, height = box.bottom - box.top;
  const uint32_t lastColumn = ViewMode(self) == kWeekMode ? 3 : 6;
  // The column may be a running count, as it is reduced to the row's length. On the week page 3
  // and 7 both end a row, and the box goes back three widths and down one height.
  if (column % (lastColumn + 1) < lastColumn) return {box.right, box.top, box.right + width, box.bottom};
  const int32_t left = box.left - int32_t(lastColumn) * width;
  return {left, box.bottom, left + width, box.bottom + height};
}

int32_t TaskView_WeekdayNameDate(uint32_t column) {
  return kWeekdayZeroDate + int32_t(WeekDisplayIndexToDayOfWeek(column));
}

// Places a stretch of the day in a month cell, with a whole number of units to the minute. In a
// cell 46336 high that is (46336 - 256) / 1440 = 32, so 9:00 to 10:00 runs from 540 x 32 + 512 =
// 17792 to 600 x 32 + 256 = 19456 below the cell's top. An item without length would end above its
// top, and is held to two lines' height.
Box AppointmentBox(const Box& cell, uint32_t start, uint32_t end) {
  const int32_t units = (cell.bottom - cell.top - kLine) / 1440;
  const int32_t top = cell.top + units * int32_t(start / kMinute) + 2 * kLine;
  const int32_t bottom = std::max(cell.top + units * int32_t(end / kMinute) + kLine, top + 2 * kLine);
  return {cell.left + 3 * kLine, top, cell.right - 2 * kLine, bottom};
}

uint32_t PreferredWeekSlot(bool timed, uint32_t start, uint32_t spanStart, uint32_t spanEnd) {
  if (!timed) return 1;
  const uint32_t span = (spanEnd - spanStart) / kMinute;
  // A start before the span counts as 0, since the unsigned difference would otherwise wrap round.
  const uint32_t into = start > spanStart ? (start - spanStart) / kMinute : 0;
  // Multiplied before dividing to keep the fraction. In a span of 8:00 to 20:00, 14:00 gives 360
  // of 720 minutes, half of the slots. 8:00 gives 0, which the clamp lifts to the first slot, and
  // 20:00 gives the last.
  const uint32_t slot = span == 0 ? 1 : kWeekSlots * into / span;
  return std::clamp<uint32_t>(slot, 1, kWeekSlots);
}

// Each entry of the result is an index into preferredSlots, or -1 for an empty slot. Earlier items
// are placed first, and once all slots are full the rest are left out.
std::vector<int32_t> FillWeekSlots(const std::vector<uint32_t>& preferredSlots) {
  std::vector<int32_t> slots(kWeekSlots, -1);
  for (size_t i = 0; i < preferredSlots.size(); ++i) {
    const size_t preferred = std::clamp<size_t>(preferredSlots[i], 1, kWeekSlots) - 1;
    if (slots[preferred] < 0) {
      slots[preferred] = int32_t(i);
      continue;
    }
    const auto empty = std::find(slots.begin(), slots.end(), -1);
    if (empty == slots.end()) break;
    const size_t free = size_t(empty - slots.begin());
    if (free > preferred) {
      slots[free] = int32_t(i);
      continue;
    }
    // The first empty slot lies above the wanted one, so the items between move up by one and the
    // new item takes its wish below them, which keeps their order. Two items both wanting slot 2
    // end up in slots 1 and 2, the first above the second.
    for (size_t k = free; k < preferred; ++k) slots[k] = slots[k + 1];
    slots[preferred] = int32_t(i);
  }
  return slots;
}

// Callers pass the series itself, not an occurrence, since the repeat mode and range are judged
// here. A range of a single date makes no banner.
bool TaskView_BannerWorthy(RAMReference task) {
  if (!Task_Exists(task) || !task_fields::Get(task, task_fields::Flag::kWholeDaysOnly)) return false;
  const uint32_t mode = Task_RepeatMode(task);
  return (mode == kDaily || mode == kWeekdays) && Task_IndexedDate(task, kStartDate) < Task_IndexedDate(task, kStopDate);
}

Box TaskView_CenterBannerBox(const Box& box) {
  const int32_t top = (box.top + box.bottom - kBannerHeight) / 2;
  return {box.left - kLine, top, box.right + kLine, top + kBannerHeight};
}

// A banner starts a third of a day into its first date and stops a third short of the end of its
// last. In a row of dates 100 to 106 with days 3000 wide, a series from 102 to 104 loses 2 x 3000
// + 1000 = 7000 at either side. A side where the series runs past the row keeps its edge.
void TaskView_InsetBannerBox(Box* box, int32_t start, int32_t end, int32_t rowFirst, int32_t rowLast, int32_t dayWidth) {
  if (start >= rowFirst) box->left += (start - rowFirst) * dayWidth + dayWidth / 3;
  if (rowLast >= end) box->right -= (rowLast - end) * dayWidth + dayWidth / 3;
}

void TaskView_DrawBanner(RAMReference self, RAMReference task, const Box& box, bool startTick, bool endTick) {
  const int32_t middle = (box.top + box.bottom) / 2;
  FillBar({box.left, middle - kLine, box.right, middle + kLine}, kBlackColour);
  const RAMReference style = BannerStyle(self);
  const RAMReference label = TaskView_TaskSummary(task);
  // Of the 3072 held back, the label's margins take 512 a side, so in a wide enough box at least
  // 1024 of the bar shows at either end, with room for a tick.
  const int32_t width = std::clamp(WidthOf(label, style), 0, std::max(0, box.right - box.left - 3072));
  const int32_t left = (box.left + box.right) / 2 - width / 2;
  const Box labelBox{left - 2 * kLine, box.top, left + width + 2 * kLine, box.bottom};
  // The clip cuts a long label at its frame. It has to be restored before the ticks are drawn, as
  // they lie outside the label box.
  const RAMReference saved = IntersectCurrentClipBox(&labelBox);
  Erase(labelBox);
  if (Exists(CurrentCanvas())) Canvas_FrameBox(CurrentCanvas(), CurrentClip(), &labelBox, kLine, kBlackColour, kDitheredMode);
  DrawTextAt(label, style, {left, box.top + 2560});
  SetCurrentClip(saved);
  if (startTick) FillBar({box.left, box.top, box.left + kTickWidth, box.bottom}, kBlackColour);
  if (endTick) FillBar({box.right - kTickWidth, box.top, box.right, box.bottom}, kBlackColour);
}

void TaskView_DrawMonth(RAMReference self) {
  const MonthViewInfo info = TaskView_GetMonthViewInfo(self);
  const Box& grid = info.monthBox;
  const int32_t dw = int32_t(info.dayWidth), dh = int32_t(info.dayHeight);
  if (dw == 0 || dh == 0) return;
  DateIntegers d = Unpacked(ViewDate(self));
  d.day = 1;
  const int32_t first = PackDate(d), last = first + info.daysInMonth - 1;
  const int32_t firstColumn = int32_t(ColumnOf(first));
  const int32_t rows = info.intersectedWeeks, gridRight = grid.left + 7 * dw;

  // 1. The cells outside the month.
  BannerRow row;
  row.month = true;
  row.monthFirst = first;
  row.monthLast = last;
  row.dayWidth = dw;
  if (firstColumn != 0) {
    row.leadingRight = grid.left + firstColumn * dw;
    FillBar({grid.left, grid.top, row.leadingRight, grid.top + dh}, kDayHeaderGray);
  }
  // Column 0 for the day after the last means that the month fills its last row and no cells are
  // left to gray.
  const int32_t afterColumn = int32_t(ColumnOf(last + 1));
  const int32_t lastTop = grid.top + (rows - 1) * dh;
  if (afterColumn != 0) {
    const int32_t trailingLeft = grid.left + afterColumn * dw;
    FillBar({trailingLeft + kLine, lastTop, gridRight, lastTop + dh}, kDayHeaderGray);
  }

  // 2. The grid.
  for (int32_t k = 1; k < 7; ++k)
    FillBar({grid.left + k * dw, grid.top, grid.left + k * dw + kLine, grid.top + rows * dh + kLine}, kBlackColour);
  for (int32_t k = 0; k < rows; ++k) FillBar({grid.left, grid.top + k * dh, gridRight, grid.top + k * dh + kLine}, kBlackColour);

  // 3. The weekday names, each centred on its column.
  const RAMReference headline = MonthHeadlineStyle(self);
  for (uint32_t k = 0; k < 7; ++k) {
    const RAMReference name = DateAsTextWithFormat(TaskView_WeekdayNameDate(k), kWeekdayNameFormat);
    const int32_t centre = grid.left + int32_t(k) * dw + dw / 2;
    DrawMadeText(name, headline, {centre - WidthOf(name, headline) / 2, grid.top + DateBaselineOffset(self)});
  }

  // 4.-6. The days, from the day before the 1st (for items running past
  // its midnight) to the last.
  const RAMReference numbers = MonthNumberStyle(self);
  const int32_t digit = DigitWidth(numbers), today = LocalDate();
  DayWalk walk(List(self), first, last);
  std::vector<RAMReference> banners;
  // The next phase of the moon shown, from the 1st (none past the table).
  const bool moons = ShowMoons(self) && Exists(iMoonPhases) && Exists(iMoonPhaseImages);
  // A next phase of 0 stands for none; phase receives which one it is.
  int32_t phase = 0, nextPhase = moons ? MoonPhaseList_FindNextPhase(iMoonPhases, first, &phase) : 0;
  row.first = first - firstColumn;
  row.last = row.first + 6;
  row.box = {grid.left, grid.top, gridRight, grid.top + dh};
  for (int32_t day = first - 1; day <= last; ++day) {
    const bool prePass = day < first;
    // TaskView_GetDayBox would give a date of another month some cell of this one, so the day
    // before the 1st, and the day after the last, get an empty box that is never drawn in.
    const Box cell = prePass ? Box{} : TaskView_GetDayBox(self, day);
    const Box next = day + 1 <= last ? TaskView_GetDayBox(self, day + 1) : Box{};
    RAMReference imageTask = nilObject;
    walk.Day(day, [&](RAMReference task) {
      if (Timed(task)) {
        const uint32_t start = Task_IndexedTime(task, 1), end = Task_IndexedTime(task, 2);
        // An item from 22:00 to 2:00 becomes two bars, 22:00 to midnight in its own cell and
        // midnight to 2:00 in the next. The day before the 1st draws only the second, the last day
        // only the first.
        if (Task_CrossesMidnight(task)) {
          if (!prePass) FillBar(AppointmentBox(cell, start, kDayInMillisecs), kAppointmentBarGray);
          if (day < last) FillBar(AppointmentBox(next, 0, end), kAppointmentBarGray);
        } else if (end >= start && !prePass) {
          FillBar(AppointmentBox(cell, start, end), kAppointmentBarGray);
        }
      } else if (!prePass) {
        // Of a day's untimed items that make no banner, the first lends the cell its picture; any
        // others leave no mark on the month page.
        if (TaskView_BannerWorthy(MasterOf(task)))
          AddOnce(banners, MasterOf(task));
        else if (imageTask.IsNil())
          imageTask = task;
      }
    });
    if (prePass) continue;
    const Box number{cell.left + kLine, cell.top + kLine, cell.left + 2 * digit + 1536, cell.top + 4096};
    // The walk above has already drawn the day's bars, so their ground is cleared before the
    // number goes on top.
    Erase(number);
    DrawMadeText(NumberText(uint32_t(day - first + 1)), numbers, {cell.left + 3 * kLine, cell.top + 3328});
    if (day == today) Invert(number);
    if (Task_Exists(imageTask)) {
      const RAMReference image = ImageOf(imageTask);
      if (Exists(image)) Image_DrawImageInBox(image, &cell, 2);
    }
    if (moons && nextPhase != 0 && day == nextPhase) {
      // Phases count from 0 and list positions from 1, so phase 3 takes the fourth picture. An
      // item's picture goes before the moon's, but the next phase is looked up either way, or the
      // later ones would not be shown.
      const RAMReference image = list_calls::At(iMoonPhaseImages, uint32_t(phase & 3) + 1);
      if (!Task_Exists(imageTask) && Exists(image)) Image_DrawImageInBox(image, &cell, 2);
      nextPhase = MoonPhaseList_FindNextPhase(iMoonPhases, day + 1, &phase);
    }
    const bool rowEnds = ColumnOf(day) == 6 || day == last;
    if (!rowEnds) continue;
    const bool lastRow = day == last;
    // Only the last row can have gray cells at its right, just as only the first has them at its
    // left.
    row.trailingLeft = lastRow && afterColumn != 0 ? grid.left + afterColumn * dw : INT32_MAX;
    // Banners come after all the cells of their row, so that they lie over the bars and pictures
    // there.
    EndBannerRow(self, banners, row, day, 7, dh);
    row.leadingRight = INT32_MIN;
  }
}

void TaskView_DrawWeekBackground(RAMReference self) {
  const Box content = ContentBox(self);
  const int32_t w = (content.right - content.left) >> 2, half = (content.bottom - content.top) / 2;
  // TaskView_DrawWeekTasks works out the same slot height; the two must agree for the text to sit
  // between these lines.
  const int32_t slot = (half - kWeekHeader) / int32_t(kWeekSlots);
  const int32_t middle = content.top + half;
  FillBar({content.left, middle - kLine, content.right, middle}, kBlackColour);
  for (const int32_t top : {content.top, middle}) {
    FillBar({content.left, top, content.right, top + kWeekHeader}, kDayHeaderGray);
    for (int32_t k = 0; k < int32_t(kWeekSlots); ++k) {
      const int32_t y = top + kWeekHeader + k * slot;
      FillBar({content.left, y, content.right, y + kLine}, kDayRowSeparatorGray);
    }
  }
  for (int32_t k = 1; k <= 3; ++k)
    FillBar({content.left + k * w - kLine, content.top, content.left + k * w, content.bottom}, kBlackColour);
  const uint32_t days = DaysInWeekDisplay();
  if (days == 7) FillBar({content.left + 3 * w, middle, content.left + 4 * w, content.bottom}, kDayHeaderGray);

  const RAMReference style = WeekHeadlineStyle(self);
  const int32_t ascent = Exists(style) ? TextStyle_Ascent(style) : 0, descent = Exists(style) ? TextStyle_Descent(style) : 0;
  const int32_t digit = DigitWidth(style), today = LocalDate();
  const int32_t first = TaskView_FirstDateInView(ViewDate(self), kWeekMode);
  for (int32_t date = first; date < first + int32_t(days); ++date) {
    const Box cell = TaskView_GetDayBox(self, date);
    // Centres the text in the header band. An ascent of 3000 and a descent of 1000 give a baseline
    // at (3000 - 1000 + 7168) / 2 = 4584, leaving 1584 free above and below.
    const int32_t baseline = cell.top + (ascent - descent + kWeekHeader) / 2;
    DrawMadeText(DateAsTextWithFormat(date, kWeekdayFormat), style, {cell.left + 1024, baseline});
    const uint32_t day = Unpacked(date).day;
    const int32_t left = cell.right - 1024 - digit * (day >= 10 ? 2 : 1);
    const Box number{left - 1024, cell.top, cell.right - kLine, cell.top + kWeekHeader};
    // The gray band is cleared first, so that inverting the box after the number is drawn works on
    // a plain ground.
    if (date == today) Erase(number);
    DrawMadeText(NumberText(day), style, {left, baseline});
    if (date == today) Invert(number);
  }
}

void TaskView_DrawWeekTasks(RAMReference self) {
  const Box content = ContentBox(self);
  const int32_t w = (content.right - content.left) >> 2, half = (content.bottom - content.top) / 2;
  const int32_t slot = (half - kWeekHeader) / int32_t(kWeekSlots);
  const RAMReference style = WeekTaskStyle(self);
  const int32_t ascent = Exists(style) ? TextStyle_Ascent(style) : 0, descent = Exists(style) ? TextStyle_Descent(style) : 0;
  // The width of 11:11 sets the column for the times. Shorter ones are moved right to end at the
  // same place, so that the summaries after them line up.
  const int32_t timeWidth = MadeTextWidth(TimeAsTextWithFormat(kElevenEleven, kTimeFormat), style);
  const int32_t spaceWidth = MadeTextWidth(NewTextOfCharacters(u" "), style);
  const int32_t first = TaskView_FirstDateInView(ViewDate(self), kWeekMode);
  const int32_t days = int32_t(DaysInWeekDisplay()), last = first + days - 1;
  // Occurrences are moved on no further than the page's last date, so that
  // every one is back on its first date when the walk ends.
  DayWalk walk(List(self), first, last);
  std::vector<RAMReference> banners;
  BannerRow row;
  row.first = first;
  row.last = first + 3;
  row.dayWidth = w;
  row.box = {content.left, content.top, content.left + 4 * w, content.top + half};
  for (int32_t date = first; date <= last; ++date) {
    const Box cell = TaskView_GetDayBox(self, date);
    std::vector<RAMReference> dayTasks;
    RAMReference imageTask = nilObject;
    // The span widens to the day's earliest and latest start, so a day with an item at 6:30
    // spreads its slots from 6:30 to 20:00.
    uint32_t spanStart = kDayBeginning, spanEnd = kDayEnd;
    walk.Day(date, [&](RAMReference task) {
      if (TaskView_BannerWorthy(MasterOf(task))) {
        AddOnce(banners, MasterOf(task));
      } else if (imageTask.IsNil() && task_fields::Get(task, task_fields::Flag::kWholeDaysOnly)) {
        imageTask = task;
      } else {
        dayTasks.push_back(task);
        if (Timed(task)) {
          spanStart = std::min(spanStart, Task_IndexedTime(task, 1));
          spanEnd = std::max(spanEnd, Task_IndexedTime(task, 1));
        }
      }
    });
    std::vector<uint32_t> preferred;
    for (const RAMReference task : dayTasks)
      preferred.push_back(PreferredWeekSlot(Timed(task), Timed(task) ? Task_IndexedTime(task, 1) : 0, spanStart, spanEnd));
    const std::vector<int32_t> slots = FillWeekSlots(preferred);
    // Keeps a long summary out of the next cell. It is undone before the banners, which cross
    // several cells.
    const RAMReference saved = IntersectCurrentClipBox(&cell);
    for (uint32_t k = 0; k < kWeekSlots; ++k) {
      if (slots[k] < 0) continue;
      const RAMReference task = dayTasks[size_t(slots[k])];
      const int32_t baseline = cell.top + kWeekHeader + (slot + ascent - descent) / 2 + int32_t(k) * slot;
      int32_t textLeft = cell.left + 2 * kLine;
      if (Timed(task)) {
        const RAMReference time = TimeAsTextWithFormat(Task_IndexedTime(task, 1), kTimeFormat);
        DrawMadeText(time, style, {cell.left + 2 * kLine + timeWidth - WidthOf(time, style), baseline});
        textLeft += timeWidth + spaceWidth;
      }
      DrawTextAt(TaskView_TaskSummary(task), style, {textLeft, baseline});
    }
    if (Task_Exists(imageTask)) DrawImageAt(ImageOf(imageTask), {cell.right - 9728, cell.top + 3584});
    SetCurrentClip(saved);
    // The fourth date closes the upper row and the last date the lower one, each drawing its
    // banners over the finished cells.
    if (date == first + 3 || date == last) {
      EndBannerRow(self, banners, row, date, 4, half);
      row.upper = false;
    }
  }
}

void TaskView_TouchWeekOrMonth(RAMReference self, Dot dot, const Box& box) {
  int32_t date = 0;
  if (!TaskView_DotToDate(self, dot, &date)) {
    Honk();
    return;
  }
  stamp_sounds::PlaySound(iTouchSound);
  // The cell has to be found before the date and mode change, as its place depends on both.
  const Box from = TaskView_GetDayBox(self, date);
  ZoomBoxToBox(&from, &box, true, false);
  TaskView_SetIndexedDate(self, date);
  TaskView_SetViewMode(self, kDayMode);
}

void InstallTaskViewWeekMonthIndexicals() {
  static const ImageIndexical kIndexicals[] = {{"iMoonPhaseImages", &iMoonPhaseImages}};
  RegisterImageIndexicals(kIndexicals);
}
