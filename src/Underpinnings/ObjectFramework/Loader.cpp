#include "Underpinnings/ObjectFramework/Loader.h"

#include "Platform/Board/AddressSpace.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

// Reasons -------------------------------------------------------------------------------------

bool IsSimilarToColdBoot(uint32_t reason) {
  return reason == kBackupReason || reason == kRestoreReason || reason == kRestoreAbortedLateReason;
}

uint32_t VaultShutdownReason() { return TheVault().ShutdownReason(); }

bool RebootingForBackupOrRestore() {
  uint32_t reason = VaultShutdownReason();
  return reason == kBackupReason || reason == kRestoreReason;
}

uint8_t WarmBootByteForReason(uint32_t reason, uint8_t warmBoot) {
  return IsSimilarToColdBoot(reason) ? 0 : uint8_t(warmBoot & 1);
}

bool IsOrderlyShutdownReason(uint32_t reason) {
  return reason == kSleepShutdown || reason == kPowerOffShutdown || reason == kSilentShutdown ||
         reason == kPowerOff2Shutdown || reason == kRestoreAbortedEarlyReason;
}

// Shutdown states and keep flags -------------------------------------------------------------

namespace {

// The attribute is a counted array: word 1 is shutdownState, and the
// tracking record's moveInProgress byte is the first byte of a later word.
constexpr uint32_t kShutdownStateWord = VolumeShutdownState::shutdownStateOffset / 4;
constexpr uint32_t kMoveInProgressByte =
    VolumeShutdownState::trackingRecordOffset + OverlappedMoveTrackingRecord::moveInProgressOffset;
constexpr uint32_t kMoveInProgressWord = kMoveInProgressByte / 4;
static_assert(kShutdownStateWord == 1);
// A byte lies at its own offset whatever the byte order of the record's
// words, so the big-endian word's top byte is it.
static_assert(kMoveInProgressByte % 4 == 0);

}  // namespace

void CheckVolumeShutdownState(const SimpleVolumeProxy& volume, CheckShutdownStateParams& summary) {
  Address record = volume.GetAttribute(vaVolumeShutdownState);
  uint32_t state = SimpleVolumeProxy::GetLimitedArrayWord(record, kShutdownStateWord);
  bool moveInProgress = (SimpleVolumeProxy::GetLimitedArrayWord(record, kMoveInProgressWord) >> 24) != 0;
  if (moveInProgress) summary.overlappingMoveInProgress = 1;
  if (state == kAbnormalShutdownDuringCommit) summary.commitInProgress = 1;
  if (state != kScheduledShutdown) summary.abortingChangesNeeded = 1;
}

// The record is reached by address: the bring-up reaches it before any
// operation can be dispatched, and the words it changes here are no
// persistent data of the cluster (they are made right again at every boot),
// so no write goes through the shadowing accessors.
PersistentClusterRecord BootClusterRecord(RAMReference cluster) {
  if (!BlockClusterFields(cluster).HasRecord()) return PersistentClusterRecord();
  return PersistentClusterRecord(Locator::Of(cluster).BlockPointer());
}

uint32_t HandleKeepAfterCommit(RAMReference cluster, bool commitInProgress) {
  PersistentClusterRecord record = BootClusterRecord(cluster);
  if (record.IsNil()) return 0;
  uint8_t flags = record.Flags();
  constexpr uint8_t kBoth = BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit;
  bool keep = commitInProgress ? (flags & BlockClusterFields::kKeepAfterCommit) != 0
                               : (flags & BlockClusterFields::kKeep) != 0;
  uint8_t updated = uint8_t((flags & ~kBoth) | (keep ? kBoth : 0));
  if (updated != flags) record.SetFlags(updated);
  return 0;
}

uint32_t HandleKeepAfterCommitOne(RAMReference cluster, void* commitInProgress) {
  return HandleKeepAfterCommit(cluster, *static_cast<const bool*>(commitInProgress));
}

namespace {

bool IsPackageClusterClass(uint32_t classNumber) {
  return classNumber == kPackageClusterClass.Value() || classNumber == kCodePackageClusterClass.Value() ||
         classNumber == kPatchPackageClusterClass.Value() || classNumber == kSystemPackageClusterClass.Value();
}

}  // namespace

