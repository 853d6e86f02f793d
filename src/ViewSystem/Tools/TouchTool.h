// The touch tools: the touch tool passes each touch to the view under the
// pen; the constrained touch tool only to its target, the target's subviews
// and the views of an info window, and honks at every other touch.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

void TouchTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);

RAMReference ConstrainedTouchTool_Target(RAMReference self);
void ConstrainedTouchTool_SetTarget(RAMReference self, RAMReference target);
// Whether the constrained tool lets a touch on the target through.
bool ConstrainedTouchTool_Admits(RAMReference self, RAMReference target);
void ConstrainedTouchTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput);

// The touch tools' operations but SetTarget; and SetTarget.
void EnterTouchToolRoutines();
void EnterConstrainedTargetRoutine();
