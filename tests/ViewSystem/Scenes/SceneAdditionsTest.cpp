// A scene's additions: installing items into the two-entry lists, what each
// kind of item goes to, the per-scene install specifier and its fallback,
// and the tool pages and stamp bank that the shared lists hold exactly
// while the scene is current.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SceneWorld.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "ViewSystem/Scenes/SceneAdditions.h"

#define TAVEL_GENERATED_HEADER "SceneAdditions.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PerSceneInstallSpecifier.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace scene_tests {
namespace {

// A view that records what it is told (installing into, hiding, installing
// itself) and answers that it is on the screen.
inline constexpr ClassNumber kRecordingViewClass{1977};
// A plain object that is neither a view nor a list.
inline constexpr ClassNumber kPlainObjectClass{1978};

class SceneAdditionsTest : public SceneWorld, public ::testing::Test {
 protected:
  SceneAdditionsTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(SystemCode(19500), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("installing " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19501), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("hide " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19502), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("install self " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19503), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return 1;
    });
    R::RegisterSystemRoutine(SystemCode(19504), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("active drawer cleared by " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value());
    const std::vector<MethodEntry> recording =
        Sorted({{operation_InstallingInto.Value(), kNativeMethodKind, SystemCode(19500)},
                {operation_Hide.Value(), kNativeMethodKind, SystemCode(19501)},
                {operation_InstallSelf.Value(), kNativeMethodKind, SystemCode(19502)},
                {operation_OnScreen.Value(), kNativeMethodKind, SystemCode(19503)},
                {operation_SetActiveDrawer.Value(), kNativeMethodKind, SystemCode(19504)}});
    world.classes.DefineClass(kRecordingViewClass, {.precedence = {view, 1}, .operations = recording});
    world.SetFixedWords(kRecordingViewClass, kViewWords);
    // The tool page (a box of tool buttons elsewhere) and the stamp bank (a
    // list of drawers) as far as the additions tell them apart.
    world.classes.DefineClass(kToolPageClass, {.precedence = {view, 1}, .operations = recording});
    world.SetFixedWords(kToolPageClass, kViewWords);
    EXPECT_FALSE(Object_ClassFromNumber(kDenseObjectListClass).IsNil()) << "the world has dense lists";
    world.classes.DefineClass(
        kStampBankClass,
        {.precedence = {uint16_t(kObjectListClass.Value()), 81, 65, 486, 42, 329, 1}, .operations = recording});
    world.SetFixedWords(kStampBankClass, 0);
    world.classes.DefineClass(kPlainObjectClass, {.precedence = {1}, .operations = recording});
    world.SetFixedWords(kPlainObjectClass, 1);
    world.classes.DefineClass(kSceneAdditionsClass,
                              {.precedence = {1}, .operations = Sorted(Listed(SceneAdditionsOperations()))});
    world.SetFixedWords(kSceneAdditionsClass, (_SceneAdditions_fixedOffset_ + _SceneAdditions_leafSize_) / 4);
    world.classes.DefineClass(kInstallSpecifierClass, {.precedence = {1}});
    world.SetFixedWords(kInstallSpecifierClass, InstallSpecifierFields::size / 4);
    world.classes.DefineClass(
        kPerSceneInstallSpecifierClass,
        {.precedence = {uint16_t(kInstallSpecifierClass.Value()), 1},
         .operations = Sorted(Listed(PerSceneInstallSpecifierOperations()))});
    world.SetFixedWords(kPerSceneInstallSpecifierClass,
                        (_PerSceneInstallSpecifier_fixedOffset_ + _PerSceneInstallSpecifier_leafSize_) / 4);
    for (RAMReference* list : {&iToolPageList, &iStampDrawerChoiceList, &iStampDrawerNameList})
      *list = NewList();
    for (int page = 0; page < 2; ++page) Add(iToolPageList, NewList());
  }
  ~SceneAdditionsTest() override {
    iToolPageList = iStampDrawerChoiceList = iStampDrawerNameList = nilObject;
    iOrvikWindow = iCommandWindow = iStampDrawers = iOrvikHatGadget = iToolGadget = nilObject;
  }