uint32_t HandleActivityAfterCommit(RAMReference cluster, bool commitInProgress) {
  if (!commitInProgress) return 0;
  PersistentClusterRecord record = BootClusterRecord(cluster);
  if (record.IsNil() || !IsPackageClusterClass(Locator::Of(cluster).FlagsAndClass() & Locator::classMask)) return 0;
  PackageClusterRecord package(record.GetAddress());
  if (!package.ActiveUncommitted()) return 0;
  // One store: a reset after it finds the package open and nothing to do.
  package.SetPackageFlags(uint8_t((package.PackageFlags() & ~PackageClusterFields::kActiveUncommitted) |
                                  PackageClusterFields::kActive));
  return 0;
}

uint32_t HandleActivityAfterCommitOne(RAMReference cluster, void* commitInProgress) {
  return HandleActivityAfterCommit(cluster, *static_cast<const bool*>(commitInProgress));
}

// An interrupted backup or restore ------------------------------------------------------------

namespace {

bool LooksForInterruptedBackup(uint32_t reason) {
  return reason == kEmergencyShutdown || reason == kResetShutdown || reason == kBackupReason ||
         reason == kRestoreReason || reason == kRestoreSecondHalfReason;
}

bool AsksForBackupOrRestore(uint32_t reason) {
  return reason == kBackupReason || reason == kRestoreReason || reason == kRestoreSecondHalfReason;
}

// The reason an aborted backup leaves: an emergency stays one.
uint32_t ResetUnlessEmergency(uint32_t reason) { return reason == kEmergencyShutdown ? reason : kResetShutdown; }

// Status 5: the backup had only begun to prepare; it is abandoned and the
// device restarts at once.
[[noreturn]] void AbandonBackupAndReset(PowerFailSafeBackupStream stream, uint32_t resetReason) {
  {
    MaskedSection masked;
    stream.SetErrorStatus(BackupEarlyAbort);
    stream.SetBackupStatus(BackupRestoreComplete);
    stream.ClearSpaceForEarlyFirstBackupBlockLocator();
    if (resetReason != kEmergencyShutdown) EarlySetShutdownReason(kResetShutdown);
  }
  WellKnownReset(kResetClearingEnteredBoot);
}

}  // namespace

void CheckForInterruptedBackup() {
  PowerFailSafeBackupStream stream = gBackupStream();
  uint32_t resetReason = VaultShutdownReason();
  if (!LooksForInterruptedBackup(resetReason)) return;

  uint8_t status = stream.BackupStatus();
  if (status == PrepareSystemBackupPart1) AbandonBackupAndReset(stream, resetReason);

  uint32_t newReason = resetReason;
  MaskedSection masked;
  switch (status) {
    case NoBackupInProgress:
      TAVEL_CHECK_TEXT(resetReason == kEmergencyShutdown || resetReason == kResetShutdown,
                       "(resetReason == kEmergencyShutdown) || (resetReason == kResetShutdown)");
      break;
    case BackupRestoreComplete:
      stream.SetErrorStatus(BackupRestoreLateAbort);
      break;
    // A request whose restart an emergency stop overtook still has that
    // restart to come: the boot takes the request's own reason and goes on
    // with it, rather than leaving the status under way with no boot to
    // act on it (and, at 16, running on the empty temporary heap).
    case BackupTriggered:
      stream.SetBackupStatus(BackupStarted);
      newReason = kBackupReason;
      break;
    case BackupStarted:
      stream.SetErrorStatus(BackupEarlyAbort);
      stream.SetBackupStatus(BackupRestoreComplete);
      newReason = ResetUnlessEmergency(resetReason);
      break;
    case PrepareSystemBackupPart2:
    case PrepareSystemBackupPart3:
    case SystemBackupInProgress:
    case FinishSystemBackupPart1:
    case FinishSystemBackupPart2:
    case FinishSystemBackupPart3:
    case InternalSystemBackupComplete:
      stream.SetErrorStatus(BackupEarlyAbort);
      newReason = kBackupReason;
      break;
    case RestoreTriggered:
      stream.SetBackupStatus(RestoreStarted);
      newReason = kRestoreReason;
      break;
    case RestoreStarted:
      stream.SetErrorStatus(RestoreEarlyAbort);
      stream.SetBackupStatus(BackupRestoreComplete);
      newReason = kRestoreAbortedLateReason;
      break;
    case SystemRestoreTriggered:
      stream.SetBackupStatus(SystemRestoreStarted);
      newReason = kRestoreSecondHalfReason;
      break;
    case SystemRestoreStarted:
    case PrepareSystemRestore:
    case SystemRestoreInProgress:
    case FinishSystemRestore:
    case InternalSystemRestoreComplete:
    case VolumeHeaderRestored:
      stream.SetErrorStatus(BackupRestoreLateAbort);
      newReason = kRestoreSecondHalfReason;
      break;
    default:  // NormalBackup, InSystemBackup, NormalRestore and 24 on are never set
      TAVEL_CHECK_TEXT(false, "this code should never be reached");
      break;
  }
  // With nothing under way a backup or restore would overwrite the heap
  // with nothing: the boot takes it over instead.
  if ((status == NoBackupInProgress || status == BackupRestoreComplete) && AsksForBackupOrRestore(resetReason))
    newReason = kResetShutdown;
  if (newReason != resetReason) EarlySetShutdownReason(newReason);
}

