// The memory devices' class (MemoryDevice, 710) with the least the bring-up
// asks of it, over the stand-in state of Hardware/Basics/MemoryDeviceStandIn:
// LowOnMemory answers the stand-in's setting, SetContainsNewObjects records
// the container where new objects go, and the figures of the memory are
// measured on the volume's heap. The volume roster's address is the
// class's one field, with automatic accessors (no routines here); storage
// cards (91) and card slots (483) have automatic accessors only.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

// The memory state of a device is its volume's (the volume cluster's three
// flags), for a RAM volume only: a ROM device is never low or out of memory.
// LowOnMemory also answers true where the stand-in says so.
bool MemoryDevice_LowOnMemory(RAMReference self);
void MemoryDevice_SetLowOnMemory(RAMReference self, bool on);
bool MemoryDevice_OutOfMemory(RAMReference self);
void MemoryDevice_SetOutOfMemory(RAMReference self, bool on);
bool MemoryDevice_PendingLowOnMemory(RAMReference self);
void MemoryDevice_SetPendingLowOnMemory(RAMReference self, bool on);
// A pending condition becomes low on memory.
void MemoryDevice_HandlePendingLowOnMemory(RAMReference self);
// Handles a pending condition, answering whether there was one.
bool MemoryDevice_CheckPendingLowOnMemoryOften(RAMReference self);
// After a failed allocation: the device is at least pending, the pending
// condition is handled, and it is out of memory with its heap's
// out-of-memory reserve given up.
void MemoryDevice_HandlePendingOutOfMemory(RAMReference self);
// Takes the heap's reserves back where they are missing, clearing the out
// and low states that each covers; false when a reserve cannot be had or a
// condition is still pending, otherwise whether the low-memory reserve had
// to be taken back just now.
bool MemoryDevice_AttemptMemoryRecoveryIn(RAMReference self);
void MemoryDevice_SetContainsNewObjects(RAMReference self, bool contains);

// The figures of the device's memory. A RAM volume's heap is measured from
// its locator array to its end and is free by its free bytes and purgeable
// space; a ROM volume is its whole size and has nothing free; a device
// without a volume measures 0.
uint32_t MemoryDevice_TotalFreeBytes(RAMReference self);
uint32_t MemoryDevice_TotalSize(RAMReference self);
// What the user is shown as free: nothing while low on memory, else the
// free bytes with 8 for each free locator of the heap.
uint32_t MemoryDevice_DisplayedTotalFreeBytes(RAMReference self);
uint32_t MemoryDevice_TotalFreeKBytes(RAMReference self);
// The share in use of the displayed free bytes, 16.16.
uint32_t MemoryDevice_PercentUsed(RAMReference self);
// While low on memory, what the heap's low-memory reserve needs beyond the
// free bytes; otherwise 0.
uint32_t MemoryDevice_BytesNeededToRecoverFromLowMemory(RAMReference self);

// What the storeroom asks of a container device. A device is writeable
// when its volume is a RAM volume; a storage card is write-protected while
// its card's switch is on. A device handles copies when it is writeable,
// not write-protected and not low on memory, and backups when it also is
// not built-in memory.
RAMHeap MemoryDevice_WritableHeap(RAMReference self);
bool MemoryDevice_Writeable(RAMReference self);
bool MemoryDevice_WriteProtected(RAMReference self);
bool MemoryDevice_HandlesCopying(RAMReference self);
bool MemoryDevice_HandlesBackups(RAMReference self);
// Appends to the list every package whose heap is the device's (for the
// read-only built-in storage, every ROM package).
void MemoryDevice_AppendAvailablePackages(RAMReference self, RAMReference list);
// The package of the box (its content's adapted package) copied to the
// target device; nil when that fails.
RAMReference MemoryDevice_CopyBetweenContainerDevices(RAMReference self, RAMReference target, RAMReference box);
// True, after announcing that the card is full, when the device cannot
// take that many bytes.
bool MemoryDevice_PreflightAnnouncement(RAMReference self, uint32_t bytes);

// The card side of a full backup and restore (class operations; each calls
// SupportsBackup's first). The card is the storage card in the slot the
// across-boot parameters name, its backup a package named as they say.
//
// ReinitializeClass carries a backup or restore on after a restart.
void MemoryDevice_ReinitializeClass(ClassNumber classNumber);
// Without the card the error status gets PCCardStolen. Otherwise a new
// package on the card, named, whose BackupPackageContents hold a buffer
// (35) of the image: the 32-byte system header, then the stream; the
// stream's size becomes backupSize. A failure meanwhile undoes the package,
// records which memory ran out (the card's or main memory's) and goes on.
void MemoryDevice_PerformFullBackup(ClassNumber classNumber);
// Without the card PCCardStolen; without the package (the last one of the
// card's backup packages with the name) BackupCaughtUnknownException; an
// image whose size is not backupSize the same; a stream that main memory
// cannot hold above the heap BackupCaughtCannotAllocateMainMemory.
// Otherwise the stream, the image less its header, lies right above the
// main heap as the stream's final block.
void MemoryDevice_PerformFullRestore(ClassNumber classNumber);
// SupportsBackup's finish, then the card's own notices.
void MemoryDevice_FinishFullBackup(ClassNumber classNumber);
void MemoryDevice_FinishFullRestore(ClassNumber classNumber);
// Every writable container's housekeepers.
void MemoryDevice_RunAllHousekeepers(ClassNumber classNumber);
// The storage card in the slot at that position of iCardSlots, the last of
// iStorageCards that sits there; nil when none does.
RAMReference FindBackupStorageCard(uint32_t slotNumber);
// Fills the across-boot parameters: the card's slot (its position in
// iCardSlots, 0 when it is not there) and the name, cut to 32 units.
void PrepareBootParameters(RAMReference storageCard, const std::u16string& packageName);
// The card notices (nil until the image binds them; skipped while nil).
extern RAMReference iPCCardOutOfMemory;
extern RAMReference iCardNoLongerLowOnMemory;
extern RAMReference iBackupPCCardStolen;
extern RAMReference iRestorePCCardStolen;

// The storeroom's restore command, a stand-in until the storeroom exists:
// the chosen backup package's checks, dispatched in the storeroom's order
// (corrupted, compatible, fits); the first that fails is announced and the
// command ends with nothing changed. A package whose contents are not a
// backup's counts as corrupted. A package that passes has the across-boot
// parameters prepared with the card and its name, and the memory devices'
// class is asked to restore the whole image: that restarts, so the command
// returns only what refused the package.
enum class RestoreRefusal : uint8_t { kBadBackupPackage, kBackupIncompatible, kNotEnoughMemoryToRestore };
RestoreRefusal Storeroom_PerformRestore(RAMReference storageCard, RAMReference package);
// The refusals' announcements (nil until the image binds them).
extern RAMReference iBadBackupPackage;
extern RAMReference iBackupIncompatible;
extern RAMReference iNotEnoughMemoryToRestore;

// A storage card's CreateStoreroomShelfForCard(slot), a recording stand-in
// until the storeroom exists: the card's shelf becomes a new transient
// StoreroomShelf (445), and the call is counted.
void StorageCard_CreateStoreroomShelfForCard(RAMReference self, RAMReference slot);
struct StoreroomShelfRecord {
  uint32_t created = 0;
  RAMReference lastCard;
  RAMReference lastSlot;
};
StoreroomShelfRecord StoreroomShelfCalls();
void ResetStoreroomShelfRecord();

// Enters the routines in the native code table.
void InstallMemoryDeviceRoutines();
