/*
 * Keeps the current tool and a record of touch handling in globals, so that tests can set what a
 * touch lands on and read back what was tracked. Touch dispatch reaches the recorder through two
 * hooks, and the system image reaches it through routines entered under code words and names. The
 * hooks and routines must be installed before either path leads here. The record lasts until
 * ResetToolRecord, which leaves the current tool as it is.
 */
#include "ToolRecordFixture/RecordingTool.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit uint32_t gToolChanges = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gConstrainedTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gToolTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gTouchTargetFailure;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTouchTargets = 0;
TAVEL_SYSTEM_GLOBAL constinit TrackedTouch gLastTracked;

// Either output may be null when the caller wants only the other one.
void GetToolTarget(RAMReference, RAMReference* tool, RAMReference* target) {
  if (tool != nullptr) *tool = Tool_GetTool();
  if (target != nullptr) *target = gToolTarget;
}

void TouchTarget(RAMReference tool, RAMReference target, RAMReference input) {
  ++gTouchTargets;
  // Replaces the whole record, so no point from an earlier touch remains if one of the questions
  // below fails.
  gLastTracked = {tool, target, input, iCurrentTouchInput, {}, {}, false};
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(&gLastTracked.startPoint));
  // A tool asks where the pen is and whether it is up; the recorder asks
  // once, as a tap's tracking does.
  ObjectMethod(input.Value(), kLatestPointOperation, Arguments(&gLastTracked.latestPoint));
  // The answer's low byte holds the Boolean; the rest of the word is masked off.
  gLastTracked.done = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
  // Comes last so that a touch made to fail is still counted and fully recorded. The exception
  // stays set for later touches until it is set to nil or the record is reset.
  if (!gTouchTargetFailure.IsNil()) Fail(gTouchTargetFailure);
}

}  // namespace

// The current tool is the target of the image's indexical iCurrentTool, so
// that a warm boot keeps it; a world without the image's indexical keeps it
// in the global itself.
RAMReference Tool_GetTool() {
  return Object_IsIndexical(iCurrentTool) ? Object_DirectID(iCurrentTool) : iCurrentTool;
}

RAMReference Tool_SetTool(RAMReference tool) {
  // Must be read before the change, or the new tool would be answered as the previous one.
  const RAMReference previous = Tool_GetTool();
  if (Object_IsIndexical(iCurrentTool))
    Object_SetIndexical(iCurrentTool, tool);
  else
    iCurrentTool = tool;
  // Counts calls, so setting the same tool again also adds one.
  ++gToolChanges;
  return previous;
}

void RecordConstrainedTarget(RAMReference, RAMReference target) { gConstrainedTarget = target; }
RAMReference ConstrainedTouchToolTarget() { return gConstrainedTarget; }

void SetToolTarget(RAMReference target) { gToolTarget = target; }
void FailTouchTargetWith(RAMReference exception) { gTouchTargetFailure = exception; }
uint32_t TouchTargetCount() { return gTouchTargets; }
TrackedTouch LastTrackedTouch() { return gLastTracked; }

uint32_t ToolChangeCount() { return gToolChanges; }

void ResetToolRecord() {
  gToolChanges = 0;
  gConstrainedTarget = gToolTarget = gTouchTargetFailure = nilObject;
  gTouchTargets = 0;
  gLastTracked = {};
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {BootCode(kChooseableToolGetToolSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Tool_GetTool().Value(); }},
    {BootCode(kChooseableToolSetToolSlot),
     [](ArgumentWord tool, A, uint32_t) -> ArgumentWord { return Tool_SetTool(Ref(tool)).Value(); }},
    {BootCode(kConstrainedTouchToolSetTargetSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The touch tool itself is passed on but not recorded; only the target is kept. The 0 fills
       // the result word of an operation that answers nothing.
       RecordConstrainedTarget(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"ChooseableTool_GetTool", BootCode(kChooseableToolGetToolSlot)},
    {"ChooseableTool_SetTool", BootCode(kChooseableToolSetToolSlot)},
    {"ConstrainedTouchTool_SetTarget", BootCode(kConstrainedTouchToolSetTargetSlot)},
};

}  // namespace

void EnterRecordingToolRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallRecordingToolHooks();
}

// Leaves the routine tables untouched, so GetTool and SetTool keep whatever routines the world
// gave them.
void InstallRecordingToolHooks() { SetTouchToolHooks({&GetToolTarget, &TouchTarget}); }
