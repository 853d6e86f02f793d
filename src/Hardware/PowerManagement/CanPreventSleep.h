// CanPreventSleep: an object that can keep the device from dozing or
// sleeping while it works holds two counts:
//   doze count   AccessDoze/ReleaseDoze add and take 1 (it may go
//                negative), SetDozeCount stores; each then has the power
//                manager sum the counts again (UpdateDozeCount)
//   sleep count  AccessSleep adds 1, ReleaseSleep takes 1 only while it is
//                positive, SetSleepCount stores; the power manager sums
//                them when it next asks whether the device may sleep
// CanSleep answers whether the sleep count is at most 0;
// ReleasePowerAndSleep clears both counts and asks iPower to sleep.
// Init registers the object for sleep prevention; Reinitialize and Copying
// clear both counts first (a copy starts afresh, registered on its own);
// Finalize unregisters; each goes on to the next class's operation.
#pragma once

#include <cstdint>

#include "Hardware/PowerManagement/UsesExtraPower.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "CanPreventSleep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanPreventSleepClass{594};

namespace power_mixin_operations {
inline constexpr OperationNumber kCanSleep = operation_CanSleep;
inline constexpr OperationNumber kAccessDoze = operation_AccessDoze;
inline constexpr OperationNumber kReleaseDoze = operation_ReleaseDoze;
inline constexpr OperationNumber kReleasePowerAndSleep = operation_ReleasePowerAndSleep;
inline constexpr OperationNumber kAccessSleep = operation_AccessSleep;
inline constexpr OperationNumber kReleaseSleep = operation_ReleaseSleep;
inline constexpr OperationNumber kDozeCount = operation_DozeCount;
inline constexpr OperationNumber kSetDozeCount = operation_SetDozeCount;
inline constexpr OperationNumber kSleepCount = operation_SleepCount;
inline constexpr OperationNumber kSetSleepCount = operation_SetSleepCount;
}  // namespace power_mixin_operations

bool CanPreventSleep_CanSleep(RAMReference self, bool ask);
void CanPreventSleep_AccessDoze(RAMReference self);
void CanPreventSleep_ReleaseDoze(RAMReference self);
void CanPreventSleep_ReleasePowerAndSleep(RAMReference self);
void CanPreventSleep_AccessSleep(RAMReference self);
void CanPreventSleep_ReleaseSleep(RAMReference self);
int32_t CanPreventSleep_DozeCount(RAMReference self);
void CanPreventSleep_SetDozeCount(RAMReference self, int32_t count);
int32_t CanPreventSleep_SleepCount(RAMReference self);
void CanPreventSleep_SetSleepCount(RAMReference self, int32_t count);

void InstallCanPreventSleepRoutines();
