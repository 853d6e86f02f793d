// The software modem's port over the real soft-modem engine and the line
// drivers' stand-in: every engine command is recorded (the big-endian
// records read back word by word), the power object is a stand-in whose
// low-power mode a test sets, and the semaphores are the system's.
#include "Communications/Modems/SoftwareModem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Communications/Modems/Modem.h"
#include "Communications/SerialServers/SerialServerWorld.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "softmodem/src/Main/SoftModem.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SoftwareModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The engine's entry points, as the program that links it installs them.
const telephony::SoftModemEngine kEngine = {&SoftModemGetMemorySize, &SoftModemSetMemoryPtr, &SoftModemInit,
                                            &SoftModemCommandHandler, &SoftModemLineHandler};

using serial_world::detail::Getter;
using serial_world::detail::Natives;
using serial_world::detail::Setter;
using serial_world::detail::Sorted;

inline constexpr ClassNumber kTestPowerClass{2224};
inline constexpr ClassNumber kTestStreamClass{2223};
inline constexpr CodeWord kTestFirst = SystemCode(32460);  // to 32469

// The commands as (code, first word).
std::vector<std::pair<uint32_t, uint32_t>> gCommands;
bool gLowPower = false;

uint32_t WordAt(const uint8_t* record, uint32_t index) {
  const uint8_t* p = record + 4 * index;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

class SoftwareModemTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  SoftwareModemTest() {
    InstallModemRoutines();
    InstallSoftwareModemRoutines();
    NativeCodeTable::RegisterSystemRoutine(kTestFirst, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gLowPower ? 1 : 0;
    });
    const auto Op = [](auto operation) { return OperationNumber(operation); };
    world.classes.DefineClass(kTestPowerClass, {.precedence = {1}, .operations = {NativeEntry(Op(operation_LowPowerMode).Value(), kTestFirst)}});
    world.SetFixedWords(kTestPowerClass, 0);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.classes.DefineClass(kTestStreamClass, {.precedence = {1},
                                                 .operations = Sorted({Getter(Op(operation_State), 4),
                                                                       Setter(Op(operation_SetState), 4)})});
    world.classes.DefineClass(kModemClass,
                              {.precedence = {kTestStreamClass.Value(), 1},
                               .operations = Sorted(Natives({{Op(operation_InUse), "Modem_InUse"},
                                                             {Op(operation_SetInUse), "Modem_SetInUse"},
                                                             {Op(operation_FaxMode), "Modem_FaxMode"},
                                                             {Op(operation_SetFaxMode), "Modem_SetFaxMode"}}))});
    world.classes.DefineClass(
        kSoftwareModemClass,
        {.precedence = {kModemClass.Value(), kTestStreamClass.Value(), 1},
         .operations = Sorted(Natives({{Op(operation_OpenModemPort), "SoftwareModem_OpenModemPort"},
                                       {Op(operation_CloseModemPort), "SoftwareModem_CloseModemPort"},
                                       {Op(operation_HookControl), "SoftwareModem_HookControl"},
                                       {Op(operation_SetSerialDataFormat), "SoftwareModem_SetSerialDataFormat"},
                                       {Op(operation_SetXmtLevelAdjustment), "SoftwareModem_SetXmtLevelAdjustment"},
                                       {Op(operation_InstallSoftModemPatches), "SoftwareModem_InstallSoftModemPatches"},
                                       {Op(operation_HayesResult), "SoftwareModem_HayesResult"}}))});
    world.SetFixedWords(kSoftwareModemClass, (_SoftwareModem_fixedOffset_ + _SoftwareModem_leafSize_) / 4);
    for (RAMReference* failure : {&iServerAborted, &iCannotOpenPort, &iPortIsInUse, &iNotEnoughPowerForComms})
      *failure = Object_NewTransient(ClassNumber(1), 0);
    iPower = Object_NewTransient(kTestPowerClass, 0);
    gCommands.clear();
    gLowPower = false;
    SetSoftModemCommandRecorder([](const uint8_t* record, uint32_t) { gCommands.emplace_back(WordAt(record, 0), WordAt(record, 1)); });
    SetSoftwareModemCountryCode("+1");
    telephony::InstallSoftModemEngine(&kEngine);
    modem = Object_NewTransient(kSoftwareModemClass, 0);
    WriteWordField(modem, _SoftwareModem_xmtLevelAdjustment_fixedOffset_, 4096);
    WriteWordField(modem, _SoftwareModem_hybridDelay_fixedOffset_, 12);
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(50000));
  }
  ~SoftwareModemTest() override {
    SoftModemKill();
    SetSoftModemCommandRecorder(nullptr);
    SoftModemSetMemoryPtr(nullptr);
    telephony::InstallSoftModemEngine(nullptr);
    gSoftModemBufferPtr = kNilAddress;
    for (RAMReference* global : {&gConnectSemaphore, &gReadSemaphore, &gWriteSemaphore, &gWriteDoneSemaphore, &iPower})
      *global = nilObject;
  }
  RAMReference Open() { return Try([&] { ObjectMethod(modem.Value(), operation_OpenModemPort); }); }
  void Close() { ObjectMethod(modem.Value(), operation_CloseModemPort); }
  bool InUse() { return (ObjectMethod(modem.Value(), operation_InUse) & 0xFF) != 0; }

  RAMReference modem;
};

