// The circuit, the audio list and the phone servers over the telephone's
// classes as the image defines them. The resources a server takes are
// stubs: real circuits (so that allocation and the circuit's flags are the
// system's) whose audio, dialer, panel, semaphore and power operations
// record each call and answer what the test scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/LandLineRing.h"
#include "Hardware/Servers/SibServer.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "TelephonyClasses.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Runtime/System/System.h"

namespace {

using namespace server_world;
namespace rop = phone_resource_operations;
namespace eop = phone_event_operations;
namespace cop = phone_circuit_operations;
namespace lop = phone_audio_list_operations;
namespace aop = phone_audio_operations;
namespace sop = phone_server_operations;
namespace dop = phone_dialer_operations;
namespace pop = phone_panel_operations;
namespace mop = modem_operations_for_phone;
namespace llop = land_line_circuit_operations;

inline constexpr ClassNumber kStubClass{2295};
inline constexpr ClassNumber kTestServerClass{2296};
inline constexpr CodeWord kStubFirst = SystemCode(37340);  // to 37399

// The operations a stub answers: each call is recorded; a getter answers
// what was scripted or last set, a setter stores what its getter answers.
struct Stubbed {
  OperationNumber operation;
  const char* name;
  // The arguments recorded; a getter (-1) records nothing, what it
  // answers shows in what follows.
  int arguments;
  int setterOf = -1;  // the index of the getter a setter feeds
};
inline constexpr int kGetter = -1;
constexpr Stubbed kStubbed[] = {
    {aop::kSelected, "Selected", kGetter},
    {aop::kSetSelected, "SetSelected", 1, 0},
    {aop::kVolume, "Volume", kGetter},
    {aop::kSetVolume, "SetVolume", 1, 2},
    {aop::kMonitoring, "Monitoring", kGetter},
    {aop::kSetMonitoring, "SetMonitoring", 1, 4},
    {aop::kDialingInProgress, "DialingInProgress", 2},
    {dop::kDialingMethod, "DialingMethod", kGetter},
    {dop::kCheckDialTone, "CheckDialTone", 0},
    {dop::kDialNumber, "DialNumber", 2},
    {dop::kDialDigit, "DialDigit", 1},
    {dop::kDialSemaphore, "DialSemaphore", kGetter},
    {rop::kResourceHardwareAvailable, "ResourceHardwareAvailable", kGetter},
    {dop::kContinueRingAction, "ContinueRingAction", 0},
    {pop::kStartIncomingCall, "StartIncomingCall", 1},
    {pop::kStopIncomingCall, "StopIncomingCall", 0},
    {pop::kStopPhoneCall, "StopPhoneCall", 1},
    {kAnnounceOperation, "Announce", 0},
    {kAccessOperation, "Access", 0},
    {kReleaseOperation, "Release", 0},
    {cop::kAlwaysReportPhonelineConnected, "AlwaysReportPhonelineConnected", kGetter},
    {sop::kRuleEnabled, "Enabled", kGetter},
    {sop::kSetWakeUpEventEnabled, "SetWakeUpEventEnabled", 3},
    {system_services::kOnScreenOperation, "OnScreen", kGetter},
    {sop::kPerformWithConfirmationFancy, "PerformWithConfirmationFancy", 7},
    {cop::kHardwareHookswitchLevel, "HardwareHookswitchLevel", kGetter},
    {aop::kSetHeadsetEvents, "SetHeadsetEvents", 1},
    {rop::kSuspendClient, "SuspendClient", 1},
    {rop::kResumeClient, "ResumeClient", 1},
    {eop::kAudioAction, "AudioAction", 1},
    {eop::kRingAction, "RingAction", 1},
    // A touch tone's.
    {dop::kPlayNote, "PlayNote", 2},
    {dop::kIsThisPlaying, "IsThisPlaying", kGetter},
    // The modem's.
    {mop::kInUse, "InUse", kGetter},
    {mop::kHasModemHardware, "HasModemHardware", kGetter},
    {mop::kBlindDial, "BlindDial", kGetter},
    {mop::kSetBlindDial, "SetBlindDial", 1, 35},
    {mop::kDialNumberWithResultCode, "DialNumberWithResultCode", 1},
    {mop::kOpenModemPort, "OpenModemPort", 0},
    {mop::kCloseModemPort, "CloseModemPort", 0},
    // A text's: its characters are the test's.
    {kHasCharactersOperation, "HasCharacters", kGetter},
    {kTextLengthOperation, "TextLength", kGetter},
    // A timer's, a trigger's, an announcement's, a sound's, the system's.
    {llop::kRunSoonIn, "RunSoonIn", 4},
    {llop::kStopTimer, "StopTimer", 0},
    {llop::kPostTrigger, "PostTrigger", 0},
    {llop::kRetract, "Retract", 0},
    {llop::kPlaySound, "PlaySound", 0},
    {llop::kOutOfMemory, "OutOfMemory", kGetter},
    // The I/O controller's: the pins read are the answer, left where asked.
    {kReadCorraIOOperation, "ReadCorraIO", kGetter},
    {kSetCorraIODirectionOperation, "SetCorraIODirection", 2},
    {kEnableCorraIOInterruptOperation, "EnableCorraIOInterrupt", 2},
    {eop::kConnectAction, "ConnectAction", 1},
};
// A setter's getter is found by its index: the table only grows at its end.
static_assert(kStubbed[36].operation == mop::kSetBlindDial && kStubbed[35].operation == mop::kBlindDial);
inline constexpr int kStubbedCount = int(std::size(kStubbed));
static_assert(kStubbedCount <= 52, "the stubs' code words end where the test server's begin");
// The test server's own: the sleep access a call holds.
const Stubbed kServerStubbed[] = {{sop::kAccessSleep, "AccessSleep", 0}, {sop::kReleaseSleep, "ReleaseSleep", 0}};

std::map<uint32_t, std::string> gLabels;
std::vector<std::string> gCalls;
std::map<std::pair<uint32_t, int>, uint32_t> gAnswers;
// The stub operation that fails, on which object.
std::pair<uint32_t, int> gFailOn{0, -1};
RAMReference gTestFailure;

std::string Label(uint32_t word) {
  const auto found = gLabels.find(word);
  return found != gLabels.end() ? found->second : std::to_string(word);
}

void Record(const std::string& name, ArgumentWord self, const ArgumentWords& a, uint32_t count) {
  std::string call = name + " " + Label(uint32_t(self));
  for (uint32_t i = 0; i < count; ++i) call += " " + Label(uint32_t(a.words[i]));
  gCalls.push_back(call);
}

template <int Index>
ArgumentWord Stub(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  const Stubbed& s = kStubbed[Index];
  if (s.arguments != kGetter) Record(s.name, self, a, uint32_t(s.arguments));
  if (gFailOn == std::pair<uint32_t, int>{uint32_t(self), Index}) Fail(gTestFailure);
  if (s.operation == kReadCorraIOOperation) {
    Board::Store16(Board::Address(uint32_t(a.words[0])), uint16_t(gAnswers[{uint32_t(self), Index}]));
    return 0;
  }
  if (s.setterOf >= 0) {
    gAnswers[{uint32_t(self), s.setterOf}] = uint32_t(a.words[0]) & (Index == 3 ? 0xFFFFFFFF : 0xFF);
    return 0;
  }
  return gAnswers[{uint32_t(self), Index}];
}
template <int Index>
ArgumentWord ServerStub(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  Record(kServerStubbed[Index].name, self, a, 0);
  return 0;
}
// The texts of the test: a stub's characters.
std::map<uint32_t, std::u16string> gTexts;
int IndexOf(OperationNumber operation) {
  for (int i = 0; i < kStubbedCount; ++i)
    if (kStubbed[i].operation == operation) return i;
  ADD_FAILURE() << "not stubbed";
  return 0;
}
RAMReference NewText(const std::u16string& characters) {
  const RAMReference text = Object_NewTransient(kStubClass, kNoInitParameters);
  gTexts[text.Value()] = characters;
  gAnswers[{text.Value(), IndexOf(kHasCharactersOperation)}] = characters.empty() ? 0 : 1;
  gAnswers[{text.Value(), IndexOf(kTextLengthOperation)}] = uint32_t(characters.size());
  return text;
}
ArgumentWord CopyTextStub(ArgumentWord text, const ArgumentWords& a, uint32_t) {
  const std::u16string& characters = gTexts[uint32_t(text)];
  auto* bytes = reinterpret_cast<uint8_t*>(a.words[1]);
  for (size_t i = 0; i < characters.size(); ++i) {
    bytes[2 * i] = uint8_t(characters[i] >> 8);
    bytes[2 * i + 1] = uint8_t(characters[i]);
  }
  return 0;
}
ArgumentWord NewTextStub(ArgumentWord bytesWord, const ArgumentWords& a, uint32_t) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(bytesWord);
  std::u16string characters;
  for (uint32_t i = 0; i < uint32_t(a.words[0]); ++i) characters.push_back(char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
  return NewText(characters).Value();
}
ArgumentWord KillSoundsStub(ArgumentWord, const ArgumentWords&, uint32_t) {
  gCalls.push_back("KillSounds");
  return 0;
}

template <int... I>
void RegisterStubs(std::vector<MethodEntry>& entries, std::integer_sequence<int, I...>) {
  ((NativeCodeTable::RegisterSystemRoutine(kStubFirst + I, &Stub<I>),
    entries.push_back(NativeEntry(kStubbed[I].operation.Value(), kStubFirst + I))),
   ...);
}

class PhoneServerTest : public ::testing::Test, public ServerWorld {
 protected:
  PhoneServerTest() {
    InstallTelephonyRoutines();
    gLabels.clear();
    gCalls.clear();
    gAnswers.clear();
    gFailOn = {0, -1};
    iPhoneResourceInUse = nilObject;

    std::vector<MethodEntry> stub;
    RegisterStubs(stub, std::make_integer_sequence<int, kStubbedCount>{});
    world.classes.DefineClass(kStubClass, {.precedence = {2295, 683, 680, 211, 682, 1},
                                           .operations = Sorted(stub),
                                           .mixinOffsets = {{kHasPhoneEventsClass, telephony_classes::kCircuitEventsOffset}}});
    world.SetFixedWords(kStubClass, phone_circuit_fields::kFixedWords);
    // After the stub, whose operations' numbers are the highest: the world's
    // dispatch list then grows once.
    telephony_classes::DefineResourceClasses(world);
    telephony_classes::DefinePhoneClasses(world);
    telephony_classes::DefineDialerClasses(world);
    telephony_classes::DefineLandLineClass(world);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    // A headset's audio is a stub of the headset's class.
    world.classes.DefineClass(kHeadsetAudioClass, {.precedence = {688, 2295, 683, 680, 211, 682, 1},
                                                   .mixinOffsets = {{kHasPhoneEventsClass, telephony_classes::kCircuitEventsOffset}}});
    world.SetFixedWords(kHeadsetAudioClass, phone_circuit_fields::kFixedWords);
    NativeCodeTable::RegisterSystemRoutine(kStubFirst + 52, &ServerStub<0>);
    NativeCodeTable::RegisterSystemRoutine(kStubFirst + 53, &ServerStub<1>);
    NativeCodeTable::RegisterSystemRoutine(kStubFirst + 54, &KillSoundsStub);
    world.classes.DefineClass(kTestServerClass,
                              {.precedence = {2296, 1253, 690, 651, 681, 1},
                               .operations = Sorted({NativeEntry(sop::kAccessSleep.Value(), kStubFirst + 52),
                                                     NativeEntry(sop::kReleaseSleep.Value(), kStubFirst + 53)})});
    world.SetFixedWords(kTestServerClass, phone_server_fields::kFixedWords);
    IntrinsicList().SetEntry(memory_reports::kKillSoundsIntrinsic.Value(), TransitionVector{kStubFirst + 54, 0});
    NativeCodeTable::RegisterSystemRoutine(kStubFirst + 55, &CopyTextStub);
    NativeCodeTable::RegisterSystemRoutine(kStubFirst + 56, &NewTextStub);
    IntrinsicList().SetEntry(kCopyTextRangeToBufferIntrinsic.Value(), TransitionVector{kStubFirst + 55, 0});
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), TransitionVector{kStubFirst + 56, 0});
    gTexts.clear();