// The main RAM heap ---------------------------------------------------------------------------

MainRAMHeapBranch MainRAMHeapBranchFor(uint32_t reason, uint8_t warmBoot) {
  if (reason == kBackupReason) return MainRAMHeapBranch::kSystemBackup;
  if (reason == kRestoreReason) return MainRAMHeapBranch::kPrepareRestore;
  if (reason == kRestoreSecondHalfReason) return MainRAMHeapBranch::kRestore;
  return warmBoot ? MainRAMHeapBranch::kTakeOverExisting : MainRAMHeapBranch::kCreateNew;
}

namespace {

// A backup and then a restore that both find too little room change the
// reason twice; a third round means the reason does not settle.
constexpr uint32_t kMaxHeapChoices = 3;

const MainRAMHeapMakers& MakersOf(const MainRAMHeapChoice& choice) {
  return choice.makers != nullptr ? *choice.makers : kMainRAMHeapMakers;
}

bool InRange(uint8_t status, uint8_t first, uint8_t last) { return status >= first && status <= last; }

// A backup or restore without room for a new heap: the stream records why
// and where it stands, the reason tells the repeated choice what to do, and
// the warm-boot byte is set so that it keeps (or restores) the old heap
// rather than making an empty one. The stream and the reason change
// together.
void GiveUpForWantOfRoom(const MainRAMHeapChoice& choice, uint8_t status, uint32_t reason) {
  PowerFailSafeBackupStream stream = gBackupStream();
  MaskedSection masked;
  stream.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
  stream.SetBackupStatus(status);
  EarlySetShutdownReason(reason);
  *choice.warmBoot = 1;
}

}  // namespace

void ChooseMainRAMHeap(const MainRAMHeapChoice& choice) {
  for (uint32_t round = 0; round < kMaxHeapChoices; ++round) {
    uint32_t reason = VaultShutdownReason();
    switch (MainRAMHeapBranchFor(reason, *choice.warmBoot)) {
      case MainRAMHeapBranch::kSystemBackup:
        if (SystemInternalBackup(choice)) return;
        break;
      case MainRAMHeapBranch::kPrepareRestore:
        if (PrepareForSystemInternalRestore(choice)) return;
        break;
      case MainRAMHeapBranch::kRestore:
        SystemInternalRestore(choice);
        return;
      case MainRAMHeapBranch::kTakeOverExisting:
        if (!IsOrderlyShutdownReason(reason)) choice.summary->abortingChangesNeeded = 1;
        MakersOf(choice).takeOverExisting(choice.records[kRAMVolumeIndex], *choice.summary);
        return;
      case MainRAMHeapBranch::kCreateNew:
        if (choice.mainRAMSize <= kRAMVolumeHeaderRoom)
          TAVEL_FAIL_BOOT("mainRAMSize > kRAMVolumeHeaderRoom", "main RAM has no room for a heap after its header");
        MakersOf(choice).createNew(choice.mainRAM, choice.mainRAMSize, choice.storageVolumeCluster,
                                 choice.mainRAM + kRAMVolumeHeaderRoom, choice.mainRAMSize - kRAMVolumeHeaderRoom);
        return;
    }
  }
  TAVEL_FAIL_BOOT("the shutdown reason settles on a way to make the main RAM heap",
                  "the main RAM heap could not be chosen: the shutdown reason kept changing");
}

