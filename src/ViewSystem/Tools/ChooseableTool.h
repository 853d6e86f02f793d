// The tools the pen can be chosen as, one current at a time (the object
// iCurrentTool stands for), and the choice of the tool and the target for a
// touch: the view under the pen, or its nearest visible subview when the
// view asks for that; the view and its superviews may each replace the tool
// or the target; and a writing tool that finds nothing to write into gives
// that one touch to the touch tool, the current tool staying.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// A subview farther from the pen than this (units) is never the nearest.
inline constexpr int32_t kNearestSubviewReach = 15000;

RAMReference ChooseableTool_GetTool();
// Makes the tool current: the old one (if it still exists) ends, the whole
// screen is redrawn when the two differ in forcing borders, the new one
// begins, a shown keyboard gives way to a writing tool, and idle work may
// run soon. Answers the tool that was current.
RAMReference ChooseableTool_SetTool(RAMReference newTool);
void ChooseableTool_SetTouchTool();
// At class reset the constrained touch tool, when current, gives way to
// the touch tool.
void ChooseableTool_ResetClass();
void ChooseableTool_BeginTool(RAMReference self);
// A tool that is neither writing nor touching forces borders on views.
bool ChooseableTool_ShouldForceBorders(RAMReference self);

// The prototype stamp a tool is shown as (nil: none).
extern RAMReference iStamp;
// A copy of the prototype stamp near the tool, showing the tool's image;
// nil when the tool has no image.
RAMReference ChooseableTool_MakeViewable(RAMReference self);
// Draws the tool's image, or the touch tool's when it has none, at the dot.
void ChooseableTool_DrawImage(RAMReference self, const Dot& where);

// The tool that was current before, or the touch tool when that is gone,
// becomes current again.
void RestorePreviousTool(RAMReference previousTool);

// The distance of a dot from a box, per axis (0 within the box's span), and
// whether the first of two such distances is the shorter one.
Dot DistanceBoxToDot(const Box& box, const Dot& dot);
bool ShorterDelta(const Dot& a, const Dot& b);
// The visible subview nearest the dot within reach; of equally near ones
// the front-most (nil: none).
RAMReference NearestVisibleSubview(RAMReference view, const Dot& dot);

// The tool and the target for the touch. A nil target on entry has the view
// tree searched at the touch's start point; a view starts from it.
void ChooseableTool_GetToolTarget(RAMReference touchInput, RAMReference* tool, RAMReference* target);
// Sends the tool TouchTarget for the target and the touch.
void DispatchTouchTarget(RAMReference tool, RAMReference target, RAMReference touchInput);

// The chooseable tool's operations and its intrinsics but GetTool and
// SetTool; and those two.
void EnterChooseableToolRoutines();
void EnterCurrentToolRoutines();