  static RAMReference NewList(ClassNumber listClass = kObjectListClass) { return Object_NewTransient(listClass, 0); }
  static void Add(RAMReference list, RAMReference object) {
    ObjectMethod(list.Value(), operation_AddLast, Arguments(object.Value()));
  }
  static uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }
  static RAMReference At(RAMReference list, uint32_t i) {
    return RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))));
  }
  RAMReference Item(const std::string& name, ClassNumber itemClass = kRecordingViewClass) {
    return NewNamed(itemClass, name);
  }
  // The names of a list's elements, or the one name of a single entry.
  static std::string Names(RAMReference entry) {
    if (entry.IsNil()) return "nil";
    if (!Object_Implements(entry, kObjectListClass)) return NameOf(entry);
    std::string names = "{";
    for (uint32_t i = 1; i <= Count(entry); ++i) names += (i > 1 ? " " : "") + NameOf(At(entry, i));
    return names + "}";
  }
  static RAMReference Field(RAMReference additions, AdditionsField field) {
    return SceneAdditions_Field(additions, field);
  }
  static RAMReference Page(uint32_t n) { return At(iToolPageList, n); }
  RAMReference Specifier(RAMReference install, RAMReference receiver, RAMReference fallback, bool second) {
    const RAMReference specifier = Object_NewTransient(kPerSceneInstallSpecifierClass, 0);
    WriteReferenceField(specifier, InstallSpecifierFields::installOffset, install);
    WriteReferenceField(specifier, InstallSpecifierFields::receiverOffset, receiver);
    WriteReferenceField(specifier, InstallSpecifierFields::fallbackOffset, fallback);
    // As the object compiler packs it: where the automatic setter stores it.
    AutomaticBitSet(specifier, _PerSceneInstallSpecifier_secondEntry_fixedOffset_, second);
    names.emplace_back(Object_DirectID(specifier).Value(), "specifier");
    return specifier;
  }
};

