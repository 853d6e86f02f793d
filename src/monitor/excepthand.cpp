#include "monitor/excepthand.h"

#include "Platform/Board/Processor.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/OstraConsole.h"
#include "monitor/OstraMiscellaneous.h"
#include "monitor/idtcmds1.h"
#include "monitor/idtio.h"
#include "monitor/imain.h"
#include "monitor/iregdesc.h"
#include "monitor/istdio.h"

namespace Monitor {

uint32_t inadvertentEntryCheckTime = 0;
uint32_t debug_mode = 0;
void* except_ptr = nullptr;
uint32_t extern_brk = 0;

}  // namespace Monitor

namespace Monitor {
int32_t RealBreak(int32_t, char**, cmd_table*) {
  inadvertentEntryCheckTime = 0;
  return 1;
}
}  // namespace Monitor

namespace Monitor {

namespace {

// The client's kernel register as the entry found it. Code addresses are
// not in the simulated space, so the save area's slot only tells whether
// there is a routine; the routine itself is kept here.
Board::KernelResetRoutine gClientKernelRoutine = nullptr;
constexpr uint32_t kKernelRoutineHeld = 1;

// Status bits resume never loads: the parity error and the current mode and
// enable (the return from the exception brings the previous ones back).
constexpr uint32_t kNotResumed = 0x100000 | Board::kStatusInterruptEnable | Board::kStatusUserMode;
// The previous mode and enable of the saved Status, cleared when the
// exception is handed to the client's handler.
constexpr uint32_t kPreviousModeAndEnable = Board::kStatusPreviousUserMode | Board::kStatusPreviousInterruptEnable;

uint32_t ExceptionCode(uint32_t cause) {
  return (cause & Board::kCauseExceptionCodeMask) >> Board::kCauseExceptionCodeShift;
}

const char* KindName(uint32_t kind) {
  switch (kind) {
    case kRefillException: return "UTLBMiss";
    case kBreakInterrupt: return "Break Interrupt";
    default: return "NORMAL";
  }
}

// Entry steps 2 to 5: the exception's registers, and the client's state
// unless the monitor itself was running.
void SaveState(ExceptionKind kind) {
  const uint32_t pc = Board::ReadExceptionProgramCounter();
  const uint32_t status = Board::ReadStatus();
  const uint32_t cause = Board::ReadCause();
  except_regs[R_KIND] = kind;
  except_regs[R_EPC] = pc;
  except_regs[R_SR] = status;
  except_regs[R_CAUSE] = cause;
  except_regs[R_BADVADDR] = 0;
  const uint32_t state = client_regs[R_STATE];
  except_regs[R_STATE] = state;
  client_regs[R_KIND] = kind;
  if (state == kMonitorOwnsProcessor) return;
  client_regs[R_STATE] = kMonitorOwnsProcessor;
  client_regs[R_EPC] = pc;
  client_regs[R_SR] = status;
  client_regs[R_CAUSE] = cause;
  client_regs[R_BADVADDR] = 0;
  client_regs[R_K0] = kClientSavedMarker;
  gClientKernelRoutine = Board::KernelRegister();
  client_regs[R_K1] = gClientKernelRoutine != nullptr ? kKernelRoutineHeld : 0;
}

// Decision step 4: the client's handler starts with a0 = 1 in kernel mode
// with interrupts off. The host cannot jump to it, so it is called; the
// system's reset does not come back.
void HandToClient() {
  client_regs[R_A0] = 1;
  client_regs[R_SR] &= ~kPreviousModeAndEnable;
  client_regs[R_STATE] = kClientRunning;
  Board::WriteStatus(client_regs[R_SR]);
  gClientKernelRoutine(1);
}

}  // namespace

bool check_for_break_interrupt() {
  const uint32_t cause = except_regs[R_CAUSE];
  if (ExceptionCode(cause) != Board::kExceptionInterrupt) return false;
  return (cause & except_regs[R_SR] & Board::kStatusInterruptMask & remote_int) != 0;
}

void exception_handler(ExceptionKind kind, bool mayHandToClient) {
  SaveState(kind);
  // Only the client's own exceptions go to its handler or resume it: one
  // inside the monitor is reported, and the client stays as it was saved.
  const bool fromClient = except_regs[R_STATE] != kMonitorOwnsProcessor;
  uint32_t waiting = 0;
  ioctl(stdin, kIoctlInputWaiting, reinterpret_cast<intptr_t>(&waiting));
  const bool consoleBreak = waiting != 0 && check_for_break_interrupt();
  if (consoleBreak) {
    except_regs[R_KIND] = client_regs[R_KIND] = kBreakInterrupt;
    set_extern_brk();
    clear_remote_int();
    // No stepping breakpoints are ever placed (no client code runs on this
    // board) and no remote-debug session arms a recovery point.
  } else if (mayHandToClient && MonitorNormalInterrupt()) {
    // The normal hook took it: whoever was interrupted goes on.
    if (fromClient) client_regs[R_STATE] = kClientRunning;
    return;
  }
  if (!consoleBreak && mayHandToClient && fromClient && IsStandAlone() == 0 && client_regs[R_K1] != 0 &&
      gClientKernelRoutine != nullptr) {
    HandToClient();
    return;
  }
  const uint32_t now = GetRealtimeClockLow();
  inadvertentEntryCheckTime = now != 0 ? now : uint32_t(-1);
  show_fault();
  // A fault of the monitor's own ends at its restart point; the client
  // stopped further out can still be continued from there.
  if (!fromClient) reenter_mon();
  RunMonitorForStoppedClient();
  Board::WriteStatus(client_regs[R_SR] & ~kNotResumed);
}

void show_fault() {
  const uint32_t kind = except_regs[R_KIND];
  printf("\nEXCEPTION: %s\n", KindName(kind));
  // The board runs no client instructions: the saved program counter holds
  // none to disassemble, so its raw word is shown.
  const uint32_t pc = except_regs[R_EPC];
  printf("0x%x:\t0x%08x\t", pc, BusLoad(pc & ~3u, 4));
  printf("\n");
  if (kind != kBreakInterrupt) {
    print_regs(0, "cr");
    print_regs(0, "sr");
  }
  const uint32_t code = ExceptionCode(except_regs[R_CAUSE]);
  if (kind == kRefillException || (code >= 1 && code <= 5))
    printf("Bad Vaddress: 0x%x\n", uint32_t(except_regs[R_BADVADDR]));
}

void resume() {
  // The automatic return is pending only while a client is stopped.
  inadvertentEntryCheckTime = 0;
  clr_extern_brk();
  clear_remote_int();
  client_regs[R_STATE] = kClientRunning;
  throw ResumeClient{};
}

void InadvertentEntryCheckTimeout() {
  if (inadvertentEntryCheckTime == 0) return;
  if (GetRealtimeClockLow() - inadvertentEntryCheckTime < kAutomaticReturnTicks) return;
  inadvertentEntryCheckTime = 0;
  scandevs();
  resume();
}

}  // namespace Monitor

namespace Monitor {
void enable_int(uint32_t mask) {
  client_regs[R_SR] |= mask | Board::kStatusPreviousInterruptEnable;
  Board::WriteStatus(Board::ReadStatus() | mask | Board::kStatusInterruptEnable);
}

void disable_int(uint32_t mask) {
  client_regs[R_SR] &= mask;
  Board::WriteStatus(Board::ReadStatus() & mask);
}
}  // namespace Monitor

namespace Monitor {
bool MonitorStarted() {
  const uint32_t state = client_regs[R_STATE];
  return state == kMonitorOwnsProcessor || state == kClientRunning;
}
}  // namespace Monitor

namespace Monitor {
void longjmp(JumpBuffer& buffer, int32_t value) {
  buffer.value = value;
  std::longjmp(buffer.context, 1);
}
}  // namespace Monitor
