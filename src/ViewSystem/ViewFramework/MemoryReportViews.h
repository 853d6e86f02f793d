// The memory reports' windows until the desk's windows exist: the
// out-of-memory window (class OutOfMemoryWindow, 448, which the low-memory
// window is too) goes up by moving into the screen and down by leaving the
// tree, and what the reports give it (its name, its purging target, its
// recommended purging list built) is recorded, so that their tests and the
// diagnostics can read what the system did. (The window's button is a real
// action button, whose target is its own field.) The purging scene takes its purging target
// through the same routine.
//
// The record holds kViewRecordSize views; a view beyond them takes the
// place of the one recorded longest ago.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kViewRecordSize = 8;

struct ViewRecord {
  RAMReference view;
  RAMReference name;
  RAMReference purgingTarget;
  uint32_t purgingListsBuilt = 0;
};

void OutOfMemoryWindow_Show(RAMReference window);
void OutOfMemoryWindow_Hide(RAMReference window);
void OutOfMemoryWindow_SetPurgingTarget(RAMReference view, RAMReference container);
void OutOfMemoryWindow_BuildRecommendedPurgingList(RAMReference window);
void OutOfMemoryWindow_SetName(RAMReference window, RAMReference name);

// What was recorded of the view (a record naming nil when nothing was).
ViewRecord RecordedView(RAMReference view);
void ResetViewRecord();

// Enters the routines under their code words and names, and registers the
// memory reports' windows, scene, button, text field, texts and
// announcements of the system image to be bound at every boot.
void EnterMemoryReportViewRoutines();