bool SystemInternalBackup(const MainRAMHeapChoice& choice) {
  PowerFailSafeBackupStream stream = gBackupStream();
  // The final move over the heap's top, cut short, is finished on its own:
  // the heap it covers is given up and would not survive a take-over.
  if (stream.BackupStatus() == FinishSystemBackupPart3) {
    PrimordialHeapProxy proxy(choice.records[kRAMVolumeIndex].volumeBase);
    RAMHeap::FinishInterruptedWork(proxy);
  }
  uint8_t status = stream.BackupStatus();
  if (InRange(status, BackupTriggered, FinishSystemBackupPart3)) {
    MakersOf(choice).takeOverExisting(choice.records[kRAMVolumeIndex], *choice.summary);
    if (!choice.records[kRAMVolumeIndex].volumeOK || MainRAMHeap().IsNil())
      TAVEL_FAIL_BOOT("volumes[kRAMVolumeIndex].volumeOK",
                      "the main RAM heap could not be taken over to be backed up");
    MainRAMHeap().EarlyDeleteNonKeepBlocks(choice.summary->DeleteUncommitted());
    // Without room for its first block the backup gave up with the heap
    // whole: the heap taken over is the main heap.
    if (!HeapBackup(MainRAMHeap()) && stream.BackupStatus() == BackupRestoreComplete) return true;
  }
  if (stream.BackupStatus() != InternalSystemBackupComplete)
    TAVEL_FAIL_BOOT("backup status == InternalSystemBackupComplete",
                    "a backup at boot found its stream in a state it cannot continue from");

  // The stream's data lies at the top of main RAM, from its final block on.
  Address data = stream.FinalBackupDataBlockHeader();
  Address heapStart = choice.mainRAM + kRAMVolumeHeaderRoom;
  Address end = choice.mainRAM + choice.mainRAMSize;
  bool dataInMainRAM = data >= heapStart && data <= end;
  uint32_t room = dataInMainRAM ? data - heapStart : 0;
  if (room >= kMinimumNewHeapRoom) {
    MakersOf(choice).createNew(choice.mainRAM, choice.mainRAMSize, choice.storageVolumeCluster, heapStart, room);
    return true;
  }
  // The backup's data is restored again.
  GiveUpForWantOfRoom(choice, SystemRestoreStarted, kRestoreSecondHalfReason);
  return false;
}

bool PrepareForSystemInternalRestore(const MainRAMHeapChoice& choice) {
  PowerFailSafeBackupStream stream = gBackupStream();
  uint32_t backupSize = stream.BackupSize();
  // The backup and its overhead must fit before the room is computed: a
  // size from a card larger than main RAM would otherwise wrap.
  bool fits = backupSize <= choice.mainRAMSize && choice.mainRAMSize - backupSize >= kRestoreOverhead;
  // A heap ends on a double word; a size from a card need not.
  uint32_t room = fits ? (choice.mainRAMSize - backupSize - kRestoreOverhead) & ~7u : 0;
  if (room >= kMinimumNewHeapRoom) {
    Address heapStart = choice.mainRAM + kRAMVolumeHeaderRoom;
    MakersOf(choice).createNew(choice.mainRAM, choice.mainRAMSize, choice.storageVolumeCluster, heapStart, room);
    return true;
  }
  // The old heap is taken over again.
  GiveUpForWantOfRoom(choice, BackupRestoreComplete, kRestoreAbortedEarlyReason);
  return false;
}

