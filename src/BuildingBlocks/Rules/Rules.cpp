#include "BuildingBlocks/Rules/Rules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "BuildingBlocks/Rules/ScheduledRule.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemRules;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTriggeredSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledIntoContainer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFiledCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleAnnouncement;

namespace {

constexpr uint32_t kFlagsOffset = 0;
constexpr uint32_t kRuleTriggerOffset = 8;
constexpr uint32_t kRuleActionOffset = 16;
constexpr uint32_t kRuleQualifierOffset = 20;
constexpr uint32_t kTextMapMaskOffset = 32;
constexpr uint32_t kActionTypeOffset = 0;
constexpr uint32_t kActionObjectOffset = 4;
constexpr uint32_t kOperationToExecuteOffset = 8;
constexpr uint32_t kValueDataOffset = 12;
constexpr uint32_t kOwnsActionObjectOffset = 16;
constexpr uint32_t kQualifierTypeOffset = 0;
constexpr uint32_t kQualifierObjectOffset = 4;
constexpr uint32_t kQualifierDataOffset = 12;
// The offsets the class definitions lay the fields out at.
static_assert(_Rule_flags_fixedOffset_ == kFlagsOffset);
static_assert(_Rule_ruleTrigger_fixedOffset_ == kRuleTriggerOffset);
static_assert(_Rule_ruleAction_fixedOffset_ == kRuleActionOffset);
static_assert(_Rule_ruleQualifier_fixedOffset_ == kRuleQualifierOffset);
static_assert(_Rule_fixedOffset_ + _Rule_leafSize_ == 4 * kRuleFixedWords);
static_assert(_RuleTemplate_textMapMask_fixedOffset_ == kTextMapMaskOffset);
static_assert(_RuleTemplate_fixedOffset_ + _RuleTemplate_leafSize_ == 4 * kRuleTemplateFixedWords);
static_assert(_LocalRuleAction_actionType_fixedOffset_ == kActionTypeOffset);
static_assert(_LocalRuleAction_actionObject_fixedOffset_ == kActionObjectOffset);
static_assert(_LocalRuleAction_operationToExecute_fixedOffset_ == kOperationToExecuteOffset);
static_assert(_LocalRuleAction_valueData_fixedOffset_ == kValueDataOffset);
static_assert(_LocalRuleAction_ownsActionObject_fixedOffset_ == kOwnsActionObjectOffset);
static_assert(_LocalRuleAction_fixedOffset_ + _LocalRuleAction_leafSize_ == 4 * kLocalRuleActionFixedWords);
static_assert(_LocalRuleQualifier_qualifierType_fixedOffset_ == kQualifierTypeOffset);
static_assert(_LocalRuleQualifier_qualifierObject_fixedOffset_ == kQualifierObjectOffset);
static_assert(_LocalRuleQualifier_qualifierData_fixedOffset_ == kQualifierDataOffset);
static_assert(_LocalRuleQualifier_fixedOffset_ + _LocalRuleQualifier_leafSize_ == 4 * kLocalRuleQualifierFixedWords);

constexpr uint32_t kEnabledFlag = 1;

uint32_t Send(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}
// Takes the element off the list when it is on it.
void RemoveFrom(RAMReference list, RAMReference element) {
  if (!Exists(list)) return;
  if (uint32_t position = list_calls::Search(list, element); position != 0) list_calls::RemoveAt(list, position);
}
void AddUniqueTo(RAMReference list, RAMReference element) {
  if (Exists(list)) Send(list, kAddUniqueOperation, Arguments(element.Value()));
}

RAMReference RuleTriggerOf(RAMReference self) { return ReadReferenceField(self, kRuleTriggerOffset); }
RAMReference RuleActionOf(RAMReference self) { return ReadReferenceField(self, kRuleActionOffset); }
RAMReference RuleQualifierOf(RAMReference self) { return ReadReferenceField(self, kRuleQualifierOffset); }
RAMReference RuleTemplateOf(RAMReference self) { return ReadReferenceField(self, _Rule_ruleTemplate_fixedOffset_); }

void Rule_Finalize(RAMReference self) {
  RemoveFrom(RuleTriggerOf(self), self);
  RemoveFrom(iSystemRules, self);
  InheritedObjectMethod(kRuleClass, self.Value(), kFinalizeOperation);
}

// The action's object as it stands: nil once it was destroyed.
RAMReference ActionObjectOf(RAMReference self) {
  RAMReference object = ReadReferenceField(self, kActionObjectOffset);
  return Exists(object) ? object : nilObject;
}

void LocalRuleAction_Finalize(RAMReference self) {
  if (ReadWordField(self, kOwnsActionObjectOffset) != 0) {
    Destroy(ActionObjectOf(self));
    WriteWordField(self, kActionObjectOffset, nilObject.Value());
  }
  InheritedObjectMethod(kLocalRuleActionClass, self.Value(), kFinalizeOperation);
}

// The sound actions share one guard: a sound already played for this
// trigger keeps the others quiet.
void PlayOnce(RAMReference sound) {
  if (sound.IsNil() || !iTriggeredSound.IsNil()) return;
  iTriggeredSound = sound;
  Send(sound, rule_sends::kQueueSound);
}

}  // namespace

