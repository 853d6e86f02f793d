// The power supply at register level: the supply bits, the card supplies'
// codes and settling waits, the adapter and cover edges with the emergency
// shutdown when neither is left, and the completion that reports them.
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/CommonShutdown.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

using namespace power_supply;

// Drives the power supply routines against the board's registers and checks the bits, event flags,
// reports and shutdowns that result. The PowerSupplyTest cases run inside a server world, where an
// edge handler notes an event and queues a completion, and the completion passes each change to a
// status routine that fills gReports. The PowerSupplyEmergencyTest cases need no world: they run
// code until the board loses power, restart it and look at what was left behind. Register
// contents, event flags and installed routines are shared state, so the tests set what they depend
// on and put back the routines they replace.
Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Controller(offset), value); }
// The two inputs have opposite senses: the adapter bit is set when attached, the cover bit when
// removed. Each write replaces the whole register, so other bits in it become 0.
void SetSupply(bool adapter, bool cover) {
  Write(Board::kPowerControlRegister, adapter ? Board::kAdapterAttachedBit : 0);
  Write(Board::kIoControlRegister, cover ? 0 : Board::kBatteryCoverRemovedBit);
}
uint32_t Enabled() { return Read(Board::kInterrupt5EnableRegister); }
uint32_t Latched() { return Read(Board::kInterrupt5StatusRegister); }
// The four edges share the interrupt 5 registers with other sources, such as the power lost bit,
// so comparisons are masked with this.
constexpr uint32_t kEdges = kAdapterAttachedEdge | kAdapterRemovedEdge | kCoverRemovedEdge | kCoverAttachedEdge;

// One call of the status routine: cover is 1 for the battery cover and 0 for the adapter, attached
// is its state, and now is the tick time passed along.
struct Report {
  uint32_t cover, attached, now;
  bool operator==(const Report&) const = default;
};
std::vector<Report> gReports;
constexpr CodeWord kReportCode = SystemCode(22098);

class PowerSupplyTest : public ::testing::Test, public server_world::ServerWorld {
 protected:
  // Installs the recording status routine and clears the event flags and the output register, so
  // supply bits or events from an earlier test cannot show up in this one.
  PowerSupplyTest() {
    InstallPowerManagementRoutines();
    gReports.clear();
    NativeCodeTable::RegisterSystemRoutine(kReportCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gReports.push_back({uint32_t(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2])});
      return 0;
    });
    SetStatusChangedRoutine(TransitionVector{kReportCode, 0});
    SetPowerSupplyEventFlags(0);
    Write(OstraRegister::kMfioDataOutput, 0);
  }
  // The routine is held outside the fixture, so it is removed here to stop later code from
  // reporting into this list.
  ~PowerSupplyTest() override { SetStatusChangedRoutine({}); }
};

