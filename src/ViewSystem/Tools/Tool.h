// Tools until the tool subsystem exists: the current tool (iCurrentTool),
// chosen with ChooseableTool's SetTool and asked with GetTool, and the
// constrained touch tool's target (ConstrainedTouchTool's SetTarget). The
// number of tool changes is counted for the tests and the diagnostics.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

RAMReference Tool_GetTool();
// Makes the tool current and answers the previous one.
RAMReference Tool_SetTool(RAMReference tool);
// The view the constrained touch tool lets take the touches (nil: none).
void ConstrainedTouchTool_SetTarget(RAMReference tool, RAMReference target);
RAMReference ConstrainedTouchToolTarget();

uint32_t ToolChangeCount();
void ResetToolRecord();

// Enters GetTool's, SetTool's and SetTarget's routines under their code
// words.
void EnterToolRoutines();
