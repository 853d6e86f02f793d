// The accessor layer over the board's register blocks: widths, the
// registers that clear the bits written to them, plain registers, serial
// port A's transmit register, and bus errors.
#include "Platform/Board/DeviceRegisters.h"

#include <gtest/gtest.h>

namespace {

using namespace Board;

// The tests store and load through the register accessors at two kinds of block: the system
// controller's 32-bit registers, addressed here by their offset in the block, and the two card
// slot modules' 16-bit ones. Status bits are raised with the latch functions, since a store to a
// status register can only clear them. The register contents are shared by the whole program, so
// the fixture resets them before and after each test, and the table test also before each row.
Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }

class DeviceRegistersTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDeviceRegisters(); }
  void TearDown() override { ResetDeviceRegisters(); }
};

TEST_F(DeviceRegistersTest, StatusRegistersClearWrittenOnesAndOthersKeepWhatIsWritten) {
  struct Case {
    const char* name;
    Address address;
    bool latches;  // an interrupt status register
  };
  const Case cases[] = {
      {"interrupt1", At(256), true},
      {"interrupt4", At(268), true},
      {"interrupt5", At(272), true},
      {"interrupt1Enable", At(280), false},
      {"interrupt6Enable", At(300), false},
      {"mfioDataOutput", At(388), false},
      {"module 1 ioPosInterrupt", kCardSlotModule1 + kCardSlotIoPosInterrupt, true},
      {"module 2 mfioNegInterrupt", kCardSlotModule2 + kCardSlotMfioNegInterrupt, true},
      {"module 1 ioPosInterruptEnable", kCardSlotModule1 + kCardSlotIoPosInterruptEnable, false},
      {"module 2 control", kCardSlotModule2 + kCardSlotControl, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDeviceRegisters();
    // The controller's block lies above both card slot modules, so one comparison picks the access
    // width. A 32-bit access to a module would be a bus error.
    const bool controller = c.address.Value() >= kSystemControllerRegisterBlock.Value();
    auto load = [&] { return controller ? LoadRegister(c.address) : uint32_t(LoadRegister16(c.address)); };
    auto store = [&](uint32_t v) { controller ? StoreRegister(c.address, v) : StoreRegister16(c.address, uint16_t(v)); };
    if (c.latches) {
      if (controller) {
        // The latch takes the register's offset in its block, not its address. Of the latched
        // 0x00F0000F, the store of 0x00300001 clears three bits and leaves 0x00C0000E.
        LatchInterrupt(c.address - kSystemControllerRegisterBlock, 0x00F0000F);
        EXPECT_EQ(load(), 0x00F0000Fu);
        store(0x00300001);
        EXPECT_EQ(load(), 0x00C0000Eu) << "the ones written are cleared, the rest stays";
      } else {
        const Address module = c.address.Value() < kCardSlotModule2.Value() ? kCardSlotModule1 : kCardSlotModule2;
        LatchCardSlotInterrupt(module, c.address - module, 0x100F);
        EXPECT_EQ(load(), 0x100Fu);
        store(0x1001);
        EXPECT_EQ(load(), 0x000Eu);
      }
      store(0);
      EXPECT_NE(load(), 0u) << "writing zeros clears nothing";
    } else {
      // Both values fit in 16 bits, so the same check serves either width. The second shares no
      // bit with the first: a register that cleared written ones would still read 0xA5A5, and one
      // that gathered bits 0xA5FF's like.
      store(0x0000A5A5);
      EXPECT_EQ(load(), 0x0000A5A5u);
      store(0x00005A00);
      EXPECT_EQ(load(), 0x00005A00u);
    }
  }
}

TEST_F(DeviceRegistersTest, NarrowAccessesReachTheBytesOfTheirRegisterMostSignificantFirst) {
  StoreRegister(At(388), 0x11223344);
  EXPECT_EQ(LoadRegister8(At(388)), 0x11u);
  EXPECT_EQ(LoadRegister8(At(391)), 0x44u);
  EXPECT_EQ(LoadRegister16(At(390)), 0x3344u);
  StoreRegister8(At(389), 0xAB);
  StoreRegister16(At(390), 0xCDEF);
  // Byte 1 became 0xAB and bytes 2 and 3 became 0xCDEF, while byte 0 kept its 0x11.
  EXPECT_EQ(LoadRegister(At(388)), 0x11ABCDEFu);

  // A byte written to a status register clears only its own lane's bits.
  LatchInterrupt(256, 0xFFFFFFFF);
  // The byte at offset 0 is bits 31 to 24, so 0x80 there clears bit 31 alone. The halfword at
  // offset 2 then clears bits 15 to 0.
  StoreRegister8(At(256), 0x80);
  EXPECT_EQ(LoadRegister(At(256)), 0x7FFFFFFFu);
  StoreRegister16(At(258), 0xFFFF);
  EXPECT_EQ(LoadRegister(At(256)), 0x7FFF0000u);

  StoreRegister16(kCardSlotModule1 + kCardSlotControl, 0x0105);
  EXPECT_EQ(LoadRegister8(kCardSlotModule1 + kCardSlotControl + 1), 0x05u);
  EXPECT_EQ(LoadRegister16(kCardSlotModule2 + kCardSlotControl), 0u) << "the modules are separate";
}

TEST_F(DeviceRegistersTest, AWriteToTheTransmitRegisterSetsTheTransmittedBit) {
  // An unrelated status bit is set first, to show that neither the transmission nor the clearing
  // of its bit disturbs the others.
  LatchInterrupt(kInterrupt2Register, 0x10000000);
  StoreRegister(At(kUartAHoldRegister - 4), 0);  // another register of the port: nothing goes out
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0x10000000u);
  // Offset 3 is the register's least significant byte, so a byte store there is enough to send.
  StoreRegister8(At(kUartAHoldRegister + 3), 'x');
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0x10000000u | kUartATransmittedBit);
  // The handlers clear it by writing it.
  StoreRegister(At(kInterrupt2Register), kUartATransmittedBit);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0x10000000u);
}

