// Code words of the routines that Underpinnings/Kernel/Semaphore enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
inline constexpr CodeWord kSemaphore_RunSoon = SystemCode(320);
inline constexpr CodeWord kSemaphore_CheckPendingRun = SystemCode(321);
inline constexpr CodeWord kSemaphore_RunningSoon = SystemCode(322);
// Semaphore's operations in slot order, then the pending stack's intrinsics
// (SemaphoreCode(0) to SemaphoreCode(12)); TimeoutSemaphore's from
// SemaphoreCode(20), FailsafeSemaphore's from SemaphoreCode(30), the user
// level of RunSoon and CallWithStack from SemaphoreCode(40).
inline constexpr CodeWord kSemaphoreFirst = SystemCode(2000);
constexpr CodeWord SemaphoreCode(uint32_t slot) { return kSemaphoreFirst + slot; }
}  // namespace SystemRoutineCode
