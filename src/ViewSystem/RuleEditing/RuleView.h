// RuleView (class 356): the rule book's numbered list of rules. Shown, it
// builds the full list (the scene's rules for the current mode, then the
// system's), names it iCurrentRules and itself iCurrentRuleView, and lists
// only the rules whose conditions pass: a failing rule is disabled and
// left out, and comes back disabled when it passes again. Scrolling counts
// whole rules; an empty list keeps its scroll index at 0.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kRuleViewClass{356};

extern RAMReference iCurrentRules;
extern RAMReference iCurrentRuleView;
extern RAMReference iRuleCoupon;

// The rule flags the view reads (enabled is bit 0).
inline constexpr uint32_t kRuleCanCopyFlag = 0x02;
inline constexpr uint32_t kRuleActionOnTapFlag = 0x08;
inline constexpr uint32_t kRuleHasAttributeFlag = 0x10;
inline constexpr uint32_t kRulePerformWhenChangedFlag = 0x20;
inline constexpr uint32_t kRuleStaticTextFlag = 0x40;
inline constexpr uint32_t kRuleActionOnConditionListFlag = 0x80;

// ArrowState's bits: rules above, rules below.
inline constexpr uint32_t kRulesAboveArrow = 1u << 24;
inline constexpr uint32_t kRulesBelowArrow = 1u << 28;

enum class RuleViewFlag : uint8_t { kStaticRuleList, kSaveMode, kRulesOffBottom };
bool RuleView_Flag(RAMReference self, RuleViewFlag flag);
void RuleView_SetFlag(RAMReference self, RuleViewFlag flag, bool on);

RAMReference RuleView_RuleList(RAMReference self);
void RuleView_SetRuleList(RAMReference self, RAMReference list);
uint32_t RuleView_ScrollIndex(RAMReference self);
uint32_t RuleView_SelectIndex(RAMReference self);
void RuleView_SetSelectIndex(RAMReference self, uint32_t index);
uint32_t RuleView_ArrowState(RAMReference self);
void RuleView_PageUpOrDown(RAMReference self, int32_t delta);
void RuleView_ScrollToBottom(RAMReference self);
// The displayed list from the full one: failing rules disabled and left
// out; a rule offering a choice of its condition's target whose action
// object is not among them is reset to the first and disabled.
void RuleView_FilterConditionalRules(RAMReference self, RAMReference all);
void RuleView_UpdateConditionalRules(RAMReference self);
void RuleView_UpdateEnabled(RAMReference rule);
// The number of the displayed rule drawn at the height (0: none), from the
// positions the last drawing kept.
uint32_t RuleView_PositionToIndex(RAMReference self, int32_t v);
RAMReference RuleView_DotToStatement(RAMReference self, const Dot& dot);
bool RuleView_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t kind);
void RuleView_Confirm(RAMReference self);
void RuleView_AboutToShow(RAMReference self);
void RuleView_SetEditMode(RAMReference self, bool on);
void RuleView_Tap(RAMReference self, RAMReference touch);
void RuleView_DeleteSelection(RAMReference self);
// Drags the rule under the touch's start out as a rule coupon (a copy of
// it with copy); fewer than two rules, or a missing option key that was
// needed, honks instead. Answers what the coupon's drag answers.
RAMReference RuleView_DragRuleCoupon(RAMReference self, RAMReference touch, bool needsOptionKey, bool copy);
void RuleView_AboutToHide(RAMReference self);
// Lists the rules from the first scrolled to, each with its check box and
// number, keeping where each starts for PositionToIndex; while editing,
// the opened rule's description alone.
void RuleView_Draw(RAMReference self);
// Where a rule goes into a list: just after the given one when it is
// there, else at the end; first when after is nil.
void InsertRuleAfter(RAMReference list, RAMReference rule, RAMReference after);

std::span<const SystemMethod> RuleViewOperations();
void EnterRuleViewRoutines();
