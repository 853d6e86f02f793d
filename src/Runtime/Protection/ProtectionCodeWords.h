// Code words of the routines that Runtime/Protection enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// ProtectionServer's intrinsics (Runtime/Protection enters the routines).
inline constexpr CodeWord kProtectionServer_ProtectRegion = SystemCode(560);
inline constexpr CodeWord kProtectionServer_UnprotectRegion = SystemCode(561);
inline constexpr CodeWord kProtectionServer_MemoryProtected = SystemCode(562);
inline constexpr CodeWord kProtectionServer_InitProtection = SystemCode(563);
inline constexpr CodeWord kProtectionServer_EnableProtection = SystemCode(564);
inline constexpr CodeWord kProtectionServer_DisableProtection = SystemCode(565);
inline constexpr CodeWord kProtectionServer_ProtectConstants = SystemCode(566);
inline constexpr CodeWord kProtectionServer_UnprotectConstants = SystemCode(567);
}  // namespace SystemRoutineCode
