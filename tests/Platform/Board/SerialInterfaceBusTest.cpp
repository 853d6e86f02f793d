// The serial interface bus to the I/O controller chip: a frame per read of
// interrupt1 while the bus runs, the chip's registers, its reset pulse.
#include "Platform/Board/SerialInterfaceBus.h"

#include <gtest/gtest.h>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"

namespace {

using namespace Board;

constexpr uint32_t kMasterClock = OstraRegister::kMasterClock;

uint32_t Read(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

class SerialInterfaceBusTest : public ::testing::Test {
 protected:
  SerialInterfaceBusTest() { ResetDeviceRegisters(); }
  ~SerialInterfaceBusTest() override {
    SetIoControllerId(kDefaultIoControllerId);
    ResetDeviceRegisters();
  }
  // One transaction: the command, then a frame.
  static uint32_t Frame(uint32_t command) {
    Write(kSibSf0AuxRegister, command);
    Write(kInterrupt1Register, kSibFrameBits);
    return Read(kInterrupt1Register) & kSibFrameBits;
  }
};

TEST_F(SerialInterfaceBusTest, FramesPassOnlyWhileTheBusClockAndEnableAreOn) {
  struct Case {
    uint32_t clock, control;
    uint32_t frameBits;
  };
  const Case cases[] = {{0, 0, 0}, {kSibClockBit, 0, 0}, {0, kSibEnableBit, 0}, {kSibClockBit, kSibEnableBit, 0x180}};
  for (const Case& c : cases) {
    ResetDeviceRegisters();
    Write(kMasterClock, c.clock);
    Write(kSibControlRegister, c.control | 0x00A79900);
    EXPECT_EQ(Frame(0x4C0008C3), c.frameBits) << std::hex << c.clock << "/" << c.control;
    EXPECT_EQ(IoControllerRegister(9), c.frameBits ? 0x8C3 : 0) << std::hex << c.clock << "/" << c.control;
  }
}

TEST_F(SerialInterfaceBusTest, TransactionsWriteAndReadTheChipsRegisters) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  Write(kSibSf0StatusRegister, 0xABCD0000);
  Frame(0x04000000 | 5u << 27 | 0x0028);
  Frame(5u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister), 0xABCD0028u) << "a read leaves the value in the low 16 bits";
  Frame(12u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, kDefaultIoControllerId);
  Frame(0x04000000 | 12u << 27 | 0x5555);
  EXPECT_EQ(IoControllerRegister(12), kDefaultIoControllerId) << "the identification takes no writes";
  Frame(0x04000000 | 4u << 27 | 0xFFFF);
  EXPECT_EQ(IoControllerRegister(4), 0) << "the status register clears what is written";
  SetIoControllerId(0x0003);
  Frame(12u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, 0x0003u);
}

TEST_F(SerialInterfaceBusTest, ARisingResetBitResetsTheChipAndLatchesItsEvent) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  Frame(0x04000000 | 7u << 27 | 0x0006);
  Write(kPowerControlRegister, 0x2000);
  EXPECT_EQ(IoControllerRegister(7), 6) << "no edge";
  EXPECT_EQ(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
  Write(kPowerControlRegister, 0x2000 | kIoControllerResetBit);
  EXPECT_EQ(IoControllerRegister(7), 0);
  EXPECT_NE(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
  Write(kInterrupt5StatusRegister, kIoControllerResetEvent);
  Frame(0x04000000 | 7u << 27 | 0x0006);
  Write(kPowerControlRegister, 0x2000 | kIoControllerResetBit);
  EXPECT_EQ(IoControllerRegister(7), 6) << "the bit held high is no new pulse";
  EXPECT_EQ(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
}

}  // namespace
