/*
 * Checks the order and the conditions of the device-independent boot, from the first stage to the
 * high boot. The first group replaces the object runtime's start-up, the early logo and the high
 * boot with recorders that append to one event list, and compares that list with the expected
 * sequence. The instant-on group adds a world with objects, so that resuming can be seen as an
 * exception reaching an open frame. The last group boots the system image cold, powers it off in
 * an orderly way and boots it again warm. Vault contents and board registers are set before each
 * boot, because they decide which path it takes.
 */
#include "Boot/DeviceIndependent/Boot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "DeviceBoot.h"

namespace {

// The offset counts from the start of the system controller's register block, not from address 0.
void WriteController(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// What the boot did, in order: each stage it set, the early logo, the
// object runtime's start-up and the high boot.
struct Event {
  std::string what;
  uint32_t value = 0;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.what << "(" << e.value << ")"; }

// The list is shared by all tests in the program and outlives each of them, so a test must clear
// it before it boots.
std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

// The state the object runtime's start-up finds when it is called.
struct AtStartUp {
  Address mainRAM;
  uint32_t mainRAMSize = 0;
  // The stage and the counter flag start at values that the tests do not expect, so a start-up
  // that was never called cannot pass for a correct one.
  SystemBringupStage stage = SystemBringupStage::kFull;
  Address tryStack, tryStackEnd, checkpoint;
  uint64_t clockTicks = 0;
  bool counterHeld = true;
  uint32_t cardSlotStatus = 0;
  uint32_t platform = 0, core = 0;
  Address dynamicRAMEnd;
};
AtStartUp& SeenAtStartUp() {
  static AtStartUp seen;
  return seen;
}
// Whether the recording start-up finds that memory cannot be trusted.
bool& RuntimeClearsWarmFlag() {
  static bool clears = false;
  return clears;
}

void RecordingInitObjectRuntime(Address mainRAM, uint32_t mainRAMSize, uint8_t* warmBoot) {
  // The flag is recorded as it came in, before the last line may clear it.
  Events().push_back({"InitObjectRuntime", *warmBoot});
  // The values are matched to the fields of AtStartUp by position, so the two lists must keep the
  // same order.
  SeenAtStartUp() = {mainRAM,
                     mainRAMSize,
                     BringupStage::SystemStage(),
                     currentExceptionStackPtr,
                     currentExceptionStackRight,
                     currentCheckpoint,
                     Board::ClockTicks(),
                     Board::ClockCounterHeldInReset(),
                     CardSlotStatusFlags(),
                     platformType,
                     processorCoreIdentifier,
                     dynamicRAMEnd};
  // The boot passes the flag by pointer and hands on what it finds there afterwards, so clearing
  // it here turns the high boot's argument to 0.
  if (RuntimeClearsWarmFlag()) *warmBoot = 0;
}
void RecordingHiBoot(uint8_t warmBoot) { Events().push_back({"HiBoot", warmBoot}); }
void RecordingBootLogo(uint32_t reason) { Events().push_back({"BootLogo", reason}); }
void RecordingStage(SystemBringupStage stage) { Events().push_back({"Stage", uint32_t(stage)}); }

// The vault as the last shutdown left it.
void SetVault(uint32_t reason, bool everBooted, bool canPreserveTransient = false, bool reEnteredBoot = false) {
  // Only the four fields set below change. The rest are read from the vault and written back as
  // they were.
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetShutdownReason(reason);
  copy.SetFlag2(VaultRecord::everBooted, everBooted);
  copy.SetFlag2(VaultRecord::canPreserveTransient, canPreserveTransient);
  copy.SetFlag1(VaultRecord::reEnteredBoot, reEnteredBoot);
  WriteVaultFields(copy);
}

constexpr uint32_t kPOFF = FourCharacterCode("POFF");
constexpr uint32_t kSLEE = FourCharacterCode("SLEE");

// The boot's steps around a recording start-up, on a board with nothing
// else running.
class DeviceIndependentBootTest : public ::testing::Test {
 protected:
  DeviceIndependentBootTest() {
    Board::PowerOnBoard();
    Board::ResetBoardDescription();
    ResetCardSlotStandIn();
    Events().clear();
    RuntimeClearsWarmFlag() = false;
    // The hooks and the stage watcher are process-wide, so the destructor has to remove them, or a
    // later test's boot would still call these recorders.
    gHiBoot = &RecordingHiBoot;
    gDrawEarlyBootLogo = &RecordingBootLogo;
    BringupStage::WatchSystemStages(&RecordingStage);
  }
  ~DeviceIndependentBootTest() override {
    BringupStage::WatchSystemStages(nullptr);
    gHiBoot = nullptr;
    gDrawEarlyBootLogo = nullptr;
    Board::ResetBoardDescription();
    ResetCardSlotStandIn();
    Board::RestartBoard();
  }

  // Runs the real boot sequence, with the recording function in place of the object runtime's
  // start-up.
  static void Boot() { DeviceIndependentBootWith(&RecordingInitObjectRuntime); }
};

// A boot is warm only when the vault is valid, the device has booted before and a shutdown reason
// is recorded. If any one of the three is missing, the boot is cold, as the first three cases and
// the damaged vault show.
TEST_F(DeviceIndependentBootTest, WarmOrColdDecidesTheCounterResetTheEarlyLogoAndTheFlagsHandedOn) {
  struct Case {
    const char* what;
    uint32_t reason;
    bool everBooted;
    bool damageVault;
    bool runtimeClearsWarm;
    bool warm;
  };
  const Case cases[] = {
      {"a cleared vault", 0, false, false, false, false},
      {"ever booted but no reason recorded", 0, true, false, false, false},
      {"a reason but never booted", kPOFF, false, false, false, false},
      {"ever booted after a power-off", kPOFF, true, false, false, true},
      {"ever booted after a sleep", kSLEE, true, false, false, true},
      {"ever booted after a restart", FourCharacterCode("RSET"), true, false, false, true},
      {"a vault whose checksum fails", kPOFF, true, true, false, false},
      {"warm, but the runtime cannot trust memory", kPOFF, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::PowerOnBoard();
    Events().clear();
    SetVault(c.reason, c.everBooted);
    // Writing to the vault's memory directly goes around WriteVaultFields, so the stored checksum
    // no longer matches the contents.
    if (c.damageVault) Board::Store32(Board::kVaultAddress + VaultRecord::stateOffset, 1);
    RuntimeClearsWarmFlag() = c.runtimeClearsWarm;
    // The value needs more than 32 bits, so a warm boot that kept only the low word of the counter
    // would be noticed.
    const uint64_t ticksBefore = 0x0123456789;
    Board::SetClockTicks(ticksBefore);
    SetCardSlotStatusFlags(0x8C05);  // frozen for a card, and the slots' own bits
    // Asked before the boot runs, while the vault is still as the case set it up.
    EXPECT_EQ(IsWarmBoot(), c.warm);

    Boot();

    std::vector<Event> expected = {{"Stage", uint32_t(SystemBringupStage::kInitial)}};
    // The early logo comes before the runtime's start-up, so it follows the boot's first decision
    // even if the runtime later clears the flag. In the last case the events are BootLogo,
    // InitObjectRuntime(1) and then HiBoot(0).
    if (c.warm) expected.push_back({"BootLogo", c.reason});
    expected.push_back({"InitObjectRuntime", c.warm});
    expected.push_back({"HiBoot", c.warm && !c.runtimeClearsWarm});
    EXPECT_EQ(Events(), expected);
    // The counter was reset, and let go, on a cold boot only; the card
    // slots' status goes with it.
    const AtStartUp& seen = SeenAtStartUp();
    // The recorder's default is true, so this shows that the counter was running by the time the
    // start-up was called.
    EXPECT_FALSE(seen.counterHeld);
    if (c.warm) {
      EXPECT_EQ(seen.clockTicks, ticksBefore);
      EXPECT_EQ(seen.cardSlotStatus, 0x8C05u);
    } else {
      EXPECT_EQ(seen.clockTicks, 0u);
      EXPECT_EQ(seen.cardSlotStatus, 0u);
    }
  }
}

TEST_F(DeviceIndependentBootTest, TheStartUpFindsTheGlobalsTheTryStackAndMainRAMReady) {
  Board::SetPlatformType(2);
  Board::SetProcessorCoreIdentifier(0x00A10710);
  SetVault(kPOFF, true);
  Boot();
  const AtStartUp& seen = SeenAtStartUp();
  EXPECT_EQ(seen.stage, SystemBringupStage::kInitial);
  EXPECT_EQ(seen.platform, 2u);
  EXPECT_EQ(seen.core, 0x00A10710u);
  // The platform set on the board is also what the public query answers after the boot.
  EXPECT_EQ(WhichPlatform(), 2u);
  // An empty try stack of 1,760 bytes: twenty frames.
  EXPECT_EQ(seen.tryStack, Board::kBootTryStackAddress);
  // 1,760 bytes divided by twenty frames makes 88 bytes a frame.
  EXPECT_EQ(seen.tryStackEnd - seen.tryStack, 1760u);
  // The checkpoint lies at the stack's low end, so nothing has been pushed yet.
  EXPECT_EQ(seen.checkpoint, seen.tryStack);
  EXPECT_EQ(seen.mainRAM, Board::kMainRAM.base);
  EXPECT_EQ(seen.mainRAMSize, Board::AddressSpace::MainRAMSize());
  EXPECT_EQ(seen.dynamicRAMEnd, Board::kMainRAM.base + Board::AddressSpace::MainRAMSize());
}

TEST_F(DeviceIndependentBootTest, MainRAMIsUsedFromTheNextMultipleOf256) {
  const Address end = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize();
  // Offsets from the main RAM window's start, which lies on a boundary.
  struct Case {
    uint32_t reportedStart;
    uint32_t start;
  };
  static_assert(Board::kMainRAM.base.Value() % 256 == 0);
  // Rounding goes up and leaves a boundary as it is: 0x100 stays 0x100, while 0x101 becomes 0x200.
  for (Case c : {Case{0, 0}, Case{0x5, 0x100}, Case{0xFF, 0x100}, Case{0x100, 0x100}, Case{0x101, 0x200}}) {
    SCOPED_TRACE(c.reportedStart);
    const Address start = Board::kMainRAM.base + c.start;
    Board::SetReportedMainRAMStart(Board::kMainRAM.base + c.reportedStart);
    Boot();
    EXPECT_EQ(SeenAtStartUp().mainRAM, start);
    // The end of main RAM stays fixed, so the bytes skipped at the start come off the size. A
    // reported start of 0x5 costs 0x100 bytes.
    EXPECT_EQ(SeenAtStartUp().mainRAMSize, end - start);
    EXPECT_EQ(SeenAtStartUp().dynamicRAMEnd, end);
  }
  // A start past the end leaves nothing, not a wrapped size.
  Board::SetReportedMainRAMStart(end + 5);
  // Here the start lies beyond the end, and a plain unsigned subtraction would give a size close
  // to 4 GB.
  EXPECT_EQ(BootMainRAM().size, 0u);
}

TEST_F(DeviceIndependentBootTest, APowerCheckThatFailsShutsTheDeviceDownBeforeTheTryStackOrTheRuntime) {
  struct Case {
    bool checkAsked;
    bool powerGood;
    bool shutsDown;
  };
  // Only a requested check with the power-good bit clear shuts the device down. Without the
  // request, bad power does not stop the boot.
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}, Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "check " << c.checkAsked << ", power good " << c.powerGood);
    Board::PowerOnBoard();
    Events().clear();
    Board::SetPlatformType(1);
    Board::SetClockTicks(5000);
    WriteController(Board::kIoControlRegister, c.checkAsked ? Board::kPowerCheckRequestedBit | 0x1 : 0x1);
    // The failing case sets another bit of the same register, so a test for a nonzero register
    // would wrongly report good power.
    WriteController(Board::kPowerControlRegister, c.powerGood ? Board::kPowerGoodBit : Board::kWakeConditionBit);
    EXPECT_EQ(PowerTooLowToBoot(), c.shutsDown);
    // A shutdown does not return to its caller, so the boot runs inside a harness that reports how
    // it stopped.
    const Board::BoardStop stop = Board::RunUntilStopped(&Boot);
    if (c.shutsDown) {
      EXPECT_EQ(stop, Board::BoardStop::kPowerLoss);
      // The stage is the only event, so neither the runtime's start-up nor the high boot was
      // reached.
      EXPECT_EQ(Events(), (std::vector<Event>{{"Stage", uint32_t(SystemBringupStage::kInitial)}}));
      EXPECT_EQ(platformType, 1u);          // the globals came first
      EXPECT_EQ(Board::ClockTicks(), 0u);   // and the cold boot's counter reset
      EXPECT_TRUE(currentExceptionStackPtr.IsNil());  // the try stack did not
    } else {
      EXPECT_EQ(stop, Board::BoardStop::kReturned);
      // The three events are the stage, the start-up and the high boot. A fourth, the early logo,
      // would mean a warm boot.
      ASSERT_EQ(Events().size(), 3u);
      EXPECT_EQ(Events()[2].what, "HiBoot");
    }
    // Each case needs a fresh board. The first one boots fully and sets up a try stack, which must
    // be gone before the second checks that the pointer is nil.
    Board::RestartBoard();
  }
}

