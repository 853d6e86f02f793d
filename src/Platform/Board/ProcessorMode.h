// The processor's mode as the system sees it: supervisor or user mode, and
// whether interrupts are masked. Groups of stores that must not be separated
// run in a masked section:
//
//     ProcessorModeBits previous = SetSupervisorMode();
//     MaskAllInterrupts();
//     ... stores ...
//     RestoreMode(previous);
//
// The mode word is the low half of the Status register (Processor.h) as far
// as the bracket needs it: bits 8 to 15 the interrupt mask, bit 1 set when
// the caller ran in user mode, bit 0 when interrupts were enabled.
//
// In user mode the Status register cannot be read: SetSupervisorMode's read
// traps, and the exception entry recognises the trap by its program counter
// (the routine's first instruction), builds the mode word from the mask and
// the previous-mode bits, and returns to the caller in supervisor mode.
//
// A power loss that comes due inside a masked section is delivered when
// RestoreMode enables interrupts again (StoreHook.h).
//
// The bracket is inline: every masked section passes it twice, and in
// supervisor mode, with no line raised and no hook installed, it is a few
// loads and stores of Status.
#pragma once

#include <cstdint>

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#if TAVEL_BOARD_HARNESS
#include "Platform/Board/StoreHook.h"
#endif

using ProcessorModeBits = uint32_t;

inline constexpr ProcessorModeBits kModeInterruptsEnabled = 1u << 0;
inline constexpr ProcessorModeBits kModeUserMode = 1u << 1;
inline constexpr ProcessorModeBits kModeInterruptMask = 0xFF00;
inline constexpr ProcessorModeBits kModeWordBits = kModeInterruptMask | kModeUserMode | kModeInterruptsEnabled;

// Mask bits in use: the two software interrupts, the I/O controller's line
// and the high-priority line.
inline constexpr ProcessorModeBits kMaskSoftwareLow = 1u << 8;
inline constexpr ProcessorModeBits kMaskSoftwareHigh = 1u << 9;
inline constexpr ProcessorModeBits kMaskIoController = 1u << 12;
inline constexpr ProcessorModeBits kMaskHighPriority = 1u << 14;

// Where the modelled program counter of SetSupervisorMode's Status read
// lies: the exception entry compares EPC with it.
inline constexpr uint32_t kSetSupervisorModeEntry = 0x9FC00100;

namespace Board {
// Called when RestoreMode enables interrupts (after a held-back power loss,
// which comes first): the end of a masked section is a safe point at which
// the layer above delivers the interrupts that became pending meanwhile
// (nil: none).
using InterruptsUnmaskedHook = void (*)();
void SetInterruptsUnmaskedHook(InterruptsUnmaskedHook hook);

namespace detail {
extern InterruptsUnmaskedHook gUnmaskedHook;
// SetSupervisorMode from user mode: the trap through the exception entry.
uint32_t TakeModeSwitchException();
// The hook's call, skipped while the clock's latch hook runs (inside a
// register access, no safe point).
void CallInterruptsUnmaskedHook();
}  // namespace detail
}  // namespace Board

namespace Board {
// The mode switch's trap from user mode as the exception entry, a vector
// that serves it plainly and the return from exception leave it: the mode
// stack pushed, Cause's code and EPC of the trap, the mode word as the
// result, the previous pair made supervisor, the stack popped. For a caller
// that has made sure the vector would do nothing else (it serves the switch
// plainly and no line is left for it to work out). Answers the mode word.
inline uint32_t TakeModeSwitchTrapInPlace(uint32_t status) {
  const uint32_t pushed = (status & ~kStatusModeStack) | ((status << 2) & kStatusModeStack);
  detail::gCauseStored = (detail::gCauseStored & ~kCauseExceptionCodeMask) |
                         (kExceptionCoprocessorUnusable << kCauseExceptionCodeShift);
  detail::gExceptionProgramCounter = kSetSupervisorModeEntry;
  const uint32_t mode = (pushed & kModeInterruptMask) | ((pushed >> 2) & (kModeUserMode | kModeInterruptsEnabled));
  SetExceptionResult(mode);
  const uint32_t served = pushed & ~kStatusPreviousUserMode;
  WriteStatus((served & ~0x0Fu) | (((served & kStatusModeStack) >> 2) & 0x0Fu));
  return mode;
}
}  // namespace Board

