// Stack scenes over real stacks: going to a card by number, paging through
// the cards with and without wrapping, validity, creating and detaching
// cards, pinning on opening, and the card scene's place name and tool.
#include <gtest/gtest.h>

#include <algorithm>

#include "Boot/DeviceIndependent/BootServices.h"
#include "StackWorld.h"

namespace stack_tests {
namespace {

// Each of the two classes overrides a single operation with a routine that returns a global
// marker, so a test can tell by identity which object was asked.
constexpr ClassNumber kNamedCardSceneClass{2012};  // answers a marker as its name
constexpr ClassNumber kDescribedCardClass{2013};   // a card answering a marker as its type
// StackWorld already takes 23180 to 23182 and the mini card test at the end registers 23190, so
// these codes stay clear of both.
constexpr CodeWord kSceneNameCode = SystemCode(23183), kTypeCode = SystemCode(23184);
// The routines registered below capture nothing, so the markers they answer with have to be
// globals and not fixture members.
RAMReference gSceneName, gCardType;

// StackWorld comes first among the bases, so its classes are defined before this constructor
// derives from them, and it is destroyed last, after the references held here.
class StackSceneTest : public StackWorld, public ::testing::Test {
 protected:
  StackSceneTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kSceneNameCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSceneName.Value();
    });
    R::RegisterSystemRoutine(kTypeCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gCardType.Value();
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), sceneClass = uint16_t(kSceneClass.Value()),
                   cardScene = uint16_t(kCardSceneClass.Value()), card = uint16_t(kCardClass.Value());
    // Everything except the name is inherited from the card scene. The border fields start right
    // after the view's words, and the offset is given in bytes, hence the 4.
    world.classes.DefineClass(kNamedCardSceneClass,
                              {.precedence = {cardScene, sceneClass, panel, box, hasBorder, background, view, 1},
                               .operations = {NativeEntry(operation_Name.Value(), kSceneNameCode)},
                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    // The same size as StackWorld gives the card scene itself, since this class adds no fields.
    world.SetFixedWords(kNamedCardSceneClass, kSceneWords);
    world.classes.DefineClass(kDescribedCardClass, {.precedence = {card, view, 1},
                                                    .operations = {NativeEntry(operation_TypeDescription.Value(), kTypeCode)}});
    // The card's layout constants are in bytes while SetFixedWords counts words.
    world.SetFixedWords(kDescribedCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    gSceneName = NewView();
    gCardType = NewView();
    stack = NewStack();
    // The cards go in before the scene gets the stack, because setting the stack is what shows the
    // first card. Fill only adds them to the list, so tests that need a card to know its stack
    // send it SetStack themselves.
    cards = Fill(stack, "ABC");
    scene = NewStackScene(stack);
  }
  // The globals outlive the fixture, so they are cleared here, while the world that holds their
  // objects still stands.
  ~StackSceneTest() override { gSceneName = gCardType = nilObject; }

  uint32_t Number() const { return StackScene_CardNumber(scene); }
  void GoTo(uint32_t n) { ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(n)); }

  RAMReference stack, scene;
  std::vector<RAMReference> cards;
};

// Card numbers start at 1 and 0 means no card, while the vector starts at 0: card 3 is cards[2].
TEST_F(StackSceneTest, SettingTheStackShowsItsFirstCardAndGoingByNumberShowsThatCardAlone) {
  EXPECT_EQ(Number(), 1u);
  EXPECT_EQ(Shown(scene), "A");
  EXPECT_EQ(ObjectMethod(scene.Value(), operation_PageCount), 3u);
  GoTo(3);
  EXPECT_EQ(Number(), 3u);
  EXPECT_EQ(Shown(scene), "C");
  EXPECT_EQ(Current(scene), cards[2]);
  // With three cards, 0, 4 and 100 are out of range and must change nothing, neither pinning nor
  // clearing. 3 is the card already shown and must not be added again: Shown joins the names of
  // all views in the scene, so a second one would read "CC".
  for (const uint32_t n : {0u, 3u, 4u, 100u}) {
    GoTo(n);
    EXPECT_EQ(Number(), 3u) << n;
    EXPECT_EQ(Shown(scene), "C") << n;
  }
  // SetPageNumber is the same.
  ObjectMethod(scene.Value(), operation_SetPageNumber, Arguments(2));
  EXPECT_EQ(Shown(scene), "B");
  EXPECT_EQ(ObjectMethod(scene.Value(), operation_PageNumber), 2u);
  // A stack without cards shows none.
  const RAMReference empty = NewStack();
  // B was showing, so this also checks that the old stack's card leaves the scene.
  ObjectMethod(scene.Value(), operation_SetStack, Arguments(empty.Value()));
  EXPECT_EQ(Number(), 0u);
  EXPECT_EQ(Shown(scene), "");
  EXPECT_TRUE(Current(scene).IsNil());
}

// The name bar's arrows and the page keys go through GoRelative.
TEST_F(StackSceneTest, PagingWrapsAtTheEndsOnlyWhenTheStackCanWrap) {
  // Both card columns are card numbers. With wrapping, forward from 3 gives 1 and back from 1
  // gives 3; without it both stay put. The last two rows move within the stack, where the flag
  // makes no difference.
  struct Case {
    bool canWrap, forward;
    uint32_t from, expected;
  } cases[] = {
      {false, true, 3, 3}, {true, true, 3, 1}, {false, false, 1, 1},
      {true, false, 1, 3}, {false, true, 1, 2}, {true, false, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wrap " << c.canWrap << " forward " << c.forward << " from " << c.from);
    StackOfCards_SetFlag(stack, StackFlag::kCanWrap, c.canWrap);
    // Only the low byte of the answer holds the boolean, so the rest is masked off before
    // comparing.
    EXPECT_EQ(ObjectMethod(scene.Value(), operation_CanWrap) & 0xFF, c.canWrap ? 1u : 0u);
    // The scene carries over from row to row, so each row first goes to its own starting card.
    GoTo(c.from);
    ObjectMethod(scene.Value(), operation_GoRelative, Arguments(c.forward ? 1u : 0u, 0u));
    EXPECT_EQ(Number(), c.expected);
    EXPECT_EQ(Shown(scene), NameOf(cards[c.expected - 1]));
  }
}

TEST_F(StackSceneTest, OnlyAnEmptyStackWhoseSceneStepsBackWhenEmptyIsInvalid) {
  const RAMReference empty = NewStack();
  const RAMReference emptyScene = NewStackScene(empty, "empty");
  struct Case {
    RAMReference scene;
    bool stepBackWhenEmpty, valid;
  } cases[] = {{scene, false, true}, {scene, true, true}, {emptyScene, false, true}, {emptyScene, true, false}};
  // The rows share two scenes, so the flag is written every time, false included, and no row
  // inherits it from the one before.
  for (const Case& c : cases) {
    Flag(c.scene, SceneFlag::kStepBackWhenEmpty, c.stepBackWhenEmpty);
    EXPECT_EQ(ObjectMethod(c.scene.Value(), operation_IsValid) & 0xFF, c.valid ? 1u : 0u)
        << NameOf(c.scene) << " " << c.stepBackWhenEmpty;
  }
}

TEST_F(StackSceneTest, ANewCardIsACopyOfThePrototypeAtTheIndexOrAHonkWithoutOne) {
  // No prototype is set yet, so the answer is nil, the honk is counted and the stack stays as it
  // was.
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_CreateNewCardAt,
                                                 Arguments(scene.Value(), 2u))))
                  .IsNil());
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(Names(stack), "ABC");
  const RAMReference prototype = NewCard("proto");
  // The flag serves as a tell-tale: finding it on the new card, whose ID differs from the
  // prototype's, shows that the card was copied and not made afresh or put in itself.
  Card_SetFlag(prototype, CardFlag::kAutoPencil, true);
  ObjectMethod(stack.Value(), operation_SetProtoCard, Arguments(prototype.Value()));
  const RAMReference made(uint32_t(ObjectMethod(scene.Value(), operation_CreateNewCardAt, Arguments(scene.Value(), 2u))));
  ASSERT_FALSE(made.IsNil());
  EXPECT_NE(Object_DirectID(made), Object_DirectID(prototype));
  EXPECT_TRUE(Card_Flag(made, CardFlag::kAutoPencil)) << "a copy of the prototype";
  // Index 2 puts the new card between A and B, and the scene moves to it from card 1.
  EXPECT_EQ(list_support::AtOf(stack, 2), made);
  EXPECT_EQ(Number(), 2u);
  EXPECT_EQ(Current(scene), made);
  EXPECT_EQ(Viewable_Superview(made), scene);
  EXPECT_EQ(Viewable_Count(scene), 1u) << "only the new card is shown";
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(made.Value(), operation_Stack))), stack);
  // At the end.
  const RAMReference last(uint32_t(ObjectMethod(scene.Value(), operation_CreateNewCard, Arguments(scene.Value()))));
  // Three cards and the one inserted before make four, so the card added at the end is number 5.
  EXPECT_EQ(list_support::AtOf(stack, 5), last);
  EXPECT_EQ(Number(), 5u);
  // Still the one honk from the call without a prototype.
  EXPECT_EQ(gHonks, 1u);
}

