/*
 * Lays out twelve small calendars, draws them and turns taps on them into a new date and view
 * mode. TaskView_YearMonthGeometry works out one month's cell, title baseline, weekday column of
 * the 1st and length; drawing and tapping both start from it, so a change there moves both.
 * Drawing takes each month in turn, and its steps paint over one another, so their order matters.
 * A tap is resolved to a month first, then to its title or one of its days, and ends in a zoom or
 * a honk.
 */
#include "Applications/Datebook/TaskViewYearPage.h"

#include <algorithm>

#include "Applications/Datebook/DatebookViewAsking.h"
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
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCalendarPixelMap;

namespace {

using namespace datebook_view_asking;
using namespace task_view_fields;

constexpr uint32_t kDayMode = 1, kMonthMode = 3;
constexpr int32_t kLine = 0x100;
constexpr uint32_t kMonthNameFormat = 0xC;
constexpr uint32_t kMonthSeparatorGray = 0xFF555555, kTitleGray = 0xFF333333;
// The marker box of a day and how far today's is grown.
constexpr int32_t kMarkerWidth = 2304, kMarkerHeight = 1792, kTodayGrowth = 512;
// The first day row lies this far below the title baseline.
constexpr int32_t kFirstDayRow = 3328, kStripDrop = 1024;

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

RAMReference YearHeadlineStyle(RAMReference self) {
  return ReadReferenceField(self, _TaskView_yearHeadlineStyle_fixedOffset_);
}
// Without a style the ascent counts as 0: the title band is then just 768 high and stays without a
// name.
int32_t TitleAscent(RAMReference self) {
  const RAMReference style = YearHeadlineStyle(self);
  return Exists(style) ? TextStyle_Ascent(style) : 0;
}
Box ContentBox(RAMReference self) { return TaskView_ContentBox(self); }
DateIntegers Unpacked(int32_t date) { return TaskView_UnpackedDate(date); }
int32_t Packed(uint32_t day, uint32_t month, uint32_t year) { return TaskView_PackedDate(day, month, year); }

// The map's source box drawn with its top left at the dot.
void CopyFromMap(const Box& source, Dot at) {
  // A missing map or an empty piece draws nothing. The destination takes the source's size, so
  // pieces are copied unscaled.
  if (!Exists(iCalendarPixelMap) || source.right <= source.left || source.bottom <= source.top) return;
  const Box destination{at.h, at.v, at.h + source.right - source.left, at.v + source.bottom - source.top};
  DrawImageCommon(iCalendarPixelMap, false, kBlackColour, kWhiteColour, &source, &destination, 0, false);
}

uint32_t PartColour(RAMReference self) { return Send(self, operation_PartColor, Arguments(1u)); }

}  // namespace

// The divisions drop their remainders, so a few units at the right and bottom of the content box
// may belong to no cell. A month out of range is clamped: 0 gives January, 13 December.
YearMonthGeometry TaskView_YearMonthGeometry(RAMReference self, uint32_t month) {
  YearMonthGeometry g;
  const Box content = ContentBox(self);
  const int32_t w = (content.right - content.left) / 4, h = (content.bottom - content.top) / 3;
  const int32_t index = int32_t(std::clamp<uint32_t>(month, 1, 12)) - 1;
  g.cell = {content.left + (index % 4) * w, content.top + (index / 4) * h, 0, 0};
  g.cell.right = g.cell.left + w;
  g.cell.bottom = g.cell.top + h;
  g.margin = (w - kCalendarWidth) / 2;
  g.left = g.cell.left + g.margin;
  g.titleBaseline = g.cell.top + TitleAscent(self) + kLine;
  const uint32_t year = Unpacked(ViewDate(self)).year;
  g.firstColumn = DayOfWeekToWeekDisplayIndex(Unpacked(Packed(1, uint32_t(index + 1), year)).dayOfWeek);
  g.days = DaysInMonth(uint32_t(index + 1), year);
  return g;
}

// The place counts from 0 at the upper left of the grid. With the 1st in column 3, day 5 has place
// 7: column 0 of row 1, its top 3328 + 2560 = 5888 below the title baseline.
Box TaskView_YearDayMarker(const YearMonthGeometry& g, uint32_t day) {
  const int32_t place = int32_t(day + g.firstColumn) - 1;
  const int32_t left = g.left + (place % 7) * kCalendarDayWidth;
  const int32_t top = g.titleBaseline + kFirstDayRow + (place / 7) * kCalendarDayHeight;
  return {left, top, left + kMarkerWidth, top + kMarkerHeight};
}

