// The datebook's task view on the booted linked image: the steps of going
// back and forth by mode, the page keys, the views kept per page, the task
// list following the page, the first showing on a new day; the day page's
// rows, times, separators, empty-day message and scrolling; and the
// enclosures of one page offered for purging.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "DatebookViewsWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/MoonPhaseList.h"
#include "Applications/Datebook/PurgeableTaskViewEnclosures.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/TaskProxy.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "Applications/Datebook/TaskViewTouching.h"
#include "Applications/Datebook/TaskViewWeekMonth.h"
#include "Applications/Datebook/TaskViewYearPage.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "Input/TouchInput.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Hardware/Sound/Sound.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TaskView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace datebook_views;

constexpr uint32_t kDayPage = 1, kWeekPage = 2, kMonthPage = 3, kYearPage = 4;
constexpr ClassNumber kBoxClass{109};

// A view whose content box is 300 by 200 pixels with its top left at the
// picture's, a header band of 20 pixels.
class TaskViewTest : public DatebookViewsWorld {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 200, kPixel = 256, kHeader = 20 * kPixel;

  // The view's content made the size, its top left at the picture's.
  static void Resize(RAMReference view, Dot size) {
    Send(view, operation_SetContentSize, Arguments(HostWord(&size)));
    Box content{};
    Send(view, operation_ContentBox, Arguments(HostWord(&content)));
    const Dot delta{-content.left, -content.top};
    Send(view, operation_MoveBy, Arguments(HostWord(&delta)));
  }
  RAMReference NewView(int32_t date, uint32_t mode, int32_t heightPixels = kHeight) {
    const RAMReference style = IndexicalByName("iBook12");
    EXPECT_FALSE(style.IsNil());
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kTaskViewClass, HostWord(&parameters));
    Resize(view, {kWidth * kPixel, heightPixels * kPixel});
    Send(view, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    WriteReferenceField(view, _TaskView_dayStyle_fixedOffset_, style);
    WriteReferenceField(view, _TaskView_weekHeadlineStyle_fixedOffset_, style);
    for (const uint32_t offset : {_TaskView_weekTaskStyle_fixedOffset_, _TaskView_monthHeadlineStyle_fixedOffset_,
                                  _TaskView_monthNumberStyle_fixedOffset_, _TaskView_bannerStyle_fixedOffset_})
      WriteReferenceField(view, offset, style);
    WriteWordField(view, _TaskView_dateBaselineOffset_fixedOffset_, uint32_t(-kPixel));
    WriteWordField(view, _TaskView_dayHeaderHeight_fixedOffset_, uint32_t(kHeader));
    WriteWordField(view, _TaskView_viewMode_fixedOffset_, mode);
    WriteWordField(view, _TaskView_viewDate_fixedOffset_, uint32_t(date));
    WriteWordField(view, _TaskView_dateLastUsed_fixedOffset_, uint32_t(LocalDate()));
    return view;
  }
  // A box of 20 by 20 pixels put on the view at the pixel.
  static RAMReference NewStamp(RAMReference view, int32_t h = 200, int32_t v = 40) {
    const NewViewableParameters parameters{view.Value(), {h * kPixel, v * kPixel}};
    const RAMReference stamp = Object_NewTransient(kBoxClass, HostWord(&parameters));
    Viewable_SetContentSize(stamp, {20 * kPixel, 20 * kPixel});
    return stamp;
  }
  static std::vector<int32_t> Positions(RAMReference view) {
    std::vector<int32_t> positions;
    const RAMReference list = task_view_fields::VertPositions(view);
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) positions.push_back(int32_t(list_calls::IntegerAt(list, i)));
    return positions;
  }
  static std::vector<uint32_t> Drawn(RAMReference view, const std::string& picture, int32_t height = kHeight) {
    return DrawnPixels(view, kWidth, height, picture);
  }
  static uint32_t PixelAt(const std::vector<uint32_t>& pixels, int32_t h, int32_t v) {
    return pixels[size_t(v / kPixel) * kWidth + size_t(h / kPixel)];
  }
  RAMReference Named(RAMReference task, const char16_t* text) {
    task_fields::SetTaskText(task, NewTextOfCharacters(text));
    return task;
  }
};

// One table of steps from a page's date: days, weeks, months clamped to
// the new month's length and wrapping the year, years landing on 1 January,
// and no step at all at either end of the datebook.
TEST_F(TaskViewTest, GoingRelativeStepsByTheModeAndStaysAtTheDatebooksEnds) {
  const int32_t least = Date(1900, 1, 1), most = Date(2099, 12, 31);
  struct Step {
    const char* what;
    int32_t from;
    uint32_t mode;
    bool forward, big;
    int32_t to;
  } steps[] = {
      {"a day", Date(2027, 3, 10), kDayPage, true, false, Date(2027, 3, 11)},
      {"a day's big step", Date(2027, 3, 10), kDayPage, true, true, Date(2027, 3, 17)},
      {"a day back", Date(2027, 3, 1), kDayPage, false, false, Date(2027, 2, 28)},
      {"a week", Date(2027, 3, 10), kWeekPage, true, false, Date(2027, 3, 17)},
      {"a week's big step back", Date(2027, 3, 10), kWeekPage, false, true, Date(2027, 2, 24)},
      {"31 January to February", Date(2027, 1, 31), kMonthPage, true, false, Date(2027, 2, 28)},
      {"31 January to February of a leap year", Date(2028, 1, 31), kMonthPage, true, false, Date(2028, 2, 29)},
      {"December to January", Date(2026, 12, 15), kMonthPage, true, false, Date(2027, 1, 15)},
      {"January back to December", Date(2027, 1, 15), kMonthPage, false, false, Date(2026, 12, 15)},
      {"a month's big step from 29 February", Date(2028, 2, 29), kMonthPage, true, true, Date(2029, 2, 28)},
      {"a year", Date(2026, 7, 10), kYearPage, true, false, Date(2027, 1, 1)},
      {"ten years", Date(2026, 7, 10), kYearPage, true, true, Date(2036, 1, 1)},
      {"a year back", Date(2026, 7, 10), kYearPage, false, false, Date(2025, 1, 1)},
      {"past the last date", most, kDayPage, true, false, most},
      {"before the first date", least, kMonthPage, false, false, least},
      {"a big step pinned to the last date", Date(2099, 12, 28), kDayPage, true, true, most},
  };
  for (const Step& step : steps)
    EXPECT_EQ(TaskView_RelativeDate(step.from, step.mode, step.forward, step.big, least, most), step.to) << step.what;

  // On a view: the last date honks and stays, a step inside moves the page.
  ASSERT_EQ(datebook_fields::MaxDate(iDatebook), most);
  const RAMReference view = NewView(most, kDayPage);
  const uint32_t honks = HonkCount();
  Send(view, operation_GoRelative, Arguments(1u, 0u));
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(task_view_fields::ViewDate(view), most);
  Send(view, operation_GoRelative, Arguments(0u, 1u));
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(task_view_fields::ViewDate(view), most - 7);
}

// Keys written out by hand: the low 24 bits of the date under the mode; a
// date before day 0 comes back as itself, every other date as before.
TEST_F(TaskViewTest, APageKeyHoldsTheDatesLowBitsUnderItsModeAndSplitsBackToThem) {
  struct Key {
    int32_t date;
    uint32_t mode, key;
  } keys[] = {
      {50137, kWeekPage, 0x0200C3D9}, {0, kDayPage, 0x01000000},       {88068, kYearPage, 0x04015804},
      {-1, kDayPage, 0x01FFFFFF},     {-5, kMonthPage, 0x03FFFFFB},    {0x7FFFFF, kDayPage, 0x017FFFFF},
  };
  for (const Key& k : keys) {
    EXPECT_EQ(DateAndModeToDateKey(k.date, k.mode), k.key) << k.date;
    int32_t date = 0;
    uint32_t mode = 0;
    DateKeyToDateAndMode(k.key, &date, &mode);
    EXPECT_EQ(date, k.date) << std::hex << k.key;
    EXPECT_EQ(mode, k.mode) << std::hex << k.key;
  }
}

