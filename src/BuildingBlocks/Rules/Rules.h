// Rules: when something happens and a test holds, something is done.
//
//   Rule                flags (enabled is bit 0), ruleTemplate, ruleTrigger,
//                       description, ruleAction, ruleQualifier (nil: always)
//   RuleTemplate        a rule that describes others: controlList, mapping,
//                       textMapMask
//   Trigger             the list of rules a subsystem posts with its data
//   RuleAction          PerformRule does nothing
//   RuleQualifier       QualifyRule passes
//   LocalRuleAction     the built-in actions, by actionType
//   LocalRuleQualifier  the built-in tests, by qualifierType
//
// A posted trigger first unbinds the three per-trigger indexicals: the
// sound action acts only while iTriggeredSound is unbound, so one post
// plays at most one rule sound, the first rule in list order winning.
// When an action destroys the trigger data the rules after it get nil.
//
// A destroyed rule leaves its trigger's list and iSystemRules both, so
// that no list keeps a reference to it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Rules.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kRuleClass = Rule_;                              // provisional
inline constexpr ClassNumber kRuleTemplateClass = RuleTemplate_;              // provisional
inline constexpr ClassNumber kTriggerClass = Trigger_;                        // provisional
inline constexpr ClassNumber kRuleActionClass = RuleAction_;                  // provisional
inline constexpr ClassNumber kRuleQualifierClass = RuleQualifier_;            // provisional
inline constexpr ClassNumber kLocalRuleActionClass = LocalRuleAction_;        // provisional
inline constexpr ClassNumber kLocalRuleQualifierClass = LocalRuleQualifier_;  // provisional
inline constexpr ClassNumber kConditionalRuleClass = ConditionalRule_;        // provisional

inline constexpr uint32_t kRuleFixedWords = 6;
inline constexpr uint32_t kRuleTemplateFixedWords = 9;
inline constexpr uint32_t kConditionalRuleFixedWords = 7;
inline constexpr uint32_t kLocalRuleActionFixedWords = 5;
inline constexpr uint32_t kLocalRuleQualifierFixedWords = 4;

inline constexpr OperationNumber kInvokeRuleOperation = operation_InvokeRule;
inline constexpr OperationNumber kRuleActionOperation = operation_RuleAction;
inline constexpr OperationNumber kSetRuleActionOperation = operation_SetRuleAction;
inline constexpr OperationNumber kRuleQualifierOperation = operation_RuleQualifier;
inline constexpr OperationNumber kSetRuleQualifierOperation = operation_SetRuleQualifier;
inline constexpr OperationNumber kRuleTriggerOperation = operation_RuleTrigger;
inline constexpr OperationNumber kSetRuleTriggerOperation = operation_SetRuleTrigger;
inline constexpr OperationNumber kTextMapMaskOperation = operation_TextMapMask;
inline constexpr OperationNumber kPostTriggerOperation = operation_PostTrigger;
inline constexpr OperationNumber kPerformRuleOperation = operation_PerformRule;
inline constexpr OperationNumber kQualifyRuleOperation = operation_QualifyRule;
inline constexpr OperationNumber kComputeRuleTextOperation = operation_ComputeRuleText;
inline constexpr OperationNumber kUpdateTextOperation = operation_UpdateText;
inline constexpr OperationNumber kConditionPassesOperation = operation_ConditionPasses;
inline constexpr OperationNumber kConditionOperation = operation_Condition;
inline constexpr OperationNumber kSetConditionOperation = operation_SetCondition;
inline constexpr OperationNumber kActionObjectOperation = operation_ActionObject;
inline constexpr OperationNumber kSetActionObjectOperation = operation_SetActionObject;
inline constexpr OperationNumber kRuleEnabledOperation = operation_Enabled;
inline constexpr OperationNumber kRuleSetEnabledOperation = operation_SetEnabled;
inline constexpr OperationNumber kRuleDescriptionOperation = operation_Description;
inline constexpr OperationNumber kCopyDataOperation = operation_CopyData;
inline constexpr OperationNumber kSetOperationToExecuteOperation = operation_SetOperationToExecute;
inline constexpr OperationNumber kSetValueDataOperation = operation_SetValueData;
inline constexpr OperationNumber kQualifierObjectOperation = operation_QualifierObject;
inline constexpr OperationNumber kSetQualifierObjectOperation = operation_SetQualifierObject;
inline constexpr OperationNumber kSetQualifierDataOperation = operation_SetQualifierData;
// What the actions and qualifiers send to objects of other subsystems.
namespace rule_sends {
inline constexpr OperationNumber kQueueSound{0x502a};
inline constexpr OperationNumber kHasCorrespondent{0x502b};
inline constexpr OperationNumber kSender{0x4e8b};
inline constexpr OperationNumber kCategory{0x448d};
inline constexpr OperationNumber kIsSameCorrespondent{0x4494};
inline constexpr OperationNumber kConnected{0x48b3};
inline constexpr OperationNumber kAnnounce{0x3ed};
inline constexpr OperationNumber kSetInfo{0xfbf};
inline constexpr OperationNumber kName{0x105b};
inline constexpr OperationNumber kIsEqual{0x498};
inline constexpr OperationNumber kDirtyRule{0x5192};
inline constexpr OperationNumber kMoveToStack{0x4792};
inline constexpr OperationNumber kInstallMiniCard{0x5193};
inline constexpr OperationNumber kSwallow{0xf95};
}  // namespace rule_sends

