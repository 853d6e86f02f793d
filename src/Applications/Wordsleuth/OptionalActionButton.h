// OptionalActionButton (class 1433): an action button of the correct
// window whose label returns to its standard text (StandardText) at the
// first idle after a press (IsButtonDown non-zero).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kOptionalActionButtonClass{1433};
// The longest wait, in milliseconds, between its idles.
inline constexpr uint32_t kOptionalButtonIdle = 500;

// Restores the label after a press; answers when it wants its next idle.
uint32_t OptionalActionButton_Idle(RAMReference self, uint32_t inheritedNext);

std::span<const SystemMethod> OptionalActionButtonOperations();
void InstallOptionalActionButtonRoutines();
