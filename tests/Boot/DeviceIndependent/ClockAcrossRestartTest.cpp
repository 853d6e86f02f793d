// The clock's offset lives in the system image's Time object, which the boot
// binds to iCurrentTimeDateOffset: a set clock reads back, and once the
// change is committed a warm restart finds it again while the counter has
// run on.
#include <gtest/gtest.h>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/ObjectFramework/BootChangesWorld.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"

namespace {

using namespace boot_changes;

constexpr uint32_t kHour = 3600000;
constexpr int32_t kSetDate = 49336;

class ClockAcrossRestartTest : public ::testing::Test {
 protected:
  ClockAcrossRestartTest() {
    InstallTimeRoutines();
    InstallDateTimeRoutines();
    world.BindAgain();
  }
  BootWorld world{BootImage::kLinked};
};

TEST_F(ClockAcrossRestartTest, ASetClockIsKeptInTheImagesTimeObjectAndReadsOnAfterAWarmRestart) {
  world.harness.PowerOn();
  ASSERT_FALSE(iCurrentTimeDateOffset.IsNil());
  EXPECT_TRUE(Object_Implements(iCurrentTimeDateOffset, kTimeClass));

  SetLocalDateAndTime(kSetDate, 10 * kHour);
  const DateAndTime set = LocalDateAndTime();
  EXPECT_EQ(set.date, kSetDate);
  EXPECT_GE(set.time, 10 * kHour);
  EXPECT_LT(set.time, 10 * kHour + 1000);
  EXPECT_TRUE(TheVault().Flag1(VaultRecord::dateTimeValid));

  Commit(systemCluster);
  ShutDownInOrder(kPowerOffShutdown);
  Board::SetClockTicks(Board::ClockTicks() + 60 * 32768);  // a minute passes
  ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
  ASSERT_EQ(BootWorld::WarmBootOut(), 1);

  ASSERT_FALSE(iCurrentTimeDateOffset.IsNil());
  const DateAndTime after = LocalDateAndTime();
  EXPECT_EQ(after.date, kSetDate);
  EXPECT_GE(after.time, set.time + 60000);
  EXPECT_LT(after.time, set.time + 61000);
}

}  // namespace
