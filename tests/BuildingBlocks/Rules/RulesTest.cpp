// Rules over a cluster world: posting a trigger to its rules, the local
// actions and qualifiers by type, and what a destroyed rule or a destroyed
// trigger datum leaves behind. The objects the rules act on are of one
// recording stand-in class.
#include "BuildingBlocks/Rules/Rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

namespace {

constexpr ClassNumber kRecorderClass{2206};
// An operation of the recorder that takes one word and records it; another
// destroys the receiver.
constexpr OperationNumber kNoteOperation{0x503c};
constexpr OperationNumber kDestroySelfOperation{0x503d};

struct Recorded {
  std::string name;
  uint32_t category = 0;
  bool connected = false;
  uint32_t sender = 0;         // for a message: its sender
  uint32_t sameAs = 0;         // for a contact: the contact it is the same as
  uint32_t hasMember = 0;      // for a group: the one correspondent it has
  uint32_t count = 0;          // Count
};
std::map<uint32_t, Recorded> gObjects;
std::vector<std::string> gLog;

std::string NameOf(ArgumentWord word) {
  if (uint32_t(word) == 0 || RAMReference(uint32_t(word)).IsNil()) return "nil";
  auto found = gObjects.find(uint32_t(word));
  return found == gObjects.end() ? "?" : found->second.name;
}
Recorded& Of(ArgumentWord self) { return gObjects[uint32_t(self)]; }

class RulesTest : public ::testing::Test {
 protected:
  RulesTest() {
    InstallRulesRoutines();
    Define(kRuleClass, {1}, RuleOperations(), kRuleFixedWords);
    Define(kRuleTemplateClass, {kRuleClass.Value(), 1}, RuleTemplateOperations(), kRuleTemplateFixedWords);
    // A trigger is an object list (ObjectList and the list mixins).
    Define(kTriggerClass, {kObjectListClass.Value(), 81, 65, 486, 1}, TriggerOperations(), 0);
    Define(kRuleActionClass, {1}, RuleActionOperations(), 0);
    Define(kRuleQualifierClass, {1}, RuleQualifierOperations(), 0);
    Define(kLocalRuleActionClass, {kRuleActionClass.Value(), 1}, LocalRuleActionOperations(), kLocalRuleActionFixedWords);
    Define(kLocalRuleQualifierClass, {kRuleQualifierClass.Value(), 1}, LocalRuleQualifierOperations(),
           kLocalRuleQualifierFixedWords);
    DefineRecorder();
    if (gCurrentCluster.IsNil()) gCurrentCluster = world.NewCluster();
    iSystemRules = ObjectList_NewNonOwningList();
    iRuleAnnouncement = Recorder("announcement");
    gLog.clear();
  }
  ~RulesTest() override {
    iSystemRules = iTriggeredSound = iFiledIntoContainer = iFiledCard = iRuleAnnouncement = nilObject;
    gObjects.clear();
  }

  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
              uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
    world.SetFixedWords(number, words);
  }