// The first and last date of each page, and the titles asked of the class.
TEST_F(TaskViewTest, APageRunsFromItsFirstToItsLastDate) {
  // 50137 is a Saturday; the built-in formatter starts weeks on Sunday.
  const int32_t saturday = 50137, week = int32_t(DaysInWeekDisplay());
  struct Page {
    int32_t date;
    uint32_t mode;
    int32_t first, last;
  } pages[] = {
      {Date(2027, 3, 10), kDayPage, Date(2027, 3, 10), Date(2027, 3, 10)},
      {saturday, kWeekPage, saturday - 6, saturday - 6 + week - 1},
      {saturday + 1, kWeekPage, saturday + 1, saturday + week},
      {Date(2028, 2, 10), kMonthPage, Date(2028, 2, 1), Date(2028, 2, 29)},
      {Date(2027, 7, 4), kYearPage, Date(2027, 1, 1), Date(2027, 12, 31)},
  };
  for (const Page& page : pages) {
    EXPECT_EQ(TaskView_FirstDateInView(page.date, page.mode), page.first) << page.date << " mode " << page.mode;
    EXPECT_EQ(TaskView_LastDateInView(page.date, page.mode), page.last) << page.date << " mode " << page.mode;
    const RAMReference view = NewView(page.date, page.mode);
    EXPECT_EQ(int32_t(Send(view, operation_IndexedDate, Arguments(kFirstViewDate))), page.first);
    EXPECT_EQ(int32_t(Send(view, operation_IndexedDate, Arguments(kLastViewDate))), page.last);
    EXPECT_EQ(int32_t(Send(view, operation_IndexedDate, Arguments(kDate))), page.date);
  }
  // A week's title is its first date's.
  const RAMReference title = TaskView_DateRangeAsText(saturday, kWeekPage, false);
  const RAMReference sunday = DateAsTextWithFormat(saturday - 6, 5);
  ASSERT_FALSE(title.IsNil());
  EXPECT_EQ(TextCharacters(title), TextCharacters(sunday));
  EXPECT_TRUE(TaskView_DateRangeAsText(saturday, 9, false).IsNil());
}

// A stamp put on Tuesday's week page is Thursday's too: one page, one key;
// another week shows none; removing it drops the page from both lists.
TEST_F(TaskViewTest, TheViewsOfAWeekPageAreSharedByAllItsDays) {
  const int32_t tuesday = 50137 - 4, thursday = 50137 - 2;
  const RAMReference view = NewView(tuesday, kWeekPage);
  const RAMReference stamp = NewStamp(view);
  ASSERT_EQ(Viewable_Superview(stamp), view);

  Send(view, operation_SetIndexedDate, Arguments(uint32_t(tuesday + 7), kDate));
  EXPECT_TRUE(Viewable_Superview(stamp).IsNil()) << "stored away from another week";
  ASSERT_EQ(list_calls::Count(task_view_fields::ViewableDates(view)), 1u);
  EXPECT_EQ(list_calls::IntegerAt(task_view_fields::ViewableDates(view), 1),
            DateAndModeToDateKey(tuesday - 2, kWeekPage));
  const RAMReference stored(Send(view, operation_StoredViewableList, Arguments(uint32_t(tuesday), kWeekPage)));
  EXPECT_EQ(stored, RAMReference(Send(view, operation_StoredViewableList, Arguments(uint32_t(thursday), kWeekPage))));
  EXPECT_TRUE(RAMReference(Send(view, operation_StoredViewableList, Arguments(uint32_t(tuesday), kDayPage))).IsNil());
  ASSERT_EQ(list_calls::Count(stored), 1u);
  EXPECT_EQ(list_calls::At(stored, 1), stamp);

  Send(view, operation_SetIndexedDate, Arguments(uint32_t(thursday), kDate));
  EXPECT_EQ(Viewable_Superview(stamp), view);
  // The day page of the same date is another page.
  Send(view, operation_SetViewMode, Arguments(kDayPage));
  EXPECT_TRUE(Viewable_Superview(stamp).IsNil());
  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  EXPECT_EQ(Viewable_Superview(stamp), view);

  // Taken off the page: the next store removes the page from both lists,
  // leaving the view the user moved alone.
  Viewable_Unlink(stamp);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(tuesday + 7), kDate));
  EXPECT_EQ(list_calls::Count(task_view_fields::ViewableDates(view)), 0u);
  EXPECT_EQ(list_calls::Count(task_view_fields::ViewableLists(view)), 0u);
  EXPECT_TRUE(Object_HasObject(stamp.Value()));
}

// Day pages list every occurrence, week and month pages each series once,
// an unchanged datebook and range refill nothing, year pages keep no list.
TEST_F(TaskViewTest, TheTaskListFollowsThePageAndIsRefilledOnlyOnAChange) {
  const int32_t sunday = 50137 - 6;
  // The series is kept in the store, as a scheduled series is, not beside
  // the copies the lists make of it.
  const RAMReference draft = NewItem(sunday - 7, false);
  Task_SetRepeatMode(draft, kDaily);
  task_fields::SetStopDate(draft, sunday + 60);
  const RAMReference master(Send(draft, operation_CopyIntoSystem));
  ASSERT_FALSE(master.IsNil());
  Datebook_ScheduleTask(iDatebook, master);
  tasks_.push_back(master);

  const RAMReference view = NewView(sunday + 1, kDayPage);
  TaskView_UpdateTaskList(view);
  const RAMReference list(Send(view, operation_List));
  ASSERT_EQ(list_calls::Count(list), 1u);
  const RAMReference occurrence = list_calls::At(list, 1);
  EXPECT_EQ(Task_IndexedDate(occurrence, kDate), sunday + 1);
  EXPECT_EQ(task_fields::RepeatStatus(occurrence), kRepeatInstance);
  TaskView_UpdateTaskList(view);
  EXPECT_EQ(list_calls::At(list, 1), occurrence) << "the same seed and range refill nothing";
  EXPECT_TRUE(Object_HasObject(occurrence.Value()));

  // A change of the datebook's seed refills: the old copy goes.
  Datebook_BumpChangeSeed(iDatebook);
  TaskView_UpdateTaskList(view);
  ASSERT_EQ(list_calls::Count(list), 1u);
  EXPECT_FALSE(Object_HasObject(occurrence.Value()));
  EXPECT_EQ(TaskList_ChangeSeed(list), datebook_fields::ChangeSeed(iDatebook));

  // A daily series shows once on its week and month pages.
  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  EXPECT_EQ(list_calls::Count(list), 1u);
  EXPECT_EQ(TaskList_IndexedDate(list, kStartDate), sunday);
  EXPECT_EQ(TaskList_IndexedDate(list, kStopDate), sunday + int32_t(DaysInWeekDisplay()) - 1);
  Send(view, operation_SetViewMode, Arguments(kMonthPage));
  EXPECT_EQ(list_calls::Count(list), 1u);
  EXPECT_EQ(TaskList_IndexedDate(list, kStopDate), TaskView_LastDateInView(sunday + 1, kMonthPage));
  // Back on the day page every occurrence of the range is listed.
  Send(view, operation_SetViewMode, Arguments(kDayPage));
  EXPECT_EQ(list_calls::Count(list), 1u);

  const uint32_t seed = TaskList_ChangeSeed(list);
  Send(view, operation_SetViewMode, Arguments(kYearPage));
  EXPECT_EQ(TaskList_IndexedDate(list, kStopDate), sunday + 1);
  EXPECT_EQ(TaskList_ChangeSeed(list), seed);
  const RAMReference year = NewView(sunday, kYearPage);
  TaskView_UpdateTaskList(year);
  EXPECT_TRUE(RAMReference(Send(year, operation_List)).IsNil()) << "a year page builds no list";
}

// The first showing on a new day rolls the to-dos forward and shows
// today's day page.
TEST_F(TaskViewTest, TheFirstShowingOnANewDayShowsTodaysDayPage) {
  const int32_t today = LocalDate();
  const RAMReference toDo = NewItem(today - 1, false);
  Task_SetHasCheckbox(toDo, true);
  task_fields::SetStopDate(toDo, today);
  Datebook_ScheduleTask(iDatebook, toDo);
  tasks_.push_back(toDo);
  const RAMReference view = NewView(today - 20, kMonthPage);
  WriteWordField(view, _TaskView_dateLastUsed_fixedOffset_, uint32_t(today - 1));
  Send(view, operation_AboutToShow);
  EXPECT_EQ(task_view_fields::ViewDate(view), today);
  EXPECT_EQ(task_view_fields::ViewMode(view), kDayPage);
  EXPECT_EQ(Task_IndexedDate(toDo, kDate), today);
  Send(view, operation_AboutToHide);

  // Shown again the same day, the page stays where it was put.
  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  Send(view, operation_AboutToShow);
  EXPECT_EQ(task_view_fields::ViewMode(view), kWeekPage);
  Send(view, operation_AboutToHide);
}

