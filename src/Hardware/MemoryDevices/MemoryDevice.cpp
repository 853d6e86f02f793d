/*
 * Answers for a memory device's flags, sizes and copying, and does the card side of a full backup
 * and restore. Most answers start at the volume roster the device names; without a RAM roster
 * there is no heap, and the device counts as not writable. A backup finds its card by the slot
 * number in the across-boot parameters and stores the image in a new package there; a restore
 * finds that package by name and hands its bytes to the backup stream. Errors travel in the
 * stream's status to the Finish functions. The tables at the end bind the functions to code words
 * and names.
 */
#include "Hardware/MemoryDevices/MemoryDevice.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/CopyToContainerDevice.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"

#include <vector>

#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/AcrossBootParameters.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/FullBackupRestore.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/BackupPackageContents.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Hardware/MemoryDevices/MemoryDevicesCodeWords.h"

namespace {

// A damaged device can name a roster anywhere: one outside memory is none.
Address RosterOf(RAMReference device) {
  const Address roster(uint32_t(ObjectMethod(device.Value(), kVolumeRosterAddressOperation)));
  // The range covers the whole roster, since callers go on to read its kind, heap and volume
  // bounds.
  if (roster.IsNil() || !Board::AddressSpace::IsCommittedRange(roster, ::VolumeRoster::size)) return Address();
  return roster;
}
bool Flag(RAMReference device, uint32_t flag) { return VolumeMemoryFlag(RosterOf(device), flag); }
void SetFlag(RAMReference device, uint32_t flag, bool on) { SetVolumeMemoryFlag(RosterOf(device), flag, on); }

// The heap of a writable device, nil for a ROM one.
RAMHeap WritableHeap(RAMReference device) {
  Address roster = RosterOf(device);
  // A nil heap is this code's sign for "not writable": callers test IsNil before they use the
  // result.
  if (roster.IsNil() || ::VolumeRoster(roster).Kind() != kRAMRoster) return RAMHeap(Address());
  return RAMHeap(::VolumeRoster(roster).GetHeap().GetAddress());
}

}  // namespace

bool MemoryDevice_LowOnMemory(RAMReference self) {
  // Two sources count: the object's own answer and the volume's flag. The setter below writes just
  // the volume's flag.
  return ::MemoryDevice_LowOnMemory(self.Value()) || Flag(self, kVolumeLowOnMemory);
}
void MemoryDevice_SetLowOnMemory(RAMReference self, bool on) { SetFlag(self, kVolumeLowOnMemory, on); }
bool MemoryDevice_OutOfMemory(RAMReference self) { return Flag(self, kVolumeOutOfMemory); }
void MemoryDevice_SetOutOfMemory(RAMReference self, bool on) { SetFlag(self, kVolumeOutOfMemory, on); }
bool MemoryDevice_PendingLowOnMemory(RAMReference self) { return Flag(self, kVolumePendingLowOnMemory); }
void MemoryDevice_SetPendingLowOnMemory(RAMReference self, bool on) { SetFlag(self, kVolumePendingLowOnMemory, on); }

void MemoryDevice_HandlePendingLowOnMemory(RAMReference self) {
  // Low is set before pending is cleared, so at no point between the two calls are both flags off.
  MemoryDevice_SetLowOnMemory(self, true);
  MemoryDevice_SetPendingLowOnMemory(self, false);
}

// Answers true on the call that turns pending into low; a second call finds the pending flag
// cleared and answers false.
bool MemoryDevice_CheckPendingLowOnMemoryOften(RAMReference self) {
  if (!MemoryDevice_PendingLowOnMemory(self)) return false;
  MemoryDevice_HandlePendingLowOnMemory(self);
  return true;
}

void MemoryDevice_HandlePendingOutOfMemory(RAMReference self) {
  // Being out of memory includes being low. A device that is neither low nor pending is made
  // pending here, and the next statement turns that into low. One that is already low with nothing
  // pending passes both statements unchanged.
  if (!MemoryDevice_LowOnMemory(self) && !MemoryDevice_PendingLowOnMemory(self))
    MemoryDevice_SetPendingLowOnMemory(self, true);
  if (MemoryDevice_PendingLowOnMemory(self)) MemoryDevice_HandlePendingLowOnMemory(self);
  // The heap gives its last reserve up only while its volume is out of
  // memory, so the state is set first.
  MemoryDevice_SetOutOfMemory(self, true);
  RAMHeap heap = WritableHeap(self);
  // A device without a RAM roster has no reserve to release; its flags have been handled by then
  // all the same.
  if (!heap.IsNil()) heap.ReleaseOutOfMemoryBuffer();
}

