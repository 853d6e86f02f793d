/*
 * Keeps a doze count and a sleep count in each object that mixes this class in, and tells the
 * power manager about changes it must act on. A doze change is announced at once, while a sleep
 * change is only stored and read later. The life-cycle operations share one helper that registers
 * or unregisters the object and then continues with the inherited operation. Counts are per
 * object, so clearing one object's leaves the others' claims standing.
 */
#include "Hardware/PowerManagement/CanPreventSleep.h"

#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

constexpr uint32_t kDozeCountOffset = _CanPreventSleep_dozeCount_fixedOffset_;
constexpr uint32_t kSleepCountOffset = _CanPreventSleep_sleepCount_fixedOffset_;

// Stores without telling the power manager. The class number goes along because the offset is
// relative to this mixin's own fields, whose place depends on the object's class.
void StoreDozeCount(RAMReference self, int32_t count) {
  WriteMixinField(FieldType::kWord, self, kDozeCountOffset, 0, uint32_t(count), kCanPreventSleepClass);
}
void StoreSleepCount(RAMReference self, int32_t count) {
  WriteMixinField(FieldType::kWord, self, kSleepCountOffset, 0, uint32_t(count), kCanPreventSleepClass);
}
void UpdateDozeCount() { SendIfThere(iPower, power_operations::kUpdateDozeCount); }

// Shared body of the four life-cycle operations: `add` chooses between registering and
// unregistering, `clearCounts` whether old counts are dropped. The arguments are passed on
// unchanged and the inherited result is returned.
ArgumentWord LifeCycle(RAMReference self, OperationNumber operation, const ArgumentWords& a, bool add,
                       bool clearCounts) {
  // The counts are cleared before registration, so the power manager does not take on an object
  // still carrying counts from a copied source or an earlier life. The plain stores are used, so
  // no recount is requested here.
  if (clearCounts) {
    StoreDozeCount(self, 0);
    StoreSleepCount(self, 0);
  }
  // Unregistering also happens before the inherited call, so on finalizing the power manager is
  // told while the rest of the object has yet to be finalized.
  SendIfThere(iPower, power_operations::kRegisterForSleepPrevention, self.Value(), add ? 1 : 0);
  return InheritedObjectMethod(kCanPreventSleepClass, self.Value(), operation, a);
}

}  // namespace

int32_t CanPreventSleep_DozeCount(RAMReference self) {
  return int32_t(ReadMixinField(FieldType::kWord, self, kDozeCountOffset, 0, kCanPreventSleepClass));
}
int32_t CanPreventSleep_SleepCount(RAMReference self) {
  return int32_t(ReadMixinField(FieldType::kWord, self, kSleepCountOffset, 0, kCanPreventSleepClass));
}

// The flag is accepted but plays no part in the answer. A negative count, which SetSleepCount can
// store, also permits sleep.
bool CanPreventSleep_CanSleep(RAMReference self, bool) { return CanPreventSleep_SleepCount(self) <= 0; }

// The store has to precede the notice, since the power manager's recount reads the stored counts.
void CanPreventSleep_SetDozeCount(RAMReference self, int32_t count) {
  StoreDozeCount(self, count);
  UpdateDozeCount();
}
void CanPreventSleep_AccessDoze(RAMReference self) { CanPreventSleep_SetDozeCount(self, CanPreventSleep_DozeCount(self) + 1); }
// There is no floor at 0: a release at 0 stores -1, and the next access brings it back to 0.
void CanPreventSleep_ReleaseDoze(RAMReference self) {
  CanPreventSleep_SetDozeCount(self, CanPreventSleep_DozeCount(self) - 1);
}

void CanPreventSleep_SetSleepCount(RAMReference self, int32_t count) { StoreSleepCount(self, count); }
void CanPreventSleep_AccessSleep(RAMReference self) { StoreSleepCount(self, CanPreventSleep_SleepCount(self) + 1); }
// Claims nest: after two accesses the count is 2, and one release leaves 1, which still prevents
// sleep. A further release at 0 changes nothing, so it cannot cancel a later access.
void CanPreventSleep_ReleaseSleep(RAMReference self) {
  const int32_t count = CanPreventSleep_SleepCount(self);
  if (count > 0) StoreSleepCount(self, count - 1);
}

void CanPreventSleep_ReleasePowerAndSleep(RAMReference self) {
  // Both counts are dropped before sleep is requested; a positive sleep count would still make
  // this object's CanSleep answer no. The doze count goes through its setter so that the power
  // manager's sum is renewed too.
  CanPreventSleep_SetDozeCount(self, 0);
  StoreSleepCount(self, 0);
  SendIfThere(iPower, power_operations::kTryToSleep, 0);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// The operation is a template argument, so each instance is an ordinary function with the table's
// signature and its address can stand in the table.
template <void (*Operation)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  Operation(Ref(s));
  return 0;
}
template <void (*Operation)(RAMReference, int32_t)>
ArgumentWord WithCount(ArgumentWord s, A a, uint32_t) {
  // Narrowing to 32 bits first and then reading them as signed keeps negative counts: 0xFFFFFFFF
  // becomes -1.
  Operation(Ref(s), int32_t(uint32_t(a.words[0])));
  return 0;
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte carries the flag; higher bits of the word are masked off.
       return CanPreventSleep_CanSleep(Ref(s), (a.words[0] & 0xFF) != 0) ? 1 : 0;
     },
     "CanPreventSleep_CanSleep"},
    {&Plain<CanPreventSleep_AccessDoze>, "CanPreventSleep_AccessDoze"},
    {&Plain<CanPreventSleep_ReleaseDoze>, "CanPreventSleep_ReleaseDoze"},
    {&Plain<CanPreventSleep_ReleasePowerAndSleep>, "CanPreventSleep_ReleasePowerAndSleep"},
    {&Plain<CanPreventSleep_AccessSleep>, "CanPreventSleep_AccessSleep"},
    {&Plain<CanPreventSleep_ReleaseSleep>, "CanPreventSleep_ReleaseSleep"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(CanPreventSleep_DozeCount(Ref(s))); },
     "CanPreventSleep_DozeCount"},
    {&WithCount<CanPreventSleep_SetDozeCount>, "CanPreventSleep_SetDozeCount"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(CanPreventSleep_SleepCount(Ref(s))); },
     "CanPreventSleep_SleepCount"},
    {&WithCount<CanPreventSleep_SetSleepCount>, "CanPreventSleep_SetSleepCount"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LifeCycle(Ref(s), OperationNumber(operation_Reinitialize), a, true, true);
     },
     "CanPreventSleep_Reinitialize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Finalizing unregisters and leaves the counts as they are.
       return LifeCycle(Ref(s), OperationNumber(operation_Finalize), a, false, false);
     },
     "CanPreventSleep_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LifeCycle(Ref(s), OperationNumber(operation_Copying), a, true, true);
     },
     "CanPreventSleep_Copying"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Init registers without clearing, so it relies on the counts the object already holds.
       return LifeCycle(Ref(s), OperationNumber(operation_Init), a, true, false);
     },
     "CanPreventSleep_Init"},
};

}  // namespace

void InstallCanPreventSleepRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kCanPreventSleepFirst);
}
