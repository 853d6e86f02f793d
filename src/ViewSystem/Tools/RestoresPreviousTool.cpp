/*
 * Lets a tool hand the pen back by storing the current tool in the object through SetPreviousTool
 * when it begins, and reading it through PreviousTool when the pen is returned. Nothing is kept in
 * this code itself, so BeginTool must have run before RestorePreviousTool has a tool to bring
 * back.
 */
#include "ViewSystem/Tools/RestoresPreviousTool.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Tools/ChooseableTool.h"

#include "SystemNumbers.h"

using native_routine_table::Ref;

void RestoresPreviousTool_BeginTool(RAMReference self) {
  // The current tool is read before the inherited BeginTool runs, so nothing done there can change
  // which tool is remembered.
  ObjectMethod(self.Value(), operation_SetPreviousTool, Arguments(ChooseableTool_GetTool().Value()));
  InheritedObjectMethod(kRestoresPreviousToolClass, self.Value(), operation_BeginTool);
}

void RestoresPreviousTool_RestorePreviousTool(RAMReference self) {
  // The call with the fetched reference goes to the function of ChooseableTool.h, which also
  // handles a remembered tool that is gone.
  RestorePreviousTool(Ref(ObjectMethod(self.Value(), operation_PreviousTool)));
}

namespace {

using namespace native_routine_table;

constexpr CodeWord RestoresPreviousToolCode(uint32_t slot) { return SystemCode(14040 + slot); }

const Routine kRoutines[] = {
    {RestoresPreviousToolCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RestoresPreviousTool_BeginTool(Ref(s));
       return 0;
     }},
    {RestoresPreviousToolCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RestoresPreviousTool_RestorePreviousTool(Ref(s));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"RestoresPreviousTool_BeginTool", RestoresPreviousToolCode(0)},
    {"RestoresPreviousTool_RestorePreviousTool", RestoresPreviousToolCode(1)},
};

}  // namespace

void EnterRestoresPreviousToolRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
