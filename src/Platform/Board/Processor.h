// The processor's system-control registers, as the board models them:
// Status, Cause, the exception program counter, the configuration register
// and the revision identifier, with the exception entry and the return
// from exception that move the mode bits.
//
// Status keeps a three-deep stack of {user mode, interrupt enable} pairs in
// its low six bits (current, previous, old). Taking an exception pushes the
// stack, which leaves the processor in supervisor mode with interrupts off;
// returning pops it. Bits 8 to 15 mask the eight interrupt lines that Cause
// bits 8 to 15 report; Cause bits 8 and 9 are the two software requests,
// and the hardware lines are read from the system controller as they stand
// (DeviceRegisters.h): bit 12 the I/O controller line, bit 14 the
// high-priority line.
//
// Code does not run at an exception vector here: the board calls the
// routine installed as the exception vector, which reads Cause and EPC as
// the hand-written entry would and may leave a result for the interrupted
// code in the result register.
#pragma once

#include <cstdint>

#include "Platform/Board/InterruptLineSummary.h"

namespace Board {

inline constexpr uint32_t kStatusInterruptEnable = 1u << 0;
inline constexpr uint32_t kStatusUserMode = 1u << 1;
inline constexpr uint32_t kStatusPreviousInterruptEnable = 1u << 2;
inline constexpr uint32_t kStatusPreviousUserMode = 1u << 3;
inline constexpr uint32_t kStatusModeStack = 0x3F;
inline constexpr uint32_t kStatusInterruptMask = 0xFF00;
inline constexpr uint32_t kStatusIsolateCache = 1u << 16;
inline constexpr uint32_t kStatusSwapCaches = 1u << 17;

inline constexpr uint32_t kCauseSoftwareLow = 1u << 8;
inline constexpr uint32_t kCauseSoftwareHigh = 1u << 9;
inline constexpr uint32_t kCauseIoControllerLine = 1u << 12;
inline constexpr uint32_t kCauseHighPriorityLine = 1u << 14;
inline constexpr uint32_t kCauseSoftwareRequests = kCauseSoftwareLow | kCauseSoftwareHigh;
inline constexpr uint32_t kCauseExceptionCodeShift = 2;
inline constexpr uint32_t kCauseExceptionCodeMask = 0x1F << kCauseExceptionCodeShift;

inline constexpr uint32_t kExceptionInterrupt = 0;
inline constexpr uint32_t kExceptionBreakpoint = 9;
inline constexpr uint32_t kExceptionCoprocessorUnusable = 11;

// Revision identifiers of the cores the cache maintenance knows; the board
// starts with the first.
inline constexpr uint32_t kToshibaCoreRevision = 0x2200;
inline constexpr uint32_t kConfiguredCacheCoreRevision = 0xFFFFFDCF;

// Inline: every masked section reads and writes Status several times, and
// one entered from user mode takes the mode switch's exception, whose
// routine reads EPC and leaves a result.
namespace detail {
extern uint32_t gStatus;
extern uint32_t gExceptionProgramCounter;
extern uint32_t gResult;
// The software requests and the last exception's code.
extern uint32_t gCauseStored;
// The controller's lines worked out (which updates the summary).
uint32_t WorkOutHardwareLines();
}  // namespace detail
inline uint32_t ReadStatus() { return detail::gStatus; }
inline void WriteStatus(uint32_t value) { detail::gStatus = value; }
// The software requests as stored, the hardware lines as they stand, and
// the last exception's code. With the lines known low there is nothing to
// work out.
inline uint32_t ReadCause() {
  return detail::gCauseStored | (InterruptLinesKnownLow() ? 0 : detail::WorkOutHardwareLines());
}
// Cause's exception code alone, as ReadCause's code field, without working
// out the lines. The exception vectors read the whole register: working out
// the lines also takes in the bytes the serial lines have received, and the
// device program's running system behaved otherwise when they skipped it.
uint32_t ReadCauseExceptionCode();
// The two software requests and the exception code take the written
// value (the entry clears the register; the lines are the hardware's).
void WriteCause(uint32_t value);
inline uint32_t ReadExceptionProgramCounter() { return detail::gExceptionProgramCounter; }
// As the kernel's move to the register: for a fault the host found itself,
// which no exception entry recorded.
inline void WriteExceptionProgramCounter(uint32_t value) { detail::gExceptionProgramCounter = value; }
uint32_t ReadConfiguration();
void WriteConfiguration(uint32_t value);
uint32_t ReadProcessorRevision();

// The board's own choice of core (a test of the cache maintenance picks
// another); kept by a restart, as the chip is.
void SetProcessorRevision(uint32_t revision);

// The routine at the general exception vector; nil: the board's own,
// which serves only the mode switch of SetSupervisorMode (ProcessorMode.h)
// and stops the run on any other exception.
using ExceptionVector = void (*)();
// How the routine serves the mode switch's trap (ProcessorMode.h): plainly
// when it reads Cause, takes TakeModeSwitchTrap and does nothing else for
// that trap, as the board's own does; otherwise as only the routine knows.
enum class ModeSwitchService : uint8_t { kByTheRoutine, kPlain };
void SetExceptionVector(ExceptionVector vector, ModeSwitchService service = ModeSwitchService::kByTheRoutine);
// Whether a routine other than the board's own is at the vector.
bool ExceptionVectorInstalled();
namespace detail {
extern bool gModeSwitchServedPlainly;
}  // namespace detail
// Whether the mode switch's trap runs the vector as TakeModeSwitchTrap alone:
// the board's own vector, or one installed as serving it plainly.
inline bool ModeSwitchServedPlainly() { return detail::gModeSwitchServedPlainly; }

// Takes an exception of the given code with `programCounter` as the
// interrupted instruction: pushes the mode stack, sets Cause's code and
// EPC, runs the vector's routine and returns from the exception (pops the
// stack). Answers the result register as the routine left it (0 unless it
// set one).
uint32_t TakeException(uint32_t code, uint32_t programCounter);
// For the vector's routine: the value the interrupted code finds in its
// result register.
inline void SetExceptionResult(uint32_t value) { detail::gResult = value; }

// The register the exception layer reserves for the kernel (k1): the entry
// loads it with the system's reset routine, which the boot monitor's
// exception handler jumps to. Code addresses are not in the space here, so
// the register holds the routine itself; nil until the entry loads it.
using KernelResetRoutine = void (*)(uint32_t flag);
void SetKernelRegister(KernelResetRoutine routine);
KernelResetRoutine KernelRegister();

// Whether interrupt lines are pending that Status admits now.
bool InterruptAdmitted();

// The break instruction: its code field (bits 16 to 25 as "break n" is
// written) tells the exception layer what the trap is for.
inline constexpr uint32_t kBreakInstruction = 0x0000000D;
inline constexpr uint32_t BreakInstruction(uint32_t code) { return kBreakInstruction | ((code & 0x3FF) << 16); }
inline constexpr uint32_t BreakCodeOf(uint32_t instruction) { return (instruction >> 16) & 0x3FF; }
// Executes a break instruction of `code` at `programCounter` with the two
// argument registers (a0, a1) holding the given words: the exception's
// routine reads them and the trapping instruction while it runs. Answers
// what TakeException answers.
uint32_t TakeBreakpoint(uint32_t code, uint32_t argument0, uint32_t argument1, uint32_t programCounter);
// The argument registers a0 (index 0) and a1 (1) as the last break left
// them; the instruction word of the break being taken (0 outside one).
uint32_t ReadArgumentRegister(uint32_t index);
uint32_t ReadTrapInstruction();
// A test's observer of every break taken, called before the exception's
// routine with the break's code and arguments; nil removes it (so does
// PowerOnBoard).
using BreakpointObserver = void (*)(uint32_t code, uint32_t argument0, uint32_t argument1);
void SetBreakpointObserver(BreakpointObserver observer);

// The registers at power-on of the board: Status, Cause, EPC and the
// configuration cleared; the core's revision kept.
void ResetProcessorRegisters();

}  // namespace Board
