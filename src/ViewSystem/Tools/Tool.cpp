/*
 * Sorts tools into writing and touching ones by asking the tool object, and enters the routines of
 * the tool classes. The functions starting with Tool_ are defaults reached by dispatch, while the
 * plain ones guard the reference and then dispatch, so a class's override is heard.
 */
#include "ViewSystem/Tools/Tool.h"

#include "ViewSystem/Tools/RestoresPreviousTool.h"
#include "ViewSystem/Tools/TextFieldTool.h"

#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/Tools/TouchTool.h"

#include "SystemNumbers.h"

namespace {

constexpr ClassNumber kToolClass{179};

// Nil, a gone object and an object that is no tool are ruled out in that order before the
// operation is sent. The low byte of the answer decides.
bool Answers(RAMReference tool, OperationNumber operation) {
  if (tool.IsNil() || !Object_HasObject(tool.Value()) || !Object_Implements(tool, kToolClass)) return false;
  return (ObjectMethod(tool.Value(), operation) & 0xFF) != 0;
}

}  // namespace

bool Tool_IsWritingTool(RAMReference) { return false; }
// Asks through dispatch instead of calling the default above, so a class that overrides only
// IsWritingTool gets both answers right. The text-field tool answers 1 there, hence true here, and
// IsTouchTool gives true && !true, which is false.
bool Tool_IsWritingOrTouchTool(RAMReference self) { return IsWritingTool(self); }

bool IsWritingTool(RAMReference tool) { return Answers(tool, operation_IsWritingTool); }
bool IsWritingOrTouchTool(RAMReference tool) { return Answers(tool, operation_IsWritingOrTouchTool); }
bool IsTouchTool(RAMReference tool) { return IsWritingOrTouchTool(tool) && !IsWritingTool(tool); }

namespace {

using namespace native_routine_table;

constexpr CodeWord ToolCode(uint32_t slot) { return SystemCode(10220 + slot); }

const Routine kRoutines[] = {
    {ToolCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Tool_IsWritingTool(Ref(s)) ? 1 : 0; }},
    {ToolCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Tool_IsWritingOrTouchTool(Ref(s)) ? 1 : 0; }},
};

const RoutineName kRoutineNames[] = {
    {"Tool_IsWritingTool", ToolCode(0)},
    {"Tool_IsWritingOrTouchTool", ToolCode(1)},
};

}  // namespace

void EnterToolClassRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  EnterChooseableToolRoutines();
  EnterTouchToolRoutines();
  EnterTextFieldToolRoutines();
  EnterRestoresPreviousToolRoutines();
}

void EnterToolRoutines() {
  EnterToolClassRoutines();
  EnterCurrentToolRoutines();
  EnterConstrainedTargetRoutine();
  // The hooks come last, when the routines they dispatch to have been entered.
  SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
}
