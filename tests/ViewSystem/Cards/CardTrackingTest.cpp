// The stack scene's card number through insertions, removals, going to a
// number and paging, against a model stack of named cards: whatever
// happens, the number names the card the rules say should be shown.
#include "ViewSystem/Cards/CardTracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace card_tracking;
using Stack = std::vector<std::string>;

// Card numbers count from 1 and 0 means no card, so number 2 reads stack[1]. A number past the end
// also reads "none", which lets a row expect an emptied stack without indexing into it.
std::string Shown(const Stack& stack, uint32_t cardNum) {
  return cardNum == 0 || cardNum > stack.size() ? "none" : stack[cardNum - 1];
}

struct TrackingCase {
  const char* name;
  Stack stack;
  uint32_t cardNum;
  bool insert;  // else remove
  // Counts from 1 like the card number. An insertion may name one place past the end, as 4 does
  // for three cards.
  uint32_t index;
  bool dense;
  std::string shownAfter;
};

TEST(CardTrackingTest, TheCardNumberFollowsTheStackAsItChanges) {
  const TrackingCase cases[] = {
      {"insert at the shown position: the same card stays", {"a", "b", "c"}, 2, true, 2, true, "b"},
      {"insert before the shown card", {"a", "b", "c"}, 3, true, 1, true, "c"},
      {"insert after the shown card", {"a", "b", "c"}, 1, true, 3, true, "a"},
      {"insert at the end", {"a", "b", "c"}, 3, true, 4, true, "c"},
      {"insert into an empty scene shows card 1", {}, 0, true, 1, true, "new"},
      {"insert into a scene showing nothing shows card 1", {"a"}, 0, true, 2, true, "a"},
      {"remove the shown last card: the previous one", {"a", "b", "c"}, 3, false, 3, true, "b"},
      {"remove the shown middle card: the next one", {"a", "b", "c"}, 2, false, 2, true, "c"},
      {"remove the shown first card: the next one", {"a", "b", "c"}, 1, false, 1, true, "b"},
      {"remove before the shown card", {"a", "b", "c"}, 3, false, 1, true, "c"},
      {"remove after the shown card", {"a", "b", "c"}, 1, false, 3, true, "a"},
      {"remove the only card: none", {"a"}, 1, false, 1, true, "none"},
      {"remove at 0 changes nothing", {"a", "b"}, 2, false, 0, true, "b"},
  };
  for (const TrackingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stack stack = c.stack;
    uint32_t cardNum = c.cardNum;
    if (c.insert) {
      // The number is worked out from the state before the change. Inserting at 2 while card 2
      // shows must answer 3, because "b" is pushed to place 3.
      cardNum = AfterInsertion(cardNum, c.index);
      stack.insert(stack.begin() + (c.index - 1), "new");
    } else {
      // The size passed is the count before the removal, so this call has to come before the
      // erase. Removing card 3 of 3 must answer 2, while removing card 2 of 3 keeps 2, which then
      // names "c".
      cardNum = AfterRemoval(cardNum, c.index, uint32_t(stack.size()), c.dense);
      // Index 0 names no card, and begin() + (0 - 1) would not be a valid position to erase.
      if (c.index != 0) stack.erase(stack.begin() + (c.index - 1));
    }
    EXPECT_EQ(Shown(stack, cardNum), c.shownAfter);
  }
}

TEST(CardTrackingTest, ANonDenseStackLeavesNilInPlaceAndTheNumberAlone) {
  // The three indexes cover a removal before, at and after the shown card 2.
  for (uint32_t index = 1; index <= 3; ++index) EXPECT_EQ(AfterRemoval(2, index, 3, false), 2u) << index;
}

TEST(CardTrackingTest, GoingToANumberDoesNothingForZeroTheShownOneOrPastTheCount) {
  // An answer of 0 means there is nowhere to go. It can't be mistaken for a target, since card
  // numbers start at 1.
  EXPECT_EQ(GoToTarget(2, 0, 3), 0u);
  EXPECT_EQ(GoToTarget(2, 2, 3), 0u);
  EXPECT_EQ(GoToTarget(2, 4, 3), 0u);
  EXPECT_EQ(GoToTarget(2, 3, 3), 3u);
  EXPECT_EQ(GoToTarget(0, 1, 3), 1u);
}

struct PagingCase {
  uint32_t cardNum;
  int32_t steps;
  uint32_t count;
  bool canWrap;
  uint32_t to;
};

// Wrapping counts round the stack: 7 steps from card 1 of 3 land on (1 - 1 + 7) % 3 + 1 = 2.
// Without wrapping the number stops at either end, and an empty stack answers 0 even when it may
// wrap.
TEST(CardTrackingTest, PagingWrapsOnlyWhenTheStackMay) {
  const PagingCase cases[] = {
      {3, 1, 3, false, 3}, {3, 1, 3, true, 1}, {1, -1, 3, false, 1}, {1, -1, 3, true, 3},
      {2, 1, 3, false, 3}, {2, -1, 3, true, 1}, {1, 7, 3, true, 2},   {0, 1, 0, true, 0},
  };
  for (const PagingCase& c : cases)
    EXPECT_EQ(Paged(c.cardNum, c.steps, c.count, c.canWrap), c.to)
        << c.cardNum << " + " << c.steps << " of " << c.count << (c.canWrap ? " wrapping" : "");
}

TEST(CardTrackingTest, OpeningPinsTheNumberToTheCount) {
  EXPECT_EQ(Pinned(5, 3), 3u);
  EXPECT_EQ(Pinned(2, 3), 2u);
  // With no cards the count itself is 0, so the pinned number falls to "no card" and not to 1.
  EXPECT_EQ(Pinned(1, 0), 0u);
}

}  // namespace
