// The owner confirming a new power-on password (the digits, Enter, the
// digits again) and the commit after it, cut off at every store and
// followed by a real boot of the linked image: after each boot the
// power-on check asks for nothing, or asks and the new digits open it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/PasswordScene.h"
#include "Hardware/Power/ShutdownReason.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "Input/Fingerprint.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "HighBootWorld.h"

namespace {

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

void Type(const std::u16string& keys) {
  for (char16_t key : keys) {
    const uint16_t k = uint16_t(key);
    ObjectMethod(iSystemLock.Value(), operation_TypeKeys, Arguments(HostWord(&k), 1u));
  }
}

bool HasPassword() { return ObjectMethod(iSystemLock.Value(), operation_Empty) == 0; }
RAMReference Current() { return Object_DirectID(CurrentScene()); }

class PasswordConfirmationPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  PasswordConfirmationPowerLossTest() {
    EnterFinishingBootRoutines();
    world.BindAgain();
    ResetSceneRecord();
    ResetToolRecord();
  }
  ~PasswordConfirmationPowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }
};

TEST_F(PasswordConfirmationPowerLossTest, ACutConfirmationLeavesNoPasswordOrTheNewOneWhole) {
  const std::u16string digits = u"2468";
  // The owner's lock asked for at every power-on, without a password yet.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    System_SetWord(iSystem, SystemFields::securityLockOffset, iSystemLock.Value());
    System_SetSecurityMode(iSystem, 3);
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto confirm = [&] {
    ObjectMethod(iSystemLock.Value(), operation_SetNewPassword);
    Type(digits + u"#" + digits);
    CommitAll();
  };
  prepare();
  ASSERT_FALSE(HasPassword());
  Board::StartCountingStores();
  confirm();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  ASSERT_TRUE(HasPassword());

  uint32_t none = 0, asked = 0;
  SweepCutsWithBoots(total, prepare, confirm, [&] {
    const RAMReference before = Current();
    System_CheckSecurity(iSystem);
    if (!HasPassword()) {
      EXPECT_EQ(Current(), before) << "no password, nothing asked";
      ++none;
      return;
    }
    ASSERT_EQ(Current(), Object_DirectID(iPasswordScene)) << "the new password is asked for";
    // Any other password, a part of the new one among them, stays shut.
    Type(digits);
    EXPECT_NE(Current(), Object_DirectID(iPasswordScene)) << "the new digits open it";
    ++asked;
  });
  EXPECT_GT(none, 0u);
  EXPECT_GT(asked, 0u);
  RecordProperty("Cuts", std::to_string(total));
}

}  // namespace
