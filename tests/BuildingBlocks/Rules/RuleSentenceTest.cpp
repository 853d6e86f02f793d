// A rule's sentence over a text world: the template's text with the lines
// its qualifier and action fill substituted and underlined, what the mask
// gives each, the action object's setter, and conditional rules. Names come
// from one stand-in class.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// Builds rules from a template, an action and a qualifier, has them make their sentence, and reads
// it back with the underlined parts in brackets. The helpers write the parts' fields directly, so
// setting up a part makes no sentence and dirties nothing; the operations under test are then sent
// to the objects. Setters of an action or qualifier remake the sentence of iCurrentRule and report
// a change to iCurrentRuleView, where gDirtied counts it. What an object of the named class
// answers comes from gNames and gPasses.
constexpr ClassNumber kNamedClass{2306};  // test class
constexpr OperationNumber kNameOperation{0x105b};
constexpr OperationNumber kConditionPassesSend{0x751};

// Keyed by the object's reference word. Looking up an object without an entry yields an empty name
// here and false in gPasses, so a condition fails until a test says otherwise.
std::map<uint32_t, std::u16string> gNames;
std::map<uint32_t, bool> gPasses;
uint32_t gDirtied = 0;
RAMReference iBook12Underlined, iCurrentRuleView;
const ImageIndexical kTestIndexicals[] = {
    {"iBook12Underlined", &iBook12Underlined},
    {"iCurrentRuleView", &iCurrentRuleView},
};