// Where the dash of a row's times lies: after the start on the next line
// for an item of the day, on the first line (no start) for one from the
// day before, nowhere for one whose end is its start. Rows are parted by
// one-pixel gray bands.
TEST_F(TaskViewTest, TheDayPageShowsEachRowsTimesAndPartsTheRows) {
  const int32_t day = kDay;
  Named(NewAppointment(day - 1, At(23), At(1)), u"Night train");
  Named(NewAppointment(day, At(10), At(11)), u"Dentist");
  Named(NewAppointment(day, At(15), At(15)), u"Call home");
  const RAMReference view = NewView(day, kDayPage);
  TaskView_UpdateName(view);
  TaskView_UpdateTaskList(view);
  const RAMReference list(Send(view, operation_List));
  ASSERT_EQ(list_calls::Count(list), 3u);
  const std::vector<uint32_t> pixels = Drawn(view, "task-view-day-page");
  const std::vector<int32_t> positions = Positions(view);
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_EQ(positions[0], kHeader);

  const RAMReference style = IndexicalByName("iBook12");
  const int32_t ascent = TextStyle_Ascent(style), line = TextStyle_Height(style);
  // Ink across the whole dash (six pixels from 9984) on the line.
  const auto dashOn = [&](uint32_t row, int32_t lineIndex) {
    const int32_t y = positions[row] + 512;
    const int32_t v = y + ascent + lineIndex * line - ascent / 2;
    // The dash's one row lies within a pixel of the measured place.
    for (int32_t dv = v - kPixel; dv <= v + kPixel; dv += kPixel) {
      bool whole = true;
      for (int32_t h = 9984; h < 9984 + 6 * kPixel; h += kPixel) whole = whole && PixelAt(pixels, h, dv) != 0;
      if (whole) return true;
    }
    return false;
  };
  struct Row {
    const char* what;
    bool dashOnFirst, dashOnSecond;
  } rows[] = {
      {"from the day before", true, false},
      {"of the day", false, true},
      {"ending as it starts", false, false},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dashOn(i, 0), rows[i].dashOnFirst) << rows[i].what;
    EXPECT_EQ(dashOn(i, 1), rows[i].dashOnSecond) << rows[i].what;
  }
  // No start time on the first row: nothing left of the dash on its line.
  for (int32_t h = 9472; h < 9984; h += kPixel)
    for (int32_t v = positions[0] + 512; v < positions[0] + 512 + ascent; v += kPixel)
      EXPECT_EQ(PixelAt(pixels, h, v), 0u) << h / kPixel << "," << v / kPixel;
  // The bands between rows: gray across the page, one pixel high.
  for (uint32_t i = 1; i < 3; ++i) {
    const uint32_t gray = PixelAt(pixels, 150 * kPixel, positions[i] - kPixel);
    EXPECT_NE(gray, 0u);
    EXPECT_NE(gray, 3u);
    EXPECT_EQ(PixelAt(pixels, 5 * kPixel, positions[i] - kPixel), gray);
    EXPECT_EQ(PixelAt(pixels, 295 * kPixel, positions[i] - kPixel), gray);
  }
  // The header band is darker than the bands and framed.
  EXPECT_EQ(PixelAt(pixels, 2 * kPixel, 0), 3u);
  uint32_t bandInk = 0;
  for (int32_t h = 2; h < 10; ++h) bandInk += PixelAt(pixels, h * kPixel, 10 * kPixel) != 0;
  EXPECT_GT(bandInk, 0u);
  // A tap finds the row it falls in.
  EXPECT_EQ(TaskView_HitTestTasks(view, {100 * kPixel, positions[1] + kPixel}), list_calls::At(list, 2));
  EXPECT_TRUE(TaskView_HitTestTasks(view, {100 * kPixel, positions[0] - kPixel}).IsNil());
  EXPECT_EQ(TaskView_TaskHeight(view, list_calls::At(list, 2)), positions[2] - positions[1]);
}

// An empty day without views shows the template filled in for the page;
// with a stamp on the page the middle stays blank.
TEST_F(TaskViewTest, AnEmptyDayShowsItsMessageUnlessAViewIsOnThePage) {
  const RAMReference view = NewView(kDay + 300, kDayPage);
  TaskView_UpdateName(view);
  ASSERT_TRUE(TaskView_NeedsEmptyMessage(view));
  const RAMReference message = TaskView_EmptyDayMessage(view);
  ASSERT_FALSE(message.IsNil());
  const std::u16string text = TextCharacters(message);
  EXPECT_EQ(text.find(u'/'), std::u16string::npos) << "the placeholder is filled in";
  EXPECT_EQ(text.rfind(u"Nothing is planned for ", 0), 0u);

  const RAMReference style = IndexicalByName("iBook12");
  const int32_t middle = kHeight * kPixel / 2, ascent = TextStyle_Ascent(style);
  const auto inkInMiddle = [&](const std::vector<uint32_t>& pixels) {
    uint32_t ink = 0;
    for (int32_t v = middle - ascent; v < middle + ascent; v += kPixel)
      for (int32_t h = 0; h < 190 * kPixel; h += kPixel) ink += PixelAt(pixels, h, v) != 0;
    return ink;
  };
  EXPECT_GT(inkInMiddle(Drawn(view, "task-view-empty-day")), 20u);
  NewStamp(view, 250, 150);
  EXPECT_FALSE(TaskView_NeedsEmptyMessage(view));
  EXPECT_EQ(inkInMiddle(Drawn(view, "task-view-stamped-day")), 0u);
}

// After a scroll no row is known until the next drawing; the arrows show
// the way up once scrolled and the way down while a row lies below.
TEST_F(TaskViewTest, ScrollingForgetsTheRowsUntilTheNextDrawing) {
  for (uint32_t hour = 7; hour < 19; ++hour) Named(NewAppointment(kDay, At(hour), At(hour, 30)), u"Meeting");
  const RAMReference view = NewView(kDay, kDayPage, 100);
  Drawn(view, "task-view-long-day", 100);
  EXPECT_EQ(Send(view, operation_ArrowState), 0x10000000u);
  const RAMReference list(Send(view, operation_List));
  const RAMReference second = list_calls::At(list, 2);
  const std::vector<int32_t> before = Positions(view);
  ASSERT_EQ(before.size(), 13u);
  const Dot onSecond{100 * kPixel, before[1] + kPixel};
  EXPECT_EQ(TaskView_HitTestTasks(view, onSecond), second);

  const Dot most = TaskView_MaximumScrollOffset(view);
  EXPECT_EQ(most.v, TaskView_ScrollRequiredForTask(view, 12) - kHeader);
  EXPECT_EQ(most.v, before[11] - before[0]) << "the last row brought up under the header";

  ScrollViewBy(view, {0, 5000});
  EXPECT_TRUE(Positions(view).empty());
  EXPECT_TRUE(TaskView_HitTestTasks(view, onSecond).IsNil());
  EXPECT_EQ(Send(view, operation_ArrowState), 0x11000000u);

  const std::vector<uint32_t> scrolled = Drawn(view, "task-view-long-day-scrolled", 100);
  const std::vector<int32_t> after = Positions(view);
  // The rows pass under the header band: it holds only its gray and title.
  const std::vector<uint32_t> unscrolled = Drawn(NewView(kDay, kDayPage, 100), "task-view-long-day-header", 100);
  for (int32_t v = kPixel; v < kHeader - kPixel; v += kPixel)
    for (int32_t h = kPixel; h < 60 * kPixel; h += kPixel)
      ASSERT_EQ(PixelAt(scrolled, h, v), PixelAt(unscrolled, h, v)) << h / kPixel << "," << v / kPixel;
  ASSERT_EQ(after.size(), 13u);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] - 5000) << i;
  EXPECT_EQ(TaskView_HitTestTasks(view, {100 * kPixel, after[1] + kPixel}), second);

  // Scrolled to the end nothing lies below; outside the day page, no arrows.
  ScrollViewBy(view, {0, most.v - 5000});
  Drawn(view, "task-view-long-day-end", 100);
  EXPECT_EQ(Send(view, operation_ArrowState), 0x01000000u);
  WriteWordField(view, _TaskView_viewMode_fixedOffset_, kWeekPage);
  EXPECT_EQ(Send(view, operation_ArrowState), 0u);
}

uint32_t CountView(RAMReference, void* parameters) {
  ++*static_cast<uint32_t*>(parameters);
  return 0;
}
uint32_t StopAtFirst(RAMReference view, void* parameters) {
  *static_cast<RAMReference*>(parameters) = view;
  return 7;
}

// The enclosures of one page: the page's stored views, restricted by
// class; the page's title as the date; only task views are their
// containers.
TEST_F(TaskViewTest, APagesEnclosuresAreItsStoredViews) {
  const int32_t tuesday = 50137 - 4;
  const RAMReference view = NewView(tuesday, kWeekPage);
  const RAMReference first = NewStamp(view, 20, 40), second = NewStamp(view, 60, 40);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(tuesday + 7), kDate));

  const RAMReference proxy = Object_NewTransient(kPurgeableTaskViewEnclosuresClass, 0);
  WriteReferenceField(proxy, purgeable_contents_fields::kContainer, view);
  PurgeableTaskViewEnclosures_SetPage(proxy, tuesday - 1, kWeekPage);
  struct Restriction {
    uint32_t classNumber, count;
  } restrictions[] = {{0, 2}, {37, 2}, {kBoxClass.Value(), 2}, {kTaskViewClass.Value(), 0}};
  for (const Restriction& r : restrictions) {
    WriteWordField(proxy, purgeable_contents_fields::kClassRestriction, r.classNumber);
    uint32_t count = 0;
    EXPECT_EQ(Send(proxy, operation_Each, Arguments(HostWord(&CountView), HostWord(&count))), 0u);
    EXPECT_EQ(count, r.count) << r.classNumber;
  }
  WriteWordField(proxy, purgeable_contents_fields::kClassRestriction, 0);
  RAMReference stopped = nilObject;
  EXPECT_EQ(Send(proxy, operation_Each, Arguments(HostWord(&StopAtFirst), HostWord(&stopped))), 7u);
  EXPECT_EQ(stopped, first);
  (void)second;

  // Another page of the same view has none.
  PurgeableTaskViewEnclosures_SetPage(proxy, tuesday + 7, kWeekPage);
  uint32_t none = 0;
  Send(proxy, operation_Each, Arguments(HostWord(&CountView), HostWord(&none)));
  EXPECT_EQ(none, 0u);

  PurgeableTaskViewEnclosures_SetPage(proxy, tuesday, kWeekPage);
  const RAMReference title(Send(proxy, operation_DateAsText));
  EXPECT_EQ(TextCharacters(title), TextCharacters(TaskView_DateRangeAsText(tuesday, kWeekPage, false)));
  EXPECT_TRUE(ClassMethod(kPurgeableTaskViewEnclosuresClass, operation_IsContainerPurgeable, Arguments(view.Value())) & 0xFF);
  EXPECT_FALSE(ClassMethod(kPurgeableTaskViewEnclosuresClass, operation_IsContainerPurgeable, Arguments(first.Value())) & 0xFF);

  // Going to it shows that page.
  Send(proxy, operation_GoTo);
  EXPECT_EQ(task_view_fields::ViewDate(view), tuesday);
  EXPECT_EQ(Viewable_Superview(first), view);
}