TEST_F(DeviceIndependentBootTest, WithoutAHighBootTheBootEndsOnceTheRuntimeIsUp) {
  gHiBoot = nullptr;
  Boot();
  // The start-up is the last event and Boot has returned, so a nil high boot hook is skipped and
  // not called.
  EXPECT_EQ(Events().back().what, "InitObjectRuntime");
}

TEST_F(DeviceIndependentBootTest, TheCacheRoutinesRestoreTheModeTheyFound) {
  // Both interrupt states are tried, because a routine that simply unmasked interrupts on its way
  // out would pass the unmasked case.
  for (bool masked : {false, true}) {
    ProcessorModeBits before = SetSupervisorMode();
    if (masked) MaskAllInterrupts();
    ProcessorModeBits mode = CurrentProcessorMode();
    FlushInstructionCache();
    InvalidateInstructionCacheLine(Board::kMainRAM.base);
    FlushDataCache();
    EXPECT_EQ(CurrentProcessorMode(), mode);
    // Puts back the mode from before this pass, so that the masked pass leaves nothing behind.
    RestoreMode(before);
  }
}

// Instant-on ---------------------------------------------------------------------------------

// A world with objects, so that the warm-start exception is one; the frame
// the sleep operation saved stands as a CatchException frame.
class InstantOnTest : public ::testing::Test {
 protected:
  InstantOnTest() {
    Board::PowerOnBoard();
    Board::ResetBoardDescription();
    ResetCardSlotStandIn();
    // The world is built here and not as a plain member, because members are constructed before
    // this body runs and the board must be powered on first.
    classes_.emplace();
    classes_->EnterLinkedSystemClasses();
    // PerformInstantOnIfPossible resumes by throwing this object, so it must exist before a test
    // calls it.
    iWarmStartException = classes_->World().NewObject(kTestExceptionClass, 8);
  }
  ~InstantOnTest() override {
    // The world goes before the board restarts, in the reverse of the order in which they were set
    // up.
    classes_.reset();
    Board::ResetBoardDescription();
    ResetCardSlotStandIn();
    Board::RestartBoard();
  }

