// PMEController (class 2429, provisional): the candidates holder of an
// engine's candidates. Holder segment k is engine segment k - 1; stepping
// past a segment's last candidate first asks the engine (a rematch with
// delta 0) for more. The engine operations are sent to the receiver, so a
// subclass may take them over.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPMEControllerClass{2429};

// A rematch hint: the engine segment in the low half, the change of its
// input length (signed) in the high half.
inline constexpr uint32_t ResegmentationHint(uint32_t index, uint32_t delta) {
  return ((index - 1) & 0xFFFF) | (delta << 16);
}

RAMReference CurrentCandidates(RAMReference controller, RAMReference engine);
bool EngineRematchAt(RAMReference controller, RAMReference engine, uint32_t index, uint32_t delta);

void InstallPMEControllerRoutines();