    gTestFailure = Object_NewTransient(kObjectClass, 0);
    circuit = NewStub("circuit");
    dialer = NewStub("dialer");
    handset = NewStub("handset");
    speaker = NewStub("speaker");
    audioList = Object_NewTransient(kPhoneAudioListClass, kNoInitParameters);
    gLabels[audioList.Value()] = "list";
    const RAMReference audios = Object_NewTransient(kObjectListClass, kNoInitParameters);
    ObjectMethod(audios.Value(), kSetOwnsElementsOperation, Arguments(0u));
    list_calls::AddLast(audios, handset);
    list_calls::AddLast(audios, speaker);
    WriteReferenceField(audioList, phone_audio_list_fields::kAudios, audios);
    server = Object_NewTransient(kTestServerClass, kNoInitParameters);
    gLabels[server.Value()] = "server";
    WriteReferenceField(server, phone_server_fields::kDialer, dialer);
    WriteReferenceField(server, phone_server_fields::kCircuit, circuit);
    WriteReferenceField(server, phone_server_fields::kAudioList, audioList);
    panel = NewStub("panel");
    iPhonePanel = panel;
    lineInUse = NewStub("lineInUse");
    phone_server_indexicals::iTelephoneLineInUse = lineInUse;
    // The device's dialer, its dial semaphore a stub, over a modem and the
    // twelve touch tones.
    modemDialer = Object_NewTransient(kModemDialerClass, kNoInitParameters);
    gLabels[modemDialer.Value()] = "modemDialer";
    dialSemaphore = NewStub("dialSemaphore");
    WriteReferenceField(modemDialer, phone_dialer_fields::kDialSemaphore, dialSemaphore);
    modem = NewStub("modem");
    iModem = modem;
    const RAMReference tones = Object_NewTransient(kObjectListClass, kNoInitParameters);
    ObjectMethod(tones.Value(), kSetOwnsElementsOperation, Arguments(0u));
    for (int n = 1; n <= 12; ++n) list_calls::AddLast(tones, NewStub(("tone" + std::to_string(n)).c_str()));
    iTouchTones = tones;
  }
  ~PhoneServerTest() override {
    iPhoneResourceInUse = nilObject;
    iPhonePanel = nilObject;
    iPhoneServerList = nilObject;
    iPhoneCircuits = nilObject;
    iPower = nilObject;
    iSystem = nilObject;
    iCallRingRule = nilObject;
    iCallAnnounceRule = nilObject;
    iPowerConfirmationWindow = nilObject;
    phone_server_indexicals::iTelephoneLineInUse = nilObject;
    iModem = nilObject;
    iTouchTones = nilObject;
    iIncomingCallTrigger = nilObject;
    iPhoneLineConnectedTrigger = nilObject;
    iOrvikSound = nilObject;
    phone_server_indexicals::iNoPhoneLine = nilObject;
    iSibServer = savedSibServer;
  }

  // A land line with a stub for its ring timer, the server's circuit.
  RAMReference NewLandLine() {
    const RAMReference line = Object_NewTransient(kLandLineCircuitClass, kNoInitParameters);
    gLabels[line.Value()] = "line";
    const RAMReference timer = NewStub("ringTimer");
    WriteReferenceField(line, land_line_circuit_fields::kRingTimer, timer);
    WriteReferenceField(server, phone_server_fields::kCircuit, line);
    return line;
  }

  RAMReference NewStub(const char* label, ClassNumber cls = kStubClass) {
    const RAMReference stub = Object_NewTransient(cls, kNoInitParameters);
    gLabels[stub.Value()] = label;
    Answer(stub, rop::kResourceHardwareAvailable, 1);
    return stub;
  }
  static void Answer(RAMReference stub, OperationNumber operation, uint32_t answer) {
    gAnswers[{stub.Value(), IndexOf(operation)}] = answer;
  }
  static uint32_t Answered(RAMReference stub, OperationNumber operation) {
    return gAnswers[{stub.Value(), IndexOf(operation)}];
  }
  static void FailOn(RAMReference stub, OperationNumber operation) { gFailOn = {stub.Value(), IndexOf(operation)}; }

  static uint32_t Send(RAMReference target, OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return uint32_t(ObjectMethod(target.Value(), operation, Arguments(a, b)));
  }
  static bool Flag(RAMReference target, OperationNumber operation) { return (Send(target, operation) & 0xFF) != 0; }
  RAMReference TryOn(RAMReference target, OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return Try([&] { Send(target, operation, a, b); });
  }
  static bool Holds(RAMReference resource, RAMReference client) {
    return (Send(resource, rop::kClientAllocated, client.Value()) & 0xFF) != 0;
  }
  static RAMReference Audio(RAMReference server) { return ReadReferenceField(server, phone_server_fields::kAudio); }
  static bool Active(RAMReference server) { return Flag(server, sop::kActive); }
  // The calls recorded, without those of one kind.
  static std::vector<std::string> CallsWithout(const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& c : gCalls)
      if (c.rfind(prefix, 0) != 0) kept.push_back(c);
    return kept;
  }
  static uint32_t CountOf(const std::string& call) {
    uint32_t n = 0;
    for (const std::string& c : gCalls) n += c == call ? 1 : 0;
    return n;
  }

  RAMReference circuit, dialer, handset, speaker, audioList, server, panel, lineInUse;
  RAMReference modemDialer, dialSemaphore, modem;
  const RAMReference savedSibServer = iSibServer;
};

