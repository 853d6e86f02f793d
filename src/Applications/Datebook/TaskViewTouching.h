// What the task view takes dropped on its pages: an item's proxy lands on
// the day under the dot (a locked item keeps its date; a series moves its
// whole range, its stop keeping its distance from its start), and a stamp
// other than the eraser dropped on a row of the day page lends that item
// its picture. A tap on a day page's row opens the item, or, left of the
// picture column of a to-do, ticks its checkbox (with the option key, an
// unticked to-do moves to tomorrow when dated today, else to today).
#pragma once

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// Shown when a locked item is dropped on another day (nil until the image
// binds it).
extern RAMReference iCannotChangeTaskDateAnnouncement;
// Shown when a locked item is tapped.
extern RAMReference iCannotEditLockedTaskAnnouncement;

// Answers whether the view takes (with really false: would take) the
// dropped object; a taken object is destroyed.
bool TaskView_Swallow(RAMReference self, RAMReference coupon, Dot dot, bool really);
// A tap on the day page (a press or a drag of a row only makes the item
// current); no row under the start honks.
void TaskView_TouchDay(RAMReference self, RAMReference touchInput);
// The open page steps aside for the current item's card, zoomed from its
// row when the row is known.
void TaskView_DisplayCurrentTask(RAMReference self);
void InstallTaskViewTouchingIndexicals();
