// The layout of the system's 32-bit address space: every window the board
// stand-in commits, and the fixed addresses inside them. This is the one
// place that says where things live.
//
// The host reserves the whole 4 GiB once and commits only the windows below;
// everything between them stays unmapped, so a stray access faults at once.
// Every window that can hold locators lies below 0x80000000, because a usable
// reference has bit 31 clear ((value AND 0x80000007) = 4); values with bit 31
// set are ROM-relative references and IDs, and the upper half of the space
// holds only device registers, which the board stand-ins answer for. Those
// windows are not memory: they are kept out of kWindows (and out of
// AddressSpace::IsCommitted), and only the register page that the system
// programs as plain words is committed.
//
//   0x00000000 .. 0x0000FFFF  low memory, the first 64 KiB of the device's
//                             RAM as the device lays it out
//       0x000 .. 0x3FF          constants (the first 1024 bytes, write-protected
//                               outside UnprotectConstants/ProtectConstants)
//       0x100 .. 0x17F            the vault (128 bytes, checksummed)
//       0x400 .. 0x23FF         low globals, and the hardware exception stack
//                               growing down from 0x2400
//       0x2400 .. 0xC203        the boot monitor's data: its initialised
//                               data to 0x40E0, then its zeroed data; only
//                               the monitor's own reset clears it
//   0x00010000 .. 0x0001FFFF  system globals block
//   main RAM window, 16 MiB; the simulated RAM is committed from its start,
//   the rest of the window stays a guard:
//     device build:    0x00020000 .. 0x0101FFFF, where the device has it: the
//                      rest of its 4 MB of RAM behind the low windows
//                      (0x003E0000 bytes committed, ending at 0x00400000), so
//                      that a physical RAM address is the space's address
//     simulator build: 0x01000000 .. 0x01FFFFFF, the host's block of main RAM
//                      (4 MB by default, 2 MB by a setting), which no device
//                      address names
//   .. 0x0FFFFFFF             guard
//   0x10000000 .. 0x17FFFFFF  actor-stack arena (host stacks, so that a stack
//                             address fits a 32-bit field)
//   0x18000000 .. 0x1FFFFFFF  guard
//   0x20000000 .. 0x23FFFFFF  card window, slot 1
//   0x24000000 .. 0x27FFFFFF  guard
//   0x28000000 .. 0x2BFFFFFF  card window, slot 2
//   0x2C000000 .. 0x3FFFFFFF  guard
//   0x40000000 .. 0x41FFFFFF  ROM image
//   0x42000000 .. 0xFEFFFFFF  guard; the memory controller's registers
//                             (0xB0C00000) are answered by the board stand-ins,
//                             never mapped
//   0xFF000000 .. 0xFF00FFFF  system controller register page, committed: its
//                             break module (0xFF000010, 144 bytes) holds plain
//                             words that the system and the monitor program
//   0xFF010000 .. 0xFFFFFFFF  guard
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/Address.h"

namespace Board {

struct Window {
  const char* name;
  Address base;
  uint32_t size;  // bytes reserved for the window; the committed part may be smaller

