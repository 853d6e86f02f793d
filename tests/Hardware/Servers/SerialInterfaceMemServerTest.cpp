// The serial-number chip's server: the boot's read over the single wire
// (its timing step by step, the registers it borrows given back), the 7
// bytes it keeps, and HardwareID's copy of them.
#include "Hardware/Servers/SerialInterfaceMemOstra.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialNumberChip.h"
#include "Platform/Board/SystemControllerClock.h"
#include "ServerWorld.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using namespace server_world;
using Bytes = std::vector<uint8_t>;

// The steps in ticks: a reset (pulse 609, samples of 34 until the chip's
// presence, then 551), the 8 command bits of 0x33 (a 1 takes 9 + 103, a 0
// 103 + 22), then 64 read slots of 2 + 13 + 137.
constexpr uint64_t kCommandTicks = 4 * (9 + 103) + 4 * (103 + 22);
// Each of the 64 slots takes 152 ticks whatever bit it carries, so the read adds 9728 ticks with
// or without a chip.
constexpr uint64_t kReadTicks = 64 * (2 + 13 + 137);
// The first sample already sees the chip, so one step of 34 is counted, then the 551 that follow a
// presence: 1194 + 948 for the command + 9728 = 11870 ticks.
constexpr uint64_t kWithChipTicks = 609 + 34 + 551 + kCommandTicks + kReadTicks;
// With no answer three samples are taken and the 551 ticks are left out, yet the command and the
// read still run in full: 711 + 948 + 9728 = 11387 ticks.
constexpr uint64_t kWithoutChipTicks = 609 + 3 * 34 + kCommandTicks + kReadTicks;

uint32_t Register(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetRegister(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// The extra bytes live in the simulated memory, so they are loaded one at a time through the board
// into a host vector that can be compared. An object without extra bytes gives an empty vector.
Bytes ExtraOf(RAMReference object) {
  Bytes bytes(Object_ExtraSize(object));
  const Address extra = Object_PeekExtra(object);
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(extra + i);
  return bytes;
}

class SerialInterfaceMemServerTest : public ::testing::Test, public ServerWorld {
 protected:
  // The server reference and the simulated chip are globals that outlive a test, so the
  // constructor puts both back to a known state: no server, no chip and a reset wire.
  SerialInterfaceMemServerTest() {
    world.classes.DefineClass(kSerialInterfaceMemServerClass, {.precedence = {1232, 211, 1}});
    world.SetFixedWords(kSerialInterfaceMemServerClass, 0);
    iSerialInterfaceMemoryServer = nilObject;
    Board::RemoveSerialNumberChip();
    Board::ResetSerialNumberChip();
  }
  ~SerialInterfaceMemServerTest() override {
    Board::RemoveSerialNumberChip();
    Board::ResetSerialNumberChip();
  }
};

TEST_F(SerialInterfaceMemServerTest, TheBootReadsTheChipsNumberAndCheckByteAndHardwareIDCopiesThem) {
  struct Case {
    const char* what;
    bool fitted;
    bool present;
    Bytes expected;
    uint64_t ticks;
  };
  // Family code 0x01, the number 0xBC9A78563412 least significant first, then
  // the check byte 0xDE.
  const Board::SerialNumberRom rom = {0x01, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  const Case cases[] = {
      {"a chip", true, true, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}, kWithChipTicks},
      {"no chip: the wire stays high", false, false, Bytes(7, 0xFF), kWithoutChipTicks},
  };
  // The server made in the first case is still there in the second, so the second case also shows
  // that a reinitialisation replaces the kept bytes: seven times 0xFF take the place of the chip's
  // number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fitted) Board::FitSerialNumberChip(rom);
    Board::ResetSerialNumberChip();
    // The tick counter is compared by difference, so it need not start at zero.
    const uint64_t before = Board::SingleWireTicks();
    // Both registers get recognisable values before the read, since the read borrows them; a value
    // that was not put back would show in the checks below.
    SetRegister(Board::kPerTimerRegister, 0x1234);
    SetRegister(OstraRegister::kMasterClock, 0x800);
    const SerialNumberRead read = ReadSerialNumberChip();
    EXPECT_EQ(read.present, c.present);
    EXPECT_EQ(Bytes(read.bytes.begin(), read.bytes.end()), c.expected);
    EXPECT_EQ(Board::SingleWireTicks() - before, c.ticks) << "every step of the protocol, timed";
    EXPECT_EQ(Board::SerialNumberChipResets(), c.fitted ? 1u : 0u);
    EXPECT_EQ(Register(Board::kPerTimerRegister), 0x1234u) << "the timer's count given back";
    EXPECT_EQ(Register(OstraRegister::kMasterClock), 0x800u) << "the timer's clock bit given back";
    EXPECT_EQ(Register(Board::kClockControlRegister) & Board::kTimerCountingBit, 0u);
    EXPECT_EQ(Register(Board::kInterrupt5StatusRegister) & Board::kTimerExpiredBit, 0u);
    EXPECT_EQ(Register(OstraRegister::kIoControl) & Board::kSingleWireDriveBit, 0u) << "the wire released";

    // This reads the wire a second time, now on the way into the server object's extra bytes.
    SerialInterfaceMemServer_ReinitializeClass();
    ASSERT_TRUE(Object_HasObject(iSerialInterfaceMemoryServer.Value()));
    EXPECT_EQ(ExtraOf(iSerialInterfaceMemoryServer), c.expected);
    // The target starts with 2 extra bytes, not 7, so a copy that did not resize it first would
    // fail the comparison.
    const RAMReference target = Object_NewTransient(kObjectClass, 0);
    Object_SetExtraSize(target, 2);
    EXPECT_TRUE(SerialInterfaceMemServer_HardwareID(target));
    EXPECT_FALSE(SerialInterfaceMemServer_HardwareID(nilObject)) << "no object to copy into";
    EXPECT_EQ(ExtraOf(target), c.expected) << "the target takes the server's size and bytes";
    Board::RemoveSerialNumberChip();
  }
}

TEST_F(SerialInterfaceMemServerTest, AReadAfterAnotherCommandGivesOnlyOnesUntilTheNextReset) {
  Board::FitSerialNumberChip({0x01, 0, 0, 0, 0, 0, 0, 0});
  Board::ResetSerialNumberChip();
  ASSERT_TRUE(ResetDallas2401());
  const uint8_t skipRom = 0xCC;
  WriteCommandDallas2401(8, &skipRom);
  // The buffer starts as zeros, so the 0xFF bytes expected below must have come from the read.
  std::array<uint8_t, 2> bytes{};
  ReadDataDallas2401(16, bytes.data());
  EXPECT_EQ(bytes, (std::array<uint8_t, 2>{0xFF, 0xFF})) << "a command the chip does not send on";
  // The chip takes a new command after a reset, so the second half of the test has to begin with
  // one.
  ASSERT_TRUE(ResetDallas2401());
  const uint8_t readRom = 0x33;
  WriteCommandDallas2401(8, &readRom);
  ReadDataDallas2401(16, bytes.data());
  // Bits arrive least significant first: a 1 and seven 0s make 0x01, and eight more 0s make 0x00,
  // which a silent wire would have given as 0xFF.
  EXPECT_EQ(bytes, (std::array<uint8_t, 2>{0x01, 0x00})) << "the family code, then zero bits held low";
}

}  // namespace
