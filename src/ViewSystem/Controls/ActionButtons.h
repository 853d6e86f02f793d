// The buttons that act on a target of their own: SimpleActionButton (class
// 528) sends its operation (by number, with no arguments) to its target;
// DoubleActionButton (class 648) sends its option operation to its option
// target instead when the touch being dispatched began with the option key
// down, and then nothing else, even without an option target. A target that
// is nil or no longer exists is left alone.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSimpleActionButtonClass{528};
inline constexpr ClassNumber kDoubleActionButtonClass{648};

void SimpleActionButton_Action(RAMReference self);
void DoubleActionButton_Action(RAMReference self);

std::span<const SystemMethod> SimpleActionButtonOperations();
std::span<const SystemMethod> DoubleActionButtonOperations();
void EnterActionButtonRoutines();