bool Rule_Enabled(RAMReference self) { return (ReadWordField(self, kFlagsOffset) & kEnabledFlag) != 0; }
void Rule_SetEnabled(RAMReference self, bool enabled) {
  const uint32_t flags = ReadWordField(self, kFlagsOffset);
  WriteWordField(self, kFlagsOffset, enabled ? flags | kEnabledFlag : flags & ~kEnabledFlag);
}

void Rule_InvokeRule(RAMReference self, RAMReference triggerData) {
  if (!Rule_Enabled(self)) return;
  RAMReference qualifier = RuleQualifierOf(self);
  if (Exists(qualifier) && Send(qualifier, kQualifyRuleOperation, Arguments(triggerData.Value(), self.Value())) == 0)
    return;
  RAMReference action = RuleActionOf(self);
  if (Exists(action)) Send(action, kPerformRuleOperation, Arguments(triggerData.Value(), self.Value()));
}

void Rule_InstallSelf(RAMReference self) {
  AddUniqueTo(iSystemRules, self);
  AddUniqueTo(RuleTriggerOf(self), self);
}

int32_t Rule_TextMapMask(RAMReference self) {
  RAMReference ruleTemplate = RuleTemplateOf(self);
  if (!Exists(ruleTemplate)) return kNoTemplateTextMapMask;
  return int32_t(Send(ruleTemplate, kTextMapMaskOperation));
}

void Trigger_PostTrigger(RAMReference self, RAMReference triggerData) {
  iFiledIntoContainer = nilObject;
  iFiledCard = nilObject;
  iTriggeredSound = nilObject;
  // The count is taken once: rules an action adds wait for the next post.
  const uint32_t count = list_calls::Count(self);
  for (uint32_t i = 1; i <= count && i <= list_calls::Count(self); ++i) {
    RAMReference rule = list_calls::At(self, i);
    if (!Exists(rule)) continue;
    if (!triggerData.IsNil() && !Exists(triggerData)) triggerData = nilObject;
    Send(rule, kInvokeRuleOperation, Arguments(triggerData.Value()));
  }
}

void LocalRuleAction_PerformRule(RAMReference self, RAMReference triggerData, RAMReference rule) {
  RAMReference object = ActionObjectOf(self);
  const OperationNumber operation{ReadWordField(self, kOperationToExecuteOffset)};
  const uint32_t value = ReadWordField(self, kValueDataOffset);
  switch (ReadWordField(self, kActionTypeOffset)) {
    case 1:
      PlayOnce(object);
      break;
    case 4:
      if (object.IsNil() || !Exists(iRuleAnnouncement)) break;
      Send(iRuleAnnouncement, rule_sends::kSetInfo, Arguments(object.Value()));
      Send(iRuleAnnouncement, rule_sends::kAnnounce);
      break;
    case 6:
      if (!triggerData.IsNil()) Send(triggerData, operation, Arguments(value));
      break;
    case 7:
      if (!object.IsNil()) Send(object, operation, Arguments(triggerData.Value()));
      break;
    case 8:
      if (!object.IsNil()) Send(object, operation, Arguments(value));
      break;
    case 12:
    case 13: {
      const bool enabled = Rule_Enabled(rule);
      if (!object.IsNil()) Send(object, operation, Arguments(uint32_t(ReadWordField(self, kActionTypeOffset) == 12 ? enabled : !enabled)));
      break;
    }
    default:  // 3, 5, 9, 10 and unknown types do nothing
      break;
  }
}