TEST_F(PowerSupplyTest, TheChargerReadsOffWithoutTheAdapterWhateverItsBitHolds) {
  struct Case {
    uint32_t mode;
    bool adapter;
    bool bit, enabled;
  };
  // Modes 1 and 2 set the charger bit, 0 and 3 clear it. In the last two cases the bit is set but
  // the adapter is absent, so the reading must be off although the register says on.
  for (const Case c : {Case{1, true, true, true}, Case{2, true, true, true}, Case{0, true, false, false},
                       Case{3, true, false, false}, Case{2, false, true, false}, Case{1, false, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.adapter);
    SetSupply(c.adapter, true);
    SetBatteryChargerEnabled(c.mode);
    EXPECT_EQ((Read(OstraRegister::kMfioDataOutput) & kChargerBit) != 0, c.bit);
    EXPECT_EQ(BatteryChargerEnabled(), c.enabled);
  }
}

TEST_F(PowerSupplyTest, TheBacklightAndPeripheralBusBitsAndTheirReadings) {
  SetLCDVccBacklightLevel(0x320000);
  EXPECT_EQ(Read(OstraRegister::kMfioDataOutput), kBacklightBit);
  EXPECT_EQ(VccLCDBacklightLevel(), kFullBacklight) << "any level is full on";
  // The bus supply bit works in reverse, and the backlight bit set earlier must survive the
  // change.
  SetVccOrvikBusEnabled(false);
  EXPECT_FALSE(VccOrvikBusEnabled());
  EXPECT_EQ(Read(OstraRegister::kMfioDataOutput), kBacklightBit | kPeripheralBusSupplyOffBit) << "off is the bit set";
  SetVccOrvikBusEnabled(true);
  SetLCDVccBacklightLevel(0);
  EXPECT_TRUE(VccOrvikBusEnabled());
  EXPECT_EQ(VccLCDBacklightLevel(), 0u);
  EXPECT_EQ(Read(OstraRegister::kMfioDataOutput), 0u);
}

// The LCD supply's level is inverted on platform type 2: whichever the
// platform, the reading answers what the switch last asked for.
TEST_F(PowerSupplyTest, TheLCDSupplyReadsAsItWasSwitchedOnEitherPlatformsLevel) {
  struct Case {
    uint32_t platform;
    bool on;
    uint32_t bit;
  };
  // The platform type belongs to the board, not the fixture, so it is saved here and put back
  // after the loop.
  const uint32_t platform = Board::PlatformType();
  for (const Case c : {Case{3, true, kLcdSupplyBit}, Case{3, false, 0}, Case{6, true, kLcdSupplyBit},
                       Case{2, true, 0}, Case{2, false, kLcdSupplyBit}}) {
    SCOPED_TRACE(testing::Message() << "platform " << c.platform << (c.on ? " on" : " off"));
    Board::SetPlatformType(c.platform);
    // Starts with the supply bit opposite to the expected one, so a switch that wrote nothing
    // would fail. For platform 2 switched on, the bit starts set and must end clear, while the
    // backlight bit stays.
    Write(OstraRegister::kMfioDataOutput, (c.bit ^ kLcdSupplyBit) | kBacklightBit);
    SetVccLCDEnabled(c.on);
    EXPECT_EQ(Read(OstraRegister::kMfioDataOutput), c.bit | kBacklightBit) << "only bit 17 moves";
    EXPECT_EQ(VccLCDEnabled(), c.on);
  }
  Board::SetPlatformType(platform);
}

TEST_F(PowerSupplyTest, CardSupplyCodesSetTheSlotsFieldsAndWaitUnlessBit31IsSet) {
  struct Case {
    const char* what;
    bool vpp;
    uint32_t code;
    uint16_t field;  // the slot's bits 4-7 after the request, from 0x50 (Vcc 1, Vpp as Vcc)
    uint32_t waited;
  };
  // Bits 6-7 hold the Vcc field and bits 4-5 the Vpp field. From 0x50, Vcc 2 gives 10 and 01,
  // which is 0x90, and Vpp 3 gives 01 and 10, which is 0x60. Bit 31 of the code only suppresses
  // the wait. Vcc off and the unknown codes do not wait either, whereas Vpp off does.
  const Case cases[] = {
      {"Vcc 2", false, 2, 0x90, 5},
      {"Vcc 1 without the wait", false, 0x80000001, 0x50, 0},
      {"Vcc off", false, 0, 0x10, 0},
      {"Vcc code 3 changes nothing", false, 3, 0x50, 0},
      {"Vpp 3", true, 3, 0x60, 50},
      {"Vpp 4 without the wait", true, 0x80000004, 0x70, 0},
      {"Vpp 2 is as Vcc", true, 2, 0x50, 50},
      {"Vpp off", true, 0, 0x40, 50},
      {"Vpp code 5 changes nothing", true, 5, 0x50, 0},
  };
  const Address slot2 = Board::kCardSlotModule2 + Board::kCardSlotIoDataOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bits 8-11 are set beforehand to show that a request touches only the four supply bits.
    Board::StoreRegister16(slot2, 0x0F50);
    const uint32_t before = Now();
    if (c.vpp) {
      SetCardVppPowerSupply(2, c.code);
    } else {
      SetCardVccPowerSupply(2, c.code);
    }
    EXPECT_EQ(Board::LoadRegister16(slot2), 0x0F00 | c.field) << "the other bits stay";
    // A wait may run longer than asked, so it has a lower bound only. Where none is expected the
    // ticks must not move at all, which relies on time standing still unless something waits.
    EXPECT_GE(Now() - before, c.waited);
    if (c.waited == 0) {
      EXPECT_EQ(Now(), before);
    }
  }
  const Address slot1 = Board::kCardSlotModule1 + Board::kCardSlotIoDataOut;
  Board::StoreRegister16(slot1, 0);
  // Slots 3 and 0 are outside the two that exist, and the request must not fall through to slot 1.
  SetCardVccPowerSupply(3, 1);
  SetCardVccPowerSupply(0, 1);
  EXPECT_EQ(Board::LoadRegister16(slot1), 0) << "no such slot";
}

