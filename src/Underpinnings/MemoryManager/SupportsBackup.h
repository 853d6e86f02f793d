// The user-level driver of a full backup of main memory and of a restore
// (SupportsBackup, 203): the requests, each ending in a restart the boot
// acts on; the steps the running system takes after those restarts, which
// call the saved class's medium (PerformFullBackup, PerformFullRestore);
// and the finish that tells the user. The class doing the work is kept in
// the across-boot parameters and called back after every restart.
//
// A backup:  InitFullBackup → "BK 1" (the boot packs the heap) → status 13
//            → DoFullBackup writes it to the medium → "RS 2" (the boot
//            rebuilds the heap) → status 1 → FinishFullBackup.
// A restore: InitFullRestore → "RS 1" (the boot leaves room at the top of
//            main memory) → status 15 → DoFullRestore brings the stream in
//            → "RS 2" → status 1 → FinishFullRestore; with an error the
//            restart is "RSAL" and the finish reports it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSupportsBackupClass{203};
inline constexpr ClassOperationNumber kInitFullBackupClassOperation{0x37};
inline constexpr ClassOperationNumber kPerformFullBackupClassOperation{0x38};
inline constexpr ClassOperationNumber kFinishFullBackupClassOperation{0x39};
inline constexpr ClassOperationNumber kInitFullRestoreClassOperation{0x3a};
inline constexpr ClassOperationNumber kPerformFullRestoreClassOperation{0x3b};
inline constexpr ClassOperationNumber kFinishFullRestoreClassOperation{0x3c};
inline constexpr ClassOperationNumber kContinueBackupRestoreClassOperation{0x3d};

// The announcements of a finish (nil until the image binds them; a finish
// skips one that is not there). The unknown exception's is the object
// runtime's (Exceptions.h), the sound the system object's (SystemServices.h).
extern RAMReference iBackupAborted;
extern RAMReference iNotEnoughMemory;
extern RAMReference iRestoreAborted;
extern RAMReference iRestoredFromBackup;
extern RAMReference iRestoredFromBackupWithClock;

// Commits, shuts down in order, forgets both cards' emergency information,
// then, masked, clears the error status, saves the class, records the user's
// operation and the status of the request and sets the reason; restarts.
[[noreturn]] void RebootForBackupRestore(ClassNumber classNumber, uint32_t reason, uint8_t userOperation,
                                         uint8_t status);
[[noreturn]] void SupportsBackup_InitFullBackup(ClassNumber classNumber);
// size: the whole image's, its header included.
[[noreturn]] void SupportsBackup_InitFullRestore(ClassNumber classNumber, uint32_t size);
// After a restart: with work under way for a saved class that implements
// this one, DoFullBackupRestore is run soon at user level.
void SupportsBackup_ContinueBackupRestore(ClassNumber classNumber);
// The step of the backup status: 13 DoFullBackup, 15 DoFullRestore, 1
// AfterFullBackupRestore, nothing for any other.
void DoFullBackupRestore();
[[noreturn]] void DoFullBackup();
[[noreturn]] void DoFullRestore();
void AfterFullBackupRestore();
// The status and the user's request cleared, then the notices of the error
// status, in the order FinishFullBackupNotices and FinishFullRestoreNotices
// give.
void SupportsBackup_FinishFullBackup(ClassNumber classNumber);
void SupportsBackup_FinishFullRestore(ClassNumber classNumber);

// Enters the routines in the native code table and the announcements among
// the image's indexicals.
void InstallSupportsBackupRoutines();
