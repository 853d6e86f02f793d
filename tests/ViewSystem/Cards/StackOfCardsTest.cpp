// Stacks of cards under a stack scene: the scene's card number follows
// the stack through insertions, removals, re-sorting and validation, so
// that the same card stays shown; the stack's flags against hand-written
// bytes; its scene and its indexical.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Platform/Board/SimulatedMemory.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "../../BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "../../BuildingBlocks/Text/TextWorld.h"
#include "StackWorld.h"

namespace stack_tests {
namespace {

// The tests build their own stacks and scenes with the helpers of StackWorld, so no state is
// prepared here. Nearly all of them follow one pattern: fill a stack with cards named by single
// letters, put a scene over it, change the stack through its operations, then compare the scene's
// card number, the card it shows and the order of the names.
class StackOfCardsTest : public StackWorld, public ::testing::Test {};

// Sends the list operation, so the stack gets its chance to adjust the scene's card number.
// Positions count from 1.
void InsertAt(RAMReference stack, uint32_t index, RAMReference card) {
  list_support::Send(stack, kAddAtOperation, Arguments(index, card.Value()));
}
void RemoveAt(RAMReference stack, uint32_t index) { list_support::Send(stack, kRemoveAtOperation, Arguments(index)); }

TEST_F(StackOfCardsTest, TheCardNumberKeepsTheSameCardShownWhileTheStackChanges) {
  struct Case {
    const char* name;
    ClassNumber stackClass;
    const char* cards;
    uint32_t shown;  // the card number before the change
    std::function<void(StackOfCardsTest&, RAMReference stack)> change;
    uint32_t expectedNumber;
    const char* expectedCard;  // "" for none
    const char* expectedStack;
  };
  // With B shown at 2 in ABC, an X inserted at 2 pushes B to 3 and the number follows; inserted at
  // 3 it lands behind B and the number stays. If the shown card itself goes, the number stays and
  // the next card moves into it, unless it was the last: then 3 becomes 2. A stack that isn't
  // dense keeps the hole, written "-", so no card moves and the number holds.
  const Case cases[] = {
      {"insert at the shown position", kStackOfCardsClass, "ABC", 2,
       [](StackOfCardsTest& t, RAMReference s) { InsertAt(s, 2, t.NewCard("X")); }, 3, "B", "AXBC"},
      {"insert after the shown card", kStackOfCardsClass, "ABC", 2,
       [](StackOfCardsTest& t, RAMReference s) { InsertAt(s, 3, t.NewCard("X")); }, 2, "B", "ABXC"},
      {"insert into an empty scene", kStackOfCardsClass, "", 0,
       [](StackOfCardsTest& t, RAMReference s) { InsertAt(s, 1, t.NewCard("X")); }, 1, "X", "X"},
      {"remove before the shown card", kStackOfCardsClass, "ABC", 3,
       [](StackOfCardsTest&, RAMReference s) { RemoveAt(s, 1); }, 2, "C", "BC"},
      {"remove the shown last card", kStackOfCardsClass, "ABC", 3,
       [](StackOfCardsTest&, RAMReference s) { RemoveAt(s, 3); }, 2, "B", "AB"},
      {"remove the shown middle card", kStackOfCardsClass, "ABC", 2,
       [](StackOfCardsTest&, RAMReference s) { RemoveAt(s, 2); }, 2, "C", "AC"},
      {"remove the only card", kStackOfCardsClass, "A", 1,
       [](StackOfCardsTest&, RAMReference s) { RemoveAt(s, 1); }, 0, "", ""},
      {"remove from a stack that is not dense", kLooseStackClass, "ABC", 3,
       [](StackOfCardsTest&, RAMReference s) { RemoveAt(s, 1); }, 3, "C", "-BC"},
      {"re-sort", kSortedStackClass, "ABC", 1,
       [](StackOfCardsTest&, RAMReference s) {
         // A's key puts it last.
         gSortKeys[Object_DirectID(list_support::AtOf(s, 1)).Value()] = 9;
         // The keys are now 9 for A, 1 for B and 2 for C, which sorts to BCA and takes the shown A
         // from 1 to 3.
         list_support::Send(s, kMakeSortedOperation);
       },
       3, "A", "BCA"},
      {"an item changed", kSortedStackClass, "ABC", 3,
       [](StackOfCardsTest&, RAMReference s) {
         // The reference is taken before the change because both the key and the message need it.
         // A key of -1 is below A's 0, so C moves to the front and its number goes from 3 to 1.
         const RAMReference c = list_support::AtOf(s, 3);
         gSortKeys[Object_DirectID(c).Value()] = -1;
         list_support::Send(s, kItemChangedOperation, Arguments(c.Value()));
       },
       1, "C", "CAB"},
      {"a dangling entry dropped by validation", kStackOfCardsClass, "ABC", 3,
       [](StackOfCardsTest&, RAMReference s) {
         // Destroying the card doesn't tell the stack, whose first entry is left dangling.
         // Validation then drops it, and C slides from 3 to 2.
         Object_Destroy(list_support::AtOf(s, 1));
         ObjectMethod(s.Value(), operation_MakeValid);
       },
       2, "C", "BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSortKeys.clear();
    const RAMReference stack = NewStack(c.stackClass);
    const std::vector<RAMReference> cards = Fill(stack, c.cards);
    // Keys belong to card IDs, so they can be given once the cards exist. They rise in filling
    // order, which makes ABC the sorted order at the start.
    for (uint32_t i = 0; i < cards.size(); ++i) gSortKeys[Object_DirectID(cards[i]).Value()] = int(i);
    const RAMReference scene = NewStackScene(stack);
    // The number is set directly, and the change runs afterwards with the scene already attached;
    // otherwise there would be nothing to keep in step.
    StackScene_SetCardNumber(scene, c.shown);
    c.change(*this, stack);
    EXPECT_EQ(StackScene_CardNumber(scene), c.expectedNumber);
    const RAMReference current = Current(scene);
    EXPECT_EQ(current.IsNil() ? std::string() : NameOf(current), c.expectedCard);
    EXPECT_EQ(Names(stack), c.expectedStack);
  }
}

// Only the scene that shows this very stack, with tracking on, follows it.
TEST_F(StackOfCardsTest, OnlyATrackingSceneOfThisStackMoves) {
  const RAMReference stack = NewStack(), other = NewStack();
  Fill(stack, "ABC");
  Fill(other, "XY");
  const RAMReference scene = NewStackScene(other);
  // This makes the link one-sided: the stack names the scene, but the scene still shows the other
  // stack. Both directions have to agree before the number is adjusted.
  StackOfCards_SetStackScene(stack, scene);  // the scene shows the other stack
  StackScene_SetCardNumber(scene, 2);
  EXPECT_TRUE(StackOfCards_StackSceneIfShouldTrackCardNum(stack).IsNil());
  RemoveAt(stack, 1);
  // Had the scene followed this stack, removing its first card would have lowered the number to 1.
  EXPECT_EQ(StackScene_CardNumber(scene), 2u);
  StackOfCards_SetFlag(other, StackFlag::kDisableCardTracking, true);
  EXPECT_TRUE(StackOfCards_StackSceneIfShouldTrackCardNum(other).IsNil());
  // Here the link is sound in both directions and the flag alone holds the number back. It stays
  // at 2 although one card is left.
  RemoveAt(other, 1);
  EXPECT_EQ(StackScene_CardNumber(scene), 2u);
  // Validation turns tracking back on.
  ObjectMethod(other.Value(), operation_MakeValid);
  EXPECT_FALSE(StackOfCards_Flag(other, StackFlag::kDisableCardTracking));
  EXPECT_EQ(StackOfCards_StackSceneIfShouldTrackCardNum(other), scene);
}

// Dropping the shown card's entry asks for MakeActive, which puts the card
// now at that number into the scene.
TEST_F(StackOfCardsTest, ValidationThatDropsTheShownCardAsksForMakeActiveWhichInstallsTheNext) {
  const RAMReference stack = NewStack();
  const std::vector<RAMReference> cards = Fill(stack, "ABC");
  const RAMReference scene = NewStackScene(stack);
  // Goes through the scene, so that B is really installed as its view; setting the number would
  // not be enough for the check on what is shown.
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(2));
  ASSERT_EQ(Shown(scene), "B");
  iMakeActiveList = Object_NewTransient(kObjectListClass, 0);
  // The card leaves the scene's views before it is destroyed. The stack isn't told, so its second
  // entry dangles until validation.
  Viewable_Unlink(cards[1]);
  Object_Destroy(cards[1]);
  ObjectMethod(stack.Value(), operation_MakeValid);
  EXPECT_EQ(Names(stack), "AC");
  // C has moved into position 2, so the number needs no change. The view is what is out of date,
  // and that is why the stack asks for MakeActive.
  EXPECT_EQ(StackScene_CardNumber(scene), 2u);
  ASSERT_EQ(list_support::CountOf(iMakeActiveList), 1u);
  EXPECT_EQ(list_support::AtOf(iMakeActiveList, 1), stack);
  // Nothing to ask for when the shown card stays.
  ObjectMethod(stack.Value(), operation_MakeValid);
  EXPECT_EQ(list_support::CountOf(iMakeActiveList), 1u);
  // Sent by hand, since the request was merely queued. This is the step that brings C into the
  // scene.
  ObjectMethod(stack.Value(), operation_MakeActive);
  EXPECT_EQ(Shown(scene), "C");
  iMakeActiveList = nilObject;
}

TEST_F(StackOfCardsTest, TheFlagsLieFromTheFlagBytesMostSignificantBit) {
  const RAMReference stack = NewStack();
  // Reads the object's memory directly, 4 bytes into its block, so the layout is checked
  // independently of the accessors.
  auto flagByte = [&] { return Board::Load8(Locator::Of(stack).BlockPointer() + 4); };
  // A new stack can be deleted.
  EXPECT_EQ(flagByte(), 0x40);
  EXPECT_EQ(ObjectMethod(stack.Value(), operation_CanDelete) & 0xFF, 1u);
  // Clears the one flag that a new stack has set. From here on the byte must equal exactly the bit
  // under test.
  StackOfCards_SetFlag(stack, StackFlag::kCanDelete, false);
  const struct {
    StackFlag flag;
    uint8_t byte;
    uint32_t at, bit;  // the header's place, where the object compiler packs it
  } cases[] = {{StackFlag::kCanWrap, 0x80, _StackOfCards_canWrap_fixedOffset_},
               {StackFlag::kCanDelete, 0x40, _StackOfCards_canDelete_fixedOffset_},
               {StackFlag::kContainsNewItems, 0x20, _StackOfCards_containsNewItems_fixedOffset_},
               {StackFlag::kDisableCardTracking, 0x10, _StackOfCards_disableCardTracking_fixedOffset_}};
  // Each flag is tested in both directions: set by name and read through the raw byte and the
  // automatic accessors, then set by the automatic accessor and read by name. It is cleared after
  // each half, so the flags can't mask one another.
  for (const auto& c : cases) {
    StackOfCards_SetFlag(stack, c.flag, true);
    EXPECT_EQ(flagByte(), c.byte) << int(c.flag);
    // The automatic accessors reach the same bit.
    for (const auto& other : cases) EXPECT_EQ(AutomaticBitGet(stack, other.at, other.bit), other.flag == c.flag);
    StackOfCards_SetFlag(stack, c.flag, false);
    AutomaticBitSet(stack, c.at, c.bit, true);
    EXPECT_TRUE(StackOfCards_Flag(stack, c.flag)) << int(c.flag);
    StackOfCards_SetFlag(stack, c.flag, false);
  }
  ObjectMethod(stack.Value(), operation_SetCanWrap, Arguments(1));
  ObjectMethod(stack.Value(), operation_SetContainsNewItems, Arguments(1));
  // 0x80 for wrapping plus 0x20 for new items gives 0xA0. The delete bit is absent because it was
  // cleared above.
  EXPECT_EQ(flagByte(), 0xA0);
  EXPECT_EQ(ObjectMethod(stack.Value(), operation_CanWrap) & 0xFF, 1u);
}

TEST_F(StackOfCardsTest, AStackWithoutAStackSceneAnswersTheContainerScene) {
  const RAMReference stack = NewStack();
  // The plain accessor shows the field as it is, nil. The operation is what falls back to the
  // container scene, and it stops doing so once the stack has a scene of its own.
  EXPECT_TRUE(StackOfCards_StackScene(stack).IsNil());
  iContainerScene = NewScene("container", true, kStackSceneClass);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(stack.Value(), operation_StackScene))), iContainerScene);
  const RAMReference own = NewStackScene(stack);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(stack.Value(), operation_StackScene))), own);
}