void TaskView_DrawYear(RAMReference self) {
  const Box content = ContentBox(self);
  const RAMReference style = YearHeadlineStyle(self);
  const int32_t ascent = TitleAscent(self);
  const int32_t year = int32_t(Unpacked(ViewDate(self)).year);
  // Read once before the loop, so that the twelve months are compared with the same day.
  const DateIntegers today = Unpacked(LocalDate());
  for (uint32_t month = 1; month <= 12; ++month) {
    const YearMonthGeometry g = TaskView_YearMonthGeometry(self, month);
    // The page's left column of months, not g.firstColumn, the weekday column of the 1st. Other
    // cells start their band one line further in, clear of the separator at their left.
    const bool firstColumn = (month - 1) % 4 == 0;
    // 1. The title band and the month's name centred over the calendar.
    FillBar({g.cell.left + (firstColumn ? kLine : 2 * kLine), g.titleBaseline - ascent - kLine, g.cell.right - kLine,
             g.titleBaseline + 2 * kLine},
            kTitleGray);
    const RAMReference name = DateAsTextWithFormat(Packed(1, month, uint32_t(year)), kMonthNameFormat);
    if (Exists(name) && Exists(style)) {
      const TextRange range{0, HasText_TextLength(name)};
      const Dot at{g.left + kCalendarWidth / 2 - TextToTotalWidth(name, &range, style) / 2, g.titleBaseline};
      TextDraw(name, &range, style, &at);
    }
    // Tested apart from the drawing above, so the name is also released when there is no style to
    // draw it in.
    if (Exists(name)) Object_Destroy(name);
    // 2. The weekday strip; 3. the numbers, shifted to the 1st's column,
    // those running off the right edge again one row lower at the left.
    const int32_t top = g.titleBaseline + kStripDrop;
    const int32_t shift = int32_t(g.firstColumn) * kCalendarDayWidth;
    CopyFromMap({0, 0, kCalendarWidth, kCalendarStripHeight}, {g.left, top});
    // The strip drop and the numbers' top, 1024 + 2304, add up to kFirstDayRow, which puts the
    // copied numbers under their marker boxes; change these constants together. With the 1st in
    // column 3 the shift is 10752, and the 13056 copied hold the columns of 1 to 4.
    CopyFromMap({0, kCalendarNumbersTop, kCalendarWidth - shift, kCalendarHeight}, {g.left + shift, top + kCalendarNumbersTop});
    // In the same example the source starts at 4 * 3584 = 14336, so the columns of 5 to 7 land at
    // the left, one row down. With the 1st in column 0 nothing runs over.
    if (g.firstColumn != 0)
      CopyFromMap({(7 - int32_t(g.firstColumn)) * kCalendarDayWidth, kCalendarNumbersTop, kCalendarWidth, kCalendarHeight},
                  {g.left, top + kCalendarNumbersTop + kCalendarDayHeight});
    // 4. The numbers beyond the month's length covered.
    for (uint32_t day = g.days + 1; day <= 31; ++day) FillBar(TaskView_YearDayMarker(g, day), PartColour(self));
    // 5. Today's marker inverted.
    if (today.year == uint32_t(year) && today.month == month && Exists(CurrentCanvas())) {
      Box marker = TaskView_YearDayMarker(g, today.day);
      // Markers lie 1280 apart across and 768 down, so growing by 512 does not reach a
      // neighbouring number.
      marker = {marker.left - kTodayGrowth, marker.top - kTodayGrowth, marker.right + kTodayGrowth,
                marker.bottom + kTodayGrowth};
      Canvas_InvertBox(CurrentCanvas(), CurrentClip(), &marker);
    }
    // 6. A line between the months of a row.
    if (month % 4 != 0)
      FillBar({g.cell.right - kLine, content.top, g.cell.right, content.bottom - 3 * kLine}, kMonthSeparatorGray);
  }
}

void TaskView_TouchYear(RAMReference self, Dot dot, const Box& box, bool option) {
  stamp_sounds::PlaySound(iTouchSound);
  const Box content = ContentBox(self);
  const int32_t w = (content.right - content.left) / 4, h = (content.bottom - content.top) / 3;
  // The size tests come first and keep the divisions below from dividing by zero. The left and top
  // edges need their own tests because division rounds toward zero and would count a dot just
  // outside as inside.
  if (w <= 0 || h <= 0 || dot.h < content.left || dot.v < content.top || dot.h >= content.left + 4 * w ||
      dot.v >= content.top + 3 * h) {
    Honk();
    return;
  }
  const uint32_t month = uint32_t((dot.v - content.top) / h * 4 + (dot.h - content.left) / w + 1);
  const YearMonthGeometry g = TaskView_YearMonthGeometry(self, month);
  const int32_t y = dot.v - g.cell.top, ascent = TitleAscent(self);
  const uint32_t year = Unpacked(ViewDate(self)).year;
  if (option || y <= ascent) {
    const Box from{g.cell.left, g.cell.top, g.cell.right, g.titleBaseline + 2 * kLine};
    ZoomBoxToBox(&from, &box, true, false);
    // The date is set before the mode, so the month page is asked for with the tapped month
    // already in place.
    TaskView_SetIndexedDate(self, Packed(1, month, year));
    TaskView_SetViewMode(self, kMonthMode);
    return;
  }
  // Above the first day row the numerator is negative: no day there.
  const int32_t rowNumerator = y - ascent - kFirstDayRow, columnNumerator = dot.h - g.cell.left - g.margin;
  if (rowNumerator < 0 || columnNumerator < 0) {
    Honk();
    return;
  }
  const int32_t column = columnNumerator / kCalendarDayWidth;
  // Undoes the sum in TaskView_YearDayMarker: with the 1st in column 3, row 1 and column 0 give 7
  // + 0 - 3 + 1 = 5.
  const int32_t day = 7 * (rowNumerator / kCalendarDayHeight) + column - int32_t(g.firstColumn) + 1;
  // Column 7 is the margin at the right; unchecked, it would pass for the first day of the next
  // row. Blank places before the 1st give 0 or less.
  if (column > 6 || day <= 0 || day > int32_t(g.days)) {
    Honk();
    return;
  }
  const Box from = TaskView_YearDayMarker(g, uint32_t(day));
  ZoomBoxToBox(&from, &box, true, false);
  TaskView_SetIndexedDate(self, Packed(uint32_t(day), month, year));
  TaskView_SetViewMode(self, kDayMode);
}

void InstallTaskViewYearPageIndexicals() {
  static const ImageIndexical kIndexicals[] = {{"iCalendarPixelMap", &iCalendarPixelMap}};
  RegisterImageIndexicals(kIndexicals);
}
