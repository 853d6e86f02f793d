#include "Workstation/BuiltInDebug/RemoteDebug.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/Processor.h"

namespace {
RemoteDebugWatcher gWatcher = nullptr;
}  // namespace

void SetRemoteDebugWatcher(RemoteDebugWatcher watcher) { gWatcher = watcher; }

void RemoteDebugMessage(uint32_t message, uint32_t length) {
  if (gWatcher != nullptr) gWatcher(message, length);
  if constexpr (kDeviceBuild) {
    // Before the system's exception vector is in place the break would
    // reach only the board's own, which serves no debugger link.
    if (Board::ExceptionVectorInstalled())
      Board::TakeBreakpoint(kRemoteDebugBreakCode, message, length, kRemoteDebugTrapAddress);
  }
}
