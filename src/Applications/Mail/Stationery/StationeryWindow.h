// Class StationeryWindow (599): the container window of the stationery
// pads (iStationeryWindow). Fields after its window's: defaultTextStyle
// (what default-font pads give new cards) and stationeryList (the pads it
// offers; a pad that leaves the window leaves the list). The default pad
// (iDefaultStationery) and the default reply pad (iReplyCard) are set
// through it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStationeryWindowClass{599};

RAMReference StationeryWindow_StationeryList(RAMReference self);
void StationeryWindow_SetStationeryList(RAMReference self, RAMReference list);
void StationeryWindow_ChangedContents(RAMReference self, RAMReference subview, bool added);
// Nothing for a pad that does not exist; else it becomes the default.
void StationeryWindow_SetDefaultStationery(RAMReference self, RAMReference stationery);

std::span<const SystemMethod> StationeryWindowOperations();
void InstallStationeryWindowRoutines();
