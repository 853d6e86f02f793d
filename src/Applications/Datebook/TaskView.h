// Class TaskView (171): the datebook's page. viewMode is 1 day, 2 week,
// 3 month or 4 year; viewDate the date the page is about. The page runs
// from FirstDateInView to LastDateInView of the date and mode: the day
// itself, the week (from the formatter's first day of the week, seven days
// or eight where the formatter shows eight), the month or the year.
//
// The task list (a TaskList) covers the page: day pages hold every
// occurrence, week and month pages each series once, year pages no list.
// It is refilled only when the datebook's change seed or the range moved.
//
// The views put on a page (stamps, drawings, notes) are kept per page, not
// per date: viewableLists holds one list of views per decorated page and
// viewableDates, beside it, the page's key, the first date's low 24 bits
// with the mode above them. Before any change of date or mode the current
// page's views are taken out and stored; the new page's are put back.
//
// The day page's layout, drawing and scrolling are TaskViewDayPage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTaskViewClass{171};

namespace task_view_fields {
uint32_t ViewMode(RAMReference self);
int32_t ViewDate(RAMReference self);
RAMReference DayStyle(RAMReference self);
RAMReference WeekHeadlineStyle(RAMReference self);
RAMReference List(RAMReference self);
RAMReference InputTask(RAMReference self);
RAMReference TrackedTask(RAMReference self);
RAMReference QuickEntryField(RAMReference self);
RAMReference ScheduleBar(RAMReference self);
RAMReference ViewableLists(RAMReference self);
RAMReference ViewableDates(RAMReference self);
// Made near the view when missing.
RAMReference VertPositions(RAMReference self);
int32_t DayHeaderHeight(RAMReference self);
bool ShortenedName(RAMReference self);
bool CanScrollDown(RAMReference self);
void SetCanScrollDown(RAMReference self, bool on);
bool ForPrinting(RAMReference self);
bool Use24HourTime(RAMReference self);
}  // namespace task_view_fields

// A date's day, month, year and weekday, and the date of a day of a month.
DateIntegers TaskView_UnpackedDate(int32_t date);
int32_t TaskView_PackedDate(uint32_t day, uint32_t month, uint32_t year);
Box TaskView_ContentBox(RAMReference view);

// 8 where the default formatter shows eight days in a week, else 7.
uint32_t DaysInWeekDisplay();
int32_t TaskView_FirstDateInView(int32_t date, uint32_t mode);
int32_t TaskView_LastDateInView(int32_t date, uint32_t mode);

// A page's key: the date's low 24 bits, the mode above them. The split
// sign-extends the 24 bits, so a day before the calendar's day 0 comes back
// as itself.
uint32_t DateAndModeToDateKey(int32_t date, uint32_t mode);
void DateKeyToDateAndMode(uint32_t key, int32_t* date, uint32_t* mode);

// The page title: day format 2 (shortened 0xA04), week the first date in
// format 5 (6), month 7, year 0xB; nil for any other mode.
RAMReference TaskView_DateRangeAsText(int32_t date, uint32_t mode, bool shortened);
// The position of the current page's key in viewableDates (0 when it has
// no stored views) and the key.
uint32_t TaskView_LookUpDate(RAMReference self, uint32_t* key);
RAMReference TaskView_StoredViewableList(RAMReference self, int32_t date, uint32_t mode);
void TaskView_UpdateTaskList(RAMReference self);

int32_t TaskView_IndexedDate(RAMReference self, uint32_t index);
void TaskView_SetIndexedDate(RAMReference self, int32_t date);
void TaskView_SetViewMode(RAMReference self, uint32_t mode);
// The date a step from the view date would show (one of the mode's small
// or big steps), pinned to the datebook's range; the view date itself when
// it is already at the end gone towards.
int32_t TaskView_RelativeDate(int32_t date, uint32_t mode, bool forward, bool bigStep, int32_t minDate, int32_t maxDate);
void TaskView_GoRelative(RAMReference self, bool forward, bool bigStep);
void TaskView_UpdateName(RAMReference self);
// The views on the page other than the view's own parts (the schedule bar
// and the quick-entry field).
std::vector<RAMReference> TaskView_Decorations(RAMReference self);
// The current page's views taken out and stored under its key; the stored
// views of the current page put back.
void TaskView_StorePageDecorations(RAMReference self);
void TaskView_LinkPageDecorations(RAMReference self);
void TaskView_AboutToShow(RAMReference self);
void TaskView_AboutToHide(RAMReference self);

std::span<const SystemMethod> TaskViewOperations();
void InstallTaskViewRoutines();
