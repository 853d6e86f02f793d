#include "Input/Fingerprint.h"

#include "Platform/Board/SystemGlobals.h"

namespace {
TAVEL_SYSTEM_GLOBAL constinit int32_t gBusyCursorLevel = 0;
TAVEL_SYSTEM_GLOBAL constinit bool gHidePending = false;
}  // namespace

void TouchInput_ShowFingerprint() {
  if (++gBusyCursorLevel == 1) gHidePending = false;
}

void TouchInput_HideFingerprint() {
  if (--gBusyCursorLevel > 0) return;
  gBusyCursorLevel = 0;
  gHidePending = true;
}

int32_t BusyCursorLevel() { return gBusyCursorLevel; }
bool FingerprintHidePending() { return gHidePending; }

void ResetFingerprint() {
  gBusyCursorLevel = 0;
  gHidePending = false;
}
