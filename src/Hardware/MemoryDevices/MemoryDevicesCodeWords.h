// The code words of the memory devices' and storage cards' routines.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The memory devices' stand-in (Hardware/MemoryDevices enters the routines).
inline constexpr CodeWord kMemoryDevice_LowOnMemory = SystemCode(2700);
inline constexpr CodeWord kMemoryDevice_SetContainsNewObjects = SystemCode(2701);
inline constexpr CodeWord kMemoryDevice_SetLowOnMemory = SystemCode(2702);
inline constexpr CodeWord kMemoryDevice_OutOfMemory = SystemCode(2703);
inline constexpr CodeWord kMemoryDevice_SetOutOfMemory = SystemCode(2704);
inline constexpr CodeWord kMemoryDevice_PendingLowOnMemory = SystemCode(2705);
inline constexpr CodeWord kMemoryDevice_SetPendingLowOnMemory = SystemCode(2706);
inline constexpr CodeWord kMemoryDevice_HandlePendingLowOnMemory = SystemCode(2707);
inline constexpr CodeWord kMemoryDevice_CheckPendingLowOnMemoryOften = SystemCode(2708);
inline constexpr CodeWord kMemoryDevice_HandlePendingOutOfMemory = SystemCode(2709);
inline constexpr CodeWord kMemoryDevice_AttemptMemoryRecoveryIn = SystemCode(2710);
// The memory devices' figures (Hardware/MemoryDevices enters the routines).
inline constexpr CodeWord kMemoryDevice_TotalFreeKBytes = SystemCode(9206);
inline constexpr CodeWord kMemoryDevice_DisplayedTotalFreeBytes = SystemCode(9207);
inline constexpr CodeWord kMemoryDevice_PercentUsed = SystemCode(9208);
inline constexpr CodeWord kMemoryDevice_BytesNeededToRecoverFromLowMemory = SystemCode(9209);
inline constexpr CodeWord kMemoryDevice_TotalFreeBytes = SystemCode(9210);
inline constexpr CodeWord kMemoryDevice_TotalSize = SystemCode(9211);
// The storage cards' storeroom-shelf stand-in (Hardware/MemoryDevices).
inline constexpr CodeWord kStorageCard_CreateStoreroomShelfForCard = SystemCode(2876);
}  // namespace SystemRoutineCode
