#include "Platform/Board/ProcessorMode.h"

#include "Platform/Board/StoreHook.h"

namespace {
ProcessorModeBits gMode = 0;
}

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
#else
  (void)unmasking;
#endif
}

ProcessorModeBits CurrentProcessorMode() { return gMode; }

bool InterruptsMasked() { return (gMode & kInterruptsMaskedBit) != 0; }

void Board::ResetProcessorMode() { gMode = 0; }
