/*
 * Decides whether a full backup or restore may start, says why when it may not, and otherwise
 * prepares the boot parameters and has the memory device class begin it. The Launch routines send
 * the Do operations at once when the system can reboot, else hand them to the confirmation window;
 * the Do routines call the Perform functions. These run their checks in order, stop at the first
 * that fails and answer an outcome. They read the window's fields afresh, since the device or
 * package may have gone meanwhile.
 */
#include "Applications/Storeroom/BackupWindow.h"

#include <string>

#include "Applications/Storeroom/PurgeablePackageProxy.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Underpinnings/MemoryManager/FullBackupRestore.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/BackupPackageContents.h"
#include "Underpinnings/Packages/CanPreventReboot.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iLargeObjectInRAMPackageInhibitsBackup;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLargeObjectInRAMPackageText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainRamRestoreNotPossible;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupRestoreInterruptionText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupRestoreCancelChoices;

using namespace storeroom_code_words;

namespace {

constexpr uint32_t kBackupName = _BackupWindow_backupName_fixedOffset_;
constexpr uint32_t kContainerDevice = _BackupWindow_containerDevice_fixedOffset_;
constexpr uint32_t kStorageBox = _BackupWindow_storageBox_fixedOffset_;
constexpr ClassNumber kPackageClusterClassNumber = PackageCluster_;
constexpr ClassNumber kBackupContentsClass = BackupPackageContents_;
constexpr ClassNumber kMemoryDeviceClassNumber = MemoryDevice_;


// The text of the window's name view (a text field's text, or a text).
RAMReference NameText(RAMReference window) {
  const RAMReference view = ReadReferenceField(window, kBackupName);
  if (!Exists(view)) return nilObject;
  if (Object_Implements(view, ClassNumber(Text_))) return view;
  return SendRef(view, operation_Name);
}

// A missing text reads as an empty one, so callers test for both with empty().
std::u16string Characters(RAMReference text) { return Exists(text) ? TextCharacters(text) : std::u16string(); }

// The package of the window's storage box, nil when it is gone.
RAMReference BoxPackage(RAMReference window) {
  const RAMReference box = ReadReferenceField(window, kStorageBox);
  if (!Exists(box)) return nilObject;
  const RAMReference content = StorageBox_Package(box);
  // Content of another class gives nil as well, so only an adaptor is asked for its package.
  if (!Exists(content) || !Object_Implements(content, kStoreroomPackageAdaptorClass)) return nilObject;
  const RAMReference package = StoreroomPackageAdaptor_AdaptedPackage(content);
  // A package that no longer exists becomes nil, which lets the caller test with IsNil alone.
  return Exists(package) ? package : nilObject;
}

// The window and the operation travel as arguments, so that the operation can be performed after
// consent. Without a confirmation window nothing is asked and nothing is started.
void Confirm(RAMReference window, RAMReference text, OperationNumber operation, RAMReference choices) {
  if (!Exists(iConfirmationWindow)) return;
  Send(iConfirmationWindow, operation_PerformWithConfirmationFancy, text.Value(), window.Value(), operation.Value(),
       iTrashSound.Value(), iTinyPackageImage.Value(), choices.Value(), 1u);
}

}  // namespace

// With a largest block of 100000 bytes the need is 132768; 60000 free, 50000 transient and 30000
// non-relocatable make 140000, which is enough. With 8000 locator bits and 70000 block bits the
// estimate is (8000 + 40000) / 8 = 6000 bytes.
BackupPlan PlanBackup(const BackupAnalysis& analysis, uint32_t totalFreeBytes) {
  const uint64_t needed = uint64_t(analysis.sizeOfLargestRelocatableBlock) + kBackupRoomBeyondLargestBlock;
  const uint64_t available = uint64_t(totalFreeBytes) + analysis.spaceOfTransientObjects +
                             analysis.spaceOfNonrelocatableBlocks;
  const uint64_t bits = uint64_t(analysis.backupSizeForLocators) + uint64_t(analysis.backupSizeForBlocks) * 4 / 7;
  return BackupPlan{available >= needed, uint32_t(bits / 8)};
}

