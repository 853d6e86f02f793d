// RuleGadget (class 276): opens the rule book on its list (nil: the
// current scene's rules), shown as a fixed list when its rule mode is not
// 0. Only one rule view may be on screen: while one is, the gadget closes
// its own window or announces iOnlyOneRuleViewAtATime.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRuleGadgetClass{276};

extern RAMReference iOnlyOneRuleViewAtATime;

void RuleGadget_Action(RAMReference gadget);
// The window's first subview that is a rule view.
RAMReference FirstRuleView(RAMReference window);

std::span<const SystemMethod> RuleGadgetOperations();
void EnterRuleGadgetRoutines();