TEST_F(SoftwareModemTest, OpeningSetsTheEngineUpAndClosingFailsEveryWaiterAndHangsUp) {
  struct Case {
    const char* country;
    uint32_t level;
    uint32_t sent;
  };
  const Case cases[] = {{"+1", 4096, 4096}, {"+81", 4096, 3840}, {"+81", 5500, 5120}, {"+44", 5500, 5500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.country << " " << c.level);
    SetSoftwareModemCountryCode(c.country);
    WriteWordField(modem, _SoftwareModem_xmtLevelAdjustment_fixedOffset_, c.level);
    gCommands.clear();
    ASSERT_TRUE(Open().IsNil());
    EXPECT_EQ(gCommands, (std::vector<std::pair<uint32_t, uint32_t>>{{11, 0}, {17, c.sent}, {19, 12}, {0, 0}}));
    EXPECT_TRUE(InUse());
    EXPECT_TRUE(SoftModemStreamRunning());
    EXPECT_EQ(RunTelecomUntil(1000), 150u) << "the engine runs on the line";
    ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
    EXPECT_TRUE(DAAIsOffHook());

    gCommands.clear();
    Close();
    EXPECT_EQ(gCommands, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    for (RAMReference semaphore : {gConnectSemaphore, gReadSemaphore, gWriteSemaphore, gWriteDoneSemaphore})
      EXPECT_EQ(TimeoutSemaphore_Exception(semaphore), iServerAborted) << "a waiter wakes failed";
    EXPECT_FALSE(InUse());
    EXPECT_FALSE(DAAIsOffHook());
    EXPECT_FALSE(SoftModemStreamRunning());
    gCommands.clear();
    Close();
    EXPECT_TRUE(gCommands.empty()) << "closing a closed port does nothing";
  }
}

TEST_F(SoftwareModemTest, APortThatCannotOpenRaisesWhyAndStaysClosed) {
  ASSERT_TRUE(Open().IsNil());
  EXPECT_EQ(Open(), iPortIsInUse);
  Close();
  gLowPower = true;
  EXPECT_EQ(Open(), iNotEnoughPowerForComms);
  EXPECT_FALSE(InUse());
  gLowPower = false;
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
  SetSoftwareModemCountryCode("+81");
  ObjectMethod(modem.Value(), operation_SetXmtLevelAdjustment, Arguments(4000u));
  EXPECT_TRUE(gCommands.empty());
  ASSERT_TRUE(Open().IsNil());
  gCommands.clear();
  ObjectMethod(modem.Value(), operation_SetXmtLevelAdjustment, Arguments(4500u));
  EXPECT_EQ(gCommands, (std::vector<std::pair<uint32_t, uint32_t>>{{17, 4500}}));
  Close();
}

TEST_F(SoftwareModemTest, HangingUpKeepsTheTimeAndPausesAndTheHookMovesOnlyOnAChange) {
  const uint32_t commands = DAAHookCommands();
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(1u));
  const uint32_t hungUp = Now();
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(0u));
  EXPECT_EQ(ReadWordField(modem, _SoftwareModem_lastOnHookTime_fixedOffset_), hungUp);
  EXPECT_GE(Now() - hungUp, 100u) << "a pause after the hang-up";
  ObjectMethod(modem.Value(), operation_HookControl, Arguments(0u));
  EXPECT_EQ(DAAHookCommands() - commands, 2u);
}

}  // namespace
