/*
 * Reads and changes the mode bits of the one shared Status register, outside the inline bracket.
 * Nothing here takes a pending interrupt; that waits for RestoreMode, which also reaches the hook
 * call below.
 */
#include "Platform/Board/ProcessorMode.h"

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"

// A restart brings back nil, so the hook must then be installed again.
TAVEL_SYSTEM_GLOBAL constinit Board::InterruptsUnmaskedHook Board::detail::gUnmaskedHook = nullptr;

namespace {
constexpr uint32_t kMaskedByMaskInterrupts =
    kModeInterruptsEnabled | kMaskSoftwareLow | kMaskSoftwareHigh | kMaskIoController;
}  // namespace

// From 0x80105303 this leaves 0x80104002: the high-priority mask bit stays, but with the enable
// clear that line is not admitted either.
void MaskInterrupts() { Board::WriteStatus(Board::ReadStatus() & ~kMaskedByMaskInterrupts); }

void Board::detail::CallInterruptsUnmaskedHook() {
  if (gUnmaskedHook != nullptr && !ClockInterruptLatchedHookRunning()) gUnmaskedHook();
}

ProcessorModeBits CurrentProcessorMode() { return Board::ReadStatus() & kModeWordBits; }

bool InterruptsMasked() { return (Board::ReadStatus() & Board::kStatusInterruptEnable) == 0; }

bool InUserMode() { return (Board::ReadStatus() & Board::kStatusUserMode) != 0; }

uint32_t WhichCore() { return Board::ReadProcessorRevision(); }

bool Board::TakeModeSwitchTrap() {
  return TakeModeSwitchTrap((ReadCause() & kCauseExceptionCodeMask) >> kCauseExceptionCodeShift);
}

void Board::ResetProcessorMode() { WriteStatus(kRunningStatus); }

void Board::SetInterruptsUnmaskedHook(InterruptsUnmaskedHook hook) { detail::gUnmaskedHook = hook; }
