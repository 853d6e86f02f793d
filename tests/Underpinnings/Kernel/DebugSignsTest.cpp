// The system object's debug signs: kept by the simulator, absent on the
// device.
#include "Underpinnings/Kernel/DebugSigns.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"

namespace {

TEST(DebugSignsTest, TheSimulatorKeepsTheSettingAndTheDeviceHasNone) {
  InstallDebugSignRoutines();
  const auto call = [](CodeWord code, ArgumentWord argument) {
    return NativeCodeTable::Call(code, 0, ArgumentWords{{argument}}, 0);
  };
  EXPECT_EQ(call(kSystem_DebugSignsEnabled, 0), 0u);
  call(kSystem_SetDebugSignsEnabled, 0x101);  // a boolean is its low byte
  EXPECT_EQ(call(kSystem_DebugSignsEnabled, 0), ArgumentWord(kSimulatorBuild));
  call(kSystem_SetDebugSignsEnabled, 0x100);
  EXPECT_FALSE(DebugSignsEnabled());
  SetDebugSignsEnabled(true);
  EXPECT_EQ(DebugSignsEnabled(), kSimulatorBuild);
  SetDebugSignsEnabled(false);
}

}  // namespace