class RuleSentenceTest : public ::testing::Test, public TextWorld {
 protected:
  RuleSentenceTest() {
    InstallRulesRoutines();
    InstallTextMappingRoutines();
    RegisterImageIndexicals(kTestIndexicals);
    Define(kTextMappingClass, {1}, TextMappingOperations(), kTextMappingFixedWords);
    // Texts are HasText, as in the system.
    world.classes.DefineClass(kHasTextClass, {.precedence = {1}});
    Define(kTextClass, {kHasTextClass.Value(), 1}, TextClassOperations(), 0);
    Define(kRuleClass, {1}, RuleOperations(), kRuleFixedWords);
    Define(kConditionalRuleClass, {kRuleClass.Value(), 1}, ConditionalRuleOperations(), kConditionalRuleFixedWords);
    Define(kRuleTemplateClass, {kRuleClass.Value(), 1}, RuleTemplateOperations(), kRuleTemplateFixedWords);
    Define(kRuleActionClass, {1}, RuleActionOperations(), 0);
    Define(kRuleQualifierClass, {1}, RuleQualifierOperations(), 0);
    Define(kLocalRuleActionClass, {kRuleActionClass.Value(), 1}, LocalRuleActionOperations(), kLocalRuleActionFixedWords);
    Define(kLocalRuleQualifierClass, {kRuleQualifierClass.Value(), 1}, LocalRuleQualifierOperations(),
           kLocalRuleQualifierFixedWords);
    DefineNamed();
    MakeGeneralTextMapping();
    // The maps are emptied before the Named() call below; clearing them after it would lose the
    // rule view's name.
    gNames.clear();
    gPasses.clear();
    gDirtied = 0;
    iBook12Underlined = NewStyle();
    iCurrentRuleView = Named(u"rule view");
    iRuleFolderText = Text(u" folder");
    // Picked by a time-range action's value, counted from 1: 3 gives "a week" and 5 gives "a
    // month". Inserting a line shifts the values after it.
    iTimeRangeNames = Text(u"a day\n3 days\na week\n2 weeks\na month\n3 months\n6 months\na year");
    iRuleTextMapping = NewTextMapping(
        u"sound\nperson\nattribute\nfolder name\nfolder type\nstamp name\nannouncement\nanimation\nfind text\n"
        u"operation\ntime range\ndevice\nnumber\nservice\nhour\nDL scope\nend hour\ninterval\ntext");
  }
  ~RuleSentenceTest() override {
    iBook12Underlined = iCurrentRuleView = iCurrentRule = iRuleFolderText = iTimeRangeNames = iRuleTextMapping =
        nilObject;
  }

  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
              uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
    world.SetFixedWords(number, words);
  }
  void DefineNamed() {
    // Code words 38780 on.
    const std::pair<OperationNumber, NativeRoutine> routines[] = {
        {kNameOperation,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           const std::u16string& name = gNames[uint32_t(s)];
           return NewTextFromCharacters(name.data(), uint32_t(name.size())).Value();
         }},
        {kConditionPassesSend,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return gPasses[uint32_t(s)]; }},
        {rule_sends::kDirtyRule, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return ++gDirtied, 0; }},
    };
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(routines); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(38780) + i, routines[i].second);
      operations.push_back(NativeEntry(routines[i].first.Value(), SystemCode(38780) + i));
    }
    // The table above is not in operation order (0x105b stands before 0x751), so the entries are
    // sorted before the class is defined. An entry carries its code word along, so the codes need
    // no sorting of their own.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kNamedClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kNamedClass, 0);
  }
  static RAMReference Named(const std::u16string& name) {
    RAMReference object = Object_New(kNamedClass, 0);
    gNames[object.Value()] = name;
    return object;
  }
  // Offsets: type 0, object 4, operation 8, value 12, owning flag 16. Writing them directly
  // bypasses the setters, so gDirtied stays put. With the owning flag, setting a text object keeps
  // a copy; without it the object itself is stored.
  static RAMReference Action(uint32_t type, RAMReference object, uint32_t value = 0, bool owns = false) {
    RAMReference action = Object_New(kLocalRuleActionClass, 0);
    WriteWordField(action, 0, type);
    WriteWordField(action, 4, object.Value());
    WriteWordField(action, 12, value);
    WriteWordField(action, 16, owns ? 1 : 0);
    return action;
  }
  // Offset 8 is not written here: a text test (type 4) keeps its text there, and the object setter
  // fills it.
  static RAMReference Qualifier(uint32_t type, RAMReference object, uint32_t data = 0) {
    RAMReference qualifier = Object_New(kLocalRuleQualifierClass, 0);
    WriteWordField(qualifier, 0, type);
    WriteWordField(qualifier, 4, object.Value());
    WriteWordField(qualifier, 12, data);
    return qualifier;
  }
  // A template is itself a kind of rule, so its sentence sits at offset 12, the field that holds a
  // plain rule's description. The mask -16 is 0xFFFFFFF0, which gives the action every line.
  static RAMReference Template(const std::u16string& sentence, int32_t mask) {
    RAMReference made = Object_New(kRuleTemplateClass, 0);
    WriteReferenceField(made, 12, Text(sentence));  // description
    WriteReferenceField(made, 28, iRuleTextMapping);  // mapping
    WriteWordField(made, 32, uint32_t(mask));
    return made;
  }
  // Links action and qualifier through the rule's own setters but does not make the sentence: the
  // description stays nil until an update or a change through a part's setter.
  static RAMReference Rule(RAMReference ruleTemplate, RAMReference action, RAMReference qualifier = nilObject) {
    RAMReference rule = Object_New(kRuleClass, 0);
    WriteReferenceField(rule, 4, ruleTemplate);
    ObjectMethod(rule.Value(), kSetRuleActionOperation, Arguments(action.Value()));
    ObjectMethod(rule.Value(), kSetRuleQualifierOperation, Arguments(qualifier.Value()));
    return rule;
  }
  static RAMReference Description(RAMReference rule) {
    return RAMReference(uint32_t(ObjectMethod(rule.Value(), kRuleDescriptionOperation)));
  }
  // The characters of the description, those in the underlined style in
  // brackets.
  static std::u16string Marked(RAMReference text) {
    const std::u16string characters = Of(text);
    const std::vector<RAMReference> styles = CharacterStyles(text);
    std::u16string marked;
    bool inside = false;
    for (size_t i = 0; i < characters.size(); ++i) {
      const bool underlined = i < styles.size() && styles[i] == iBook12Underlined;
      // A bracket is written where the underlining changes, so two underlined pieces side by side
      // share one pair, and a piece filled with nothing leaves no brackets, as in "From : play
      // [Inbox]."
      if (underlined != inside) marked += underlined ? u'[' : u']';
      inside = underlined;
      marked += characters[i];
    }
    if (inside) marked += u']';
    return marked;
  }
};

