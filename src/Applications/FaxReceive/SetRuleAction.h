// SetRuleAction: a rule's action that hands a number to an operation of its
// object (see SetRuleAction.cdef): the action's value while the rule is
// on, `disabledData` while it is off. The rule's text fills its number
// line as every local action does.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SetRuleAction.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSetRuleActionClass = SetRuleAction_;

namespace set_rule_action_fields {
inline constexpr uint32_t kActionObject = _LocalRuleAction_actionObject_fixedOffset_;
inline constexpr uint32_t kOperationToExecute = _LocalRuleAction_operationToExecute_fixedOffset_;
inline constexpr uint32_t kValueData = _LocalRuleAction_valueData_fixedOffset_;
inline constexpr uint32_t kDisabledData = _SetRuleAction_disabledData_fixedOffset_;
}  // namespace set_rule_action_fields

void SetRuleAction_PerformRule(RAMReference self, RAMReference triggerData, RAMReference rule);

std::span<const SystemMethod> SetRuleActionOperations();
void InstallSetRuleActionRoutines();
