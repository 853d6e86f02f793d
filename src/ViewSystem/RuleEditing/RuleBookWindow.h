// RuleBookWindow (class 176): the gadget window of the rule book.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRuleBookWindowClass{176};

// The word that follows the rule book's name, and the gadget a window
// without a target is aimed at.
extern RAMReference iCtrlBarRulesText;
extern RAMReference iOrvikLampGadget;

void RuleBookWindow_AboutToShow(RAMReference window);
// The current scene's help on its rules, else what any window answers.
RAMReference RuleBookWindow_Info(RAMReference window);

std::span<const SystemMethod> RuleBookWindowOperations();
void EnterRuleBookWindowRoutines();
