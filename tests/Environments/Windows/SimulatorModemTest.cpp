// The simulator's Hayes modem on the host's serial server, over a
// pseudo-terminal: the server is the system's SerialServerWindows on the
// slave, the far end a scripted Hayes and class 1 modem on the master. The
// far end answers on the test's thread whenever the driver finds the line
// idle (before any virtual time passes), so what the modem says is there in
// time and a silent modem lets the driver's time-outs run on the virtual
// clock. The modem classes are the system's, their routines found by name.
#include "Environments/Windows/SimulatorModem.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "Communications/Modems/Modem.h"
#include "Communications/SerialServers/SerialServerWorld.h"
#include "Environments/Windows/HardwareModem.h"
#include "Environments/Windows/HardwareModemFax.h"
#include "Environments/Windows/HostLinePoll.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Platform/Board/SystemControllerClock.h"
#include "TestSupport/PseudoTerminal.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "SystemNumbers.h"

// Has to stand before the include that follows, because a macro is only seen by the text after it.
#define TAVEL_GENERATED_HEADER "Modem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

extern RAMReference iAccidental911Warning;
extern RAMReference iAccidental911WarningText;

namespace {

using serial_world::detail::Getter;
using serial_world::detail::Natives;
using serial_world::detail::Setter;
using serial_world::detail::Sorted;
using testsupport::PseudoTerminal;

// Two classes made up for the tests: one takes the place of the stream below the modem, the other
// receives the announcement of a refused emergency call.
inline constexpr ClassNumber kTestStreamClass{2220};
inline constexpr ClassNumber kTestAnnouncementClass{2221};
// The routines of kTestRoutines take codes from here upwards, one for each entry, so the table may
// not grow beyond twenty.
inline constexpr CodeWord kTestFirst = SystemCode(32400);  // to 32419

const std::string kOK = "\r\nOK\r\n";
const std::string kConnect = "\r\nCONNECT\r\n";
const std::string kDleEtx = "\x10\x03";

// The far end: a Hayes modem that answers each command (ended by CR, or
// the escape "+++") with the bytes its script gives, and after a CONNECT
// to a class 1 transmit command takes the data up to DLE ETX, answering
// what `afterData` gives.
struct ScriptedHayesModem {
  // Not owned; the fixture points it at its own terminal.
  PseudoTerminal* pty = nullptr;
  // Keyed by the whole command with its carriage return and any space before it, so "ATE0V1 \r"
  // and "ATE0V1\r" are different commands. One without an entry is recorded but gets no answer,
  // and this is how the tests make the modem silent.
  std::map<std::string, std::string> answers;
  std::string afterData = kOK;
  std::string received;               // every byte that came
  std::vector<std::string> commands;  // the commands, in order
  std::string data;                   // the class 1 data as sent (doubled)
  // The command being collected; it is emptied as soon as the command is complete, answered or
  // not.
  std::string partial;
  bool inData = false;

  // Takes all that is waiting and returns. The zero time-out keeps it from blocking, which matters
  // because the driver calls it through the idle hook on the same thread that would have to write
  // the next bytes.
  void Pump() {
    char bytes[4096];
    pollfd fd{pty->Master(), POLLIN, 0};
    while (::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0) {
      const ssize_t n = ::read(pty->Master(), bytes, sizeof bytes);
      if (n <= 0) return;
      for (ssize_t i = 0; i < n; ++i) Take(bytes[i]);
    }
  }
  // Works byte by byte, so it makes no difference how the driver's writes were cut up. A byte
  // belongs either to the data of a fax transmission or to a command, and `inData` decides which.
  void Take(char byte) {
    received += byte;
    if (inData) {
      data += byte;
      // DLE ETX ends the data only if its DLE is not the second of a pair; otherwise a data byte
      // 0x10 followed by 0x03 would end the page too early.
      if (data.size() >= 2 && data.ends_with(kDleEtx) && !Doubled()) {
        inData = false;
        pty->Send(afterData);
      }
      return;
    }
    partial += byte;
    // The escape has no carriage return, so it counts as complete as soon as the three plus signs
    // are all there is.
    if (byte != '\r' && partial != "+++") return;
    commands.push_back(partial);
    if (const auto answer = answers.find(partial); answer != answers.end()) {
      pty->Send(answer->second);
      // Only the plain CONNECT to a transmit command opens the data phase. After an error the
      // following bytes are commands again, and AT+FTS, which merely waits, never opens it.
      inData = (partial.starts_with("AT+FTH") || partial.starts_with("AT+FTM")) && answer->second == kConnect;
    }
    partial.clear();
  }
  // Whether the data's closing DLE is the second of a doubled pair.
  bool Doubled() const {
    size_t dles = 0;
    // Counts the DLEs directly before the closing one; the first byte looked at is the third from
    // the end. 10 10 03 has one before it, so the pair is data and the transfer goes on. 10 10 10
    // 03 has two, a full pair, so the last DLE is free to end it. The caller has made sure of at
    // least two bytes, without which the subtraction would wrap around.
    for (size_t i = data.size() - 2; i-- > 0 && data[i] == '\x10';) ++dles;
    return dles % 2 == 1;
  }
};

// The idle hook is a lambda without captures and finds the far end through this pointer. The
// fixture sets it before the hook and clears it after the hook is gone.
ScriptedHayesModem* gFarEnd = nullptr;
uint32_t gAnnounced = 0;
// What the modem is told when it asks for the dialing settings. With these values its dial
// commands begin with ATDT and its settings command holds S11=200.
struct Settings {
  uint32_t dialingMethod = 1;
  uint32_t dialingSpeed = 0;
} gSettings;

using A = const ArgumentWords&;
// An entry's position makes its code: the fixture registers entry i as kTestFirst + i, and
// TestCode computes the same sum. Entries can thus be reordered freely, as long as both go on
// using this one table.
const std::vector<std::pair<const char*, NativeRoutine>> kTestRoutines = {
    {"DialingMethod", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSettings.dialingMethod; }},
    {"DialingSpeed", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSettings.dialingSpeed; }},
    {"Announce", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ++gAnnounced, 0; }},
    {"Nothing", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};