TEST_F(PowerSupplyTest, TheVoltagesReadBackFromTheFields) {
  struct Case {
    uint16_t field;
    uint32_t operating, programming;
  };
  // Vpp field 1 means the same as Vcc, so it reads 1 in 0x50 but 2 in 0x90; fields 2 and 3 read as
  // codes 3 and 4. The programming reading does not need Vcc on, as 0x30 shows, and Vcc field 3 in
  // 0xC0 reads as 0.
  for (const Case c : {Case{0x00, 0, 0}, Case{0x40, 1, 0}, Case{0x50, 1, 1}, Case{0x90, 2, 2}, Case{0xA0, 2, 3},
                       Case{0xB0, 2, 4}, Case{0x30, 0, 4}, Case{0xC0, 0, 0}}) {
    SCOPED_TRACE(c.field);
    Board::StoreRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataOut, c.field);
    EXPECT_EQ(CardOperatingVoltage(1), c.operating);
    EXPECT_EQ(CardProgrammingVoltage(1), c.programming);
  }
  EXPECT_EQ(CardOperatingVoltage(7), 0u);
}

TEST_F(PowerSupplyTest, EachEdgeDisarmsItselfArmsTheOppositeAndNotesItsEvent) {
  struct Case {
    const char* what;
    void (*handler)(uint32_t);
    bool adapter, cover;  // after the edge
    uint32_t latched;     // before it
    uint32_t enabled;     // the four edges' enables after it, from all four armed
    uint32_t latchedAfter;
    uint16_t flagsBefore, flags;
  };
  // Every case leaves either the adapter or the cover in place, because with neither the handler
  // would cut the power. A new event replaces the opposite one of its own pair and keeps the other
  // pair's: cover attached plus adapter attached becomes cover removed plus adapter attached. The
  // adapter handlers clear only the opposite latch and leave their own, while the cover handlers
  // leave none.
  const Case cases[] = {
      {"adapter attached", &ACAdapterAttachedInterrupt, true, false, kAdapterAttachedEdge | kAdapterRemovedEdge,
       kAdapterRemovedEdge | kCoverRemovedEdge | kCoverAttachedEdge, kAdapterAttachedEdge, 0, kAdapterAttachedEvent},
      {"adapter removed", &ACAdapterRemovedInterrupt, false, true, kAdapterRemovedEdge | kAdapterAttachedEdge,
       kAdapterAttachedEdge | kCoverRemovedEdge | kCoverAttachedEdge, kAdapterRemovedEdge, kCoverAttachedEvent,
       kCoverAttachedEvent | kAdapterRemovedEvent},
      {"cover removed", &BatteryCoverRemovedInterrupt, true, false, kCoverRemovedEdge | kCoverAttachedEdge,
       kAdapterAttachedEdge | kAdapterRemovedEdge | kCoverAttachedEdge, 0, kCoverAttachedEvent | kAdapterAttachedEvent,
       kCoverRemovedEvent | kAdapterAttachedEvent},
      {"cover attached", &BatteryCoverAttachedInterrupt, false, true, kCoverAttachedEdge,
       kAdapterAttachedEdge | kAdapterRemovedEdge | kCoverRemovedEdge, 0, kCoverRemovedEvent, kCoverAttachedEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Board::kInterrupt5EnableRegister, 0);
    // Status bits are cleared by writing ones, so only the edges latched below are present when
    // the handler runs.
    Write(Board::kInterrupt5StatusRegister, 0xFFFFFFFF);
    SetSupply(c.adapter, c.cover);
    Board::LatchInterrupt(Board::kInterrupt5StatusRegister, c.latched);
    // Armed with interrupts masked, so that nothing is taken before the handler runs.
    const ProcessorModeBits mode = SetSupervisorMode();
    MaskAllInterrupts();
    Write(Board::kInterrupt5EnableRegister, kEdges);
    SetPowerSupplyEventFlags(c.flagsBefore);
    c.handler(0);
    Write(Board::kInterrupt5EnableRegister, Enabled() & kEdges);
    EXPECT_EQ(Enabled() & kEdges, c.enabled);
    EXPECT_EQ(Latched() & kEdges, c.latchedAfter);
    EXPECT_EQ(PowerSupplyEventFlags(), c.flags);
    EXPECT_FALSE(runSoonQueue.Empty()) << "the completion runs soon";
    // Disarmed before the mode is restored, so no edge can be taken once interrupts are allowed
    // again.
    Write(Board::kInterrupt5EnableRegister, 0);
    RestoreMode(mode);
    gReports.clear();
    // Runs the queued completion, which must use up the event flags and make at least one report.
    Semaphore_CheckPendingRun(false);
    EXPECT_EQ(PowerSupplyEventFlags(), 0);
    EXPECT_FALSE(gReports.empty());
  }
}

