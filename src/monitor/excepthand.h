// The exception layer's state that the console and the command line read.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "monitor/MonitorRAM.h"

namespace Monitor {

// The real-time-clock reading of the last unexpected entry into the
// monitor, 0 when no automatic return to the client is pending.
extern uint32_t inadvertentEntryCheckTime;
// Non-zero while a remote-debug session runs.
extern uint32_t debug_mode;
// The session's recovery point while it is armed (nil otherwise).
extern void* except_ptr;

}  // namespace Monitor

namespace Monitor {
struct cmd_table;
// "realbreak": keeps the monitor instead of returning to the client by
// itself.
int32_t RealBreak(int32_t argc, char** argv, cmd_table* table);
}  // namespace Monitor

namespace Monitor {
// The register save areas: 0-31 general registers, 32-63 floating-point
// registers, then the slots below; both live in the monitor's RAM.
inline constexpr int32_t kSaveAreaWords = int32_t(monitor_ram::kSaveAreaWords);
enum SaveAreaSlot : int32_t {
  R_A0 = 4,
  R_K0 = 26,
  R_K1 = 27,
  R_EPC = 64,
  R_MDHI,
  R_MDLO,
  R_SR,
  R_CAUSE,
  R_BADVADDR = 71,
  R_KIND = 75,
  R_STATE = 76,
  R_PRID = 77
};
using SaveArea = Board::StoredWords<uint32_t, monitor_ram::kSaveAreaWords>;
inline constexpr SaveArea client_regs{monitor_ram::kClientRegs};
inline constexpr SaveArea except_regs{monitor_ram::kExceptRegs};
}  // namespace Monitor

namespace Monitor {
// The interrupt enables of the client's saved status register and the live
// one: enable_int ORs the mask in, with the previous-enable bit in the
// saved register and the current-enable bit in the live one; disable_int
// ANDs the mask (the complement of the bits to clear) into both.
void enable_int(uint32_t mask);
void disable_int(uint32_t mask);
}  // namespace Monitor

namespace Monitor {

// The kinds of exception entry (slot R_KIND).
enum ExceptionKind : uint32_t { kNormalException = 1, kRefillException = 2, kBreakInterrupt = 3 };
// The state word (slot R_STATE).
inline constexpr uint32_t kMonitorOwnsProcessor = 5;
inline constexpr uint32_t kClientRunning = 10;
// The client's k0 while its registers are saved.
inline constexpr uint32_t kClientSavedMarker = 0xBABABADD;
// How many real-time-clock ticks after an unexpected entry the client is
// continued by itself, unless "realbreak" keeps the monitor.
inline constexpr uint32_t kAutomaticReturnTicks = 0x10001;

// Set while the monitor was entered by a console break.
extern uint32_t extern_brk;
inline void set_extern_brk() { extern_brk = 1; }
inline void clr_extern_brk() { extern_brk = 0; }

// The monitor's exception entry, for the exception the processor is taking
// now (Cause, EPC and Status as the entry left them): saves the client's
// state, decides, and either hands the exception to the client's own
// handler (its kernel register), or reports it and runs the command line
// until the client is continued. Returns when the client goes on from
// where it stopped. A fault the client reports itself (mayHandToClient
// false) is never handed back to it.
void exception_handler(ExceptionKind kind, bool mayHandToClient = true);
// Whether the monitor has started (its state word is set): only then is
// there a console and a command line to enter.
bool MonitorStarted();
// Whether the exception is a break from the console: an interrupt whose
// pending lines, under Status's mask, include the remote break levels.
bool check_for_break_interrupt();
// The report of the exception in except_regs.
void show_fault();
// Leaves the monitor and continues the stopped client; does not return.
[[noreturn]] void resume();
// The automatic return: once kAutomaticReturnTicks have passed since an
// unexpected entry, the client is continued (called by every poll).
void InadvertentEntryCheckTimeout();

}  // namespace Monitor

namespace Monitor {

// The monitor's non-local return for its client. Unlike the C library's
// pair, longjmp hands its value through unchanged: a jump with 0 makes the
// setjmp site answer 0 again. setjmp has to run in the frame that is
// jumped back to, so it is a macro:
//
//     Monitor::JumpBuffer recovery;
//     if (MONITOR_SETJMP(recovery) == 0) { ... Monitor::longjmp(recovery, 5); }
struct JumpBuffer {
  std::jmp_buf context;
  int32_t value = 0;
};
[[noreturn]] void longjmp(JumpBuffer& buffer, int32_t value);

}  // namespace Monitor

#define MONITOR_SETJMP(buffer) (setjmp((buffer).context) == 0 ? 0 : (buffer).value)
