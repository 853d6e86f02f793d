// The simulated device's power switch on the booted simulator: what
// power-on does with the vault, what power-off and a restart send to the
// system, the host tick held out of a restart, the checks of a switch
// flipped twice, and a software reset from an actor restarting the device.
#include "Environments/Windows/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/Tool.h"

namespace {

// A finished power-on leaves RSET in the vault and only the full power-off replaces it with POFF.
// A device that stopped in another way is therefore found with RSET at its next power-on.
constexpr uint32_t kRSET = FourCharacterCode("RSET");
constexpr uint32_t kPOFF = FourCharacterCode("POFF");
constexpr uint32_t kJUNK = FourCharacterCode("JUNK");

// Counts the log lines that hold the text, not its occurrences: a line with the text twice still
// adds 1.
size_t Count(const std::string& text) {
  size_t n = 0;
  for (const std::string& line : DebugLogLines()) n += line.find(text) != std::string::npos;
  return n;
}

// A scene of the stand-in's class; it also stands for a tool and its target.
RAMReference NewScene() { return Object_NewTransient(ClassNumber(277), 0); }

// The flags are the top byte of their word, so the shift comes before the mask; `>>` binds tighter
// than `&`.
bool EverCalibrated() {
  return (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kEverCalibratedBit) != 0;
}

// Each test gets a booted world of its own. The save routine is set through a free function and
// would outlive the test, so the fixture takes it off. A destructor's body runs before the members
// go, so the routine is gone while `world` still stands.
class SimulatedDeviceTest : public ::testing::Test {
 protected:
  ~SimulatedDeviceTest() override { SetSaveInsertedCardsRoutine(nullptr); }
  SimulatorWorld world;
};

// Each row puts the vault in one state while the device is off, powers on, and compares what the
// system then gives as the previous reason. An invalid vault must lose its JUNK and give 0. A
// valid one must hand on its POFF, although the vault itself already says RSET again.
TEST_F(SimulatedDeviceTest, PowerOnStartsAnInvalidVaultAfreshAndKeepsTheReasonOfAValidOne) {
  struct Row {
    const char* what;
    bool breakChecksum;
    // `current` is the reason expected from PreviousShutdownReason() after the power-on, not the
    // one then in the vault.
    uint32_t reasonBefore, current;
  } rows[] = {{"a vault whose checksum fails", true, kJUNK, 0}, {"a vault left powered off", false, kPOFF, kPOFF}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.breakChecksum) {
      // Raw stores to the board's memory change the record behind its checksum's back, which the
      // assertion below confirms.
      Board::Store32(Board::kVaultAddress + VaultRecord::shutdownReasonOffset, row.reasonBefore);
      Board::Store32(Board::kVaultAddress + VaultRecord::size - 8, 0x5A5A5A5A);
      ASSERT_FALSE(VaultIsValid());
    } else {
      // This way of changing a word leaves the record valid, so this row differs from the first in
      // more than the reason.
      ReplaceVaultWord(VaultRecord::shutdownReasonOffset, row.reasonBefore);
      ASSERT_TRUE(VaultIsValid());
    }
    PowerOnSimulatedDevice();
    EXPECT_EQ(PreviousShutdownReason(), row.current);
    EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
    EXPECT_TRUE(VaultIsValid());
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    if (row.breakChecksum) {
      EXPECT_NE(Board::Load32(Board::kVaultAddress + VaultRecord::size - 8), 0x5A5A5A5Au) << "the 128 bytes were cleared";
    }
    // The next row must begin with the device off, since a power-on while on is reported as a
    // failed check.
    PowerOffSimulatedDevice();
  }
}

