// Freezing the device for a card: while a slot needs the user (a needed
// card pulled, the lever open, a switch not allowed) only the slot modules'
// interrupts and the periodic timer are enabled, the processor dozes between
// them, and the slots' state machines run from their handlers until no slot
// is frozen any more. The interrupt enables are saved before and restored
// after.
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardSlotStateMachine.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialNumberChip.h"
#include "Platform/Board/SystemControllerClock.h"

namespace CardSlots {

// The system controller's registers the freeze uses, as offsets in its
// block, by the board's names.
inline constexpr uint32_t kSibSoundHold = OstraRegister::kSibSoundHold;
inline constexpr uint32_t kSibDMA = OstraRegister::kSibDMA;
inline constexpr uint32_t kInterrupt3 = Board::kInterrupt3Register;
inline constexpr uint32_t kInterrupt5 = Board::kInterrupt5StatusRegister;
inline constexpr uint32_t kInterrupt1Enable = OstraRegister::kInterrupt1Enable;
inline constexpr uint32_t kInterrupt5Enable = Board::kInterrupt5EnableRegister;
inline constexpr uint32_t kTimerControl = Board::kClockControlRegister;
inline constexpr uint32_t kPerTimer = Board::kPerTimerRegister;
inline constexpr uint32_t kMasterClock = OstraRegister::kMasterClock;
inline constexpr uint32_t kPeriodicTimerBit = Board::kTimerExpiredBit;  // of interrupt5
inline constexpr uint32_t kTimerRunningBit = Board::kTimerCountingBit;  // of timerControl
inline constexpr uint32_t kMasterClockTimerBit = 0x8000;

// What SaveIrqs keeps: the controller's five enables, the serial bus's DMA
// control, the periodic timer (its 16-bit count, with bit 31 the master
// clock's timer bit and bit 30 the timer's running bit), and each module's
// four edge enables (I/O rising, multi-function rising, I/O falling,
// multi-function falling).
struct SavedInterrupts {
  uint32_t enables[5] = {};
  uint32_t sibDMA = 0;
  uint32_t periodicTimer = 0;
  uint16_t modules[2][4] = {};
};
SavedInterrupts SaveIrqs();
// Writes them back, except the slot bits of the modules' I/O enables, which
// keep what the slots' states chose, and only the bits 0xC003C003 of the
// DMA control.
void RestoreIrqs(const SavedInterrupts& saved);

// What the freeze does between its checks, given by the slot layer: doze
// until an interrupt, and the handlers of the slot modules' interrupts and
// of the periodic timer (which run the state machines and clear their
// status).
struct FreezeHandlers {
  void (*doze)(void* context);
  void (*slotEvents)(void* context);
  void (*periodicTimer)(void* context);
  void* context;
};

// Freezes until the combined state in `words` is no longer frozen; returns
// at once when the device is frozen already (a nested change). A change to
// another frozen state sets the freeze up again.
void FreezeForCard(CardSlotWords& words, uint16_t& freezeReason, const FreezeHandlers& handlers);

}  // namespace CardSlots
