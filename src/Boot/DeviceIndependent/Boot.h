// The device-independent boot: the third stage of every start, after the low
// boot and the device-dependent boot of the device layer. It prepares the
// kernel's globals and the boot's try stack, finds main RAM, brings the
// object runtime up and hands over to the high boot:
//
//   1. the bring-up stage is kInitial;
//   2. warm or cold, from the vault;
//   3. cold only: the real-time counter is reset;
//   4. InitSystemGlobals;
//   5. the power check: asked for (bit 2 of the controller's 0x180) while
//      the power is not good (bit 30 of 0x1C4 clear), the device is shut
//      down at once through the common shutdown;
//   6. the boot's try stack (1,760 bytes);
//   7. main RAM from the reported start rounded up to 256 bytes to the
//      reported end, the end remembered as the end of dynamic RAM;
//   8. warm only: the boot logo is drawn early;
//   9. InitObjectRuntime over main RAM with the warm flag, which it may
//      clear;
//  10. the high boot with the warm flag as the runtime left it.
//
// Also here: the instant-on check that resumes a device woken from sleep,
// the processor-cache routines, and the two compatibility classes that
// accept any call.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The whole boot. On the device it never returns (the high boot ends in the
// scheduler); on a host it returns when the high boot hands control back, or
// after the object runtime is up while no high boot is installed.
void DeviceIndependentBoot();

// The object runtime's start-up as the boot calls it.
using InitObjectRuntimeRoutine = void (*)(Address mainRAM, uint32_t mainRAMSize, uint8_t* warmBoot);
// The same boot with another start-up in the object runtime's place, for a
// test that checks the order of the steps around it.
void DeviceIndependentBootWith(InitObjectRuntimeRoutine initObjectRuntime);

// The high boot (intrinsic HiBoot of Object), the boot's last step: the one
// entry point through which the boot reaches it. The module that builds the
// high boot fills it once per program; while it is nil the boot ends after
// the object runtime is up.
inline constexpr IntrinsicNumber kHiBootIntrinsic{0x2cc};
using HiBootRoutine = void (*)(uint8_t warmBoot);
extern HiBootRoutine gHiBoot;

// Step 8: the boot logo drawn before the object runtime exists, given the
// vault's shutdown reason. The graphics module fills it once per program;
// nil draws nothing.
using EarlyBootLogoRoutine = void (*)(uint32_t shutdownReason);
extern EarlyBootLogoRoutine gDrawEarlyBootLogo;

// Step 2: warm when the vault is valid, its everBooted flag is set and a
// shutdown reason is recorded; otherwise cold (an invalid or cleared vault
// is cold).
bool IsWarmBoot();
// Step 3: sets the counter-reset bit of the controller's 0x150, waits until
// the counter reads 0 (its low word 0x144 and its high byte 0x140), clears
// the card slots' status flags and the reset bit again.
void ResetRealTimeCounter();
// Step 4: the processor core identifier and the platform type the board
// reports, kept in the kernel's globals.
void InitSystemGlobals();
extern uint32_t processorCoreIdentifier;
extern uint32_t platformType;
uint32_t WhichPlatform();
// Step 5's condition.
bool PowerTooLowToBoot();
// Step 7: the range handed to the object runtime (its size a multiple of 8).
struct BootMainRAMRange {
  Address start;
  uint32_t size;
};
BootMainRAMRange BootMainRAM();
// The end of dynamic RAM, as step 7 found it.
extern Address dynamicRAMEnd;

// The warm-start exception: the frame the sleep operation saved catches it
// and the sleeping system goes on as if the sleep had returned. Bound with
// the other exceptions of the system image; nil until then.
extern RAMReference iWarmStartException;
// Whether a woken device may resume: the vault is valid and its reason is
// "POFF" or "SLEE", canPreserveTransient is set, reEnteredBoot is clear, the
// option button is not held down and no card changed since the shutdown.
bool CanResumeFromSleep();
// Called by the device-dependent boot before the full boot: raises
// iWarmStartException when the device may resume, and returns otherwise
// (also when no warm-start exception is bound, or no frame is open to take
// it: then only the full boot can follow).
void PerformInstantOnIfPossible();

// Each in supervisor mode with every interrupt masked, the previous mode
// restored after; the maintenance itself is the core's (MipsCache.h).
void FlushInstructionCache();
void InvalidateInstructionCacheLine(Address address);
void FlushDataCache();

// Classes kept for compatibility: their intrinsics accept any call and do
// nothing, and the system never calls them.
inline constexpr ClassNumber kBuildNumberClass{1414};
inline constexpr ClassNumber kPlatformSpecificationClass{1415};
inline constexpr IntrinsicNumber kCheckVersionIntrinsic{0x4bb};
inline constexpr IntrinsicNumber kCheckPlatformIntrinsic{0x4bc};
// Enters the two intrinsics' routines in the native code table, and those
// of the boot's Object intrinsics (DrawBootLogo, FinishHardwareInitialization,
// FinishBooting, ShowCleaningUpMessage).
void InstallBootRoutines();
