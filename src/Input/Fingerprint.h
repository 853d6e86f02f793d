// The touch fingerprint's nesting, until the touch indicator is drawn: the
// boot shows it while it keeps the old screen and hides it again once the
// scene is back. ShowFingerprint raises the level; HideFingerprint lowers
// it (never below 0) and marks a hide pending, which the next redraw carries
// out. Nothing is drawn yet: there is no screen canvas to draw on.
#pragma once

#include <cstdint>


void TouchInput_ShowFingerprint();
void TouchInput_HideFingerprint();

// busyCursorLevel, and whether a hide is pending (fingerFlags bit 3).
int32_t BusyCursorLevel();
bool FingerprintHidePending();
void ResetFingerprint();