// Takes the two reserves back in order, the out-of-memory one first, and clears each flag once its
// reserve is there. The answer is true when the low-memory reserve was allocated in this very call
// and no low-memory state was pending.
bool MemoryDevice_AttemptMemoryRecoveryIn(RAMReference self) {
  RAMHeap heap = WritableHeap(self);
  if (heap.IsNil()) return false;
  // Without this reserve both flags stay as they are, and a later call can try again.
  if (!heap.OutOfMemoryBufferAvailable() && !heap.AllocateOutOfMemoryBuffer()) return false;
  MemoryDevice_SetOutOfMemory(self, false);
  bool reservedAgain = false;
  if (!heap.LowOnMemoryBufferAvailable()) {
    // A failure here leaves the device halfway: no longer out of memory, but still low.
    if (!heap.AllocateLowOnMemoryBuffer()) return false;
    reservedAgain = true;
  }
  MemoryDevice_SetLowOnMemory(self, false);
  // A pending low state is dropped, since the reserve is back, but the recovery is not reported to
  // the caller.
  if (MemoryDevice_PendingLowOnMemory(self)) {
    MemoryDevice_SetPendingLowOnMemory(self, false);
    return false;
  }
  return reservedAgain;
}

RAMHeap MemoryDevice_WritableHeap(RAMReference self) { return WritableHeap(self); }

bool MemoryDevice_Writeable(RAMReference self) { return !WritableHeap(self).IsNil(); }

bool MemoryDevice_WriteProtected(RAMReference self) {
  // The class is tested first because the slot operation is asked of storage cards alone; another
  // device, or a card without a slot object, counts as not protected.
  if (!Object_Implements(self, kStorageCardClass)) return false;
  const RAMReference slot(uint32_t(ObjectMethod(self.Value(), kStorageCardSlotOperation)));
  if (!Object_HasObject(slot.Value())) return false;
  // Reads the level from the hardware by slot number, so the answer follows the switch and not a
  // remembered state.
  return CardWriteProtectedHardwareLevel(uint32_t(ObjectMethod(slot.Value(), operation_SlotNumber)));
}

bool MemoryDevice_HandlesCopying(RAMReference self) {
  // CopyToContainerDevice asks this before it writes anything, so a low device refuses a copy at
  // the start.
  return MemoryDevice_Writeable(self) && !MemoryDevice_WriteProtected(self) && !MemoryDevice_LowOnMemory(self);
}

bool MemoryDevice_HandlesBackups(RAMReference self) {
  // Internal memory is what a full backup saves, so it is ruled out as the place to put one.
  return MemoryDevice_HandlesCopying(self) && self.Value() != iInternalMemory.Value();
}

void MemoryDevice_AppendAvailablePackages(RAMReference self, RAMReference list) {
  if (!Object_HasObject(gAllPackagesList.Value()) || !Object_HasObject(list.Value())) return;
  const RAMHeap heap = WritableHeap(self);
  // Internal ROM has no writable heap to compare, so its packages are recognised by asking each
  // one; for other devices the package's heap must be the device's own. A device that is neither
  // ROM nor writable gets nothing added.
  const bool rom = self.Value() == iInternalROMMemory.Value();
  for (uint32_t i = 1; i <= FixedList_Count(gAllPackagesList); ++i) {
    const RAMReference package = ObjectList_At(gAllPackagesList, i);
    if (!Object_HasObject(package.Value())) continue;
    const bool here = rom ? ObjectMethod(package.Value(), operation_IsROMPackage) != 0
                          : !heap.IsNil() && PackageCluster_Heap(package).GetAddress() == heap.GetAddress();
    if (here) ObjectMethod(list.Value(), operation_AddTo, Arguments(package.Value()));
  }
}

// The first argument, left unnamed, plays no part: the package is reached from the box through its
// content. The result is nil when a link is missing or the copy fails.
RAMReference MemoryDevice_CopyBetweenContainerDevices(RAMReference, RAMReference target, RAMReference box) {
  if (!Object_HasObject(box.Value())) return nilObject;
  const RAMReference content(uint32_t(ObjectMethod(box.Value(), operation_Content)));
  if (!Object_HasObject(content.Value())) return nilObject;
  // May be nil; CopyToContainerDevice checks the package itself.
  const RAMReference package(uint32_t(ObjectMethod(content.Value(), operation_AdaptedPackage)));
  return CopyToContainerDevice(package, target);
}

