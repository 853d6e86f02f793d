// OrvikWindow (class 175): the palette window the palette gadget opens.
// userLevelList holds two lists of top-level items, the user level's and
// the authoring level's; a level whose list has one entry shows that
// category's contents instead. The window is titled with the level's name
// (the lines of iUserLevelNames), the user level's while a level has a
// single category. While it is shown the touch tool is chosen; the tool
// chosen before comes back when it goes, unless another was chosen
// meanwhile.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"


// The level names, the tool the window put aside, and the window itself.
extern RAMReference iUserLevelNames;
extern RAMReference iSavedTool;

// The items the window shows at its top level at its current level.
RAMReference OrvikWindow_TopLevelItems(RAMReference window);
bool OrvikWindow_AuthoringMode(RAMReference window);
void OrvikWindow_SetAuthoringMode(RAMReference window, bool authoring);
void OrvikWindow_CloseCategory(RAMReference window);
void OrvikWindow_RefreshContents(RAMReference window);
void OrvikWindow_Appear(RAMReference window);
void OrvikWindow_Disappear(RAMReference window);

std::span<const SystemMethod> OrvikWindowOperations();
void EnterOrvikWindowRoutines();
