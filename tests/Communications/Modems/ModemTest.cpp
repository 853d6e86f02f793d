// The modem base against a scripted Hayes modem: the modem's target is a
// line stand-in that answers each command (ended by CR) with the numeric
// result codes of its script, or stays silent, and on which every poll of
// what is pending lets one millisecond of the virtual clock pass, so the
// time-outs run on that clock. A small subclass records the hardware
// operations the base calls. The classes are the system's, their routines
// found by name.
#include "Communications/Modems/Modem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Communications/SerialServers/SerialServerWorld.h"
#include "ScriptedModemLine.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "SystemNumbers.h"

namespace {

using serial_world::detail::Getter;
using serial_world::detail::Natives;
using serial_world::detail::Setter;
using serial_world::detail::Sorted;

inline constexpr ClassNumber kScriptedLineClass{2090};
inline constexpr ClassNumber kRecordingModemClass{2091};
inline constexpr ClassNumber kTestAnnouncementClass{2092};
// The communication stream's level, under a test number of its own.
inline constexpr ClassNumber kTestStreamClass{2093};
// The range holds twenty codes; kTestRoutines takes the first fourteen, one per row, so up to six
// more rows fit before the range is exceeded.
inline constexpr CodeWord kTestFirst = SystemCode(25040);  // to 25059

// The line's stand-in, and the rate and format set on it.
struct ScriptedLine : ScriptedModemLine {
  uint32_t bitRate = 0;
  uint32_t format = 0;
} gLine;

// What the recording subclass was told, in order.
std::vector<std::string> gHardware;
// What the Enabled routine answers. The fixture sets it back to true, since the speaker test
// leaves it changed between cases.
bool gEnabled = true;
uint32_t gAnnounced = 0;
RAMReference gFailAt;           // the failure EnterCommandMode raises, or nil
// A failure object distinct from iServerAborted, so the disconnect test can tell which of the two
// came out of the call.
RAMReference gOtherFailure;

void Record(const std::string& what) { gHardware.push_back(what); }

using A = const ArgumentWords&;

// A row's position gives its code: the constructor registers row i under kTestFirst + i, and
// TestCode computes the same sum from the name. Rows can therefore be reordered, but a renamed row
// needs the same change in DefineModemClasses. The receiver goes unused because the state lives in
// globals, not in the objects.
const std::vector<std::pair<const char*, NativeRoutine>> kTestRoutines = {
    {"line CountReadPending", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLine.CountPending(); }},
    {"line Read",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gLine.Read(reinterpret_cast<void*>(a.words[0]), uint32_t(a.words[1])); }},
    {"line Write",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The argument words carry the buffer's address and then its length, so the bytes are taken
       // by count rather than up to a terminating zero.
       gLine.Write(reinterpret_cast<const char*>(a.words[0]), uint32_t(a.words[1]));
       return 0;
     }},
    {"line SetBitRate", [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gLine.bitRate = uint32_t(a.words[0]), 0; }},
    {"line SetSerialDataFormat",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gLine.format = uint32_t(a.words[0]), 0; }},
    {"HookControl", [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Record("HookControl " + std::to_string(a.words[0] & 0xFF)), 0; }},
    {"MonitorDCD",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Both words are recorded whole, while HookControl and SetPhoneLineMonitor keep just the
       // low byte of their argument.
       return Record("MonitorDCD " + std::to_string(a.words[0]) + " " + std::to_string(a.words[1])), 0;
     }},
    {"EnterCommandMode",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Recorded before the failure is raised, so the step appears in gHardware even when it
       // fails.
       Record("EnterCommandMode");
       if (!gFailAt.IsNil()) Fail(gFailAt);
       return 0;
     }},
    {"SetSaneState", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Record("SetSaneState"), 0; }},
    {"SetPhoneLineMonitor",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Record("SetPhoneLineMonitor " + std::to_string(a.words[0] & 0xFF)), 0; }},
    {"CloseModemPort", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Record("CloseModemPort"), 0; }},
    {"Enabled", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gEnabled ? 1 : 0; }},
    {"Announce", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ++gAnnounced, 0; }},
    {"PoweringDown", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// Turns a row's name into its code. "HookControl" is the sixth row, index 5, and so gives
// kTestFirst + 5.
CodeWord TestCode(const char* name) {
  for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
    if (std::strcmp(kTestRoutines[i].first, name) == 0) return kTestFirst + i;
  // A name that matches no row stops the fixture's construction, instead of binding an operation
  // to the wrong routine.
  throw std::logic_error(name);
}

// HardwareStream's target and state words, the first two of the object.
constexpr uint32_t kTargetOffset = 0;
// A byte offset, one 32-bit word past the target. SetState and the state checks use it on the raw
// object, and the stream class's State and SetState accessors are defined on the same offset.
constexpr uint32_t kStateOffset = 4;
constexpr uint32_t kModemWords = 13;

// Builds the class world, one scripted line and one modem whose target is that line. GoogleTest
// constructs a new fixture for each test, but the script, the records and gModemHayesID are
// globals, so the constructor has to reset them. Tests drive the modem through Send, or by calling
// Modem_ routines directly, then compare what reached gLine and gHardware.
class ModemTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // The order matters: the classes must be defined before instances of them are created, and the
  // modem must exist before its target word can be written.
  ModemTest() {
    InstallSerialServersRoutines();
    InstallPowerManagementRoutines();
    InstallModemRoutines();
    InstallCommunicationStreamRoutines();
    serial_world::DefineCanPreventSleepClass(world);
    iServerAborted = Object_NewTransient(ClassNumber(1), 0);
    for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
      NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, kTestRoutines[i].second);
    DefineModemClasses();
    // Drops script, pending bytes, recorded commands, rate and format together, so nothing a
    // previous test left can answer this one.
    gLine = {};
    gHardware.clear();
    gEnabled = true;
    gAnnounced = 0;
    gFailAt = nilObject;
    gOtherFailure = Object_NewTransient(ClassNumber(1), 0);
    // The identification is kept in a global; without this reset a value learned in one test would
    // be visible in the next.
    gModemHayesID = 0;
    // An instance of the test announcement class, so announcing that the line is in use ends up as
    // a count in gAnnounced.
    iTelephoneLineInUse = Object_NewTransient(kTestAnnouncementClass, 0);
    line = Object_NewTransient(kScriptedLineClass, 0);
    modem = Object_NewTransient(kRecordingModemClass, 0);
    // Connects the modem to the line by writing the word that the Target getter reads, without any
    // operation being run.
    WriteWordField(modem, kTargetOffset, line.Value());
    // Each test starts at 100000 ms on the virtual clock. The tests compare differences between
    // times, so none depends on this value.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  }
  ~ModemTest() override {
    // This global outlives the fixture, while the object it refers to was created for this test,
    // so the reference is dropped here.
    iTelephoneLineInUse = nilObject;
    gModemHayesID = 0;
  }

  // Goes through operation dispatch, so the recording class's overrides take part just as they do
  // when the base calls them. Booleans come back in the low byte, which is why callers mask the
  // result with 0xFF.
  ArgumentWord Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(modem.Value(), operation, arguments);
  }
  // The bytes the modem will answer to its next look at the line.
  static void Arrive(const std::string& bytes) { gLine.pending += bytes; }
  static std::vector<std::string> Commands() { return gLine.Commands(); }
  // Writes the state word directly, so a test can claim to be connected without running any
  // connection steps.
  void SetState(uint32_t state) { WriteWordField(modem, kStateOffset, state); }
  int32_t DozeCount() { return CanPreventSleep_DozeCount(modem); }

  RAMReference line;
  RAMReference modem;

 private:
  // Defines four levels: the line, the announcement, a stream level with the inherited behaviour,
  // and the modem with its recording subclass on top.
  void DefineModemClasses() {
    // Binds an operation number to a row of kTestRoutines, found by name.
    const auto Test = [](OperationNumber op, const char* name) { return NativeEntry(op.Value(), TestCode(name)); };
    world.classes.DefineClass(
        kScriptedLineClass,
        {.precedence = {1},
         .operations = Sorted({Test(OperationNumber(operation_CountReadPending), "line CountReadPending"),
                               Test(OperationNumber(operation_Read), "line Read"),
                               Test(OperationNumber(operation_Write), "line Write"),
                               Test(OperationNumber(operation_SetBitRate), "line SetBitRate"),
                               Test(OperationNumber(operation_SetSerialDataFormat), "line SetSerialDataFormat")})});
    // No words are needed, because the line's state is held in gLine.
    world.SetFixedWords(kScriptedLineClass, 0);
    world.classes.DefineClass(kTestAnnouncementClass,
                              {.precedence = {1}, .operations = {Test(kAnnounceOperation, "Announce")}});
    world.SetFixedWords(kTestAnnouncementClass, 0);
    // The stream's own level: its state and its inherited disconnect and
    // abort, and a power-event default.
    world.classes.DefineClass(
        kTestStreamClass,
        {.precedence = {1},
         .operations = Sorted(Natives({{OperationNumber(operation_Disconnect), "CommunicationStream_Disconnect"},
                                       {OperationNumber(operation_Abort), "CommunicationStream_Abort"},
                                       {OperationNumber(operation_Connected), "CommunicationStream_Connected"}}),
                              {Getter(OperationNumber(operation_Target), kTargetOffset),
                               Getter(OperationNumber(operation_State), kStateOffset),
                               Setter(OperationNumber(operation_SetState), kStateOffset),
                               Test(OperationNumber(operation_PoweringDown), "PoweringDown")})});
    // These names are looked up among the system's own routines, so the code under test is the
    // real one. The hardware operations are absent here and come from the recording subclass.
    const std::vector<std::pair<OperationNumber, const char*>> modemRow = {
        {OperationNumber(operation_DiscardPendingData), "Modem_DiscardPendingData"},
        {OperationNumber(operation_WaitForOK), "Modem_WaitForOK"},
        {OperationNumber(operation_RepeatUntilOK), "Modem_RepeatUntilOK"},
        {OperationNumber(operation_Hookswitch), "Modem_Hookswitch"},
        {OperationNumber(operation_SetHookswitch), "Modem_SetHookswitch"},
        {OperationNumber(operation_Volume), "Modem_Volume"},
        {OperationNumber(operation_SetVolume), "Modem_SetVolume"},
        {OperationNumber(operation_HayesResult), "Modem_HayesResult"},
        {OperationNumber(operation_WaitForQuiet), "Modem_WaitForQuiet"},
        {OperationNumber(operation_ReleaseDoze), "Modem_ReleaseDoze"},
        {OperationNumber(operation_Disconnect), "Modem_Disconnect"},
        {OperationNumber(operation_WaitForChar), "Modem_WaitForChar"},
        {OperationNumber(operation_Abort), "Modem_Abort"},
        {OperationNumber(operation_InUse), "Modem_InUse"},
        {OperationNumber(operation_SetInUse), "Modem_SetInUse"},
        {OperationNumber(operation_LowPower), "Modem_LowPower"},
        {OperationNumber(operation_CarrierChanged), "Modem_CarrierChanged"},
        {OperationNumber(operation_CanConnect), "Modem_CanConnect"},
        {OperationNumber(operation_PoweringDown), "Modem_PoweringDown"},
        {OperationNumber(operation_MainBatteryIsLow), "Modem_MainBatteryIsLow"},
        {OperationNumber(operation_WriteModemCommand), "Modem_WriteModemCommand"}};
    // Both modem classes must be given the same offset, since the routines defined for the base
    // work on instances of the subclass.
    const MixinFieldsOffset sleepCounts{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset};
    // The 2093 here and in the next class is kTestStreamClass written as a literal; changing the
    // constant means changing both lists.
    world.classes.DefineClass(kModemClass, {.precedence = {2093, 1}, .operations = Sorted(Natives(modemRow)),
                                            .mixinOffsets = {sleepCounts}});
    world.classes.DefineClass(
        kRecordingModemClass,
        {.precedence = {118, 2093, 1},
         .operations = Sorted({Test(OperationNumber(operation_HookControl), "HookControl"),
                               Test(OperationNumber(operation_MonitorDCD), "MonitorDCD"),
                               Test(OperationNumber(operation_EnterCommandMode), "EnterCommandMode"),
                               Test(OperationNumber(operation_SetSaneState), "SetSaneState"),
                               Test(OperationNumber(operation_SetPhoneLineMonitor), "SetPhoneLineMonitor"),
                               Test(OperationNumber(operation_CloseModemPort), "CloseModemPort"),
                               Test(OperationNumber(operation_Enabled), "Enabled")}),
         .mixinOffsets = {sleepCounts}});
    // Instances are created from the recording class, so it is the one that needs the size of the
    // object.
    world.SetFixedWords(kRecordingModemClass, kModemWords);
  }
};