using Calls = std::vector<std::string>;

TEST_F(PhoneServerTest, TheCircuitsFlagsAndResetKeepToTheirOwnBits) {
  const RAMReference line = Object_NewTransient(kPhoneCircuitClass, kNoInitParameters);
  const RAMReference other = RAMReference(0x0DEADBEEu);
  // Each flag's setter and getter, and no other flag moved.
  const std::vector<std::pair<OperationNumber, OperationNumber>> flags = {
      {cop::kHookswitch, cop::kSetHookswitch},   {cop::kIsRinging, cop::kSetIsRinging},
      {cop::kRingEvents, cop::kSetRingEvents},   {cop::kCallerIDDetectionOn, cop::kSetCallerIDDetectionOn},
      {cop::kConnectEvents, cop::kSetConnectEvents}, {cop::kConnected, cop::kSetConnected}};
  for (size_t i = 0; i < flags.size(); ++i) {
    SCOPED_TRACE(i);
    Send(line, flags[i].second, 1);
    for (size_t j = 0; j < flags.size(); ++j) EXPECT_EQ(Flag(line, flags[j].first), j == i) << j;
    Send(line, flags[i].second, 0);
    EXPECT_FALSE(Flag(line, flags[i].first));
  }
  (void)other;
  // The reset puts the line on hook, stops the ring and frees it; the other
  // flags stay.
  const RAMReference holder = NewStub("holder");
  Send(line, rop::kAllocateResource, holder.Value(), 2);
  for (const auto& [get, set] : flags) Send(line, set, 1);
  Send(line, rop::kResetResource);
  EXPECT_FALSE(Flag(line, cop::kHookswitch));
  EXPECT_FALSE(Flag(line, cop::kIsRinging));
  EXPECT_TRUE(Flag(line, cop::kRingEvents));
  EXPECT_TRUE(Flag(line, cop::kConnectEvents));
  EXPECT_FALSE(Holds(line, holder));
  Send(line, cop::kSetIsRinging, 1);
  Send(line, cop::kSnoozeRing);
  EXPECT_FALSE(Flag(line, cop::kIsRinging));
  EXPECT_TRUE(Flag(line, cop::kHandlesRings));
  EXPECT_FALSE(Flag(line, cop::kHardwareHookswitchLevel));
}

TEST_F(PhoneServerTest, ALineReadsAsConnectedWhenTheSystemSaysSo) {
  const RAMReference line = Object_NewTransient(kPhoneCircuitClass, kNoInitParameters);
  const RAMReference system = NewStub("system");
  struct Case {
    bool haveSystem;
    uint32_t always;
    bool connected;
    bool reads;
  };
  const Case cases[] = {{false, 0, false, false}, {false, 0, true, true}, {true, 0, false, false},
                        {true, 1, false, true},   {true, 1, true, true},  {true, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.haveSystem << c.always << c.connected);
    iSystem = c.haveSystem ? system : nilObject;
    Answer(system, cop::kAlwaysReportPhonelineConnected, c.always);
    Send(line, cop::kSetConnected, c.connected ? 1 : 0);
    EXPECT_EQ(Flag(line, cop::kConnected), c.reads);
  }
}

TEST_F(PhoneServerTest, TheClassResetsReachEveryCircuitAndServerOfTheirIndexicals) {
  const RAMReference second = NewStub("second");
  for (const RAMReference c : {circuit, second}) Send(c, cop::kSetHookswitch, 1);
  // One circuit alone, then a list of them.
  iPhoneCircuits = circuit;
  PhoneCircuit_ResetClass();
  EXPECT_FALSE(Flag(circuit, cop::kHookswitch));
  EXPECT_TRUE(Flag(second, cop::kHookswitch));
  Send(circuit, cop::kSetHookswitch, 1);
  const RAMReference circuits = Object_NewTransient(kObjectListClass, kNoInitParameters);
  ObjectMethod(circuits.Value(), kSetOwnsElementsOperation, Arguments(0u));
  list_calls::AddLast(circuits, circuit);
  list_calls::AddLast(circuits, second);
  iPhoneCircuits = circuits;
  PhoneCircuit_ResetClass();
  EXPECT_FALSE(Flag(circuit, cop::kHookswitch));
  EXPECT_FALSE(Flag(second, cop::kHookswitch));

  // The server hears its circuit and each audio, and is idle.
  Send(server, sop::kSetActive, 1);
  iPhoneServerList = server;
  PhoneServer_ResetClass();
  Send(circuit, cop::kSetRingEvents, 1);
  EXPECT_FALSE(Active(server));
  gCalls.clear();
  Send(circuit, eop::kTriggerRingAction);
  Send(speaker, eop::kTriggerAudioAction);
  Send(audioList, eop::kTriggerAudioAction);
  EXPECT_EQ(gCalls, (Calls{"ContinueRingAction circuit", "StartIncomingCall panel 0"}))
      << "a ring with ring events on reaches the land-line server; the audio events reach the server (which, idle, "
         "does nothing)";
}

