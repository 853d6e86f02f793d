#include "Hardware/CardSlots/CardSlotLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::RegisterWrite;

constexpr uint16_t kNoCard = CardSlots::kCardDetectLines | CardSlots::kLeverLine;

class CardSlotLinesTest : public ::testing::Test {
 protected:
  CardSlotLinesTest() {
    Board::PowerOnBoard();
    Board::RemoveAllCards();
  }
  ~CardSlotLinesTest() override { Board::RemoveAllCards(); }

  static Address Module(uint32_t slot, uint32_t offset) { return CardSlots::SlotModule(slot) + offset; }
  static uint16_t Read16(uint32_t slot, uint32_t offset) { return Board::LoadRegister16(Module(slot, offset)); }
  static void Write16(uint32_t slot, uint32_t offset, uint16_t value) {
    Board::StoreRegister16(Module(slot, offset), value);
  }
  static uint32_t Controller(uint32_t offset) {
    return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset);
  }
};

// A virtual clock that moves on a millisecond at every reading and sets
// slot 1's input lines from a script of (from time, lines).
uint32_t gNow = 0;
std::vector<std::pair<uint32_t, uint16_t>> gScript;

uint32_t ScriptedClock() {
  ++gNow;
  uint16_t lines = gScript.empty() ? kNoCard : gScript.front().second;
  for (const auto &[from, value] : gScript) {
    if (from <= gNow) lines = value;
  }
  Board::StoreRegister16(CardSlots::SlotModule(1) + Board::kCardSlotIoDataIn, lines);
  return gNow;
}

struct DebounceCase {
  const char *name;
  std::vector<std::pair<uint32_t, uint16_t>> script;
  bool (*debounced)(uint32_t, CardSlots::MillisecondClock);
  bool answer;
  uint32_t earliest, latest;  // when it answers
};

class CardSlotDebounce : public CardSlotLinesTest, public ::testing::WithParamInterface<DebounceCase> {};

TEST_P(CardSlotDebounce, AnswersOnlyAfterTheLinesHeldStill) {
  const DebounceCase &c = GetParam();
  gNow = 0;
  gScript = c.script;
  ScriptedClock();
  EXPECT_EQ(c.debounced(1, ScriptedClock), c.answer);
  EXPECT_GE(gNow, c.earliest);
  EXPECT_LE(gNow, c.latest);
}