TEST_F(ModemTest, ResultCodesAreNumbersEndedByACarriageReturnOrACommaAndAnythingElseIsMinusOne) {
  struct Case {
    const char* bytes;
    int32_t code;
  };
  // In "4x0" the x discards the 4 already read, leaving 0. In ",\r7\r" the first two separators
  // have no digits before them and are skipped. 32767 is the largest code accepted; the 32768 row
  // also lacks a terminator, and the time it takes is not checked.
  const Case cases[] = {
      {"\r\n3\r", 3}, {"12,", 12}, {"32767\r", 32767}, {"32768", -1}, {"4x0\r", 0}, {",\r7\r", 7}, {"\r\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    // A case may leave bytes unread, and they would be taken as the start of the next case's code.
    gLine.pending.clear();
    Arrive(c.bytes);
    const uint32_t start = Now();
    EXPECT_EQ(int32_t(Send(OperationNumber(operation_HayesResult), Arguments(500u))), c.code);
    if (c.code == -1 && std::string(c.bytes) == "\r\n") {
      EXPECT_GE(Now() - start, 500u) << "silence ends at the deadline";
      // The ten milliseconds of slack allow for polls, each of which moves the clock by one.
      EXPECT_LT(Now() - start, 510u);
    }
  }
}

TEST_F(ModemTest, TheModemsIdentificationIsAskedOnceAndASilentModemIsAskedThreeTimesASecondApart) {
  // V0 asks a Hayes modem for numeric result codes, the form HayesResult reads. The identification
  // arrives in that same form, digits ended by CR.
  gLine.answers = {{"ATE0V0X4 \r", "0\r"}, {"ATI0 \r", "\r\n247\r"}};
  EXPECT_EQ(Modem_GetModemID(modem, 9600), 247);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"ATE0V0X4 \r", "ATI0 \r"}));
  EXPECT_EQ(gLine.bitRate, 9600u);
  EXPECT_EQ(gLine.format, 0x218u);
  EXPECT_EQ(gModemHayesID, 247);
  // With a rate of 0 the kept identification is returned. The call at 9600 further down asks again
  // although 55 is already kept.
  EXPECT_EQ(Modem_GetModemID(modem, 0), 247);
  EXPECT_EQ(gLine.commands.size(), 2u) << "the kept answer, without asking";

  // An empty script leaves the line silent, so the first command is never acknowledged and ATI0 is
  // not reached.
  gLine = {};
  gModemHayesID = 55;
  EXPECT_EQ(Modem_GetModemID(modem, 9600), 55);
  ASSERT_EQ(Commands(), (std::vector<std::string>(3, "ATE0V0X4 \r")));
  // The second member of a recorded command is its time; three attempts give two gaps to check.
  for (size_t i = 1; i < 3; ++i) {
    const uint32_t apart = gLine.commands[i].second - gLine.commands[i - 1].second;
    EXPECT_GE(apart, 1000u);
    EXPECT_LT(apart, 1010u);
  }
  EXPECT_EQ(gModemHayesID, 55);
}

