#include "Platform/Board/ProcessorMode.h"

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"

namespace {
TAVEL_SYSTEM_GLOBAL constinit Board::InterruptsUnmaskedHook gUnmaskedHook = nullptr;

constexpr uint32_t kMaskedByMaskInterrupts =
    kModeInterruptsEnabled | kMaskSoftwareLow | kMaskSoftwareHigh | kMaskIoController;
}  // namespace

ProcessorModeBits SetSupervisorMode() {
  const uint32_t status = Board::ReadStatus();
  if ((status & Board::kStatusUserMode) == 0) return status & kModeWordBits;
  return Board::TakeException(Board::kExceptionCoprocessorUnusable, kSetSupervisorModeEntry);
}

void MaskInterrupts() { Board::WriteStatus(Board::ReadStatus() & ~kMaskedByMaskInterrupts); }

void RestoreMode(ProcessorModeBits previous) {
  const uint32_t status = Board::ReadStatus();
  const bool enabling = (status & Board::kStatusInterruptEnable) == 0 && (previous & kModeInterruptsEnabled) != 0;
  Board::WriteStatus((status & ~kModeWordBits) | (previous & kModeWordBits));
#if TAVEL_BOARD_HARNESS
  if (enabling) Board::DeliverHeldBackPowerLoss();
#endif
  Board::TakeAdmittedInterrupts();
  if (enabling && gUnmaskedHook != nullptr && !Board::ClockInterruptLatchedHookRunning()) gUnmaskedHook();
}

ProcessorModeBits CurrentProcessorMode() { return Board::ReadStatus() & kModeWordBits; }

bool InterruptsMasked() { return (Board::ReadStatus() & Board::kStatusInterruptEnable) == 0; }

bool InUserMode() { return (Board::ReadStatus() & Board::kStatusUserMode) != 0; }

uint32_t WhichCore() { return Board::ReadProcessorRevision(); }

bool Board::TakeModeSwitchTrap() {
  return TakeModeSwitchTrap((ReadCause() & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift);
}

bool Board::TakeModeSwitchTrap(uint32_t code) {
  if (code != kExceptionCoprocessorUnusable || ReadExceptionProgramCounter() != kSetSupervisorModeEntry) return false;
  const uint32_t status = ReadStatus();
  // The caller's user and enable bits were pushed to the previous pair.
  SetExceptionResult((status & kModeInterruptMask) | ((status >> 2) & (kModeUserMode | kModeInterruptsEnabled)));
  WriteStatus(status & ~kStatusPreviousUserMode);
  return true;
}

void Board::ResetProcessorMode() { WriteStatus(kRunningStatus); }

void Board::SetInterruptsUnmaskedHook(InterruptsUnmaskedHook hook) { gUnmaskedHook = hook; }
