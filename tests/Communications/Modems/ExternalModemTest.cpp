// The Hayes drivers in words against a scripted modem: the modem's serial
// server is a stand-in that answers each command (ended by CR, or the
// escape "+++") with the result lines of its script, or stays silent, and
// on which every poll of what is pending lets one millisecond of the
// virtual clock pass. It records the port's opening and closing, DTR and
// the line settings; the announcements record what they were told. The
// drivers' classes are the system's, their routines found by name.
#include "Communications/Modems/ExternalModem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/PCCardModem.h"
#include "Communications/SerialServers/SerialServerWorld.h"
#include "ScriptedModemLine.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "SystemNumbers.h"

// Declared outside the anonymous namespace on purpose: inside it, the name would be a separate
// variable with internal linkage and not the program's global.
extern RAMReference iDestinationNotResponding;

namespace {

using serial_world::detail::Getter;
using serial_world::detail::Natives;
using serial_world::detail::Setter;
using serial_world::detail::Sorted;

inline constexpr ClassNumber kScriptedPortClass{2220};
inline constexpr ClassNumber kRecordingAnnouncementClass{2221};
inline constexpr ClassNumber kTestSystemClass{2222};
inline constexpr ClassNumber kTestStreamClass{2223};
// The routine at index i of kTestRoutines has the code kTestFirst + i, so the table may grow to 60
// entries before it leaves this range.
inline constexpr CodeWord kTestFirst = SystemCode(32400);  // to 32459

// The scripted modem behind its port.
struct ScriptedModem : ScriptedModemLine {
  // Set in the constructor so that `gModem = {}`, which the tests use to start afresh, brings it
  // back as well.
  ScriptedModem() { escapeIsACommand = true; }
  std::vector<std::string> port;
  std::string onDtrUp;  // what the modem says when DTR comes up  // the port's own events, in order
  bool dtr = false;
  bool open = false;
  // What the port answers when asked whether it is enabled. It is true unless a test clears it to
  // play a card that isn't there.
  bool enabled = true;
  bool connected = false;
  // The object listening for the carrier as a plain word, with 0 for none.
  uint32_t listener = 0;
  // When not nil, opening the port raises this object instead of opening it.
  RAMReference openFailure;
} gModem;

// What the announcements were told: "<name>" for an announce, the text
// of the generic announcement's message, and the status texts.
std::vector<std::string> gShown;
// Kept apart from gShown, so that progress texts and error messages can each be checked from their
// own front and back.
std::vector<std::string> gStatus;
bool gLowPower = false;
bool gDialingLocation = true;
RAMReference gStatusAnnouncement;
// What the power object was told of its sleep-prevention list: the object
// and whether it was added (else removed).
std::vector<std::pair<uint32_t, bool>> gSleepList;

void Event(const std::string& what) { gModem.port.push_back(what); }

// Names an announcement by identity. Whatever isn't one of the four globals counts as "status",
// which is how the tests' own status announcement is recognised.
std::string NameOf(ArgumentWord self) {
  const RAMReference object{uint32_t(self)};
  if (object == iaslGenericAnnouncement) return "generic";
  if (object == iNoPhoneLine) return "iNoPhoneLine";
  if (object == iLineBusy) return "iLineBusy";
  if (object == iDestinationNotResponding) return "iDestinationNotResponding";
  return "status";
}

using A = const ArgumentWords&;

// The lambdas capture nothing so that they convert to NativeRoutine pointers; all their state
// therefore lives in the globals above. The names are used only for TestCode's lookup.
const std::vector<std::pair<const char*, NativeRoutine>> kTestRoutines = {
    {"port CountReadPending", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gModem.CountPending(); }},
    {"port Read",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return gModem.Read(reinterpret_cast<void*>(a.words[0]), uint32_t(a.words[1])); }},
    {"port Write",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Noted as an event rather than failed on the spot, and the bytes still go through. The
       // failed-dial test counts these events to show that the hang-up came before the port
       // closed.
       if (!gModem.open) Event("written while closed");
       gModem.Write(reinterpret_cast<const char*>(a.words[0]), uint32_t(a.words[1]));
       return 0;
     }},
    {"port SetBitRate", [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Event("rate " + std::to_string(a.words[0])), 0; }},
    {"port SetSerialDataFormat",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Event("format " + std::to_string(a.words[0])), 0; }},
    {"port SetFlowControl", [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Event("flow " + std::to_string(a.words[0])), 0; }},
    {"port Dtr", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gModem.dtr ? 1 : 0; }},
    {"port SetDtr",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the flag.
       gModem.dtr = (a.words[0] & 0xFF) != 0;
       // What the modem says on its own when the line rises is added behind whatever is already
       // waiting to be read.
       if (gModem.dtr) gModem.pending += gModem.onDtrUp;
       return Event(gModem.dtr ? "dtr on" : "dtr off"), 0;
     }},
    {"port OpenSerialPort",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // Raised before anything changes, so a failed opening leaves the port closed, DTR down and
       // no "open" among the events.
       if (!gModem.openFailure.IsNil()) Fail(gModem.openFailure);
       // Opening raises DTR without a "dtr on" event; only the explicit call logs one.
       gModem.open = gModem.dtr = true;
       return Event("open"), 0;
     }},
    {"port CloseSerialPort",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       gModem.open = gModem.dtr = false;
       return Event("close"), 0;
     }},
    {"port InUse", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"port Enabled", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gModem.enabled ? 1 : 0; }},
    {"port Connected", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gModem.connected ? 1 : 0; }},
    {"port Abort", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Event("abort"), 0; }},
    {"port DCDListener", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gModem.listener; }},
    {"port SetDCDListener",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       gModem.listener = uint32_t(a.words[0]);
       return Event(a.words[0] != 0 ? "listener set" : "listener cleared"), 0;
     }},
    {"announcement Announce",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gShown.push_back(NameOf(s)), 0; }},
    {"announcement SetInfo",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The text of the generic announcement goes to gShown, ahead of the "generic" entry that
       // its Announce adds. Texts of other announcements are status lines.
       const std::string text = TextToString(RAMReference(uint32_t(a.words[0])));
       (NameOf(s) == "generic" ? gShown : gStatus).push_back(text);
       return 0;
     }},
    {"announcement Other", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"system SetupDialingLocation", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gDialingLocation ? 1 : 0; }},
    {"power RegisterForSleepPrevention",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Additions and removals land in one list in the order of the calls, since the connect test
       // checks the order and not just the outcome.
       gSleepList.emplace_back(uint32_t(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
    {"power LowPowerMode", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLowPower ? 1 : 0; }},
};

CodeWord TestCode(const char* name) {
  for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
    if (std::strcmp(kTestRoutines[i].first, name) == 0) return kTestFirst + i;
  // A misspelled name stops the fixture at once instead of binding an operation to the wrong
  // routine.
  throw std::logic_error(name);
}

// The target and state are the first two words of the object. The stream class below reads them at
// the same offsets, so the helpers can read and write them without sending an operation.
constexpr uint32_t kTargetOffset = 0;
constexpr uint32_t kStateOffset = 4;
constexpr uint32_t kExternalModemWords = 15;
const std::string kOK = "\r\nOK\r\n";

// Real driver classes run here over a scripted port. The constructor installs the routines,
// defines the classes, resets the globals and then makes the port and an external modem that
// targets it; tests talk to the modem through Send and Connect, and read back what gModem and the
// lists recorded.
class ExternalModemTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  ExternalModemTest() {
    // The drivers' routines and the test routines are all registered before DefineClasses, which
    // refers to them by name.
    InstallSerialServersRoutines();
    InstallPowerManagementRoutines();
    InstallModemRoutines();
    InstallExternalModemRoutines();
    InstallPCCardModemRoutines();
    InstallCommunicationStreamRoutines();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    serial_world::DefineCanPreventSleepClass(world);
    // Must number the routines as TestCode does, or the classes would call the wrong ones.
    for (uint32_t i = 0; i < kTestRoutines.size(); ++i)
      NativeCodeTable::RegisterSystemRoutine(kTestFirst + i, kTestRoutines[i].second);
    DefineClasses();
    // These are globals, so what an earlier test left in them must go before the modem is made.
    gModem = {};
    gShown.clear();
    gStatus.clear();
    gLowPower = false;
    gDialingLocation = true;
    // Each failure is an object of its own, so a test can tell by comparing references which one
    // was raised, and none of them can be mistaken for nil, which means success.
    for (RAMReference* failure : {&iServerAborted, &iCannotOpenPort, &iPortIsInUse, &iNotEnoughPowerForComms, &iCommHardwareError})
      *failure = Object_NewTransient(ClassNumber(1), 0);
    for (RAMReference* shown : {&iaslGenericAnnouncement, &iNoPhoneLine, &iLineBusy, &iDestinationNotResponding, &gStatusAnnouncement})
      *shown = Object_NewTransient(kRecordingAnnouncementClass, 0);
    // The system and the power object share one class that answers the operations of both.
    iSystem = Object_NewTransient(kTestSystemClass, 0);
    iPower = Object_NewTransient(kTestSystemClass, 0);
    // Comes before the modem, because NewModem writes the port's reference into the modem it
    // makes.
    port = Object_NewTransient(kScriptedPortClass, 0);
    modem = NewModem(kExternalModemClass);
    // Each test starts from the same virtual time; waits are measured as differences from it.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  }
  // The globals set back here would otherwise go on naming objects of a world that has ended.
  ~ExternalModemTest() override {
    for (RAMReference* global : {&iaslGenericAnnouncement, &iNoPhoneLine, &iLineBusy, &iDestinationNotResponding, &iSystem, &iPower})
      *global = nilObject;
  }

  RAMReference NewModem(ClassNumber classNumber) {
    const RAMReference made = Object_NewTransient(classNumber, 0);
    WriteWordField(made, kTargetOffset, port.Value());
    // Without this flag, Connect stops at the "no hardware" message before it touches the port, as
    // the table of opening failures shows.
    ObjectMethod(made.Value(), operation_SetHasModemHardware, Arguments(1u));
    return made;
  }
  ArgumentWord Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return ObjectMethod(modem.Value(), operation, arguments);
  }
  // The modem's answers: OK to the set-up commands, and the dial's.
  static void Answering(const std::string& dial, const std::string& result) {
    // Replaces the whole script. Each key is a complete command with its CR, and a test that wants
    // silence to one command erases its key afterwards.
    gModem.answers = {{"ATE0V1W2\r", kOK},  {"at&K3\r", kOK}, {"at&q6&d0\r", kOK}, {"AT\\N0\r", kOK},
                      {"atl0\r", kOK},      {"at&n0&u0\r", kOK}, {"ath0\r", kOK},   {"at\r", kOK},
                      {"ATE0V1&d2W2\r", kOK}, {dial, "\r\n" + result + "\r\n"}};
  }
  // The AT commands the modem received (CRs alone and escapes left out).
  static std::vector<std::string> ATCommands() {
    std::vector<std::string> at;
    for (const std::string& command : gModem.Commands())
      if (command.size() > 2 && (command[0] == 'A' || command[0] == 'a')) at.push_back(command);
    // The length test drops a lone CR and the first letter drops "+++", while the three characters
    // of "at\r" are enough to be kept.
    return at;
  }
  // Answers the failure object that was raised, or nil when the connection succeeded. A null
  // number becomes a nil address.
  RAMReference Connect(const char* number, RAMReference announcement = nilObject) {
    const RAMReference address = number != nullptr ? NewTextFromLiteral(number) : nilObject;
    return Try([&] { Send(OperationNumber(operation_Connect), Arguments(address.Value(), announcement.Value())); });
  }
  uint32_t State() { return ReadWordField(modem, kStateOffset); }
  int32_t SleepCount() { return CanPreventSleep_SleepCount(modem); }

  RAMReference port;
  RAMReference modem;

 private:
  void DefineClasses() {
    // Binds an operation to one of the test routines by its name in the table.
    const auto Test = [](OperationNumber op, const char* name) { return NativeEntry(op.Value(), TestCode(name)); };
    const auto Op = [](auto operation) { return OperationNumber(operation); };
    world.classes.DefineClass(
        kScriptedPortClass,
        {.precedence = {1},
         .operations = Sorted({Test(Op(operation_CountReadPending), "port CountReadPending"), Test(Op(operation_Read), "port Read"),
                               Test(Op(operation_Write), "port Write"), Test(Op(operation_SetBitRate), "port SetBitRate"),
                               Test(Op(operation_SetSerialDataFormat), "port SetSerialDataFormat"),
                               Test(Op(operation_SetFlowControl), "port SetFlowControl"), Test(Op(operation_Dtr), "port Dtr"),
                               Test(Op(operation_SetDtr), "port SetDtr"), Test(Op(operation_OpenSerialPort), "port OpenSerialPort"),
                               Test(Op(operation_CloseSerialPort), "port CloseSerialPort"), Test(Op(operation_InUse), "port InUse"),
                               Test(Op(operation_Enabled), "port Enabled"), Test(Op(operation_Connected), "port Connected"),
                               Test(Op(operation_Abort), "port Abort"), Test(Op(operation_DCDListener), "port DCDListener"),
                               Test(Op(operation_SetDCDListener), "port SetDCDListener")})});
    // The port has no fields of its own: its state is in gModem, so replacing gModem resets the
    // port without making a new object.
    world.SetFixedWords(kScriptedPortClass, 0);
    // SetStamp and Retract are accepted and ignored; only announcing and setting the text leave a
    // trace.
    world.classes.DefineClass(kRecordingAnnouncementClass,
                              {.precedence = {1},
                               .operations = Sorted({Test(kAnnounceOperation, "announcement Announce"),
                                                     Test(Op(operation_SetInfo), "announcement SetInfo"),
                                                     Test(Op(operation_SetStamp), "announcement Other"),
                                                     Test(Op(operation_Retract), "announcement Other")})});
    world.SetFixedWords(kRecordingAnnouncementClass, 0);
    // The two count updates are accepted without effect. Low power and the dialing location answer
    // from globals, so a test can change them between calls.
    world.classes.DefineClass(
        kTestSystemClass,
        {.precedence = {1},
         .operations = Sorted({Test(kSetupDialingLocationOperation, "system SetupDialingLocation"),
                               Test(Op(operation_LowPowerMode), "power LowPowerMode"),
                               Test(Op(operation_RegisterForSleepPrevention), "power RegisterForSleepPrevention"),
                               Test(Op(operation_UpdateSleepCount), "announcement Other"),
                               Test(Op(operation_UpdateDozeCount), "announcement Other")})});
    world.SetFixedWords(kTestSystemClass, 0);
    // Supplies the part of the stream that the modems inherit: the two native operations, and
    // plain accessors for the target and state words.
    world.classes.DefineClass(
        kTestStreamClass,
        {.precedence = {1},
         .operations = Sorted(Natives({{Op(operation_Abort), "CommunicationStream_Abort"},
                                       {Op(operation_Connected), "CommunicationStream_Connected"}}),
                              {Getter(Op(operation_Target), kTargetOffset), Getter(Op(operation_State), kStateOffset),
                               Setter(Op(operation_SetState), kStateOffset)})});
    // The sleep counts come from a mixin, so their place in the object has to be told. All three
    // modem classes are given the same offset, which lets SleepCount work on either driver.
    const MixinFieldsOffset sleepCounts{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset};
    world.classes.DefineClass(kModemClass,
                              {.precedence = {kCanPreventSleepClass.Value(), kTestStreamClass.Value(), 1},
                               .operations = Sorted(Natives({{Op(operation_WaitForOK), "Modem_WaitForOK"},
                                                             {Op(operation_RepeatUntilOK), "Modem_RepeatUntilOK"},
                                                             {Op(operation_ReleaseSleep), "Modem_ReleaseSleep"},
                                                             {Op(operation_ModemPower), "Modem_ModemPower"},
                                                             {Op(operation_SetModemPower), "Modem_SetModemPower"},
                                                             {Op(operation_HasModemHardware), "Modem_HasModemHardware"},
                                                             {Op(operation_SetHasModemHardware), "Modem_SetHasModemHardware"},
                                                             {Op(operation_InUse), "Modem_InUse"},
                                                             {Op(operation_SetInUse), "Modem_SetInUse"},
                                                             {Op(operation_FaxMode), "Modem_FaxMode"},
                                                             {Op(operation_SetFaxMode), "Modem_SetFaxMode"}})),
                               .mixinOffsets = {sleepCounts}});
    const std::vector<std::pair<OperationNumber, const char*>> external = {
        {Op(operation_DiscardPendingData), "ExternalModem_DiscardPendingData"},
        {Op(operation_Connect), "ExternalModem_Connect"},
        {Op(operation_HayesResult), "ExternalModem_HayesResult"},
        {Op(operation_InitHardware), "ExternalModem_InitHardware"},
        {Op(operation_Disconnect), "ExternalModem_Disconnect"},
        {Op(operation_Abort), "ExternalModem_Abort"},
        {Op(operation_SetSaneState), "ExternalModem_SetSaneState"},
        {Op(operation_EnterCommandMode), "ExternalModem_EnterCommandMode"},
        {Op(operation_OpenModemPort), "ExternalModem_OpenModemPort"},
        {Op(operation_CloseModemPort), "ExternalModem_CloseModemPort"},
        {Op(operation_MonitorDCD), "ExternalModem_MonitorDCD"},
        {Op(operation_CanConnect), "ExternalModem_CanConnect"},
        {Op(operation_AnnounceModemError), "ExternalModem_AnnounceModemError"},
        {Op(operation_ConnectToNumber), "ExternalModem_ConnectToNumber"},
        {Op(operation_DialNumberWithResultCode), "ExternalModem_DialNumberWithResultCode"},
        {Op(operation_WaitForResponse), "ExternalModem_WaitForResponse"}};
    world.classes.DefineClass(kExternalModemClass, {.precedence = {kModemClass.Value(), kCanPreventSleepClass.Value(), kTestStreamClass.Value(), 1},
                                                    .operations = Sorted(Natives(external)),
                                                    .mixinOffsets = {sleepCounts}});
    world.SetFixedWords(kExternalModemClass, kExternalModemWords);
    // Overrides six operations. The others, such as Disconnect, dialing and the reading of
    // results, come from the external modem through the precedence list.
    world.classes.DefineClass(
        kPCCardModemClass,
        {.precedence = {kExternalModemClass.Value(), kModemClass.Value(), kCanPreventSleepClass.Value(), kTestStreamClass.Value(), 1},
         .operations = Sorted(Natives({{Op(operation_Connect), "PCCardModem_Connect"},
                                       {Op(operation_SetSaneState), "PCCardModem_SetSaneState"},
                                       {Op(operation_EnterCommandMode), "PCCardModem_EnterCommandMode"},
                                       {Op(operation_MonitorDCD), "PCCardModem_MonitorDCD"},
                                       {Op(operation_CanConnect), "PCCardModem_CanConnect"},
                                       {Op(operation_AnnounceModemError), "PCCardModem_AnnounceModemError"}})),
         .mixinOffsets = {sleepCounts}});
    // As many words as the external modem, so the inherited routines find their fields at the same
    // places.
    world.SetFixedWords(kPCCardModemClass, kExternalModemWords);
  }
};