// Enters supervisor mode and answers the mode word before. Where the
// installed vector would only serve the switch, the trap is taken in place:
// every masked section of user-mode code passes here.
inline ProcessorModeBits SetSupervisorMode() {
  const uint32_t status = Board::ReadStatus();
  if ((status & Board::kStatusUserMode) == 0) return status & kModeWordBits;
  // With a line not known low the vector's read of Cause works it out,
  // which can take in serial bytes and sets the summary.
  if (Board::ModeSwitchServedPlainly() && Board::InterruptLinesKnownLow())
    return Board::TakeModeSwitchTrapInPlace(status);
  return Board::detail::TakeModeSwitchException();
}
// Clears the global enable and the mask bits of both software interrupts
// and the I/O controller: the critical section for data that interrupt
// level shares.
void MaskInterrupts();
// Clears only the global enable.
inline void MaskAllInterrupts() { Board::WriteStatus(Board::ReadStatus() & ~Board::kStatusInterruptEnable); }
// Status = (Status AND NOT 0xFF03) OR mode. With the harness, enabling
// interrupts delivers a power loss that was held back inside the section;
// so RestoreMode may throw Board::PowerLoss.
inline void RestoreMode(ProcessorModeBits previous) {
  const uint32_t status = Board::ReadStatus();
  const bool enabling = (status & Board::kStatusInterruptEnable) == 0 && (previous & kModeInterruptsEnabled) != 0;
  Board::WriteStatus((status & ~kModeWordBits) | (previous & kModeWordBits));
#if TAVEL_BOARD_HARNESS
  if (enabling) Board::DeliverHeldBackPowerLoss();
#endif
  Board::TakeAdmittedInterrupts();
  if (enabling && Board::detail::gUnmaskedHook != nullptr) Board::detail::CallInterruptsUnmaskedHook();
}

// The mode word as it stands.
ProcessorModeBits CurrentProcessorMode();
bool InterruptsMasked();
bool InUserMode();

// The processor revision identifier.
uint32_t WhichCore();

namespace Board {
// The exception entry's mode switch: when the exception is the
// coprocessor-unusable trap of SetSupervisorMode's first instruction, leaves
// the mode word as the exception's result, makes the return land in
// supervisor mode and answers true; false for any other exception.
bool TakeModeSwitchTrap();
// The same for a vector that has already read the exception's code from
// Cause: reading it again would work out the hardware lines once more.
// Inline: both vectors serve the trap on every user-mode masked section.
inline bool TakeModeSwitchTrap(uint32_t exceptionCode) {
  if (exceptionCode != kExceptionCoprocessorUnusable || ReadExceptionProgramCounter() != kSetSupervisorModeEntry)
    return false;
  const uint32_t status = ReadStatus();
  // The caller's user and enable bits were pushed to the previous pair.
  SetExceptionResult((status & kModeInterruptMask) | ((status >> 2) & (kModeUserMode | kModeInterruptsEnabled)));
  WriteStatus(status & ~kStatusPreviousUserMode);
  return true;
}

// What SetSupervisorMode, MaskAllInterrupts and RestoreMode leave behind
// around a section with nothing in it, for a caller that has made sure that
// the trap's vector would serve the mode switch alone and that RestoreMode
// would find nothing to take and no hook to call. From user mode: Cause's
// code and EPC of the trap, the mode word as its result, and the mode
// stack's old pair a copy of the previous one (the trap pushed the stack,
// the return popped it). From supervisor mode nothing changes.
inline void LeaveEmptyMaskedSectionTraces() {
  const uint32_t status = ReadStatus();
  if ((status & kStatusUserMode) == 0) return;
  detail::gCauseStored = (detail::gCauseStored & ~kCauseExceptionCodeMask) |
                         (kExceptionCoprocessorUnusable << kCauseExceptionCodeShift);
  detail::gExceptionProgramCounter = kSetSupervisorModeEntry;
  SetExceptionResult(status & kModeWordBits);
  constexpr uint32_t kOldPair = 0x30, kPreviousPair = 0x0C;
  WriteStatus((status & ~kOldPair) | ((status & kPreviousPair) << 2));
}

// The Status value the system runs with once booted: user mode, interrupts
// enabled, the mask the device's entry loads.
inline constexpr uint32_t kRunningStatus = 0x80105303;

// The mode the simulator runs the system in from power-on: kRunningStatus.
void ResetProcessorMode();
}  // namespace Board