// The mask gives a line to the action when its bit (line + 3) is set:
// 0xFFFFFFD0 leaves line 2 (bit 5) to the qualifier.
constexpr int32_t kPersonToQualifier = int32_t(0xFFFFFFD0);

// The rows give person to the qualifier, then every line to the action twice, then with mask 0
// every line to the qualifier. In the second row /person/ belongs to the action, whose type 1 has
// no person to offer, so it is filled with nothing although the qualifier names Ann. In the last
// row the qualifier's data 5 becomes the number.
TEST_F(RuleSentenceTest, TheTemplatesSentenceIsFilledAndMarked) {
  struct Case {
    std::u16string sentence;
    int32_t mask;
    uint32_t actionType, value, qualifierType, data;
    std::u16string expected;
  } const cases[] = {
      {u"When a message from /person/ arrives, file it in the /folder name//folder type/.", kPersonToQualifier, 2, 0, 1,
       0, u"When a message from [Ann] arrives, file it in the [Inbox]."},
      // The same line to the action instead: the qualifier may not fill it.
      {u"From /person/: play /sound/.", -16, 1, 0, 5, 0, u"From : play [Inbox]."},
      {u"Throw away cards older than /time range/.", -16, 6, 3, 0, 0, u"Throw away cards older than [a week]."},
      {u"When /number/ or more are waiting", 0, 8, 0, 7, 5, u"When [5] or more are waiting"},
  };
  for (const Case& c : cases) {
    // Action and qualifier name different objects, so the sentence shows which part filled a line.
    // In this table qualifier type 0 means no qualifier.
    RAMReference rule = Rule(Template(c.sentence, c.mask), Action(c.actionType, Named(u"Inbox"), c.value),
                             c.qualifierType == 0 ? nilObject : Qualifier(c.qualifierType, Named(u"Ann"), c.data));
    ObjectMethod(rule.Value(), kUpdateTextOperation);
    EXPECT_EQ(Marked(Description(rule)), c.expected);
    // Made again, the sentence replaces the description's characters.
    RAMReference before = Description(rule);
    ObjectMethod(rule.Value(), kUpdateTextOperation);
    EXPECT_EQ(Description(rule), before);
    EXPECT_EQ(Marked(Description(rule)), c.expected);
  }
}

TEST_F(RuleSentenceTest, WithoutATemplateTheDescriptionStays) {
  RAMReference rule = Rule(nilObject, Action(1, Named(u"bell")));
  WriteReferenceField(rule, 12, Text(u"mine"));
  ObjectMethod(rule.Value(), kUpdateTextOperation);
  EXPECT_EQ(Of(Description(rule)), u"mine");
  // -16 is the mask of a rule without a template: bits 4 and up are set, so every line falls to
  // the action.
  EXPECT_EQ(int32_t(ObjectMethod(rule.Value(), kTextMapMaskOperation)), -16);
  // A template without a mapping leaves it too.
  RAMReference bare = Template(u"/sound/", -16);
  WriteReferenceField(bare, 28, nilObject);
  WriteReferenceField(rule, 4, bare);
  ObjectMethod(rule.Value(), kUpdateTextOperation);
  EXPECT_EQ(Of(Description(rule)), u"mine");
}