// A stack is named by the indexical of the system's list that targets it;
// a card stores that indexical as its stack and answers the stack only
// while the stack holds it.
TEST_F(StackOfCardsTest, ACardStoresItsStacksIndexicalAndAnswersTheStackOnlyWhileItHoldsTheCard) {
  const RAMReference stack = NewStack(), unnamed = NewStack();
  const RAMReference indexical = world.classes.World().NewIndexical(stack);
  iStackIndexicalList = Object_NewTransient(kObjectListClass, 0);
  // The other stack's indexical goes in first, so the search has to pass an entry that doesn't
  // match. Taking the first one would fail here.
  list_support::Send(iStackIndexicalList, kAddLastOperation, Arguments(world.classes.World().NewIndexical(unnamed).Value()));
  list_support::Send(iStackIndexicalList, kAddLastOperation, Arguments(indexical.Value()));
  EXPECT_EQ(IndexicalFromStack(stack), indexical);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(stack.Value(), operation_StorageInstallIndexical))), indexical);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(stack.Value(), operation_InstalledReceiver))), indexical);
  // A stack that no entry targets has no indexical, and the answer is nil.
  EXPECT_TRUE(IndexicalFromStack(NewStack()).IsNil());

  const RAMReference card = NewCard("A");
  ObjectMethod(card.Value(), operation_SetStack, Arguments(stack.Value()));
  EXPECT_EQ(Card_Stack(card), indexical) << "the field holds the indexical";
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_Stack))).IsNil())
      << "the stack does not hold the card";
  list_support::Send(stack, kAddLastOperation, Arguments(card.Value()));
  // Compared by direct ID, because the card may answer its stack through the indexical.
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_Stack)))), stack);
  RemoveAt(stack, 1);
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_Stack))).IsNil());
}

