// The software modem's port over the real soft-modem engine and the line
// drivers' stand-in (SoftwareModemWorld.h): every engine command is
// recorded, the power object is a stand-in whose low-power mode a test
// sets, and the semaphores are the system's.
#include "SoftwareModemWorld.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using softmodem_world::gModemWorld;

// The commands as (code, first word).
std::vector<std::pair<uint32_t, uint32_t>> Pairs() {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  // A command without words is listed with 0, so {0, 0} does not tell an empty command from one
  // whose first word is 0.
  for (const auto& c : gModemWorld.commands) pairs.emplace_back(c.code, c.words.empty() ? 0 : c.words[0]);
  return pairs;
}

class SoftwareModemTest : public softmodem_world::SoftwareModemWorld {};

TEST_F(SoftwareModemTest, OpeningSetsTheEngineUpAndClosingFailsEveryWaiterAndHangsUp) {
  struct Case {
    const char* country;
    uint32_t level;
    uint32_t sent;
  };
  // For Japan 4096 - 256 = 3840 is sent, and 5500 - 256 = 5244 is cut to 5120; the other
  // countries' levels pass unchanged.
  const Case cases[] = {{"+1", 4096, 4096}, {"+81", 4096, 3840}, {"+81", 5500, 5120}, {"+44", 5500, 5500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << " " << c.level);
    // Country and level are set before opening because the level command is among those that Open
    // sends.
    SetSoftwareModemCountryCode(c.country);
    WriteWordField(modem, _SoftwareModem_xmtLevelAdjustment_fixedOffset_, c.level);
    gModemWorld.commands.clear();
    ASSERT_TRUE(Open().IsNil());
    // The order is checked as well as the content.
    EXPECT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 0}, {17, c.sent}, {19, 12}, {0, 0}}));
    EXPECT_TRUE(InUse());
    EXPECT_TRUE(SoftModemStreamRunning());
    EXPECT_EQ(RunTelecomUntil(1000), 150u) << "the engine runs on the line";
    // Taken off the hook so that the check after Close shows a real hang-up.
    ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
    EXPECT_TRUE(DAAIsOffHook());

    gModemWorld.commands.clear();
    Close();
    EXPECT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    // The four semaphores are failed whether or not somebody waits on them. The next row opens the
    // port again, so opening has to work after this state.
    for (RAMReference semaphore : {gConnectSemaphore, gReadSemaphore, gWriteSemaphore, gWriteDoneSemaphore})
      EXPECT_EQ(TimeoutSemaphore_Exception(semaphore), iServerAborted) << "a waiter wakes failed";
    EXPECT_FALSE(InUse());
    EXPECT_FALSE(DAAIsOffHook());
    EXPECT_FALSE(SoftModemStreamRunning());
    gModemWorld.commands.clear();
    Close();
    EXPECT_TRUE(gModemWorld.commands.empty()) << "closing a closed port does nothing";
  }
}

TEST_F(SoftwareModemTest, APortThatCannotOpenRaisesWhyAndStaysClosed) {
  ASSERT_TRUE(Open().IsNil());
  EXPECT_EQ(Open(), iPortIsInUse);
  Close();
  gModemWorld.lowPower = true;
  EXPECT_EQ(Open(), iNotEnoughPowerForComms);
  // The refusal must give the port back; if it stayed marked in use, later opens would fail for
  // the wrong reason.
  EXPECT_FALSE(InUse());
  // Power is restored so that the next failure can only come from the stream.
  gModemWorld.lowPower = false;
  // The test takes the stream itself, which makes the engine's start inside Open fail.
  ASSERT_EQ(SoftModemSpawn(), 0) << "the stream already taken";
  EXPECT_EQ(Open(), iCannotOpenPort);
  EXPECT_FALSE(InUse());
}