CodeWord TestCode(const char* name) {
  for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
    if (std::string(kTestRoutines[i].first) == name) return kTestFirst + i;
  // A misspelt name stops the test while the classes are being defined, where a wrong code would
  // only show at the first call.
  throw std::logic_error(name);
}

// Places of the fields in an object of the test's stream class. DefineClasses binds the target and
// state accessors to these offsets, and the read and write rates to 8 and 12, so the four words
// may not overlap.
constexpr uint32_t kTargetOffset = 0;
constexpr uint32_t kStateOffset = 4;
constexpr uint32_t kVolumeOffset = _Modem_volume_fixedOffset_;

// A request goes from the modem object to the server in its target field, through the terminal's
// slave side, and is picked up by the far end when the driver idles. Answers come back the same
// way. Tests therefore set `answers` first, send an operation, and then look at its result and at
// what arrived.
class SimulatorModemTest : public ::testing::Test, public serial_world::SerialServerWorld {
 protected:
  // The order is binding: the routines are registered before the classes that name them, the
  // classes exist before their objects, and the far end and the line's name are in place before
  // the port is opened. The modem comes last, since it needs the server as its target.
  SimulatorModemTest() {
    InstallModemRoutines();
    InstallHardwareStreamRoutines();
    InstallHardwareModemRoutines();
    InstallSimulatorModemRoutines();
    for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
      NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, kTestRoutines[i].second);
    DefineClasses();
    for (RAMReference* failure : {&iCannotOpenPort, &iCommHardwareError})
      *failure = Object_NewTransient(ClassNumber(1), 0);
    iAccidental911Warning = Object_NewTransient(kTestAnnouncementClass, 0);
    gAnnounced = 0;
    gSettings = {};
    // The driver keeps this state outside the modem object, so it would carry over from the test
    // before.
    TheHardwareModemState() = {};
    farEnd.pty = &pty;
    gFarEnd = &farEnd;
    SetLineIdleHook([] { gFarEnd->Pump(); });
    // Gives the virtual clock a fixed starting point; the time-outs below are measured as
    // differences from it.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
    SetHostSerialLineName(0, pty.SlavePath());
    server = NewHostSerialServer(0);
    Call(server, OperationNumber(operation_OpenSerialPort));
    modem = Object_NewTransient(kSimulatorModemClass, 0);
    WriteWordField(modem, kTargetOffset, server.Value());
    // The volume of 50 is what makes the settings command contain L2 in the tests that don't
    // choose a volume.
    WriteWordField(modem, kVolumeOffset, 50);
  }
  ~SimulatorModemTest() override {
    // First, because the hook follows gFarEnd, which the next line clears.
    SetLineIdleHook(nullptr);
    gFarEnd = nullptr;
    CloseHostSerialLines();
    SetHostSerialLineName(0, "");
    iAccidental911Warning = nilObject;
  }

  ArgumentWord Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(modem.Value(), operation, arguments);
  }
  // Lets the tests pass the named operation constants directly. The wrapped value then picks the
  // overload above, since a plain function wins over a template that fits equally well, so the
  // call doesn't come back here.
  template <class O>
  ArgumentWord Send(O operation, const ArgumentWords& arguments = kNoArguments) {
    return Send(OperationNumber(operation), arguments);
  }
  // The code is a signed number in the low sixteen bits; without the cast a -1 would read as a
  // large positive word.
  int16_t Result(uint32_t timeout) { return int16_t(Send(operation_HayesResult, Arguments(timeout))); }
  void EnterFaxMode() { Send(operation_SetFaxMode, Arguments(1u)); }
  // What the modem wrote since the last look.
  std::string Written() {
    // Fetches what is still in the terminal before looking, as the driver may have written without
    // idling afterwards. Both `received` and `commands` are emptied, so a test that wants to check
    // the commands must do so before calling this.
    farEnd.Pump();
    std::string bytes = farEnd.received;
    farEnd.received.clear();
    farEnd.commands.clear();
    return bytes;
  }
  uint32_t Pending() { return uint32_t(Call(server, OperationNumber(operation_CountReadPending))); }

  PseudoTerminal pty;
  ScriptedHayesModem farEnd;
  RAMReference server;
  RAMReference modem;

 private:
  // Builds the chain from stream to modem to hardware modem to simulator modem, plus the
  // announcement class. Each class lists its ancestors from the nearest down to class 1, so a
  // later one can replace an operation of those behind it. Routines are taken by name from those
  // installed in the constructor, and only where the tests need a fixed answer does a test routine
  // stand in.
  void DefineClasses() {
    const auto Op = [](auto operation) { return OperationNumber(operation); };
    const auto Test = [](auto op, const char* name) { return NativeEntry(OperationNumber(op).Value(), TestCode(name)); };
    world.classes.DefineClass(
        kTestStreamClass,
        {.precedence = {1},
         .operations = Sorted(Natives({{Op(operation_BitRate), "HardwareStream_BitRate"},
                                       {Op(operation_SetBitRate), "HardwareStream_SetBitRate"}}),
                              {Getter(Op(operation_Target), kTargetOffset), Getter(Op(operation_State), kStateOffset),
                               Setter(Op(operation_SetState), kStateOffset), Getter(Op(operation_ReadRate), 8),
                               Setter(Op(operation_SetReadRate), 8), Getter(Op(operation_WriteRate), 12),
                               Setter(Op(operation_SetWriteRate), 12), Test(operation_ClearAbort, "Nothing")})});
    world.SetFixedWords(kTestStreamClass, 0);
    world.classes.DefineClass(kTestAnnouncementClass,
                              {.precedence = {1},
                               .operations = Sorted({Test(kAnnounceOperation, "Announce"),
                                                     Test(operation_SetInfo, "Nothing")})});
    world.SetFixedWords(kTestAnnouncementClass, 0);
    std::vector<MethodEntry> base = Natives({{Op(operation_WaitForOK), "Modem_WaitForOK"},
                                             {Op(operation_RepeatUntilOK), "Modem_RepeatUntilOK"},
                                             {Op(operation_DiscardPendingData), "Modem_DiscardPendingData"},
                                             {Op(operation_WriteModemCommand), "Modem_WriteModemCommand"},
                                             {Op(operation_SerialDataFormat), "Modem_SerialDataFormat"},
                                             {Op(operation_SetSerialDataFormat), "Modem_SetSerialDataFormat"},
                                             {Op(operation_FlowControl), "Modem_FlowControl"},
                                             {Op(operation_SetFlowControl), "Modem_SetFlowControl"},
                                             {Op(operation_Volume), "Modem_Volume"},
                                             {Op(operation_ModemPower), "Modem_ModemPower"},
                                             {Op(operation_SetModemPower), "Modem_SetModemPower"},
                                             {Op(operation_ListenToConnect), "Modem_ListenToConnect"},
                                             {Op(operation_SetListenToConnect), "Modem_SetListenToConnect"},
                                             {Op(operation_BlindDial), "Modem_BlindDial"},
                                             {Op(operation_SetBlindDial), "Modem_SetBlindDial"},
                                             {Op(operation_HasModemHardware), "Modem_HasModemHardware"},
                                             {Op(operation_SetHasModemHardware), "Modem_SetHasModemHardware"},
                                             {Op(operation_InUse), "Modem_InUse"},
                                             {Op(operation_SetInUse), "Modem_SetInUse"},
                                             {Op(operation_FaxCapable), "Modem_FaxCapable"},
                                             {Op(operation_SetFaxCapable), "Modem_SetFaxCapable"},
                                             {Op(operation_FaxMode), "Modem_FaxMode"},
                                             {Op(operation_SetFaxMode), "Modem_SetFaxMode"}});
    // These two are answered from gSettings, so a test can set the dialing without a settings
    // object in the system.
    base.push_back(Test(operation_DialingMethod, "DialingMethod"));
    base.push_back(Test(operation_DialingSpeed, "DialingSpeed"));
    world.classes.DefineClass(kModemClass, {.precedence = {kTestStreamClass.Value(), 1}, .operations = Sorted(base)});
    const char* const hardware[] = {"HookControl", "Connect", "AnswerModem", "ConnectToNumber", "SetPhoneLineMonitor",
                                    "HookFlash", "SetSaneState", "EnterCommandMode", "OpenModemPort",
                                    "CloseModemPort", "MonitorDCD", "HasCarrier", "StartFaxReceiveImage", "InitFax",
                                    "SendFaxImageData", "ReceiveFaxImageData", "SendFaxHDLCFrame",
                                    "ReceiveFaxHDLCFrame", "WaitForSilence", "DialNumberWithResultCode"};
    // Must keep the order of the names above: number i is bound to name i. The assertion below
    // compares only the lengths, so two entries swapped in one list would still compile.
    const OperationNumber hardwareNumbers[] = {
        Op(operation_HookControl), Op(operation_Connect), Op(operation_AnswerModem), Op(operation_ConnectToNumber),
        Op(operation_SetPhoneLineMonitor), Op(operation_HookFlash), Op(operation_SetSaneState),
        Op(operation_EnterCommandMode), Op(operation_OpenModemPort), Op(operation_CloseModemPort),
        Op(operation_MonitorDCD), Op(operation_HasCarrier), Op(operation_StartFaxReceiveImage),
        Op(operation_InitFax), Op(operation_SendFaxImageData), Op(operation_ReceiveFaxImageData),
        Op(operation_SendFaxHDLCFrame), Op(operation_ReceiveFaxHDLCFrame), Op(operation_WaitForSilence),
        Op(operation_DialNumberWithResultCode)};
    static_assert(std::size(hardware) == std::size(hardwareNumbers));
    DefineModemClass(kHardwareModemClass, {kModemClass.Value(), kTestStreamClass.Value(), 1}, "HardwareModem_",
                     hardware, hardwareNumbers, std::size(hardware));
    // HayesResult, ReleaseHardware, InitHardware and ModemInitializationString first appear at
    // this level. The other four replace operations that the classes behind it already have.
    const char* const simulator[] = {"HayesResult",   "ReleaseHardware",  "InitHardware", "SetModemPower",
                                     "SetSaneState",  "EnterCommandMode", "InitFax",      "ModemInitializationString"};
    const OperationNumber simulatorNumbers[] = {
        Op(operation_HayesResult),  Op(operation_ReleaseHardware),  Op(operation_InitHardware),
        Op(operation_SetModemPower), Op(operation_SetSaneState),   Op(operation_EnterCommandMode),
        Op(operation_InitFax),      Op(operation_ModemInitializationString)};
    static_assert(std::size(simulator) == std::size(simulatorNumbers));
    DefineModemClass(kSimulatorModemClass,
                     {kHardwareModemClass.Value(), kModemClass.Value(), kTestStreamClass.Value(), 1},
                     "SimulatorModem_", simulator, simulatorNumbers, std::size(simulator));
  }
  void DefineModemClass(ClassNumber k, std::vector<uint32_t> precedence, const char* prefix, const char* const* names,
                        const OperationNumber* numbers, size_t count) {
    serial_world::detail::Row row;
    for (size_t i = 0; i < count; ++i) {
      names_.push_back(std::string(prefix) + names[i]);
      row.emplace_back(numbers[i], names_.back().c_str());
    }
    world.classes.DefineClass(k, {.precedence = std::move(precedence), .operations = Sorted(Natives(row))});
    world.SetFixedWords(k, (_Modem_fixedOffset_ + _Modem_leafSize_) / 4);
  }
  // Holds the built names, because the rows keep only pointers to their characters. A deque leaves
  // its elements in place when it grows at the end; a vector would move them and leave the
  // pointers dangling.
  std::deque<std::string> names_;
};

