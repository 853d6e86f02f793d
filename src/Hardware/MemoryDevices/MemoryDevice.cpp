#include "Hardware/MemoryDevices/MemoryDevice.h"

#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

Address RosterOf(RAMReference device) {
  return Address(uint32_t(ObjectMethod(device.Value(), kVolumeRosterAddressOperation)));
}
bool Flag(RAMReference device, uint32_t flag) { return VolumeMemoryFlag(RosterOf(device), flag); }
void SetFlag(RAMReference device, uint32_t flag, bool on) { SetVolumeMemoryFlag(RosterOf(device), flag, on); }

// The heap of a writable device, nil for a ROM one.
RAMHeap WritableHeap(RAMReference device) {
  Address roster = RosterOf(device);
  if (roster.IsNil() || ::VolumeRoster(roster).Kind() != kRAMRoster) return RAMHeap(Address());
  return RAMHeap(::VolumeRoster(roster).GetHeap().GetAddress());
}

}  // namespace

bool MemoryDevice_LowOnMemory(RAMReference self) {
  return ::MemoryDevice_LowOnMemory(self.Value()) || Flag(self, kVolumeLowOnMemory);
}
void MemoryDevice_SetLowOnMemory(RAMReference self, bool on) { SetFlag(self, kVolumeLowOnMemory, on); }
bool MemoryDevice_OutOfMemory(RAMReference self) { return Flag(self, kVolumeOutOfMemory); }
void MemoryDevice_SetOutOfMemory(RAMReference self, bool on) { SetFlag(self, kVolumeOutOfMemory, on); }
bool MemoryDevice_PendingLowOnMemory(RAMReference self) { return Flag(self, kVolumePendingLowOnMemory); }
void MemoryDevice_SetPendingLowOnMemory(RAMReference self, bool on) { SetFlag(self, kVolumePendingLowOnMemory, on); }

void MemoryDevice_HandlePendingLowOnMemory(RAMReference self) {
  MemoryDevice_SetLowOnMemory(self, true);
  MemoryDevice_SetPendingLowOnMemory(self, false);
}

bool MemoryDevice_CheckPendingLowOnMemoryOften(RAMReference self) {
  if (!MemoryDevice_PendingLowOnMemory(self)) return false;
  MemoryDevice_HandlePendingLowOnMemory(self);
  return true;
}

void MemoryDevice_HandlePendingOutOfMemory(RAMReference self) {
  if (!MemoryDevice_LowOnMemory(self) && !MemoryDevice_PendingLowOnMemory(self))
    MemoryDevice_SetPendingLowOnMemory(self, true);
  if (MemoryDevice_PendingLowOnMemory(self)) MemoryDevice_HandlePendingLowOnMemory(self);
  // The heap gives its last reserve up only while its volume is out of
  // memory, so the state is set first.
  MemoryDevice_SetOutOfMemory(self, true);
  RAMHeap heap = WritableHeap(self);
  if (!heap.IsNil()) heap.ReleaseOutOfMemoryBuffer();
}

bool MemoryDevice_AttemptMemoryRecoveryIn(RAMReference self) {
  RAMHeap heap = WritableHeap(self);
  if (heap.IsNil()) return false;
  if (!heap.OutOfMemoryBufferAvailable() && !heap.AllocateOutOfMemoryBuffer()) return false;
  MemoryDevice_SetOutOfMemory(self, false);
  bool reservedAgain = false;
  if (!heap.LowOnMemoryBufferAvailable()) {
    if (!heap.AllocateLowOnMemoryBuffer()) return false;
    reservedAgain = true;
  }
  MemoryDevice_SetLowOnMemory(self, false);
  if (MemoryDevice_PendingLowOnMemory(self)) {
    MemoryDevice_SetPendingLowOnMemory(self, false);
    return false;
  }
  return reservedAgain;
}

void MemoryDevice_SetContainsNewObjects(RAMReference self, bool contains) {
  ::MemoryDevice_SetContainsNewObjects(self.Value(), contains);
}