// A suggestion search offers each stored page (with old only, those of a
// week or more ago) and drops a page whose views are all gone from both
// stored lists; a page's suggestion is transient, holds the page and, for
// one view, that view's class.
TEST_F(TaskViewTest, ASuggestionSearchOffersThePagesAndForgetsEmptyOnes) {
  const int32_t today = LocalDate();
  const RAMReference view = NewView(today - 21, kDayPage);
  NewStamp(view, 20, 40);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(today - 7), kDate));
  const RAMReference gone = NewStamp(view, 20, 40);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(today - 2), kDate));
  NewStamp(view, 20, 40);
  NewStamp(view, 60, 40);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(today), kDate));
  ASSERT_EQ(list_calls::Count(task_view_fields::ViewableDates(view)), 3u);
  Object_Destroy(gone);

  const auto dates = [](const std::vector<TaskViewPage>& pages) {
    std::vector<int32_t> found;
    for (const TaskViewPage& page : pages) {
      EXPECT_EQ(page.mode, kDayPage);
      found.push_back(page.date);
    }
    return found;
  };
  EXPECT_EQ(dates(TaskView_SuggestionPages(view, true)), std::vector<int32_t>{today - 21});
  EXPECT_EQ(list_calls::Count(task_view_fields::ViewableDates(view)), 2u) << "the emptied page is dropped";
  EXPECT_EQ(list_calls::Count(task_view_fields::ViewableLists(view)), 2u);
  EXPECT_EQ(dates(TaskView_SuggestionPages(view, false)), (std::vector<int32_t>{today - 21, today - 2}));

  const RAMReference one = TaskView_NewPageEnclosures(view, nilObject, nilObject, {today - 21, kDayPage});
  EXPECT_EQ(PurgeableTaskViewEnclosures_ViewDate(one), today - 21);
  EXPECT_EQ(PurgeableContents_Container(one), view);
  const RAMReference two = TaskView_NewPageEnclosures(view, nilObject, nilObject, {today - 2, kDayPage});
  EXPECT_EQ(PurgeableContents_DestroyCount(two), 2u);
  EXPECT_EQ(PurgeableContents_ClassRestriction(two).Value(), 37u);
  EXPECT_EQ(PurgeableContents_DestroyCount(one), 1u);
  EXPECT_EQ(PurgeableContents_ClassRestriction(one), kBoxClass) << "the class of its one view";

  const RAMReference status(Send(view, operation_SuggestionSearchStatus, Arguments(1u)));
  ASSERT_FALSE(status.IsNil());
  EXPECT_EQ(TextCharacters(status), u"Checking the datebook\u2019s old pages");
}

// The week and month pages: the same view, its cells and what is drawn in
// them.
class TaskViewPagesTest : public TaskViewTest {
 protected:
  static constexpr int32_t kGridTop = 5120, kContentHeight = kHeight * kPixel;

  static uint32_t Column(int32_t date) {
    DateIntegers d{};
    UnpackDate(date, d);
    return DayOfWeekToWeekDisplayIndex(d.dayOfWeek);
  }
  // The 1st of the first month from January 2027 whose 1st is in the
  // column (and, when given, that has the length), within twenty years.
  static int32_t MonthStartingIn(uint32_t column, uint32_t days = 0) {
    for (uint32_t m = 0; m < 240; ++m) {
      const uint32_t year = 2027 + m / 12, month = m % 12 + 1;
      const int32_t first = Date(year, month, 1);
      if (Column(first) == column && (days == 0 || DaysInMonth(month, year) == days)) return first;
    }
    ADD_FAILURE() << "no such month";
    return 0;
  }
  // A daily event over whole days, kept in the store as a scheduled series.
  RAMReference NewMultiDay(int32_t from, int32_t to, const char16_t* text) {
    const RAMReference draft = Named(NewItem(from, false), text);
    task_fields::Set(draft, task_fields::Flag::kWholeDaysOnly, true);
    Task_SetRepeatMode(draft, kDaily);
    task_fields::SetStopDate(draft, to);
    const RAMReference master(Send(draft, operation_CopyIntoSystem));
    EXPECT_FALSE(master.IsNil());
    Datebook_ScheduleTask(iDatebook, master);
    tasks_.push_back(master);
    return master;
  }
  static bool Covers(const Box& box, int32_t h, int32_t v) {
    const int32_t x = h * kPixel + kPixel / 2, y = v * kPixel + kPixel / 2;
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
  }
  static uint32_t PixelOf(const std::vector<uint32_t>& pixels, Dot dot) { return PixelAt(pixels, dot.h, dot.v); }
  static Dot Centre(const Box& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }
  // A dot of a bar clear of the day's number.
  static Dot Probe(const Box& bar) { return {bar.right - 2 * kPixel, (bar.top + bar.bottom) / 2}; }
  // Every pixel that differs between two drawings lies in one of the boxes.
  static void ExpectChangesOnlyIn(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                  const std::vector<Box>& boxes) {
    int32_t stray = 0;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) {
        const size_t i = size_t(v) * kWidth + size_t(h);
        if (before[i] == after[i]) continue;
        // A pixel the box's edge passes through may take the fill.
        bool inside = false;
        for (const Box& box : boxes)
          inside = inside || Covers({box.left - kPixel, box.top - kPixel, box.right + kPixel, box.bottom + kPixel}, h, v);
        if (!inside && ++stray <= 5) ADD_FAILURE() << "changed outside the expected boxes at " << h << "," << v;
      }
  }
  static void Tap(RAMReference view, Dot dot) {
    const TouchInputParameters parameters{0, dot, 0, 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    Send(view, operation_Touch, Arguments(input.Value()));
  }
};

