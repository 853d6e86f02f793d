// The early power-good handler: a lost power shuts down with both flags
// cleared; a power that came good is only acknowledged. Either way the
// processor mode is what it was.
#include "Hardware/Power/PowerGoodTransition.h"

#include <gtest/gtest.h>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

uint32_t Interrupt5() {
  return Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt5StatusRegister);
}

TEST(PowerGoodTransitionTest, ALostPowerShutsDownAndAGoodOneIsAcknowledged) {
  struct Case {
    const char* name;
    uint32_t latched;
    bool shutsDown;
    uint32_t left;
  };
  const Case cases[] = {
      {"came good", kPowerCameGoodBit | 0x10, false, 0x10},
      // The common shutdown clears every interrupt status before the cut.
      {"lost", kPowerLostBit | 0x10, true, 0},
      {"both", kPowerGoodTransitionBits, true, 0},
      {"neither", 0x10, false, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board::PowerOnBoard();
    Board::LatchInterrupt(Board::kInterrupt5StatusRegister, c.latched);
    const ProcessorModeBits before = CurrentProcessorMode();
    if (c.shutsDown) {
      EXPECT_THROW(EarlyPwrOKTransition(135), Board::PowerLoss);
      Board::RestartBoard();
    } else {
      EarlyPwrOKTransitionFromMonitor();
      EXPECT_EQ(CurrentProcessorMode(), before);
    }
    EXPECT_EQ(Interrupt5(), c.left);
  }
  Board::RestartBoard();
}

}  // namespace
