#include "Hardware/Basics/ExceptionServerOstra.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/MipsCache.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemGlobals.h"
#include "monitor/NormalInterrupt.h"

namespace ExceptionServer {

namespace {

TAVEL_SYSTEM_GLOBAL constinit uint32_t hardwareExceptionStackBase = Board::kHardwareExceptionStackTop.Value();
TAVEL_SYSTEM_GLOBAL constinit uint32_t hardwareExceptionStackPtr = Board::kHardwareExceptionStackTop.Value();
TAVEL_SYSTEM_GLOBAL constinit uint32_t gStatusRegSaveHWGeneral = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gStatusRegSaveSWHigh = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gStatusRegSaveSWLow = 0;

constexpr uint32_t kTablesOfStatusRegisters = 32;

uint32_t Controller(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetController(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// Returns once the monitor continues the system.
void Unexpected(const char* fault) {
  Board::SetKernelRegister(&WellKnownReset);
  MonitorExceptionHandler(fault);
}

// The frame's place: below the exception stack's top when not nested, else
// below the frame of the interrupted handler (the current stack).
class InterruptFrame {
 public:
  InterruptFrame() : saved_(hardwareExceptionStackPtr) { hardwareExceptionStackPtr = saved_ - kInterruptFrameSize; }
  ~InterruptFrame() { hardwareExceptionStackPtr = saved_; }
  InterruptFrame(const InterruptFrame&) = delete;
  InterruptFrame& operator=(const InterruptFrame&) = delete;

 private:
  uint32_t saved_;
};

// A handler run with Status = (Status AND NOT masked) OR enable, the
// Status before kept in `save` and put back after.
template <class Body>
void WithStatus(uint32_t masked, uint32_t& save, Body body) {
  save = Board::ReadStatus();
  Board::WriteStatus((save & ~masked) | Board::kStatusInterruptEnable);
  body();
  Board::WriteStatus(save);
}

void ServeSoftware(uint32_t request, uint32_t masked, uint32_t& save, uint8_t which) {
  Board::WriteCause(Board::ReadCause() & ~request);
  WithStatus(masked, save, [which] {
    const VectorEntry entry = SoftwareInterruptHandler(which);
    if (entry.code != 0) CallHandler(entry);
  });
}

// Answers true when the serial fast path took the interrupt.
bool MonitorSerialFastPath() {
  const uint32_t interrupt2 = Controller(Board::kInterrupt2Register);
  if ((interrupt2 & kUartAReceiveBit) == 0) return false;
  if ((Controller(Board::kInterrupt6Register + Board::kInterruptEnableDistance) & kMonitorSerialFastPathBit) == 0)
    return false;
  if ((interrupt2 & kUartABreakBit) != 0) {
    Unexpected("a break on the monitor's serial line");
    return true;
  }
  SetController(Board::kInterrupt2Register, kUartAReceiveBit);
  return true;
}

void ServeInterrupt() {
  if (MonitorSerialFastPath()) return;
  InterruptFrame frame;
  const uint32_t cause = Board::ReadCause();
  if ((cause & Board::kCauseHighPriorityLine) != 0) {
    const VectorEntry entry = InterruptVector(kPowerLostTransitionEntry);
    if (entry.code == 0 || !CallHandler(entry)) Unexpected("the high-priority line with no handler");
  } else if ((cause & Board::kCauseIoControllerLine) != 0) {
    WithStatus(kIoHandlerMaskedBits, gStatusRegSaveHWGeneral, [] {
      for (uint32_t k = 0; k < Board::kInterruptStatusRegisterCount; ++k)
        CheckInterruptRegisters(Board::kInterrupt1Register + 4 * k, kTablesOfStatusRegisters * k);
    });
  } else if ((cause & Board::kCauseSoftwareHigh) != 0) {
    ServeSoftware(Board::kCauseSoftwareHigh, kSoftwareHighMaskedBits, gStatusRegSaveSWHigh, 1);
  } else if ((cause & Board::kCauseSoftwareLow) != 0) {
    ServeSoftware(Board::kCauseSoftwareLow, kSoftwareLowMaskedBits, gStatusRegSaveSWLow, 0);
  }
}

}  // namespace

void InterruptDispatcher() {
  const uint32_t code = (Board::ReadCause() & Board::kCauseExceptionCodeMask) >> Board::kCauseExceptionCodeShift;
  if (code == Board::kExceptionInterrupt) return ServeInterrupt();
  if (Board::TakeModeSwitchTrap(code)) return;
  if (code == Board::kExceptionBreakpoint && Board::BreakCodeOf(Board::ReadTrapInstruction()) == kRemoteDebugBreakCode)
    return MonitorRemoteDebugBreak();
  Unexpected(code == Board::kExceptionBreakpoint ? "a breakpoint" : "an exception the system does not serve");
}

void InstallHardwareExceptionVectors() {
  // Its mode switch is the board's TakeModeSwitchTrap on the code read.
  Board::SetExceptionVector(&InterruptDispatcher, Board::ModeSwitchService::kPlain);
  // The stub went in through the data cache; neither cache may keep the
  // old vector.
  flush_dcache();
  flush_icache();
}

void CheckInterruptRegisters(uint32_t statusOffset, uint32_t firstEntry) {
  const uint32_t enableOffset = statusOffset + Board::kInterruptEnableDistance;
  uint32_t pending = Controller(statusOffset) & Controller(enableOffset);
  uint32_t mask = 0;
  for (int bit = 31; bit >= 0 && pending != 0; --bit) {
    mask |= 1u << bit;
    if ((pending & mask) == 0) continue;
    const uint32_t entryIndex = firstEntry + uint32_t(31 - bit);
    const VectorEntry entry = InterruptVector(entryIndex);
    if (entry.code == 0) {
      // No handler at all: the source (and whatever else is pending under
      // the mask) is switched off for good.
      SetController(enableOffset, Controller(enableOffset) & ~(pending & mask));
    } else {
      CallHandler(entry);
    }
    pending = Controller(statusOffset) & Controller(enableOffset) & ~mask;
  }
}

uint32_t InExceptionHandling() { return hardwareExceptionStackBase - hardwareExceptionStackPtr; }
uint32_t HardwareExceptionStackPtr() { return hardwareExceptionStackPtr; }

void SetSWHighInterrupt() { Board::WriteCause(Board::ReadCause() | Board::kCauseSoftwareHigh); }
void SetSWLowInterrupt() { Board::WriteCause(Board::ReadCause() | Board::kCauseSoftwareLow); }

uint32_t StatusRegSaveHWGeneral() { return gStatusRegSaveHWGeneral; }
uint32_t StatusRegSaveSWHigh() { return gStatusRegSaveSWHigh; }
uint32_t StatusRegSaveSWLow() { return gStatusRegSaveSWLow; }

}  // namespace ExceptionServer
