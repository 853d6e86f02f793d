// What the task view takes dropped on its pages: an item's proxy lands on
// the day under the dot (a locked item keeps its date; a series moves its
// whole range, its stop keeping its distance from its start), and a stamp
// other than the eraser dropped on a row of the day page lends that item
// its picture.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// Shown when a locked item is dropped on another day (nil until the image
// binds it).
extern RAMReference iCannotChangeTaskDateAnnouncement;

// Answers whether the view takes (with really false: would take) the
// dropped object; a taken object is destroyed.
bool TaskView_Swallow(RAMReference self, RAMReference coupon, Dot dot, bool really);
void InstallTaskViewTouchingIndexicals();