TEST_F(StackSceneTest, DetachingTheShownCardTakesItOutOfSceneAndStackAndShowsTheNext) {
  // A card detaches through the stack it knows, and Fill does not send SetStack.
  for (const RAMReference card : cards) ObjectMethod(card.Value(), operation_SetStack, Arguments(stack.Value()));
  GoTo(2);
  ObjectMethod(scene.Value(), operation_DetachCard);
  EXPECT_EQ(Names(stack), "AC");
  EXPECT_TRUE(Card_Stack(cards[1]).IsNil());
  EXPECT_TRUE(Viewable_Superview(cards[1]).IsNil());
  // The number stays 2, which is C's place now that B is gone.
  EXPECT_EQ(Number(), 2u);
  EXPECT_EQ(Shown(scene), "C");
  // The card detaches itself through its scene when the scene shows it.
  ObjectMethod(cards[2].Value(), operation_DetachCard);
  EXPECT_EQ(Names(stack), "A");
  EXPECT_EQ(Shown(scene), "A");
  // C was the last card, so no next one moves into place 2 and the number falls back to 1, the end
  // of what is left.
  EXPECT_EQ(Number(), 1u);
  ObjectMethod(scene.Value(), operation_DetachCard);
  EXPECT_EQ(Number(), 0u);
  EXPECT_EQ(Shown(scene), "");
  // Nothing to detach, nothing to move: a honk.
  ObjectMethod(scene.Value(), operation_DetachCard);
  ObjectMethod(scene.Value(), operation_MoveToStack, Arguments(stack.Value()));
  // The count covers the whole test: the last two calls together honk once, and the detaches that
  // had a card do not honk.
  EXPECT_EQ(gHonks, 1u);
}

