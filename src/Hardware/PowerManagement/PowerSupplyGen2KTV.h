// The power supply of this device module, at register level (the system
// controller's mfioDataOutput, powerControl, ioControl and interrupt5, and
// the card-slot modules' ioDataOutput):
//   mfioDataOutput  bit 14 backlight on, bit 16 peripheral-bus supply off,
//                   bit 1 charger on
//   powerControl    bit 30 AC adapter attached
//   ioControl       bit 2 battery cover removed
//   card slots      Vcc in bits 6-7 (0x40 level 1, 0x80 level 2), Vpp in
//                   bits 4-5 (0x10 as Vcc, 0x20 level 3, 0x30 level 4)
// The charger reads off whenever no adapter is attached, whatever bit 1
// holds. A card supply request's code carries the level in its low 31 bits;
// bit 31 set skips the settling wait (5 ms after Vcc, 50 ms after Vpp);
// codes past the table change nothing.
//
// The adapter and cover edges (interrupt5 bits 27/26 and 9/2) each disarm
// their own edge, clear and arm the opposite one, note the event in
// powerSupplyEventFlags and have PowerSupplyCompletionProc run soon. The
// adapter removed with the cover off, or the cover removed with no adapter,
// leaves the device without a supply: the emergency shutdown runs through
// shutdownRoutinePtr.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace power_supply {

inline constexpr uint32_t kBacklightBit = 1u << 14;
inline constexpr uint32_t kPeripheralBusSupplyOffBit = 1u << 16;
inline constexpr uint32_t kChargerBit = 1u << 1;
inline constexpr uint32_t kNoSettlingWait = 0x80000000;
inline constexpr uint32_t kFullBacklight = 0x640000;  // 100 % in 16.16

inline constexpr uint32_t kAdapterAttachedEdge = 1u << 27;  // of interrupt5
inline constexpr uint32_t kAdapterRemovedEdge = 1u << 26;
inline constexpr uint32_t kCoverRemovedEdge = 1u << 9;
inline constexpr uint32_t kCoverAttachedEdge = 1u << 2;

// powerSupplyEventFlags.
inline constexpr uint16_t kCoverAttachedEvent = 1;
inline constexpr uint16_t kCoverRemovedEvent = 2;
inline constexpr uint16_t kAdapterAttachedEvent = 4;
inline constexpr uint16_t kAdapterRemovedEvent = 8;

inline constexpr uint32_t kCardVccSettlingMilliseconds = 5;
inline constexpr uint32_t kCardVppSettlingMilliseconds = 50;

uint16_t PowerSupplyEventFlags();
void SetPowerSupplyEventFlags(uint16_t flags);

bool ACAdapterAttached();
bool BatteryCoverAttached();
bool BatteryChargerEnabled();
// Modes 1 and 2 switch the charger on, any other off.
void SetBatteryChargerEnabled(uint32_t mode);
void SetLCDVccBacklightLevel(uint32_t level);
uint32_t VccLCDBacklightLevel();
void SetVccOrvikBusEnabled(bool on);
bool VccOrvikBusEnabled();
// The LCD supply, mfioDataOutput bit 17: on is the bit set, except on
// platform type 2, whose level is inverted. The reading follows the same
// level, so that it answers what the setter switched.
inline constexpr uint32_t kLcdSupplyBit = 1u << 17;
void SetVccLCDEnabled(bool on);
bool VccLCDEnabled();

// Slots 1 and 2; another slot changes nothing and reads 0.
void SetCardVccPowerSupply(uint32_t slot, uint32_t code);
void SetCardVppPowerSupply(uint32_t slot, uint32_t code);
uint32_t CardOperatingVoltage(uint32_t slot);
uint32_t CardProgrammingVoltage(uint32_t slot);

// The four edge handlers (the exception table's parameter unused).
void ACAdapterAttachedInterrupt(uint32_t parameter);
void ACAdapterRemovedInterrupt(uint32_t parameter);
void BatteryCoverRemovedInterrupt(uint32_t parameter);
void BatteryCoverAttachedInterrupt(uint32_t parameter);

// What the completion found is handed to the routine the class installs at
// each boot (the power supply object's status changes), called with
// (cover: 1 for the cover, 0 for the adapter; attached; the Now it took for
// the supply's times); none installed: the flags are only cleared.
void SetStatusChangedRoutine(TransitionVector routine);
// Run soon after an edge: takes and clears the flags with interrupts masked,
// then reports the cover (if a cover bit was set) and then the adapter.
void PowerSupplyCompletionProc();

// The power-good transitions once the class has taken them (entries 134
// and 135): as the early handler, but a lost power shuts down through
// shutdownRoutinePtr, the emergency shutdown.
void PwrOKTransition(uint32_t parameter);
// The class's reinitialisation: the power-good transitions' entries, and
// the adapter's and cover's edges' (132, 133, 150, 157), taken.
void RegisterPowerGoodHandlers();
void RegisterAdapterAndCoverHandlers();
inline constexpr uint32_t kAdapterAttachedEntry = 132;
inline constexpr uint32_t kAdapterRemovedEntry = 133;
inline constexpr uint32_t kCoverRemovedEntry = 150;
inline constexpr uint32_t kCoverAttachedEntry = 157;

// The emergency shutdown's routine: the reason 'EMER', then the common
// shutdown (does not return).
[[noreturn]] void EmergencyShutdownRoutine();
// shutdownRoutinePtr: the emergency shutdown's transition vector, set by the
// class's reinitialisation (0 until then: an edge that would need it goes
// straight to the emergency routine).
void SetShutdownRoutine(TransitionVector routine);
TransitionVector ShutdownRoutine();
// The class's reinitialisation: shutdownRoutinePtr set.
void InstallPowerSupplyShutdownRoutine();
// The class's reset, in supervisor mode with interrupts masked: the flags
// cleared; each pair of edges cleared and disarmed, then the one edge that
// can come next armed (adapter removal while attached, else attachment;
// cover removal while on, else fitting).
void ArmPowerSupplyEdges();

void InstallPowerSupplyRoutines();

}  // namespace power_supply
