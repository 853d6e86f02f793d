// Class ScheduleBar (292): the time line under the day view. Its window of
// hours (startHour to endHour) spans the time line between two end zones
// of the active box; times and positions convert through TimeToPosition and
// PositionToTime, snapped to 1/unitsPerHour of an hour. The bar draws the
// timed items of its list (the task view's, or its own when it stands
// alone) as gray stretches, solid where one overlaps an earlier one, and
// the selected item's knobs; a touch drags a knob or the whole interval
// through the ScheduleBarInterval in `knob`, or, on an empty bar, starts a
// quick entry for the new item. A bar narrower than its two end zones, or
// with equal hours, has no time line: it draws its frame only and ignores
// touches.
//
// Class ScheduleBarInterval (336): the knob while it is dragged: the knob
// image at its origin and, with a content width, a gray stretch to a
// second knob; it keeps to the bar's time line and shifts the window when
// the pen goes past either end zone.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScheduleBarClass{292};
inline constexpr ClassNumber kScheduleBarIntervalClass{336};
inline constexpr uint32_t kMillisecondsPerHour = 3600000;
inline constexpr uint32_t kScheduleBarGray = 0xFF555555;
// The two end zones of the time line, and the active box's inset.
inline constexpr int32_t kScheduleBarEndZone = 0x2200;
inline constexpr int32_t kScheduleBarInsetH = 0x700, kScheduleBarInsetV = 0x300;

// The image's knob picture and the pictures of the two end zones.
extern RAMReference iScheduleBarKnobImage;
extern RAMReference iScheduleBarEndImages;

// draggedKnob
inline constexpr uint32_t kNoKnob = 0, kStartKnob = 1, kEndKnob = 2, kWholeInterval = 3;

struct ScheduleBarGeometry {
  Box active{};
  int32_t lineLeft = 0, lineRight = 0;  // the time line
  Box bar{};
  int32_t knobCentre = 0;
  // A time line with room and a window of hours: else the bar draws its
  // frame only and ignores touches.
  bool usable = false;
};

namespace schedule_bar_fields {
RAMReference TaskView(RAMReference self);
int32_t ViewDate(RAMReference self);
RAMReference OwnList(RAMReference self);
RAMReference ActiveTask(RAMReference self);
RAMReference Knob(RAMReference self);
int32_t BarHeight(RAMReference self);
uint32_t StartHour(RAMReference self);
uint32_t EndHour(RAMReference self);
void SetHours(RAMReference self, uint32_t startHour, uint32_t endHour);
uint32_t UnitsPerHour(RAMReference self);
uint32_t DraggedKnob(RAMReference self);
bool Use24HourTime(RAMReference self);
void SetUse24HourTime(RAMReference self, bool on);
bool TickExactHour(RAMReference self);
}  // namespace schedule_bar_fields

ScheduleBarGeometry ScheduleBar_Geometry(RAMReference self);
int32_t ScheduleBar_TimeToPosition(RAMReference self, uint32_t time);
uint32_t ScheduleBar_PositionToTime(RAMReference self, int32_t position);
int32_t ScheduleBar_KnobVertCenter(RAMReference self);
// The number an hour label shows: 0 to 24, or without 24-hour time 12 for
// midnight and noon and 1 to 11 between.
uint32_t ScheduleBarHourLabel(uint32_t hour, bool use24HourTime);

RAMReference ScheduleBar_List(RAMReference self);
RAMReference ScheduleBar_Selected(RAMReference self);
void ScheduleBar_SetSelected(RAMReference self, RAMReference task);
// The selection while the datebook does not hold it (an item being made).
RAMReference ScheduleBar_UnscheduledSelection(RAMReference self);
bool ScheduleBar_DrawAsActiveTask(RAMReference self, RAMReference task);
void ScheduleBar_SetIndexedDate(RAMReference self, int32_t date);
void ScheduleBar_SynchList(RAMReference self);
// Answers whether the window moved.
bool ScheduleBar_BumpOneHour(RAMReference self, bool later, bool sound);
void ScheduleBar_Draw(RAMReference self);
void ScheduleBar_ConstrainInterval(RAMReference self, int32_t width, Dot* dot);

// The kind of drag a touch at time t starts on an item from start to end
// (times; a start of kUnspecificTime is an item without a time), with the
// positions of the touch and of both ends.
uint32_t ScheduleBarDragKind(uint32_t start, uint32_t end, int32_t touch, int32_t startPosition, int32_t endPosition);
struct ScheduleBarTimes {
  uint32_t start, end;
};
// The times a drag of the kind released at t2 gives; `moved` tells whether
// the knob left its place (a whole interval that did not move takes the
// tapped time t at its nearer end).
ScheduleBarTimes ScheduleBarNewTimes(uint32_t kind, ScheduleBarTimes old, uint32_t t, uint32_t t2, bool moved);

// What a touch did, for its callers to look at.
struct ScheduleBarTouchOutcome {
  bool handled = false;    // not ignored
  bool bumped = false;     // an end zone shifted (or refused to shift) the window
  bool quickEntry = false; // a new item's quick entry asked for
  uint32_t kind = kNoKnob;
  ScheduleBarTimes times{};
};
ScheduleBarTouchOutcome ScheduleBar_Touch(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> ScheduleBarOperations();
void InstallScheduleBarRoutines();
