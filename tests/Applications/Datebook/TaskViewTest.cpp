// The datebook's task view on the booted linked image: the steps of going
// back and forth by mode, the page keys, the views kept per page, the task
// list following the page, the first showing on a new day; the day page's
// rows, times, separators, empty-day message and scrolling; and the
// enclosures of one page offered for purging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "DatebookViewsWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/PurgeableTaskViewEnclosures.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/TaskViewDayPage.h"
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

  RAMReference NewView(int32_t date, uint32_t mode, int32_t heightPixels = kHeight) {
    const RAMReference style = IndexicalByName("iBook12");
    EXPECT_FALSE(style.IsNil());
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kTaskViewClass, HostWord(&parameters));
    const Dot size{kWidth * kPixel, heightPixels * kPixel};
    Send(view, operation_SetContentSize, Arguments(HostWord(&size)));
    Box content{};
    Send(view, operation_ContentBox, Arguments(HostWord(&content)));
    const Dot delta{-content.left, -content.top};
    Send(view, operation_MoveBy, Arguments(HostWord(&delta)));
    Send(view, operation_SetPartColor, Arguments(0xFF000000u, 1u));
    WriteReferenceField(view, _TaskView_dayStyle_fixedOffset_, style);
    WriteReferenceField(view, _TaskView_weekHeadlineStyle_fixedOffset_, style);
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

}  // namespace