TEST_F(DeviceRegistersTest, WhatDecodes) {
  struct Case {
    Address address;
    uint32_t bytes;
    bool decodes;
  };
  // The controller's block ends at 0x1FF and a module's last halfword is at 32. Inside a block an
  // access must also be aligned to its width, so 4 bytes at 0x142 fail where 2 succeed, and no
  // access is 3 bytes wide.
  const Case cases[] = {
      {At(0), 4, true},          {At(0x1FC), 4, true},       {At(0x1FF), 1, true},
      {At(0x200), 1, false},     {At(0x142), 4, false},      {At(0x142), 2, true},
      {At(0x141), 2, false},     {kCardSlotModule1, 2, true}, {kCardSlotModule1 + 32, 2, true},
      {kCardSlotModule1 + 34, 2, false}, {kCardSlotModule2 + 33, 1, true}, {kCardSlotModule2, 4, false},
      {Address(0xB0000000), 1, false},   {At(0), 3, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodesRegister(c.address, c.bytes), c.decodes) << std::hex << c.address.Value() << " " << c.bytes;
}

TEST_F(DeviceRegistersTest, AnAccessThatNothingDecodesIsABusErrorNamingItsAddress) {
  // A death test runs its statement in a child process, so the abort leaves this process and its
  // registers alone.
  EXPECT_DEATH(LoadRegister(At(0x200)), "bus error: 32-bit load of 0xB0C00200");
  EXPECT_DEATH(StoreRegister16(kCardSlotModule1 + 34, 1), "bus error: 16-bit store of 0xB0400022");
  EXPECT_DEATH(LoadRegister(kCardSlotModule2), "bus error: 32-bit load of 0xB0800000");
  EXPECT_DEATH(StoreRegister8(Address(0xB0C10000), 1), "bus error: 8-bit store of 0xB0C10000");
}

}  // namespace