// One table of installations, each from a starting two-entry list: the
// entries after each step, by the names of what they hold.
TEST_F(SceneAdditionsTest, InstallingIntoATwoEntryListKeepsEntryTwoAsEntryOneFollowedByItsOwn) {
  struct Step {
    const char* item;
    bool second;
    const char* first;  // entry 1 afterwards
    const char* other;  // entry 2 afterwards
  };
  struct Case {
    const char* name;
    const char* start;  // "shared" (one list holding x), "single" (x alone in entry 1), "empty"
    std::vector<Step> steps;
    bool stillShared;
  };
  const Case cases[] = {
      {"entry 1 of a shared list adds once to the shared list", "shared",
       {{"y", false, "{x y}", "{x y}"}, {"y", false, "{x y}", "{x y}"}}, true},
      {"entry 2 of a shared list splits it first", "shared",
       {{"y", true, "{x}", "{x y}"}, {"z", false, "{x z}", "{x z y}"}}, false},
      {"a single object becomes a dense list with the item", "single", {{"y", false, "{x y}", "{y}"}}, false},
      {"entry 2 keeps entry 1's order, then its own", "empty",
       {{"p", true, "nil", "{p}"},
        {"q", false, "{q}", "{q p}"},
        {"r", false, "{q r}", "{q r p}"},
        {"p", false, "{q r p}", "{q r p}"},
        {"s", true, "{q r p}", "{q r p s}"},
        {"s", true, "{q r p}", "{q r p s}"},
        {"q", false, "{q r p}", "{q r p s}"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference twoEntries = NewList();
    const std::string start = c.start;
    const RAMReference x = Item("x");
    if (start == "shared") {
      const RAMReference shared = NewList(kDenseObjectListClass);
      Add(shared, x);
      Add(twoEntries, shared);
      Add(twoEntries, shared);
    } else if (start == "single") {
      Add(twoEntries, x);
    }
    std::map<std::string, RAMReference> items{{"x", x}};
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.item);
      if (!items.contains(step.item)) items[step.item] = Item(step.item);
      InstallOneItem(twoEntries, items[step.item], step.second);
      EXPECT_EQ(Names(At(twoEntries, 1)), step.first);
      EXPECT_EQ(Names(At(twoEntries, 2)), step.other);
    }
    EXPECT_EQ(At(twoEntries, 1) == At(twoEntries, 2), c.stillShared);
    for (uint32_t entry = 1; entry <= 2; ++entry)
      EXPECT_TRUE(Object_Implements(At(twoEntries, entry), kObjectListClass)) << "entry " << entry;
  }
}

// Each kind of item goes to its own place in the record, and every item is
// told it is being installed; a second bank leaves the first.
TEST_F(SceneAdditionsTest, EachKindOfItemGoesToItsPlaceAndASecondBankIsIgnored) {
  const RAMReference scene = NewScene("S");
  const RAMReference page = Item("page", kToolPageClass);
  const RAMReference command = Item("command");
  const RAMReference plain = Item("plain", kPlainObjectClass);
  const RAMReference stamps = NewList(), stamp1 = Item("stamp1"), stamp2 = Item("stamp2");
  Add(stamps, stamp1);
  Add(stamps, stamp2);
  names.emplace_back(Object_DirectID(stamps).Value(), "stamps");
  const RAMReference bank = NewList(kStampBankClass), otherBank = NewList(kStampBankClass);
  const RAMReference drawers = NewList(), drawerNames = Item("drawer names");
  Add(bank, drawers);
  Add(bank, drawerNames);
  Add(otherBank, NewList());
  Add(otherBank, Item("other names"));
  names.emplace_back(Object_DirectID(bank).Value(), "bank");
  names.emplace_back(Object_DirectID(otherBank).Value(), "other bank");

  for (RAMReference item : {page, command, plain, stamps, bank, otherBank})
    ObjectMethod(scene.Value(), operation_InstallInto, Arguments(item.Value()));
  const RAMReference additions = RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Additions)));
  ASSERT_TRUE(Object_Implements(additions, kSceneAdditionsClass));
  EXPECT_EQ(Field(additions, AdditionsField::kOwnerScene), scene);
  EXPECT_EQ(Names(At(Field(additions, AdditionsField::kTools), 1)), "{page}");
  EXPECT_EQ(Names(At(Field(additions, AdditionsField::kCommands), 1)), "{command}");
  EXPECT_EQ(Names(Field(additions, AdditionsField::kStamps)), "{stamp1 stamp2}");
  EXPECT_EQ(Field(additions, AdditionsField::kStampBankContents), drawers);
  EXPECT_EQ(Field(additions, AdditionsField::kStampBankNames), drawerNames);
  EXPECT_TRUE(Field(additions, AdditionsField::kRules).IsNil());
  // The scene answers its record's fields.
  EXPECT_EQ(ObjectMethod(scene.Value(), operation_Tools), Field(additions, AdditionsField::kTools).Value());
  EXPECT_EQ(ObjectMethod(scene.Value(), operation_StampBankContents), drawers.Value());
  // The plain object is told too, though nothing holds it.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"installing page", "installing command", "installing plain",
                                               "installing bank", "installing other bank"}));

  // Local stamps are a copy; setting them replaces the list's contents.
  const RAMReference local = RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_LocalStamps)));
  EXPECT_EQ(Names(local), "{stamp1 stamp2}");
  EXPECT_NE(local, Field(additions, AdditionsField::kStamps));
  const RAMReference replacement = NewList();
  Add(replacement, stamp2);
  ObjectMethod(scene.Value(), operation_SetLocalStamps, Arguments(replacement.Value()));
  EXPECT_EQ(Names(Field(additions, AdditionsField::kStamps)), "{stamp2}");
  EXPECT_EQ(Names(local), "{stamp1 stamp2}");

  // A scene without a record answers nil and makes one only when set.
  const RAMReference bare = NewScene("bare");
  EXPECT_EQ(ObjectMethod(bare.Value(), operation_Commands), 0u);
  EXPECT_EQ(ObjectMethod(bare.Value(), operation_Additions), 0u);
  ObjectMethod(bare.Value(), operation_SetRules, Arguments(stamps.Value()));
  EXPECT_EQ(ObjectMethod(bare.Value(), operation_Rules), stamps.Value());
}

