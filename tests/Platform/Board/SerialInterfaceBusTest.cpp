// The serial interface bus to the I/O controller chip: a frame per read of
// interrupt1 while the bus runs, the chip's registers, its reset pulse.
#include "Platform/Board/SerialInterfaceBus.h"

#include <gtest/gtest.h>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/TouchConverter.h"

namespace {

using namespace Board;

// Drives the serial interface bus purely through register stores and loads, and compares what the
// simulated chip then holds. A transaction is a command stored in the SF0 aux register and carried
// out by the next read of interrupt1, and its answer appears in the low half of the SF0 status
// register. The fixture resets the device registers around each test, so a test has to switch on
// the bus clock and the bus enable before its frames pass. Chip state is checked from behind with
// IoControllerRegister, and pins, identification and converter inputs are set from the same side.
constexpr uint32_t kMasterClock = OstraRegister::kMasterClock;

uint32_t Read(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

class SerialInterfaceBusTest : public ::testing::Test {
 protected:
  SerialInterfaceBusTest() { ResetDeviceRegisters(); }
  ~SerialInterfaceBusTest() override {
    // The identification is put back by name, because one test replaces it and another expects the
    // default in register 12.
    SetIoControllerId(kDefaultIoControllerId);
    ResetDeviceRegisters();
  }
  // One transaction: the command, then a frame.
  static uint32_t Frame(uint32_t command) {
    // Commands carry the chip register number from bit 27 up, the write flag in bit 26 and the
    // data in the low 16 bits. For example 0x04000000 | 5u << 27 | 0x0028 is 0x2C000028, which
    // writes 0x0028 to register 5.
    Write(kSibSf0AuxRegister, command);
    // Storing the frame bits clears those left by an earlier frame, so the bits returned below can
    // only come from the frame this read runs.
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
    // The other control bits are set in all four cases, which shows that they do not start the bus
    // without the enable bit.
    Write(kSibControlRegister, c.control | 0x00A79900);
    // 0x4C0008C3 is a write of 0x08C3 to register 9: 9 << 27 is 0x48000000, and bit 26 adds
    // 0x04000000.
    EXPECT_EQ(Frame(0x4C0008C3), c.frameBits) << std::hex << c.clock << "/" << c.control;
    EXPECT_EQ(IoControllerRegister(9), c.frameBits ? 0x8C3 : 0) << std::hex << c.clock << "/" << c.control;
  }
}

TEST_F(SerialInterfaceBusTest, TransactionsWriteAndReadTheChipsRegisters) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  // The upper half gets a pattern first, so that a read which replaced the whole word would show
  // up as a lost 0xABCD.
  Write(kSibSf0StatusRegister, 0xABCD0000);
  Frame(0x04000000 | 5u << 27 | 0x0028);
  // Without bit 26 the same register number makes a read.
  Frame(5u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister), 0xABCD0028u) << "a read leaves the value in the low 16 bits";
  Frame(12u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, kDefaultIoControllerId);
  Frame(0x04000000 | 12u << 27 | 0x5555);
  EXPECT_EQ(IoControllerRegister(12), kDefaultIoControllerId) << "the identification takes no writes";
  // Writing all ones tells a write-to-clear register from a plain one, which would now hold
  // 0xFFFF.
  Frame(0x04000000 | 4u << 27 | 0xFFFF);
  EXPECT_EQ(IoControllerRegister(4), 0) << "the status register clears what is written";
  SetIoControllerId(0x0003);
  Frame(12u << 27);
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, 0x0003u);
}