  void DefineRecorder() {
    // Code words 31380 on (the scheduled rules' test takes 31399).
    auto code = [](uint32_t i) { return SystemCode(31380) + i; };
    const std::pair<OperationNumber, NativeRoutine> routines[] = {
        {rule_sends::kQueueSound,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           gLog.push_back("play " + NameOf(s));
           return 0;
         }},
        {kNoteOperation,
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           const uint32_t w = uint32_t(a.words[0]);
           gLog.push_back(NameOf(s) + " " + (gObjects.contains(w) ? NameOf(w) : std::to_string(w)));
           return 0;
         }},
        {kDestroySelfOperation,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           gLog.push_back("destroy " + NameOf(s));
           Intrinsic(kDestroyIntrinsic, s);
           return 0;
         }},
        {rule_sends::kSetInfo,
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           gLog.push_back(NameOf(s) + " info " + NameOf(a.words[0]));
           return 0;
         }},
        {rule_sends::kAnnounce,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           gLog.push_back("announce " + NameOf(s));
           return 0;
         }},
        {rule_sends::kConnected, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).connected; }},
        {rule_sends::kSender, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).sender; }},
        {rule_sends::kCategory, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).category; }},
        {rule_sends::kIsSameCorrespondent,
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           return uint32_t(s) == uint32_t(a.words[0]) || Of(s).sameAs == uint32_t(a.words[0]);
         }},
        {rule_sends::kHasCorrespondent,
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           return Of(s).hasMember == uint32_t(a.words[0]);
         }},
        {kCountOperation, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Of(s).count; }},
        {rule_sends::kMoveToStack,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           gLog.push_back("unstack " + NameOf(s));
           return 0;
         }},
        {rule_sends::kInstallMiniCard,
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           gLog.push_back("install " + NameOf(s) + " into " + NameOf(a.words[0]));
           return 0;
         }},
        {rule_sends::kSwallow,  // every container refuses
         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
           gLog.push_back(NameOf(s) + " swallows " + NameOf(a.words[0]));
           return 0;
         }},
    };
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(routines); ++i) {
      NativeCodeTable::RegisterSystemRoutine(code(i), routines[i].second);
      operations.push_back(NativeEntry(routines[i].first.Value(), code(i)));
    }
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kRecorderClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kRecorderClass, 0);
  }

  static RAMReference Recorder(const std::string& name) {
    RAMReference made = Object_New(kRecorderClass, 0);
    gObjects[made.Value()].name = name;
    return made;
  }
  static RAMReference NewTrigger() {
    RAMReference trigger = Object_New(kTriggerClass, 0);
    ObjectMethod(trigger.Value(), kSetOwnsElementsOperation, Arguments(0));
    return trigger;
  }
  static RAMReference Action(uint32_t type, RAMReference object, OperationNumber operation = kNoteOperation,
                             uint32_t value = 0) {
    RAMReference action = Object_New(kLocalRuleActionClass, 0);
    WriteWordField(action, 0, type);
    WriteWordField(action, 4, object.Value());
    WriteWordField(action, 8, operation.Value());
    WriteWordField(action, 12, value);
    return action;
  }
  static RAMReference Qualifier(uint32_t type, RAMReference object, uint32_t data = 0) {
    RAMReference qualifier = Object_New(kLocalRuleQualifierClass, 0);
    WriteWordField(qualifier, 0, type);
    WriteWordField(qualifier, 4, object.Value());
    WriteWordField(qualifier, 12, data);
    return qualifier;
  }
  // An enabled rule on the trigger, installed.
  static RAMReference NewRule(RAMReference trigger, RAMReference action, RAMReference qualifier = nilObject,
                              bool enabled = true) {
    RAMReference rule = Object_New(kRuleClass, 0);
    Rule_SetEnabled(rule, enabled);
    ObjectMethod(rule.Value(), kSetRuleTriggerOperation, Arguments(trigger.Value()));
    ObjectMethod(rule.Value(), kSetRuleActionOperation, Arguments(action.Value()));
    ObjectMethod(rule.Value(), kSetRuleQualifierOperation, Arguments(qualifier.Value()));
    ObjectMethod(rule.Value(), kInstallSelfOperation);
    return rule;
  }
  static void Post(RAMReference trigger, RAMReference data) {
    ObjectMethod(trigger.Value(), kPostTriggerOperation, Arguments(data.Value()));
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

// One rule of each local action type on its own trigger, posted with a
// datum: what each one sends.
TEST_F(RulesTest, EachActionTypeSendsWhatItsRowSays) {
  struct Row {
    uint32_t type;
    uint32_t value;
    bool enabled;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {1, 0, true, {"play target"}},
      {4, 0, true, {"announcement info target", "announce announcement"}},
      {6, 7, true, {"datum 7"}},
      {7, 0, true, {"target datum"}},
      {8, 9, true, {"target 9"}},
      {12, 0, true, {"target 1"}},
      {13, 0, true, {"target 0"}},
      {3, 1, true, {}},
      {5, 1, true, {}},
      {9, 1, true, {}},
      {10, 1, true, {}},
      {99, 1, true, {}},
      {8, 9, false, {}},  // a disabled rule never runs
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    gLog.clear();
    RAMReference trigger = NewTrigger();
    NewRule(trigger, Action(row.type, Recorder("target"), kNoteOperation, row.value), nilObject, row.enabled);
    Post(trigger, Recorder("datum"));
    EXPECT_EQ(gLog, row.expected);
  }
}

// The qualifier types, each over a datum that passes and one that fails.
TEST_F(RulesTest, QualifierTypesPassWhatTheirRowSays) {
  RAMReference person = Recorder("person");
  RAMReference stranger = Recorder("stranger");
  RAMReference alias = Recorder("alias");  // the same correspondent as person
  gObjects[alias.Value()].sameAs = person.Value();
  RAMReference group = Recorder("group");
  gObjects[group.Value()].category = kGroupCategory;
  gObjects[group.Value()].hasMember = stranger.Value();
  auto message = [](RAMReference from) {
    RAMReference m = Recorder("message");
    gObjects[m.Value()].sender = from.Value();
    return m;
  };
  RAMReference line = Recorder("line");
  RAMReference list = Recorder("list");
  gObjects[list.Value()].count = 2;
  struct Row {
    const char* what;
    uint32_t type;
    RAMReference object;
    uint32_t data;
    RAMReference datum;
    bool passes;
  };
  const Row rows[] = {
      {"sender is the person", 1, person, 0, message(alias), true},
      {"sender is someone else", 1, person, 0, message(stranger), false},
      {"sender is in the group", 1, group, 0, message(stranger), true},
      {"sender not in the group", 1, group, 0, message(person), false},
      {"no sender", 1, person, 0, message(nilObject), false},
      {"the datum itself", 5, person, 0, person, true},
      {"another datum", 5, person, 0, stranger, false},
      {"connected", 6, line, 0, stranger, true},
      {"count reaches the data", 7, list, 2, stranger, true},
      {"count short of the data", 7, list, 3, stranger, false},
      {"a count of zero always", 7, stranger, 0, stranger, true},
      {"card tests not built", 4, person, 0, person, false},
      {"unknown type", 42, nilObject, 0, stranger, true},
  };
  gObjects[line.Value()].connected = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gLog.clear();
    RAMReference trigger = NewTrigger();
    NewRule(trigger, Action(1, Recorder("sound")), Qualifier(row.type, row.object, row.data));
    Post(trigger, row.datum);
    EXPECT_EQ(gLog.size(), row.passes ? 1u : 0u);
  }
  gObjects[line.Value()].connected = false;
  RAMReference trigger = NewTrigger();
  NewRule(trigger, Action(1, Recorder("sound")), Qualifier(6, line));
  gLog.clear();
  Post(trigger, stranger);
  EXPECT_TRUE(gLog.empty()) << "a line no longer connected";
}

