// The task view's week and month pages.
//
// The week page is four columns by two rows of day cells, each a header
// band with the weekday and the day number over six task slots; with
// seven-day weeks the lower right cell is gray. The month page is seven
// weekday columns under a strip of weekday names and four to six week rows;
// timed items are gray bars scaled to the day's hours, the day's first
// untimed item lends the cell its picture and today's number is inverted.
// On both, an item over several whole days (daily or on weekdays) is one
// banner across the days of each row it touches.
//
// The walk over a page reads the task list in order; an occurrence of a
// series (the list holds each series once) is moved on to its next date in
// the page and read again, and left on its first date afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The moon's four phases, new to last quarter (nil until the image binds
// them), drawn in their days' cells while the view shows moons.
extern RAMReference iMoonPhaseImages;

inline constexpr uint32_t kAppointmentBarGray = 0xFFAAAAAA;
inline constexpr uint32_t kWeekSlots = 6;

struct MonthViewInfo {
  uint32_t dayHeight = 0;
  uint32_t dayWidth = 0;
  int16_t dayOfWeekOfFirst = 0;
  int16_t daysInMonth = 0;
  int16_t intersectedWeeks = 0;
  Box monthBox{};
};

// The week rows a month needs: 4, 5 or 6, from its length and the column
// of its 1st.
int16_t MonthWeekRows(uint32_t firstColumn, uint32_t daysInMonth);
MonthViewInfo TaskView_GetMonthViewInfo(RAMReference self);
// The cell of a date on the current page (the whole content box on day and
// year pages).
Box TaskView_GetDayBox(RAMReference self, int32_t date);
// The date under a dot; false off the page's days (and on a view too narrow
// to hold its columns).
bool TaskView_DotToDate(RAMReference self, Dot dot, int32_t* date);
// The cell after a box in the given display column: one column right, or
// the first column of the next row after the last.
Box TaskView_NextDayBox(RAMReference self, const Box& box, uint32_t column);

// A date on the weekday of the display column, whose name heads it.
int32_t TaskView_WeekdayNameDate(uint32_t column);
// The bar of a timed item in a month cell between two times of its day.
Box AppointmentBox(const Box& cell, uint32_t start, uint32_t end);

// A day's items in the six slots of a week cell: preferredSlots[i] is item
// i's slot from its start time (1 for untimed ones); an item finding its
// slot taken takes the first empty one below, or pushes the items between
// an empty slot above and its own slot up by one. slots[k] is the index of
// the item in slot k + 1, -1 when empty; items past a full cell are left out.
std::vector<int32_t> FillWeekSlots(const std::vector<uint32_t>& preferredSlots);
// An item's preferred slot: untimed 1, timed by its start in the span.
uint32_t PreferredWeekSlot(bool timed, uint32_t start, uint32_t spanStart, uint32_t spanEnd);

// Whole days only, daily or on weekdays, and starting before it stops.
bool TaskView_BannerWorthy(RAMReference task);
// The banner's band: 3584 high, centred in the box, 256 wider each side.
Box TaskView_CenterBannerBox(const Box& box);
// The banner trimmed to its days: a third into its first day and a third
// short of the end of its last, where they lie in the row.
void TaskView_InsetBannerBox(Box* box, int32_t start, int32_t end, int32_t rowFirst, int32_t rowLast,
                             int32_t dayWidth);
void TaskView_DrawBanner(RAMReference self, RAMReference task, const Box& box, bool startTick, bool endTick);

void TaskView_DrawMonth(RAMReference self);
void TaskView_DrawWeekBackground(RAMReference self);
void TaskView_DrawWeekTasks(RAMReference self);
// A tap on a day cell zooms into that day's page; elsewhere it honks.
void TaskView_TouchWeekOrMonth(RAMReference self, Dot dot, const Box& box);
void InstallTaskViewWeekMonthIndexicals();
