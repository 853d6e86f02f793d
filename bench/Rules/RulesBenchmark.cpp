// Posting one trigger to 1,000 rules whose qualifiers fail (each rule is
// invoked and asks its qualifier, which compares the datum with its
// object): the measured side; the baseline walks the same list fetching
// each rule. The ratio (post over walk) is what a rule costs beyond being
// on the list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Rules/Rules.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

// A build with the board harness stops here instead of reporting times for a different memory API.
static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

// Defines a class from its precedence list and system methods, then sets its fixed size in words.
// The callers run it for every rule class before making the first object of it.
void Define(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
            std::span<const SystemMethod> methods, uint32_t words) {
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : methods) operations.push_back(m.Entry());
  world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
  world.SetFixedWords(number, words);
}

void BM_PostToFailingRulesBesideAListWalk(benchmark::State& state) {
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  InstallRulesRoutines();
  Define(world, kRuleClass, {1}, RuleOperations(), kRuleFixedWords);
  // A trigger is itself an object list, with the rules as its elements; this is why the baseline
  // can walk it with the plain list calls.
  Define(world, kTriggerClass, {kObjectListClass.Value(), 81, 65, 486, 1}, TriggerOperations(), 0);
  Define(world, kRuleActionClass, {1}, RuleActionOperations(), 0);
  Define(world, kRuleQualifierClass, {1}, RuleQualifierOperations(), 0);
  Define(world, kLocalRuleActionClass, {kRuleActionClass.Value(), 1}, LocalRuleActionOperations(),
         kLocalRuleActionFixedWords);
  Define(world, kLocalRuleQualifierClass, {kRuleQualifierClass.Value(), 1}, LocalRuleQualifierOperations(),
         kLocalRuleQualifierFixedWords);
  // A cluster that is already current is kept; one is made only when there is none.
  if (gCurrentCluster.IsNil()) gCurrentCluster = world.NewCluster();
  // The list is in place before the first rule installs itself, and the global is cleared at the
  // end because the list belongs to this function's world.
  iSystemRules = ObjectList_NewNonOwningList();

  constexpr uint32_t kRules = 1000;
  RAMReference trigger = Object_New(kTriggerClass, 0);
  // Passing 0 turns ownership off: the trigger refers to its rules without owning them.
  ObjectMethod(trigger.Value(), kSetOwnsElementsOperation, Arguments(0));
  // The object every qualifier compares with. The datum posted later is a separate list, so the
  // comparison fails for all 1,000 rules and no action runs.
  RAMReference someoneElse = ObjectList_NewList();
  // Each rule gets a qualifier and an action of its own, so a post goes through 1,000 different
  // qualifiers rather than one shared object.
  for (uint32_t i = 0; i < kRules; ++i) {
    RAMReference rule = Object_New(kRuleClass, 0);
    Rule_SetEnabled(rule, true);
    RAMReference qualifier = Object_New(kLocalRuleQualifierClass, 0);
    WriteWordField(qualifier, 0, 5);  // the datum itself: never this one
    WriteWordField(qualifier, 4, someoneElse.Value());
    RAMReference action = Object_New(kLocalRuleActionClass, 0);
    WriteWordField(action, 0, 3);  // does nothing
    ObjectMethod(rule.Value(), kSetRuleTriggerOperation, Arguments(trigger.Value()));
    ObjectMethod(rule.Value(), kSetRuleActionOperation, Arguments(action.Value()));
    ObjectMethod(rule.Value(), kSetRuleQualifierOperation, Arguments(qualifier.Value()));
    // Installing comes last, when the rule already has its trigger, action and qualifier.
    ObjectMethod(rule.Value(), kInstallSelfOperation);
  }
  RAMReference datum = ObjectList_NewList();
  uint32_t seen = 0;
  // The single post is divided by kRules, as is the walk, so both times are per rule.
  bench::SideBySide(
      state, kRules, 0,
      [&] {
        const uint32_t count = list_calls::Count(trigger);
        // List positions run from 1 to count inclusive; starting at 0 would shift the walk off the
        // elements.
        for (uint32_t i = 1; i <= count; ++i) seen += list_calls::At(trigger, i).IsNil() ? 0 : 1;
      },
      [&] { ObjectMethod(trigger.Value(), kPostTriggerOperation, Arguments(datum.Value())); });
  // Keeps the sum in use, so the compiler cannot drop the fetches of the baseline.
  benchmark::DoNotOptimize(seen);
  // Should read 1000. Any other count means that the times per rule were divided by the wrong
  // number.
  state.counters["rules"] = double(list_calls::Count(trigger));
  iSystemRules = nilObject;
}

BENCHMARK(BM_PostToFailingRulesBesideAListWalk);

}  // namespace

TAVEL_BENCHMARK_MAIN();
