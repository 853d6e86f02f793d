// What the pen is used as. Every tool answers whether it writes (text
// fields, drawing) and whether it writes or touches; the touch tools are the
// tools that touch without writing. EnterToolRoutines enters the routines
// of every tool class and makes the tools the touch input's tools.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// Tool's defaults: no writing tool; writing or touching as it writes.
bool Tool_IsWritingTool(RAMReference self);
bool Tool_IsWritingOrTouchTool(RAMReference self);

// A tool's answers, false for what is no tool (or is gone).
bool IsWritingTool(RAMReference tool);
bool IsWritingOrTouchTool(RAMReference tool);
bool IsTouchTool(RAMReference tool);

void EnterToolRoutines();
// All but the current tool's intrinsics (GetTool, SetTool), the constrained
// tool's SetTarget and the touch dispatch, for a world that serves those
// itself.
void EnterToolClassRoutines();
