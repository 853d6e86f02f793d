// The processor's mode as the system sees it: supervisor or user mode, and
// whether interrupts are masked. Groups of stores that must not be separated
// run in a masked section:
//
//     ProcessorModeBits previous = SetSupervisorMode();
//     MaskAllInterrupts();
//     ... stores ...
//     RestoreMode(previous);
//
// On this board no interrupt breaks into the system's code (interrupt-level
// work is injected at defined points), so the mode matters to the store
// hook: a power loss that comes due inside a masked section is delivered when
// RestoreMode unmasks interrupts (StoreHook.h).
#pragma once

#include <cstdint>

using ProcessorModeBits = uint32_t;

inline constexpr ProcessorModeBits kSupervisorModeBit = 1u << 0;
inline constexpr ProcessorModeBits kInterruptsMaskedBit = 1u << 1;

// Enters supervisor mode and answers the mode bits before.
ProcessorModeBits SetSupervisorMode();
void MaskAllInterrupts();
// Puts the mode back. With the harness, unmasking delivers a power loss that
// was held back inside the section; so RestoreMode may throw Board::PowerLoss.
void RestoreMode(ProcessorModeBits previous);

ProcessorModeBits CurrentProcessorMode();
bool InterruptsMasked();


namespace Board {
// Called when RestoreMode unmasks interrupts (after a held-back power loss,
// which comes first): the end of a masked section is a safe point at which
// the layer above delivers the interrupts that became pending meanwhile
// (nil: none).
using InterruptsUnmaskedHook = void (*)();
void SetInterruptsUnmaskedHook(InterruptsUnmaskedHook hook);

// The mode at power-on, as the simulator runs the system: user mode,
// interrupts enabled.
void ResetProcessorMode();
}  // namespace Board