TEST_F(SerialInterfaceBusTest, ARisingResetBitResetsTheChipAndLatchesItsEvent) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  // Register 7 is given the value 6 as a marker: a reset shows as 0, and no reset as 6.
  Frame(0x04000000 | 7u << 27 | 0x0006);
  Write(kPowerControlRegister, 0x2000);
  EXPECT_EQ(IoControllerRegister(7), 6) << "no edge";
  EXPECT_EQ(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
  // The bit goes from 0 to 1 between two stores, and that edge resets the chip.
  Write(kPowerControlRegister, 0x2000 | kIoControllerResetBit);
  EXPECT_EQ(IoControllerRegister(7), 0);
  EXPECT_NE(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
  // Storing the event bit clears its latch. Without this the later checks for no event would see
  // the old one.
  Write(kInterrupt5StatusRegister, kIoControllerResetEvent);
  Frame(0x04000000 | 7u << 27 | 0x0006);
  Write(kPowerControlRegister, 0x2000 | kIoControllerResetBit);
  EXPECT_EQ(IoControllerRegister(7), 6) << "the bit held high is no new pulse";
  EXPECT_EQ(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
  // The deep doze stops the slowed clock through the same bit: no reset.
  Write(kPowerControlRegister, kDeepDozeClockBit);
  // The store before this one dropped the reset bit, so here it really rises again. Only the deep
  // doze bit beside it keeps the chip from being reset.
  Write(kPowerControlRegister, kDeepDozeClockBit | kIoControllerResetBit);
  EXPECT_EQ(IoControllerRegister(7), 6) << "the deep doze's pulse";
  EXPECT_EQ(Read(kInterrupt5StatusRegister) & kIoControllerResetEvent, 0u);
}

TEST_F(SerialInterfaceBusTest, AWriteIsCarriedOutOnceByTheFrameAfterIt) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  Frame(0x04000000 | 2u << 27 | 0x0010);  // pin 4 on the rising edge
  RaiseIoControllerEdge(4, true);
  ASSERT_EQ(IoControllerRegister(4), 0x0010);
  // The clear of bit 4 is posted by hand instead of through Frame, because Frame would store the
  // command anew each time, and the point is a second frame with no new command.
  Write(kSibSf0AuxRegister, 0x04000000 | 4u << 27 | 0x0010);
  Write(kInterrupt1Register, kSibFrameBits);
  Read(kInterrupt1Register);
  // The edge latches bit 4 again while the old clear command still stands in the aux register.
  RaiseIoControllerEdge(4, true);
  Read(kInterrupt1Register);
  EXPECT_EQ(IoControllerRegister(4), 0x0010) << "the clear was not repeated by the next frame";
}

TEST_F(SerialInterfaceBusTest, AnEnabledEdgeLatchesTheChipsRequestAndShowsInSibControl) {
  struct Case {
    uint16_t rising, falling;
    bool edgeRising;
    bool fires;
  };
  // The edge is always on pin 12, mask 0x1000. The second case enables the opposite edge, and the
  // last enables pin 11 (0x0800) instead, so neither may fire.
  const Case cases[] = {{0x1000, 0, true, true}, {0x1000, 0, false, false}, {0, 0x1000, false, true},
                        {0, 0x0800, false, false}};
  for (const Case& c : cases) {
    ResetDeviceRegisters();
    Write(kMasterClock, kSibClockBit);
    Write(kSibControlRegister, kSibEnableBit);
    Frame(0x04000000 | 2u << 27 | c.rising);
    Frame(0x04000000 | 3u << 27 | c.falling);
    RaiseIoControllerEdge(12, c.edgeRising);
    EXPECT_EQ((Read(kInterrupt1Register) & kIoControllerInterruptBit) != 0, c.fires);
    EXPECT_EQ((Read(kSibControlRegister) & kSibChipInterruptBit) != 0, c.fires);
    // Clearing the pin in register 4 takes the request out of SIB control as well, so that bit
    // follows the chip's state.
    Frame(0x04000000 | 4u << 27 | 0x1000);
    EXPECT_EQ(Read(kSibControlRegister) & kSibChipInterruptBit, 0u);
  }
}

TEST_F(SerialInterfaceBusTest, AConversionIsReadyAfterItsFramesWithTheValueInBits5To14) {
  Write(kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit);
  SetIoControllerAdcInput(6, 0x3FF);
  Frame(0x04000000 | 10u << 27 | 0x8000 | 0x80 | 6);
  Frame(11u << 27);
  // The count starts at 1 for the read frame just made. The limit of 10 lets a conversion that
  // never gets ready fail the test instead of hanging it.
  uint32_t frames = 1;
  while ((Read(kSibSf0StatusRegister) & 0x8000) == 0 && frames < 10) {
    Frame(11u << 27);
    ++frames;
  }
  EXPECT_EQ(frames, kAdcConversionFrames);
  // Bit 15 says ready, and 0x3FF << 5 is 0x7FE0, so the whole half word is 0xFFE0.
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, 0x8000u | 0x3FF << 5);
  // The touch plates' first drive takes the pen's next reading.
  ScriptTouchReadings({{1, 2, 3, 4, 5, 6}});
  Frame(0x04000000 | 9u << 27 | 0x0982);
  Frame(0x04000000 | 10u << 27 | 0x8000 | 0x80 | 1);
  for (uint32_t n = 0; n < kAdcConversionFrames; ++n) Frame(11u << 27);
  // The first of the six scripted values, 1, comes back as 0x8020.
  EXPECT_EQ(Read(kSibSf0StatusRegister) & 0xFFFF, 0x8000u | 1 << 5);
  // The whole reading counts as taken, although only one of its six values was converted.
  EXPECT_EQ(ScriptedTouchReadingsLeft(), 0u);
  ResetTouchConverter();
}

}  // namespace