// Moving a card leaves it in exactly one stack; the scene of the new stack
// that showed no card shows it.
TEST_F(StackOfCardsTest, MovingACardBetweenStacksLeavesItInExactlyOne) {
  const RAMReference from = NewStack(), to = NewStack();
  const std::vector<RAMReference> cards = Fill(from, "AB");
  // The cards are already in the list, but each must also know its stack for a move to find the
  // one to leave.
  for (const RAMReference card : cards) ObjectMethod(card.Value(), operation_SetStack, Arguments(from.Value()));
  const RAMReference fromScene = NewStackScene(from, "from"), toScene = NewStackScene(to, "to");
  ASSERT_EQ(Shown(fromScene), "A");
  ASSERT_EQ(StackScene_CardNumber(toScene), 0u);
  // One call has to update both sides: A leaves the old list and joins the new one, the old scene
  // goes on to B, and the new scene, which had number 0, takes A as number 1.
  ObjectMethod(cards[0].Value(), operation_MoveToStack, Arguments(to.Value()));
  EXPECT_EQ(Names(from), "B");
  EXPECT_EQ(Names(to), "A");
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(cards[0].Value(), operation_Stack))), to);
  EXPECT_EQ(Shown(fromScene), "B") << "the next card is shown in the old stack's scene";
  EXPECT_EQ(Shown(toScene), "A");
  EXPECT_EQ(StackScene_CardNumber(toScene), 1u);
  // Installing a card into a stack moves it there.
  ObjectMethod(from.Value(), operation_InstallInto, Arguments(cards[0].Value()));
  // The card comes back at the end, behind B, and not at its former first place.
  EXPECT_EQ(Names(from), "BA");
  EXPECT_EQ(Names(to), "");
  EXPECT_EQ(Shown(toScene), "");
  ObjectMethod(to.Value(), operation_InstallInto, Arguments(cards[0].Value()));
  EXPECT_EQ(Names(from), "B");
  EXPECT_EQ(Names(to), "A");
  // Moving to the stack it is in already changes nothing.
  ObjectMethod(cards[0].Value(), operation_MoveToStack, Arguments(to.Value()));
  EXPECT_EQ(Names(to), "A");
  // Moving to nil takes it out of every stack.
  ObjectMethod(cards[0].Value(), operation_MoveToStack, Arguments(nilObject.Value()));
  EXPECT_EQ(Names(to), "");
  // The card forgets its stack as well, and the scene that showed it falls back to number 0 with
  // nothing shown.
  EXPECT_TRUE(Card_Stack(cards[0]).IsNil());
  EXPECT_EQ(Shown(toScene), "");
  EXPECT_EQ(StackScene_CardNumber(toScene), 0u);
}

