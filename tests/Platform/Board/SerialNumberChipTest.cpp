// The serial-number chip's wire and the periodic timer as registers show
// them: the wire's level in ioControl bit 4, the polled timer's expiry in
// interrupt5 bit 29 (not when its interrupt is enabled), and the chip's
// presence answer to a long pulse.
#include "Platform/Board/SerialNumberChip.h"

#include <gtest/gtest.h>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

using namespace Board;

Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }
bool WireHigh() { return (LoadRegister(At(OstraRegister::kIoControl)) & kSingleWireLevelBit) != 0; }
void Drive(bool low) { StoreRegister(At(OstraRegister::kIoControl), low ? kSingleWireDriveBit : 0); }
// One timed step of `ticks`, as the driver makes it; whether it expired.
bool Step(uint32_t ticks) {
  StoreRegister(At(kClockControlRegister), 0);
  StoreRegister(At(kPerTimerRegister), ticks);
  StoreRegister(At(kInterrupt5StatusRegister), kTimerExpiredBit);
  StoreRegister(At(kClockControlRegister), kTimerCountingBit);
  return (LoadRegister(At(kInterrupt5StatusRegister)) & kTimerExpiredBit) != 0;
}

class SerialNumberChipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSerialNumberChip();
    ResetDeviceRegisters();
  }
  void TearDown() override {
    RemoveSerialNumberChip();
    ResetDeviceRegisters();
  }
};

TEST_F(SerialNumberChipTest, TheWireIsLowWhileDrivenAndThePolledTimerExpiresWhenRead) {
  EXPECT_TRUE(WireHigh()) << "released, with no chip";
  Drive(true);
  EXPECT_FALSE(WireHigh());
  Drive(false);
  EXPECT_TRUE(WireHigh());
  const uint64_t before = SingleWireTicks();
  EXPECT_TRUE(Step(609));
  EXPECT_EQ(SingleWireTicks() - before, 609u);
  EXPECT_FALSE((LoadRegister(At(kInterrupt5StatusRegister)) & kTimerExpiredBit) == 0) << "the flag stays latched";
  StoreRegister(At(kInterrupt5EnableRegister), kTimerExpiredBit);
  EXPECT_FALSE(Step(100)) << "an enabled timer's interrupt is not modelled";
  EXPECT_EQ(SingleWireTicks() - before, 609u);
  StoreRegister(At(kInterrupt5EnableRegister), 0);
}

TEST_F(SerialNumberChipTest, AChipAnswersALongPulseWithPresenceAndAShortOneWithNothing) {
  struct Case {
    uint32_t pulse;
    bool presence;
  };
  FitSerialNumberChip({0x01, 1, 2, 3, 4, 5, 6, 7});
  for (const Case c : {Case{479, false}, Case{480, true}, Case{609, true}}) {
    SCOPED_TRACE(c.pulse);
    ResetSerialNumberChip();
    Drive(true);
    Step(c.pulse);
    Drive(false);
    Step(14);
    EXPECT_TRUE(WireHigh()) << "not yet";
    Step(20);
    EXPECT_EQ(!WireHigh(), c.presence) << "34 ticks after the release";
    Step(60);
    EXPECT_TRUE(WireHigh()) << "the presence pulse is over";
    EXPECT_EQ(SerialNumberChipResets(), c.presence ? 1u : 0u);
  }
}

}  // namespace