// The rows a month needs, from its length and the column of its 1st; the
// cell of a day and the day under a dot, on the month and the week page.
TEST_F(TaskViewPagesTest, AMonthNeedsFourToSixRowsAndEachDayHasItsCell) {
  struct Rows {
    uint32_t column, days;
    int16_t rows;
  } rows[] = {{0, 28, 4}, {1, 28, 5}, {0, 29, 5}, {0, 31, 5}, {4, 31, 5}, {5, 30, 5},
              {5, 31, 6}, {6, 31, 6}, {6, 30, 6}, {6, 29, 5}};
  for (const Rows& r : rows) EXPECT_EQ(MonthWeekRows(r.column, r.days), r.rows) << r.column << " " << r.days;

  // A common February starting in the first column: four rows.
  const int32_t february = MonthStartingIn(0, 28);
  const RAMReference view = NewView(february + 10, kMonthPage);
  MonthViewInfo info = TaskView_GetMonthViewInfo(view);
  EXPECT_EQ(info.intersectedWeeks, 4);
  EXPECT_EQ(info.daysInMonth, 28);
  EXPECT_EQ(info.dayWidth, uint32_t(kWidth * kPixel / 7));
  EXPECT_EQ(info.dayHeight, uint32_t((kContentHeight - kGridTop) / 4));
  EXPECT_EQ(info.monthBox.top, kGridTop);

  // A 31-day month starting in the sixth column: six rows; its 1st, its
  // 10th and its last in their cells, a dot in each finding its day.
  const int32_t first = MonthStartingIn(5, 31);
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(first), kDate));
  info = TaskView_GetMonthViewInfo(view);
  ASSERT_EQ(info.intersectedWeeks, 6);
  const int32_t dw = int32_t(info.dayWidth), dh = int32_t(info.dayHeight);
  struct Cell {
    int32_t day, row, column;
  } cells[] = {{1, 0, 5}, {10, 2, 0}, {31, 5, 0}};
  for (const Cell& c : cells) {
    const Box box = TaskView_GetDayBox(view, first + c.day - 1);
    EXPECT_EQ(box.left, c.column * dw) << c.day;
    EXPECT_EQ(box.top, kGridTop + c.row * dh) << c.day;
    EXPECT_EQ(box.right - box.left, dw);
    EXPECT_EQ(box.bottom - box.top, dh);
    int32_t found = 0;
    EXPECT_TRUE(TaskView_DotToDate(view, Centre(box), &found));
    EXPECT_EQ(found, first + c.day - 1);
  }
  int32_t found = 0;
  EXPECT_FALSE(TaskView_DotToDate(view, {dw / 2, kGridTop + dh / 2}, &found)) << "a gray cell before the 1st";
  EXPECT_FALSE(TaskView_DotToDate(view, {3 * dw, kGridTop + 5 * dh + 10}, &found)) << "after the last day";
  EXPECT_FALSE(TaskView_DotToDate(view, {3 * dw, kGridTop - kPixel}, &found)) << "the weekday names";

  // The week page: four columns of two rows; with seven days the lower
  // right cell is no day, with eight it is the eighth.
  const int32_t sunday = 50137 + 1;
  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(sunday + 2), kDate));
  const int32_t w = kWidth * kPixel / 4, half = kContentHeight / 2;
  const Box thursday = TaskView_GetDayBox(view, sunday + 4);
  EXPECT_EQ(thursday.left, 0);
  EXPECT_EQ(thursday.top, half);
  EXPECT_EQ(thursday.right, w);
  EXPECT_TRUE(TaskView_DotToDate(view, Centre(TaskView_GetDayBox(view, sunday + 6)), &found));
  EXPECT_EQ(found, sunday + 6);
  const Dot lowerRight{3 * w + w / 2, half + half / 2};
  const uint32_t flags = ReadByteField(iDefaultDateTimeFormatter, 8);
  WriteByteField(iDefaultDateTimeFormatter, 8, flags & ~0x80u);
  EXPECT_FALSE(TaskView_DotToDate(view, lowerRight, &found));
  WriteByteField(iDefaultDateTimeFormatter, 8, flags | 0x80);
  EXPECT_EQ(TaskView_LastDateInView(sunday, kWeekPage), sunday + 7);
  EXPECT_TRUE(TaskView_DotToDate(view, lowerRight, &found));
  EXPECT_EQ(found, sunday + 7);
  const Box eighth = TaskView_GetDayBox(view, sunday + 7);
  EXPECT_EQ(eighth.left, 3 * w);
  EXPECT_EQ(eighth.top, half);
  WriteByteField(iDefaultDateTimeFormatter, 8, flags);

  // A view too narrow for its columns finds no date (and draws) instead of
  // dividing by zero.
  const Dot narrow{3, kContentHeight};
  Send(view, operation_SetContentSize, Arguments(HostWord(&narrow)));
  Box content{};
  Send(view, operation_ContentBox, Arguments(HostWord(&content)));
  for (const uint32_t mode : {kWeekPage, kMonthPage}) {
    Send(view, operation_SetViewMode, Arguments(mode));
    EXPECT_FALSE(TaskView_DotToDate(view, {content.left + 1, content.top + kGridTop + 10}, &found)) << mode;
    Drawn(view, "");
  }
}

// An item from 22:00 to 02:00 is a bar to the bottom of its day's cell and
// one from the top of the next; on the month's last day only the first; on
// the day before the 1st only the second, in the 1st's cell. Nothing else
// of the page changes.
TEST_F(TaskViewPagesTest, TimedItemsAreBarsInTheirCellsOnBothSidesOfMidnight) {
  const int32_t first = MonthStartingIn(1, 31), last = first + 30;
  const RAMReference plain = NewView(first + 5, kMonthPage);
  const std::vector<uint32_t> before = Drawn(plain, "");
  NewAppointment(first + 9, At(22), At(2));
  NewAppointment(last, At(22), At(2));
  NewAppointment(first - 1, At(22), At(2));
  NewAppointment(first + 19, At(9), At(17));
  const RAMReference view = NewView(first + 5, kMonthPage);
  const std::vector<uint32_t> after = Drawn(view, "TaskViewMonthBars");
  const auto cell = [&](int32_t date) { return TaskView_GetDayBox(view, date); };
  const std::vector<Box> bars = {AppointmentBox(cell(first + 9), At(22), kDayInMillisecs),
                                 AppointmentBox(cell(first + 10), 0, At(2)),
                                 AppointmentBox(cell(last), At(22), kDayInMillisecs),
                                 AppointmentBox(cell(first), 0, At(2)),
                                 AppointmentBox(cell(first + 19), At(9), At(17))};
  // The bars' measures written out: 9216-unit rows, 6 units a minute, a
  // bar at least 512 high.
  const Box tenth = cell(first + 9), twentieth = cell(first + 19);
  EXPECT_EQ(tenth.bottom - tenth.top, 9216);
  EXPECT_EQ(bars[0].top, tenth.top + 6 * 1320 + 512);
  EXPECT_EQ(bars[0].bottom, bars[0].top + 512);
  EXPECT_EQ(bars[0].left, tenth.left + 768);
  EXPECT_EQ(bars[0].right, tenth.right - 512);
  EXPECT_EQ(bars[4].top, twentieth.top + 6 * 540 + 512);
  EXPECT_EQ(bars[4].bottom, twentieth.top + 6 * 1020 + 256);
  const uint32_t gray = PixelOf(after, Probe(bars[0]));
  EXPECT_NE(gray, 0u);
  for (const Box& bar : bars) {
    EXPECT_EQ(PixelOf(after, Probe(bar)), gray) << bar.left << "," << bar.top;
    EXPECT_NE(PixelOf(before, Probe(bar)), gray);
  }
  ExpectChangesOnlyIn(before, after, bars);
}

// The six slots of a week cell: a table of preferred slots and where the
// items land; the seventh item of a day is not drawn.
TEST_F(TaskViewPagesTest, AWeekCellHoldsSixItemsInSlotsByTheirStartTimes) {
  struct Start {
    bool timed;
    uint32_t start, spanEnd, slot;
  } starts[] = {{false, 0, At(20), 1},          {true, At(8), At(20), 1},  {true, At(14), At(20), 3},
                {true, At(19, 59), At(20), 5}, {true, At(20), At(20), 6}, {true, At(23), At(23), 6}};
  for (const Start& s : starts)
    EXPECT_EQ(PreferredWeekSlot(s.timed, s.start, At(8), s.spanEnd), s.slot) << s.start;
  struct Fill {
    std::vector<uint32_t> preferred;
    std::vector<int32_t> slots;
  } fills[] = {
      {{1, 1, 1}, {0, 1, 2, -1, -1, -1}},
      {{3, 3}, {-1, 0, 1, -1, -1, -1}},  // the first moves up to let the second have its slot
      {{6, 6}, {-1, -1, -1, -1, 0, 1}},
      {{2, 1, 1}, {1, 0, 2, -1, -1, -1}},  // the first empty slot lies below
      {{1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}},
      {{6, 6, 6, 6, 6, 6, 1}, {0, 1, 2, 3, 4, 5}},  // each pushes the others up; a full cell takes no more
  };
  for (const Fill& f : fills) EXPECT_EQ(FillWeekSlots(f.preferred), f.slots) << f.preferred.size();

  const int32_t sunday = 50137 + 1 + 7 * 20;
  for (const char16_t* text : {u"A1", u"B2", u"C3", u"D4", u"E5", u"F6", u"G7"}) Named(NewItem(sunday + 2), text);
  const RAMReference view = NewView(sunday, kWeekPage);
  const std::vector<uint32_t> seven = Drawn(view, "TaskViewWeekSlots");
  const RAMReference list = task_view_fields::List(view);
  ASSERT_EQ(list_calls::Count(list), 7u);
  Datebook_CancelTask(iDatebook, list_calls::At(list, 7));
  const std::vector<uint32_t> six = Drawn(NewView(sunday, kWeekPage), "");
  EXPECT_EQ(six, seven) << "the seventh item is not drawn";
  // Each slot of Tuesday's cell holds ink.
  const int32_t half = kContentHeight / 2, slot = (half - 7168) / 6, left = 2 * kWidth * kPixel / 4;
  for (int32_t k = 0; k < 6; ++k) {
    int32_t ink = 0;
    for (int32_t v = 7168 + k * slot + kPixel; v < 7168 + (k + 1) * slot - kPixel; v += kPixel)
      for (int32_t h = left + kPixel; h < left + 20 * kPixel; h += kPixel) ink += PixelAt(six, h, v) == 3u;
    EXPECT_GT(ink, 0) << "slot " << k + 1;
  }
}