// Three switches in a row: a full power-off, a restart from off, and a restart from on. Each step
// depends on the state the one before it left, above all on the shutdown reason and on the saves
// counted so far.
TEST_F(SimulatedDeviceTest, PowerOffShutsTheSystemDownAndARestartTakesTheShortForms) {
  // Static, so that the lambda can reach it without a capture; it must then be emptied for a
  // repeated run in the same process.
  static std::vector<uint32_t> depthsAtSave;
  depthsAtSave.clear();
  // The depth tells the two kinds of power-off apart: a save in a plain power-off records 0, one
  // inside a restart records 1.
  SetSaveInsertedCardsRoutine([] { depthsAtSave.push_back(RestartDepth()); });
  PowerOnSimulatedDevice();
  const RAMReference scene = NewScene();
  iCurrentScene = scene;
  const uint32_t shutdownsBefore = SceneShutdownCount();
  PowerOffSimulatedDevice();
  // A copy, so the checks below keep reading this power-off until `off` is assigned again after
  // the second restart.
  PowerOffRecord off = LastPowerOff();
  EXPECT_EQ(off.powerDowns, 2u);
  EXPECT_EQ(PowerStandIn::PowerDownCount(), 2u);
  EXPECT_TRUE(off.sceneShutDown);
  EXPECT_EQ(SceneShutdownCount(), shutdownsBefore + 1);
  EXPECT_EQ(LastSceneShutDown(), scene);
  EXPECT_TRUE(off.committed);
  EXPECT_EQ(TheVault().ShutdownReason(), kPOFF);
  EXPECT_TRUE(VaultIsValid());
  EXPECT_NE(poweringDown, 0) << "timers fire no more";
  EXPECT_TRUE(EverCalibrated());
  EXPECT_FALSE(SimulatedPowerIsOn());
  EXPECT_EQ(depthsAtSave, (std::vector<uint32_t>{0})) << "the cards are written at every power-off";

  // Off: a restart only powers on.
  const uint32_t ons = PowerOnCount();
  RestartSimulatedDevice();
  EXPECT_EQ(PowerOnCount(), ons + 1);
  EXPECT_TRUE(SimulatedPowerIsOn());
  // Still the one save of the power-off above: a restart that finds the device off has nothing to
  // write.
  EXPECT_EQ(depthsAtSave.size(), 1u) << "no power-off";
  EXPECT_EQ(PreviousShutdownReason(), kPOFF);
  EXPECT_TRUE(EverCalibrated()) << "a restart marks the calibration done";

  // On: the short power-off, and on again.
  iCurrentScene = NewScene();
  // A current scene is set again just before, so `sceneShutDown` being false shows that the
  // restart passed the scene over and not that there was none.
  RestartSimulatedDevice();
  off = LastPowerOff();
  EXPECT_EQ(off.powerDowns, 1u);
  EXPECT_FALSE(off.sceneShutDown);
  EXPECT_FALSE(off.committed);
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  // The reason found is the RSET written by the power-on before. A full power-off in between would
  // have made it POFF.
  EXPECT_EQ(PreviousShutdownReason(), kRSET) << "no \"POFF\" mark between";
  EXPECT_EQ(depthsAtSave, (std::vector<uint32_t>{0, 1}));
  EXPECT_TRUE(SimulatedPowerIsOn());
  EXPECT_EQ(RestartDepth(), 0u);
  EXPECT_FALSE(Restarting());
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
  EXPECT_FALSE(TickHeld());
}

TEST_F(SimulatedDeviceTest, AClientFailingWhenToldOfThePowerDownStillLetsTheDeviceGoOff) {
  PowerOnSimulatedDevice();
  // A client whose class is not installed, as in a damaged image: telling
  // it fails, and the failure resets the board from the host's context.
  const RAMReference client = NewScene();
  const Locator locator = Locator::Of(client);
  // Only the class bits are cleared before the new ones are put in, so the object's other flags
  // stay as they were.
  locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::classMask) | 0xFFFF0);
  PowerStandIn::RegisterForPowerEvents(client, true);
  PowerOffSimulatedDevice();
  EXPECT_FALSE(SimulatedPowerIsOn());
  // The count ends at 1 where an undisturbed full power-off reaches 2, yet the switch still ends
  // at off.
  EXPECT_EQ(LastPowerOff().powerDowns, 1u);
}

// The save routine runs in the middle of the restart, so it serves as a probe there. It lifts the
// other two guards, the power flag and the held tick, and then tries the tick and both input
// routines. Whatever still keeps them out must be the restart itself.
TEST_F(SimulatedDeviceTest, TheTickAndInputEnterNothingWhileARestartIsUnderWay) {
  static uint32_t depth;
  SetSaveInsertedCardsRoutine([] {
    depth = RestartDepth();
    SetSimulatorPowerOn(true);  // as if still on: only the restart keeps them out
    SetTickHeld(false);
    SimulatorWorld::PassMilliseconds(20);
    FeedTheAnimals();
    HandleInputs();
    // Both guards go back before the restart continues, because its power-on would report a switch
    // that is already on.
    SetSimulatorPowerOn(false);
    SetTickHeld(true);
  });
  PowerOnSimulatedDevice();
  SimulatorWorld::PassMilliseconds(20);
  SetLogSwitchByName("logActorTimings", 1);
  // Cleared only after the switch is set and the first ticks have passed, so the counts below
  // cover the restart alone.
  ClearDebugLog();
  RestartSimulatedDevice();
  // Proves that the probe ran at all; without it the two zero counts below would also hold if
  // nothing had been tried.
  EXPECT_EQ(depth, 1u);
  EXPECT_EQ(Count("FeedTheAnimals begins"), 0u);
  EXPECT_EQ(Count("HandleInputs begins"), 0u);
  SimulatorWorld::PassMilliseconds(20);
  FeedTheAnimals();
  // The counterpart of the zeros above: the same call does write its line once the restart is
  // over.
  EXPECT_EQ(Count("FeedTheAnimals begins"), 1u) << "after the restart the door is open again";
}