TEST_F(PowerSupplyTest, TheCompletionReportsTheCoverThenTheAdapterWithTheirStateNow) {
  struct Case {
    uint16_t flags;
    bool adapter, cover;
    std::vector<Report> reports;
  };
  const uint32_t now = Now();
  // With both kinds of event pending the cover is reported first. An event only selects which
  // supply is reported; whether it is attached is read from the registers.
  const Case cases[] = {
      {0, true, true, {}},
      {kCoverRemovedEvent, true, false, {{1, 0, now}}},
      {kAdapterAttachedEvent | kCoverAttachedEvent, true, true, {{1, 1, now}, {0, 1, now}}},
      {kAdapterRemovedEvent, false, true, {{0, 0, now}}},
      {kAdapterAttachedEvent, false, true, {{0, 0, now}}},  // the state now, not the event's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SetSupply(c.adapter, c.cover);
    SetPowerSupplyEventFlags(c.flags);
    gReports.clear();
    // Called directly instead of through the run-soon queue, so the flags set above are its only
    // input. The single time read before the loop is valid for each case only while the ticks
    // stand still.
    PowerSupplyCompletionProc();
    EXPECT_EQ(gReports, c.reports);
    EXPECT_EQ(PowerSupplyEventFlags(), 0);
  }
}

TEST_F(PowerSupplyTest, ArmingWaitsForTheEdgesThatCanComeNext) {
  struct Case {
    bool adapter, cover;
    uint32_t armed;
  };
  // Each pair arms the edge that leaves its present state: an attached adapter can only be removed
  // next, and a missing cover can only be put back.
  for (const Case c : {Case{true, true, kAdapterRemovedEdge | kCoverRemovedEdge},
                       Case{false, true, kAdapterAttachedEdge | kCoverRemovedEdge},
                       Case{true, false, kAdapterRemovedEdge | kCoverAttachedEdge},
                       Case{false, false, kAdapterAttachedEdge | kCoverAttachedEdge}}) {
    SCOPED_TRACE(testing::Message() << c.adapter << " " << c.cover);
    Write(Board::kInterrupt5EnableRegister, 0);
    SetSupply(c.adapter, c.cover);
    SetPowerSupplyEventFlags(kAdapterRemovedEvent);
    const ProcessorModeBits mode = SetSupervisorMode();
    MaskAllInterrupts();
    Write(Board::kInterrupt5EnableRegister, kEdges);
    // Stale edges from before arming. With no adapter and the cover on, these are the very two
    // that get armed, and left latched they would be taken at once as new changes.
    Board::LatchInterrupt(Board::kInterrupt5StatusRegister, kAdapterAttachedEdge | kCoverRemovedEdge);
    ArmPowerSupplyEdges();
    // Masked again so that the checks hold whatever interrupt state the arming routine leaves
    // behind.
    MaskAllInterrupts();
    EXPECT_EQ(Enabled() & kEdges, c.armed);
    EXPECT_EQ(Latched() & kEdges, 0u) << "both pairs' old edges cleared";
    EXPECT_EQ(PowerSupplyEventFlags(), 0);
    Write(Board::kInterrupt5EnableRegister, 0);
    RestoreMode(mode);
  }
}

