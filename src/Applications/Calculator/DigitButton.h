// DigitButton: a digit key of the calculator, which types its digit into
// the calculator it names.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDigitButtonClass{2527};

void DigitButton_Action(RAMReference self);

std::span<const SystemMethod> DigitButtonOperations();
void InstallDigitButtonRoutines();