TEST_F(StackSceneTest, SettingTheCurrentCardAddsACardTheStackLacksAndShowsIt) {
  // The stack already holds C, so the scene goes to its number and nothing is added.
  ObjectMethod(scene.Value(), operation_SetCurrentCard, Arguments(cards[2].Value()));
  EXPECT_EQ(Number(), 3u);
  EXPECT_EQ(Shown(scene), "C");
  const RAMReference stranger = NewCard("S");
  ObjectMethod(scene.Value(), operation_SetCurrentCard, Arguments(stranger.Value()));
  EXPECT_EQ(Names(stack), "ABCS");
  EXPECT_EQ(Number(), 4u);
  EXPECT_EQ(Shown(scene), "S");
  // Nil is ignored: the card on show stays and the scene is not emptied.
  ObjectMethod(scene.Value(), operation_SetCurrentCard, Arguments(nilObject.Value()));
  EXPECT_EQ(Shown(scene), "S");
}

// A card that goes leaves its stack and is no scene's step-back spot; a
// stack that goes takes its cards along without detaching them one by one.
TEST_F(StackSceneTest, ADestroyedCardLeavesItsStackAndTheSceneShowsTheNext) {
  for (const RAMReference card : cards) ObjectMethod(card.Value(), operation_SetStack, Arguments(stack.Value()));
  GoTo(2);
  // The card about to be destroyed is made the step-back spot, so that the check below can see the
  // reference being cleared.
  Scene_SetStepBackSpot(scene, cards[1]);
  Object_Destroy(cards[1]);
  EXPECT_EQ(Names(stack), "AC");
  EXPECT_EQ(Number(), 2u);
  EXPECT_EQ(Shown(scene), "C");
  EXPECT_TRUE(Scene_StepBackSpot(scene).IsNil());
  // A lies before the shown card. C moves from place 2 to place 1, and the number has to follow it
  // although the view on show does not change.
  Object_Destroy(cards[0]);
  EXPECT_EQ(Names(stack), "C");
  EXPECT_EQ(Shown(scene), "C");
  EXPECT_EQ(Number(), 1u);
  // The stack going: its scene shows nothing of it any more.
  Object_Destroy(stack);
  EXPECT_TRUE(StackScene_Stack(scene).IsNil());
  EXPECT_EQ(Number(), 0u);
  EXPECT_EQ(Shown(scene), "");
}