std::vector<std::pair<uint32_t, uint16_t>> BouncingLever() {
  std::vector<std::pair<uint32_t, uint16_t>> script = {{0, CardSlots::kCardDetectLines}};
  for (uint32_t t = 10; t <= 100; t += 10) script.push_back({t, t % 20 == 0 ? 0 : CardSlots::kLeverLine});
  return script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardSlotDebounce,
    ::testing::ValuesIn(std::vector<DebounceCase>{
        // Both detect lines low together: 62 + 62 + 125 ms after they settle.
        {"DetectTogether",
         {{0, kNoCard}, {10, CardSlots::kLeverLine}},
         CardSlots::CardDetectHardwareLevelDebounced,
         true,
         10 + 62 + 62 + 125,
         10 + 62 + 62 + 125 + 10},
        // Line 2 settles long after line 1: a full second of both together.
        {"DetectApart",
         {{0, kNoCard}, {10, 0x0800 | CardSlots::kLeverLine}, {300, CardSlots::kLeverLine}},
         CardSlots::CardDetectHardwareLevelDebounced,
         true,
         300 + 1000,
         300 + 1000 + 5},
        {"NoCard",
         {{0, kNoCard}},
         CardSlots::CardDetectHardwareLevelDebounced,
         false,
         62 + 62 + 125,
         62 + 62 + 125 + 10},
        // The lever's last bounce at 100 ms restarts its 250 ms.
        {"BouncingLever", BouncingLever(), CardSlots::SlotLockedHardwareLevelDebounced, true, 100 + 250, 100 + 250 + 5},
        {"OpenLever", {{0, kNoCard}}, CardSlots::SlotLockedHardwareLevelDebounced, false, 250, 255},
        {"LockSwitchOn",
         {{0, CardSlots::kLockSwitchLine}},
         CardSlots::LockSwitchHardwareLevelDebounced,
         true,
         500,
         505},
        {"LockSwitchOff", {{0, 0}}, CardSlots::LockSwitchHardwareLevelDebounced, false, 500, 505},
    }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CardSlotLinesTest, LevelsReadTheModulesLines) {
  Write16(1, Board::kCardSlotIoDataIn, kNoCard);
  Write16(2, Board::kCardSlotIoDataIn, CardSlots::kCardReadyLine | CardSlots::kLockSwitchLine);
  EXPECT_FALSE(CardSlots::CardDetectHardwareLevel(1));
  EXPECT_FALSE(CardSlots::SlotLockedHardwareLevel(1));
  EXPECT_FALSE(CardSlots::CardReadyHardwareLevel(1));
  EXPECT_TRUE(CardSlots::CardDetectHardwareLevel(2));
  EXPECT_TRUE(CardSlots::SlotLockedHardwareLevel(2));
  EXPECT_TRUE(CardSlots::CardReadyHardwareLevel(2));
  EXPECT_TRUE(CardSlots::LockSwitchHardwareLevel(2));
  // One detect line alone is no card.
  Write16(2, Board::kCardSlotIoDataIn, CardSlots::kCardDetect2Line);
  EXPECT_FALSE(CardSlots::CardDetectHardwareLevel(2));
  EXPECT_EQ(CardSlots::SlotOfAddress(0x27FFFFFF), 1u);
  EXPECT_EQ(CardSlots::SlotOfAddress(0xAC000000), 2u);
  EXPECT_EQ(CardSlots::SlotOfAddress(0x2C000000), 0u);
}

TEST_F(CardSlotLinesTest, SpeedsBecomeWaitStatesInEachSlotsOwnField) {
  const struct {
    uint32_t ns, waitStates, readBack;
  } cases[] = {{250, 5, 297}, {837, 15, 837}, {5000, 15, 837}, {0, 0, 27}, {100, 2, 135}, {200, 4, 243}};
  for (const auto &c : cases) {
    EXPECT_EQ(CardSlots::WaitStatesForSpeed(c.ns), c.waitStates) << c.ns;
    EXPECT_EQ(CardSlots::SpeedOfWaitStates(c.waitStates), c.readBack == 837 ? 837u : c.readBack) << c.ns;
  }
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + CardSlots::kMemoryConfiguration3, 0x0000000F);
  CardSlots::SetCommonSpeed(1, 250);
  CardSlots::SetCommonSpeed(2, 100);
  CardSlots::SetAttributeIOSpeed(1, 837);
  CardSlots::SetAttributeIOSpeed(2, 200);
  CardSlots::SetWaitSignalEnabled(2, true);
  CardSlots::SetIOMode(1, true);
  // Common 5 and 2 in the top nibbles, attribute 15 and 4 below, wait
  // signal 2 (0x80), I/O mode 1 (0x10), the low bits kept.
  EXPECT_EQ(Controller(CardSlots::kMemoryConfiguration3), 0x254F009Fu);
  EXPECT_EQ(CardSlots::CommonSpeed(1), 297u);
  EXPECT_EQ(CardSlots::CommonSpeed(2), 135u);
  EXPECT_EQ(CardSlots::AttributeIOSpeed(1), 837u);
  EXPECT_TRUE(CardSlots::WaitSignalEnabled(2));
  EXPECT_FALSE(CardSlots::WaitSignalEnabled(1));
  EXPECT_TRUE(CardSlots::IOMode(1));
  CardSlots::SetIOMode(1, false);
  EXPECT_FALSE(CardSlots::IOMode(1));
}

TEST_F(CardSlotLinesTest, EachStateEnablesItsEdgesAndKeepsTheOtherBits) {
  const struct {
    uint32_t state;
    uint16_t rising, falling;
  } rows[] = {{0, 0, 0x1C00},      {1, 0x1C08, 0x0008}, {2, 0x1C08, 0x0008}, {3, 0, 0x0C00},      {4, 0x1C00, 0},
              {5, 0x1C00, 0x1000}, {6, 0x1C00, 0x1000}, {7, 0x1C00, 0x1000}, {8, 0x1C00, 0x1000}, {9, 0x1C00, 0x1000}};
  for (const auto &row : rows) {
    for (uint32_t other : {0u, 4u}) {
      Board::PowerOnBoard();
      // Bits outside the slot logic stay; a bit already enabled keeps its
      // pending status.
      Write16(1, Board::kCardSlotIoPosInterruptEnable, 0x2001 | 0x0400);
      Write16(1, Board::kCardSlotIoNegInterruptEnable, 0x4000);
      Board::StartRecordingRegisterWrites();
      CardSlots::SetupIrqsForState(row.state | other << 8);
      const std::vector<RegisterWrite> writes = Board::StopRecordingRegisterWrites();
      EXPECT_EQ(Read16(1, Board::kCardSlotIoPosInterruptEnable), 0x2001 | row.rising) << row.state;
      EXPECT_EQ(Read16(1, Board::kCardSlotIoNegInterruptEnable), 0x4000 | row.falling) << row.state;
      EXPECT_EQ(Read16(2, Board::kCardSlotIoPosInterruptEnable), CardSlots::SlotInterruptEnables(other).rising);
      EXPECT_EQ(Read16(2, Board::kCardSlotIoNegInterruptEnable), CardSlots::SlotInterruptEnables(other).falling);
      EXPECT_EQ(Controller(CardSlots::kInterrupt3Enable) & CardSlots::kCardSlotSummaryBit,
                CardSlots::kCardSlotSummaryBit);
      ASSERT_GE(writes.size(), 2u);
      EXPECT_EQ(writes[0], (RegisterWrite{Module(1, Board::kCardSlotIoPosInterrupt), 2, row.rising & ~0x0400u}));
      EXPECT_EQ(writes[1], (RegisterWrite{Module(1, Board::kCardSlotIoNegInterrupt), 2, row.falling}));
    }
  }
  EXPECT_EQ(CardSlots::SlotInterruptEnables(4).rising, 0x1C00);
}