  // Whether the instant-on check resumed (the saved frame took the
  // exception) or returned for the full boot.
  static bool Resumes() {
    bool returned = false;
    // The lambda runs with a frame open. On a resume the exception leaves it before the flag is
    // set, and CatchException returns the object. Otherwise the call comes back, the flag is set
    // and nothing was caught.
    RAMReference caught = CatchException(iWarmStartException, [&] {
      PerformInstantOnIfPossible();
      returned = true;
    });
    // Exactly one of the two must hold. Returning and also throwing, or doing neither, would make
    // the answer below meaningless.
    EXPECT_NE(returned, caught == iWarmStartException);
    return !returned;
  }

  std::optional<ClassWorldFixture> classes_;
};

TEST_F(InstantOnTest, OnlyASleepOrPowerOffThatKeptItsStateWithNothingChangedResumes) {
  struct Case {
    const char* what;
    uint32_t reason;
    bool canPreserveTransient;
    bool reEnteredBoot;
    bool optionButton;
    bool cardsChanged;
    bool damageVault;
    bool resumes;
  };
  // The first two rows are the ones that resume. Each later row changes a single condition from
  // one of them, so a failure points to the condition that was ignored.
  const Case cases[] = {
      {"power-off, state kept", kPOFF, true, false, false, false, false, true},
      {"sleep, state kept", kSLEE, true, false, false, false, false, true},
      {"a restart", FourCharacterCode("RSET"), true, false, false, false, false, false},
      {"no reason", 0, true, false, false, false, false, false},
      {"transient state not kept", kPOFF, false, false, false, false, false, false},
      {"the boot was re-entered", kSLEE, true, true, false, false, false, false},
      {"the option button held", kSLEE, true, false, true, false, false, false},
      {"a card exchanged", kPOFF, true, false, false, true, false, false},
      {"an invalid vault", kPOFF, true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetVault(c.reason, true, c.canPreserveTransient, c.reEnteredBoot);
    // Overwriting one field in place makes the vault fail its validity check, although its reason
    // and flags still allow a resume.
    if (c.damageVault) Board::Store32(Board::kVaultAddress + VaultRecord::uspOffset, 4);
    Board::SetOptionButtonDown(c.optionButton);
    SetCardsChangedSinceShutdown(c.cardsChanged);
    // The decision is checked by itself first and then through what the instant-on check really
    // does, so the two cannot drift apart.
    EXPECT_EQ(CanResumeFromSleep(), c.resumes);
    EXPECT_EQ(Resumes(), c.resumes);
    // The frame must be closed on both paths. One left open would take the exceptions of the next
    // case.
    EXPECT_EQ(OpenTryFrameCount(), 0u);
  }
}

TEST_F(InstantOnTest, WithNoFrameToTakeItOrNoExceptionBoundTheFullBootFollows) {
  SetVault(kSLEE, true, true);
  // The vault allows a resume here, so only the absent frame keeps the next call from throwing.
  ASSERT_TRUE(CanResumeFromSleep());
  ASSERT_EQ(OpenTryFrameCount(), 0u);
  EXPECT_NO_THROW(PerformInstantOnIfPossible());  // nothing saved a frame
  // Now a frame is open through Try but there is no exception to throw, so the check must return
  // and Try must report nil.
  iWarmStartException = nilObject;
  bool returned = false;
  EXPECT_EQ(Try([&] {
              PerformInstantOnIfPossible();
              returned = true;
            }),
            nilObject);
  EXPECT_TRUE(returned);
}

// The whole boot over the system image -----------------------------------------------------

// The high boot as the boot tests need it: it records the warm flag and, on
// a cold boot, marks the vault as booted (the high boot's own last step).
std::vector<uint8_t>& HiBoots() {
  static std::vector<uint8_t> boots;
  return boots;
}
void MarkingHiBoot(uint8_t warmBoot) {
  HiBoots().push_back(warmBoot);
  // Without this mark the vault would still say that the device had never booted, and the boot
  // after the power-off would be cold again.
  device_boot::MarkBootedAfterAColdBoot(warmBoot);
}

class DeviceIndependentBootOfTheImageTest : public ::testing::TestWithParam<BootImage> {};
// Gives each instance the image's name as its suffix in place of a bare index.
std::string ImageName(const ::testing::TestParamInfo<BootImage>& info) { return BootImageName(info.param); }
INSTANTIATE_TEST_SUITE_P(Images, DeviceIndependentBootOfTheImageTest,
                         ::testing::Values(BootImage::kLinked), ImageName);

TEST_P(DeviceIndependentBootOfTheImageTest, TheImageBootsColdAndThenWarmAfterAPowerOff) {
  BootWorld world(GetParam());
  Board::ResetBoardDescription();
  HiBoots().clear();
  // The event list still holds what earlier tests recorded, and the check after the first boot
  // expects it to be empty.
  Events().clear();
  gHiBoot = &MarkingHiBoot;
  gDrawEarlyBootLogo = &RecordingBootLogo;
  Board::RebootHarness harness(&device_boot::BootTheDevice);

  harness.PowerOn();
  // One high boot with the flag 0, so the first start was cold.
  EXPECT_EQ(HiBoots(), std::vector<uint8_t>{0});
  EXPECT_TRUE(Events().empty());  // no early logo on a cold boot
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kLocatorsCompacted);
  EXPECT_TRUE(TheVault().Flag2(VaultRecord::everBooted));
  ASSERT_FALSE(MainRAMHeap().IsNil());

  // A kept object, then an orderly power-off.
  RAMReference kept = Object_NewNear(kObjectListClass, VolumeRoster(mainRAMVolumeRoster).VolumeCluster(), 0);
  ASSERT_FALSE(kept.IsNil());
  // The heap's shutdown state and the vault's reason are both set before the reset, as a power-off
  // in good order would leave them.
  MainRAMHeap().SetVolumeShutdownState(kScheduledShutdown);
  SetShutdownReason(kPOFF);
  // Far above what a freshly reset counter would show, so the later comparison can tell a kept
  // counter from a cleared one.
  Board::SetClockTicks(900000);
  // The reset ends the running code, and the harness then boots the device a second time before
  // Run returns.
  EXPECT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);

  // The list was not cleared in between, so it shows the cold boot's 0 followed by the warm boot's
  // 1.
  EXPECT_EQ(HiBoots(), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(Events(), (std::vector<Event>{Event{"BootLogo", kPOFF}}));
  EXPECT_GE(Board::ClockTicks(), 900000u);  // a warm boot keeps the counter
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kLocatorsCompacted);
  // The same reference must still lead to an object of the same class in RAM, which shows that the
  // heap was kept and not built anew.
  EXPECT_EQ(Locator::Of(kept).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(Locator::Of(kept).FlagsAndClass() & Locator::classMask, kObjectListClass.Value());
  EXPECT_EQ(harness.BootCount(), 2u);

  // The compatibility intrinsics of the image accept any call.
  EXPECT_EQ(Intrinsic(kCheckVersionIntrinsic, 0x0201, Arguments(1, 2, 3)), 0u);
  EXPECT_EQ(Intrinsic(kCheckPlatformIntrinsic), 0u);

  // This suite has no fixture destructor to remove the hooks, so the test does it itself.
  gHiBoot = nullptr;
  gDrawEarlyBootLogo = nullptr;
}

}  // namespace
