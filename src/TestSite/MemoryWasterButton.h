// MemoryWasterButton: a button of the test site that takes 200K of memory
// away from the system and gives it back, so that the system can be tried
// by hand while memory is short. Fields, in order: transientWaster and
// persistentWaster, the two buffers it holds (both nil while it holds none).
//
// Out of memory while it takes the buffers is caught by class: the buffer
// already made goes again, the error sound plays, and the button stays
// empty. The caught exception is the system's own, made beforehand, and
// is left as it is, so later failures still raise it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "MemoryWasterButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryWasterButtonClass = MemoryWasterButton_;  // provisional
// The size of each of the two buffers.
inline constexpr uint32_t kMemoryWasterBufferBytes = 0x19000;

void MemoryWasterButton_Action(RAMReference self);

void InstallMemoryWasterButtonRoutines();
