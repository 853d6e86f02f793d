// Code words of the routines that Boot/DeviceIndependent enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
inline constexpr CodeWord kObject_HiBoot = SystemCode(2840);
// The exception server's class operations and intrinsics (provisional).
inline constexpr CodeWord kExceptionServer_RegisterHandler = SystemCode(8003);
inline constexpr CodeWord kExceptionServer_UnregisterHandler = SystemCode(8004);
inline constexpr CodeWord kExceptionServer_RegisteredHandler = SystemCode(8005);
inline constexpr CodeWord kExceptionServer_RegisterSWIntHandler = SystemCode(8006);
inline constexpr CodeWord kExceptionServer_UnregisterSWIntHandler = SystemCode(8007);
inline constexpr CodeWord kExceptionServer_InitExceptionServer = SystemCode(8354);
inline constexpr CodeWord kExceptionServer_BeginModifyMemoryMappedHardware = SystemCode(8355);
inline constexpr CodeWord kExceptionServer_EndModifyMemoryMappedHardware = SystemCode(8356);
// The boot's compatibility intrinsics (Boot/DeviceIndependent enters the
// routines); the boot's range is 2750 to 2779.
inline constexpr CodeWord kBuildNumber_CheckVersion = SystemCode(2750);
inline constexpr CodeWord kPlatformSpecification_CheckPlatform = SystemCode(2751);
// The boot's own intrinsics (Boot/DeviceIndependent) and the routines of
// the stand-ins it reaches above the core (scenes, tools, the touch server,
// the installation queue, the post office), each entered by its module.
inline constexpr CodeWord kBootFirst = SystemCode(2860);
enum BootSlot : uint32_t {
  kSceneGoToSlot,
  kSceneShutdownSceneSlot,
  kChooseableToolGetToolSlot,
  kChooseableToolSetToolSlot,
  kConstrainedTouchToolSetTargetSlot,
  kInstallationQueueBeginQueuedInstallsSlot,
  kInstallationQueueEndQueuedInstallsSlot,
  kPostOfficeAbortAllSlot,
  kObjectDrawBootLogoSlot,
  kObjectFinishHardwareInitializationSlot,
  kObjectFinishBootingSlot,
  kObjectShowCleaningUpMessageSlot,
  kSceneOnScreenSlot,
  kBootSlotCount,
};
static_assert(kBootSlotCount <= 40, "the boot's code words are 2860 to 2899");
constexpr CodeWord BootCode(BootSlot slot) { return kBootFirst + uint32_t(slot); }
}  // namespace SystemRoutineCode
