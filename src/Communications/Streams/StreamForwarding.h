// What the Stream mixin does for every stream: the operations that pass to
// the target, which each stream class holds as its first field. A call on
// a stream with no target goes nowhere (a Read answers the count asked for
// and leaves the bytes alone, the others answer 0).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

RAMReference StreamForward_Target(RAMReference self);
uint32_t StreamForward_Read(RAMReference self, uint8_t* bytes, uint32_t count);
void StreamForward_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
void StreamForward_Open(RAMReference self, uint32_t parameter, bool truncate);
uint32_t StreamForward_CountReadPending(RAMReference self);

// Enters Stream's own routines (CountReadPending) and names every routine
// of Stream under the name the system image binds it by.
void InstallStreamMixinRoutines();