// The bare carriage return gets no answer here, and the start must go on regardless. The two
// commands after it are the ones that have to be accepted.
TEST_F(SimulatorModemTest, InitHardwareWakesTheModemThenTurnsEchoOffAndSendsTheSettings) {
  farEnd.answers = {{"ATE0V1 \r", kOK}, {"ATS11=200H0L2M0X4S7=30&D2&C1+FCLASS=0 \r", kOK}};
  // The truth value is in the low byte of the returned word, so the rest is masked off.
  EXPECT_EQ(Send(operation_InitHardware) & 0xFF, 1u);
  EXPECT_EQ(farEnd.commands,
            (std::vector<std::string>{"\r", "ATE0V1 \r", "ATS11=200H0L2M0X4S7=30&D2&C1+FCLASS=0 \r"}));
  EXPECT_EQ(pty.LineSpeed(), 19200u);
}

// The rows sit on the borders of the ranges. Speeds 0 and 1 give S11=200, 2 gives 100, and 3 gives
// 50, as does the out-of-range 9. Volume 13 is still L0 and 14 already L1, 47 and 50 are L2, and
// 80 is L3. Listening turns M0 into M1, and blind dialing turns X4 into X3.
TEST_F(SimulatorModemTest, TheSettingsCommandFollowsTheDialingSpeedTheVolumeTheSpeakerAndTheDialTone) {
  struct Case {
    uint32_t speed, volume;
    bool listen, blind;
    const char* command;
  };
  const Case cases[] = {
      {0, 50, false, false, "ATS11=200H0L2M0X4S7=30&D2&C1+FCLASS=0 \r"},
      {1, 13, true, false, "ATS11=200H0L0M1X4S7=30&D2&C1+FCLASS=0 \r"},
      {2, 14, false, true, "ATS11=100H0L1M0X3S7=30&D2&C1+FCLASS=0 \r"},
      {3, 80, true, true, "ATS11=50H0L3M1X3S7=30&D2&C1+FCLASS=0 \r"},
      {9, 47, false, false, "ATS11=50H0L2M0X4S7=30&D2&C1+FCLASS=0 \r"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SimulatorSettingsCommand(c.speed, c.volume, c.listen, c.blind), c.command) << c.speed << " " << c.volume;
  // A modem that never accepts them: three tries, and false.
  EXPECT_EQ(Send(operation_SetSaneState) & 0xFF, 0u);
  // The far end has no answers in this test, so each try runs into its time-out on the virtual
  // clock.
  EXPECT_EQ(farEnd.commands.size(), 3u);
}

// The modem remembers the state of the hook, so repeating a request writes nothing. Going off hook
// also carries the speaker and dial tone settings, which is why M1X3 stands before H1; going on
// hook sends ATH0 alone.
TEST_F(SimulatorModemTest, HookControlSendsOnlyAChangeOfTheHook) {
  farEnd.answers = {{"ATM1X3H1\r", kOK}, {"ATH0\r", kOK}};
  Send(operation_SetModemPower, Arguments(1u));
  Send(operation_SetListenToConnect, Arguments(1u));
  Send(operation_SetBlindDial, Arguments(1u));
  Send(operation_HookControl, Arguments(0u));
  EXPECT_EQ(Written(), "") << "on hook already";
  Send(operation_HookControl, Arguments(1u));
  EXPECT_EQ(Written(), "ATM1X3H1\r");
  Send(operation_HookControl, Arguments(1u));
  EXPECT_EQ(Written(), "");
  Send(operation_HookControl, Arguments(0u));
  EXPECT_EQ(Written(), "ATH0\r");
}

// The forty digits become 31 and 9. Both commands end in a semicolon, which keeps a Hayes modem in
// command mode, so dialing the second part is still possible and the connection is asked for
// separately.
TEST_F(SimulatorModemTest, ALongNumberIsDialedInTwoCommandsAndAnEmergencyNumberNotAtAll) {
  const std::string number = "1234567890123456789012345678901234567890";
  farEnd.answers = {{"ATDT" + number.substr(0, 31) + ";\r", kOK}, {"ATDT" + number.substr(31) + ";\r", kOK}};
  EXPECT_EQ(int16_t(Send(operation_DialNumberWithResultCode, Arguments(HostWord(number.c_str())))), 0);
  EXPECT_EQ(farEnd.commands, (std::vector<std::string>{"ATDT" + number.substr(0, 31) + ";\r",
                                                       "ATDT" + number.substr(31) + ";\r"}));
  // A first part the modem refuses ends the dial with its result.
  Written();
  // Only the first part has an answer now. Its 6 must come back as the result, and the count of
  // one command shows that the rest of the number was never sent.
  farEnd.answers = {{"ATDT" + number.substr(0, 31) + ";\r", "\r\nNO DIAL TONE\r\n"}};
  EXPECT_EQ(int16_t(Send(operation_DialNumberWithResultCode, Arguments(HostWord(number.c_str())))), 6);
  EXPECT_EQ(farEnd.commands.size(), 1u);
  Written();
  // Refused before anything is written: the far end sees no byte, and the warning is announced
  // exactly once.
  EXPECT_EQ(int16_t(Send(operation_DialNumberWithResultCode, Arguments(HostWord("911")))), kHayesEmergencyRefused);
  EXPECT_EQ(gAnnounced, 1u);
  EXPECT_EQ(Written(), "");
}

// Characters are dropped before the number is cut, and at most two parts of 31 are kept: 32 digits
// give 31 and 1, 62 fill both parts, and with 63 the last digit is lost and `overLong` is set.
// Spaces and hyphens count as characters. The accented one is written as a literal of its own,
// since the 5 after it would otherwise be read as part of the hexadecimal escape.
TEST_F(SimulatorModemTest, NumbersSplitAtThirtyOneCharactersWithoutThoseAbove127) {
  struct Case {
    std::string number, first, second;
    bool overLong;
  };
  const std::string d31(31, '5');
  const Case cases[] = {
      {"555-1234", "555-1234", "", false},
      {"55\xe9" "5 12", "555 12", "", false},
      {d31, d31, "", false},
      {d31 + "7", d31, "7", false},
      {d31 + d31, d31, d31, false},
      {d31 + d31 + "9", d31, d31, true},
  };
  for (const Case& c : cases) {
    const DialParts parts = SplitDialNumber(c.number);
    EXPECT_EQ(parts.first, c.first) << c.number;
    EXPECT_EQ(parts.second, c.second) << c.number;
    EXPECT_EQ(parts.overLong, c.overLong) << c.number;
  }
}

// An empty line counts as OK, text before the first line end is skipped, and case doesn't matter.
// An unknown line gives -1, like silence. A CONNECT with a speed that has no code of its own, here
// 7200, gives 0, the same as OK.
TEST_F(SimulatorModemTest, ResultLinesGiveTheirCodesAndSilenceTimesOut) {
  struct Case {
    std::string bytes;
    int16_t code;
  };
  const Case cases[] = {
      {"\r\nOK\r\n", 0},          {"\r\n\r\n", 0},           {"\r\nRING\r\n", 2},
      {"\r\nNO CARRIER\r\n", 3},  {"\r\nERROR\r\n", 4},      {"\r\nBUSY\r\n", 7},
      {"\r\nNO ANSWER\r\n", 8},   {"\r\nNO DIAL TONE\r\n", 6}, {"\r\nCONNECT\r\n", 1},
      {"\r\nCONNECT 300\r\n", 1}, {"\r\nconnect 2400\r\n", 10}, {"\r\nCONNECT 1200\r\n", 5},
      {"\r\nCONNECT 9600\r\n", 12}, {"\r\nCONNECT 33600\r\n", 20}, {"\r\nCONNECT 7200\r\n", 0},
      {"\r\nHELLO\r\n", -1},       {"junk\r\nOK\r\n", 0},
  };
  for (const Case& c : cases) {
    pty.Send(c.bytes);
    EXPECT_EQ(Result(2000), c.code) << c.bytes;
    // Whatever a line left unread would otherwise be taken for the beginning of the next row's
    // answer.
    Call(server, OperationNumber(operation_DiscardPendingData));
  }
  const uint32_t start = Now();
  EXPECT_EQ(Result(500), -1);
  EXPECT_GE(Now() - start, 500u);
  // The clock moves only as the driver waits, so the time-out can be held to a few milliseconds
  // without depending on the speed of the machine.
  EXPECT_LT(Now() - start, 510u);
}

TEST_F(SimulatorModemTest, AResultLineIsCutAfterTwentyCharacters) {
  pty.Send("\r\nCONNECT 2400ABCDEFGHIJKLM\r\n");
  EXPECT_EQ(Result(2000), 10);
  // The 21st character was taken and dropped; the rest of the line waits.
  EXPECT_EQ(Pending(), std::string("JKLM\r\n").size());
}

// The data 13 10 80 goes out as 13 10 10 80, and the closing 10 03 is not doubled. The answer is 0
// for a frame that was sent and 1 for one that was not, the reverse of the truth values returned
// elsewhere.
TEST_F(SimulatorModemTest, FramesGoOutWithEveryDLEDoubledAndEndWithDLEETX) {
  EnterFaxMode();
  farEnd.answers = {{"AT+FTH=3\r", kConnect}};
  const uint8_t frame[] = {0xFF, 0x13, 0x10, 0x80};
  EXPECT_EQ(Send(operation_SendFaxHDLCFrame, Arguments(HostWord(frame), 4u, 3u)) & 0xFF, 0u);
  EXPECT_EQ(Written(), std::string("AT+FTH=3\r\xFF\x13\x10\x10\x80\x10\x03"));
  // Without CONNECT the frame is not sent.
  farEnd.answers = {{"AT+FTH=3\r", "\r\nERROR\r\n"}};
  EXPECT_EQ(Send(operation_SendFaxHDLCFrame, Arguments(HostWord(frame), 4u, 3u)) & 0xFF, 1u);
  EXPECT_EQ(Written(), "AT+FTH=3\r");
  // Out of fax mode nothing is sent at all.
  Send(operation_SetFaxMode, Arguments(0u));
  EXPECT_EQ(Send(operation_SendFaxHDLCFrame, Arguments(HostWord(frame), 4u, 3u)) & 0xFF, 1u);
  EXPECT_EQ(Written(), "");
}

// Eight bytes follow the CONNECT. The pair 10 10 becomes one and the closing 10 03 is taken off,
// which leaves the five compared below.
TEST_F(SimulatorModemTest, AReceivedFrameKeepsOneOfADoubledDLEAndNotItsEnd) {
  EnterFaxMode();
  farEnd.answers = {{"AT+FRH=3\r", kConnect + std::string("\xFF\x13\x80\x10\x10\x42") + kDleEtx + kOK}};
  uint8_t buffer[kFaxFrameCapacity] = {};
  EXPECT_EQ(uint32_t(Send(operation_ReceiveFaxHDLCFrame, Arguments(HostWord(buffer), 5000u))), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), std::string("\xFF\x13\x80\x10\x42"));
  // A frame the modem found damaged is still handed on.
  farEnd.answers = {{"AT+FRH=3\r", kConnect + std::string("\xFF\x03") + kDleEtx + "\r\nERROR\r\n"}};
  EXPECT_EQ(uint32_t(Send(operation_ReceiveFaxHDLCFrame, Arguments(HostWord(buffer), 5000u))), 2u);
}

