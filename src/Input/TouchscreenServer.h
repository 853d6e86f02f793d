// The touch-screen server (class TouchscreenServer, 1204, a TouchServer;
// the one object iTouchServer): the actor-level half of the touch screen's
// sampling (TouchscreenSampling.h). Polling it makes a TouchscreenInput for
// every stroke that has none yet and queues it; the input then pulls the
// stroke's samples through NextTouchPoint while a view tracks the pen, and
// its SetDone lets the stroke go (ForgetInput).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "TouchscreenServer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTouchscreenServerClass = TouchscreenServer_;

inline constexpr OperationNumber kNextTouchPointOperation = operation_NextTouchPoint;
inline constexpr OperationNumber kForgetInputOperation = operation_ForgetInput;
// The pressure an input reports: the converter's is not kept per sample.
inline constexpr uint32_t kReportedTouchPressure = 100;

// True while a stroke is in use and not ended: the pen is down.
bool TouchscreenServer_Busy(RAMReference self);
void TouchscreenServer_Poll(RAMReference self);
// The newest sample into the input (with wait, the oldest waiting one);
// *time gets the stroke's latest time, or Now when the input has no stroke,
// which finishes it.
void TouchscreenServer_NextTouchPoint(RAMReference self, RAMReference input, bool wait, uint32_t* time);
void TouchscreenServer_ForgetInput(RAMReference self, RAMReference input);
// Makes iTouchServer when there is none (its Init makes the calibration).
void TouchscreenServer_ReinitializeClass();
// The touch queue cleared and waiting for pen-down, with its sample timer;
// on chip revisions 3 and 5 the chip's touch interrupt is faded once.
void TouchscreenServer_ResetClass();
