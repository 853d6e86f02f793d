/*
 * Keeps one on/off flag that counts only in a simulator build, and registers the routines through
 * which the system object reads and sets it.
 */
#include "Underpinnings/Kernel/DebugSigns.h"

#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit uint8_t gDebugSignsEnabled = 0;

}  // namespace

bool DebugSignsEnabled() { return kSimulatorBuild && gDebugSignsEnabled != 0; }

void SetDebugSignsEnabled(bool enabled) {
  // In a device build the store is compiled out, so the flag stays 0 there.
  if constexpr (kSimulatorBuild) gDebugSignsEnabled = enabled ? 1 : 0;
}

void InstallDebugSignRoutines() {
  using native_routine_table::A;
  static const native_routine_table::Routine routines[] = {
      {kSystem_DebugSignsEnabled, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return DebugSignsEnabled(); }},
      {kSystem_SetDebugSignsEnabled,
       [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
         // Only the low byte of the argument word counts as the boolean: 0x100 switches the signs
         // off, 0x101 switches them on.
         SetDebugSignsEnabled((a.words[0] & 0xFF) != 0);
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  // The system object's methods that these routines serve, by name.
  static const native_routine_table::RoutineName names[] = {
      {"System_DebugSignsEnabled", kSystem_DebugSignsEnabled},
      {"System_SetDebugSignsEnabled", kSystem_SetDebugSignsEnabled},
  };
  native_routine_table::RegisterRoutineNames(names);
}
