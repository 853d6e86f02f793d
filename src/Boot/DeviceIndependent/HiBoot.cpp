#include "Boot/DeviceIndependent/HiBoot.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Underpinnings/Packages/DeletedReferences.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Utilities/Random.h"

TAVEL_SYSTEM_GLOBAL constinit uint8_t hiBootRetry = 0;

namespace {

void ClearVaultFlagsOfThisBoot() {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag2(VaultRecord::canPreserveTransient, false);
  copy.SetFlag1(VaultRecord::informedGettingLowMemory, false);
  WriteVaultFields(copy);
}

// A plain persistent cluster is always active; the system cluster of a
// package image keeps the flag with the package's.
void MakeSystemClusterActive() {
  if (!Object_HasObject(systemCluster.Value()) || !Object_Implements(systemCluster, kPackageClusterClass)) return;
  const uint32_t flags = ReadByteField(systemCluster, PackageClusterFields::flagsOffset);
  WriteByteField(systemCluster, PackageClusterFields::flagsOffset, flags | PackageClusterFields::kActive);
}

void HiBootSteps(uint8_t warmBoot) {
  ObjectInstallMethod();
  if (!warmBoot && Object_HasObject(iSystem.Value()))
    ObjectMethod(iSystem.Value(), kSetBootingForOutOfMemoryWindowOperation, Arguments(0u));
  ClearVaultFlagsOfThisBoot();
  // No actor outlives a boot: their stacks all come back.
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  iScheduler = Object_NewTransient(kSchedulerClass, 0);
  // The system classes set up their state of this boot (a class's actor
  // needs the scheduler, its run-soon work the user run list).
  ClassList_ReinitializeEachSystemClass(systemClassCount);
  CleanReferencesToDeleted(nilObject);
  MakeSystemClusterActive();
  CreateUserActor();
}

}  // namespace

void ObjectInstallMethod() {
  InstallObservingLists();
  Semaphore_CreateUserRunList();
  SeedRandomFromLocalTime();
}

void SeedRandomFromLocalTime() {
  // A seed of 0 would keep every random number at 0: the clock, or 1, then.
  uint32_t seed = uint32_t(IntrinsicIfEntered(system_services::kLocalTimeIntrinsic));
  if (seed == 0) seed = Now();
  ReseedRandom(seed == 0 ? 1 : seed);
}

void HiBoot(uint8_t warmBoot) {
  hiBootRetry = warmBoot;
  RAMReference failure;
  for (uint32_t attempt = 0; attempt < kHiBootAttempts; ++attempt) {
    failure = Try([&] { HiBootSteps(warmBoot); });
    if (failure.IsNil()) return;
  }
  // Trying again would fail the same way for ever (no memory for the
  // scheduler, say): the next boot starts afresh and reports it.
  SetShutdownExceptionAndReason(failure.Value(), Actor_CurrentExceptionReason());
  WellKnownReset(kResetKeepingVault);
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kObject_HiBoot,
     [](ArgumentWord warm, A, uint32_t) -> ArgumentWord {
       HiBoot(uint8_t(warm));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_HiBoot", SystemRoutineCode::kObject_HiBoot},
};

// The objects the finishing boot shows and sets, of the system image
// (FinishBootingObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iCurrentTool", &iCurrentTool},
    {"iTouchTool", &iTouchTool},
    {"iConstrainedTouchTool", &iConstrainedTouchTool},
    {"iProlongedBackup", &iProlongedBackup},
    {"iFullRestoreInProgress", &iFullRestoreInProgress},
    {"iMainHeapWasRepaired", &iMainHeapWasRepaired},
    {"iCardHeapWasRepaired", &iCardHeapWasRepaired},
};

}  // namespace

void InstallHiBootRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  // The loader's table has room for these: a refusal is a fault of this
  // file, which the finishing boot's tests show.
  RegisterImageIndexicals(kIndexicals);
}

void UseHiBoot() { gHiBoot = &HiBoot; }