// 70,000 doesn't fit into sixteen bits. Keeping the low half would wait only 4,464 ms, so the
// value has to be held at 65,535. The far end stays silent, and the result is a frame of length 0.
TEST_F(SimulatorModemTest, AReceiveWaitIsAtMostSixteenBitsOfMillisecondsNeverItsLowHalf) {
  EnterFaxMode();
  uint8_t buffer[kFaxFrameCapacity] = {};
  const uint32_t start = Now();
  EXPECT_EQ(uint32_t(Send(operation_ReceiveFaxHDLCFrame, Arguments(HostWord(buffer), 70000u))), 0u);
  // 65,535 ms for the CONNECT, then the carriage return that stops the
  // reception and 500 ms for its answer.
  EXPECT_GE(Now() - start, 65535u + 500u);
  EXPECT_LT(Now() - start, 65535u + 500u + 20u);
  // The second carriage return is the one that stops the reception; the first ends the command.
  EXPECT_EQ(Written(), "AT+FRH=3\r\r");
}

TEST_F(SimulatorModemTest, PageDataTakesItsRatesCommandAndIsDLEDoubled) {
  struct Case {
    uint32_t rate;
    const char* command;
  };
  // Three rates have a command of their own; the others shown, 0 among them, fall back to
  // AT+FTM=24.
  const Case cases[] = {{0x40000, "AT+FTM=96\r"}, {0x80000, "AT+FTM=48\r"}, {0xC0000, "AT+FTM=72\r"},
                        {0, "AT+FTM=24\r"},       {0x10000, "AT+FTM=24\r"}};
  for (const Case& c : cases) EXPECT_STREQ(FaxTransmitCommand(c.rate), c.command) << c.rate;
  EnterFaxMode();
  farEnd.answers = {{"AT+FTM=96\r", kConnect}};
  const uint8_t page[] = {0x00, 0x10, 0x10, 0x01};
  Send(operation_SendFaxImageData, Arguments(HostWord(page), 4u, 3u, 0x40000u));
  // The length is given because the page begins with a zero byte, at which a plain string literal
  // would end. Ten characters of command and eight of data make 18: each of the two DLEs on the
  // page is doubled, and DLE ETX closes it.
  EXPECT_EQ(Written(), std::string("AT+FTM=96\r\x00\x10\x10\x10\x10\x01\x10\x03", 18));
  EXPECT_EQ(uint32_t(Call(server, OperationNumber(operation_FlowControl))), 0u) << "flow control off after the page";
}

