#include "BuildingBlocks/Graphics/GraphicsRoutines.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

void RegisterGraphicsRoutines(std::span<const GraphicsRoutine> table) {
  for (const GraphicsRoutine& entry : table) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
}

void EnterGraphicsIntrinsics(IntrinsicTable table, std::span<const GraphicsRoutine> routines) {
  for (const GraphicsRoutine& entry : routines) {
    if (table.IsNil() || entry.number > table.Count()) continue;
    table.SetEntry(entry.number, TransitionVector{entry.code, CachedRegisterForCodeMethod(entry.code)});
  }
}