BackupOutcome BackupWindow_PerformBackup(RAMReference window, bool start) {
  const RAMReference device = ReadReferenceField(window, kContainerDevice);
  const RAMReference name = NameText(window);
  if (!Exists(device) || Characters(name).empty()) {
    Honk();
    return BackupOutcome::kNoDevice;
  }
  // Housekeepers and the commit run before the analysis, so its figures describe the heap as they
  // leave it.
  ClassMethod(kMemoryDeviceClassNumber, operation_RunAllHousekeepers);
  System_CommitAllChanges(ClassNumber(System_));
  BackupAnalysis analysis;
  AnalyzeHeapForBackup(MainRAMHeap(), &analysis);
  const uint32_t free = Exists(iInternalMemory) ? Send(iInternalMemory, operation_TotalFreeBytes) : 0;
  const BackupPlan plan = PlanBackup(analysis, free);
  if (!plan.enoughMemory) {
    const RAMReference cluster =
        Exists(analysis.largestObject) ? Object_Cluster(analysis.largestObject) : nilObject;
    // The message naming a package is used only when the largest object lies in a package that is
    // not in ROM and both the announcement and its text exist; otherwise the plain memory
    // announcement is made. The class test must precede IsROMPackage, which is sent to package
    // clusters only.
    if (Exists(cluster) && Object_Implements(cluster, kPackageClusterClassNumber) &&
        !Yes(Send(cluster, operation_IsROMPackage)) && Exists(iLargeObjectInRAMPackageInhibitsBackup) &&
        Exists(iLargeObjectInRAMPackageText)) {
      // Mapped as a copy, so the shared text can take another package's name next time.
      const RAMReference text = CopyOfText(iLargeObjectInRAMPackageText);
      if (Exists(iContentDescriptionMapping)) {
        Send(iContentDescriptionMapping, kTextMappingReplaceLineOperation, 3u, SendRef(cluster, operation_Name).Value());
        Send(iContentDescriptionMapping, operation_MapText, text.Value(), 0u);
      }
      Send(iLargeObjectInRAMPackageInhibitsBackup, operation_SetInfo, text.Value());
      Announce(iLargeObjectInRAMPackageInhibitsBackup);
      return BackupOutcome::kLargeObjectInRAMPackage;
    }
    Announce(iNotEnoughMemory);
    return BackupOutcome::kNotEnoughMemory;
  }
  // A yes means the device refused and has made the announcement itself, so none is made here.
  if (Yes(Send(device, operation_PreflightAnnouncement, plan.estimate))) return BackupOutcome::kDeviceRefused;
  // With start false the answer is still kStarted, though nothing was prepared. The device and
  // name must be in the boot parameters before InitFullBackup, which leads to the restart.
  if (start) {
    PrepareBootParameters(device, Characters(name));
    ClassMethod(kMemoryDeviceClassNumber, operation_InitFullBackup);
  }
  return BackupOutcome::kStarted;
}