TEST_F(SoftwareModemTest, TheFormatSetsTheFramingAndTheLinkLayerOnlyWhenAsynchronous) {
  struct Case {
    uint32_t format;
    uint32_t linkLayer;
    uint32_t framing;
    uint32_t features;  // the link layer's features afterwards
  };
  // The last two rows share a format and differ in link layer: with 2 the framing 0x14 is copied
  // into the features, with 4 they keep the 0x77 put there beforehand.
  const Case cases[] = {{0x218, 2, 3, 3}, {0x28, 2, 0x1B, 0x1B}, {0x41, 2, 0x14, 0x14}, {0x41, 4, 0x14, 0x77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    WriteWordField(modem, _SoftwareModem_dataLinkLayerType_fixedOffset_, c.linkLayer);
    WriteWordField(modem, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_, 0x77);
    ObjectMethod(modem.Value(), operation_SetSerialDataFormat, Arguments(c.format));
    EXPECT_EQ(ReadWordField(modem, _SoftwareModem_asyncFraming_fixedOffset_), c.framing);
    EXPECT_EQ(ReadWordField(modem, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_), c.features);
  }
  EXPECT_EQ(ObjectMethod(modem.Value(), operation_HayesResult, Arguments(1000u)) & 0xFFFF, 0xFFFFu);
}

TEST_F(SoftwareModemTest, TheTransmitLevelGoesToTheEngineUnchangedOnlyWhileOpen) {
  // Japan is chosen because its reduction would show: 4500 would become 4244 if the level were
  // adjusted on this path as it is on opening.
  SetSoftwareModemCountryCode("+81");
  ObjectMethod(modem.Value(), operation_SetXmtLevelAdjustment, Arguments(4000u));
  EXPECT_TRUE(gModemWorld.commands.empty());
  ASSERT_TRUE(Open().IsNil());
  // Open sends a level command of its own, which must not be counted with the one below.
  gModemWorld.commands.clear();
  ObjectMethod(modem.Value(), operation_SetXmtLevelAdjustment, Arguments(4500u));
  EXPECT_EQ(Pairs(), (std::vector<std::pair<uint32_t, uint32_t>>{{17, 4500}}));
  Close();
}

TEST_F(SoftwareModemTest, HangingUpKeepsTheTimeAndPausesAndTheHookMovesOnlyOnAChange) {
  const uint32_t commands = DAAHookCommands();
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
  const uint32_t hungUp = Now();
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(0u));
  // The recorded time is that of the hang-up itself, taken before the pause and not after it.
  EXPECT_EQ(ReadWordField(modem, _SoftwareModem_lastOnHookTime_fixedOffset_), hungUp);
  EXPECT_GE(Now() - hungUp, 100u) << "a pause after the hang-up";
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(0u));
  // Four calls, two movements: the repeated off-hook and the repeated on-hook send nothing to the
  // line.
  EXPECT_EQ(DAAHookCommands() - commands, 2u);
}

TEST_F(SoftwareModemTest, ReinitialisingTheClassReadiesTheModemAndMakesItTheSystemsUnlessAnotherIsEnabled) {
  struct Case {
    const char* what;
    bool otherModem;
    bool otherEnabled;
    bool becomesIModem;
  };
  const Case cases[] = {{"no modem", false, false, true},
                        {"a disabled modem", true, false, true},
                        {"an enabled modem", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gModemWorld.enabled.clear();
    const RAMReference other = Object_NewTransient(kSoftwareModemClass, 0);
    iModem = c.otherModem ? other : nilObject;
    if (c.otherEnabled) gModemWorld.enabled.push_back(other.Value());
    // Cleared so that finding them set afterwards proves that the reinitialisation made them; the
    // same goes for the engine's block.
    gConnectSemaphore = gReadSemaphore = gWriteSemaphore = gWriteDoneSemaphore = nilObject;
    gSoftModemBufferPtr = kNilAddress;
    // A non-zero mark, so that the 0 expected later has to be written.
    WriteWordField(modem, _SoftwareModem_lastOnHookTime_fixedOffset_, 1234);
    ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
    // Without this the later on-hook check could pass on a hook that never moved.
    ASSERT_TRUE(DAAIsOffHook());
    SoftwareModem_ReinitializeClass();
    EXPECT_EQ(iModem == modem, c.becomesIModem);
    EXPECT_TRUE(gModemWorld.hasHardware);
    // The modem is enabled in each row, even where another one stays the system's.
    EXPECT_TRUE(std::find(gModemWorld.enabled.begin(), gModemWorld.enabled.end(), modem.Value()) != gModemWorld.enabled.end());
    EXPECT_FALSE(InUse());
    EXPECT_FALSE(DAAIsOffHook());
    EXPECT_EQ(ReadWordField(modem, _SoftwareModem_lastOnHookTime_fixedOffset_), 0u);
    EXPECT_NE(gSoftModemBufferPtr.Value(), 0u) << "the engine's block";
    for (RAMReference semaphore : {gConnectSemaphore, gReadSemaphore, gWriteSemaphore, gWriteDoneSemaphore})
      EXPECT_FALSE(semaphore.IsNil());
    // Opening uses what was just rebuilt, which shows more than the separate checks that the
    // pieces exist.
    ASSERT_TRUE(Open().IsNil()) << "the modem opens after it";
    Close();
  }
}

}  // namespace