TEST_F(CardSlotLinesTest, OddBytesOfAnEightBitCardGoThroughOddByteMode) {
  std::vector<uint8_t> image(64);
  for (uint32_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0x40 + i);
  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, image, error)) << error;
  const Address control = Module(1, Board::kCardSlotControl);
  const Address mfio = Board::kSystemControllerRegisterBlock + OstraRegister::kMfioDataOutput;
  Write16(1, Board::kCardSlotControl, 0x0007);
  Board::StoreRegister(mfio, 0x00000800);
  const std::vector<RegisterWrite> raiseAndLower = {
      {control, 2, 0x000F}, {mfio, 4, 0x02000800}, {mfio, 4, 0x00000800}, {control, 2, 0x0007}};

  Board::StartRecordingRegisterWrites();
  EXPECT_EQ(CardSlots::LoadByteFrom8BitCard(0x24000004), 0x44);
  EXPECT_TRUE(Board::StopRecordingRegisterWrites().empty());

  Board::StartRecordingRegisterWrites();
  EXPECT_EQ(CardSlots::LoadByteFrom8BitCard(0x24000005), 0x45);
  EXPECT_EQ(Board::StopRecordingRegisterWrites(), raiseAndLower);

  Board::StartRecordingRegisterWrites();
  CardSlots::StoreByteTo8BitCard(0x24000007, 0xA7);
  EXPECT_EQ(Board::StopRecordingRegisterWrites(), raiseAndLower);
  EXPECT_EQ(Board::CardContents(1, 8)[7], 0xA7);

  // A copy out of the card: one stretch of odd-byte mode, every byte right,
  // from an odd start and with an odd count.
  const Address ram = Board::kLowGlobalsBase + 0x200;
  for (uint32_t start : {0u, 1u}) {
    for (uint32_t i = 0; i < 16; ++i) Board::Store8(ram + i, 0);
    Board::StartRecordingRegisterWrites();
    CardSlots::Copy8BitCardBytes(0x24000010 + start, ram.Value(), 11);
    EXPECT_EQ(Board::StopRecordingRegisterWrites(), raiseAndLower);
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(Board::Load8(ram + i), image[0x10 + start + i]) << start << " " << i;
    EXPECT_EQ(Board::Load8(ram + 11), 0);
  }
  // And into it.
  for (uint32_t i = 0; i < 5; ++i) Board::Store8(ram + i, static_cast<uint8_t>(0xB0 + i));
  CardSlots::Copy8BitCardBytes(ram.Value(), 0x24000021, 5);
  const std::vector<uint8_t> after = Board::CardContents(1, 0x28);
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 0x20, after.begin() + 0x27),
            (std::vector<uint8_t>{0x60, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0x66}));
}

TEST_F(CardSlotLinesTest, ClearingASlotsInterruptsWritesBothEdges) {
  Board::StartRecordingRegisterWrites();
  CardSlots::ClearAllSlotInterrupts(2);
  const Address pos = Module(2, Board::kCardSlotIoPosInterrupt), neg = Module(2, Board::kCardSlotIoNegInterrupt);
  EXPECT_EQ(
      Board::StopRecordingRegisterWrites(),
      (std::vector<RegisterWrite>{
          {pos, 2, 0x0C00}, {neg, 2, 0x0C00}, {pos, 2, 0x1000}, {neg, 2, 0x1000}, {pos, 2, 0x0008}, {neg, 2, 0x0008}}));
}

}  // namespace