RestoreOutcome BackupWindow_PerformRestore(RAMReference window, bool start) {
  const RAMReference device = ReadReferenceField(window, kContainerDevice);
  const RAMReference package = BoxPackage(window);
  if (!Exists(device) || package.IsNil()) {
    Honk();
    return RestoreOutcome::kNothingToRestore;
  }
  // A backup held in built-in memory is refused before its contents are looked at.
  if (device == iInternalMemory) {
    Announce(iMainRamRestoreNotPossible);
    return RestoreOutcome::kFromMainMemory;
  }
  // The contents must be of exactly the backup class; a subclass is refused. That is tested first,
  // since the image size and the corruption test are asked only of that class.
  const RAMReference contents = SendRef(package, operation_PackageContents);
  // An image shorter than its header is as corrupted as one that fails its
  // checksum (its size less the header would wrap).
  if (!Exists(contents) || Object_ClassNumberOfObject(contents) != kBackupContentsClass ||
      BackupPackageContents_ImageSize(contents) < kBackupSystemHeaderSize ||
      Yes(Send(contents, operation_BackupCorrupted))) {
    Announce(iBadBackupPackage);
    return RestoreOutcome::kCorrupted;
  }
  // Asked only of contents that passed the corruption test. Fitting in memory comes last, so a
  // backup that is both incompatible and too large is reported as incompatible.
  if (!Yes(Send(contents, operation_IsBackupCompatible))) {
    Announce(iBackupIncompatible);
    return RestoreOutcome::kIncompatible;
  }
  if (!Yes(Send(contents, operation_BackupFitsInMemory))) {
    Announce(iNotEnoughMemoryToRestore);
    return RestoreOutcome::kTooLarge;
  }
  if (start) {
    // The restore is named by the storage box, not by the window's name view as a backup is. The
    // image size handed on has passed the header check above.
    const RAMReference box = ReadReferenceField(window, kStorageBox);
    PrepareBootParameters(device, Characters(SendRef(box, operation_Name)));
    ClassMethod(kMemoryDeviceClassNumber, operation_InitFullRestore, Arguments(BackupPackageContents_ImageSize(contents)));
  }
  return RestoreOutcome::kStarted;
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_LaunchFullBackup.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (SystemCanReboot()) {
         Send(Ref(s), operation_DoFullBackup);
       } else {
         // Interrupting now needs consent; the confirmation is given the same operation that is
         // otherwise sent directly.
         Confirm(Ref(s), iBackupRestoreInterruptionText, operation_DoFullBackup,
                 iBackupRestoreCancelChoices);
       }
       return 0;
     },
     "BackupWindow_LaunchFullBackup"},
    {operation_LaunchFullRestore.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (SystemCanReboot()) {
         Send(Ref(s), operation_DoFullRestore);
       } else {
         Confirm(Ref(s), iBackupRestoreInterruptionText, operation_DoFullRestore,
                 iBackupRestoreCancelChoices);
       }
       return 0;
     },
     "BackupWindow_LaunchFullRestore"},
    {operation_DoFullBackup.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference device = ReadReferenceField(Ref(s), kContainerDevice);
       // Tested before Hide, so a honk leaves the window open; PerformBackup tests again for
       // itself.
       if (!Exists(device) || Characters(NameText(Ref(s))).empty()) {
         Honk();
         return 0;
       }
       Send(Ref(s), operation_Hide);
       BackupWindow_PerformBackup(Ref(s));
       return 0;
     },
     "BackupWindow_DoFullBackup"},
    {operation_DoFullRestore.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BackupWindow_PerformRestore(Ref(s)), 0; },
     "BackupWindow_DoFullRestore"},
};
constexpr auto kEntries = StoreroomEntries(kMethods, kBackupWindowFirst);
// There is room for four methods; a fifth stops the build here.
static_assert(std::size(kMethods) <= 4);

const ImageIndexical kIndexicals[] = {
    {"iLargeObjectInRAMPackageInhibitsBackup", &iLargeObjectInRAMPackageInhibitsBackup},
    {"iLargeObjectInRAMPackageText", &iLargeObjectInRAMPackageText},
    {"iMainRamRestoreNotPossible", &iMainRamRestoreNotPossible},
    {"iBackupRestoreInterruptionText", &iBackupRestoreInterruptionText},
    {"iBackupRestoreCancelChoices", &iBackupRestoreCancelChoices},
};

}  // namespace

std::span<const SystemMethod> BackupWindowOperations() { return kEntries; }

void InstallBackupWindowRoutines() {
  InstallMethods(kMethods, kBackupWindowFirst);
  // The indexicals are registered by the addresses of their variables, so that binding can set
  // them.
  RegisterImageIndexicals(kIndexicals);
}