// A daily event over whole days from the 5th to the 9th is one banner from
// a third into the 5th to a third short of the end of the 9th, with both
// ticks; continued into the next row, the first row has no end tick and
// the second no start tick.
TEST_F(TaskViewPagesTest, AMultiDayEventIsOneBannerPerRowWithTicksAtItsEnds) {
  const int32_t first = MonthStartingIn(0, 31);
  const RAMReference fairMaster = NewMultiDay(first + 4, first + 8, u"Fair");
  const RAMReference tripMaster = NewMultiDay(first + 9, first + 11, u"Trip");
  const RAMReference view = NewView(first, kMonthPage);
  const std::vector<uint32_t> pixels = Drawn(view, "TaskViewMonthBanners");
  const MonthViewInfo info = TaskView_GetMonthViewInfo(view);
  const int32_t dw = int32_t(info.dayWidth), dh = int32_t(info.dayHeight);
  const auto banner = [&](int32_t row, int32_t index, int32_t rowFirst, int32_t start, int32_t end) {
    const int32_t top = kGridTop + row * dh + (index % 2 == 1 ? dh / 3 : 2 * (dh / 3));
    Box box = TaskView_CenterBannerBox({0, top, 7 * dw, top + dh / 3});
    TaskView_InsetBannerBox(&box, start, end, rowFirst, rowFirst + 6, dw);
    return box;
  };
  // The 5th to the 9th: the first row, columns 4 to 8 (the 1st is in the
  // first column).
  const auto tick = [&](const Box& box, bool left) {
    return PixelOf(pixels, {left ? box.left + kPixel : box.right - kPixel, box.top + kPixel});
  };
  // The 5th to the 9th run past the first row (its last is the 7th).
  const Box fairFirstRow = banner(0, 1, first, first + 4, first + 8);
  const Box fairSecondRow = banner(1, 1, first + 7, first + 4, first + 8);
  EXPECT_EQ(fairFirstRow.left, 4 * dw + dw / 3 - kPixel);
  EXPECT_EQ(fairFirstRow.right, 7 * dw + kPixel);
  EXPECT_EQ(fairFirstRow.bottom - fairFirstRow.top, 3584);
  EXPECT_EQ(tick(fairFirstRow, true), 3u) << "start tick";
  EXPECT_EQ(tick(fairFirstRow, false), 0u) << "no end tick before the row's end";
  EXPECT_EQ(tick(fairSecondRow, true), 0u) << "no start tick in the second row";
  EXPECT_EQ(tick(fairSecondRow, false), 3u) << "end tick";
  EXPECT_EQ(fairSecondRow.right, 7 * dw + kPixel - (first + 13 - (first + 8)) * dw - dw / 3);
  // The 10th to the 12th lie in one row, the row's second banner: both
  // ticks, the line between.
  const Box trip = banner(1, 2, first + 7, first + 9, first + 11);
  EXPECT_EQ(trip.left, 2 * dw + dw / 3 - kPixel);
  EXPECT_EQ(trip.right, 5 * dw + kPixel - dw / 3);
  EXPECT_EQ(tick(trip, true), 3u);
  EXPECT_EQ(tick(trip, false), 3u);
  EXPECT_EQ(PixelOf(pixels, {trip.left + 3 * kPixel, (trip.top + trip.bottom) / 2}), 3u);
  EXPECT_EQ(PixelOf(pixels, {trip.left - 2 * kPixel, (trip.top + trip.bottom) / 2}), 0u) << "nothing before its start";
  EXPECT_TRUE(TaskView_BannerWorthy(fairMaster));
  EXPECT_TRUE(TaskView_BannerWorthy(tripMaster));
  const RAMReference single = NewItem(first + 3);
  task_fields::Set(single, task_fields::Flag::kWholeDaysOnly, true);
  EXPECT_FALSE(TaskView_BannerWorthy(single)) << "one day is no banner";
}

// The month's weekday names start at the formatter's first day of the
// week: each column's name is a date on its own weekday.
TEST_F(TaskViewPagesTest, TheWeekdayNamesStartOnTheFirstDayOfTheWeek) {
  const uint32_t saved = ReadHalfwordField(iDefaultDateTimeFormatter, 4);
  for (const uint32_t firstDay : {1u, 2u}) {
    WriteHalfwordField(iDefaultDateTimeFormatter, 4, firstDay);
    for (uint32_t k = 0; k < 7; ++k) {
      const int32_t date = TaskView_WeekdayNameDate(k);
      EXPECT_EQ(Column(date), k) << "first day " << firstDay;
      EXPECT_EQ(date, 50137 + int32_t((firstDay - 1 + k) % 7 + 1)) << "first day " << firstDay;
    }
  }
  // The month page moves with it: Monday first puts a Monday 1st in the
  // first column, Sunday first in the second.
  const int32_t first = MonthStartingIn(0);
  const RAMReference view = NewView(first, kMonthPage);
  EXPECT_EQ(TaskView_GetDayBox(view, first).left, 0);
  Drawn(view, "TaskViewMonthMondayFirst");
  WriteHalfwordField(iDefaultDateTimeFormatter, 4, 1);
  EXPECT_EQ(TaskView_GetDayBox(view, first).left, int32_t(TaskView_GetMonthViewInfo(view).dayWidth));
  WriteHalfwordField(iDefaultDateTimeFormatter, 4, saved);
}

// Today's number is inverted on the month and the week page; a tap on a
// day's cell opens that day's page, a tap beside the month's days honks.
TEST_F(TaskViewPagesTest, TodayIsInvertedAndATapOnADayOpensItsPage) {
  const int32_t today = LocalDate();
  const RAMReference view = NewView(today, kMonthPage);
  const std::vector<uint32_t> month = Drawn(view, "TaskViewMonthToday");
  const Box cell = TaskView_GetDayBox(view, today);
  DateIntegers d{};
  UnpackDate(today, d);
  const int32_t other = today + (d.day < 28 ? 1 : -1);
  const Box otherCell = TaskView_GetDayBox(view, other);
  EXPECT_EQ(PixelOf(month, {cell.left + 2 * kPixel, cell.top + 2 * kPixel}), 3u) << "today's number box";
  EXPECT_EQ(PixelOf(month, {otherCell.left + 2 * kPixel, otherCell.top + 2 * kPixel}), 0u);

  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  const std::vector<uint32_t> week = Drawn(view, "TaskViewWeek");
  const Box day = TaskView_GetDayBox(view, today), next = TaskView_GetDayBox(view, other);
  EXPECT_NE(PixelOf(week, {day.right - 2 * kPixel, day.top + 2 * kPixel}),
            PixelOf(week, {next.right - 2 * kPixel, next.top + 2 * kPixel}));

  // Taps through the view's touch: a day opens; the gray cell honks.
  const int32_t first = MonthStartingIn(3);
  Send(view, operation_SetViewMode, Arguments(kMonthPage));
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(first + 3), kDate));
  const uint32_t honks = HonkCount();
  Tap(view, {kPixel * 10, kGridTop + kPixel * 10});
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(task_view_fields::ViewMode(view), kMonthPage);
  Tap(view, Centre(TaskView_GetDayBox(view, first + 17)));
  EXPECT_EQ(task_view_fields::ViewMode(view), kDayPage);
  EXPECT_EQ(task_view_fields::ViewDate(view), first + 17);
  EXPECT_EQ(HonkCount() - honks, 1u);
  // And on the week page: the lower right cell of a seven-day week honks.
  const uint32_t flags = ReadByteField(iDefaultDateTimeFormatter, 8);
  WriteByteField(iDefaultDateTimeFormatter, 8, flags & ~0x80u);
  Send(view, operation_SetViewMode, Arguments(kWeekPage));
  Tap(view, {kWidth * kPixel - 10 * kPixel, kContentHeight - 10 * kPixel});
  WriteByteField(iDefaultDateTimeFormatter, 8, flags);
  EXPECT_EQ(HonkCount() - honks, 2u);
  Tap(view, {10 * kPixel, 10 * kPixel});
  EXPECT_EQ(task_view_fields::ViewMode(view), kDayPage);
  EXPECT_EQ(task_view_fields::ViewDate(view), TaskView_FirstDateInView(first + 17, kWeekPage));
}

// With moons shown, each phase of the month is drawn in its day's cell
// (and nothing else changes); a day whose first untimed item lends it a
// picture keeps that picture alone.
TEST_F(TaskViewPagesTest, TheMoonsPhasesAreDrawnInTheirDaysCells) {
  const int32_t first = MonthStartingIn(2, 30), last = first + 29;
  ASSERT_FALSE(iMoonPhases.IsNil());
  ASSERT_FALSE(iMoonPhaseImages.IsNil());
  std::vector<int32_t> phases;
  int32_t phase = 0;
  for (int32_t date = MoonPhaseList_FindNextPhase(iMoonPhases, first, &phase); date != 0 && date <= last;
       date = MoonPhaseList_FindNextPhase(iMoonPhases, date + 1, &phase))
    phases.push_back(date);
  ASSERT_GE(phases.size(), 3u);
  const RAMReference view = NewView(first, kMonthPage);
  const std::vector<uint32_t> plain = Drawn(view, "");
  Send(view, operation_SetShowMoons, Arguments(1u));
  EXPECT_EQ(Send(view, operation_ShowMoons), 1u);
  const std::vector<uint32_t> moons = Drawn(view, "TaskViewMonthMoons");
  std::vector<Box> cells;
  for (const int32_t date : phases) {
    const Box cell = TaskView_GetDayBox(view, date);
    cells.push_back(cell);
    int32_t changed = 0;
    for (int32_t v = cell.top / kPixel; v < cell.bottom / kPixel; ++v)
      for (int32_t h = cell.left / kPixel; h < cell.right / kPixel; ++h)
        changed += plain[size_t(v) * kWidth + size_t(h)] != moons[size_t(v) * kWidth + size_t(h)];
    EXPECT_GT(changed, 10) << date - first + 1;
  }
  ExpectChangesOnlyIn(plain, moons, cells);

  // An untimed item with a picture on the first phase's day: the picture,
  // not the moon.
  const RAMReference item = NewItem(phases[0]);
  task_fields::SetImageField(item, iHighPriority);
  const RAMReference pictured = NewView(first, kMonthPage);
  Send(pictured, operation_SetShowMoons, Arguments(1u));
  const std::vector<uint32_t> withPicture = Drawn(pictured, "TaskViewMonthMoonPicture");
  Send(pictured, operation_SetShowMoons, Arguments(0u));
  ExpectChangesOnlyIn(Drawn(pictured, ""), withPicture, std::vector<Box>(cells.begin() + 1, cells.end()));
}