bool MemoryDevice_PreflightAnnouncement(RAMReference self, uint32_t bytes) {
  // A request for exactly the free bytes still fits.
  if (bytes <= MemoryDevice_TotalFreeBytes(self)) return false;
  if (Object_HasObject(iPCCardOutOfMemory.Value())) ObjectMethod(iPCCardOutOfMemory.Value(), kAnnounceOperation);
  // True means refused, also when there was no announcement object to show.
  return true;
}

void MemoryDevice_SetContainsNewObjects(RAMReference self, bool contains) {
  ::MemoryDevice_SetContainsNewObjects(self.Value(), contains);
}

// The memory figures ---------------------------------------------------------------------------

namespace {

// Empty pages hold nothing but free locators; in the others a deleted
// locator is as free as a free one.
uint32_t FreeLocatorBytes(RAMHeap heap) {
  // With 2 empty pages, 5 free and 3 deleted locators elsewhere, the result is (2 *
  // kLocatorsPerPage + 8) * Locator::size.
  LocatorStatisticParams counts;  // no cluster: every page of the heap
  DirectoryOf(heap).LocatorStatistics(&counts);
  return (counts.numPages * kLocatorsPerPage + counts.numFree + counts.numDeleted) * Locator::size;
}

// Asks through the device's operation and not by a direct call, so a class with its own way of
// counting is respected.
uint32_t Figure(RAMReference device, OperationNumber operation) {
  return uint32_t(ObjectMethod(device.Value(), operation));
}

}  // namespace

uint32_t MemoryDevice_TotalFreeBytes(RAMReference self) {
  const RAMHeap heap = WritableHeap(self);
  // Purgeable bytes count as free, since the heap can get them back.
  return heap.IsNil() ? 0 : heap.FreeSpace() + heap.PurgeableSpace();
}

uint32_t MemoryDevice_TotalSize(RAMReference self) {
  const Address roster = RosterOf(self);
  if (roster.IsNil()) return 0;
  const RAMHeap heap = WritableHeap(self);
  // The size of a RAM device runs from its locator array to the heap's end; other devices use the
  // volume bounds in the roster.
  if (!heap.IsNil()) return heap.HeapEnd() - heap.LocatorArray();
  return ::VolumeRoster(roster).VolumeEnd() - ::VolumeRoster(roster).VolumeBase();
}

uint32_t MemoryDevice_DisplayedTotalFreeBytes(RAMReference self) {
  // A low device shows nothing free even when some bytes are left, and the kilobyte and percentage
  // figures follow from this one.
  if (MemoryDevice_LowOnMemory(self)) return 0;
  const RAMHeap heap = WritableHeap(self);
  return Figure(self, kTotalFreeBytesOperation) + (heap.IsNil() ? 0 : FreeLocatorBytes(heap));
}

// Rounds down: 2047 bytes show as 1.
uint32_t MemoryDevice_TotalFreeKBytes(RAMReference self) { return MemoryDevice_DisplayedTotalFreeBytes(self) / 1024; }

uint32_t MemoryDevice_PercentUsed(RAMReference self) {
  return PercentUsedOf(Figure(self, kTotalSizeOperation), MemoryDevice_DisplayedTotalFreeBytes(self));
}

uint32_t MemoryDevice_BytesNeededToRecoverFromLowMemory(RAMReference self) {
  const RAMHeap heap = WritableHeap(self);
  if (heap.IsNil() || !MemoryDevice_LowOnMemory(self)) return 0;
  const uint32_t needed = heap.BytesNeededToRecoverLowOnMemoryBuffer();
  // The test keeps the unsigned subtraction from wrapping. If 8000 bytes are needed and 3000 are
  // free, 5000 are still to be found; with 9000 free the answer is 0.
  return needed > heap.FreeSpace() ? needed - heap.FreeSpace() : 0;
}

// The card side of a full backup ---------------------------------------------------------------

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPCCardOutOfMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardNoLongerLowOnMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupPCCardStolen;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRestorePCCardStolen;

