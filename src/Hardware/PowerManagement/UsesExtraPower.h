// UsesExtraPower: an object that draws current of its own declares how
// much in microamperes. A new value is reported to the power manager
// (PowerLoadChanged on iPower, before it is stored); the same value again is
// not. Init, Reinitialize and Copying register the object for extra power
// (a copy on its own) and go on to the next class's operation; Finalize
// unregisters it and goes on likewise. Nothing is sent while iPower does
// not exist.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "UsesExtraPower.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kUsesExtraPowerClass{593};

namespace power_mixin_operations {
inline constexpr OperationNumber kMicroampLoad = operation_MicroampLoad;
inline constexpr OperationNumber kSetMicroampLoad = operation_SetMicroampLoad;
}  // namespace power_mixin_operations

// What the mixins send the power manager.
namespace power_operations {
inline constexpr OperationNumber kPowerLoadChanged{17949};           // (object, microamps)
inline constexpr OperationNumber kRegisterForExtraPower{17950};      // (object, add)
inline constexpr OperationNumber kUpdateDozeCount{17960};
inline constexpr OperationNumber kRegisterForSleepPrevention{17961};  // (object, add)
inline constexpr OperationNumber kTryToSleep{365};                   // (user requested)
}  // namespace power_operations

uint32_t UsesExtraPower_MicroampLoad(RAMReference self);
void UsesExtraPower_SetMicroampLoad(RAMReference self, uint32_t microamps);

void InstallUsesExtraPowerRoutines();