// Items dropped on a page: a single item takes the day under the dot, a
// series moves its range (its stop keeping its distance), a locked item
// honks, is announced and stays; the eraser dropped on a row changes
// nothing, another stamp lends the row's item its picture.
TEST_F(TaskViewPagesTest, AnItemDroppedOnADayTakesThatDay) {
  const int32_t first = MonthStartingIn(3);
  const RAMReference view = NewView(first, kMonthPage);
  const auto drop = [&](RAMReference task, int32_t on, bool really = true) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference proxy = Object_NewTransient(kTaskProxyClassNumber, HostWord(&parameters));
    TaskProxy_SetTarget(proxy, task);
    const Dot dot = Centre(TaskView_GetDayBox(view, on));
    const uint32_t taken = Send(view, operation_Swallow, Arguments(proxy.Value(), HostWord(&dot), really ? 1u : 0u));
    if (!really) {
      EXPECT_TRUE(Object_HasObject(proxy.Value()));
      EXPECT_EQ(TaskProxy_Target(proxy), task);
    } else if (taken != 0) {
      EXPECT_FALSE(Object_HasObject(proxy.Value())) << "a taken proxy goes";
    }
    return taken != 0;
  };
  const RAMReference single = Named(NewItem(first + 2), u"Single");
  EXPECT_TRUE(drop(single, first + 20, false)) << "asked only";
  EXPECT_EQ(Task_IndexedDate(single, kDate), first + 2);
  EXPECT_TRUE(drop(single, first + 20));
  EXPECT_EQ(Task_IndexedDate(single, kDate), first + 20);
  EXPECT_TRUE(Datebook_IsScheduled(iDatebook, single));

  const RAMReference draft = Named(NewItem(first + 1, false), u"Series");
  Task_SetRepeatMode(draft, kWeekly);
  task_fields::Set(draft, task_fields::Flag::kNoExceptions, true);
  task_fields::SetStopDate(draft, first + 29);
  const RAMReference master(Send(draft, operation_CopyIntoSystem));
  Datebook_ScheduleTask(iDatebook, master);
  tasks_.push_back(master);
  EXPECT_TRUE(drop(master, first + 3));
  EXPECT_EQ(task_fields::StartDate(master), first + 3);
  EXPECT_EQ(task_fields::StopDate(master), first + 31);

  const RAMReference locked = Named(NewItem(first + 5), u"Locked");
  Task_SetLocked(locked, true);
  const uint32_t honks = HonkCount();
  EXPECT_TRUE(drop(locked, first + 9));
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Task_IndexedDate(locked, kDate), first + 5);
  EXPECT_FALSE(iCannotChangeTaskDateAnnouncement.IsNil());
  EXPECT_TRUE(drop(locked, first + 5)) << "dropped on its own day: no honk";
  EXPECT_EQ(HonkCount() - honks, 1u);
  // Beside the month's days nothing is taken.
  const NewStampParameters parameters{0, 0, {0, 0}};
  const RAMReference stray = Object_NewTransient(kTaskProxyClassNumber, HostWord(&parameters));
  TaskProxy_SetTarget(stray, single);
  const Dot gray{kPixel * 5, kGridTop + kPixel * 5};
  EXPECT_EQ(Send(view, operation_Swallow, Arguments(stray.Value(), HostWord(&gray), 1u)), 0u);

  // On the day page: the eraser leaves the row's item as it was; a stamp
  // gives it the stamp's picture.
  Send(view, operation_SetIndexedDate, Arguments(uint32_t(first + 20), kDate));
  Send(view, operation_SetViewMode, Arguments(kDayPage));
  Drawn(view, "");
  const std::vector<int32_t> rows = Positions(view);
  ASSERT_GE(rows.size(), 2u);
  const Dot onRow{100 * kPixel, rows[0] + kPixel};
  ASSERT_EQ(TaskView_HitTestTasks(view, onRow), single);
  const RAMReference picture = task_fields::ImageField(single);
  ASSERT_FALSE(iEraser.IsNil());
  EXPECT_EQ(Send(view, operation_Swallow, Arguments(iEraser.Value(), HostWord(&onRow), 1u)), 0u);
  EXPECT_EQ(task_fields::ImageField(single), picture);
  EXPECT_TRUE(Object_HasObject(iEraser.Value()));
  const NewStampParameters stampParameters{0, 0, {0, 0}};
  const RAMReference stamp = Object_NewTransient(kStampClass, HostWord(&stampParameters));
  Send(stamp, operation_SetImage, Arguments(iHighPriority.Value()));
  const RAMReference image(Send(stamp, operation_Image));
  ASSERT_FALSE(image.IsNil());
  EXPECT_EQ(Send(view, operation_Swallow, Arguments(stamp.Value(), HostWord(&onRow), 1u)), 1u);
  EXPECT_EQ(task_fields::ImageField(single), image);
}

// A tap on a day page's to-do ticks its checkbox; an option-tap moves an
// unticked one dated today to tomorrow, one dated another day to today; a
// locked row and a tap below the rows honk; elsewhere the row opens its
// item.
TEST_F(TaskViewPagesTest, ATapOnADayPagesRowTicksOrMovesItsToDo) {
  const int32_t today = LocalDate();
  const RAMReference toDo = Named(NewItem(today), u"Buy bread");
  Task_SetHasCheckbox(toDo, true);
  const RAMReference earlier = Named(NewItem(today - 3), u"Write letter");
  Task_SetHasCheckbox(earlier, true);
  const RAMReference locked = Named(NewItem(today), u"Locked");
  Task_SetLocked(locked, true);
  const RAMReference view = NewView(today, kDayPage);
  const auto rowOf = [&](RAMReference task) {
    Drawn(view, "");
    Dot corner{};
    EXPECT_TRUE(TaskView_TaskCorner(view, task, &corner));
    return corner.v + kPixel;
  };
  const int32_t checkbox = 15360 + 2 * kPixel;
  const auto tap = [&](RAMReference task, int32_t h, bool option) {
    const TouchInputParameters parameters{0, {h, rowOf(task)}, uint8_t(option ? 1 : 0), 1};
    Send(view, operation_Touch, Arguments(Object_NewTransient(kTouchInputClass, HostWord(&parameters)).Value()));
  };
  const uint32_t honks = HonkCount();
  tap(toDo, checkbox, false);
  EXPECT_TRUE(task_fields::Get(toDo, task_fields::Flag::kChecked));
  tap(toDo, checkbox, true);
  EXPECT_EQ(Task_IndexedDate(toDo, kDate), today) << "a ticked to-do stays";
  tap(toDo, checkbox, false);
  EXPECT_FALSE(task_fields::Get(toDo, task_fields::Flag::kChecked));
  tap(toDo, checkbox, true);
  EXPECT_EQ(Task_IndexedDate(toDo, kDate), today + 1);
  EXPECT_EQ(list_calls::Search(task_view_fields::List(view), toDo), 0u) << "gone from today's page";

  Send(view, operation_SetIndexedDate, Arguments(uint32_t(today - 3), kDate));
  tap(earlier, checkbox, true);
  EXPECT_EQ(Task_IndexedDate(earlier, kDate), today);
  EXPECT_EQ(HonkCount(), honks);

  Send(view, operation_SetIndexedDate, Arguments(uint32_t(today), kDate));
  tap(locked, checkbox, false);
  EXPECT_EQ(HonkCount() - honks, 1u) << "a locked row";
  const TouchInputParameters below{0, {100 * kPixel, kContentHeight - kPixel}, 0, 1};
  Send(view, operation_Touch, Arguments(Object_NewTransient(kTouchInputClass, HostWord(&below)).Value()));
  EXPECT_EQ(HonkCount() - honks, 2u) << "no row";
  iCurrentTask = nilObject;
  tap(earlier, 200 * kPixel, false);
  EXPECT_EQ(iCurrentTask, earlier) << "the row's item opens";
  EXPECT_FALSE(task_fields::Get(earlier, task_fields::Flag::kChecked));
}