namespace {

constexpr ClassNumber kBufferClass{35};
constexpr uint32_t kBackupDataOffset = _BackupPackageContents_backupData_fixedOffset_;
constexpr OperationNumber kAnnouncementRetractOperation{0x3ee};

void Notify(RAMReference announcement, OperationNumber operation) {
  // An announcement with no object behind it is skipped, so callers pass the globals without
  // testing them.
  if (Object_HasObject(announcement.Value())) ObjectMethod(announcement.Value(), operation);
}

RAMReference SlotOf(RAMReference card) {
  return RAMReference(uint32_t(ObjectMethod(card.Value(), kStorageCardSlotOperation)));
}

// A package's internal name is 8-bit: a unit beyond that is kept as '?',
// the same way for the name written and the name looked for.
std::string InternalNameOf(const std::u16string& name) {
  std::string bytes;
  // "A" followed by U+0416 becomes "A?". A zero unit becomes '?' too, so the name cannot end early
  // once it is stored as a zero-terminated string.
  for (char16_t unit : name) bytes.push_back(unit != 0 && unit < 0x100 ? char(unit) : '?');
  return bytes;
}

RAMReference ContentsOf(RAMReference package) {
  return RAMReference(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
}

// The last backup package of the card's heap with the name, nil when none.
RAMReference FindBackupPackage(RAMHeap cardHeap, const std::string& name) {
  if (!Object_HasObject(gAllPackagesList.Value())) return nilObject;
  // Counting down finds the last match first. The index starts at the count and stops below 1, so
  // an empty list runs no pass.
  for (uint32_t i = FixedList_Count(gAllPackagesList); i >= 1; --i) {
    const RAMReference package = ObjectList_At(gAllPackagesList, i);
    if (!Object_HasObject(package.Value()) || PackageCluster_Heap(package).GetAddress() != cardHeap.GetAddress())
      continue;
    const RAMReference contents = ContentsOf(package);
    // The class is checked before the name, so an ordinary package on the card with the same name
    // is passed over.
    if (Object_HasObject(contents.Value()) && Object_ClassNumberOfObject(contents) == kBackupPackageContentsClass &&
        InternalPackageNameBytes(package) == name)
      return package;
  }
  return nilObject;
}

void StoreBytes(Address to, const uint8_t* bytes, uint32_t count) {
  // The target is an address on the board and not a host pointer, so each byte goes through
  // Store8.
  for (uint32_t k = 0; k < count; ++k) Board::Store8(to + k, bytes[k]);
}

// The image of the stream in a new buffer near the package.
RAMReference MakeBackupImage(RAMReference package) {
  PowerFailSafeBackupStream stream = gBackupStream();
  const uint32_t size = stream.DataSize();
  // The buffer holds the system header followed directly by the stream's data; PerformFullRestore
  // relies on this layout when it skips the header.
  const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, package, kBackupSystemHeaderSize + size);
  if (buffer.IsNil()) Fail(iCannotAllocateMemory);
  const BackupSystemHeader header = SetupBackupHeader(CurrentBackupSystemFacts(kBackupBuildVersion));
  // The data passes through host memory: the stream fills this vector, and StoreBytes then moves
  // it behind the header.
  std::vector<uint8_t> bytes(size);
  stream.CopyBackupToBuffer(bytes.data());
  const Address image = Object_PeekExtra(buffer);
  StoreBytes(image, header.data(), kBackupSystemHeaderSize);
  StoreBytes(image + kBackupSystemHeaderSize, bytes.data(), size);
  // The size noted here is that of the data alone, without the header.
  stream.SetBackupSize(size);
  return buffer;
}

// The backup package, named, filled and finished on the card.
void WriteBackupPackage(RAMReference card, RAMReference* package) {
  *package = PackageCluster_BeginCreatePackage(kPackageClusterClass, card, kBackupPackageContentsClass);
  if (package->IsNil()) Fail(iCannotAllocateMemory);
  const std::string name = InternalNameOf(TheAcrossBootParameters().BackupPackageName());
  // The extra byte is the name's terminating zero.
  Object_AppendBytes(*package, reinterpret_cast<const uint8_t*>(name.c_str()), uint32_t(name.size() + 1));
  const RAMReference buffer = MakeBackupImage(*package);
  // The image is linked into the contents before the package is finished by the last call.
  WriteWordField(ContentsOf(*package), kBackupDataOffset, buffer.Value());
  ObjectMethod(package->Value(), kEndCreatePackageOperation);
}

}  // namespace