// One post plays one rule sound, the first in list order; the indexical
// tells which. The next post starts afresh. A rule without a qualifier
// runs on every post.
TEST_F(RulesTest, OnePostPlaysOnlyTheFirstRuleSound) {
  RAMReference trigger = NewTrigger();
  RAMReference first = Recorder("first");
  NewRule(trigger, Action(1, first));
  NewRule(trigger, Action(1, Recorder("second")));
  NewRule(trigger, Action(8, Recorder("target"), kNoteOperation, 5));
  Post(trigger, nilObject);
  EXPECT_EQ(gLog, (std::vector<std::string>{"play first", "target 5"}));
  EXPECT_EQ(iTriggeredSound, first);
  gLog.clear();
  Post(trigger, nilObject);
  EXPECT_EQ(gLog, (std::vector<std::string>{"play first", "target 5"}));
}

// Two filing rules on one trigger: only the first files the card (a card
// in RAM is modifiable as it is, so it is its own copy), and even refused
// by its container the card and the container are what the indexicals
// tell. The card leaves its stack first.
TEST_F(RulesTest, OnePostFilesOnlyTheFirstRulesCopy) {
  RAMReference trigger = NewTrigger();
  RAMReference inbox = Recorder("inbox");
  NewRule(trigger, Action(2, inbox));
  NewRule(trigger, Action(2, Recorder("outbox")));
  RAMReference card = Recorder("card");
  Post(trigger, card);
  EXPECT_EQ(gLog, (std::vector<std::string>{"unstack card", "install card into inbox", "inbox swallows card"}));
  EXPECT_EQ(iFiledIntoContainer, inbox);
  EXPECT_EQ(iFiledCard, card);
  // Without a container the action files nothing.
  gLog.clear();
  RAMReference bare = NewTrigger();
  NewRule(bare, Action(2, nilObject));
  Post(bare, card);
  EXPECT_TRUE(gLog.empty());
  EXPECT_TRUE(iFiledIntoContainer.IsNil());
}

