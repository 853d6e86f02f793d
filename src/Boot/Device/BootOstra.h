// The device's boot stages below the device-independent boot: the low boot,
// which always runs, and the device-dependent boot, which a hook word of
// the vault can replace (as it can the device-independent boot).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kBackupStreamBytes = 120;
inline constexpr uint32_t kBootRAMHeapRecordBytes = 964;

// Copies of interrupt1 to interrupt5 taken by the device-dependent boot
// before anything clears them: what woke the device.
extern uint32_t wakeInterrupt1mirror;
extern uint32_t wakeInterrupt2mirror;
extern uint32_t wakeInterrupt3mirror;
extern uint32_t wakeInterrupt4mirror;
extern uint32_t wakeInterrupt5mirror;

// The low boot: the power and the monitor flag, the vault made valid and
// marked as booting, shutdownReason from it.
void NonPatchableLoBoot();

// The stage's hook word of the vault when it is non-zero (the
// address of a transition vector), else the built-in stage. The hook words
// are read straight from the vault, without its checksum.
void CallDeviceDependentBoot();
void CallDeviceIndependentBoot();

// Re-initialises the system's data, keeping the state that must outlive
// it: the installed RAM size, the backup stream and, while a system
// restore is under way, the RAM heap record it points to; shutdownReason is
// the vault's again.
void DeviceDependentBoot();

// Whether the backup status means a system restore is under way (the heap
// record must survive the data re-initialisation).
constexpr bool SystemRestoreUnderWay(uint8_t backupStatus) { return backupStatus >= 20 && backupStatus <= 23; }