TEST_F(PhoneServerTest, ThePreferredAudioIsTheSelectedOneWhoseHardwareIsThere) {
  struct Case {
    const char* what;
    uint32_t handsetSelected, handsetThere, speakerSelected, speakerThere;
    const char* preferred;
  };
  const Case cases[] = {
      {"none selected: the first there", 0, 1, 0, 1, "handset"},
      {"the second selected", 0, 1, 1, 1, "speaker"},
      {"selected but gone: the first there", 0, 1, 1, 0, "handset"},
      {"the first gone: the second", 1, 0, 0, 1, "speaker"},
      {"none there", 1, 0, 1, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer(handset, aop::kSelected, c.handsetSelected);
    Answer(handset, rop::kResourceHardwareAvailable, c.handsetThere);
    Answer(speaker, aop::kSelected, c.speakerSelected);
    Answer(speaker, rop::kResourceHardwareAvailable, c.speakerThere);
    EXPECT_EQ(Label(Send(audioList, lop::kPreferredAudio)), c.preferred);
  }
}

TEST_F(PhoneServerTest, SelectingAnAudioDeselectsTheOthersAndTellsTheListsClients) {
  const RAMReference hearer = NewStub("hearer");
  Send(audioList, eop::kAddEventClient, hearer.Value(), 0);
  gCalls.clear();
  Send(speaker, eop::kTriggerAudioAction);
  EXPECT_EQ(gCalls, (Calls{"AudioAction hearer speaker"})) << "added to each audio";
  Answer(handset, aop::kSelected, 1);
  gCalls.clear();
  ASSERT_TRUE(TryOn(audioList, lop::kSelectAudio, speaker.Value()).IsNil());
  EXPECT_EQ(gCalls, (Calls{"SetSelected handset 0", "SetSelected speaker 0", "SetSelected speaker 1",
                           "AudioAction hearer list"}));
  // Selected already: nothing; its hardware gone: refused, nothing changes.
  gCalls.clear();
  ASSERT_TRUE(TryOn(audioList, lop::kSelectAudio, speaker.Value()).IsNil());
  Answer(handset, rop::kResourceHardwareAvailable, 0);
  EXPECT_EQ(TryOn(audioList, lop::kSelectAudio, handset.Value()), iPhoneResourceInUse);
  EXPECT_FALSE(iPhoneResourceInUse.IsNil());
  EXPECT_EQ(gCalls, Calls{});
  EXPECT_EQ(Answered(speaker, aop::kSelected), 1u);
  Send(audioList, lop::kDeselectAll);
  EXPECT_EQ(gCalls, (Calls{"SetSelected handset 0", "SetSelected speaker 0", "AudioAction hearer list"}));
}

TEST_F(PhoneServerTest, AudioEventsReachOnlyTheHeadsets) {
  const RAMReference headset = NewStub("headset", kHeadsetAudioClass);
  list_calls::AddLast(ReadReferenceField(audioList, phone_audio_list_fields::kAudios), headset);
  Send(audioList, lop::kSetAudioEvents, 1);
  EXPECT_TRUE(Flag(audioList, lop::kAudioEvents));
  Send(audioList, lop::kSetAudioEvents, 0);
  EXPECT_FALSE(Flag(audioList, lop::kAudioEvents));
  EXPECT_EQ(gCalls, (Calls{"SetHeadsetEvents headset 1", "SetHeadsetEvents headset 0"}));
}

TEST_F(PhoneServerTest, ACallWithoutANumberTakesEverythingAndOnlyChecksForDialTone) {
  ASSERT_TRUE(Flag(server, sop::kCanInitiateCall));
  Send(circuit, cop::kSetRingEvents, 1);
  ASSERT_TRUE(TryOn(server, sop::kInitiateCall, 0, 0).IsNil());
  EXPECT_EQ(gCalls, (Calls{"AccessSleep server", "SetMonitoring handset 1", "CheckDialTone dialer"}));
  EXPECT_TRUE(Active(server));
  EXPECT_FALSE(Flag(server, sop::kCanReboot));
  EXPECT_FALSE(Flag(circuit, cop::kRingEvents));
  EXPECT_TRUE(Flag(circuit, cop::kHookswitch)) << "off hook";
  EXPECT_TRUE(Flag(server, sop::kHookswitch));
  for (const RAMReference r : {circuit, dialer, handset}) EXPECT_TRUE(Holds(r, server)) << Label(r.Value());
  EXPECT_EQ(ReadHalfwordField(circuit, phone_resource_fields::kClientPriority), kPhoneServerPriority);
  EXPECT_EQ(Audio(server), handset);
  EXPECT_TRUE(Flag(audioList, lop::kAudioEvents));

  // Hanging up gives everything back.
  Answer(handset, aop::kVolume, 70);
  gCalls.clear();
  ASSERT_TRUE(TryOn(server, sop::kStopCall, 1).IsNil());
  EXPECT_EQ(gCalls, (Calls{"SetVolume handset 0", "SetVolume handset 70", "SetMonitoring handset 0", "KillSounds",
                           "ReleaseSleep server"}));
  EXPECT_FALSE(Active(server));
  EXPECT_TRUE(Flag(server, sop::kCanReboot));
  EXPECT_FALSE(Flag(circuit, cop::kHookswitch));
  EXPECT_FALSE(Flag(audioList, lop::kAudioEvents));
  for (const RAMReference r : {circuit, dialer, handset}) EXPECT_FALSE(Holds(r, server)) << Label(r.Value());
}

TEST_F(PhoneServerTest, ADialedNumberIsFramedByDialingInProgress) {
  struct Case {
    uint32_t dialingMethod;
    const char* tonesOnly;
  };
  for (const Case c : {Case{0, "1"}, Case{1, "0"}}) {
    SCOPED_TRACE(c.dialingMethod);
    Answer(dialer, dop::kDialingMethod, c.dialingMethod);
    const RAMReference number = NewStub("number");
    const RAMReference semaphore = NewStub("semaphore");
    gCalls.clear();
    ASSERT_TRUE(TryOn(server, sop::kInitiateCall, number.Value(), semaphore.Value()).IsNil());
    const std::string tones = c.tonesOnly;
    EXPECT_EQ(CallsWithout("AccessSleep"),
              (Calls{"SetMonitoring handset 1", "CheckDialTone dialer", "DialingInProgress handset 1 " + tones,
                     "DialNumber dialer number semaphore", "DialingInProgress handset 0 " + tones}));
    // A digit while the server holds the dialer: it is not taken again.
    gCalls.clear();
    Send(server, sop::kDialDigit, '5');
    EXPECT_EQ(gCalls, (Calls{"DialingInProgress handset 1 " + tones, "DialDigit dialer 53",
                             "DialingInProgress handset 0 " + tones}));
    ASSERT_TRUE(TryOn(server, sop::kStopCall, 1).IsNil());
  }
}

TEST_F(PhoneServerTest, StopWithoutAudioRestoresNothingAndWaitsForTheDial) {
  // The call never got an audio: no volume kept, no sounds stopped.
  const RAMReference semaphore = NewStub("dialSemaphore");
  Answer(dialer, dop::kDialSemaphore, semaphore.Value());
  Send(server, sop::kSetActive, 1);
  ASSERT_TRUE(TryOn(server, sop::kStopCall, 0).IsNil());
  EXPECT_EQ(gCalls, (Calls{"Access dialSemaphore", "ReleaseSleep server", "Release dialSemaphore"}));
  EXPECT_FALSE(Active(server));
  EXPECT_EQ(Send(server, sop::kVolume), 0u);
  EXPECT_FALSE(Flag(server, sop::kMuted));

  // A failure while stopping still releases the dial semaphore: the
  // circuit's release brings back the client the call suspended, whose
  // return fails.
  const RAMReference modem = NewStub("modem");
  Send(circuit, rop::kAllocateResource, modem.Value(), 1);
  ASSERT_TRUE(TryOn(server, sop::kInitiateCall, 0, 0).IsNil());
  FailOn(modem, rop::kResumeClient);
  gCalls.clear();
  EXPECT_EQ(TryOn(server, sop::kStopCall, 1), gTestFailure);
  gFailOn = {0, -1};
  EXPECT_EQ(CountOf("Release dialSemaphore"), 1u);
  EXPECT_EQ(gCalls.back(), "Release dialSemaphore");
}

TEST_F(PhoneServerTest, AFailedStartHangsUpAndRaisesAgainButALineInUseIsOnlyAnnounced) {
  struct Case {
    const char* what;
    bool lineTaken;  // a client of higher priority holds the dialer
    bool checkFails;
    bool raised;
  };
  const Case cases[] = {
      {"the dialer in use", true, false, false},
      {"the dial-tone check fails", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference other = NewStub("other");
    if (c.lineTaken) Send(dialer, rop::kAllocateResource, other.Value(), 5);
    if (c.checkFails) FailOn(dialer, dop::kCheckDialTone);
    gCalls.clear();
    const RAMReference failure = TryOn(server, sop::kInitiateCall, 0, 0);
    gFailOn = {0, -1};
    EXPECT_EQ(failure, c.raised ? gTestFailure : nilObject);
    EXPECT_EQ(CountOf("Announce lineInUse"), c.lineTaken ? 1u : 0u);
    EXPECT_FALSE(Active(server));
    EXPECT_FALSE(Flag(circuit, cop::kHookswitch));
    for (const RAMReference r : {circuit, dialer, handset}) EXPECT_FALSE(Holds(r, server)) << Label(r.Value());
    EXPECT_EQ(CountOf("ReleaseSleep server"), c.raised ? 1u : 0u) << "a started call is stopped";
    if (c.lineTaken) Send(dialer, rop::kDeallocateResource, other.Value());
  }
  // While another holds the circuit above the server, no call can start.
  const RAMReference modem = NewStub("modem");
  Send(circuit, rop::kAllocateResource, modem.Value(), 3);
  Answer(circuit, rop::kResourceHardwareAvailable, 0);
  gCalls.clear();
  EXPECT_FALSE(Flag(server, sop::kCanInitiateCall));
  EXPECT_EQ(gCalls, (Calls{"Announce lineInUse"}));
}

TEST_F(PhoneServerTest, TheHardwareHookAnswersStartsOrStopsACall) {
  struct Case {
    const char* what;
    uint32_t offHook;
    bool active;
    bool ringing;
    bool activeAfter;
    bool dialToneChecked;
  };
  const Case cases[] = {
      {"lifted while ringing: answered", 1, false, true, true, false},
      {"lifted: a call without a number", 1, false, false, true, true},
      {"put down during a call: stopped", 0, true, false, false, false},
      {"lifted during a call: nothing", 1, true, false, true, false},
      {"down while idle: nothing", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.active) {
      ASSERT_TRUE(TryOn(server, sop::kInitiateCall, 0, 0).IsNil());
    }
    Send(circuit, cop::kSetIsRinging, c.ringing ? 1 : 0);
    Answer(circuit, cop::kHardwareHookswitchLevel, c.offHook);
    gCalls.clear();
    ASSERT_TRUE(TryOn(server, eop::kHookswitchAction, circuit.Value()).IsNil());
    EXPECT_EQ(Active(server), c.activeAfter);
    EXPECT_EQ(CountOf("CheckDialTone dialer"), c.dialToneChecked ? 1u : 0u);
    if (c.ringing && c.offHook) {
      EXPECT_FALSE(Flag(circuit, cop::kIsRinging)) << "an answered ring is over";
    }
    if (Active(server)) {
      ASSERT_TRUE(TryOn(server, sop::kStopCall, 1).IsNil());
    }
  }
}

TEST_F(PhoneServerTest, AnsweringRaisesThePriorityTheCircuitIsHeldWith) {
  Send(circuit, rop::kAllocateResource, server.Value(), 1);
  Send(circuit, cop::kSetRingEvents, 1);
  Send(circuit, cop::kSetIsRinging, 1);
  ASSERT_TRUE(TryOn(server, sop::kAnswerCall).IsNil());
  EXPECT_EQ(ReadHalfwordField(circuit, phone_resource_fields::kClientPriority), kPhoneServerPriority);
  EXPECT_FALSE(Flag(circuit, cop::kRingEvents));
  EXPECT_FALSE(Flag(circuit, cop::kIsRinging));
  EXPECT_TRUE(Active(server));
  EXPECT_TRUE(Flag(circuit, cop::kHookswitch));
}

TEST_F(PhoneServerTest, DuringACallTheServerFollowsThePreferredAudio) {
  Send(server, sop::kResetPhone);
  // Idle: a change of audio asks nothing.
  Answer(speaker, aop::kSelected, 1);
  gCalls.clear();
  Send(audioList, eop::kTriggerAudioAction);
  EXPECT_EQ(gCalls, Calls{});
  ASSERT_TRUE(TryOn(server, sop::kInitiateCall, 0, 0).IsNil());
  ASSERT_EQ(Audio(server), speaker);
  ASSERT_TRUE(TryOn(audioList, lop::kSelectAudio, handset.Value()).IsNil());
  EXPECT_EQ(Audio(server), handset);
  EXPECT_TRUE(Holds(handset, server));
  EXPECT_FALSE(Holds(speaker, server));
  EXPECT_EQ(Answered(handset, aop::kMonitoring), 1u) << "the old audio's monitoring state carried over";
  EXPECT_EQ(Answered(speaker, aop::kMonitoring), 0u);
  // Holding turns the audio's monitoring as the flag says, once per change.
  gCalls.clear();
  Send(server, sop::kSetHolding, 1);
  Send(server, sop::kSetHolding, 1);
  Send(server, sop::kSetHolding, 0);
  EXPECT_EQ(gCalls, (Calls{"SetMonitoring handset 1", "SetMonitoring handset 0"}));
  EXPECT_FALSE(Flag(server, sop::kHolding));
}

TEST_F(PhoneServerTest, ARingIsTakenOnlyWhileRingEventsAreOn) {
  const RAMReference later = NewStub("later");
  Send(server, sop::kResetPhone);
  Send(circuit, eop::kAddEventClient, later.Value(), 0);
  struct Case {
    uint32_t ringEvents;
    Calls calls;
    bool ringing;
  };
  const Case cases[] = {
      {1, {"ContinueRingAction circuit", "StartIncomingCall panel 0", "RingAction later circuit"}, true},
      {0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ringEvents);
    Send(circuit, cop::kSetIsRinging, 0);
    Send(circuit, cop::kSetRingEvents, c.ringEvents);
    gCalls.clear();
    const uint32_t answer = Send(circuit, eop::kTriggerRingAction);
    EXPECT_EQ(answer, c.ringEvents ? 0u : server.Value()) << "ring events off: the server ends the walk";
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(Flag(circuit, cop::kIsRinging), c.ringing);
  }
  // Letting the ring go: the panel stops the incoming call, the ring ends.
  Send(circuit, cop::kSetIsRinging, 1);
  gCalls.clear();
  Send(server, sop::kRelinquishCall);
  EXPECT_EQ(gCalls, (Calls{"StopIncomingCall panel"}));
  EXPECT_FALSE(Flag(circuit, cop::kIsRinging));
}

TEST_F(PhoneServerTest, PowerQuestionsDuringACall) {
  const RAMReference window = NewStub("window");
  const RAMReference power = NewStub("power");
  const RAMReference ringRule = NewStub("ringRule");
  iPowerConfirmationWindow = window;
  iPower = power;
  iCallRingRule = ringRule;
  // Idle: sleep is fine and power-down only arms the ring wake-up.
  EXPECT_TRUE(Flag(server, sop::kCanSleep));
  Send(server, sop::kPoweringDown);
  EXPECT_EQ(gCalls, Calls{}) << "no rule enabled";
  Answer(ringRule, sop::kRuleEnabled, 1);
  Send(server, sop::kPoweringDown);
  EXPECT_EQ(gCalls, (Calls{"SetWakeUpEventEnabled power 13 1 0"}));

  ASSERT_TRUE(TryOn(server, sop::kInitiateCall, 0, 0).IsNil());
  gCalls.clear();
  EXPECT_FALSE(Flag(server, sop::kCanSleep)) << "not asking";
  EXPECT_EQ(gCalls, Calls{});
  EXPECT_FALSE(Send(server, sop::kCanSleep, 1) & 0xFF);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].rfind("PerformWithConfirmationFancy window 0 server 17959", 0), 0u) << gCalls[0];
  Answer(window, system_services::kOnScreenOperation, 1);
  gCalls.clear();
  EXPECT_FALSE(Send(server, sop::kCanSleep, 1) & 0xFF);
  EXPECT_EQ(gCalls, Calls{}) << "the window already asks";
  Send(server, sop::kMainBatteryIsLow);
  Send(server, sop::kPoweringDown);
  EXPECT_EQ(gCalls, (Calls{"StopPhoneCall panel 1", "StopPhoneCall panel 1", "SetWakeUpEventEnabled power 13 1 0"}));
}