// Opening pins a number past the end, takes the number of a card of the
// stack found in the scene, drops a stranger, and clears the new-items mark.
TEST_F(StackSceneTest, OpeningPinsTheNumberAndTakesTheInstalledCard) {
  StackOfCards_SetFlag(stack, StackFlag::kContainsNewItems, true);
  // With A unlinked and the number written directly, scene and stack disagree until the scene
  // opens. GoToCardNum would not do here, since it ignores a number past the end.
  Viewable_Unlink(cards[0]);
  StackScene_SetCardNumber(scene, 7);
  Go(scene);
  EXPECT_EQ(Number(), 3u);
  EXPECT_EQ(Shown(scene), "C");
  EXPECT_FALSE(StackOfCards_Flag(stack, StackFlag::kContainsNewItems));
  // Another scene has to come in between, so that the next Go opens the stack scene anew.
  Go(NewScene("elsewhere"));
  // B lies in the scene although the number says C.
  Viewable_Unlink(cards[2]);
  // The number is still 3, but a card of the stack found in the scene wins over it, so opening
  // changes the number to 2.
  Viewable_SwitchContainer(cards[1], scene);
  Go(scene);
  EXPECT_EQ(Number(), 2u);
  EXPECT_EQ(Shown(scene), "B");
  Go(NewScene("again"));
  const RAMReference stranger = NewCard("S");
  Viewable_Unlink(cards[1]);
  // S is not in the stack, so it cannot supply a number. Opening unlinks it, and the number left
  // from before, 2, brings B back.
  Viewable_SwitchContainer(stranger, scene);
  Go(scene);
  EXPECT_EQ(Shown(scene), "B");
  EXPECT_TRUE(Viewable_Superview(stranger).IsNil());
}

TEST_F(StackSceneTest, ACardScenesPlaceNameAndToolComeFromItsCard) {
  const RAMReference single = NewScene("single", true, kNamedCardSceneClass);
  // With this flag the place name comes from the card's type description, and from the scene's own
  // name as long as there is no card.
  Flag(single, SceneFlag::kUseCardName);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_PlaceName))), gSceneName) << "no card";
  // The card is simply made inside the scene; no call tells the scene about it, and CurrentCard
  // finds it there.
  const RAMReference card = NewView(kDescribedCardClass, single);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_CurrentCard))), card);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_PlaceName))), gCardType);

  const RAMReference touchTool = NewView();
  iTouchTool = touchTool;
  // The touch tool is set, yet the answer is nil: an unlocked card's own answer is passed on even
  // when it is no tool.
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_DefaultTool))).IsNil())
      << "the card's own tool, none here";
  const RAMReference pencil = NewView();
  iLastDrawingTool = pencil;
  Card_SetFlag(card, CardFlag::kAutoPencil, true);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_DefaultTool))), pencil);
  // Locking outweighs the automatic pencil, and the scene then answers with the touch tool.
  Card_SetFlag(card, CardFlag::kLocked, true);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_DefaultTool))), touchTool);
  iLastDrawingTool = nilObject;
  Card_SetFlag(card, CardFlag::kLocked, false);
  // The card is unlocked again by now, so the touch tool can only come from the scene passing over
  // its card.
  ObjectMethod(single.Value(), operation_SetIgnoreCardDefaultTool, Arguments(1));
  EXPECT_EQ(ObjectMethod(single.Value(), operation_IgnoreCardDefaultTool) & 0xFF, 1u);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(single.Value(), operation_DefaultTool))), touchTool);
  iTouchTool = nilObject;
  // Removing unlinks the card from the scene.
  ObjectMethod(single.Value(), operation_RemoveCurrentCard);
  EXPECT_TRUE(Viewable_Superview(card).IsNil());
}

