// The code words of the rule book's native routines, one range per class.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// The tests' stand-ins take the words from 41180 on.
namespace rule_editing_code_words {

constexpr CodeWord RuleViewCode(uint32_t slot) { return SystemCode(41120 + slot); }
constexpr CodeWord RuleCouponCode(uint32_t slot) { return SystemCode(41150 + slot); }
constexpr CodeWord RuleGadgetCode(uint32_t slot) { return SystemCode(41160 + slot); }
constexpr CodeWord RuleBookWindowCode(uint32_t slot) { return SystemCode(41170 + slot); }

}  // namespace rule_editing_code_words