bool LocalRuleQualifier_QualifyRule(RAMReference self, RAMReference triggerData, RAMReference rule) {
  RAMReference object = ReadReferenceField(self, kQualifierObjectOffset);
  switch (ReadWordField(self, kQualifierTypeOffset)) {
    case 1: {
      if (!Exists(triggerData) || !Exists(object)) return false;
      RAMReference sender{Send(triggerData, rule_sends::kSender)};
      if (!Exists(sender)) return false;
      if (Send(object, rule_sends::kCategory) == kGroupCategory)
        return Send(object, rule_sends::kHasCorrespondent, Arguments(sender.Value())) != 0;
      return Send(sender, rule_sends::kIsSameCorrespondent, Arguments(object.Value())) != 0;
    }
    case 2:
      return Exists(object) && Send(object, kQualifyRuleOperation, Arguments(triggerData.Value(), rule.Value())) != 0;
    case 3:
    case 4:
      // The card tests these need are not in the system yet: such a rule
      // does not run rather than running on everything.
      return false;
    case 5:
      return !triggerData.IsNil() && triggerData == object;
    case 6:
      return Exists(object) && Send(object, rule_sends::kConnected) != 0;
    case 7:
      return Exists(object) && list_calls::Count(object) >= ReadWordField(self, kQualifierDataOffset);
    default:
      return true;
  }
}

namespace {

using namespace native_routine_table;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
  const char* name = nullptr;
};

constexpr ArgumentWord Done() { return 0; }

ArgumentWord Field(ArgumentWord self, uint32_t offset) { return ReadWordField(Ref(self), offset); }
void SetField(ArgumentWord self, uint32_t offset, ArgumentWord value) { WriteWordField(Ref(self), offset, W(value)); }

constexpr Operation kRuleOperations[] = {
    {kInvokeRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Rule_InvokeRule(Ref(s), Ref(a.words[0])), Done(); },
     "Rule_InvokeRule"},
    {kRuleActionOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleActionOffset); },
     "Rule_RuleAction"},
    {kSetRuleActionOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleActionOffset, a.words[0]), Done(); },
     "Rule_SetRuleAction"},
    {kRuleQualifierOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleQualifierOffset); },
     "Rule_RuleQualifier"},
    {kSetRuleQualifierOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleQualifierOffset, a.words[0]), Done(); },
     "Rule_SetRuleQualifier"},
    {kRuleTriggerOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kRuleTriggerOffset); },
     "Rule_RuleTrigger"},
    {kSetRuleTriggerOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(s, kRuleTriggerOffset, a.words[0]), Done(); },
     "Rule_SetRuleTrigger"},
    {kInstallSelfOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_InstallSelf(Ref(s)), Done(); },
     "Rule_InstallSelf"},
    {kTextMapMaskOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ArgumentWord(uint32_t(Rule_TextMapMask(Ref(s)))); },
     "Rule_TextMapMask"},
    {kFinalizeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Rule_Finalize(Ref(s)), Done(); },
     "Rule_Finalize"},
};
constexpr Operation kRuleTemplateOperations[] = {
    {kTextMapMaskOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Field(s, kTextMapMaskOffset); },
     "RuleTemplate_TextMapMask"},
};
constexpr Operation kTriggerOperations[] = {
    {kPostTriggerOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Trigger_PostTrigger(Ref(s), Ref(a.words[0])), Done(); },
     "Trigger_PostTrigger"},
};
constexpr Operation kRuleActionOperations[] = {
    {kPerformRuleOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Done(); }, "RuleAction_PerformRule"},
};
constexpr Operation kRuleQualifierOperations[] = {
    {kQualifyRuleOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "RuleQualifier_QualifyRule"},
};
constexpr Operation kLocalRuleActionOperations[] = {
    {kPerformRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LocalRuleAction_PerformRule(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     },
     "LocalRuleAction_PerformRule"},
    {kFinalizeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LocalRuleAction_Finalize(Ref(s)), Done(); },
     "LocalRuleAction_Finalize"},
};
constexpr Operation kLocalRuleQualifierOperations[] = {
    {kQualifyRuleOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(LocalRuleQualifier_QualifyRule(Ref(s), Ref(a.words[0]), Ref(a.words[1])));
     },
     "LocalRuleQualifier_QualifyRule"},
};

