// Modal scenes over real stacks: per-mode additions made lazily and copied
// on write, install specifiers aimed at one mode, at every mode or at the
// whole scene, the scene's record following the mode shown, entering in
// mode 1, and the mode's caption and info topic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StackWorld.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "ViewSystem/Cards/ModalScene.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/SceneAdditions.h"

// The same header is included three times, and the macro in front of it selects the generated
// header to read. Each define therefore has to stay paired with the include that follows it.
#define TAVEL_GENERATED_HEADER "ModalScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SceneAdditions.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PerSceneInstallSpecifier.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

// A way into a scene that leads to whatever gDestination is.
constexpr ClassNumber kWayInClass{2289};
constexpr CodeWord kDestinationCode = SystemCode(36780), kOptionCode = SystemCode(36781);
// Read by the registered routine at the moment of the call, so a test can change the destination
// without registering anything again.
RAMReference gDestination;
bool gOptionKey = false;

// Ties the option key intrinsic to a routine that answers gOptionKey. The value is looked up at
// each call, so setting the flag just before an operation is enough.
const GraphicsRoutine kOption[] = {
    {intrinsic_OptionKey.Value(), kOptionCode,
     [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; }},
};

// Each test has a stack of three cards named 1, 2 and 3 under a modal scene, so modes run from 1
// to 3. Items go in through the scene's InstallInto, either bare or wrapped in a specifier. The
// tests then compare the record the scene answers as its additions with the records in its
// per-mode list, often by identity, because sharing and copying are what matter.
class ModalSceneTest : public StackWorld, public ::testing::Test {
 protected:
  ModalSceneTest() {
    gOptionKey = false;
    EnterModalSceneRoutines();
    RegisterGraphicsRoutines(kOption);
    // The routine is registered first, and then the intrinsic is entered with the same table, so
    // both sides use the same code.
    EnterGraphicsIntrinsics(IntrinsicList(), kOption);
    NativeCodeTable::RegisterSystemRoutine(
        kDestinationCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gDestination.Value(); });
    world.classes.DefineClass(kSceneAdditionsClass,
                              {.precedence = {1}, .operations = Sorted(Listed(SceneAdditionsOperations()))});
    world.SetFixedWords(kSceneAdditionsClass, (_SceneAdditions_fixedOffset_ + _SceneAdditions_leafSize_) / 4);
    world.classes.DefineClass(kInstallSpecifierClass, {.precedence = {1}});
    world.SetFixedWords(kInstallSpecifierClass, InstallSpecifierFields::size / 4);
    // The precedence names the plain install specifier, so a per-scene one is also accepted as
    // that. Its size covers the inherited fields plus its own.
    world.classes.DefineClass(kPerSceneInstallSpecifierClass,
                              {.precedence = {uint16_t(kInstallSpecifierClass.Value()), 1},
                               .operations = Sorted(Listed(PerSceneInstallSpecifierOperations()))});
    world.SetFixedWords(kPerSceneInstallSpecifierClass,
                        (_PerSceneInstallSpecifier_fixedOffset_ + _PerSceneInstallSpecifier_leafSize_) / 4);
    // Defined here only if the world has no such class yet, since the way-in class below builds on
    // it.
    if (Object_ClassFromNumber(kHasDestinationClass).IsNil()) world.classes.DefineClass(kHasDestinationClass, {.precedence = {1}});
    world.classes.DefineClass(kWayInClass,
                              {.precedence = {uint16_t(kHasDestinationClass.Value()), 1},
                               .operations = {NativeEntry(operation_Destination.Value(), kDestinationCode)}});
    world.SetFixedWords(kWayInClass, 1);
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), sceneClass = uint16_t(kSceneClass.Value()),
                   pages = uint16_t(kHasNumberedPagesClass.Value()), cardScene = uint16_t(kCardSceneClass.Value()),
                   stackScene = uint16_t(kStackSceneClass.Value());
    // The precedence is written out in full, nearest class first, and ends in the root class 1.
    // The border background is mixed in, so its fields need a place of their own: directly after
    // the view's words, converted to bytes.
    world.classes.DefineClass(
        kModalSceneClass,
        {.precedence = {stackScene, cardScene, pages, sceneClass, panel, box, hasBorder, background, view, 1},
         .operations = Sorted(Listed(ModalSceneOperations())),
         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kModalSceneClass, (_ModalScene_fixedOffset_ + _ModalScene_leafSize_) / 4);
    stack = NewStack();
    cards = Fill(stack, "123");
    scene = NewScene("modal", true, kModalSceneClass);
    // The link is made from both sides: the stack learns its scene and the scene learns its stack.
    StackOfCards_SetStackScene(stack, scene);
    ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
  }
  ~ModalSceneTest() override { gDestination = nilObject; }

  // Wraps an item with the index of the card it is meant for. An index from 1 to the number of
  // cards aims at that mode; 0 or a larger one names no single mode.
  RAMReference Specifier(RAMReference item, uint32_t cardIndex) {
    const RAMReference specifier = Object_NewTransient(kPerSceneInstallSpecifierClass, 0);
    WriteReferenceField(specifier, InstallSpecifierFields::installOffset, item);
    WriteWordField(specifier, _PerSceneInstallSpecifier_receiverCardIndex_fixedOffset_, cardIndex);
    return specifier;
  }
  void Install(RAMReference item) { ObjectMethod(scene.Value(), operation_InstallInto, Arguments(item.Value())); }
  RAMReference Additions() const { return RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Additions))); }
  // Nil has two sources here: the scene has no per-mode list at all, or the list has nothing for
  // this mode.
  RAMReference ModeRecord(uint32_t mode) const {
    const RAMReference modal = ModalScene_ModalAdditions(scene);
    return modal.IsNil() ? nilObject : list_support::AtOf(modal, mode);
  }
  // The commands of entry 1 of a record, by name ("nil" without any).
  static std::string Commands(RAMReference record) {
    const RAMReference commands = SceneAdditions_Field(record, AdditionsField::kCommands);
    if (commands.IsNil()) return "nil";
    const RAMReference first = list_support::AtOf(commands, 1);
    if (first.IsNil()) return "nil";
    // Entry 1 can be a single view or a list of views, so the class is checked before it is read
    // as a list. A lone A gives "A", and a list of A and B gives "AB".
    if (!Object_Implements(first, kObjectListClass)) return NameOf(first);
    std::string names;
    for (uint32_t i = 1; i <= list_support::CountOf(first); ++i) names += NameOf(list_support::AtOf(first, i));
    return names;
  }
  uint32_t Mode() const { return uint32_t(ObjectMethod(scene.Value(), operation_ViewMode)); }
  void SetMode(uint32_t mode) { ObjectMethod(scene.Value(), operation_SetViewMode, Arguments(mode)); }

  RAMReference stack, scene;
  std::vector<RAMReference> cards;
};