void MemoryDevice_ReinitializeClass(ClassNumber classNumber) {
  ClassMethod(classNumber, kContinueBackupRestoreClassOperation);
}

void MemoryDevice_PerformFullBackup(ClassNumber classNumber) {
  // The inherited part runs first; what follows adds the card's share.
  InheritedClassMethod(kMemoryDeviceClass, classNumber, kPerformFullBackupClassOperation);
  PowerFailSafeBackupStream stream = gBackupStream();
  const RAMReference card = FindBackupStorageCard(TheAcrossBootParameters().BackupCardSlotNumber());
  if (card.IsNil()) {
    // A card that is gone is noted in the stream and not raised; FinishFullBackup announces it
    // later.
    stream.SetErrorStatus(PCCardStolen);
    return;
  }
  RAMReference package;
  // The package lives outside the Try, so it can be undone whichever step failed. When the
  // creation itself gave nothing, it is still nil and there is nothing to undo.
  const RAMReference failure = Try([&] { WriteBackupPackage(card, &package); });
  if (failure.IsNil()) return;
  if (!package.IsNil()) PackageCluster_FailCreatePackage(package);
  // The cause is told apart by the card's own flag: if the card is out of memory the card is
  // named, and any other failure is put down to main memory. The status must be set before Fail,
  // which leaves the function.
  stream.SetErrorStatus(MemoryDevice_OutOfMemory(card) ? BackupCaughtCannotAllocatePCcardMemory
                                                       : BackupCaughtCannotAllocateMainMemory);
  Fail(failure);
}

void MemoryDevice_PerformFullRestore(ClassNumber classNumber) {
  InheritedClassMethod(kMemoryDeviceClass, classNumber, kPerformFullRestoreClassOperation);
  PowerFailSafeBackupStream stream = gBackupStream();
  const AcrossBootParameters parameters = TheAcrossBootParameters();
  const RAMReference card = FindBackupStorageCard(parameters.BackupCardSlotNumber());
  if (card.IsNil()) {
    stream.SetErrorStatus(PCCardStolen);
    return;
  }
  // The name goes through the same 8-bit conversion as when the package was written, so names with
  // units beyond 8 bits still match.
  const RAMReference package = FindBackupPackage(WritableHeap(card), InternalNameOf(parameters.BackupPackageName()));
  const RAMReference contents = package.IsNil() ? nilObject : ContentsOf(package);
  // Each link is looked up only when the one before it exists, so a missing package ends as a nil
  // buffer and meets the check below.
  const RAMReference buffer = contents.IsNil() ? nilObject : RAMReference(ReadWordField(contents, kBackupDataOffset));
  // The size the restore was asked for is the image's: anything else is not
  // the image that was checked.
  const uint32_t size = stream.BackupSize();
  // The lower bound also protects the subtraction that follows: a size below the header's would
  // wrap to a huge count.
  if (!Object_HasObject(buffer.Value()) || size < kBackupSystemHeaderSize || Object_ExtraSize(buffer) != size) {
    stream.SetErrorStatus(BackupCaughtUnknownException);
    return;
  }
  std::vector<uint8_t> bytes(size - kBackupSystemHeaderSize);
  // Copies from behind the header, as CopyBufferToBackup is given the data alone.
  Board::ReadBytes(Object_PeekExtra(buffer) + kBackupSystemHeaderSize, bytes.data(), uint32_t(bytes.size()));
  const Address ramEnd = VolumeRoster(mainRAMVolumeRoster).VolumeEnd();
  if (!stream.CopyBufferToBackup(MainRAMHeap(), bytes.data(), uint32_t(bytes.size()), ramEnd))
    stream.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
}

void MemoryDevice_FinishFullBackup(ClassNumber classNumber) {
  // Read before the inherited call, so the tests below use the status the backup left, whatever
  // finishing does to the stream.
  const uint32_t error = gBackupStream().ErrorStatus();
  InheritedClassMethod(kMemoryDeviceClass, classNumber, kFinishFullBackupClassOperation);
  // The status is tested bit by bit, so more than one error can be acted on.
  if (error & BackupCaughtCannotAllocatePCcardMemory) {
    Notify(iCardNoLongerLowOnMemory, kAnnouncementRetractOperation);
    // The card is looked up again because it may have been taken out since the failure; in that
    // case the stolen-card announcement replaces the out-of-memory one.
    const bool cardThere = !FindBackupStorageCard(TheAcrossBootParameters().BackupCardSlotNumber()).IsNil();
    Notify(cardThere ? iPCCardOutOfMemory : iBackupPCCardStolen, kAnnounceOperation);
  }
  if (error & PCCardStolen) Notify(iBackupPCCardStolen, kAnnounceOperation);
}

