// The device's boot stages below the device-independent boot: the low boot,
// which always runs, and the device-dependent boot, which a hook word of
// the vault can replace (as it can the device-independent boot).
#pragma once

#include <cstdint>

#include "Hardware/Power/WakeMirrors.h"
#include "Platform/Board/Address.h"

inline constexpr uint32_t kBackupStreamBytes = 120;
inline constexpr uint32_t kBootRAMHeapRecordBytes = 964;

// The wake mirrors (Hardware/Power/WakeMirrors.h) are taken by the
// device-dependent boot before anything clears the status registers.

// The Status value the entry starts the boot with: interrupts enabled for
// the two software interrupts, the I/O controller and the high-priority
// line, and bits 20 and 31 as the core wants them.
inline constexpr uint32_t kBootStatus = 0x80105301;

// The entry, from the monitor and from every restart: the kernel register
// loaded with the system's reset, Cause cleared, Status kBootStatus, the
// three stages, then the scheduler. The host's stack is the boot stack
// here, so the two stack-pointer steps have nothing to set. A hand-over
// that comes back boots again once; a second return in a row is a system
// that cannot run, and goes to the monitor's handler as a fault.
[[noreturn]] void BootTavel();
// One pass of the entry: the registers set, the three stages, then the
// hand-over; returns when the scheduler comes back.
void BootTavelOnce();

// Drops to user mode with the interrupt mask unchanged and enables the
// scheduler, which switches to the first ready actor; returns only when no
// switch happens (also when the boot made no scheduler).
void GiveControlToScheduler();

// The low boot: the power and the monitor flag, the vault made valid and
// marked as booting, shutdownReason from it.
void NonPatchableLoBoot();

// The stage's hook word of the vault when it is non-zero (the
// address of a transition vector), else the built-in stage. The hook words
// are read straight from the vault, without its checksum.
void CallDeviceDependentBoot();
void CallDeviceIndependentBoot();

// Takes the wake mirrors, resets the slots' early check state, resumes a
// sleeping system when it can (and then does not return), and otherwise
// re-initialises the system's data.
void DeviceDependentBoot();

// The system's data (the host's system globals and the system globals
// block) reads its initial values again, except what must outlive it: the
// installed RAM size, the wake mirrors, the boot logo's record, the early
// card check's state, each slot's state byte while its check found the
// matching card, the backup stream and, while a system restore is under
// way, the RAM heap record it points to; shutdownReason is the vault's
// again. The screen's frame buffer, which shares the block, keeps its
// picture. The across-boot parameters and the card slots' status flags lie
// outside the system's data here and are not touched.
void ReinitializeSystemData();

// Whether the backup status means a system restore is under way (the heap
// record must survive the data re-initialisation).
constexpr bool SystemRestoreUnderWay(uint8_t backupStatus) { return backupStatus >= 20 && backupStatus <= 23; }