// The category of a contact that is a group.
inline constexpr uint32_t kGroupCategory = 5;
// TextMapMask of a rule without a template: every line is the action's.
inline constexpr int32_t kNoTemplateTextMapMask = -16;

extern RAMReference iSystemRules;
extern RAMReference iTriggeredSound;
extern RAMReference iFiledIntoContainer;
extern RAMReference iFiledCard;
extern RAMReference iRuleAnnouncement;
extern RAMReference iCurrentRule;        // the rule being edited
extern RAMReference iRuleTextMapping;    // the built-in templates' mapping
extern RAMReference iRuleTimeIntervals;  // a periodic rule's interval names
extern RAMReference iTimeRangeNames;     // one line per time-range index
extern RAMReference iRuleFolderText;
extern RAMReference iGroupPrefixText;

bool Rule_Enabled(RAMReference self);
void Rule_SetEnabled(RAMReference self, bool enabled);
void Rule_InvokeRule(RAMReference self, RAMReference triggerData);
void Rule_InstallSelf(RAMReference self);
int32_t Rule_TextMapMask(RAMReference self);
void Trigger_PostTrigger(RAMReference self, RAMReference triggerData);
void LocalRuleAction_PerformRule(RAMReference self, RAMReference triggerData, RAMReference rule);
bool LocalRuleQualifier_QualifyRule(RAMReference self, RAMReference triggerData, RAMReference rule);
bool ConditionalRule_ConditionPasses(RAMReference self);
// The description from the template's sentence: the qualifier and the
// action fill the lines of the template's mapping that the mask gives
// them, and the substituted words are marked with iBook12Underlined.
// Without a template or a mapping the description stays as it is.
void Rule_UpdateText(RAMReference self);
void LocalRuleAction_ComputeRuleText(RAMReference self, RAMReference rule, RAMReference mapping);
void LocalRuleQualifier_ComputeRuleText(RAMReference self, RAMReference rule, RAMReference mapping);
// A text comes as a fresh copy; an object that is gone as nil.
RAMReference LocalRuleAction_ActionObject(RAMReference self);
// An owning action keeps a near copy and ignores an equal object; a change
// makes iCurrentRule's sentence again and dirties the rule view.
void LocalRuleAction_SetActionObject(RAMReference self, RAMReference object);
// The value setters store only a changed value, then take the same step.
void LocalRuleAction_SetOperationToExecute(RAMReference self, uint32_t operation);
void LocalRuleAction_SetValueData(RAMReference self, uint32_t value);
// A person (type 1) or a datum's identity (type 5) is the qualifier's
// entity; the other types have none.
RAMReference LocalRuleQualifier_Entity(RAMReference self);
void LocalRuleQualifier_SetEntity(RAMReference self, RAMReference entity);
// For a text test (type 4) the text, a copy out and its characters in;
// otherwise the object.
RAMReference LocalRuleQualifier_QualifierObject(RAMReference self);
void LocalRuleQualifier_SetQualifierObject(RAMReference self, RAMReference object);
void LocalRuleQualifier_SetQualifierData(RAMReference self, uint32_t value);
// Takes near copies of the source's qualifier and action, its nine flags
// and its description's characters; template and trigger stay.
void Rule_CopyData(RAMReference self, RAMReference source);

std::span<const SystemMethod> RuleOperations();
std::span<const SystemMethod> RuleTemplateOperations();
std::span<const SystemMethod> TriggerOperations();
std::span<const SystemMethod> RuleActionOperations();
std::span<const SystemMethod> RuleQualifierOperations();
std::span<const SystemMethod> LocalRuleActionOperations();
std::span<const SystemMethod> LocalRuleQualifierOperations();
std::span<const SystemMethod> ConditionalRuleOperations();
void InstallRulesRoutines();
