// DateChooser (class 255): a box that shows one month as a grid of weeks
// (a header with the month, a row of day names, the day numbers and,
// optionally, a footer with the year) and marks one day, its `date`: the
// indexed date `index` of its target, or today without one. When editable,
// the pen slides over the grid to pick a day, and the arrows at the ends
// of the header (months) and of the footer (years; ten with the option
// key) step the date, at once, after 500 ms and 20 ms sooner each time down
// to 20 ms. A step keeps a late day within the new month for the rest of
// the touch. Every date it takes or makes is pinned into the datebook's
// range (MinDate and MaxDate of iDatebook, which the special buttons
// bind; the whole range without a datebook), and a step at the edge of the range honks.
//
// Fields: the box's, then chooserFlags (editable 0x80, highlightToday 0x40,
// tightBorder 0x20, drawGrid 0x10, drawYear 0x08, confirmOnTouch 0x04),
// target, index, date, yearStyle, dayStyle, arrows and highlightArrow (1
// header right, 2 header left, 3 footer right, 4 footer left).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kDateChooserClass{255};
inline constexpr uint8_t kChooserEditableBit = 0x80, kChooserHighlightTodayBit = 0x40, kChooserTightBorderBit = 0x20,
                         kChooserDrawGridBit = 0x10, kChooserDrawYearBit = 0x08, kChooserConfirmOnTouchBit = 0x04;
inline constexpr int32_t kChooserHeaderPart = 11000, kChooserFooterPart = 11001;
// Date number 50137 + k falls on day of week k (modulo 7, Sunday 1).
inline constexpr int32_t kChooserDayNamesBase = 50137;

struct DateChooserGeometry {
  Box content;
  int32_t headerHeight = 0;
  Box grid;
};

// The rows of weeks a month of the days whose first day has the display
// index needs.
uint32_t IntersectedWeeks(uint32_t days, uint32_t firstIndex);
DateChooserGeometry DateChooser_Geometry(RAMReference self);
int32_t DateChooser_GetHorizInset(RAMReference self);
int32_t DateChooser_PinDate(int32_t date);
void DateChooser_GetDateFromTarget(RAMReference self);
void DateChooser_Confirm(RAMReference self);
void DateChooser_SetEditable(RAMReference self, bool on);
void DateChooser_Draw(RAMReference self);
int32_t DateChooser_CalcInsidePart(RAMReference self, const Dot& dot);
RAMReference DateChooser_Touch(RAMReference self, RAMReference touchInput);
void DateChooser_TrackDay(RAMReference self, const Box& grid, uint32_t rows, uint32_t columns, uint32_t days,
                          uint32_t firstDayOfWeek, RAMReference touchInput);

std::span<const SystemMethod> DateChooserOperations();
void EnterDateChooserRoutines();