TEST_F(PhoneServerTest, WithoutModemHardwareANumberIsPlayedAsTouchTones) {
  struct Case {
    std::u16string number;
    Calls tones;
  };
  const Case cases[] = {
      {u"1#A2", {"PlayNote tone1 60 100", "PlayNote tone12 60 100", "PlayNote tone2 60 100"}},
      {u"*0", {"PlayNote tone11 60 100", "PlayNote tone10 60 100"}},
      {u"9", {"PlayNote tone9 60 250"}},
      {u"AB", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number.begin(), c.number.end()));
    gCalls.clear();
    const uint32_t start = Now();
    EXPECT_EQ(Send(modemDialer, dop::kDialNumber, NewText(c.number).Value(), 0), 0u) << "success";
    Calls expected = {"Access dialSemaphore"};
    expected.insert(expected.end(), c.tones.begin(), c.tones.end());
    expected.push_back("Release dialSemaphore");
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(Now() - start, 200u * uint32_t(c.tones.size())) << "a pause of 200 ms after each tone";
    EXPECT_FALSE(Flag(modemDialer, dop::kDialing));
  }
  // A digit is a number of one character.
  gCalls.clear();
  Send(modemDialer, dop::kDialDigit, '#');
  EXPECT_EQ(gCalls, (Calls{"Access dialSemaphore", "PlayNote tone12 60 250", "Release dialSemaphore"}));
}

