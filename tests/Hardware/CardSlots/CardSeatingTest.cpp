#include "Hardware/CardSlots/CardSeating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"

namespace {

using Board::RegisterWrite;
using namespace CardSlots;

uint32_t gNow = 0;
uint32_t Clock() { return ++gNow; }

std::vector<std::pair<uint32_t, uint32_t>> gSupply;  // (slot << 28 | what, value)
void SetVcc(uint32_t slot, uint32_t value) { gSupply.push_back({slot << 28 | 1, value}); }
void SetVpp(uint32_t slot, uint32_t value) { gSupply.push_back({slot << 28 | 2, value}); }

class CardSeatingTest : public ::testing::Test {
 protected:
  CardSeatingTest() {
    Board::PowerOnBoard();
    Board::RemoveAllCards();
    gNow = 0;
    gSupply.clear();
  }
  ~CardSeatingTest() override { Board::RemoveAllCards(); }
  static Address Module(uint32_t slot, uint32_t offset) { return SlotModule(slot) + offset; }
  static std::vector<RegisterWrite> ModuleWrites(const std::vector<RegisterWrite>& writes, uint32_t slot) {
    std::vector<RegisterWrite> kept;
    for (const RegisterWrite& w : writes) {
      if (w.address.Value() >= SlotModule(slot).Value() && w.address.Value() < SlotModule(slot).Value() + 34)
        kept.push_back(w);
    }
    return kept;
  }
};

TEST_F(CardSeatingTest, SeatingPowersEnablesAndPulsesResetAndUnseatingUndoesIt) {
  std::string error;
  ASSERT_TRUE(Board::InsertCard(2, {0x13, 0x03, 0x43, 0x49, 0x53, 0xFF}, error)) << error;
  Board::StoreRegister16(Module(2, Board::kCardSlotIoDataIn), kCardReadyLine | kLeverLine);  // a card, ready
  const CardSupply supply{SetVcc, SetVpp};
  Board::StartRecordingRegisterWrites();
  EXPECT_TRUE(SeatCard(2, Clock, supply));
  const std::vector<RegisterWrite> seat = ModuleWrites(Board::StopRecordingRegisterWrites(), 2);
  const Address control = Module(2, Board::kCardSlotControl), out = Module(2, Board::kCardSlotIoDataOut),
                direction = Module(2, kCardSlotIoDirection);
  EXPECT_EQ(seat, (std::vector<RegisterWrite>{
                      {control, 2, 0x0004}, {out, 2, 0x0001}, {direction, 2, 0x0001}, {out, 2, 0x0000}}));
  EXPECT_EQ(gSupply, (std::vector<std::pair<uint32_t, uint32_t>>{{2u << 28 | 1, kCardVccOn}}));
  EXPECT_TRUE(WaitSignalEnabled(2));
  EXPECT_FALSE(WaitSignalEnabled(1));
  EXPECT_TRUE(WaitForValidAttributeSpace(2, Clock));

  gSupply.clear();
  Board::StartRecordingRegisterWrites();
  UnseatCard(2, supply);
  EXPECT_EQ(ModuleWrites(Board::StopRecordingRegisterWrites(), 2),
            (std::vector<RegisterWrite>{{control, 2, 0x0000}, {direction, 2, 0x0000}}));
  EXPECT_EQ(gSupply, (std::vector<std::pair<uint32_t, uint32_t>>{{2u << 28 | 1, 0}, {2u << 28 | 2, kCardVppOff}}));
  // Without a power manager the supply is left alone.
  UnseatCard(2, CardSupply{nullptr, nullptr});
}

TEST_F(CardSeatingTest, NoCardIsNotSeatedAndABlankCardNeverShowsValidAttributeSpace) {
  Board::StoreRegister16(Module(1, Board::kCardSlotIoDataIn), kCardDetectLines | kLeverLine);
  Board::StartRecordingRegisterWrites();
  EXPECT_FALSE(SeatCard(1, Clock, CardSupply{SetVcc, SetVpp}));
  EXPECT_TRUE(ModuleWrites(Board::StopRecordingRegisterWrites(), 1).empty());
  EXPECT_TRUE(gSupply.empty());

  std::string error;
  ASSERT_TRUE(Board::InsertCard(1, std::vector<uint8_t>(16, 0x00), error)) << error;
  const uint32_t start = gNow;
  EXPECT_FALSE(WaitForValidAttributeSpace(1, Clock));
  // 20 ms, 16 ready polls and 80 checks, 5 ms apart.
  EXPECT_GE(gNow - start, 20u + 16 * 5 + 80 * 5);
}

TEST_F(CardSeatingTest, PowerOnSetUpAndTheBatteryLines) {
  Board::StoreRegister16(Module(1, Board::kCardSlotControl), 0x001C);
  Board::StoreRegister16(Module(1, kCardSlotIoDirection), 0x0003);
  PowerOnSetupSlotHardware(1);
  EXPECT_EQ(Board::LoadRegister16(Module(1, Board::kCardSlotControl)), 0x0007);
  EXPECT_EQ(Board::LoadRegister16(Module(1, kCardSlotIoDirection)), 0x0002);

  const struct {
    uint32_t slot, ioControl;
    uint16_t lines;
    uint32_t state;
  } cases[] = {{1, 0x2, kBatteryDetect2Line, 3}, {1, 0x2, 0, 1}, {1, 0x1, kBatteryDetect2Line, 2},
               {2, 0x1, kBatteryDetect2Line, 3}, {2, 0x1, 0, 1}, {2, 0x2, kBatteryDetect2Line, 2}};
  for (const auto& c : cases) {
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + OstraRegister::kIoControl, c.ioControl);
    Board::StoreRegister16(Module(c.slot, Board::kCardSlotIoDataIn), c.lines);
    EXPECT_EQ(SlotBatteryState(c.slot), c.state) << c.slot << " " << c.ioControl << " " << c.lines;
  }
}

}  // namespace
