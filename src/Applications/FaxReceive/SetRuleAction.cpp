/*
 * Performs a rule's action by sending one number to the action's object, through an operation
 * whose number is itself stored in the action. The table below offers that routine to the native
 * method dispatcher.
 */
#include "Applications/FaxReceive/SetRuleAction.h"

#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace fax_receive_code_words;
using namespace set_rule_action_fields;

void SetRuleAction_PerformRule(RAMReference self, RAMReference, RAMReference rule) {
  const RAMReference object = ReadReferenceField(self, kActionObject);
  if (!Exists(object)) return;
  // A nil or vanished rule counts as off, so `disabledData` goes out. The operation is sent in
  // both states, which lets the object react to a rule being off too.
  const bool enabled = Exists(rule) && Rule_Enabled(rule);
  const uint32_t value = ReadWordField(self, enabled ? kValueData : kDisabledData);
  Send(object, OperationNumber{ReadWordField(self, kOperationToExecute)}, value);
}

namespace {

using namespace native_routine_table;

constexpr NamedMethod kMethods[] = {
    {operation_PerformRule.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetRuleAction_PerformRule(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "SetRuleAction_PerformRule"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSetRuleActionFirst);

}  // namespace

std::span<const SystemMethod> SetRuleActionOperations() { return kEntries; }
void InstallSetRuleActionRoutines() { InstallMethods(kMethods, kSetRuleActionFirst); }
