/*
 * Ends the running world by throwing and starts it again at two depths. PowerOnBoard clears memory
 * and devices and then finishes through RestartBoard, so both ways share the same last steps.
 */
#include "Platform/Board/BoardReset.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/Backlight.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/ResetPoint.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"
#include "Platform/Board/WriteBreaks.h"

namespace Board {

void RaiseWarmReset() { throw WarmReset{}; }

void RestartBoard() {
#if TAVEL_BOARD_HARNESS
  // Comes first so that the stores made by the steps below reach memory again after a power loss.
  RestorePower();
#endif
  RebuildSystemGlobals();
  ResetProcessorMode();
  TakePostedWarmReset();
}

namespace {
ProcessorResetRoutine gProcessorResetRoutine = nullptr;
}  // namespace

void SetProcessorResetRoutine(ProcessorResetRoutine routine) { gProcessorResetRoutine = routine; }

void PowerOnBoard() {
  // Optional: without a routine this step is skipped. It runs before the clears, so it still finds
  // the old memory contents.
  if (gProcessorResetRoutine != nullptr) gProcessorResetRoutine();
  AddressSpace::Clear(kLowMemory);
  AddressSpace::Clear(kSystemGlobals);
  AddressSpace::Clear(kMainRAM);
  AddressSpace::Clear(kActorStackArena);
  AddressSpace::Clear(kSystemControllerRegisters);
  BreakModuleChanged();
  ForgetPendingWriteBreak();
  ResetDeviceRegisters();
  ResetProcessorRegisters();
  SetExceptionVector(nullptr);
  SetInterruptPointObserver(nullptr);
  ResetTouchConverter();
  ResetBacklight();
  RestartBoard();
}

}  // namespace Board
