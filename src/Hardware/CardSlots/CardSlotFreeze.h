// Freezing the device for a card: while a slot needs the user (a needed
// card pulled, the lever open, a switch not allowed) only the slot modules'
// interrupts and the periodic timer are enabled, the processor dozes between
// them, and the slots' state machines run from their handlers until no slot
// is frozen any more. The interrupt enables are saved before and restored
// after.
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardSlotStateMachine.h"

namespace CardSlots {

// The system controller's registers the freeze uses, as offsets in its block.
inline constexpr uint32_t kSibSoundHold = 0x078;
inline constexpr uint32_t kSibDMA = 0x090;
inline constexpr uint32_t kInterrupt3 = 0x108;
inline constexpr uint32_t kInterrupt5 = 0x110;
inline constexpr uint32_t kInterrupt1Enable = 0x118;
inline constexpr uint32_t kInterrupt5Enable = 0x128;
inline constexpr uint32_t kTimerControl = 0x150;
inline constexpr uint32_t kPerTimer = 0x154;
inline constexpr uint32_t kMasterClock = 0x1C0;
inline constexpr uint32_t kPeriodicTimerBit = 0x20000000;  // of interrupt5
inline constexpr uint32_t kTimerRunningBit = 0x10;         // of timerControl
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
