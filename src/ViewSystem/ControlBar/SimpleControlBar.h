// SimpleControlBar (class 784): a control bar that is only its list of
// slots, entry n holding slot n's gadget. It has no views, and installing
// into a taken slot leaves that slot as it is.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSimpleControlBarClass{784};

RAMReference SimpleControlBar_SlotContents(RAMReference bar, uint32_t slot);
void SimpleControlBar_InstallIntoSlot(RAMReference bar, RAMReference gadget, uint32_t slot);

std::span<const SystemMethod> SimpleControlBarOperations();
void EnterSimpleControlBarRoutines();