// Drawing on a card: refused with noDrawing, 2 while the card or what
// holds it is locked; the pencil only where drawing is plainly allowed.
TEST_F(StackSceneTest, ACardsDrawingAnswersFollowItsFlagsAndWhatHoldsIt) {
  const RAMReference pencil = NewView();
  iLastDrawingTool = pencil;
  // The canDrawIn column is 1 for yes, 0 for refused by noDrawing and 2 for locked. When both
  // hold, as in the third row, noDrawing decides the answer, while Locked still says yes.
  struct Case {
    const char* name;
    bool noDrawing, locked, sceneLocked, enclosingCardLocked;
    uint32_t canDrawIn;
    bool locks;
  } cases[] = {
      {"plain", false, false, false, false, 1, false},
      {"no drawing", true, false, false, false, 0, false},
      {"no drawing, locked", true, true, false, false, 0, true},
      {"locked", false, true, false, false, 2, true},
      {"in a locked scene", false, false, true, false, 2, true},
      {"on a locked card", false, false, false, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What encloses the card is another card or a scene, as the row asks, so a lock can reach it
    // from either kind of holder.
    const RAMReference holder = c.enclosingCardLocked ? NewCard("holder") : NewScene("holder");
    if (c.enclosingCardLocked) Card_SetFlag(holder, CardFlag::kLocked, true);
    if (c.sceneLocked) Flag(holder, SceneFlag::kLocked);
    const RAMReference card = NewView(kCardClass, holder);
    Card_SetFlag(card, CardFlag::kNoDrawing, c.noDrawing);
    ObjectMethod(card.Value(), operation_SetLocked, Arguments(c.locked ? 1u : 0u));
    // Set in every row, so that the tool checked below depends on the drawing answer alone.
    Card_SetFlag(card, CardFlag::kAutoPencil, true);
    EXPECT_EQ(ObjectMethod(card.Value(), operation_CanDrawIn), c.canDrawIn);
    EXPECT_EQ(ObjectMethod(card.Value(), operation_Locked) & 0xFF, c.locks ? 1u : 0u);
    // For 0 and 2 alike the card itself answers nil; the touch tool seen in the test before is the
    // card scene's doing.
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_DefaultTool))),
              c.canDrawIn == 1 ? pencil : nilObject);
  }
  iLastDrawingTool = nilObject;
}

// Going to a card: in its stack's scene; without a stack, to its mini card
// on the desk, else in the single-card scene emptied of its cards.
TEST_F(StackSceneTest, GoingToACardShowsItInItsScenesOrGoesToItsMiniCardOnTheDesk) {
  constexpr ClassNumber kRecordingMiniCardClass{2015};
  constexpr CodeWord kMiniGoToCode = SystemCode(23190);
  NativeCodeTable::RegisterSystemRoutine(kMiniGoToCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gEvents.push_back("go to " + NameOf(RAMReference(uint32_t(s))));
    return 0;
  });
  // A mini card whose GoTo only records an event, so the test can see that it was called without
  // anything else happening.
  world.classes.DefineClass(kRecordingMiniCardClass,
                            {.precedence = {kMiniCardClass.Value(), kViewableClass.Value(), 1},
                             .operations = {NativeEntry(operation_GoTo.Value(), kMiniGoToCode)}});
  world.SetFixedWords(kRecordingMiniCardClass, kViewWords + 1);

  for (const RAMReference card : cards) ObjectMethod(card.Value(), operation_SetStack, Arguments(stack.Value()));
  Go(NewScene("elsewhere"));
  // The card reaches its scene through its stack, which NewStackScene has told which scene is its
  // own.
  ObjectMethod(cards[2].Value(), operation_GoTo);
  EXPECT_EQ(CurrentScene(), scene);
  EXPECT_EQ(Shown(scene), "C");

  // A loose card whose mini card lies on the desk.
  iDesk = NewScene("desk");
  const RAMReference loose = NewCard("L");
  // The mini card lies one level down, inside a view on the desk, so looking only at the desk's
  // direct contents would miss it.
  const RAMReference holder = NewView(kViewableClass, iDesk);
  const RAMReference mini = NewNamed(kRecordingMiniCardClass, "mini", holder);
  // This reference is what ties the mini card to the loose card.
  WriteReferenceField(mini, gReferenceOffset, loose);
  gEvents.clear();
  ObjectMethod(loose.Value(), operation_GoTo);
  EXPECT_EQ(gEvents, std::vector<std::string>{"go to mini"});
  EXPECT_EQ(CurrentScene(), scene) << "no scene is gone to";

  // Stepping back to it skips the mini card: the single-card scene shows it
  // alone.
  const RAMReference singleStack = NewStack();
  // The single-card scene starts out with O, so that the emptying is visible: without it the stack
  // would read "OL".
  Fill(singleStack, "O");
  iSingleCardScene = NewStackScene(singleStack, "single");
  ASSERT_EQ(Shown(iSingleCardScene), "O");
  gEvents.clear();
  ObjectMethod(loose.Value(), operation_StepBackToCard);
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "go to mini"), 0);
  EXPECT_EQ(CurrentScene(), iSingleCardScene);
  EXPECT_EQ(Names(singleStack), "L") << "emptied of its cards first";
  EXPECT_EQ(Shown(iSingleCardScene), "L");
  // Being shown there also gives the loose card a stack, which it did not have before.
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(loose.Value(), operation_Stack))), singleStack);
  // StackWorld's destructor resets the single-card scene but not the desk, so the test does that
  // itself.
  iDesk = nilObject;
}

}  // namespace
}  // namespace stack_tests
