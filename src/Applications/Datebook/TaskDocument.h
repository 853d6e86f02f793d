// The task as a document: made from a prototype, and an occurrence taken
// out of its series.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// A deletable copy of the prototype near the object with a fresh identity,
// on the date (kNoDate: today). A repeating prototype's copy starts its
// series on the date with the default stop date; a to-do's copy is
// unchecked with its limit a year on.
RAMReference Task_NewTask(RAMReference prototype, RAMReference near, int32_t date);
// An instance or exception leaves its series as a single item with copies
// of the series' notes, attachments and editor viewables; a cancelled
// exception gets the date of the occurrence it cancelled back.
void Task_ConvertToStandalone(RAMReference task);
