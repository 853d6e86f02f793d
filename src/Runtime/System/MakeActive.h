// The system object's part in repairing the system after a boot, when the
// packages fix their holes (references into packages that are gone):
// MakeValid puts back what must always be there (the default keyboard and
// stationery, the stamp drawers, the packages' start-up lists) and asks for
// MakeActive when the screen's state needs it; MakeActive puts the tools,
// the current scene, the name bar and the mail label right.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// Without a current tool the touch tool becomes it; a touch tool without
// an image gets the toolbox's; a missing last drawing tool becomes the thin
// black pen; a current scene that is not the first subview of the screen
// (when there is a screen object) is taken off and forgotten, and without a current scene the desk is shown
// with dirtying suspended; the name bar goes back to horizontal origin 0;
// the current mail label is the current card's when that card is a
// telecard, else nil. Then the inherited MakeActive.
void System_MakeActive(RAMReference self);

// Makes the stamp drawers valid; a missing default keyboard becomes the
// keyboard (its gadget getting the keyboard image) and a missing default
// stationery the postcard; fixes the packages' start-up lists. When the
// tools, the mail label, the current scene or the name bar need it, adds
// the system object to iMakeActiveList. Then the inherited MakeValid.
void System_MakeValid(RAMReference self);
// Whether System_MakeActive has something to put right.
bool System_NeedsMakeActive();

void InstallMakeActiveRoutines();