// A sorted stack of cards orders its cards by their labels' characters;
// moving a card whose label changed to its sorted place keeps it shown.
TEST_F(StackOfCardsTest, ASortedStackOrdersCardsByTheirLabelsAndMovesARelabelledCardKeepingItShown) {
  constexpr ClassNumber kCardsSortedClass{2016}, kLabelledCardClass{2017};
  constexpr CodeWord kLabelCode = SystemCode(23191);
  // Static so that the capture-free routine below can reach it. It therefore lasts beyond one run
  // of the test and is cleared first.
  static std::map<uint32_t, RAMReference> labels;
  labels.clear();
  text_world::DefineTextClasses(world);
  // Text comparison has to be ready before the first card is added, because adding to the sorted
  // stack compares labels. The sort order classes must be entered before an order is made from
  // them.
  iMarkSameAsContextConstant = Object_NewTransient(ClassNumber(1), 0);
  MakeSystemTranscoders();
  EnterSortOrderClasses(world);
  iDefaultSortOrder = MakeUSSortOrder();
  NativeCodeTable::RegisterSystemRoutine(kLabelCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return labels[Object_DirectID(RAMReference(uint32_t(s))).Value()].Value();
  });
  // The sorted classes stand ahead of the plain stack class, so their versions of the list
  // operations are found first.
  std::vector<uint32_t> precedence = {uint16_t(kSortedStackOfCardsClass.Value()), uint16_t(kSortedListClass.Value()),
                                      uint16_t(kStackOfCardsClass.Value()), 429, 20, 81, 65, 486, 42, 329, 1};
  world.classes.DefineClass(kCardsSortedClass, {.precedence = precedence});
  world.SetFixedWords(kCardsSortedClass, (_StackOfCards_fixedOffset_ + _StackOfCards_leafSize_) / 4);
  world.classes.DefineClass(kLabelledCardClass, {.precedence = {uint16_t(kCardClass.Value()), kViewableClass.Value(), 1},
                                                 .operations = {NativeEntry(operation_Label.Value(), kLabelCode)}});
  world.SetFixedWords(kLabelledCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
  const RAMReference stack = NewStack(kCardsSortedClass);
  const RAMReference scene = NewStackScene(stack);
  // The label must be in place before the card is added, since it decides the position. The
  // one-letter name plays no part in sorting and just keeps the expected strings short.
  auto card = [&](const char* label, const char* name) {
    const RAMReference c = NewNamed(kLabelledCardClass, name);
    labels[Object_DirectID(c).Value()] = NewTextFromLiteral(label);
    ObjectMethod(c.Value(), operation_SetStack, Arguments(stack.Value()));
    list_support::Send(stack, kAddToOperation, Arguments(c.Value()));
    return c;
  };
  const RAMReference p = card("pear", "P"), a = card("apple", "A"), f = card("fig", "F");
  // Added as pear, apple, fig and sorted to apple, fig, pear.
  EXPECT_EQ(Names(stack), "AFP");
  EXPECT_EQ(Card_CompareCards(a, a), 0);
  // A card compared with nil answers 1, so it counts as the greater one.
  EXPECT_EQ(Card_CompareCards(a, nilObject), 1);
  EXPECT_LT(Card_CompareCards(a, f), 0);
  // The operation returns a full word, and narrowing it to 16 bits brings back the sign of the
  // result.
  EXPECT_GT(int16_t(ObjectMethod(p.Value(), operation_CompareCards, Arguments(f.Value()))), 0);
  ObjectMethod(scene.Value(), operation_SetCurrentCard, Arguments(a.Value()));
  ASSERT_EQ(StackScene_CardNumber(scene), 1u);
  labels[Object_DirectID(a).Value()] = NewTextFromLiteral("zucchini");
  // A new label doesn't move the card by itself; this call does. The order becomes fig, pear,
  // zucchini, so A goes from 1 to 3 and the scene's number goes with it.
  ObjectMethod(a.Value(), operation_MoveToSorted);
  EXPECT_EQ(Names(stack), "FPA");
  EXPECT_EQ(StackScene_CardNumber(scene), 3u);
  EXPECT_EQ(Shown(scene), "A");
  // Another card moving leaves the shown one shown.
  labels[Object_DirectID(f).Value()] = NewTextFromLiteral("quince");
  ObjectMethod(f.Value(), operation_MoveToSorted);
  // The labels are now pear, quince and zucchini. F and P trade places in front of A, which leaves
  // A's number at 3.
  EXPECT_EQ(Names(stack), "PFA");
  EXPECT_EQ(Shown(scene), "A");
  EXPECT_EQ(StackScene_CardNumber(scene), 3u);
  // These globals refer to objects of this test's world and must not be carried into the next one.
  iMarkSameAsContextConstant = iDefaultSortOrder = nilObject;
}

}  // namespace
}  // namespace stack_tests
