#include "Boot/DeviceIndependent/FinishBooting.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/CardPackages.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/InputLayer.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Workstation/BuiltInDebug/RemoteDebug.h"

#include <string_view>

namespace {


using namespace boot_services;
using namespace shutdown_reason;

// The system object's first flag byte (System.h) and its memory flags word.
constexpr uint32_t kEverCalibratedBit = uint32_t(SystemFields::kEverCalibratedBit) << 24;
constexpr uint32_t kBootingBit = uint32_t(SystemFields::kBootingBit) << 24;
constexpr uint32_t kMemoryFlagsOffset = SystemFields::memoryFlagsOffset;
constexpr uint32_t kLowOnMemoryBit = SystemFields::kLowOnMemoryMask;
constexpr uint32_t kOutOfMemoryBit = SystemFields::kOutOfMemoryMask;

ArgumentWord Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = {}) {
  return ObjectMethod(receiver.Value(), operation, arguments);
}

void SetSystemFlags(uint32_t offset, uint32_t bits, bool on) {
  const uint32_t word = System_Word(iSystem, offset);
  System_SetWord(iSystem, offset, on ? word | bits : word & ~bits);
}

bool SystemLowOnMemory() { return (System_Word(iSystem, kMemoryFlagsOffset) & kLowOnMemoryBit) != 0; }

// The user operation of a backup stream whose restore the user asked for.
constexpr uint8_t kUserTriggeredRestore = RestoreTriggered;

bool IsWarm() { return hiBootRetry != 0; }

// What the views, the utilities and the post office do for the boot lies
// above the core: the boot asks it only of an image that has it.
void IntrinsicIfEntered(IntrinsicNumber number) {
  if (System_IntrinsicEntered(number)) Intrinsic(number);
}
void SendIfBound(RAMReference object, OperationNumber operation) {
  if (Object_HasObject(object.Value())) Send(object, operation);
}

// Step 1's walk: every RAM volume's heap reaches its full stage.
bool SetFullBringupStage(Heap heap, void*) {
  SetHeapFullBringupStage(RAMHeap(heap.GetAddress()));
  return true;
}

// Step 4: the reboot's action items are announced and the list emptied.
void AnnounceRebootActionItems() {
  if (iRebootActionItems.IsNil()) return;
  const uint32_t count = FixedList_Count(iRebootActionItems);
  for (uint32_t i = 1; i <= count; ++i) Send(ObjectList_At(iRebootActionItems, i), kAnnounceOperation);
  FixedList_SetCount(iRebootActionItems, 0);
}

// Step 4: what each RAM heap's repair lost is told.
bool AnnounceRepairsOf(Heap heap, void* parameters) {
  AnnounceHeapRepairs(RAMHeap(heap.GetAddress()), parameters);
  return true;
}

// Step 6, cold: every package whose contents ask for it is activated, in
// one batch of the installation queue.
void ActivateAutoActivatePackages() {
  SendIfBound(iInstallationQueue, kBeginQueuedInstallsOperation);
  if (!gAllPackagesList.IsNil()) {
    const uint32_t count = FixedList_Count(gAllPackagesList);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference package = ObjectList_At(gAllPackagesList, i);
      if (PackageCluster_AutoActivate(package)) PackageCluster_ActivatePackage(package);
    }
  }
  SendIfBound(iInstallationQueue, kEndQueuedInstallsOperation);
}

// The image keeps its name bar apart from the screen; every cold boot puts
// it along the screen's top when it is not there yet, before the scenes'
// area is worked out below it.
void PlaceTheNameBar() {
  if (!Object_HasObject(iNameBar.Value()) || !Object_HasObject(iScreen.Value())) return;
  const RAMReference superview(uint32_t(Send(iNameBar, kSuperviewOperation)));
  if (Object_HasObject(superview.Value()) && Object_DirectID(superview) == Object_DirectID(iScreen)) return;
  Send(iNameBar, kSwitchContainerOperation, Arguments(iScreen.Value()));
}

// The image keeps its control bar apart from the screen as well; every
// cold boot puts it on the screen (its definition places it along the
// bottom) and has the built-in gadgets that are in no view install
// themselves, each into the slot it prefers. Both come by name, from an
// image that has them.
RAMReference IndexicalNamed(const char* name) {
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (std::string_view(entry.name) == name) return Object_HasObject(entry.global->Value()) ? *entry.global : nilObject;
  return nilObject;
}

void PlaceTheControlBar() {
  const RAMReference bar = IndexicalNamed("iControlBar");
  if (bar.IsNil() || !Object_HasObject(iScreen.Value())) return;
  const RAMReference superview(uint32_t(Send(bar, kSuperviewOperation)));
  if (!Object_HasObject(superview.Value()) || Object_DirectID(superview) != Object_DirectID(iScreen))
    Send(bar, kSwitchContainerOperation, Arguments(iScreen.Value()));
  const RAMReference gadgets = IndexicalNamed("iBuiltInGadgets");
  if (gadgets.IsNil()) return;
  const uint32_t count = FixedList_Count(gadgets);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference gadget = ObjectList_At(gadgets, i);
    if (!Object_HasObject(gadget.Value())) continue;
    if (Object_HasObject(uint32_t(Send(gadget, kSuperviewOperation)))) continue;
    Send(gadget, kInstallSelfOperation);
  }
}