void SystemInternalRestore(const MainRAMHeapChoice& choice) {
  PowerFailSafeBackupStream stream = gBackupStream();
  if (InRange(stream.BackupStatus(), SystemRestoreTriggered, FinishSystemRestore)) {
    // The stream's block must lie in main RAM above the volume's header
    // before anything is written after it.
    Address data = stream.FinalBackupDataBlockHeader();
    Address heapStart = choice.mainRAM + kRAMVolumeHeaderRoom;
    if (data <= heapStart || data >= choice.mainRAM + choice.mainRAMSize || !data.IsAligned(8))
      TAVEL_FAIL_BOOT("the backup stream lies in main RAM", "the heap could not be restored: its backup stream is missing");
    if (!HeapRestore(choice.mainRAM, MainRAMHeapHolder()))
      TAVEL_FAIL_BOOT("the backup stream can be read", "the heap could not be restored: its backup stream is damaged");
  }
  if (stream.BackupStatus() == InternalSystemRestoreComplete) {
    InitRAMVolumeHeader(choice.mainRAM, choice.mainRAMSize, stream.MyRAMHeap(),
                        RAMReference(stream.StorageVolumeClusterLocator()));
    stream.SetBackupStatus(VolumeHeaderRestored);
  }
  stream.SetBackupStatus(BackupRestoreComplete);
  MakersOf(choice).takeOverRestored(choice.records[kRAMVolumeIndex]);
}

// Card volumes -------------------------------------------------------------------------------

void CheckCardsPresent(uint8_t warmBoot, IntegrationVolumeRecord* records, uint32_t* count) {
  if (!warmBoot) return;
  for (uint32_t slot = 1; slot <= kCardSlotCount && *count < kMaxIntegrationVolumes; ++slot) {
    IntegrationVolumeRecord& record = records[*count];
    if (CardVolumeHeaderBaseIfMatching(&record.volumeBase, slot) && ShouldAttemptReintegrationOnCardFlag(slot)) {
      record.volumeCardSlotNumber = int32_t(slot);
      ++*count;
    }
  }
}

void CleanUpIfNotIntegratedSucessfully(IntegrationVolumeRecord* records, IntegrationVolumeProxy* proxies,
                                       uint32_t count) {
  for (IntegrationVolumeProxy* proxy = proxies; proxy != nullptr; proxy = proxy->Next())
    if (!proxy->InitOK() && proxy->VolumeRecord() != nullptr) proxy->VolumeRecord()->volumeOK = 0;
  for (uint32_t index = kFirstCardVolumeIndex; index < count && index < kMaxIntegrationVolumes; ++index) {
    IntegrationVolumeRecord& record = records[index];
    if (record.volumeOK) continue;
    DeleteRoster(VolumeRoster(record.volumeRoster));
    record.volumeRoster = kNilAddress;
    SetFailedToIntegrateCardSlot(uint32_t(record.volumeCardSlotNumber));
  }
}

void CheckMainVolumesIntegrated(const IntegrationVolumeRecord* records, uint8_t warmBoot) {
  bool ramOK = records[kRAMVolumeIndex].volumeOK != 0;
  bool romOK = records[kROMVolumeIndex].volumeOK != 0;
  if (ramOK && romOK) return;
  TAVEL_CHECK_TEXT(ramOK, "volumes[kRAMVolumeIndex].volumeOK");
  TAVEL_CHECK_TEXT(romOK, "volumes[kROMVolumeIndex].volumeOK");
  if (!warmBoot)
    TAVEL_FAIL_BOOT(ramOK ? "volumes[kROMVolumeIndex].volumeOK" : "volumes[kRAMVolumeIndex].volumeOK",
                    ramOK ? "the main ROM volume could not be integrated, even by a cold boot"
                          : "the main RAM volume could not be integrated, even by a cold boot");
  EarlySetShutdownReason(kRestoreAbortedLateReason);
  WellKnownReset(kResetKeepingVault);
}

// Containers ---------------------------------------------------------------------------------

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

void SetVolumeRosterAddress(RAMReference device, Address roster) {
  if (Object_HasObject(device.Value())) Send(device, kSetVolumeRosterAddressOperation, Arguments(roster.Value()));
}

// The roster of the integrated volume in the card's slot; nil when the slot
// holds none (or the card names no slot).
VolumeRoster RosterOfCardVolume(RAMReference card) {
  RAMReference slot(Send(card, kStorageCardSlotOperation));
  if (!Object_HasObject(slot.Value())) return VolumeRoster();
  Address base = CardVolumeHeaderBase(Send(slot, kCardSlotNumberOperation));
  return base.IsNil() ? VolumeRoster() : FindVolumeRosterByVolumeBase(base);
}

}  // namespace