// Each row flips the switch towards the state it is already in. The failed check must appear in
// the log, and the call must still return with the state unchanged.
TEST_F(SimulatedDeviceTest, SwitchingOnWhileOnOrOffWhileOffIsReportedAndGoesOn) {
  struct Row {
    // The condition of the failed check as the log prints it, at the end of its line.
    const char* check;
    bool onBefore;
    void (*flip)();
    bool onAfter;
  } rows[] = {{"!gPowerIsOn", true, &PowerOnSimulatedDevice, true}, {"gPowerIsOn", false, &PowerOffSimulatedDevice, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    // Brings the device to the row's starting state. The log is cleared afterwards, so a line from
    // this switch can't pass for the one from `flip`.
    if (SimulatedPowerIsOn() != row.onBefore) TogglePower();
    ClearDebugLog();
    row.flip();
    EXPECT_TRUE(std::any_of(DebugLogLines().begin(), DebugLogLines().end(),
                            [&](const std::string& line) { return line.ends_with(row.check); }));
    EXPECT_EQ(SimulatedPowerIsOn(), row.onAfter);
  }
  // The last row leaves the device off, so this is a regular power-on and must still boot to a
  // waiting user actor.
  PowerOnSimulatedDevice();
  EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
}

// The tools' tracking of a touch, here a software reset from the user actor.
uint32_t gResetFlag = 0;
uint32_t gPostedResets = 0;
RAMReference gTarget;
// One object serves as both tool and target, so any touch leads to ResetOnTouch. The hooks are
// plain functions, which is why the flag and the target travel in globals.
void AnyTarget(RAMReference, RAMReference* tool, RAMReference* target) { *tool = *target = gTarget; }
void ResetOnTouch(RAMReference, RAMReference, RAMReference) { WellKnownReset(gResetFlag); }

// The touch runs the reset inside the user actor. The actor's world ends there and the host gets
// one posted reset, while the restart itself waits for the call further down, as from the host's
// loop. Both flags are tried, since they differ in what they do to the vault's `enteredBoot`.
TEST_F(SimulatedDeviceTest, ASoftwareResetFromAnActorEndsTheWorldAndTheLoopsRestartBootsItAgain) {
  for (uint32_t flag : {kResetClearingEnteredBoot, kResetKeepingVault}) {
    SCOPED_TRACE(flag);
    PowerOnSimulatedDevice();
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    // The bit is set beforehand so that the two resets can be told apart: one must clear it, the
    // other must leave it. The copy is read from the vault first, so the write changes no other
    // field.
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    WriteVaultFields(copy);
    gResetFlag = flag;
    gTarget = NewScene();
    gPostedResets = 0;
    gWellKnownResetOnHost = [] { ++gPostedResets; };
    SetTouchToolHooks({&AnyTarget, &ResetOnTouch});
    WindowButtonDown(20, 20, Host::kLeftButtonFlag);
    WindowButtonUp(20, 20, 0);
    // Press and release are both sent, but only one reset may be posted.
    EXPECT_EQ(gPostedResets, 1u);
    EXPECT_EQ(TheVault().Flag1(VaultRecord::enteredBoot), flag == kResetKeepingVault);
    EXPECT_TRUE(TickHeld()) << "nothing enters the world that ended";
    // The reset leaves the actor without returning through its callers, so the nesting must be
    // back at 0 before the restart can boot anew.
    EXPECT_EQ(NestingCount(), 0);
    gWellKnownResetOnHost = nullptr;
    EnterToolRoutines();
    RestartSimulatedDevice();
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    EXPECT_TRUE(SimulatorWorld::UserActorWaitsForInput());
    // The short form, as for any restart of a device that is on; the full power-off that follows
    // prepares the next flag.
    EXPECT_EQ(LastPowerOff().powerDowns, 1u);
    PowerOffSimulatedDevice();
  }
}

}  // namespace
