// AbstractControlBar (class 783): the slot interface every control bar
// answers (each kind keeps its slots its own way) and what is the same for
// all of them: installing into the bar and finding its first empty slot.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kAbstractControlBarClass{783};

// The lowest slot that holds nothing; 0 when every slot is taken.
uint32_t AbstractControlBar_FirstEmptySlot(RAMReference bar);
// A gadget goes into the slot it prefers, taken or not; anything else
// into the first empty slot, or nowhere (and is not told) when none is.
void AbstractControlBar_InstallInto(RAMReference bar, RAMReference installee);

std::span<const SystemMethod> AbstractControlBarOperations();
void EnterAbstractControlBarRoutines();
