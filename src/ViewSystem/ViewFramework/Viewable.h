// Views (class Viewable, 37) until the view system exists: what the memory
// reports ask of the windows and the purging scene, recorded per view so
// that their tests and the diagnostics can read what the system did.
//
// A view is on screen once shown, or moved into the screen or into a view
// on screen, until it is hidden; a scene is also on screen while it is the
// current scene. The record keeps the name last given, the container, how
// often the view was marked for redrawing, the purging target and how often
// its recommended purging list was built, and for a button the target it
// was given. It holds
// kViewRecordSize views; a view beyond them takes the place of the one
// recorded longest ago.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kViewRecordSize = 8;

struct ViewRecord {
  RAMReference view;
  bool shown = false;
  RAMReference name;
  RAMReference container;
  RAMReference purgingTarget;
  RAMReference target;
  uint32_t timesDirtied = 0;
  uint32_t purgingListsBuilt = 0;
};

bool Viewable_OnScreen(RAMReference view);
void Viewable_Show(RAMReference view);
void Viewable_Hide(RAMReference view);
void Viewable_SwitchContainer(RAMReference view, RAMReference container);
// The stand-in has no bounds: its border box is the empty box.
void Viewable_BorderBox(RAMReference view, Box* box);
void Viewable_DirtyBox(RAMReference view, const Box* box);
void Viewable_DirtyBounds(RAMReference view);
void Viewable_SetPurgingTarget(RAMReference view, RAMReference container);
void Viewable_BuildRecommendedPurgingList(RAMReference view);
void Viewable_SetName(RAMReference view, RAMReference name);
// The button of the low-memory window (class SimpleActionButton, 528).
void SimpleActionButton_SetTarget(RAMReference button, RAMReference target);

// What was recorded of the view (a record naming nil when nothing was).
ViewRecord RecordedView(RAMReference view);
void ResetViewRecord();

// Enters the view routines under their code words and registers the
// memory reports' windows, scene, button, text field, texts and
// announcements of the system image to be bound at every boot.
void EnterViewableRoutines();
