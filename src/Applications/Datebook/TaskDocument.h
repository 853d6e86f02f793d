// The task as a document: made from a prototype, and an occurrence taken
// out of its series, and a task from elsewhere made the user's own.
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
// A copy in the system cluster with a fresh identity, unlocked and
// scheduled, with its series: a master brings copies of its exceptions; an
// instance or exception brings a copy of its master and of the master's
// other exceptions. Each copy of the series takes the new master's
// requester and number. The current task follows the copy.
RAMReference Task_CopyIntoSystem(RAMReference task);
