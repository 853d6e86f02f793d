#include "Platform/Board/Processor.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/WriteBreaks.h"

namespace Board {

uint32_t detail::gStatus = kRunningStatus;  // as ResetProcessorMode leaves it
uint32_t detail::gExceptionProgramCounter = 0;
uint32_t detail::gResult = 0;
uint32_t detail::gCauseStored = 0;
bool detail::gInterruptLinesKnownLow = false;
bool detail::gModeSwitchServedPlainly = true;  // the board's own vector

namespace {

using detail::gCauseStored;
using detail::gExceptionProgramCounter;
using detail::gResult;
using detail::gStatus;
uint32_t gConfiguration = 0;
uint32_t gRevision = kToshibaCoreRevision;
ExceptionVector gVector = nullptr;
KernelResetRoutine gKernelRegister = nullptr;
InterruptPointObserver gPointObserver = nullptr;
uint32_t gArgumentRegisters[2] = {0, 0};
uint32_t gTrapInstruction = 0;
BreakpointObserver gBreakpointObserver = nullptr;

// Whether working the lines out again could change something by itself,
// or an observer must see every point.
bool LinesWorkOutHasEffects() {
  return AttachedSerialLine(0) != nullptr || AttachedSerialLine(1) != nullptr || ClockDrivenFromHost() ||
         gPointObserver != nullptr;
}

}  // namespace

uint32_t detail::WorkOutHardwareLines() {
  const ControllerLines raised = RaisedControllerLines();
  const uint32_t lines =
      (raised.ioController ? kCauseIoControllerLine : 0) | (raised.highPriority ? kCauseHighPriorityLine : 0);
  detail::gInterruptLinesKnownLow =
      lines == 0 && (gCauseStored & kCauseSoftwareRequests) == 0 && !LinesWorkOutHasEffects();
  return lines;
}

namespace {

[[noreturn]] void Unexpected(uint32_t code) {
  std::fprintf(stderr, "board: exception %u at 0x%08X with no exception vector installed\n", code,
               gExceptionProgramCounter);
  std::abort();
}

// The board's vector before the system installs one: the processor-mode
// switch, nothing else.
void OwnVector() {
  const uint32_t code = (gCauseStored & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift;
  if (!TakeModeSwitchTrap(code)) Unexpected(code);
}

}  // namespace


uint32_t ReadCauseExceptionCode() { return (gCauseStored & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift; }
void WriteCause(uint32_t value) {
  gCauseStored = value & (kCauseSoftwareRequests | kCauseExceptionCodeMask);
  ForgetInterruptLinesKnownLow();
}

uint32_t ReadConfiguration() { return gConfiguration; }
void WriteConfiguration(uint32_t value) {
  RecordConfigurationWrite(value);
  gConfiguration = value;
}
uint32_t TakeBreakpoint(uint32_t code, uint32_t argument0, uint32_t argument1, uint32_t programCounter) {
  gArgumentRegisters[0] = argument0;
  gArgumentRegisters[1] = argument1;
  gTrapInstruction = BreakInstruction(code);
  if (gBreakpointObserver != nullptr) gBreakpointObserver(code, argument0, argument1);
  // The instruction is the one being taken, also when the routine leaves
  // by a reset: a later exception reads none.
  struct Taken {
    ~Taken() { gTrapInstruction = 0; }
  } taken;
  return TakeException(kExceptionBreakpoint, programCounter);
}
uint32_t ReadArgumentRegister(uint32_t index) { return index < 2 ? gArgumentRegisters[index] : 0; }
uint32_t ReadTrapInstruction() { return gTrapInstruction; }
void SetBreakpointObserver(BreakpointObserver observer) { gBreakpointObserver = observer; }

uint32_t ReadProcessorRevision() { return gRevision; }
void SetProcessorRevision(uint32_t revision) { gRevision = revision; }

void SetExceptionVector(ExceptionVector vector, ModeSwitchService service) {
  gVector = vector;
  detail::gModeSwitchServedPlainly = vector == nullptr || service == ModeSwitchService::kPlain;
}

bool ExceptionVectorInstalled() { return gVector != nullptr; }

uint32_t TakeException(uint32_t code, uint32_t programCounter) {
  const uint32_t stack = gStatus & kStatusModeStack;
  gStatus = (gStatus & ~kStatusModeStack) | ((stack << 2) & kStatusModeStack);
  gCauseStored = (gCauseStored & ~kCauseExceptionCodeMask) | ((code << kCauseExceptionCodeShift) & kCauseExceptionCodeMask);
  gExceptionProgramCounter = programCounter;
  gResult = 0;
  if (gVector != nullptr) {
    gVector();
  } else {
    OwnVector();
  }
  // Return from exception: previous becomes current, old becomes previous.
  const uint32_t after = gStatus & kStatusModeStack;
  gStatus = (gStatus & ~0x0Fu) | ((after >> 2) & 0x0Fu);
  return gResult;
}

uint32_t detail::TakeModeSwitchException() {
  return TakeException(kExceptionCoprocessorUnusable, kSetSupervisorModeEntry);
}

void SetKernelRegister(KernelResetRoutine routine) { gKernelRegister = routine; }
KernelResetRoutine KernelRegister() { return gKernelRegister; }

bool InterruptAdmitted() {
  if ((gStatus & kStatusInterruptEnable) == 0) return false;
  return (ReadCause() & gStatus & kStatusInterruptMask) != 0;
}

void detail::TakeAdmittedInterruptsAtPoint() {
  // The clock's latch hook runs in the middle of a register access: a
  // masked section that ends inside it is no point.
  if (ClockInterruptLatchedHookRunning()) return;
  if (gPointObserver != nullptr) gPointObserver();
  TakePendingWriteBreak();
  if (gVector == nullptr) return;
  for (uint32_t taken = 0; taken < kMaximumInterruptsPerPoint && InterruptAdmitted(); ++taken)
    TakeException(kExceptionInterrupt, kInterruptPointAddress);
}

void SetInterruptPointObserver(InterruptPointObserver observer) {
  gPointObserver = observer;
  ForgetInterruptLinesKnownLow();
}

void Doze() { DozeNoLaterThan(UINT64_MAX); }

void DozeNoLaterThan(uint64_t lastTick) {
  // A clock the host drives runs on by itself and latches its alarm when
  // the host's time reaches it: running it on here would keep the jump and
  // put the clock ahead of the host's for good.
  // It wakes at the alarm or at the next enabled event of a running DMA
  // engine, whichever comes first.
  const bool alarmEnabled = (ReadClockRegister(kInterrupt5EnableRegister) & kClockAlarmBit) != 0;
  if (!ClockDrivenFromHost() && !InterruptAdmitted()) {
    uint64_t wait = TicksUntilSibDmaEvent();
    if (alarmEnabled && ClockAlarmArmed() && TicksUntilClockAlarm() < wait) wait = TicksUntilClockAlarm();
    const uint64_t now = ClockTicks();
    if (wait != UINT64_MAX && now <= lastTick && wait <= lastTick - now) AdvanceClock(wait);
  }
  TakeAdmittedInterrupts();
}

void ResetProcessorRegisters() {
  gStatus = 0;
  gCauseStored = 0;
  gExceptionProgramCounter = 0;
  gConfiguration = 0;
  ResetCacheLockControl();
  gResult = 0;
  gKernelRegister = nullptr;
  gArgumentRegisters[0] = gArgumentRegisters[1] = 0;
  gTrapInstruction = 0;
  gBreakpointObserver = nullptr;
}

}  // namespace Board