namespace {

TAVEL_SYSTEM_GLOBAL constinit StoreroomShelfRecord gShelves;

}  // namespace

void StorageCard_CreateStoreroomShelfForCard(RAMReference self, RAMReference slot) {
  ++gShelves.created;
  gShelves.lastCard = self;
  gShelves.lastSlot = slot;
  const RAMReference shelf = Object_NewTransient(kStoreroomShelfClass, 0);
  ObjectMethod(self.Value(), kStorageCardSetShelfOperation, Arguments(shelf.Value()));
}

StoreroomShelfRecord StoreroomShelfCalls() { return gShelves; }
void ResetStoreroomShelfRecord() { gShelves = {}; }

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kMemoryDevice_LowOnMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_LowOnMemory(Ref(self)) ? 1 : 0; }},
    {SystemRoutineCode::kMemoryDevice_SetLowOnMemory,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       MemoryDevice_SetLowOnMemory(Ref(self), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_OutOfMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_OutOfMemory(Ref(self)) ? 1 : 0; }},
    {SystemRoutineCode::kMemoryDevice_SetOutOfMemory,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       MemoryDevice_SetOutOfMemory(Ref(self), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_PendingLowOnMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_PendingLowOnMemory(Ref(self)) ? 1 : 0; }},
    {SystemRoutineCode::kMemoryDevice_SetPendingLowOnMemory,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       MemoryDevice_SetPendingLowOnMemory(Ref(self), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_HandlePendingLowOnMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_HandlePendingLowOnMemory(Ref(self));
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_CheckPendingLowOnMemoryOften,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return MemoryDevice_CheckPendingLowOnMemoryOften(Ref(self)) ? 1 : 0;
     }},
    {SystemRoutineCode::kMemoryDevice_HandlePendingOutOfMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_HandlePendingOutOfMemory(Ref(self));
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_AttemptMemoryRecoveryIn,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return MemoryDevice_AttemptMemoryRecoveryIn(Ref(self)) ? 1 : 0;
     }},
    {SystemRoutineCode::kMemoryDevice_SetContainsNewObjects,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       MemoryDevice_SetContainsNewObjects(Ref(self), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kStorageCard_CreateStoreroomShelfForCard,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageCard_CreateStoreroomShelfForCard(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"MemoryDevice_OutOfMemory", SystemRoutineCode::kMemoryDevice_OutOfMemory},
    {"MemoryDevice_SetOutOfMemory", SystemRoutineCode::kMemoryDevice_SetOutOfMemory},
    {"MemoryDevice_LowOnMemory", SystemRoutineCode::kMemoryDevice_LowOnMemory},
    {"MemoryDevice_SetLowOnMemory", SystemRoutineCode::kMemoryDevice_SetLowOnMemory},
    {"MemoryDevice_HandlePendingOutOfMemory", SystemRoutineCode::kMemoryDevice_HandlePendingOutOfMemory},
    {"MemoryDevice_CheckPendingLowOnMemoryOften", SystemRoutineCode::kMemoryDevice_CheckPendingLowOnMemoryOften},
    {"MemoryDevice_AttemptMemoryRecoveryIn", SystemRoutineCode::kMemoryDevice_AttemptMemoryRecoveryIn},
    {"MemoryDevice_PendingLowOnMemory", SystemRoutineCode::kMemoryDevice_PendingLowOnMemory},
    {"MemoryDevice_SetPendingLowOnMemory", SystemRoutineCode::kMemoryDevice_SetPendingLowOnMemory},
    {"MemoryDevice_HandlePendingLowOnMemory", SystemRoutineCode::kMemoryDevice_HandlePendingLowOnMemory},
    {"MemoryDevice_SetContainsNewObjects", SystemRoutineCode::kMemoryDevice_SetContainsNewObjects},
    {"StorageCard_CreateStoreroomShelfForCard", SystemRoutineCode::kStorageCard_CreateStoreroomShelfForCard},
};

}  // namespace

void InstallMemoryDeviceRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
