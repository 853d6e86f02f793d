// The card slots' hardware below the slot objects: each slot's I/O module
// (16-bit registers: the card's detect, ready, battery and write-protect
// lines, the locking lever, card reset and the edge interrupts) and the
// system controller's slot configuration (wait states, wait signal, I/O
// mode). Every access goes through the board's register functions.
//
// Slots are numbered 1 and 2.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/DeviceRegisters.h"

namespace CardSlots {

// The slot module's lines.
inline constexpr uint16_t kBatteryDetect2Line = 0x0002;
inline constexpr uint16_t kCardReadyLine = 0x0004;
inline constexpr uint16_t kLockSwitchLine = 0x0008;
inline constexpr uint16_t kCardDetect1Line = 0x0400;
inline constexpr uint16_t kCardDetect2Line = 0x0800;
inline constexpr uint16_t kCardDetectLines = kCardDetect1Line | kCardDetect2Line;
inline constexpr uint16_t kLeverLine = 0x1000;
// The bits of the edge enables that belong to the slot logic.
inline constexpr uint16_t kSlotInterruptBits = 0x1C0E;
// The module's control bits: card interface on, odd-byte access.
inline constexpr uint16_t kControlInterfaceEnabled = 0x0004;
inline constexpr uint16_t kControlOddByte = 0x0008;

// The system controller's registers this layer uses, as offsets in its block.
inline constexpr uint32_t kMemoryConfiguration3 = 0x00C;
inline constexpr uint32_t kInterrupt3Enable = Board::kInterrupt3Register + Board::kInterruptEnableDistance;
inline constexpr uint32_t kCardSlotSummaryBit = Board::kCardSlotModulesBit;
// Raised during an odd-byte access to an 8-bit card.
inline constexpr uint32_t kOddByteMfioBit = 0x02000000;

// The slot's module, nil for another number.
Address SlotModule(uint32_t slot);
// The slot whose common or attribute window holds `address`, 0 for none.
uint32_t SlotOfAddress(uint32_t address);

// The lines as they stand.
bool CardDetectHardwareLevel(uint32_t slot);  // both detect lines low
bool CardReadyHardwareLevel(uint32_t slot);
bool LockSwitchHardwareLevel(uint32_t slot);
bool SlotLockedHardwareLevel(uint32_t slot);  // the lever line low

// The clock the debounce waits read, in milliseconds: the system's
// early-safe clock, a test's virtual one.
using MillisecondClock = uint32_t (*)();

// Waits until the masked bits of the slot's input lines have not changed
// for more than `stableMs` (every change restarts the wait), then answers
// whether they are all 0 (`activeLow`) or all 1.
bool CardDebounce(uint32_t slot, uint16_t mask, bool activeLow, uint32_t stableMs, MillisecondClock now);
// Detect line 1 alone for 62 ms, line 2 alone for 62 ms, then both together
// for 125 ms when the two agreed, 1000 ms when they did not.
bool CardDetectHardwareLevelDebounced(uint32_t slot, MillisecondClock now);
bool LockSwitchHardwareLevelDebounced(uint32_t slot, MillisecondClock now);  // 500 ms, answers high
bool SlotLockedHardwareLevelDebounced(uint32_t slot, MillisecondClock now);  // 250 ms, answers low

// Access times: wait states = ((ns + 26) >> 1) / 27 with ns at most 837,
// read back as 54 × wait states + 27.
uint32_t WaitStatesForSpeed(uint32_t nanoseconds);
uint32_t SpeedOfWaitStates(uint32_t waitStates);
uint32_t CommonSpeed(uint32_t slot);
void SetCommonSpeed(uint32_t slot, uint32_t nanoseconds);
uint32_t AttributeIOSpeed(uint32_t slot);
void SetAttributeIOSpeed(uint32_t slot, uint32_t nanoseconds);
bool WaitSignalEnabled(uint32_t slot);
void SetWaitSignalEnabled(uint32_t slot, bool enabled);
bool IOMode(uint32_t slot);
void SetIOMode(uint32_t slot, bool on);
// A controller register: clears the mask bits, then ors the value in.
void SetOstraReg(uint32_t offset, uint32_t value, uint32_t mask);

// The edges that interrupt in a slot state (rising, falling).
struct SlotEdgeEnables {
  uint16_t rising;
  uint16_t falling;
};
SlotEdgeEnables SlotInterruptEnables(uint32_t state);
// Programs both slots' edges for the combined state (slot 1 in the low
// byte, slot 2 in the high byte): clears the pending status of the bits
// about to be enabled that are not yet, replaces the slot bits of the
// enables, and enables the modules' summary interrupt.
void SetupIrqsForState(uint32_t combinedState);
// Writes 0x0C00, 0x1000 and 0x0008 to both edge status registers.
void ClearAllSlotInterrupts(uint32_t slot);

// Bytes of a card with an 8-bit data bus, by bus address (a common window
// address of slot 1 or 2). An odd address is reached with the module's
// odd-byte mode and the controller's odd-byte line raised, both lowered
// after, the controller's first.
uint8_t LoadByteFrom8BitCard(uint32_t address);
void StoreByteTo8BitCard(uint32_t address, uint8_t value);
// Copies `count` bytes; the card side is the source when it lies in a
// slot's window, else the destination. The even card addresses go first,
// then the odd ones in one stretch of odd-byte mode.
void Copy8BitCardBytes(uint32_t source, uint32_t destination, uint32_t count);

}  // namespace CardSlots