void MemoryDevice_FinishFullRestore(ClassNumber classNumber) {
  // Taken before the inherited finish, as in FinishFullBackup. A missing card is the one error
  // announced here.
  const uint32_t error = gBackupStream().ErrorStatus();
  InheritedClassMethod(kMemoryDeviceClass, classNumber, kFinishFullRestoreClassOperation);
  if (error & PCCardStolen) Notify(iRestorePCCardStolen, kAnnounceOperation);
}

void MemoryDevice_RunAllHousekeepers(ClassNumber) {
  // The devices are gathered before any housekeeper runs, so a change to the card list meanwhile
  // does not disturb the walk. Internal memory comes first, then the cards from last to first.
  std::vector<RAMReference> devices{iInternalMemory};
  if (Object_HasObject(iStorageCards.Value()))
    for (uint32_t i = FixedList_Count(iStorageCards); i >= 1; --i) devices.push_back(ObjectList_At(iStorageCards, i));
  for (RAMReference device : devices) {
    // Tested when its turn comes, since an earlier housekeeper may have run in between.
    if (!Object_HasObject(device.Value())) continue;
    const RAMHeap heap = WritableHeap(device);
    if (!heap.IsNil()) heap.RunHousekeepersOnHeap();
  }
}

RAMReference FindBackupStorageCard(uint32_t slotNumber) {
  if (!Object_HasObject(iCardSlots.Value()) || !Object_HasObject(iStorageCards.Value())) return nilObject;
  // Slot numbers start at 1. PrepareBootParameters stores 0 for a card whose slot is not listed,
  // and that number finds no card here.
  if (slotNumber < 1 || slotNumber > FixedList_Count(iCardSlots)) return nilObject;
  const RAMReference slot = ObjectList_At(iCardSlots, slotNumber);
  for (uint32_t i = FixedList_Count(iStorageCards); i >= 1; --i) {
    const RAMReference card = ObjectList_At(iStorageCards, i);
    // Cards are matched by the identity of their slot object, searching from the end of the list.
    if (Object_HasObject(card.Value()) && SlotOf(card) == slot) return card;
  }
  return nilObject;
}

void PrepareBootParameters(RAMReference storageCard, const std::u16string& packageName) {
  const AcrossBootParameters parameters = TheAcrossBootParameters();
  // Stays 0 when the card's slot is not in the list; otherwise it becomes the slot's index,
  // counted from 1, and stops the search.
  uint16_t position = 0;
  const RAMReference slot = SlotOf(storageCard);
  if (Object_HasObject(iCardSlots.Value()))
    for (uint32_t i = 1; i <= FixedList_Count(iCardSlots) && position == 0; ++i)
      if (ObjectList_At(iCardSlots, i) == slot) position = uint16_t(i);
  // These two values are what PerformFullBackup and PerformFullRestore later use to find the card
  // and the package.
  parameters.SetBackupCardSlotNumber(position);
  parameters.SetBackupPackageName(packageName);
}

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadBackupPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupIncompatible;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughMemoryToRestore;

namespace {

bool Answers(RAMReference object, OperationNumber operation) { return ObjectMethod(object.Value(), operation) != 0; }

// True, with the refusal, when one of the checks fails.
bool Refused(RAMReference contents, RestoreRefusal* refusal) {
  // The order matters: the object and its class are checked before any question is put to it, and
  // a corrupted backup is reported as bad before its compatibility or size is asked. The first
  // failing check decides the refusal.
  if (!Object_HasObject(contents.Value()) || Object_ClassNumberOfObject(contents) != kBackupPackageContentsClass ||
      Answers(contents, kBackupCorruptedOperation))
    *refusal = RestoreRefusal::kBadBackupPackage;
  else if (!Answers(contents, kIsBackupCompatibleOperation))
    *refusal = RestoreRefusal::kBackupIncompatible;
  else if (!Answers(contents, kBackupFitsInMemoryOperation))
    *refusal = RestoreRefusal::kNotEnoughMemoryToRestore;
  else
    return false;
  return true;
}

std::u16string WideName(const std::string& bytes) {
  std::u16string name;
  // The step through uint8_t keeps bytes above 0x7F from being sign-extended: 0xE9 becomes U+00E9.
  // InternalNameOf turns the result back into the same byte.
  for (char c : bytes) name.push_back(char16_t(uint8_t(c)));
  return name;
}

}  // namespace