TEST_F(ModemTest, TheSpeakerLevelIsSentOnlyWhenItChangesWhileEnabledAndNotConnected) {
  gLine.answers = {{"ATL0\r", "0\r"}, {"ATL1\r", "0\r"}, {"ATL2\r", "0\r"}, {"ATL3\r", "0\r"}};
  struct Case {
    uint32_t volume;
    bool enabled;
    bool connected;
    const char* sent;  // "" for nothing
  };
  // The rows share one modem and depend on their order: 50 and 60 send nothing because 47 already
  // set level 2. The rows with 80 disabled and 13 connected send nothing either, yet the volume
  // itself is still stored.
  const Case cases[] = {
      {80, true, false, "ATL3\r"}, {13, true, false, "ATL0\r"}, {14, true, false, "ATL1\r"},
      {47, true, false, "ATL2\r"}, {50, true, false, ""},       {60, true, false, ""},
      {80, false, false, ""},      {13, true, true, ""},        {100, true, false, "ATL3\r"},
      {0, true, false, "ATL0\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    gEnabled = c.enabled;
    SetState(c.connected ? kStreamConnected : kStreamDisconnected);
    gLine.commands.clear();
    Send(OperationNumber(operation_SetVolume), Arguments(c.volume));
    EXPECT_EQ(Send(OperationNumber(operation_Volume)), c.volume);
    EXPECT_EQ(Commands(), std::string(c.sent).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
  }
  // Each pair sits on the two sides of a threshold: the level rises at 14, 47 and 80.
  for (const auto& [volume, level] : std::vector<std::pair<uint32_t, uint32_t>>{{13, 0}, {14, 1}, {46, 1}, {47, 2}, {79, 2}, {80, 3}})
    EXPECT_EQ(ModemSpeakerLevel(volume), level) << volume;
}

TEST_F(ModemTest, ALineInUseRefusesToConnectAndAnnouncesItOnlyWhenAsked) {
  // The argument asks for an announcement, but with the line free none is made; the count checked
  // below covers this call too.
  EXPECT_TRUE(Send(OperationNumber(operation_CanConnect), Arguments(1u)) & 0xFF);
  Send(OperationNumber(operation_SetInUse), Arguments(1u));
  EXPECT_FALSE(Send(OperationNumber(operation_CanConnect), Arguments(0u)) & 0xFF);
  EXPECT_EQ(gAnnounced, 0u);
  EXPECT_FALSE(Send(OperationNumber(operation_CanConnect), Arguments(1u)) & 0xFF);
  EXPECT_EQ(gAnnounced, 1u);
}

TEST_F(ModemTest, DisconnectRunsItsStepsInOrderAndAlwaysClosesThePortAndGivesTheDozeHoldBack) {
  const std::vector<std::string> all = {"MonitorDCD 0 0", "EnterCommandMode", "SetSaneState", "SetPhoneLineMonitor 0",
                                        "CloseModemPort"};
  // SetSaneState is missing because the failure is raised in the step before it. The last two
  // steps still run, so they are cleanup that a failure does not skip.
  const std::vector<std::string> cut = {"MonitorDCD 0 0", "EnterCommandMode", "SetPhoneLineMonitor 0", "CloseModemPort"};
  struct Case {
    const char* what;
    RAMReference* failure;  // raised by EnterCommandMode; null for none
    const std::vector<std::string>* steps;
    bool raised;
  };
  // An abort by the server is absorbed by Disconnect, while a different failure is passed on to
  // the caller once the cleanup has run.
  const Case cases[] = {
      {"in order", nullptr, &all, false},
      {"aborted midway", &iServerAborted, &cut, false},
      {"another failure midway", &gOtherFailure, &cut, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gHardware.clear();
    gFailAt = c.failure ? *c.failure : nilObject;
    // The previous case left the modem disconnected, so the state is set again for each one.
    SetState(kStreamConnected);
    const RAMReference failure = Try([&] { Send(OperationNumber(operation_Disconnect)); });
    EXPECT_EQ(failure, c.raised ? gOtherFailure : nilObject);
    EXPECT_EQ(gHardware, *c.steps);
    EXPECT_EQ(ReadWordField(modem, kStateOffset), kStreamDisconnected);
    // The test takes no hold itself, so zero means that the holds Disconnect takes and releases
    // balance, also when a failure cuts it short.
    EXPECT_EQ(DozeCount(), 0) << "the doze hold given back";
  }
}

TEST_F(ModemTest, PowerEventsAbortAConnectedModemAndPutItOnHook) {
  Send(OperationNumber(operation_SetHookswitch), Arguments(1u));
  EXPECT_EQ(gHardware, (std::vector<std::string>{"HookControl 1"}));
  Send(OperationNumber(operation_SetHookswitch), Arguments(1u));
  EXPECT_EQ(gHardware.size(), 1u) << "no change, no hook control";
  gHardware.clear();
  SetState(kStreamConnected);
  Send(OperationNumber(operation_PoweringDown));
  // The five steps of an uninterrupted disconnect come first, and the hook is released after the
  // port is closed.
  EXPECT_EQ(gHardware, (std::vector<std::string>{"MonitorDCD 0 0", "EnterCommandMode", "SetSaneState",
                                                 "SetPhoneLineMonitor 0", "CloseModemPort", "HookControl 0"}));
  // The end state is aborted, unlike the disconnected state that a plain Disconnect leaves.
  EXPECT_EQ(ReadWordField(modem, kStateOffset), kStreamAborted);

  gHardware.clear();
  Send(OperationNumber(operation_MainBatteryIsLow));
  EXPECT_TRUE(Send(OperationNumber(operation_LowPower)) & 0xFF);
  EXPECT_TRUE(gHardware.empty()) << "not connected and on hook already";
}

TEST_F(ModemTest, ACommandIsRetriedThreeTimesAndWhatIsLeftIsDropped) {
  // Code 4 is an answer but not OK, so it counts as a failed attempt just as silence would.
  gLine.answers = {{"AT\r", "4\r"}};
  EXPECT_FALSE(Modem_RepeatUntilOK(modem, "AT\r"));
  EXPECT_EQ(Commands().size(), 3u);
  gLine = {};
  // One command gets two OKs. The first ends the retries, and the second must not stay behind to
  // be taken for the answer to a later command.
  gLine.answers = {{"AT\r", "0\r\n0\r"}};
  EXPECT_TRUE(Modem_RepeatUntilOK(modem, "AT\r"));
  EXPECT_EQ(Commands().size(), 1u);
  EXPECT_TRUE(gLine.pending.empty()) << "the second OK dropped";
  // The hex escape ends at z, which is not a hex digit; a letter from a to f there would become
  // part of the character.
  Arrive("ab\x11z");
  EXPECT_TRUE(Send(OperationNumber(operation_WaitForChar), Arguments(uint32_t('\x11'), 100u)) & 0xFF);
  // The characters before the match and the match itself are consumed, and what follows stays on
  // the line.
  EXPECT_EQ(gLine.pending, "z");
  EXPECT_FALSE(Send(OperationNumber(operation_WaitForChar), Arguments(uint32_t('q'), 100u)) & 0xFF);
}

}  // namespace
