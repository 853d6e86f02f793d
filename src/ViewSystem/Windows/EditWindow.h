// EditWindow (class 1999): a titled window of controls that edit one target
// object. Retargeting it retargets its direct subviews but its index tabs
// and the views that keep their own target (class 19); confirming it
// confirms every view inside, at any depth, and then has redrawObject (the
// view that shows the edited data) redraw its data. It zooms out of the
// selection of redrawObject when that is a list view on screen.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kEditWindowClass{1999};
inline constexpr ClassNumber kKeepsOwnTargetClass{19};

RAMReference EditWindow_Target(RAMReference window);
RAMReference EditWindow_RedrawObject(RAMReference window);
void EditWindow_SetTarget(RAMReference window, RAMReference target);
void EditWindow_Confirm(RAMReference window);
void EditWindow_AboutToHide(RAMReference window);
bool EditWindow_ZoomFromWhere(RAMReference window, Box* box);

std::span<const SystemMethod> EditWindowOperations();
void EnterEditWindowRoutines();