RestoreRefusal Storeroom_PerformRestore(RAMReference storageCard, RAMReference package) {
  const RAMReference contents = Object_HasObject(package.Value()) ? ContentsOf(package) : nilObject;
  RestoreRefusal refusal{};
  if (Refused(contents, &refusal)) {
    // Indexed by the refusal's value, so the order here must follow that of the RestoreRefusal
    // values.
    static constexpr RAMReference* kAnnouncements[] = {&iBadBackupPackage, &iBackupIncompatible,
                                                        &iNotEnoughMemoryToRestore};
    Notify(*kAnnouncements[uint32_t(refusal)], kAnnounceOperation);
    return refusal;
  }
  // The card and the name must be stored before the restore is requested, because the request
  // restarts and local values are lost.
  PrepareBootParameters(storageCard, WideName(InternalPackageNameBytes(package)));
  ClassMethod(kMemoryDeviceClass, kInitFullRestoreClassOperation,
              Arguments(BackupPackageContents_ImageSize(contents)));
  return refusal;  // not reached: the request restarts
}

namespace {

// Remembers how many shelves were asked for, and the card and slot of the latest request, until
// the record is reset.
TAVEL_SYSTEM_GLOBAL constinit StoreroomShelfRecord gShelves;

}  // namespace

void StorageCard_CreateStoreroomShelfForCard(RAMReference self, RAMReference slot) {
  // Counted before the shelf is made, so the record also holds a request whose creation fails.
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

// Code words for the class routines. Each must stay distinct, and the routine table and the name
// table must use the same constant.
constexpr CodeWord kReinitializeClassCode = SystemCode(9300);
constexpr CodeWord kPerformFullBackupCode = SystemCode(9301);
constexpr CodeWord kFinishFullBackupCode = SystemCode(9302);
constexpr CodeWord kPerformFullRestoreCode = SystemCode(9303);
constexpr CodeWord kFinishFullRestoreCode = SystemCode(9304);
constexpr CodeWord kRunAllHousekeepersCode = SystemCode(9305);

// Each row adapts the general call to one function: self becomes a reference, or a class number
// for the class routines, and the result goes back as a word. Functions without a result answer 0.
const Routine kRoutines[] = {
    {SystemRoutineCode::kMemoryDevice_LowOnMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_LowOnMemory(Ref(self)) ? 1 : 0; }},
    {SystemRoutineCode::kMemoryDevice_SetLowOnMemory,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the argument word decides the flag: 0x0100 counts as false, 0x0101
       // as true. The other setters in this table do the same.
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
    {kReinitializeClassCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       // For a class routine the self word carries the class number, so it is not turned into a
       // reference.
       MemoryDevice_ReinitializeClass(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {kPerformFullBackupCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_PerformFullBackup(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {kFinishFullBackupCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_FinishFullBackup(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {kPerformFullRestoreCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_PerformFullRestore(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {kFinishFullRestoreCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_FinishFullRestore(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {kRunAllHousekeepersCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       MemoryDevice_RunAllHousekeepers(ClassNumber(uint32_t(self)));
       return 0;
     }},
    {SystemRoutineCode::kMemoryDevice_TotalFreeBytes,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_TotalFreeBytes(Ref(self)); }},
    {SystemRoutineCode::kMemoryDevice_TotalSize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_TotalSize(Ref(self)); }},
    {SystemRoutineCode::kMemoryDevice_DisplayedTotalFreeBytes,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_DisplayedTotalFreeBytes(Ref(self)); }},
    {SystemRoutineCode::kMemoryDevice_TotalFreeKBytes,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_TotalFreeKBytes(Ref(self)); }},
    {SystemRoutineCode::kMemoryDevice_PercentUsed,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_PercentUsed(Ref(self)); }},
    {SystemRoutineCode::kMemoryDevice_BytesNeededToRecoverFromLowMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return MemoryDevice_BytesNeededToRecoverFromLowMemory(Ref(self));
     }},
    {SystemRoutineCode::kStorageCard_CreateStoreroomShelfForCard,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageCard_CreateStoreroomShelfForCard(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

// Pairs a name with the code word of its row in kRoutines; a new routine needs a row in both
// tables.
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
    {"MemoryDevice_TotalFreeBytes", SystemRoutineCode::kMemoryDevice_TotalFreeBytes},
    {"MemoryDevice_TotalSize", SystemRoutineCode::kMemoryDevice_TotalSize},
    {"MemoryDevice_DisplayedTotalFreeBytes", SystemRoutineCode::kMemoryDevice_DisplayedTotalFreeBytes},
    {"MemoryDevice_TotalFreeKBytes", SystemRoutineCode::kMemoryDevice_TotalFreeKBytes},
    {"MemoryDevice_PercentUsed", SystemRoutineCode::kMemoryDevice_PercentUsed},
    {"MemoryDevice_BytesNeededToRecoverFromLowMemory", SystemRoutineCode::kMemoryDevice_BytesNeededToRecoverFromLowMemory},
    {"StorageCard_CreateStoreroomShelfForCard", SystemRoutineCode::kStorageCard_CreateStoreroomShelfForCard},
    {"MemoryDevice_ReinitializeClass", kReinitializeClassCode},
    {"MemoryDevice_PerformFullBackup", kPerformFullBackupCode},
    {"MemoryDevice_FinishFullBackup", kFinishFullBackupCode},
    {"MemoryDevice_PerformFullRestore", kPerformFullRestoreCode},
    {"MemoryDevice_FinishFullRestore", kFinishFullRestoreCode},
    {"MemoryDevice_RunAllHousekeepers", kRunAllHousekeepersCode},
};

// Ties the restore announcements' names to the globals that Storeroom_PerformRestore reads.
const ImageIndexical kIndexicals[] = {
    {"iBadBackupPackage", &iBadBackupPackage},
    {"iBackupIncompatible", &iBackupIncompatible},
    {"iNotEnoughMemoryToRestore", &iNotEnoughMemoryToRestore},
};

}  // namespace

// The storeroom's questions (code words 42204 on).
constexpr CodeWord StoreroomQuestionCode(uint32_t slot) { return SystemCode(42204 + slot); }
const Routine kStoreroomRoutines[] = {
    {StoreroomQuestionCode(0),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_Writeable(Ref(self)); }},
    {StoreroomQuestionCode(1),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_WriteProtected(Ref(self)); }},
    {StoreroomQuestionCode(2),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_HandlesCopying(Ref(self)); }},
    {StoreroomQuestionCode(3),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_HandlesBackups(Ref(self)); }},
    {StoreroomQuestionCode(4),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The list is taken from the second argument word; the first is not used here.
       MemoryDevice_AppendAvailablePackages(Ref(self), Ref(a.words[1]));
       return 0;
     }},
    {StoreroomQuestionCode(5),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The target comes first and the box second; the copy's value, or nil's, is the answer.
       return MemoryDevice_CopyBetweenContainerDevices(Ref(self), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {StoreroomQuestionCode(6),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return MemoryDevice_PreflightAnnouncement(Ref(self), W(a.words[0]));
     }},
};
// Uses the same question numbers as the table above, so inserting a question means renumbering
// both: question 4 is code word 42208 in each.
const RoutineName kStoreroomRoutineNames[] = {
    {"MemoryDevice_Writeable", StoreroomQuestionCode(0)},
    {"MemoryDevice_WriteProtected", StoreroomQuestionCode(1)},
    {"MemoryDevice_HandlesCopying", StoreroomQuestionCode(2)},
    {"MemoryDevice_HandlesBackups", StoreroomQuestionCode(3)},
    {"MemoryDevice_AppendAvailablePackages", StoreroomQuestionCode(4)},
    {"MemoryDevice_CopyBetweenContainerDevices", StoreroomQuestionCode(5)},
    {"MemoryDevice_PreflightAnnouncement", StoreroomQuestionCode(6)},
};

// Registers both routine tables, both name tables and the announcements; a table added to the code
// takes effect once it is registered here too.
void InstallMemoryDeviceRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterSystemRoutines(kStoreroomRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterRoutineNames(kStoreroomRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