uint32_t DirtyIfNotAScene(RAMReference view, void*) {
  if (!Object_Implements(view, kSceneClass)) Send(view, kDirtyBoundsOperation);
  return 0;
}

void ShowScene(RAMReference scene) { Send(scene, kGoToOperation); }

// Step 8.
void RestoreTheScene(uint32_t reason, const BootDecisions& decisions) {
  if (IsWarm()) {
    const RAMReference scene = CurrentScene();
    if (!Object_HasObject(scene.Value()) || !Object_Implements(scene, kSceneClass) || decisions.goToBootScene) {
      iCurrentCard = nilObject;
      ShowScene(iBootScene);
    }
    return;
  }
  if (!iScreen.IsNil())
    Send(iScreen, system_services::kEachSubviewOperation,
         Arguments(reinterpret_cast<ArgumentWord>(&DirtyIfNotAScene), ArgumentWord(0)));
  SetCurrentScene(nilObject);
  const bool backupOrRestore = reason == kBK1 || reason == kRS1;
  if (backupOrRestore) {
    ShowScene(iStoreroom);
    Send(reason == kBK1 ? iProlongedBackup : iFullRestoreInProgress, kAnnounceOperation);
    Send(iConstrainedTouchTool, boot_services::kSetTargetOperation, Arguments(ArgumentWord(0)));
    Intrinsic(kSetToolIntrinsic, iConstrainedTouchTool.Value());
  } else {
    ShowScene(iBootScene);
    Intrinsic(kSetToolIntrinsic, iTouchTool.Value());
  }
}

// Step 9: a restore gives back the calibration and the clock the vault kept.
void RestoreCalibrationAndClock(uint32_t reason) {
  if (reason == kBK1 || reason == kRS1 || reason == kRSAL) SetSystemFlags(SystemFields::flagsOffset, kEverCalibratedBit, true);
  if (reason != kRS2 && reason != kBK1 && reason != kRS1 && reason != kRSAL) return;
  const VaultRecord vault = TheVault();
  if (vault.Flag1(VaultRecord::calibrationValid) && !iTouchServer.IsNil()) {
    Send(iTouchServer, kSetHorizontalMinOperation, Arguments(uint32_t(vault.Calibration(0))));
    Send(iTouchServer, kSetVerticalMinOperation, Arguments(uint32_t(vault.Calibration(1))));
    Send(iTouchServer, kSetHorizontalMaxOperation, Arguments(uint32_t(vault.Calibration(2))));
    Send(iTouchServer, kSetVerticalMaxOperation, Arguments(uint32_t(vault.Calibration(3))));
  }
  if (vault.Flag1(VaultRecord::dateTimeValid) && !iCurrentTimeDateOffset.IsNil()) {
    WriteWordField(iCurrentTimeDateOffset, 0, vault.DateTimeHigh());
    WriteWordField(iCurrentTimeDateOffset, 4, vault.DateTimeLow());
  }
}

// A message of the reboot kind alone. With no room for its word the
// debugger is not told: the boot goes on.
void TellTheDebuggerTheBootEnded() {
  const Address message = InternalMalloc(4);
  if (message.IsNil()) return;
  Board::Store32(message, orvikDebugMessageReboot);
  RemoteDebugMessage(message.Value(), 4);
  InternalFree(message);
}

