#include "ViewSystem/Tools/Tool.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit uint32_t gToolChanges = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gConstrainedTarget;

}  // namespace

RAMReference Tool_GetTool() { return iCurrentTool; }

RAMReference Tool_SetTool(RAMReference tool) {
  const RAMReference previous = iCurrentTool;
  iCurrentTool = tool;
  ++gToolChanges;
  return previous;
}

void ConstrainedTouchTool_SetTarget(RAMReference, RAMReference target) { gConstrainedTarget = target; }
RAMReference ConstrainedTouchToolTarget() { return gConstrainedTarget; }

uint32_t ToolChangeCount() { return gToolChanges; }

void ResetToolRecord() {
  gToolChanges = 0;
  gConstrainedTarget = nilObject;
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
       ConstrainedTouchTool_SetTarget(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

void EnterToolRoutines() { RegisterSystemRoutines(kRoutines); }
