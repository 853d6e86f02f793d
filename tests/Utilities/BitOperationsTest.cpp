/*
 * Setting and clearing single bits is checked on a byte of simulated memory and on an ordinary
 * host variable. Both forms answer the bit's earlier state and leave the other bits alone. The
 * processor mode and interrupt mask are shared state, so they are reset before each test and
 * compared around the calls.
 */
#include "Utilities/BitOperations.h"

#include <gtest/gtest.h>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr Address kByte = Board::kMainRAM.base + 0x5001;

class BitOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::ResetProcessorMode();
    Board::Store8(kByte, 0);
    // The neighbour gets a mixed pattern, so that a store wider than one byte would show.
    Board::Store8(kByte + 1, 0x5A);
  }
};

TEST_F(BitOperationsTest, SetAndClearAnswerTheOldBitAndLeaveTheOthers) {
  EXPECT_EQ(TestAndSetBit(kByte, 3), 0);
  EXPECT_EQ(Board::Load8(kByte), 0x08);
  // The answer is the old bit in its own position, 1 << 3 = 0x08, and not 1; callers may test it
  // only against zero or that mask.
  EXPECT_EQ(TestAndSetBit(kByte, 3), 0x08);
  EXPECT_EQ(Board::Load8(kByte), 0x08);
  EXPECT_EQ(TestAndSetBit(kByte, 7), 0);
  EXPECT_EQ(Board::Load8(kByte), 0x88);
  EXPECT_EQ(TestAndClearBit(kByte, 3), 0x08);
  EXPECT_EQ(Board::Load8(kByte), 0x80);
  EXPECT_EQ(TestAndClearBit(kByte, 3), 0);
  EXPECT_EQ(TestAndClearBit(kByte, 7), 0x80);
  EXPECT_EQ(Board::Load8(kByte), 0);
  EXPECT_EQ(Board::Load8(kByte + 1), 0x5A) << "the next byte is untouched";
}

TEST_F(BitOperationsTest, AHostFlagByteFlipsTheSameWay) {
  uint8_t flags = 0x01;
  EXPECT_EQ(TestAndSetBit(flags, 4), 0);
  EXPECT_EQ(flags, 0x11);
  EXPECT_EQ(TestAndSetBit(flags, 4), 0x10);
  EXPECT_EQ(TestAndClearBit(flags, 4), 0x10);
  EXPECT_EQ(flags, 0x01);
  EXPECT_FALSE(InterruptsMasked());
}

TEST_F(BitOperationsTest, TheCallersModeAndInterruptStateComeBack) {
  const ProcessorModeBits user = CurrentProcessorMode();
  TestAndSetBit(kByte, 0);
  EXPECT_EQ(CurrentProcessorMode(), user);
  EXPECT_FALSE(InterruptsMasked());

  // The mode saved here must be restored at the end.
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  const ProcessorModeBits masked = CurrentProcessorMode();
  TestAndClearBit(kByte, 0);
  EXPECT_EQ(CurrentProcessorMode(), masked) << "a masked caller stays masked";
  RestoreMode(previous);
  EXPECT_EQ(Board::Load8(kByte), 0);
}

}  // namespace