// A daily series shows on every day of a seven-day week page, and again at
// the next drawing: its occurrence is left on its first date of the page,
// not on the day after the page's last.
TEST_F(TaskViewPagesTest, ASeriesShowsOnEveryDayOfTheWeekAtEachDrawing) {
  const uint32_t flags = ReadByteField(iDefaultDateTimeFormatter, 8);
  WriteByteField(iDefaultDateTimeFormatter, 8, flags & ~0x80u);
  const int32_t sunday = 50137 + 1 + 7 * 30;
  const RAMReference draft = Named(NewItem(sunday - 10, false), u"Walk");
  Task_SetIndexedTime(draft, At(9), 1);
  Task_SetIndexedTime(draft, At(10), 2);
  Task_SetRepeatMode(draft, kDaily);
  task_fields::SetStopDate(draft, sunday + 30);
  const RAMReference master(Send(draft, operation_CopyIntoSystem));
  Datebook_ScheduleTask(iDatebook, master);
  tasks_.push_back(master);
  const RAMReference view = NewView(sunday, kWeekPage);
  const std::vector<uint32_t> once = Drawn(view, "TaskViewWeekSeries");
  const RAMReference list = task_view_fields::List(view);
  ASSERT_EQ(list_calls::Count(list), 1u);
  EXPECT_EQ(Task_IndexedDate(list_calls::At(list, 1), kDate), sunday);
  EXPECT_EQ(Drawn(view, ""), once);
  // Ink in the first slot of each of the seven days.
  for (int32_t k = 0; k < 7; ++k) {
    const Box cell = TaskView_GetDayBox(view, sunday + k);
    int32_t ink = 0;
    for (int32_t v = cell.top + 7168 + kPixel; v < cell.top + 7168 + 3072 - kPixel; v += kPixel)
      for (int32_t h = cell.left + kPixel; h < cell.right - kPixel; h += kPixel) ink += PixelAt(once, h, v) == 3u;
    EXPECT_GT(ink, 0) << "day " << k;
  }
  WriteByteField(iDefaultDateTimeFormatter, 8, flags);
}

// The year page on a screen-sized view (480 by 320 pixels): each month's
// numbers come from the calendar map, shifted to its 1st's column.
class TaskViewYearTest : public TaskViewPagesTest {
 protected:
  static constexpr int32_t kScreenWidth = 480, kScreenHeight = 320;

  RAMReference NewYearView(int32_t date) {
    const RAMReference view = NewView(date, kYearPage);
    WriteReferenceField(view, _TaskView_yearHeadlineStyle_fixedOffset_, IndexicalByName("iBook12"));
    Resize(view, {kScreenWidth * kPixel, kScreenHeight * kPixel});
    return view;
  }
  static std::vector<uint32_t> DrawnYear(RAMReference view, const std::string& picture) {
    return DrawnPixels(view, kScreenWidth, kScreenHeight, picture);
  }
  // The pixels whose centres lie in the box, row by row.
  static std::vector<uint32_t> PixelsIn(const std::vector<uint32_t>& pixels, const Box& box) {
    std::vector<uint32_t> inside;
    for (int32_t v = 0; v < kScreenHeight; ++v)
      for (int32_t h = 0; h < kScreenWidth; ++h)
        if (Covers(box, h, v)) inside.push_back(pixels[size_t(v) * kScreenWidth + size_t(h)]);
    return inside;
  }
  static int32_t Ink(const std::vector<uint32_t>& pixels) {
    return int32_t(std::count(pixels.begin(), pixels.end(), 3u));
  }
  static void TapWith(RAMReference view, Dot dot, bool option) {
    const TouchInputParameters parameters{0, dot, uint8_t(option ? 1 : 0), 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    Send(view, operation_Touch, Arguments(input.Value()));
  }
};

// A month starting in the last column shows the same numbers as one
// starting in the first, six of its first week's wrapped onto the next row;
// the numbers past a 28-, 29- or 30-day month are covered; today's marker
// is inverted.
TEST_F(TaskViewYearTest, EachMonthShowsItsOwnDaysCopiedFromTheMap) {
  ASSERT_FALSE(iCalendarPixelMap.IsNil());
  // 2027 with weeks from Sunday: May starts in the last column, August in
  // the first, both on the page's second row (the same pixel grid).
  ASSERT_EQ(Column(Date(2027, 5, 1)), 6u);
  ASSERT_EQ(Column(Date(2027, 8, 1)), 0u);
  const RAMReference view = NewYearView(Date(2027, 3, 3));
  const std::vector<uint32_t> pixels = DrawnYear(view, "TaskViewYear");
  const YearMonthGeometry may = TaskView_YearMonthGeometry(view, 5), august = TaskView_YearMonthGeometry(view, 8);
  EXPECT_EQ(may.margin, (kScreenWidth * kPixel / 4 - 23808) / 2);
  EXPECT_EQ(TaskView_YearDayMarker(may, 2).left, may.left) << "the 2nd starts the second row";
  EXPECT_EQ(TaskView_YearDayMarker(may, 2).top, TaskView_YearDayMarker(may, 1).top + 2560);
  for (uint32_t day = 1; day <= 31; ++day) {
    const std::vector<uint32_t> mine = PixelsIn(pixels, TaskView_YearDayMarker(may, day));
    EXPECT_GT(Ink(mine), 0) << "May " << day;
    EXPECT_EQ(mine, PixelsIn(pixels, TaskView_YearDayMarker(august, day))) << "May " << day;
  }
  // Short months: the places past their last day are blank.
  const std::vector<uint32_t> leap = DrawnYear(NewYearView(Date(2028, 3, 3)), "TaskViewLeapYear");
  struct Short {
    const std::vector<uint32_t>* pixels;
    int32_t year;
    uint32_t month, days;
  } shorts[] = {{&pixels, 2027, 2, 28}, {&pixels, 2027, 4, 30}, {&leap, 2028, 2, 29}};
  for (const Short& m : shorts) {
    const YearMonthGeometry g = TaskView_YearMonthGeometry(NewYearView(Date(uint32_t(m.year), 1, 1)), m.month);
    EXPECT_GT(Ink(PixelsIn(*m.pixels, TaskView_YearDayMarker(g, m.days))), 0) << m.month;
    for (uint32_t day = m.days + 1; day <= 31; ++day)
      EXPECT_EQ(Ink(PixelsIn(*m.pixels, TaskView_YearDayMarker(g, day))), 0) << m.year << "/" << m.month << " " << day;
  }
  // Today's marker, grown by two pixels, is mostly ink.
  const DateIntegers today = [] {
    DateIntegers d{};
    UnpackDate(LocalDate(), d);
    return d;
  }();
  const RAMReference now = NewYearView(LocalDate());
  const std::vector<uint32_t> shown = DrawnYear(now, "");
  Box marker = TaskView_YearDayMarker(TaskView_YearMonthGeometry(now, today.month), today.day);
  marker = {marker.left - 512, marker.top - 512, marker.right + 512, marker.bottom + 512};
  const std::vector<uint32_t> inside = PixelsIn(shown, marker);
  EXPECT_GT(Ink(inside) * 2, int32_t(inside.size()));
}

// A tap on a month's title, or an option-tap in it, opens the month's page;
// a tap on a day its day page; below the last day, or on the weekday strip,
// it honks.
TEST_F(TaskViewYearTest, ATapOpensAMonthOrADay) {
  const RAMReference view = NewYearView(Date(2027, 3, 3));
  const uint32_t honks = HonkCount();
  const auto marker = [&](uint32_t month, uint32_t day) {
    return Centre(TaskView_YearDayMarker(TaskView_YearMonthGeometry(view, month), day));
  };
  struct YearTap {
    const char* what;
    uint32_t month;
    Dot dot;
    bool option;
    uint32_t mode;
    int32_t date;
  } taps[] = {
      {"June's title", 6, {}, false, kMonthPage, Date(2027, 6, 1)},
      {"an option-tap on 20 March", 3, marker(3, 20), true, kMonthPage, Date(2027, 3, 1)},
      {"10 July", 7, marker(7, 10), false, kDayPage, Date(2027, 7, 10)},
      {"31 December", 12, marker(12, 31), false, kDayPage, Date(2027, 12, 31)},
  };
  for (YearTap& tap : taps) {
    Send(view, operation_SetViewMode, Arguments(kYearPage));
    if (tap.dot.h == 0) {
      const YearMonthGeometry g = TaskView_YearMonthGeometry(view, tap.month);
      tap.dot = {g.left + 23808 / 2, g.cell.top + kPixel};
    }
    TapWith(view, tap.dot, tap.option);
    EXPECT_EQ(task_view_fields::ViewMode(view), tap.mode) << tap.what;
    EXPECT_EQ(task_view_fields::ViewDate(view), tap.date) << tap.what;
  }
  EXPECT_EQ(HonkCount(), honks);
  // February 2027 (28 days from the second column) ends in the first column
  // of its fifth row: two places right of it is no day; nor is the strip.
  Send(view, operation_SetViewMode, Arguments(kYearPage));
  const Dot past = marker(2, 28);
  TapWith(view, {past.h + 2 * 3584, past.v}, false);
  const YearMonthGeometry february = TaskView_YearMonthGeometry(view, 2);
  TapWith(view, {february.left + 3584 * 3, february.titleBaseline + 1024 + 768}, false);
  EXPECT_EQ(HonkCount() - honks, 2u);
  EXPECT_EQ(task_view_fields::ViewMode(view), kYearPage);
}

}  // namespace