TEST_F(ModalSceneTest, InstallingIntoOneModeOfSharedRecordsGivesThatModeACopyAndLeavesTheOthers) {
  Install(NewNamed(kViewableClass, "A"));
  const RAMReference whole = Additions();
  ASSERT_FALSE(whole.IsNil());
  // Stamps and rules help are put into the record by hand before any mode is split off, because
  // the copy treats them differently and the checks below need both present.
  const RAMReference stamps = Object_NewTransient(kObjectListClass, 0);
  SceneAdditions_SetField(whole, AdditionsField::kStamps, stamps);
  SceneAdditions_SetField(whole, AdditionsField::kRulesHelp, NewView());
  EXPECT_TRUE(ModalScene_ModalAdditions(scene).IsNil()) << "per-mode records come only when a mode needs one";

  Install(Specifier(NewNamed(kViewableClass, "B"), 2));
  // The untouched modes refer to the very same record and not to equal copies. A later change to
  // that record would therefore show in both.
  EXPECT_EQ(ModeRecord(1), whole);
  EXPECT_EQ(ModeRecord(3), whole);
  const RAMReference own = ModeRecord(2);
  ASSERT_TRUE(Object_Implements(own, kSceneAdditionsClass));
  EXPECT_NE(own, whole);
  EXPECT_EQ(Commands(whole), "A");
  // The copy is made before the item is added: it brings A along and then receives B, while the
  // shared record keeps A alone.
  EXPECT_EQ(Commands(own), "AB");
  // The copy's two-entry list and its lists are its own; stamps and the
  // owner are shared, the rules help is not taken along.
  EXPECT_NE(SceneAdditions_Field(own, AdditionsField::kCommands), SceneAdditions_Field(whole, AdditionsField::kCommands));
  EXPECT_EQ(SceneAdditions_Field(own, AdditionsField::kStamps), stamps);
  EXPECT_EQ(SceneAdditions_Field(own, AdditionsField::kOwnerScene), scene);
  EXPECT_TRUE(SceneAdditions_Field(own, AdditionsField::kRulesHelp).IsNil());

  // A second item for mode 2 goes into its record, which is no longer shared.
  Install(Specifier(NewNamed(kViewableClass, "C"), 2));
  // Mode 2 is the sole user of its record by now, so a second copy would be wasted. The identity
  // check would fail if one were made.
  EXPECT_EQ(ModeRecord(2), own);
  EXPECT_EQ(Commands(own), "ABC");
  EXPECT_EQ(Commands(whole), "A");
}