  constexpr Address End() const { return base + size; }
  constexpr bool Contains(Address a) const { return a >= base && a - base < size; }
};

inline constexpr Window kLowMemory{"low memory", Address(0x00000000), 0x00010000};
inline constexpr Window kSystemGlobals{"system globals", Address(0x00010000), 0x00010000};
// The device's RAM: 4 MB from physical address 0, the low windows first and
// main RAM behind them.
inline constexpr uint32_t kDeviceRAMSize = 0x400000;
inline constexpr uint32_t kPhysicalMainRAMStart = 0x20000;
inline constexpr Window kMainRAM{"main RAM", Address(kDeviceBuild ? kPhysicalMainRAMStart : 0x01000000), 0x01000000};
// The physical RAM address that the main RAM window's first byte stands
// for: in the device build the window's own address; the simulator build's
// window stands for physical RAM from 0, so that its offsets are physical
// addresses (its first 128 KB lie behind the low windows, which those
// physical addresses reach instead).
inline constexpr uint32_t kMainRAMWindowPhysicalBase = kDeviceBuild ? kPhysicalMainRAMStart : 0;
inline constexpr Window kActorStackArena{"actor stacks", Address(0x10000000), 0x08000000};
inline constexpr Window kCardSlot1{"card slot 1", Address(0x20000000), 0x04000000};
inline constexpr Window kCardSlot2{"card slot 2", Address(0x28000000), 0x04000000};
inline constexpr Window kROMImage{"ROM image", Address(0x40000000), 0x02000000};

inline constexpr std::array<Window, 7> kWindows{kLowMemory,   kSystemGlobals, kMainRAM,
                                               kActorStackArena, kCardSlot1,  kCardSlot2,
                                               kROMImage};

// The simulator's main RAM sizes (a setting chooses the smaller one).
inline constexpr uint32_t kLargeMainRAMSize = 4 * 1024 * 1024;
inline constexpr uint32_t kSmallMainRAMSize = 2 * 1024 * 1024;
// The main RAM the board starts with: on the device the rest of its RAM
// behind the low windows, in the simulator the larger size.
inline constexpr uint32_t kDefaultMainRAMSize =
    kDeviceBuild ? kDeviceRAMSize - kPhysicalMainRAMStart : kLargeMainRAMSize;

// Fixed addresses of low memory.
inline constexpr Address kConstantsBase{0x00000000};
inline constexpr uint32_t kConstantsSize = 1024;
inline constexpr Address kVaultAddress{0x00000100};
inline constexpr uint32_t kVaultSize = 128;
inline constexpr Address kLowGlobalsBase{0x00000400};
// The top of the hardware exception stack, which grows down below it.
inline constexpr Address kHardwareExceptionStackTop{0x00002400};
// The boot monitor's RAM: initialised data from its start, zeroed data from
// kMonitorBssStart to kMonitorBssEnd. The system's restarts leave it alone.
inline constexpr Address kMonitorDataStart{0x00002400};
inline constexpr Address kMonitorDataEnd{0x000040E0};
inline constexpr Address kMonitorBssStart = kMonitorDataEnd;
inline constexpr Address kMonitorBssEnd{0x0000C204};

// Slots of the system globals block. A slot, once given, keeps its address:
// the block survives warm resets with the rest of simulated RAM.
inline constexpr Address kBringupStageAddress = kSystemGlobals.base + 0;  // one byte
// The working copy through which the vault is read and written (128 bytes):
// a write cut short by a reset is finished from it at the next boot.
inline constexpr Address kVaultWorkingCopyAddress = kSystemGlobals.base + 0x100;
// The try stack of the boot, used until the first actor runs (20 frames of
// 88 bytes).
inline constexpr Address kBootTryStackAddress = kSystemGlobals.base + 0x200;
inline constexpr uint32_t kBootTryStackSize = 1760;
// The record of the system's fastened-object stack (72 bytes); every boot
// empties it before its first use.
inline constexpr Address kFastenedObjectsAddress = kSystemGlobals.base + 0x900;
inline constexpr uint32_t kFastenedObjectsSize = 72;
// The record of the main RAM heap (its static holder, 964 bytes).
inline constexpr Address kMainRAMHeapHolderAddress = kSystemGlobals.base + 0x1000;
inline constexpr uint32_t kMainRAMHeapHolderSize = 1024;
// The record of a backup or restore of main RAM under way (gBackupStream,
// 128 bytes): it must outlive every restart but a power-on.
inline constexpr Address kBackupStreamAddress = kSystemGlobals.base + 0x1800;
inline constexpr uint32_t kBackupStreamSize = 128;
// The across-boot parameters of a backup or restore under way (the class
// called back after each restart, and the card side's parameters, 128
// bytes): kept with the backup stream over every restart but a power-on.
inline constexpr Address kAcrossBootParametersAddress = kSystemGlobals.base + 0x1880;
inline constexpr uint32_t kAcrossBootParametersSize = 128;
// The boot pictures' records (BootImage, ten of 12 bytes): the early boot
// logo of a warm boot draws from the record the previous boot left.
inline constexpr Address kBootImagesAddress = kSystemGlobals.base + 0x1900;
inline constexpr uint32_t kBootImagesSize = 10 * 12;
// The blitter's scratch area (1536 bytes): the run program, conversion and
// fetch buffers of up to 256 bytes of the blit under way. Blits never wait
// or yield, so one area serves every actor.
inline constexpr Address kBlitScratchAddress = kSystemGlobals.base + 0x2000;
inline constexpr uint32_t kBlitScratchSize = 0x600;
// The blitter's table of 1-bit bytes widened to 2-bit halfwords (512
// bytes), which the bitmap fonts read too.
inline constexpr Address kTable1To2Address = kSystemGlobals.base + 0x2600;
inline constexpr uint32_t kTable1To2Size = 512;
// The display's frame buffer: 480 x 320 pixels at 2 bits each, 120 bytes
// a row. Like the device's screen memory it keeps its picture across
// restarts (the next boot may leave it standing) and reads 0 after a
// power-on.
inline constexpr Address kFrameBufferAddress = kSystemGlobals.base + 0x4000;
inline constexpr uint32_t kFrameBufferSize = 480 * 320 * 2 / 8;
static_assert(kFrameBufferAddress + kFrameBufferSize <= kSystemGlobals.End());
// The simulated boot's try stack (3840 bytes): larger than the device's, so
// it has a slot of its own after the frame buffer.
inline constexpr Address kSimulatedBootTryStackAddress = kSystemGlobals.base + 0xE000;
inline constexpr uint32_t kSimulatedBootTryStackSize = 3840;
static_assert(kFrameBufferAddress + kFrameBufferSize <= kSimulatedBootTryStackAddress);
static_assert(kSimulatedBootTryStackAddress + kSimulatedBootTryStackSize <= kSystemGlobals.End());

// Device register blocks. The memory controller's is never mapped; the
// system controller's page is committed by the host like a window, but it is
// not memory (no locators, no objects) and so is not one of kWindows.
inline constexpr Address kMemoryControllerRegisters{0xB0C00000};
inline constexpr Window kSystemControllerRegisters{"system controller registers", Address(0xFF000000), 0x00010000};
inline constexpr Address kBreakpointModuleRegisters{0xFF000010};
inline constexpr uint32_t kBreakpointModuleSize = 144;

// Every window lies on a 64 KiB boundary, so that the guards hold on hosts
// with pages of up to 64 KiB.
static_assert(kLowMemory.base.Value() == 0);
static_assert(kVaultAddress.Value() == 0x100 && kVaultAddress + kVaultSize == Address(0x180));
static_assert(kBackupStreamAddress + kBackupStreamSize <= kAcrossBootParametersAddress);
static_assert(kAcrossBootParametersAddress + kAcrossBootParametersSize <= kBootImagesAddress);
static_assert(kConstantsSize == 0x400);
static_assert(kMonitorBssEnd <= kLowMemory.End());
static_assert(kDefaultMainRAMSize <= kMainRAM.size && kLargeMainRAMSize <= kMainRAM.size);
static_assert(kSystemGlobals.End().Value() == kPhysicalMainRAMStart);
static_assert(kSimulatorBuild || kMainRAM.base.Value() + kDefaultMainRAMSize == kDeviceRAMSize);
static_assert(kBootTryStackAddress + kBootTryStackSize <= kFastenedObjectsAddress);
static_assert(kFastenedObjectsAddress + kFastenedObjectsSize <= kMainRAMHeapHolderAddress);
static_assert(kMainRAMHeapHolderAddress + kMainRAMHeapHolderSize <= kSystemGlobals.End());
static_assert(kMainRAMHeapHolderAddress + kMainRAMHeapHolderSize <= kBackupStreamAddress);
static_assert(kBackupStreamAddress + kBackupStreamSize <= kSystemGlobals.End());
static_assert(kBootImagesAddress + kBootImagesSize <= kBlitScratchAddress);
static_assert(kBlitScratchAddress + kBlitScratchSize <= kTable1To2Address);
static_assert(kTable1To2Address + kTable1To2Size <= kFrameBufferAddress);

// Windows that may hold locators must lie below 2^31, and windows must not
// overlap; checked once over the table.
constexpr bool WindowsAreOrderedAndLow() {
  for (size_t i = 0; i < kWindows.size(); ++i) {
    if (uint64_t(kWindows[i].base.Value()) + kWindows[i].size > 0x80000000ull) return false;
    if (i > 0 && kWindows[i - 1].End() > kWindows[i].base) return false;
  }
  return true;
}
static_assert(WindowsAreOrderedAndLow());

// The register page lies above every memory window, on a 64 KiB boundary, and
// holds the whole break module.
static_assert(kSystemControllerRegisters.base.Value() % 0x10000 == 0);
static_assert(kSystemControllerRegisters.base >= kWindows.back().End());
static_assert(kSystemControllerRegisters.Contains(kBreakpointModuleRegisters) &&
              kSystemControllerRegisters.Contains(kBreakpointModuleRegisters + (kBreakpointModuleSize - 1)));

}  // namespace Board