TEST_F(PhoneServerTest, TheModemDialsBlindAndAFailedDialStopsTheCall) {
  struct Case {
    uint32_t blindDial;
    uint32_t result;
    uint32_t answer;
    Calls calls;
  };
  const Case cases[] = {
      {0, 0, 0, {"SetBlindDial modem 0"}},
      {1, 0, 0, {"SetBlindDial modem 1"}},
      {0, 0xFFFF, 0xFFFF, {"SetBlindDial modem 0", "Release dialSemaphore", "StopPhoneCall panel 1"}},
      {1, 0xFFFE, 0, {"SetBlindDial modem 1"}},
  };
  Answer(modem, mop::kHasModemHardware, 1);
  const RAMReference number = NewText(u"555");
  gLabels[number.Value()] = "number";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blindDial << " " << c.result);
    Answer(modem, mop::kBlindDial, c.blindDial);
    Answer(modem, mop::kDialNumberWithResultCode, c.result);
    gCalls.clear();
    EXPECT_EQ(Send(modemDialer, dop::kDialNumber, number.Value(), 0), c.answer);
    // Set for the dial, then put back; the semaphore released before the
    // panel hears of a failure.
    Calls expected = {"SetBlindDial modem 1", "DialNumberWithResultCode modem number"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    if (expected.back() != "StopPhoneCall panel 1") expected.push_back("Release dialSemaphore");
    EXPECT_EQ(CallsWithout("Access"), expected);
    EXPECT_EQ(Answered(modem, mop::kBlindDial), c.blindDial) << "the flag is back";
  }
  // A dial that fails puts the flag back and releases the dial semaphore
  // before the failure goes on.
  Answer(modem, mop::kBlindDial, 0);
  FailOn(modem, mop::kDialNumberWithResultCode);
  gCalls.clear();
  EXPECT_EQ(TryOn(modemDialer, dop::kDialNumber, number.Value(), 0), gTestFailure);
  EXPECT_EQ(gCalls, (Calls{"Access dialSemaphore", "SetBlindDial modem 1", "DialNumberWithResultCode modem number",
                           "SetBlindDial modem 0", "Release dialSemaphore"}));
  EXPECT_FALSE(Flag(modemDialer, dop::kDialing));
}

