// The full backup window (BackupWindow): its fields prototypeName,
// backupName, backupChoices, containerDevice and storageBox, then the
// backup and the restore it starts.
//
// A backup needs the largest relocatable block of main memory plus 32768
// bytes, out of the free bytes of built-in memory and the space of its
// transient objects and non-relocatable blocks (summed in 64 bits, so that
// the sum cannot wrap); the device is asked whether it can take the
// estimate, (locator bits + ⌊4 × block bits ÷ 7⌋) ÷ 8 bytes. A restore
// refuses a corrupted, incompatible or too large backup, and one whose
// image is shorter than the 32-byte header it must hold. A device or
// package gone by the time the work runs honks and starts nothing.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/MemoryManager/BackupAnalysis.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "BackupWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBackupWindowClass = BackupWindow_;
inline constexpr uint32_t kBackupRoomBeyondLargestBlock = 32768;

// The texts and announcements of the window (nil until bound).
extern RAMReference iLargeObjectInRAMPackageInhibitsBackup;
extern RAMReference iLargeObjectInRAMPackageText;  // "... Moving the /name/ package to a storage card ..."
extern RAMReference iMainRamRestoreNotPossible;
extern RAMReference iBackupRestoreInterruptionText;  // "Launching backup or restore will interrupt ..."
extern RAMReference iBackupRestoreCancelChoices;     // "proceed\ndon’t"

struct BackupPlan {
  bool enoughMemory;
  uint32_t estimate;  // bytes the device is asked to take
};
BackupPlan PlanBackup(const BackupAnalysis& analysis, uint32_t totalFreeBytes);

enum class BackupOutcome : uint8_t {
  kStarted,         // the restart was asked for (not seen outside tests)
  kNoDevice,        // honked
  kNotEnoughMemory,  // iNotEnoughMemory
  kLargeObjectInRAMPackage,
  kDeviceRefused,   // the device announced it cannot take the backup
};
enum class RestoreOutcome : uint8_t {
  kStarted,
  kNothingToRestore,  // honked
  kFromMainMemory,
  kCorrupted,
  kIncompatible,
  kTooLarge,
};

// The backup and the restore as they run soon after the window; `start`
// false stops short of the restart (the tests' way to see the decision).
BackupOutcome BackupWindow_PerformBackup(RAMReference window, bool start = true);
RestoreOutcome BackupWindow_PerformRestore(RAMReference window, bool start = true);

std::span<const SystemMethod> BackupWindowOperations();
void InstallBackupWindowRoutines();
