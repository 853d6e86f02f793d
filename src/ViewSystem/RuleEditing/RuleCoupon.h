// RuleCoupon (class 340): a coupon whose object is a rule, and the scene
// it was made in. Applied to a rule view, the rule goes before the rule at
// the drop point (at the end below the last), into the full list at the
// same place and into its trigger's list after the nearest rule before it
// of the same trigger.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRuleCouponClass{340};

// Puts the rule into the view's lists before the displayed rule number
// `before` (0: at the end).
void RuleCoupon_InsertRule(RAMReference view, RAMReference rule, uint32_t before);

// The coupon's own drawing, then its rule's check mark and description.
void RuleCoupon_Draw(RAMReference coupon);

std::span<const SystemMethod> RuleCouponOperations();
void EnterRuleCouponRoutines();