// While the record's scene is current, what shows the shared choices of
// the item's kind is put away before the item arrives.
TEST_F(SceneAdditionsTest, InstallingIntoTheCurrentSceneHidesTheWindowThatShowsTheItemsKind) {
  iOrvikWindow = Item("stamp window");
  iCommandWindow = Item("command window");
  const RAMReference current = NewScene("current"), other = NewScene("other");
  Go(current);
  struct Case {
    const char* item;
    ClassNumber itemClass;
    const char* hidden;  // nullptr: nothing
  } cases[] = {
      {"a stamp list", kObjectListClass, "hide stamp window"},
      {"a command", kRecordingViewClass, "hide command window"},
      {"a tool page", kToolPageClass, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (RAMReference scene : {current, other}) {
      gEvents.clear();
      const RAMReference item = c.itemClass == kObjectListClass ? NewList() : Item(c.item, c.itemClass);
      ObjectMethod(scene.Value(), operation_InstallInto, Arguments(item.Value()));
      std::vector<std::string> expected;
      if (c.hidden != nullptr && scene == current) expected.push_back(c.hidden);
      if (c.itemClass != kObjectListClass) expected.push_back(std::string("installing ") + c.item);
      EXPECT_EQ(gEvents, expected) << NameOf(scene);
    }
  }
}

// A specifier puts its item into the entry it names; when its scene is
// gone its fallback installs itself, never the specifier.
TEST_F(SceneAdditionsTest, ASpecifierInstallsIntoItsEntryOrElseItsFallback) {
  const RAMReference scene = NewScene("S");
  const RAMReference first = Item("first", kToolPageClass), second = Item("second", kToolPageClass);
  ObjectMethod(Specifier(first, scene, nilObject, false).Value(), operation_InstallSelf);
  ObjectMethod(Specifier(second, scene, nilObject, true).Value(), operation_InstallSelf);
  const RAMReference tools = RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Tools)));
  EXPECT_EQ(Names(At(tools, 1)), "{first}");
  EXPECT_EQ(Names(At(tools, 2)), "{first second}");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"installing first", "installing second"}));

  const RAMReference gone = NewScene("gone");
  Object_Destroy(gone);
  const RAMReference fallback = Item("fallback");
  gEvents.clear();
  ObjectMethod(Specifier(Item("lost"), gone, fallback, false).Value(), operation_InstallSelf);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"install self fallback"}));
  gEvents.clear();
  const RAMReference selfish = Specifier(Item("lost"), gone, nilObject, false);
  WriteReferenceField(selfish, InstallSpecifierFields::fallbackOffset, selfish);
  ObjectMethod(selfish.Value(), operation_InstallSelf);
  ObjectMethod(Specifier(Item("lost"), gone, nilObject, false).Value(), operation_InstallSelf);
  EXPECT_TRUE(gEvents.empty());
}