TEST_F(RuleSentenceTest, SettingTheActionObjectRemakesTheSentenceOnlyOnAChange) {
  RAMReference announcement = Text(u"Hello");
  RAMReference action = Action(4, announcement, 0, true);
  // The setter remakes the sentence of iCurrentRule, so the rule must be bound here before the
  // action's object is changed.
  iCurrentRule = Rule(Template(u"Say /announcement/", -16), action);
  // An equal text on an owning action: nothing changes, nothing is dirtied.
  ObjectMethod(action.Value(), kSetActionObjectOperation, Arguments(Text(u"Hello").Value()));
  // The two texts are different objects with equal characters, so the setter compares contents,
  // and the old object stays in place.
  EXPECT_EQ(RAMReference(ReadWordField(action, 4)), announcement);
  EXPECT_EQ(gDirtied, 0u);
  EXPECT_EQ(Description(iCurrentRule), nilObject);
  // Another text: the action keeps a copy of its own, the sentence is made.
  RAMReference other = Text(u"Bye");
  ObjectMethod(action.Value(), kSetActionObjectOperation, Arguments(other.Value()));
  RAMReference kept{ReadWordField(action, 4)};
  EXPECT_NE(kept, other);
  EXPECT_EQ(Of(kept), u"Bye");
  EXPECT_EQ(gDirtied, 1u);
  EXPECT_EQ(Marked(Description(iCurrentRule)), u"Say [Bye]");
  // ActionObject hands out a fresh copy of a text.
  RAMReference given{uint32_t(ObjectMethod(action.Value(), kActionObjectOperation))};
  EXPECT_NE(given, kept);
  EXPECT_EQ(Of(given), u"Bye");
  // A non-owning action stores the object itself, once.
  RAMReference plain = Action(1, nilObject);
  RAMReference bell = Named(u"bell");
  ObjectMethod(plain.Value(), kSetActionObjectOperation, Arguments(bell.Value()));
  ObjectMethod(plain.Value(), kSetActionObjectOperation, Arguments(bell.Value()));
  EXPECT_EQ(RAMReference(ReadWordField(plain, 4)), bell);
  // plain is not the action of the current rule, yet its first set raises the count from 1 to 2;
  // the second set brings the same object and adds nothing.
  EXPECT_EQ(gDirtied, 2u);
}

// Each setter of the rule being edited: a change makes the sentence again
// and dirties the rule view, the same value leaves both alone.
TEST_F(RuleSentenceTest, TheSettersRemakeTheSentenceOfTheRuleBeingEdited) {
  RAMReference action = Action(6, nilObject, 3);
  RAMReference qualifier = Qualifier(1, Named(u"Ann"));
  iCurrentRule = Rule(Template(u"/person/ for /time range/", kPersonToQualifier), action, qualifier);
  struct Step {
    RAMReference receiver;
    OperationNumber operation;
    uint32_t argument;
    uint32_t dirtied;  // the view's count after the step
    std::u16string sentence;
  };
  RAMReference bob = Named(u"Bob");
  // Steps build on one another: a step starts from the fields the last one left, and dirtied is
  // the running total. Setting the operation or the qualifier's data counts as a change even
  // though neither appears in this sentence, so the count rises from 1 to 2 and from 3 to 4 with
  // the words unchanged.
  const Step steps[] = {
      {action, kSetValueDataOperation, 5, 1, u"[Ann] for [a month]"},
      {action, kSetValueDataOperation, 5, 1, u"[Ann] for [a month]"},  // the same value
      {action, kSetOperationToExecuteOperation, 0x77, 2, u"[Ann] for [a month]"},
      {action, kSetOperationToExecuteOperation, 0x77, 2, u"[Ann] for [a month]"},
      {qualifier, kSetQualifierObjectOperation, bob.Value(), 3, u"[Bob] for [a month]"},
      {qualifier, kSetQualifierDataOperation, 2, 4, u"[Bob] for [a month]"},
      {qualifier, kSetQualifierObjectOperation, Named(u"Cy").Value(), 5, u"[Cy] for [a month]"},
  };
  for (const Step& step : steps) {
    ObjectMethod(step.receiver.Value(), step.operation, Arguments(step.argument));
    EXPECT_EQ(gDirtied, step.dirtied);
    EXPECT_EQ(Marked(Description(iCurrentRule)), step.sentence);
  }
  EXPECT_EQ(ReadWordField(action, 8), 0x77u);
  EXPECT_EQ(ReadWordField(qualifier, 12), 2u);
  // Entity is the person of types 1 and 5 only; the others have none and
  // ignore SetEntity.
  LocalRuleQualifier_SetEntity(qualifier, bob);
  // The qualifier still held Cy from the last step, so Bob is a change and the count goes from 5
  // to 6.
  EXPECT_EQ(gDirtied, 6u);
  EXPECT_EQ(LocalRuleQualifier_Entity(qualifier), bob);
  RAMReference counting = Qualifier(7, Named(u"list"), 3);
  EXPECT_TRUE(LocalRuleQualifier_Entity(counting).IsNil());
  LocalRuleQualifier_SetEntity(counting, bob);
  EXPECT_NE(RAMReference(ReadWordField(counting, 4)), bob);
  EXPECT_EQ(gDirtied, 6u);
  // A text test keeps its text's characters: a copy out, the characters in.
  RAMReference finding = Qualifier(4, nilObject);
  ObjectMethod(finding.Value(), kSetQualifierObjectOperation, Arguments(Text(u"urgent").Value()));
  RAMReference kept{ReadWordField(finding, 8)};
  ObjectMethod(finding.Value(), kSetQualifierObjectOperation, Arguments(Text(u"late").Value()));
  // The second text's characters go into the text object kept from the first, so references to
  // that object stay good.
  EXPECT_EQ(RAMReference(ReadWordField(finding, 8)), kept);
  RAMReference out{uint32_t(ObjectMethod(finding.Value(), kQualifierObjectOperation))};
  EXPECT_NE(out, kept);
  EXPECT_EQ(Of(out), u"late");
}

