#include "Runtime/System/System.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystem;

namespace {
Address ClockRolloversField(RAMReference self) {
  return Locator::Of(self).BlockPointer() + SystemFields::clockRolloversOffset;
}
}  // namespace

uint32_t System_ClockRollovers(RAMReference self) {
  return self.IsNil() ? 0 : Board::Load32(ClockRolloversField(self));
}

void System_SetClockRollovers(RAMReference self, uint32_t rollovers) {
  if (!self.IsNil()) Board::Store32(ClockRolloversField(self), rollovers);
}

void System_ClockRolledOver(RAMReference self) { System_SetClockRollovers(self, System_ClockRollovers(self) + 1); }

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kSystem_ClockRolledOver,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_ClockRolledOver(Ref(s));
       return 0;
     }},
};

}  // namespace

void InstallSystemRoutines() { RegisterSystemRoutines(kRoutines); }