TEST_F(PhoneServerTest, TheModemDialersHardwareIsTheModemsPort) {
  struct Case {
    uint32_t inUse;
    bool available;
    Calls init, release;
  };
  const Case cases[] = {
      {0, true, {"OpenModemPort modem"}, {}},
      {1, false, {}, {"CloseModemPort modem"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inUse);
    Answer(modem, mop::kInUse, c.inUse);
    EXPECT_EQ(Flag(modemDialer, rop::kResourceHardwareAvailable), c.available);
    EXPECT_EQ(Flag(modemDialer, rop::kCanAllocateResource), c.available);
    gCalls.clear();
    Send(modemDialer, rop::kInitResourceHardware);
    EXPECT_EQ(gCalls, c.init);
    gCalls.clear();
    Send(modemDialer, rop::kReleaseResourceHardware);
    EXPECT_EQ(gCalls, c.release);
  }
  // The method and the dial-tone check are the modem's.
  Answer(modem, dop::kDialingMethod, 0);
  EXPECT_EQ(Send(modemDialer, dop::kDialingMethod), 0u);
  EXPECT_TRUE(Flag(modemDialer, dop::kCheckDialTone)) << "not a software modem";
}

TEST_F(PhoneServerTest, TheLandLinesHookWaitsBeforeWatchingTheLineAgain) {
  const RAMReference line = NewLandLine();
  struct Case {
    const char* what;
    uint32_t modemHardware;
    bool offHook;
    uint32_t milliseconds;
    bool modemHook;
    bool ringEvents, connectEvents;
  };
  // Each case starts from the line the case before left.
  const Case cases[] = {
      {"lifted", 1, true, 0, true, false, false},
      {"lifted again: nothing", 1, true, 0, true, false, false},
      {"put down", 1, false, 300, false, true, true},
      {"lifted without modem hardware", 0, true, 0, false, true, false},
      {"put down without modem hardware", 0, false, 300, false, true, true},
  };
  Send(modem, cop::kSetHookswitch, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer(modem, mop::kHasModemHardware, c.modemHardware);
    const uint32_t start = Now();
    Send(line, cop::kSetHookswitch, c.offHook ? 1 : 0);
    EXPECT_EQ(Now() - start, c.milliseconds);
    EXPECT_EQ(Flag(line, cop::kHookswitch), c.offHook);
    EXPECT_EQ(Flag(modem, cop::kHookswitch), c.modemHook) << "the modem's hook";
    EXPECT_EQ(Flag(line, cop::kRingEvents), c.ringEvents);
    EXPECT_EQ(Flag(line, cop::kConnectEvents), c.connectEvents);
  }
  EXPECT_TRUE(Flag(line, llop::kHardwareConnectedLevel) == false);
  Send(line, cop::kSetHookswitch, 1);
  EXPECT_TRUE(Flag(line, llop::kHardwareConnectedLevel)) << "a line off hook is there";
}

TEST_F(PhoneServerTest, AnIncomingRingReachesTheTriggerAndTimesOutOnHook) {
  const RAMReference line = NewLandLine();
  const RAMReference trigger = NewStub("incomingCall");
  iIncomingCallTrigger = trigger;
  Send(server, sop::kResetPhone);
  Send(line, cop::kSetRingEvents, 1);
  Send(line, cop::kSetCallerIDDetectionOn, 1);
  // The ring the interrupt qualified, as its deferred work sends it.
  EXPECT_EQ(Send(line, eop::kTriggerRingAction), 0u);
  ASSERT_EQ(gCalls.size(), 4u);
  EXPECT_EQ(gCalls[0], "PostTrigger incomingCall");
  EXPECT_EQ(gCalls[1], "StopTimer ringTimer");
  EXPECT_EQ(gCalls[2].rfind("RunSoonIn ringTimer 8000 1 ", 0), 0u) << gCalls[2];
  EXPECT_EQ(gCalls[2].substr(gCalls[2].rfind(' ') + 1), "line") << "the time-out is the line's";
  EXPECT_EQ(gCalls[3], "StartIncomingCall panel 0");
  EXPECT_TRUE(Flag(line, cop::kIsRinging));
  EXPECT_TRUE(Flag(server, sop::kIsRinging));

  // No ring for 8 s: off hook nothing, on hook the ring is snoozed and the
  // panel's call stopped.
  Send(line, cop::kSetHookswitch, 1);
  Answer(modem, mop::kHasModemHardware, 0);
  gCalls.clear();
  LandLineCircuit_IncomingCallTimeOut(line);
  EXPECT_EQ(gCalls, Calls{});
  EXPECT_TRUE(Flag(line, cop::kIsRinging));
  Write(line, phone_circuit_fields::kHookswitch, false);
  LandLineCircuit_IncomingCallTimeOut(line);
  EXPECT_EQ(gCalls, (Calls{"StopTimer ringTimer", "StopPhoneCall panel 1"}));
  EXPECT_FALSE(Flag(line, cop::kIsRinging));
  EXPECT_FALSE(Flag(line, cop::kCallerIDDetectionOn));
}

TEST_F(PhoneServerTest, ALinePluggedInIsAnnouncedOnlyWhenTheSystemCanSayIt) {
  const RAMReference line = NewLandLine();
  const RAMReference system = NewStub("system");
  const RAMReference sound = NewStub("sound");
  const RAMReference noLine = NewStub("noLine");
  const RAMReference connected = NewStub("connectedTrigger");
  iOrvikSound = sound;
  phone_server_indexicals::iNoPhoneLine = noLine;
  iPhoneLineConnectedTrigger = connected;
  iSystem = system;
  struct Case {
    bool was, becomes;
    uint32_t outOfMemory;
    bool calibrated;
    bool announced;
  };
  const Case cases[] = {
      {false, true, 0, true, true},  {false, true, 1, true, false}, {false, true, 0, false, false},
      {true, true, 0, true, false},  {true, false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.was << c.becomes << c.outOfMemory << c.calibrated);
    Write(line, phone_circuit_fields::kConnected, c.was);
    Answer(system, llop::kOutOfMemory, c.outOfMemory);
    WriteByteField(system, SystemFields::flagsOffset.offset, c.calibrated ? SystemFields::kEverCalibratedBit : 0);
    gCalls.clear();
    Send(line, cop::kSetConnected, c.becomes ? 1 : 0);
    EXPECT_EQ(Flag(line, cop::kConnected), c.becomes);
    const Calls announcement = {"PlaySound sound", "Retract noLine", "PostTrigger connectedTrigger"};
    EXPECT_EQ(gCalls, c.announced ? announcement : Calls{});
  }
  // The connect event reads the hardware, then tells the clients.
  const RAMReference hearer = NewStub("hearer");
  Send(line, eop::kAddEventClient, hearer.Value(), 0);
  Write(line, phone_circuit_fields::kConnected, true);
  gCalls.clear();
  Send(line, eop::kTriggerConnectAction);
  EXPECT_FALSE(Flag(line, cop::kConnected)) << "on hook, no pin to read here";
}

TEST_F(PhoneServerTest, TheDevicesLineIsThereWhenItsPresencePinIsHigh) {
  const RAMReference line = Object_NewTransient(kLandLineCircuitOstraClass, kNoInitParameters);
  const RAMReference sib = NewStub("sib");
  iSibServer = sib;
  struct Case {
    uint32_t pins;
    bool offHook;
    bool connected;
  };
  // Pin 8 is the one whose interrupt watches the line; pin 0 is not it.
  const Case cases[] = {{0x0100, false, true}, {0x0001, false, false}, {0xFEFF, false, false},
                        {0x0000, false, false}, {0x0000, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pins << " " << c.offHook);
    Answer(sib, kReadCorraIOOperation, c.pins);
    Write(line, phone_circuit_fields::kHookswitch, c.offHook);
    EXPECT_EQ(Flag(line, llop::kHardwareConnectedLevel), c.connected);
  }
  // A line that goes away shows through the connect event.
  Answer(sib, kReadCorraIOOperation, 0x0100);
  Write(line, phone_circuit_fields::kHookswitch, false);
  Send(line, eop::kTriggerConnectAction);
  EXPECT_TRUE(Flag(line, cop::kConnected));
  Answer(sib, kReadCorraIOOperation, 0x0001);
  Send(line, eop::kTriggerConnectAction);
  EXPECT_FALSE(Flag(line, cop::kConnected));
  // The reset makes the pin an input first.
  gCalls.clear();
  Send(line, rop::kResetResource);
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls[0], "SetCorraIODirection sib 256 0");
}