// Without a world: the emergency shutdown cuts the power before the handler
// gets as far as the run-soon queue.
TEST(PowerSupplyEmergencyTest, LosingTheLastSupplyShutsDownWithTheEmergencyReason) {
  InstallPowerManagementRoutines();
  struct Case {
    const char* what;
    void (*handler)(uint32_t);
    bool adapter, cover;
    bool routineInstalled;
    uint32_t latched = 0;  // interrupt5's status before the handler
  };
  // The first three cases have neither supply left. The third also runs with no shutdown routine
  // installed and must still end with the same reason. The last has both supplies present, so the
  // power lost bit alone brings the shutdown.
  const Case cases[] = {
      {"adapter removed with the cover off", &ACAdapterRemovedInterrupt, false, false, true},
      {"cover removed with no adapter", &BatteryCoverRemovedInterrupt, false, false, true},
      {"cover removed with no adapter, before the class set the routine", &BatteryCoverRemovedInterrupt, false,
       false, false},
      {"the power lost once the class took its transitions", &PwrOKTransition, true, true, true, kPowerLostBit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::PowerOnBoard();
    if (c.routineInstalled) {
      InstallPowerSupplyShutdownRoutine();
    } else {
      SetShutdownRoutine({});
    }
    SetSupply(c.adapter, c.cover);
    // A different reason is stored first, so finding the emergency reason afterwards proves that
    // the handler wrote it.
    EarlySetShutdownReason(FourCharacterCode("SLEE"));
    if (c.latched != 0) Board::LatchInterrupt(Board::kInterrupt5StatusRegister, c.latched);
    // The handler is expected not to return: the run ends when the board loses power. The reason
    // is then read from the vault after a restart, which shows that it was saved before the cut.
    EXPECT_EQ(Board::RunUntilStopped([&] { c.handler(0); }), Board::BoardStop::kPowerLoss);
    Board::RestartBoard();
    VaultRecord vault = VaultWorkingCopy();
    ReadVaultFields(vault);
    EXPECT_EQ(vault.ShutdownReason(), kEmergencyShutdown);
  }
  // The shutdown routine and the board outlive the test, so both are reset for whatever runs next.
  SetShutdownRoutine({});
  Board::RestartBoard();
}

// Every shutdown goes in through the vault's hook when the vault is valid
// and holds one; a damaged vault's hook is not trusted. Either way the
// power is cut (a hook that comes back is followed by the shutdown).
TEST(PowerSupplyEmergencyTest, TheCommonShutdownIsEnteredThroughTheVaultsHookOnlyInAValidVault) {
  static std::vector<Address> called;
  // Replaces the code that would jump to the hook with one that notes its address and returns. The
  // hook value can therefore be an arbitrary number, and control comes back as from a hook that
  // declines to shut down. The list is static so that a lambda without captures can reach it.
  ExceptionServer::SetTransitionVectorCaller([](Address vector) { called.push_back(vector); });
  struct Case {
    const char* what;
    uint32_t hook;
    bool damaged;
    bool hookCalled;
  };
  const Case cases[] = {
      {"no hook", 0, false, false},
      {"a hook in a valid vault", 0x40001000, false, true},
      {"a hook in a damaged vault", 0x40001000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::PowerOnBoard();
    VaultRecord vault = VaultWorkingCopy();
    // The fields are read before the hook is changed, so writing the record back keeps the other
    // fields and leaves a valid vault.
    ReadVaultFields(vault);
    vault.SetCommonShutdownHook(c.hook);
    WriteVaultFields(vault);
    ASSERT_TRUE(VaultIsValid());
    // Flips one bit after the valid write. The hook was stored all the same, so only the failed
    // validity check can keep it from being called.
    if (c.damaged) Board::Store32(Board::kVaultAddress, Board::Load32(Board::kVaultAddress) ^ 1);
    called.clear();
    // Power loss is expected in all three cases, including the one where the hook is called and
    // returns.
    EXPECT_EQ(Board::RunUntilStopped([] { CallCommonShutdown(); }), Board::BoardStop::kPowerLoss);
    EXPECT_EQ(called, c.hookCalled ? std::vector<Address>{Address(c.hook)} : std::vector<Address>{});
    Board::RestartBoard();
  }
  // The caller is global, so the real one is put back for later tests.
  ExceptionServer::SetTransitionVectorCaller(&CallTransitionVectorAt);
}

}  // namespace
