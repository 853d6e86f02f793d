// The warm re-initialisation of the controller and the card-slot modules,
// checked store by store against the register model's record.
#include "Hardware/Basics/InitializeOstra.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"

namespace {

using Board::RegisterWrite;

RegisterWrite W32(uint32_t address, uint32_t value) { return {Address(address), 4, value}; }
RegisterWrite W16(uint32_t address, uint32_t value) { return {Address(address), 2, value}; }

// Seven halfword stores for one card-slot module. Their order matters, because the test compares
// the record index by index.
std::vector<RegisterWrite> Module(uint32_t base) {
  return {W16(base + 0, 0),  W16(base + 4, 0xF0), W16(base + 16, 0), W16(base + 18, 0),
          W16(base + 20, 0), W16(base + 22, 0),   W16(base + 32, 5)};
}

class InitializeOstraTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::ResetDeviceRegisters(); }
  void TearDown() override { Board::ResetDeviceRegisters(); }
};

TEST_F(InitializeOstraTest, TheWarmFormMakesExactlyItsWriteSequence) {
  const Address block = Board::kSystemControllerRegisterBlock;
  // These seeds make kept and changed bits visible. 0x81 must become 0xC0: bit 0 cleared, bit 6
  // set, bit 7 untouched. The 0x8000 in 0x12C must come out as 0x8800, so bit 15 survives while
  // bit 11 is added.
  Board::StoreRegister(block + 0xC8, 0x81);        // UART B control 1: bit 0 on, bit 6 off
  Board::StoreRegister(block + 0x90, 0xFFFFFFFF);  // sibDMA
  Board::StoreRegister(block + 0x12C, 0x8000);     // interrupt6Enable
  Board::LatchInterrupt(Board::kInterrupt2Register, 0x90000001);
  const ProcessorModeBits mode = CurrentProcessorMode();

  // Recording starts after the seeding, so the stores above stay out of the record.
  Board::StartRecordingRegisterWrites();
  InitializeOstra(1);
  const std::vector<RegisterWrite> record = Board::StopRecordingRegisterWrites();

  // The two modules are not initialised back to back: the controller's stores between them are
  // part of the expected order. Register 0x180 is written twice, the second time with bit 21
  // added, so both stores must appear.
  std::vector<RegisterWrite> expected = Module(0xB0400000);
  for (const RegisterWrite& w : {W32(0xB0C00180, 0x0C000000), W32(0xB0C00194, 3), W32(0xB0C00180, 0x0C200000),
                                 W32(0xB0C00184, 0x04000002), W32(0xB0C00188, 0xF607D002),
                                 W32(0xB0C00198, 0x00704FFC), W32(0xB0C00190, 0xF60FF007)})
    expected.push_back(w);
  for (const RegisterWrite& w : Module(0xB0800000)) expected.push_back(w);
  for (const RegisterWrite& w :
       {W32(0xB0C00118, 0), W32(0xB0C0011C, 0), W32(0xB0C00120, 0), W32(0xB0C00124, 0), W32(0xB0C00128, 0),
        W32(0xB0C001C0, 0x22BB), W32(0xB0C000C8, 0xC0), W32(0xB0C00090, 0xC000C000), W32(0xB0C00078, 0),
        W32(0xB0C0007C, 0), W32(0xB0C000B0, 1), W32(0xB0C00104, 0x80000000), W32(0xB0C00104, 0x10000000),
        W32(0xB0C0012C, 0x8800)})
    expected.push_back(w);

  // A fatal check, since the loop indexes both vectors by the record's size and would run past the
  // end of a shorter expected list.
  ASSERT_EQ(record.size(), expected.size());
  for (size_t i = 0; i < record.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record[i].address, expected[i].address);
    EXPECT_EQ(record[i].bytes, expected[i].bytes);
    EXPECT_EQ(record[i].value, expected[i].value);
  }
  // The latch was seeded with bits 31, 28 and 0. The stores of 0x80000000 and 0x10000000 clear the
  // first two, which leaves 1.
  EXPECT_EQ(Board::LoadRegister(block + Board::kInterrupt2Register), 0x00000001u)
      << "serial port A's receive and break are cleared, nothing else";
  EXPECT_EQ(CurrentProcessorMode(), mode) << "the caller's mode comes back";
}

}  // namespace