// With three cards, 4 is the first index past the end. In the per-mode cases Z goes to mode 3
// first, and X then reaches all three modes, which gives "X", "X" and "ZX". The fourth word is the
// scene's own record, and it reads "X" because mode 1 is shown.
TEST_F(ModalSceneTest, AReceiverIndexOfZeroOrPastTheCardsGoesToEveryModeOrToTheWholeScene) {
  struct Case {
    bool perMode;  // mode 3 has a record of its own first
    uint32_t index;
    const char* expected;  // commands of modes 1, 2, 3 and of the scene's record
  } cases[] = {
      {false, 0, "X X X X"}, {false, 4, "X X X X"}, {false, 99, "X X X X"},
      {true, 0, "X X ZX X"}, {true, 4, "X X ZX X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "per mode " << c.perMode << " index " << c.index);
    // Records would pile up from case to case, so each case gets a new scene on the same stack,
    // linked from both sides as in the constructor.
    scene = NewScene("modal", true, kModalSceneClass);
    StackOfCards_SetStackScene(stack, scene);
    ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
    if (c.perMode) Install(Specifier(NewNamed(kViewableClass, "Z"), 3));
    Install(Specifier(NewNamed(kViewableClass, "X"), c.index));
    const RAMReference modal = ModalScene_ModalAdditions(scene);
    // Without a per-mode list all modes share the scene's record, so that one is read for each of
    // them.
    auto commandsOf = [&](uint32_t mode) { return modal.IsNil() ? Commands(Additions()) : Commands(ModeRecord(mode)); };
    EXPECT_EQ(commandsOf(1) + " " + commandsOf(2) + " " + commandsOf(3) + " " + Commands(Additions()), c.expected);
    // Modes 1 and 2 had no item of their own when X arrived. They must still end with separate
    // records, or a later install into one would show up in the other.
    if (c.perMode) {
      // Every mode had to get a record of its own.
      EXPECT_NE(ModeRecord(1), ModeRecord(2));
      EXPECT_NE(ModeRecord(2), ModeRecord(3));
    }
  }
}

TEST_F(ModalSceneTest, TheScenesRecordFollowsTheModeShown) {
  // Nothing was installed for the whole scene beforehand, so mode 2 is left without a record.
  Install(Specifier(NewNamed(kViewableClass, "one"), 1));
  Install(Specifier(NewNamed(kViewableClass, "three"), 3));
  EXPECT_EQ(Mode(), 1u);
  EXPECT_EQ(Commands(Additions()), "one") << "the mode shown reads its own record at once";
  struct Case {
    uint32_t mode;
    const char* commands;
  } cases[] = {{3, "three"}, {2, "nil"}, {1, "one"}};
  // Mode 2 is visited straight after mode 3, so a record left over from the previous mode would
  // read "three" and not "nil".
  for (const Case& c : cases) {
    SetMode(c.mode);
    EXPECT_EQ(Mode(), c.mode);
    // Modes count from 1 and the vector from 0, hence the subtraction.
    EXPECT_EQ(Shown(scene), NameOf(cards[c.mode - 1]));
    EXPECT_EQ(Commands(Additions()), c.commands) << c.mode;
  }
  SetMode(2);
  // Commands() also answers "nil" for a record that has no commands, so the record itself is
  // checked here.
  EXPECT_TRUE(Additions().IsNil()) << "a mode without a record of its own shows none";
}

// An expected 3 means that the scene stayed where it was put before entering, and a 1 means that
// it was sent back to the start. Coming from nowhere, holding the option key and arriving by a way
// that leads to a card leave the mode alone.
TEST_F(ModalSceneTest, EnteringFromSomewhereStartsInModeOneUnlessTheOptionKeyOrACardSaysOtherwise) {
  SetCurrentScene(scene);
  const RAMReference otherScene = NewScene("other");
  struct Case {
    const char* what;
    RAMReference via;
    RAMReference destination;
    bool option;
    uint32_t expected;
  } cases[] = {
      {"nowhere", nilObject, nilObject, false, 3},
      {"a plain view", NewView(), nilObject, false, 1},
      {"a plain view, option key", NewView(), nilObject, true, 3},
      {"a way to a card", Object_NewTransient(kWayInClass, 0), cards[2], false, 3},
      {"a way to a scene", Object_NewTransient(kWayInClass, 0), otherScene, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from mode 3, so that a reset to mode 1 can be told from no change.
    ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(3u));
    // Both globals must be set before GoToVia, as the routines behind them are asked during that
    // call.
    gDestination = c.destination;
    gOptionKey = c.option;
    ObjectMethod(scene.Value(), operation_GoToVia, Arguments(c.via.Value()));
    EXPECT_EQ(Mode(), c.expected);
  }
}

TEST_F(ModalSceneTest, TheCaptionIsTheCardsNameWithoutArrowsAndTheInfoTopicIsTheModes) {
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(2u));
  // The 9s make sure that the zeros checked below were written by the call and were not there
  // already.
  uint32_t left = 9, right = 9;
  int32_t width = 9;
  auto caption = [&] {
    return RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_CaptionInfo,
                                              Arguments(0u, HostWord(&left), HostWord(&right), HostWord(&width)))));
  };
  ObjectMethod(scene.Value(), operation_SetShowNameBarInfo, Arguments(1u));
  // Compared as references: the caption is the very text the card answers as its name, not a text
  // with the same characters.
  EXPECT_EQ(caption(), RAMReference(uint32_t(ObjectMethod(cards[1].Value(), operation_Name))));
  EXPECT_EQ(left + right, 0u);
  EXPECT_EQ(width, 0);
  ObjectMethod(scene.Value(), operation_SetShowNameBarInfo, Arguments(0u));
  EXPECT_TRUE(caption().IsNil());

  auto info = [&] { return ModalScene_Info(scene); };
  EXPECT_TRUE(info().IsNil());
  const RAMReference topics = Object_NewTransient(kObjectListClass, 0), topic = NewView();
  // Topics are matched to modes by position, so the nil has to be added as a placeholder for mode
  // 1 to bring the topic to position 2.
  for (const RAMReference t : {nilObject, topic}) list_support::Send(topics, kAddLastOperation, Arguments(t.Value()));
  ModalScene_SetModalInfoList(scene, topics);
  // Card 2 is still the one shown from the start of the test, which selects the second entry.
  EXPECT_EQ(info(), topic);
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(1u));
  EXPECT_TRUE(info().IsNil());
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(3u));
  // The list has two entries and the mode is 3. A list shorter than the stack is allowed and gives
  // nil for the modes it doesn't reach.
  EXPECT_TRUE(info().IsNil()) << "past the list's end";
}

}  // namespace
}  // namespace stack_tests