// Steps 1 to 12: everything that may fail.
void BringTheSystemUp(uint32_t reason, const BootDecisions& decisions) {
  BringupStage::SetSystemStage(SystemBringupStage::kUserActorReady);
  Intrinsic(kDisableGarbageCollectionIntrinsic);
  EachRAMHeap(&SetFullBringupStage, nullptr);
  TellTheDebuggerTheBootEnded();

  if (Send(iSystem, kBootingForOutOfMemoryWindowOperation) != 0)
    SetSystemFlags(kMemoryFlagsOffset, kLowOnMemoryBit | kOutOfMemoryBit, true);

  PackageCluster_ReinitializeAllActivePackages();
  // The system's own input queue is one of the objects whose transient
  // parts (its list and guard) every boot makes anew.
  SendIfBound(iInputQueue, kInputQueueReinitializeOperation);
  BringupStage::SetSystemStage(SystemBringupStage::kPackagesReinitialized);
  PackageCluster_ReportReactivationFailures();

  AnnounceRebootActionItems();
  EachRAMHeap(&AnnounceRepairsOf, nullptr);
  RestartObserving();

  if (!decisions.clearScreen) HideBootFingerprint();
  const bool wasProtected = uint32_t(Intrinsic(system_services::kUnprotectConstantsIntrinsic)) != 0;
  postReset = 1;
  if (wasProtected) Intrinsic(system_services::kProtectConstantsIntrinsic);

  if (IsWarm()) {
    IntrinsicIfEntered(kRestoreScreenAfterBootingIntrinsic);
  } else {
    PlaceTheNameBar();
    PlaceTheControlBar();
    SendIfBound(iScreen, kRecomputeSceneBoundsOperation);
    ActivateAutoActivatePackages();
  }

  PowerStandIn::PowerUp();
  LoadSeparatePackagesOnCards();
  CreateMissingStoreroomShelves();

  RestoreTheScene(reason, decisions);
  RestoreCalibrationAndClock(reason);

  if (reason == kRS2) PowerStandIn::ResetTimedGarbageCollection();
  if (reason == kEXPT) {
    const VaultRecord vault = TheVault();
    RecoverAfter(RAMReference(vault.Exception()), vault.ExceptionReason());
  }

  PowerStandIn::EveryPowerUp();
  if (decisions.showPasswordScene) System_CheckSecurity(iSystem);

  IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
  IntrinsicIfEntered(kPermitIdleIntrinsic);
}

uint32_t CompactNamesOf(RAMReference cluster, void*) {
  if (!Object_HasObject(cluster.Value()) || !Object_Implements(cluster, kObjectClusterClass)) return 0;
  const RAMReference dictionary = ObjectClusterFields(cluster).NameDictionary();
  if (!Object_HasObject(dictionary.Value())) return 0;
  const RAMReference names = ObjectNameDictionary_TextHeap(dictionary);
  if (!Object_HasObject(names.Value()) || Object_ExtraSize(names) == 0) return 0;
  const RAMReference container = BlockCluster_TargetHeap(cluster).HeapContainer();
  if (Object_HasObject(container.Value()) && Send(container, kMemoryDeviceLowOnMemoryOperation) != 0) return 0;
  Send(dictionary, kAdjustTableAndHeapSizesOperation, Arguments(1));
  return 0;
}

// Steps 13 to 18: what must happen even when bringing the system up failed.
void CloseTheBoot() {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetShutdownReason(kRSET);
  copy.SetFlag1(VaultRecord::enteredBoot, false);
  copy.SetFlag1(VaultRecord::reEnteredBoot, false);
  WriteVaultFields(copy);

  PowerStandIn::PostponeSleep();
  IntrinsicIfEntered(kAbortAllIntrinsic);
  SetSystemFlags(SystemFields::flagsOffset, kBootingBit, false);
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  CompactClusterNameDictionaries();

  Intrinsic(kEnableGarbageCollectionIntrinsic);
  if (!SystemLowOnMemory()) System_CommitAllChanges(kSystemClass);

  if (!IsWarm()) {
    ReadVaultFields(copy);
    copy.SetFlag2(VaultRecord::everBooted, true);
    WriteVaultFields(copy);
  }

  RecycleActorEphemerals(currentActor);
}

}  // namespace

void CompactClusterNameDictionaries() {
  ObjectCluster_EachCluster(kObjectClusterClass, &CompactNamesOf, nullptr);
  ObjectCluster_EachCluster(kPersistentClusterClass, &CompactNamesOf, nullptr);
}

BootFacts CurrentBootFacts() {
  const VaultRecord vault = TheVault();
  const PowerFailSafeBackupStream backup = gBackupStream();
  BootFacts facts;
  facts.reason = vault.ShutdownReason();
  facts.backupStatus = backup.ErrorStatus();
  facts.reEnteredBoot = vault.Flag1(VaultRecord::reEnteredBoot);
  facts.wakeCondition = BootWakeCondition();
  const RAMReference exception(vault.Exception());
  facts.exception = exception.IsNil()                        ? RecordedException::kOther
                    : exception == iSilentException            ? RecordedException::kSilent
                    : exception == iSilentExceptionWithMessage ? RecordedException::kSilentWithMessage
                                                               : RecordedException::kOther;
  facts.userTriggeredRestore =
      Board::Load8(backup.GetAddress() + PowerFailSafeBackupStream::userOperationOffset) == kUserTriggeredRestore;
  return facts;
}

FinishBootingOnHostRoutine gFinishBootingOnHost = nullptr;

void Object_FinishBooting() {
  const BootFacts facts = CurrentBootFacts();
  const BootDecisions decisions = DecideBoot(facts);
  const RAMReference failure = Try([&] { BringTheSystemUp(facts.reason, decisions); });
  CloseTheBoot();
  if (!failure.IsNil()) Fail(failure);
  if (facts.reason == kPOF2) PowerStandIn::TryToSleep(true);
  if (gFinishBootingOnHost != nullptr) gFinishBootingOnHost();
}

