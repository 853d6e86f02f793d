// HWREngine (class 2433, provisional): the simulated handwriting
// recognizer. Its state goes 0x10 (initialized or asleep), 0x20 (ready),
// 0x30 (matched); a match replaces the one segment of its recognized data
// with a segment over the strokes matched that has no candidates, so the
// text shows the placeholder for every character written. A match first
// yields once to the recognizer's feedback function, as a real recognizer
// lets pen input go on while it works.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kHWREngineClass{2433};
// The category of the handwriting engines.
inline constexpr uint32_t kHandwritingEngineCategory = 1;

// What the recognizer's package runs when its classes are (re)initialized:
// a new prototype of the category, the one it replaces destroyed.
void HWREngine_ReinitializeClass();

void InstallHWREngineRoutines();
