// TimeStamp (class 568): a stamp whose face shows a date (in the bold
// 12-point style, centred above the middle of the picture) and a time of
// day (in the plain one, near its bottom). Undated (date 0) it shows the
// local date and time and asks to idle again at the next minute boundary,
// when it redraws; RecordCurrentTime dates it for good.
//
// Fields: the stamp's, then date (0: not dated) and time (milliseconds of
// the day; while undated, the start of the minute last drawn).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTimeStampClass{568};

// The image a stamp sent with a message shows; a time stamp showing it may
// lie on a locked card.
extern RAMReference iSentStampImage;

void TimeStamp_RecordCurrentTime(RAMReference self);
// A copy dropped out of a window (the palette's undated stamp) is dated at
// the drop, after what every view does then.
void TimeStamp_DroppedFromWindow(RAMReference self, RAMReference window);
bool TimeStamp_CanPlaceOnLockedCard(RAMReference self);
void TimeStamp_Draw(RAMReference self);
uint32_t TimeStamp_Idle(RAMReference self);

std::span<const SystemMethod> TimeStampOperations();
void EnterTimeStampRoutines();