void FinishCreatingContainers() {
  SetVolumeRosterAddress(iInternalMemory, mainRAMVolumeRoster);
  SetVolumeRosterAddress(iInternalROMMemory, mainROMVolumeRoster);
  if (Object_HasObject(iStorageCards.Value())) {
    uint32_t count = Send(iStorageCards, kCountOperation);
    for (uint32_t i = 1; i <= count;) {
      RAMReference card(Send(iStorageCards, kAtOperation, Arguments(i)));
      VolumeRoster roster = Object_HasObject(card.Value()) ? RosterOfCardVolume(card) : VolumeRoster();
      if (!roster.IsNil()) {
        roster.SetContainer(card);
        SetVolumeRosterAddress(card, roster.GetAddress());
        ++i;
        continue;
      }
      Send(iStorageCards, kRemoveAtOperation, Arguments(i));
      if (Object_HasObject(card.Value())) Intrinsic(kDestroyIntrinsic, card.Value());
      --count;
    }
  }
  bool newItemsPlaced = Object_HasObject(iNewItemsGoHere.Value()) && Send(iNewItemsGoHere, kActiveOperation) != 0;
  if (!newItemsPlaced && Object_HasObject(iInternalMemory.Value()))
    Send(iInternalMemory, kSetContainsNewObjectsOperation, Arguments(1));
}

void AttachRosterWithContainer(RAMReference container, RAMVolumeRoster roster) {
  roster.SetContainer(container);
  SetVolumeRosterAddress(container, roster.GetAddress());
  FinishInitializingStorageVolumeCluster(roster.VolumeCluster(), roster, RAMHeap(roster.GetHeap().GetAddress()), true);
  if (Object_HasObject(iStorageCards.Value())) Send(iStorageCards, kAddUniqueOperation, Arguments(container.Value()));
}

// Locators for the ROM's pages and the abbreviated-class list ---------------------------------

void ReserveLocatorsForROMPages(IntegrationROMVolumeProxy* mainROM) {
  if (mainROM == nullptr || mainROM->NumLocatorPages() <= 1) return;
  RAMHeap heap = MainRAMHeap();
  if (heap.IsNil() || heap.ClusterList().IsNil()) return;
  LocatorPageDirectory directory = DirectoryOf(heap);
  Locator list = Locator::Of(heap.ClusterList());
  RAMReference owner = directory.PageDirectoryEntryFromIndex(directory.PageIndexFromLocator(list)).Cluster();
  directory.AddClusterPages(owner, mainROM->NumLocatorPages() - 1, Locator::kReserved, Locator::kGenerationNone);
}

namespace {

inline constexpr ClassNumber kWeakObjectListClass{1127};
inline constexpr uint32_t kAbbreviatedClassListFlags = 0x08100000;

}  // namespace

bool SystemClassLocatorsReadable() {
  const uint64_t m = ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass));
  const uint64_t n = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
  RAMReference first(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset));
  if (first.IsNil()) return m == 0 && n == 0;
  const uint64_t bytes = (2 * n + m) * Locator::size;
  if (bytes == 0) return true;
  return bytes <= 0xFFFFFFFFu && Board::AddressSpace::IsCommittedRange(LocatorAddressOf(first), uint32_t(bytes));
}

RAMReference CreateMainAbbreviatedClassList() {
  const uint32_t m = ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass));
  const uint32_t n = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
  RAMReference first(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset));
  RAMReference list =
      MainRAMHeap().NewRelocatableBlock(4 + 4 * m, kAbbreviatedClassListFlags, transientCluster, kWeakObjectListClass);
  if (list.IsNil()) return nilObject;
  Address data = Locator::Of(list).BlockPointer();
  Board::Store32(data, uint32_t(weakObjectWord) << 24 | m);
  // The system package's compiled locators run: n unlinked classes, n
  // linked classes, then one abbreviated class per class of the main ROM.
  const Address firstAbbreviated = LocatorAddressOf(first) + 2 * Locator::size * n;
  for (uint32_t c = 1; c <= m; ++c) {
    Address locator = firstAbbreviated + Locator::size * (c - 1);
    bool holdsObject = false;
    if (!first.IsNil()) {
      Locator::ObjectKind kind = Locator::KindOf(Board::Load32(locator));
      holdsObject = kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
    }
    Board::Store32(data + 4 * c, holdsObject ? ReferenceOfLocator(locator).Value() : nilObject.Value());
  }
  Object_SetAbbreviatedClassList(list);
  return list;
}

