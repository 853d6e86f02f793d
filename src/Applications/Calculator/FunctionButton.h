// FunctionButton: every other key of the calculator. Its action hands its
// function number to the calculator by its type: 0 a value key, 1 unary, 2
// binary, 3 memory; any other type does nothing.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kFunctionButtonClass{2528};

void FunctionButton_Action(RAMReference self);

std::span<const SystemMethod> FunctionButtonOperations();
void InstallFunctionButtonRoutines();