// A rule made from another takes copies of its qualifier and action, its
// flags and its sentence; the template and the trigger stay its own.
TEST_F(RuleSentenceTest, CopyDataTakesCopiesOfTheSourcesParts) {
  RAMReference sourceAction = Action(8, Named(u"bell"), 4);
  RAMReference sourceQualifier = Qualifier(7, Named(u"list"), 2);
  RAMReference source = Rule(nilObject, sourceAction, sourceQualifier);
  // Sets the low nine bits. The check below masks with the same 0x1FF, so bits above them are left
  // out of the comparison.
  WriteWordField(source, 0, 0x1FF);
  WriteReferenceField(source, 12, Text(u"Ring when two wait"));
  RAMReference ownTemplate = Template(u"/sound/", -16);
  // The receiving rule starts with different parts, types 1 and 5, and its own template, so what
  // was copied and what was kept can be told apart.
  RAMReference rule = Rule(ownTemplate, Action(1, nilObject), Qualifier(5, nilObject));
  RAMReference ownDescription = Text(u"old");
  WriteReferenceField(rule, 12, ownDescription);
  ObjectMethod(rule.Value(), kCopyDataOperation, Arguments(source.Value()));
  RAMReference action{ReadWordField(rule, 16)}, qualifier{ReadWordField(rule, 20)};
  EXPECT_NE(action, sourceAction);
  EXPECT_NE(qualifier, sourceQualifier);
  EXPECT_EQ(ReadWordField(action, 0), 8u);
  EXPECT_EQ(ReadWordField(action, 12), 4u);
  EXPECT_EQ(ReadWordField(qualifier, 12), 2u);
  EXPECT_EQ(ReadWordField(rule, 0) & 0x1FF, 0x1FFu);
  // The characters are copied into the rule's existing description object; the reference does not
  // change.
  EXPECT_EQ(Description(rule), ownDescription);
  EXPECT_EQ(Of(ownDescription), u"Ring when two wait");
  EXPECT_EQ(RAMReference(ReadWordField(rule, 4)), ownTemplate);
}

TEST_F(RuleSentenceTest, AConditionalRuleAsksItsCondition) {
  RAMReference plain = Object_New(kRuleClass, 0);
  EXPECT_EQ(ObjectMethod(plain.Value(), kConditionPassesOperation), 1u);
  RAMReference rule = Object_New(kConditionalRuleClass, 0);
  EXPECT_EQ(ObjectMethod(rule.Value(), kConditionPassesOperation), 1u);  // no condition: the inherited answer
  RAMReference condition = Named(u"condition");
  ObjectMethod(rule.Value(), kSetConditionOperation, Arguments(condition.Value()));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(rule.Value(), kConditionOperation))), condition);
  // gPasses has no entry for the condition yet, so it answers false. Setting the entry below
  // changes the answer without touching the rule, which shows that the condition is asked afresh
  // and its answer not stored.
  EXPECT_EQ(ObjectMethod(rule.Value(), kConditionPassesOperation), 0u);
  gPasses[condition.Value()] = true;
  EXPECT_EQ(ObjectMethod(rule.Value(), kConditionPassesOperation), 1u);
}

}  // namespace