TEST_F(PhoneServerTest, AChangeOnThePresencePinIsCheckedASecondLater) {
  const RAMReference line = Object_NewTransient(kLandLineCircuitOstraClass, kNoInitParameters);
  gLabels[line.Value()] = "line";
  const RAMReference sib = NewStub("sib");
  const RAMReference timer = NewStub("connectTimer");
  const RAMReference hearer = NewStub("hearer");
  WriteReferenceField(line, land_line_circuit_fields::kPhoneConnectDetectTimer, timer);
  Send(line, eop::kAddEventClient, hearer.Value(), 0);
  iSibServer = sib;
  // Turning detection on reads the pin first.
  Answer(sib, kReadCorraIOOperation, 0x0100);
  Send(line, cop::kSetConnectEvents, 1);
  EXPECT_TRUE(Flag(line, cop::kConnected));
  EXPECT_TRUE(Flag(line, cop::kConnectEvents));
  // Only a line interface of type 1 watches the pin by interrupt.
  EXPECT_EQ(CountOf("EnableCorraIOInterrupt sib 3 8"), SibServer::SibServerDaaType() == 1 ? 1u : 0u);

  // The pin's interrupt: detection off, the check a second later.
  gCalls.clear();
  LandLineCircuitOstra_ConnectInterrupt(line);
  Semaphore_CheckPendingRun(true);
  EXPECT_FALSE(Flag(line, cop::kConnectEvents));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].rfind("RunSoonIn connectTimer 1000 1 ", 0), 0u) << gCalls[0];
  EXPECT_EQ(gCalls[0].substr(gCalls[0].rfind(' ') + 1), "line");
  // The pin agrees: no event; it does not: the clients hear it.
  struct Case {
    uint32_t pins;
    Calls heard;
    bool connected;
  };
  for (const Case& c : {Case{0x0100, {}, true}, Case{0x0000, {"ConnectAction hearer line"}, false}}) {
    SCOPED_TRACE(c.pins);
    Answer(sib, kReadCorraIOOperation, c.pins);
    gCalls.clear();
    LandLineCircuitOstra_CheckLineConnectState(line);
    EXPECT_EQ(gCalls, c.heard);
    EXPECT_EQ(Flag(line, cop::kConnected), c.connected);
    EXPECT_TRUE(Flag(line, cop::kConnectEvents)) << "detection on again";
  }
}

TEST_F(PhoneServerTest, RingEventsOnTheDeviceSwitchTheRingInterruptsAndClearTheirLatches) {
  const uint32_t savedStatus = Board::ReadStatus();
  Board::WriteStatus(savedStatus & ~Board::kStatusInterruptEnable);
  Board::ResetDeviceRegisters();
  const RAMReference line = Object_NewTransient(kLandLineCircuitOstraClass, kNoInitParameters);
  const auto status = [](uint32_t k) {
    return Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k);
  };
  const auto enables = [&](uint32_t k) {
    return Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k +
                               Board::kInterruptEnableDistance);
  };
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    for (const uint32_t k : {2u, 3u}) Board::LatchInterrupt(Board::kInterrupt1Register + 4 * k, 1);
    const uint32_t otherEnables = enables(1);
    Send(line, cop::kSetRingEvents, on ? 1 : 0);
    EXPECT_EQ(Flag(line, cop::kRingEvents), on);
    for (const uint32_t k : {2u, 3u}) {
      EXPECT_EQ(status(k) & 1, 0u) << "the latch is cleared: " << k;
      EXPECT_EQ(enables(k) & 1, on ? 1u : 0u) << k;
    }
    EXPECT_EQ(enables(1), otherEnables) << "no other register moves";
  }
  Board::ResetDeviceRegisters();
  Board::WriteStatus(savedStatus);
}

// The ring qualification calls the exception server's handlers through
// the native code table.
void CallRingHandler(uint32_t code, uint32_t parameter) { NativeCodeTable::Call(code, parameter, kNoArguments, 0); }

TEST_F(PhoneServerTest, RingEdgesOnTheBoardReachTheIncomingCallTriggerAndThePanel) {
  namespace ES = ExceptionServer;
  const uint32_t savedStatus = Board::ReadStatus();
  Board::WriteStatus(savedStatus & ~Board::kStatusInterruptEnable);
  Board::ResetDeviceRegisters();
  SibServer::ResetEngineState();
  ES::Reset();
  ES::SetHandlerCaller(&CallRingHandler);
  // The device's circuit, set up as its class is at boot (its timers
  // stubs already, so that none is made).
  const RAMReference line = Object_NewTransient(kLandLineCircuitOstraClass, kNoInitParameters);
  gLabels[line.Value()] = "line";
  WriteReferenceField(line, land_line_circuit_fields::kRingTimer, NewStub("ringTimer"));
  WriteReferenceField(line, land_line_circuit_fields::kPhoneConnectDetectTimer, NewStub("connectTimer"));
  WriteReferenceField(line, land_line_circuit_fields::kCallerIDTimer, NewStub("callerIDTimer"));
  WriteReferenceField(server, phone_server_fields::kCircuit, line);
  iPhoneCircuits = line;
  LandLineCircuitOstra_ReinitializeClass();
  EXPECT_TRUE(ReadReferenceField(line, land_line_circuit_fields::kCallerIDTimer).IsNil());
  const land_line_ring::PhoneRingParametersView parameters(
      Board::Address(ReadWordField(line, land_line_circuit_fields::kRingParameters)));
  ASSERT_NE(parameters.GetAddress().Value(), 0u);
  EXPECT_EQ(parameters.Circuit(), line);
  iIncomingCallTrigger = NewStub("incomingCall");
  Send(server, sop::kResetPhone);
  Send(line, cop::kSetRingEvents, 1);

  // Four cycles of 50 ms, the edges of each spread evenly, after a long
  // silence.
  const uint64_t start = Board::ClockMillisecondsOfTicks(Board::ClockTicks()) + 20000;
  const uint32_t edges = uint32_t(parameters.EdgesPerCycle());
  uint64_t at = start;
  for (uint32_t edge = 0; edge <= 4 * edges; ++edge) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(at));
    Board::LatchInterrupt(Board::kInterrupt1Register + 4 * 2, 1);
    ES::CallHandler(ES::InterruptVector(land_line_ring::kRingEntries[0]));
    at += 50 / edges;
    if (edge == 0) {
      Semaphore_CheckPendingRun(false);
      EXPECT_EQ(CountOf("PostTrigger incomingCall"), 0u) << "a burst's first edge is no ring";
    }
  }
  gCalls.clear();
  Semaphore_CheckPendingRun(false);
  EXPECT_EQ(CountOf("PostTrigger incomingCall"), 1u);
  EXPECT_EQ(CountOf("StartIncomingCall panel 0"), 1u);
  EXPECT_TRUE(Flag(line, cop::kIsRinging));
  ES::SetHandlerCaller(nullptr);
  ES::Reset();
  Board::ResetDeviceRegisters();
  Board::WriteStatus(savedStatus);
}

}  // namespace