// The time is divided by ten and the remainder dropped: 75 becomes 7 and 5 becomes 0. The command
// still goes out with the 0, and it is the simulator build that also reports the short wait.
TEST_F(SimulatorModemTest, WaitForSilenceSendsTensOfMilliseconds) {
  EnterFaxMode();
  farEnd.answers = {{"AT+FTS=7\r", kOK}, {"AT+FTS=0\r", kOK}};
  // The list grows over the run, so only the difference from here on is compared.
  const size_t checks = FailedChecksReported().size();
  Send(operation_WaitForSilence, Arguments(75u));
  EXPECT_EQ(Written(), "AT+FTS=7\r");
  EXPECT_EQ(FailedChecksReported().size(), checks);
  Send(operation_WaitForSilence, Arguments(5u));
  EXPECT_EQ(Written(), "AT+FTS=0\r");
  // The device build has no failed checks to report.
  ASSERT_EQ(FailedChecksReported().size(), checks + (kSimulatorBuild ? 1 : 0));
  if (kSimulatorBuild) {
    EXPECT_NE(FailedChecksReported().back().find("((time > 0) && (time < 10))"), std::string::npos);
  }
}

// The dial takes two commands: the number with its semicolon, then a bare ATD that waits for the
// connection. The answer to the second already holds the first frame behind its CONNECT. State 2
// records this, and the next receive reads those bytes directly; a new AT+FRH would ask for a
// frame that has already come.
TEST_F(SimulatorModemTest, AFaxDialThatConnectedOpensTheFirstFrameWithoutAnotherReceiveCommand) {
  EnterFaxMode();
  farEnd.answers = {{"ATDT5551234;\r", kOK},
                    {"ATD\r", kConnect + std::string("\xFF\x13\x20") + kDleEtx + kOK}};
  EXPECT_EQ(int16_t(Send(operation_ConnectToNumber, Arguments(HostWord("5551234")))), 0);
  EXPECT_EQ(ReadWordField(modem, kStateOffset), 2u);
  uint8_t buffer[kFaxFrameCapacity] = {};
  EXPECT_EQ(uint32_t(Send(operation_ReceiveFaxHDLCFrame, Arguments(HostWord(buffer), 5000u))), 3u);
  EXPECT_EQ(Written().find("AT+FRH=3\r"), std::string::npos);
}

