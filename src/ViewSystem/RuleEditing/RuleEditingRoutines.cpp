/*
 * Enters the native routines of the rule view, the coupon, the gadget and the window in one call.
 */
#include "ViewSystem/RuleEditing/RuleEditingRoutines.h"

#include "ViewSystem/RuleEditing/RuleBookWindow.h"
#include "ViewSystem/RuleEditing/RuleCoupon.h"
#include "ViewSystem/RuleEditing/RuleGadget.h"
#include "ViewSystem/RuleEditing/RuleView.h"

void EnterRuleEditingRoutines() {
  EnterRuleViewRoutines();
  EnterRuleCouponRoutines();
  EnterRuleGadgetRoutines();
  EnterRuleBookWindowRoutines();
}
