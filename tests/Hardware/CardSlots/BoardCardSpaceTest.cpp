#include "Hardware/CardSlots/BoardCardSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Hardware/CardSlots/CardSlotLines.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"

namespace {

class BoardCardSpaceTest : public ::testing::Test {
 protected:
  BoardCardSpaceTest() {
    Board::PowerOnBoard();
    Board::RemoveAllCards();
  }
  ~BoardCardSpaceTest() override { Board::RemoveAllCards(); }
};

// A card whose chain lies at the start of common memory: the link target,
// a device tuple with speed codes 3 and 2, a tuple 0x20, the end.
const std::vector<uint8_t> kCardImage = {0x13, 0x03, 0x43, 0x49, 0x53, 0x01, 0x03,
                                         0x53, 0x52, 0xFF, 0x20, 0x01, 0x77, 0xFF};

TEST_F(BoardCardSpaceTest, ACardsChainInCommonMemoryIsWalkedAndSetsTheSlotsSpeed) {
  std::string error;
  ASSERT_TRUE(Board::InsertCard(2, kCardImage, error)) << error;
  CardSlots::BoardCardSpace space(2);
  CardSlots::CardInformation information(space);
  ASSERT_TRUE(information.CheckForValidCIS());
  uint8_t body = 0;
  CardSlots::TupleSearchInfo search{0x20, &body, 1, 0};
  ASSERT_TRUE(information.FirstTuple(search));
  EXPECT_EQ(body, 0x77);

  CardSlots::SetupSlotSpeed(2, information, false);
  EXPECT_EQ(CardSlots::CommonSpeed(2), 243u);  // 200 ns: 4 wait states
  EXPECT_EQ(CardSlots::AttributeIOSpeed(2), 243u);
  EXPECT_EQ(CardSlots::CommonSpeed(1), 27u);  // slot 1 untouched
  CardSlots::SetupSlotSpeed(2, information, true);
  EXPECT_EQ(CardSlots::CommonSpeed(2), 297u);  // 250 ns
}

TEST_F(BoardCardSpaceTest, AnEmptySlotOrAZeroedCardHasNoValidStructure) {
  CardSlots::BoardCardSpace empty(1);
  CardSlots::CardInformation none(empty);
  EXPECT_FALSE(none.CheckForValidCIS());
  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, std::vector<uint8_t>(256, 0x00), error)) << error;
  CardSlots::CardInformation zeroed(empty);
  EXPECT_FALSE(zeroed.CheckForValidCIS());
  CardSlots::TupleSearchInfo search{0x01, nullptr, 0, 0};
  EXPECT_FALSE(zeroed.FirstTuple(search));
  // A slot number that names no slot has no windows.
  CardSlots::BoardCardSpace nowhere(3);
  CardSlots::FoundTuple found;
  EXPECT_FALSE(CardSlots::FindTuple(nowhere, 0, 0xFF, &found));
}

}  // namespace