TEST_F(ExternalModemTest, OneResultTableClassifiesTheWordsTheRateAndALineCutAtItsThirtySecondCharacter) {
  struct Case {
    const char* bytes;  // "" for silence
    int32_t code;
    uint32_t rate;  // the connect rate afterwards
  };
  // The order of the rows matters, as one modem goes through them all and keeps its last rate. A
  // bare CONNECT sets the rate to 0, "CONNECT 300" sets it to 300, and the rows after it that
  // aren't connections leave 300 in place. Rates without a code of their own, such as 57600, give
  // the plain code 1, and a rate too large for 32 bits stays at the highest value.
  const Case cases[] = {
      {"\r\nNO ANSWER\r\n", 8, 0},
      {"\r\nNO DIAL TONE\r\n", 6, 0},
      {"\r\nNO CARRIER\r\n", 3, 0},
      {"\r\nconnect 2400\r\n", 10, 2400},
      {"\r\nCONNECT\r\n", 1, 0},
      {"\r\nCONNECT 57600\r\n", 1, 57600},
      {"\r\nCONNECT 9600/ARQ\r\n", 12, 9600},
      {"\r\nCONNECT 14400\r\n", 16, 14400},
      {"\r\nCONNECT 19200\r\n", 14, 19200},
      {"\r\nCONNECT 300\r\n", 1, 300},
      {"\r\n\r\n", 0, 300},
      {"\r\nOK\r\n", 0, 300},
      {"\r\nOKAY\r\n", -1, 300},
      {"\r\nRING\r\n", 2, 300},
      {"\r\nBUSY\r\n", 7, 300},
      {"\r\nERROR\r\n", 4, 300},
      {"\r\nHELLO\r\n", -1, 300},
      // The words before the first line feed are skipped; the line it
      // started is still empty at the deadline, which reads as OK.
      {"BUSY\r\n", 0, 300},
      {"", -1, 300},
      // The line ends at its 32nd character: the digits after it are not
      // part of the rate.
      {"\r\nCONNECT 1200                   99999\r\n", 5, 1200},
      {"\r\nCONNECT 99999999999999999999\r\n", 1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    gModem.pending = c.bytes;
    const uint32_t start = Now();
    // The cast brings back the sign, since an unknown word or silence is reported as -1.
    EXPECT_EQ(int32_t(Send(OperationNumber(operation_HayesResult), Arguments(500u))), c.code);
    EXPECT_EQ(ExternalModem_ConnectRate(modem), c.rate);
    if (*c.bytes == 0) {
      // The clock moves only as the pending count is polled, so this shows that the driver kept
      // polling for the whole 500 ms of virtual time.
      EXPECT_GE(Now() - start, 500u) << "silence ends at the deadline";
    }
  }
  // A line that has started when the deadline passes is what came so far.
  gModem.pending = "\r\nBUS";
  // "BUS" never got its last letter or its line end, yet it gives 7, the code of BUSY.
  EXPECT_EQ(int32_t(Send(OperationNumber(operation_HayesResult), Arguments(100u))), 7);
  // The codes 1, 5, 10, 12, 14 and 16 come out of the table above; 11, 18 and 21 are checked only
  // here.
  for (int16_t code : {1, 5, 10, 11, 12, 14, 16, 18, 21}) EXPECT_TRUE(IsHayesConnect(code)) << code;
  for (int16_t code : {-1, 0, 2, 3, 4, 6, 7, 8, 9}) EXPECT_FALSE(IsHayesConnect(code)) << code;
}

TEST_F(ExternalModemTest, OpeningSetsTheModemSaneAndConnectDialsAndShowsTheRate) {
  struct Case {
    const char* number;
    const char* dialed;
    bool okToFirst;  // the modem answers OK to "ATE0V1W2"
    const char* result;
    const char* shown;  // the last status text
  };
  // The number "none" in lower case dials a bare ATD, while "None" is taken as a number and sent
  // as typed. A leading quote is dropped from the dialed command, although the status text still
  // shows it.
  const Case cases[] = {
      {"5551234", "ATDT5551234\r", true, "CONNECT 9600", "9600"},
      {"none", "ATD\r", false, "CONNECT", "Connected."},
      {"None", "ATDTNone\r", true, "CONNECT 2400", "2400"},
      {"\"5551234", "ATDT5551234\r", true, "CONNECT 2400", "2400"},
      // Longer than any fixed buffer: a calling-card sequence goes whole.
      {"0,,18005551212,,,,,4155551234,,,,1234567890123", "ATDT0,,18005551212,,,,,4155551234,,,,1234567890123\r", true,
       "CONNECT", "Connected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Only the script and the port start afresh; the modem object is the same in each row, so a
    // row also shows that the hang-up before it left the modem usable.
    gModem = {};
    gStatus.clear();
    gSleepList.clear();
    Answering(c.dialed, c.result);
    // With its key gone, the first command meets silence, and the driver then sends "at&K3" as
    // well.
    if (!c.okToFirst) gModem.answers.erase("ATE0V1W2\r");
    EXPECT_TRUE(Connect(c.number, gStatusAnnouncement).IsNil());
    std::vector<std::string> expected = {"ATE0V1W2\r", "at&K3\r", "at&q6&d0\r", "AT\\N0\r", "atl0\r", "at&n0&u0\r", c.dialed};
    // The list above is the long form. When the first command is answered with OK, "at&K3" isn't
    // sent, so its entry at index 1 goes.
    if (c.okToFirst) expected.erase(expected.begin() + 1);
    EXPECT_EQ(ATCommands(), expected);
    EXPECT_EQ(State(), kStreamConnected);
    EXPECT_TRUE(gModem.open);
    EXPECT_EQ(SleepCount(), 1) << "a sleep hold while the port is open";
    // The modem, then its port, moved to the end of the sleep list.
    EXPECT_EQ(gSleepList, (std::vector<std::pair<uint32_t, bool>>{
                              {modem.Value(), false}, {modem.Value(), true}, {port.Value(), false}, {port.Value(), true}}));
    ASSERT_FALSE(gStatus.empty());
    // The status texts run in a fixed order: the set-up, then the number or a general dialing text
    // for "none", and last the rate or "Connected." when the result carried none.
    EXPECT_EQ(gStatus.front(), "Initializing external modem...");
    EXPECT_EQ(gStatus.back(), c.shown);
    EXPECT_EQ(gStatus[1], std::string(c.number) == "none" ? "Dialing remote host..." : c.number);
    // Hanging up: the escape, "ath0", the port closed.
    gModem.commands.clear();
    Send(OperationNumber(operation_Disconnect));
    // The escape is sent too, but ATCommands leaves it out.
    EXPECT_EQ(ATCommands(), std::vector<std::string>{"ath0\r"});
    EXPECT_EQ(State(), kStreamDisconnected);
    EXPECT_FALSE(gModem.open);
    EXPECT_EQ(SleepCount(), 0);
    EXPECT_EQ(ExternalModem_ConnectRate(modem), 0u) << "forgotten with the port";
  }
  // The set-up's line: 38400 bit/s, 8N1, flow control 2.
  EXPECT_EQ(std::vector<std::string>(gModem.port.begin(), gModem.port.begin() + 4),
            (std::vector<std::string>{"open", "rate 38400", "format 536", "flow 2"}));
}

TEST_F(ExternalModemTest, AFailedDialShowsWhyHangsUpBeforeClosingAndRaisesACommHardwareError) {
  struct Case {
    const char* result;  // "" for silence... not used: every case answers
    const char* shown;
  };
  // Three results have an announcement of their own; the others share one general text, shown
  // through the generic announcement.
  const Case cases[] = {
      {"NO ANSWER", "iDestinationNotResponding"},
      {"NO CARRIER", "iNoPhoneLine"},
      {"BUSY", "iLineBusy"},
      {"NO DIAL TONE", "The external modem encountered an error while connecting. Please check to ensure it is properly "
                       "set up and you are dialing the correct phone number."},
      {"RING", "The external modem encountered an error while connecting. Please check to ensure it is properly set "
               "up and you are dialing the correct phone number."},
      {"ERROR", "The external modem encountered an error while connecting. Please check to ensure it is properly set "
                "up and you are dialing the correct phone number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    gModem = {};
    gShown.clear();
    Answering("ATDT5551234\r", c.result);
    // The result word only decides what is shown. The raised failure is the same in each row.
    EXPECT_EQ(Connect("5551234"), iCommHardwareError);
    EXPECT_EQ(gShown.front(), c.shown);
    const std::vector<std::string> at = ATCommands();
    // Guards the back() on the next line.
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.back(), "ath0\r") << "the line is put on hook";
    // "ath0" went out while the port was still open.
    EXPECT_EQ(std::count(gModem.port.begin(), gModem.port.end(), "written while closed"), 0);
    EXPECT_EQ(gModem.port.back(), "close");
    EXPECT_FALSE(gModem.open);
    EXPECT_EQ(State(), kStreamDisconnected);
    EXPECT_EQ(SleepCount(), 0);
    // The modem must not stay marked as in use after a failed dial, or the next Connect would be
    // refused with message 2.
    EXPECT_FALSE(Send(OperationNumber(operation_InUse)) & 0xFF);
  }
}

TEST_F(ExternalModemTest, APortThatCannotOpenShowsItsMessageAndRaisesCannotOpenPort) {
  struct Case {
    const char* what;
    RAMReference* openFailure;
    bool inUse;
    bool lowPower;
    bool hardware;
    uint32_t message;  // 0 for none
  };
  // A port in use is raised by the opening, and a modem in use is the modem's own flag, but both
  // lead to message 2. The other two rows are stopped by low power and by the missing hardware.
  const Case cases[] = {
      {"port in use", &iPortIsInUse, false, false, true, 2},
      {"modem in use", nullptr, true, false, true, 2},
      {"low power", nullptr, false, true, true, 4},
      {"no hardware", nullptr, false, false, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gModem = {};
    gShown.clear();
    Answering("ATDT5551234\r", "CONNECT");
    gModem.openFailure = c.openFailure ? *c.openFailure : nilObject;
    gLowPower = c.lowPower;
    // These two flags live in the modem object, which `gModem = {}` doesn't touch, so each row
    // sets both instead of inheriting them from the row before.
    Send(OperationNumber(operation_SetInUse), Arguments(c.inUse ? 1u : 0u));
    Send(OperationNumber(operation_SetHasModemHardware), Arguments(c.hardware ? 1u : 0u));
    // The causes differ only in the message shown. The caller gets the same failure for all of
    // them.
    EXPECT_EQ(Connect("5551234"), iCannotOpenPort);
    // Two entries for one report: the message text, and then "generic" from announcing it.
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_EQ(gShown[0], ExternalModemMessage(false, c.message));
    EXPECT_TRUE(ATCommands().empty()) << "nothing sent";
    EXPECT_EQ(SleepCount(), 0);
  }
  // Undoes what the last row left, so that the missing dialing location is the only obstacle to
  // the first connection below.
  Send(OperationNumber(operation_SetInUse), Arguments(0u));
  Send(OperationNumber(operation_SetHasModemHardware), Arguments(1u));
  gLowPower = false;
  gDialingLocation = false;
  gModem = {};
  EXPECT_EQ(Connect("5551234"), iCannotOpenPort) << "no dialing location";
  EXPECT_EQ(Connect(nullptr), iCannotOpenPort) << "no number";
  // Both refusals come before the port is touched: it wasn't opened, set up or closed.
  EXPECT_TRUE(gModem.port.empty());
}

TEST_F(ExternalModemTest, DisconnectWhenIdleSendsNothingAndStillClosesThePort) {
  Send(OperationNumber(operation_Disconnect));
  EXPECT_TRUE(gModem.commands.empty());
  // The close is sent even though the port was never opened, so closing must put up with a port
  // that is already closed.
  EXPECT_EQ(gModem.port, std::vector<std::string>{"close"});
}

TEST_F(ExternalModemTest, CanConnectAsksTheModemAndReportsOnlyWhenAsked) {
  struct Case {
    const char* what;
    bool answers;
    RAMReference* openFailure;
    bool announce;
    bool result;
    uint32_t message;
  };
  // Low power is raised by the opening here, not answered by the power object, and still gives
  // message 4. The row that isn't asked to announce gets the same "no" with nothing shown.
  const Case cases[] = {
      {"answers", true, nullptr, true, true, 0},
      {"silent", false, nullptr, true, false, 5},
      {"silent, not asked", false, nullptr, false, false, 0},
      {"port in use", true, &iPortIsInUse, true, false, 2},
      {"low power", true, &iNotEnoughPowerForComms, true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gModem = {};
    gShown.clear();
    // Only "at" gets an answer. The CR and "ate0v1" before it go unanswered in each row, so the
    // result rests on "at" alone.
    if (c.answers) gModem.answers = {{"at\r", kOK}};
    gModem.openFailure = c.openFailure ? *c.openFailure : nilObject;
    EXPECT_EQ(Send(OperationNumber(operation_CanConnect), Arguments(c.announce ? 1u : 0u)) & 0xFF, c.result ? 1u : 0u);
    // An empty string stands for "nothing shown" on both sides, so the rows without a message need
    // no branch.
    EXPECT_EQ(gShown.empty() ? std::string() : gShown[0],
              c.message == 0 ? std::string() : std::string(ExternalModemMessage(false, c.message)));
    // The port is opened only for the question and is closed again whatever the answer.
    EXPECT_FALSE(gModem.open);
    if (c.openFailure == nullptr) {
      std::vector<std::string> sent = {"\r", "ate0v1\r", "at\r"};
      // The first "at" is in the list already, so two more make three.
      if (!c.answers) sent.insert(sent.end(), {"at\r", "at\r"});  // three tries
      EXPECT_EQ(gModem.Commands(), sent);
    }
  }
}

TEST_F(ExternalModemTest, ThePCCardModemConfiguresItselfWithoutTheEscapeAndListensToTheCarrier) {
  // Replaces the fixture's modem. Send, State and SleepCount work on this member, so they now
  // follow the card; the port behind it is the same.
  modem = NewModem(kPCCardModemClass);
  Answering("ATDT5551234\r", "CONNECT 9600");
  EXPECT_TRUE(Connect("5551234").IsNil());
  // One opening command takes the place of the external modem's first four, and the dial is the
  // same.
  EXPECT_EQ(ATCommands(), (std::vector<std::string>{"ATE0V1&d2W2\r", "atl0\r", "at&n0&u0\r", "ATDT5551234\r"}));
  const std::vector<std::string> sent = gModem.Commands();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "+++"), 0);
  // The modem itself is the listener, so a lost carrier is reported to it directly.
  EXPECT_EQ(gModem.listener, modem.Value());
  EXPECT_EQ(ExternalModem_ConnectRate(modem), 9600u);
  Send(OperationNumber(operation_Disconnect));
  EXPECT_EQ(gModem.listener, 0u) << "closing the port stops listening";

  // A failed dial stops listening too; a card that is not there shows the
  // card's message 3 and sends nothing.
  gModem = {};
  Answering("ATDT5551234\r", "BUSY");
  EXPECT_EQ(Connect("5551234"), iCommHardwareError);
  EXPECT_EQ(gModem.listener, 0u);
  gModem = {};
  gShown.clear();
  // The port now says that it isn't enabled, which is how the driver learns that no card is there.
  gModem.enabled = false;
  EXPECT_EQ(Connect("5551234"), iCannotOpenPort);
  EXPECT_EQ(gShown.front(), ExternalModemMessage(true, 3));
  EXPECT_TRUE(gModem.commands.empty());
  // With no announcement asked for, the missing card gives a plain "no".
  EXPECT_FALSE(Send(OperationNumber(operation_CanConnect), Arguments(0u)) & 0xFF);
}

TEST_F(ExternalModemTest, TheMessageListsHaveSevenEntriesEach) {
  for (bool pcCard : {false, true}) {
    // The messages are numbered from 1, so 0 and 8 lie just outside the list on either side and
    // give null rather than a text.
    EXPECT_EQ(ExternalModemMessage(pcCard, 0), nullptr);
    EXPECT_EQ(ExternalModemMessage(pcCard, 8), nullptr);
    for (uint32_t n = 1; n <= 7; ++n) EXPECT_NE(ExternalModemMessage(pcCard, n), nullptr);
  }
  EXPECT_STREQ(ExternalModemMessage(false, 3), "Something is seriously wrong: the SerialServer object does not exist!");
  EXPECT_STREQ(ExternalModemMessage(true, 5),
               "The PC Card modem is not responding. Check to make sure the modem is plugged in and turned on.");
}

}  // namespace

namespace {

TEST_F(ExternalModemTest, TheEscapeFollowsTheDtrWinkOnlyWhenTheModemDoesNotAnswer) {
  struct Case {
    const char* what;
    std::string afterWink;    // what the modem says after DTR comes back
    std::string toEscape;     // its answer to "+++"
    uint32_t escapes;
  };
  // A result line after DTR returns is enough, whether OK or NO CARRIER, and no escape is sent.
  // Without one the escape goes out, and it is tried a second time if it gets no answer either.
  const Case cases[] = {
      {"already in command mode", "\r\nOK\r\n", "", 0},
      {"carrier gone", "\r\nNO CARRIER\r\n", "", 0},
      {"answers the escape", "", "\r\nOK\r\n", 1},
      {"silent", "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gModem = {};
    // Set directly, so that no event is logged and the wink's two events are the first in the
    // list.
    gModem.dtr = true;
    gModem.answers = {{"+++", c.toEscape}};
    gModem.onDtrUp = c.afterWink;
    // If this old OK were still there after the wink, it would pass for the modem's answer, and
    // the last two rows would count no escapes.
    gModem.pending = "\r\nOK\r\n";  // stale: dropped before the wink
    const uint32_t start = Now();
    Send(OperationNumber(operation_EnterCommandMode));
    // The wink: DTR off for 500 ms, then on.
    ASSERT_GE(gModem.port.size(), 2u);
    EXPECT_EQ(gModem.port[0], "dtr off");
    EXPECT_EQ(gModem.port[1], "dtr on");
    EXPECT_GE(Now() - start, 500u);
    const std::vector<std::string> sent = gModem.Commands();
    EXPECT_EQ(uint32_t(std::count(sent.begin(), sent.end(), "+++")), c.escapes);
    // The answers have been read as well, so none is left over to be taken for the result of the
    // next command.
    EXPECT_TRUE(gModem.pending.empty());
  }
  // Without DTR there is no wink.
  gModem = {};
  // After the reset DTR is down, so there is nothing to drop and raise again.
  Send(OperationNumber(operation_EnterCommandMode));
  EXPECT_EQ(std::count(gModem.port.begin(), gModem.port.end(), "dtr off"), 0);
}

}  // namespace

namespace {

TEST_F(ExternalModemTest, AVoiceDialEndsWithASemicolonAndAbortHangsUpOnlyAConnectedPort) {
  // A semicolon after the number keeps a Hayes modem in command mode once it has dialed, so it
  // answers OK, code 0, instead of CONNECT.
  gModem.answers = {{"ATDT5551234;\r", "\r\nOK\r\n"}};
  EXPECT_EQ(int32_t(Send(OperationNumber(operation_DialNumberWithResultCode), Arguments(HostWord("5551234")))), 0);
  EXPECT_EQ(gModem.Commands(), std::vector<std::string>{"ATDT5551234;\r"});

  // The port reports no connection: Abort does nothing.
  gModem = {};
  Send(OperationNumber(operation_Abort));
  // The script's `connected` flag is false after the reset, and that alone keeps Abort from
  // touching the port.
  EXPECT_TRUE(gModem.port.empty());
  EXPECT_TRUE(gModem.commands.empty());

  // Connected: the port aborted, closed and reopened, then the hang-up.
  Answering("ATDT5551234\r", "CONNECT 2400");
  ASSERT_TRUE(Connect("5551234").IsNil());
  // Only the records are cleared. Resetting gModem would also lose the open port and the answer to
  // "ath0" that the abort needs.
  gModem.port.clear();
  gModem.commands.clear();
  // The script doesn't raise this flag when a dial succeeds, so the test does it before asking for
  // the abort.
  gModem.connected = true;
  Send(OperationNumber(operation_Abort));
  ASSERT_GE(gModem.port.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(gModem.port.begin(), gModem.port.begin() + 3),
            (std::vector<std::string>{"abort", "close", "open"}));
  // The hang-up follows the reopening: the abort closed the port, and the command needs an open
  // one to go out through.
  EXPECT_EQ(ATCommands(), std::vector<std::string>{"ath0\r"});
  // The port that was reopened for the hang-up is closed again at the end, so an abort leaves it
  // as a normal disconnection does.
  EXPECT_EQ(gModem.port.back(), "close");
  EXPECT_EQ(State(), kStreamDisconnected);
}

}  // namespace