// Each table's routines take consecutive code words from its base.
constexpr uint32_t kRuleBase = 0;
constexpr uint32_t kRuleTemplateBase = kRuleBase + std::size(kRuleOperations);
constexpr uint32_t kTriggerBase = kRuleTemplateBase + std::size(kRuleTemplateOperations);
constexpr uint32_t kRuleActionBase = kTriggerBase + std::size(kTriggerOperations);
constexpr uint32_t kRuleQualifierBase = kRuleActionBase + std::size(kRuleActionOperations);
constexpr uint32_t kLocalRuleActionBase = kRuleQualifierBase + std::size(kRuleQualifierOperations);
constexpr uint32_t kLocalRuleQualifierBase = kLocalRuleActionBase + std::size(kLocalRuleActionOperations);
constexpr uint32_t kEnd = kLocalRuleQualifierBase + std::size(kLocalRuleQualifierOperations);
static_assert(kEnd <= 200, "the rules' code words are 31200 to 31399");

constexpr CodeWord RuleCode(uint32_t slot) { return SystemCode(31200) + slot; }

template <size_t N>
constexpr std::array<SystemMethod, N> Entries(const Operation (&operations)[N], uint32_t base) {
  std::array<SystemMethod, N> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {operations[i].number.Value(), kNativeMethodKind, RuleCode(base + i)};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

void Register(std::span<const Operation> operations, uint32_t base) {
  for (uint32_t i = 0; i < operations.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(RuleCode(base + i), operations[i].routine);
    if (operations[i].name != nullptr) NativeCodeTable::RegisterRoutineName(operations[i].name, RuleCode(base + i));
  }
}

}  // namespace

std::span<const SystemMethod> RuleOperations() {
  static constexpr auto entries = Entries(kRuleOperations, kRuleBase);
  return entries;
}
std::span<const SystemMethod> RuleTemplateOperations() {
  static constexpr auto entries = Entries(kRuleTemplateOperations, kRuleTemplateBase);
  return entries;
}
std::span<const SystemMethod> TriggerOperations() {
  static constexpr auto entries = Entries(kTriggerOperations, kTriggerBase);
  return entries;
}
std::span<const SystemMethod> RuleActionOperations() {
  static constexpr auto entries = Entries(kRuleActionOperations, kRuleActionBase);
  return entries;
}
std::span<const SystemMethod> RuleQualifierOperations() {
  static constexpr auto entries = Entries(kRuleQualifierOperations, kRuleQualifierBase);
  return entries;
}
std::span<const SystemMethod> LocalRuleActionOperations() {
  static constexpr auto entries = Entries(kLocalRuleActionOperations, kLocalRuleActionBase);
  return entries;
}
std::span<const SystemMethod> LocalRuleQualifierOperations() {
  static constexpr auto entries = Entries(kLocalRuleQualifierOperations, kLocalRuleQualifierBase);
  return entries;
}

void InstallRulesRoutines() {
  InstallScheduledRuleRoutines();
  Register(kRuleOperations, kRuleBase);
  Register(kRuleTemplateOperations, kRuleTemplateBase);
  Register(kTriggerOperations, kTriggerBase);
  Register(kRuleActionOperations, kRuleActionBase);
  Register(kRuleQualifierOperations, kRuleQualifierBase);
  Register(kLocalRuleActionOperations, kLocalRuleActionBase);
  Register(kLocalRuleQualifierOperations, kLocalRuleQualifierBase);
}
