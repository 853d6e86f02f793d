// EditableClock (class 278): a stamp with a clock face showing the time of
// day of its target (the target's indexed time 1). While editable, the hour
// or the minute hand under the pen follows it: during the drag only the
// displayed time changes, and the target is written once at the end. The
// minute hand carries the hour over twelve both ways; the hour hand passing
// twelve switches between a.m. and p.m.
//
// Fields: the stamp's, then target, displayedTime, draggingHand (0 none, 1
// hour, 2 minute), clockFlags (editable 0x80, hasSecondHand 0x40) and
// dragInterval (minute step of a dragged minute hand; 0 every minute).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kEditableClockClass{278};
inline constexpr uint8_t kClockEditableBit = 0x80, kClockHasSecondHandBit = 0x40;
// The prototype of the switch a clock's tinker window adds for its second
// hand; nil gives no switch.
extern RAMReference iTinkerHasSecondHandSwitch;

uint32_t EditableClock_TargetTime(RAMReference self);
void EditableClock_SetTargetTime(RAMReference self, uint32_t time);
void EditableClock_SetMyTime(RAMReference self, uint32_t time);
void EditableClock_RedrawFace(RAMReference self);
void EditableClock_SetTarget(RAMReference self, RAMReference target);
bool EditableClock_Editable(RAMReference self);
void EditableClock_SetEditable(RAMReference self, bool on);
bool EditableClock_HasSecondHand(RAMReference self);
void EditableClock_SetHasSecondHand(RAMReference self, bool on);
void EditableClock_Draw(RAMReference self);
uint32_t EditableClock_Idle(RAMReference self);
void EditableClock_AboutToShow(RAMReference self);
RAMReference EditableClock_Touch(RAMReference self, RAMReference touchInput);

// The hand whose tip lies within forty pixels of the dot, the nearer one
// (0: neither, or both as near).
uint32_t DraggingHandFromDot(RAMReference self, const Dot& dot);
// The steps of a drag, one pen sample each: the new hour, the new minutes.
uint32_t SetHourFromDot(RAMReference self, const Dot& dot, uint32_t minutes);
uint32_t SetMinutesFromDot(RAMReference self, const Dot& dot);
void IncrementHourIfNecessary(RAMReference self, uint32_t oldMinutes, uint32_t newMinutes);
void DragClockHand(RAMReference self, uint32_t hand, RAMReference touchInput);

std::span<const SystemMethod> EditableClockOperations();
void EnterEditableClockRoutines();
