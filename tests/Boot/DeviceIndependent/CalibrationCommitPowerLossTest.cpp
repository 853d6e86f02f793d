// Committing a new calibration over an old one, cut off at every store and
// followed by a real boot of the linked image: after each boot the vault's
// checksum is good and it holds the old calibration or the new one whole,
// marked valid.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/CalibrationPad.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

RawBounds VaultBounds() {
  const VaultRecord vault = TheVault();
  return {{int32_t(vault.Calibration(0)), int32_t(vault.Calibration(1))},
          {int32_t(vault.Calibration(2)), int32_t(vault.Calibration(3))}};
}

class CalibrationCommitPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  CalibrationCommitPowerLossTest() {
    EnterFinishingBootRoutines();
    world.BindAgain();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
  }
  ~CalibrationCommitPowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }
};

TEST_F(CalibrationCommitPowerLossTest, ACommitCutAtAnyStoreLeavesAGoodVaultWithTheOldOrTheNewCalibrationWhole) {
  // Every side differs between the two, so a mix of them shows.
  const RawBounds older{{100, 150}, {1000, 900}}, newer{{140, 190}, {1040, 940}};
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    CommitCalibration(older);
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto commitNewer = [&] {
    CommitCalibration(newer);
    CommitAll();
  };
  prepare();
  ASSERT_EQ(VaultBounds(), older);
  Board::StartCountingStores();
  commitNewer();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_EQ(VaultBounds(), newer);

  uint32_t kept = 0, taken = 0;
  SweepCutsWithBoots(total, prepare, commitNewer, [&] {
    EXPECT_TRUE(VaultIsValid()) << "the vault's checksum";
    EXPECT_TRUE(TheVault().Flag1(VaultRecord::calibrationValid));
    const RawBounds now = VaultBounds();
    EXPECT_TRUE(now == older || now == newer) << now.min.h << ", " << now.min.v << ", " << now.max.h << ", "
                                              << now.max.v;
    (now == newer ? taken : kept) += 1;
  });
  EXPECT_GT(taken, 0u);
  EXPECT_GT(kept, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
