// TimePicker (class 323): a box that shows one time of day of its target
// (its indexed time `index`) as number boxes for the hour and the minutes
// and, in 12-hour mode, an AM/PM box. One unit is active (1 hour, 2
// minutes); the two arrows under it step it down (left) or up (right), the
// first step at once, the next after 500 ms and each later one 20 ms sooner
// down to 20 ms, all by the touch input's own sample times. Tapping a number
// box above the middle line makes it active; tapping AM/PM moves the time
// by twelve hours, once per touch. The 24-hour setting and the place of
// AM/PM (before or after the time) are the date-time formatter's.
//
// Fields: the box's, then pickerFlags (use24HourTime 0x80, dontShowMinutes
// 0x40), target, index, displayedTime, stepMinutes, activeUnit, timeStyle,
// arrow and highlightArrow (0 none, 1 right, 2 left).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTimePickerClass{323};
inline constexpr uint8_t kPickerUse24HourBit = 0x80, kPickerDontShowMinutesBit = 0x40;
inline constexpr uint32_t kHourUnit = 1, kMinutesUnit = 2, kAMPMUnit = 3;

// The layout, worked out on demand.
struct TimePickerLayoutParameters {
  RAMReference timeStyle;
  Box content;
  int32_t baseline = 0;
  uint32_t digitWidth = 0;
  uint32_t time = 0;
  uint32_t spaceBetween = 0;
  uint32_t boxHeight = 0;
  uint32_t numberBoxWidth = 0;
  uint32_t AMPMBoxWidth = 0;
  uint32_t activeUnit = 0;
  bool use24HourTime = false;
  bool dontShowMinutes = false;
  bool showAMPMBeforeTime = false;
};

TimePickerLayoutParameters TimePicker_GetLayoutParams(RAMReference self);
int32_t TimePicker_SectionCenter(const TimePickerLayoutParameters& layout, uint32_t unit);
// The time one step of the unit moves, up or down, wrapping in its range.
uint32_t TimePicker_Step(uint32_t time, uint32_t unit, bool up, uint32_t stepMinutes, bool withinHalfDay);

uint32_t TimePicker_TargetTime(RAMReference self);
void TimePicker_SetTargetTime(RAMReference self, uint32_t time);
void TimePicker_SynchWithTarget(RAMReference self);
void TimePicker_SetTarget(RAMReference self, RAMReference target);
void TimePicker_SetIndex(RAMReference self, uint32_t index);
void TimePicker_Draw(RAMReference self);
void TimePicker_DrawValue(RAMReference self, const TimePickerLayoutParameters& layout);
void TimePicker_DrawNumberBox(const Box& box, bool highlighted);
RAMReference TimePicker_Touch(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> TimePickerOperations();
void EnterTimePickerRoutines();
