#include "Platform/Board/ProcessorMode.h"

#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"

namespace {
ProcessorModeBits gMode = 0;
TAVEL_SYSTEM_GLOBAL constinit Board::InterruptsUnmaskedHook gUnmaskedHook = nullptr;
}  // namespace

ProcessorModeBits SetSupervisorMode() {
  ProcessorModeBits previous = gMode;
  gMode |= kSupervisorModeBit;
  return previous;
}

void MaskAllInterrupts() { gMode |= kInterruptsMaskedBit; }

void RestoreMode(ProcessorModeBits previous) {
  bool unmasking = (gMode & kInterruptsMaskedBit) != 0 && (previous & kInterruptsMaskedBit) == 0;
  gMode = previous;
#if TAVEL_BOARD_HARNESS
  if (unmasking) Board::DeliverHeldBackPowerLoss();
#endif
  if (unmasking && gUnmaskedHook != nullptr && !Board::ClockInterruptLatchedHookRunning()) gUnmaskedHook();
}

ProcessorModeBits CurrentProcessorMode() { return gMode; }

bool InterruptsMasked() { return (gMode & kInterruptsMaskedBit) != 0; }

void Board::ResetProcessorMode() { gMode = 0; }

void Board::SetInterruptsUnmaskedHook(InterruptsUnmaskedHook hook) { gUnmaskedHook = hook; }
