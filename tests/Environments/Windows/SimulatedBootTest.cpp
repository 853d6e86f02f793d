// The simulated boot on the booted simulator: the RAM it hands the system
// from the one block of the run, the debug message buffer above it, the
// globals a power cycle puts back, the card slots' reintegration flags of a
// cold and a warm boot, the order of its steps, and a run that cannot have
// its RAM.
#include "Environments/Windows/SimulatedBoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Boot/DeviceIndependent/BootLogo.h"
#include "Environments/Windows/HostBootScreen.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostMessageBox.h"
#include "Runtime/Vault/Vault.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

class SimulatedBootTest : public ::testing::Test {
 protected:
  SimulatorWorld world;
};

std::string LastLogText() {
  const std::string& line = DebugLogLines().back();
  return line.substr(line.find(" # ") + 3);
}

TEST(SimulatedBootRunTest, TheSystemGetsTheBlockLessTheMessageBufferAndASecondPowerOnTheSameAddresses) {
  struct Row {
    bool ramFlag;
    uint32_t systemBytes;
  } rows[] = {{true, 4 * 1024 * 1024 - 1024}, {false, 2 * 1024 * 1024 - 1024}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ramFlag ? "RAM flag set" : "RAM flag clear");
    SimulatorWorld run;  // a run of its own: the block is allocated once per run
    if (RamSizeFlag() != row.ramFlag) FlipRamSizeFlag();
    RestoreSavedDeviceState();
    PowerOnSimulatedDevice();
    const SimulatedRAMRange first = LastSimulatedRAMRange();
    EXPECT_EQ(first.start, Board::kMainRAM.base) << "the window is 256-aligned: nothing is rounded off";
    EXPECT_EQ(first.size, row.systemBytes);
    const Address end = first.start + first.size;
    EXPECT_EQ(dynamicRAMEnd, end);
    // The message buffer follows the system's RAM at either size.
    DebugWarning("kept at %u", 42u);
    char kept[16] = {};
    Board::ReadBytes(end, kept, sizeof kept);
    EXPECT_STREQ(kept, "kept at 42");
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    PowerOffSimulatedDevice();
    PowerOnSimulatedDevice();
    EXPECT_EQ(LastSimulatedRAMRange().start, first.start);
    EXPECT_EQ(LastSimulatedRAMRange().size, first.size);
    EXPECT_EQ(SimulatedRAMBlock(), Board::kMainRAM.base);
    PowerOffSimulatedDevice();
  }
}

TEST_F(SimulatedBootTest, MessagesAreUnavailableBeforeTheFirstBootAndLandAboveTheSystemsRAMAfter) {
  DebugWarning("before %d", 1);
  EXPECT_EQ(LastLogText(), "<debug message unavailable>");
  PowerOnSimulatedDevice();
  DebugWarning("after %d", 2);
  EXPECT_EQ(LastLogText(), "after 2");
  char stored[8] = {};
  Board::ReadBytes(dynamicRAMEnd, stored, sizeof stored);
  EXPECT_STREQ(stored, "after 2") << "the text lies in the simulated block, after the system's RAM";
}

TEST_F(SimulatedBootTest, APowerCycleResetsTheRegisteredGlobals) {
  PowerOnSimulatedDevice();
  tryCheckSuppression = 3;
  processorCoreIdentifier = 0x1234;
  PowerOffSimulatedDevice();
  PowerOnSimulatedDevice();
  EXPECT_EQ(tryCheckSuppression, 0);
  EXPECT_EQ(processorCoreIdentifier, 0u);
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
}

TEST_F(SimulatedBootTest, AColdBootClearsTheCardReintegrationFlagsAndAWarmBootKeepsThem) {
  constexpr uint32_t kFlags = 0x0005;
  SetCardSlotStatusFlags(kFlags);
  ASSERT_FALSE(IsWarmBoot());
  PowerOnSimulatedDevice();
  EXPECT_EQ(CardSlotStatusFlags(), 0u) << "cold";
  PowerOffSimulatedDevice();
  ASSERT_TRUE(TheVault().Flag2(VaultRecord::everBooted));
  SetCardSlotStatusFlags(kFlags);
  PowerOnSimulatedDevice();
  EXPECT_EQ(CardSlotStatusFlags(), kFlags) << "warm";
}

TEST_F(SimulatedBootTest, TheSystemsBootScreenIsTheHostsInTheSimulator) {
  const uint32_t before = HostBootScreensDrawn();
  DrawBootScreen(0);
  EXPECT_EQ(HostBootScreensDrawn(), before + 1);
}

// What the runtime's start-up and the high boot find when they are called.
struct Seen {
  int calls = 0;
  SystemBringupStage stage{};
  Address tryStack, tryStackEnd, ram;
  uint32_t ramSize = 0;
  uint8_t warm = 0xFF;
  uint8_t suppression = 0xFF;
  bool bufferAvailable = false;
  uint8_t hiBootWarm = 0xFF;
};
Seen gSeen;

TEST_F(SimulatedBootTest, TheStepsBeforeTheRuntimeAreDoneWhenItStarts) {
  gSeen = {};
  tryCheckSuppression = 9;
  SetSimulatedInitObjectRuntime([](Address ram, uint32_t size, uint8_t* warm) {
    ++gSeen.calls;
    gSeen.stage = BringupStage::SystemStage();
    gSeen.tryStack = currentExceptionStackPtr;
    gSeen.tryStackEnd = currentExceptionStackRight;
    gSeen.ram = ram;
    gSeen.ramSize = size;
    gSeen.warm = *warm;
    gSeen.suppression = tryCheckSuppression;
    gSeen.bufferAvailable = DebugMessageBufferAvailable();
    *warm = 0;  // the runtime may turn a warm boot cold
  });
  gHiBoot = [](uint8_t warm) { gSeen.hiBootWarm = warm; };
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  BootSimulatedDevice();
  SetSimulatedInitObjectRuntime(nullptr);
  EXPECT_EQ(gSeen.calls, 1);
  EXPECT_EQ(gSeen.stage, SystemBringupStage::kInitial);
  EXPECT_EQ(gSeen.tryStack, Board::kSimulatedBootTryStackAddress);
  EXPECT_EQ(gSeen.tryStackEnd - gSeen.tryStack, 3840u);
  EXPECT_EQ(gSeen.ram, Board::kMainRAM.base);
  EXPECT_EQ(gSeen.ramSize, SimulatedRAMBlockSize() - 1024);
  EXPECT_EQ(gSeen.warm, 0) << "a cleared vault boots cold";
  EXPECT_EQ(gSeen.suppression, 0);
  EXPECT_TRUE(gSeen.bufferAvailable);
  EXPECT_EQ(gSeen.hiBootWarm, 0);
}

TEST_F(SimulatedBootTest, ARunWithoutItsRAMShowsTheFatalExitBoxAndStaysOff) {
  Host::ClearMessageBoxesShown();
  SetSimulatedRAMSize(Board::kMainRAM.size + 0x10000);
  PowerOnSimulatedDevice();
  const auto boxes = Host::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Fatal Exit");
  EXPECT_EQ(boxes[0].text, SimulatorString(kNoSimulatedRAMString));
  EXPECT_FALSE(SimulatorPowerOn());
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kInitial) << "the runtime was never started";
  EXPECT_TRUE(SimulatedRAMBlock().IsNil());
}

}  // namespace
