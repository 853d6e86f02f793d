// The task view's year page: the twelve months of the view's year as small
// calendars, three rows of four, each under a gray title band with the
// month's name. The calendars are not typeset: the weekday strip and the
// day numbers are copied from one prepared map, iCalendarPixelMap, whose
// grid of the numbers 1 to 31 starts in its first column; a month whose 1st
// lies further right is copied shifted, the numbers running off the right
// edge copied again one row lower at the left, and the numbers beyond the
// month's length covered.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

extern RAMReference iCalendarPixelMap;

inline constexpr int32_t kCalendarWidth = 23808;
inline constexpr int32_t kCalendarStripHeight = 1536;
inline constexpr int32_t kCalendarNumbersTop = 2304;
inline constexpr int32_t kCalendarHeight = 14336;
inline constexpr int32_t kCalendarDayWidth = 3584;
inline constexpr int32_t kCalendarDayHeight = 2560;

// One month's small calendar on the page.
struct YearMonthGeometry {
  Box cell{};              // a quarter of the width by a third of the height
  int32_t margin = 0;      // (cell width - calendar width) / 2
  int32_t left = 0;        // the calendar's left edge
  int32_t titleBaseline = 0;
  uint32_t firstColumn = 0;  // the display column of the 1st
  uint32_t days = 0;
};

// Month 1 to 12 of the view's year.
YearMonthGeometry TaskView_YearMonthGeometry(RAMReference self, uint32_t month);
// A day's marker box in its month's calendar (the number's place).
Box TaskView_YearDayMarker(const YearMonthGeometry& g, uint32_t day);
void TaskView_DrawYear(RAMReference self);
// A tap on a month's title, or any tap with the option key, opens the
// month's page; a tap on a day its day page; anywhere else it honks.
void TaskView_TouchYear(RAMReference self, Dot dot, const Box& box, bool option);
void InstallTaskViewYearPageIndexicals();