// A scene's tool items and its bank are in the shared lists from its open
// to its close, across going to scenes and stepping back; what the lists
// held before stays, and a tools entry past the second is left alone.
TEST_F(SceneAdditionsTest, ToolItemsAndTheBankAreInTheSharedListsExactlyWhileTheSceneIsCurrent) {
  iStampDrawers = Item("drawers");
  const RAMReference a = NewScene("A"), b = NewScene("B");
  const RAMReference toolA = Item("toolA", kToolPageClass), toolB = Item("toolB", kToolPageClass);
  const RAMReference third = Item("third", kToolPageClass), resident = Item("resident");
  Add(Page(1), resident);
  Add(Page(2), third);
  // A: entry 1 a list of one tool, entry 2 a single tool, entry 3 a tool
  // that the second page already holds.
  const RAMReference toolsOfA = NewList(), entry1 = NewList();
  Add(entry1, toolA);
  Add(toolsOfA, entry1);
  Add(toolsOfA, toolB);
  Add(toolsOfA, third);
  ObjectMethod(a.Value(), operation_SetTools, Arguments(toolsOfA.Value()));
  const RAMReference contents = NewList(), bankNames = Item("bank names");
  ObjectMethod(a.Value(), operation_SetStampBankContents, Arguments(contents.Value()));
  ObjectMethod(a.Value(), operation_SetStampBankNames, Arguments(bankNames.Value()));

  struct Step {
    const char* what;
    void (*act)(RAMReference a, RAMReference b);
    const char* page1;
    const char* page2;
    uint32_t banks;
  };
  const Step steps[] = {
      {"go to A", [](RAMReference a, RAMReference) { Go(a); }, "{resident toolA}", "{third toolB}", 1},
      {"go to B", [](RAMReference, RAMReference b) { Go(b); }, "{resident}", "{third}", 0},
      {"step back to A", [](RAMReference, RAMReference b) { ObjectMethod(b.Value(), operation_StepBack); },
       "{resident toolA}", "{third toolB}", 1},
      {"go to A again", [](RAMReference a, RAMReference) { Go(a); }, "{resident toolA}", "{third toolB}", 1},
      {"go to B again", [](RAMReference, RAMReference b) { Go(b); }, "{resident}", "{third}", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(a, b);
    EXPECT_EQ(Names(Page(1)), step.page1);
    EXPECT_EQ(Names(Page(2)), step.page2);
    ASSERT_EQ(Count(iStampDrawerChoiceList), step.banks);
    ASSERT_EQ(Count(iStampDrawerNameList), step.banks);
    if (step.banks == 1) {
      EXPECT_EQ(At(iStampDrawerChoiceList, 1), contents);
      // The name list holds its own copy of the names.
      EXPECT_NE(At(iStampDrawerNameList, 1), bankNames);
      EXPECT_TRUE(Object_HasObject(At(iStampDrawerNameList, 1).Value()));
    }
  }
  EXPECT_TRUE(Object_HasObject(bankNames.Value()));
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "active drawer cleared by drawers"), 4);

  // A tools list with entry 1 alone merges into page 1 only.
  const RAMReference c = NewScene("C"), toolC = Item("toolC", kToolPageClass), toolsOfC = NewList();
  Add(toolsOfC, toolC);
  ObjectMethod(c.Value(), operation_SetTools, Arguments(toolsOfC.Value()));
  Go(c);
  EXPECT_EQ(Names(Page(1)), "{resident toolC}");
  EXPECT_EQ(Names(Page(2)), "{third}");
  Go(b);
  EXPECT_EQ(Names(Page(1)), "{resident}");
}

// Closing a scene whose bank is no longer among the banks leaves the name
// list as it is; a copy of the names that was shown goes when its bank
// goes.
TEST_F(SceneAdditionsTest, ClosingASceneWhoseBankIsGoneLeavesTheNamesAndOtherwiseDestroysTheCopy) {
  const RAMReference a = NewScene("A"), b = NewScene("B");
  const RAMReference contents = NewList();
  ObjectMethod(a.Value(), operation_SetStampBankContents, Arguments(contents.Value()));
  ObjectMethod(a.Value(), operation_SetStampBankNames, Arguments(Item("names").Value()));
  Go(a);
  ASSERT_EQ(Count(iStampDrawerNameList), 1u);
  const RAMReference copy = At(iStampDrawerNameList, 1);
  Go(b);
  EXPECT_EQ(Count(iStampDrawerNameList), 0u);
  EXPECT_FALSE(Object_HasObject(copy.Value()));

  Go(a);
  ObjectMethod(iStampDrawerChoiceList.Value(), operation_RemoveAt, Arguments(1u));
  const RAMReference kept = At(iStampDrawerNameList, 1);
  Go(b);
  EXPECT_EQ(Count(iStampDrawerNameList), 1u);
  EXPECT_EQ(At(iStampDrawerNameList, 1), kept);
  EXPECT_TRUE(Object_HasObject(kept.Value()));
}

// What a damaged record holds is never read through: a scene whose
// additions are some other object installs and merges nothing.
TEST_F(SceneAdditionsTest, ASceneWhoseAdditionsAreNoRecordOpensAndClosesWithoutThem) {
  const RAMReference a = NewScene("A"), b = NewScene("B");
  const RAMReference impostor = NewList();
  Add(impostor, Item("tool", kToolPageClass));
  ObjectMethod(a.Value(), operation_SetAdditions, Arguments(impostor.Value()));
  EXPECT_EQ(ObjectMethod(a.Value(), operation_Tools), 0u);
  Go(a);
  Go(b);
  EXPECT_EQ(Names(Page(1)), "{}");
  EXPECT_EQ(Names(impostor), "{tool}");
}

}  // namespace
}  // namespace scene_tests