// A result of 0 is not enough: "CONNECT 7200" gives code 0 like an OK and must count as a failure,
// with -1 and state 0. The first two rows leave the state at 2, so the third also shows that a
// failed dial sets it back. The empty answer stands for silence until the time-out.
TEST_F(SimulatorModemTest, ConnectToNumberCountsOnlyTheConnectCodesAsAConnection) {
  struct Case {
    std::string answer;
    int16_t outcome;
    uint32_t state;
  };
  const Case cases[] = {{kConnect, 0, 2},           {"\r\nCONNECT 2400\r\n", 0, 2}, {"\r\nCONNECT 7200\r\n", -1, 0},
                        {"\r\nBUSY\r\n", -1, 0},     {"\r\nNO CARRIER\r\n", -1, 0}, {"", -1, 0}};
  for (const Case& c : cases) {
    farEnd.answers = {{"ATDT5551234;\r", kOK}, {"ATD\r", c.answer}};
    EXPECT_EQ(int16_t(Send(operation_ConnectToNumber, Arguments(HostWord("5551234")))), c.outcome) << c.answer;
    EXPECT_EQ(ReadWordField(modem, kStateOffset), c.state) << c.answer;
    // Called for its effect alone: it empties the record before the next row.
    Written();
  }
}

// The first call ends before a byte is written, because the modem isn't marked as fax capable.
// Once it is, the echo and settings commands go first and the change to class 1 comes last; with
// it accepted, the modem also reports fax mode by itself.
TEST_F(SimulatorModemTest, InitFaxNeedsAFaxModemThatTakesClassOne) {
  EXPECT_EQ(Send(operation_InitFax) & 0xFF, 0u);
  EXPECT_EQ(Written(), "") << "not fax capable";
  Send(operation_SetFaxCapable, Arguments(1u));
  farEnd.answers = {{"ATE0V1\r", kOK}, {"ATS11=200H0L2M0X4S7=30&D2&C1+FCLASS=0 \r", kOK}, {"AT+FCLASS=1\r", kOK}};
  EXPECT_EQ(Send(operation_InitFax) & 0xFF, 1u);
  EXPECT_EQ(farEnd.commands.back(), "AT+FCLASS=1\r");
  EXPECT_EQ(Send(operation_FaxMode) & 0xFF, 1u);
}

}  // namespace
