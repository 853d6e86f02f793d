// A recording tool for the worlds without views: the current tool
// (iCurrentTool), chosen with ChooseableTool's SetTool and asked with
// GetTool, and the constrained touch tool's target (ConstrainedTouchTool's
// SetTarget), served under the code words and names the system image binds.
// The number of tool changes is counted.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The object the current tool's indexical stands for.
RAMReference Tool_GetTool();
// Makes the tool current and answers the previous one.
RAMReference Tool_SetTool(RAMReference tool);
// The view the constrained touch tool lets take the touches (nil: none).
void RecordConstrainedTarget(RAMReference tool, RAMReference target);
RAMReference ConstrainedTouchToolTarget();

// The target a touch lands on: the object the recorder is
// told (nil: none). GetToolTarget answers the current tool and it; the
// tool's TouchTarget records each touch it tracks (the tool, the target,
// the input, where it started, and the latest point and whether it was
// done when asked once), and fails with the exception it is given to fail
// with (nil: none).
void SetToolTarget(RAMReference target);
void FailTouchTargetWith(RAMReference exception);
struct TrackedTouch {
  RAMReference tool;
  RAMReference target;
  RAMReference input;
  RAMReference currentTouchInput;  // iCurrentTouchInput during the tracking
  Dot startPoint{};
  Dot latestPoint{};
  bool done = false;
};
uint32_t TouchTargetCount();
TrackedTouch LastTrackedTouch();

uint32_t ToolChangeCount();
void ResetToolRecord();

// Enters GetTool's, SetTool's and SetTarget's routines under their code
// words, and the tools' part of touch dispatch (GetToolTarget, TouchTarget).
void EnterRecordingToolRoutines();
// Only the touch dispatch's part, over a world whose tools are the real ones.
void InstallRecordingToolHooks();
