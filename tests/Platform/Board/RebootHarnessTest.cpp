/*
 * Checks how the simulated board behaves when it loses power, resets or restarts, and how the
 * harness boots it again afterwards. The tests plant values in RAM, in the vault, in the ROM image
 * and in a system global, end the run in some way, then look at which values survived. That state
 * belongs to the whole process, so the fixture powers the board on before a test and disarms and
 * restarts it afterwards.
 */
#include "Platform/Board/RebootHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/ResetPoint.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemGlobals.h"

// A system global of the test: what a boot sets up and a reset must forget.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTestSystemGlobal = 17;

namespace {

const Address kWord = Board::kMainRAM.base + 0x100;

class RebootHarnessTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override {
    // Disarmed before the restart, so that a countdown left by a test that stopped early is gone
    // by then.
    Board::DisarmPowerLoss();
    Board::RestartBoard();
  }
};

TEST_F(RebootHarnessTest, ARestartRebuildsSystemGlobalsAndKeepsRAM) {
  gTestSystemGlobal = 99;
  Board::Store32(kWord, 0xCAFEF00D);
  Board::Store32(Board::kVaultAddress, 0x12345678);
  Board::RestartBoard();
  EXPECT_EQ(gTestSystemGlobal, 17u);
  EXPECT_EQ(Board::Load32(kWord), 0xCAFEF00Du);
  EXPECT_EQ(Board::Load32(Board::kVaultAddress), 0x12345678u);
  EXPECT_GE(Board::SystemGlobalsSize(), sizeof gTestSystemGlobal);
}

TEST_F(RebootHarnessTest, PowerOnClearsRAMAndKeepsTheROMImage) {
  Board::Store32(kWord, 1);
  Board::Store32(Board::kVaultAddress, 2);
  Board::Store32(Board::kSystemGlobals.base, 3);
  Board::Store32(Board::kROMImage.base, 4);
  Board::PowerOnBoard();
  EXPECT_EQ(Board::Load32(kWord), 0u);
  EXPECT_EQ(Board::Load32(Board::kVaultAddress), 0u);
  EXPECT_EQ(Board::Load32(Board::kSystemGlobals.base), 0u);
  EXPECT_EQ(Board::Load32(Board::kROMImage.base), 4u);
  // The ROM word outlives a power-on, as just shown, so the test has to put it back itself.
  Board::Store32(Board::kROMImage.base, 0);
}

// The boot counts itself in RAM and sets the global; the work breaks the
// world in the ways the board knows.
TEST_F(RebootHarnessTest, EveryWayOfEndingTheWorldBootsAgainWithRAMKept) {
  uint32_t globalSeenByWork = 0;
  Board::RebootHarness harness([] {
    Board::Store32(kWord, Board::Load32(kWord) + 1);
    gTestSystemGlobal += 1;
  });
  // The first boot takes the RAM counter from 0 to 1 and the global from 17 to 18.
  harness.PowerOn();
  EXPECT_EQ(Board::Load32(kWord), 1u);
  struct Case {
    const char* name;
    std::function<void()> work;
    Board::BoardStop stop;
  };
  ResetPoint point;
  point.Register("test point");
  const Case cases[] = {
      {"returns", [&] { globalSeenByWork = gTestSystemGlobal; }, Board::BoardStop::kReturned},
      {"warm reset", [] { Board::RaiseWarmReset(); }, Board::BoardStop::kWarmReset},
      {"power loss",
       [] {
         // An argument of 1 lets one store through: the word at +4 becomes 1, and the store to +8
         // finds the power gone.
         Board::ArmPowerLoss(1);
         Board::Store32(kWord + 4, 1);
         Board::Store32(kWord + 8, 1);  // never made
       },
       Board::BoardStop::kPowerLoss},
      {"power loss swallowed by the work",
       [] {
         // With 0 the very first store is lost. The work catches what that raises, yet the harness
         // must still report the power loss.
         Board::ArmPowerLoss(0);
         try {
           Board::Store32(kWord + 12, 1);
         } catch (...) {
         }
         Board::Store32(kWord + 12, 2);  // the power is off all the same
       },
       Board::BoardStop::kPowerLoss},
      {"reset point",
       [&] {
         point.Arm();
         point.Pass();
       },
       Board::BoardStop::kWarmReset},
  };
  uint32_t boots = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value no boot produces: 18 afterwards proves the global was rebuilt to 17 and the boot ran
    // once more, while the work that returns still sees 1000.
    gTestSystemGlobal = 1000;
    EXPECT_EQ(harness.Run(c.work), c.stop);
    // Only a work that returns leaves the count alone, so boots goes 1, 2, 3, 4, 5 over the five
    // cases.
    if (c.stop != Board::BoardStop::kReturned) ++boots;
    EXPECT_EQ(harness.BootCount(), boots);
    EXPECT_EQ(Board::Load32(kWord), boots);
    if (c.stop != Board::BoardStop::kReturned) {
      EXPECT_EQ(gTestSystemGlobal, 18u);
    }
    EXPECT_FALSE(Board::WarmResetPosted());
  }
  EXPECT_EQ(globalSeenByWork, 1000u);
  EXPECT_EQ(Board::Load32(kWord + 4), 1u);
  EXPECT_EQ(Board::Load32(kWord + 8), 0u);
  EXPECT_EQ(Board::Load32(kWord + 12), 0u);
  // The list refers to point, a local of this test, so it is emptied before point goes out of
  // scope.
  ResetPoint::EmptyList();
}

TEST_F(RebootHarnessTest, ABootThatAlwaysResetsIsAFault) {
  uint32_t attempts = 0;
  Board::RebootHarness harness(
      [&] {
        ++attempts;
        Board::RaiseWarmReset();
      },
      3);
  // The limit of 3 counts boot attempts, the first included; when the third resets too, PowerOn
  // throws instead of looping.
  EXPECT_THROW(harness.PowerOn(), std::runtime_error);
  EXPECT_EQ(attempts, 3u);
}

TEST_F(RebootHarnessTest, ABootResetOnceIsRunAgain) {
  uint32_t attempts = 0;
  Board::RebootHarness harness([&] {
    if (++attempts == 1) Board::RaiseWarmReset();
  });
  harness.PowerOn();
  EXPECT_EQ(attempts, 2u);
  // The boot that was cut short counts as well as the one that finished.
  EXPECT_EQ(harness.BootCount(), 2u);
}

}  // namespace