// An action that destroys the trigger datum: the rules after it get nil,
// and those that would send to the datum send nothing.
TEST_F(RulesTest, RulesAfterOneThatDestroysTheDatumGetNil) {
  RAMReference trigger = NewTrigger();
  RAMReference target = Recorder("target");
  NewRule(trigger, Action(7, target));
  NewRule(trigger, Action(6, nilObject, kDestroySelfOperation));
  NewRule(trigger, Action(7, target));
  NewRule(trigger, Action(6, nilObject, kNoteOperation, 3));
  Post(trigger, Recorder("datum"));
  // nil is the word 0; the destroyed datum would show by its name.
  static_assert(nilObject.Value() == 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"target datum", "destroy datum", "target 0"}));
}

// A destroyed rule leaves both its trigger's list and the system's list of
// rules; the trigger goes on without it.
TEST_F(RulesTest, DestroyedRuleLeavesItsTriggerAndTheSystemRules) {
  RAMReference trigger = NewTrigger();
  RAMReference kept = NewRule(trigger, Action(8, Recorder("kept"), kNoteOperation, 1));
  RAMReference gone = NewRule(trigger, Action(8, Recorder("gone"), kNoteOperation, 2));
  ObjectMethod(gone.Value(), kInstallSelfOperation);  // installing twice adds nothing
  ASSERT_EQ(list_calls::Count(trigger), 2u);
  ASSERT_EQ(list_calls::Count(iSystemRules), 2u);
  Intrinsic(kDestroyIntrinsic, gone.Value());
  EXPECT_EQ(list_calls::Count(trigger), 1u);
  EXPECT_EQ(list_calls::Search(trigger, gone), 0u);
  EXPECT_EQ(list_calls::Count(iSystemRules), 1u);
  EXPECT_EQ(list_calls::At(iSystemRules, 1), kept);
  Post(trigger, nilObject);
  EXPECT_EQ(gLog, (std::vector<std::string>{"kept 1"}));
}

// An owning action destroys its object with itself; one that does not own
// it leaves it. A rule without a template gives every line to the action.
TEST_F(RulesTest, OwningActionDestroysItsObjectAndMaskWithoutTemplate) {
  RAMReference owned = Recorder("owned");
  RAMReference shared = Recorder("shared");
  RAMReference owning = Action(1, owned);
  WriteWordField(owning, 16, 1);
  Intrinsic(kDestroyIntrinsic, owning.Value());
  Intrinsic(kDestroyIntrinsic, Action(1, shared).Value());
  EXPECT_FALSE(Object_HasObject(owned.Value()));
  EXPECT_TRUE(Object_HasObject(shared.Value()));

  RAMReference rule = NewRule(NewTrigger(), Action(1, shared));
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(rule.Value(), kTextMapMaskOperation))), -16);
  RAMReference ruleTemplate = Object_New(kRuleTemplateClass, 0);
  WriteWordField(ruleTemplate, 32, 0x3c0);
  WriteWordField(rule, 4, ruleTemplate.Value());
  EXPECT_EQ(uint32_t(ObjectMethod(rule.Value(), kTextMapMaskOperation)), 0x3c0u);
  // A sound action whose sound is gone plays nothing and leaves the
  // indexical unbound for the rules after it.
  RAMReference trigger = NewTrigger();
  RAMReference lost = Recorder("lost");
  NewRule(trigger, Action(1, lost));
  NewRule(trigger, Action(1, Recorder("found")));
  Intrinsic(kDestroyIntrinsic, lost.Value());
  gLog.clear();
  Post(trigger, nilObject);
  EXPECT_EQ(gLog, (std::vector<std::string>{"play found"}));
}

}  // namespace
