/*
 * Drives a Hayes modem through object dispatch: it opens and powers the port, dials, and turns the
 * modem's numeric result codes into a connection, an announcement or a raised failure. Connect is
 * the main path: it opens the port, brings the modem to command mode, then goes through
 * ConnectToNumber to the dial and on to ConnectOutcome. Steps are sent to the modem object as
 * operations, so a subclass can replace them, and bytes travel through its target. The hook
 * position and the fax frame flag are shared by the whole program, and the fax code consumes the
 * latter.
 */
#include "Environments/Windows/HardwareModem.h"

#include <cstdio>
#include <cstring>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/Modems/SoftwareModemCalls.h"
#include "Environments/Windows/HardwareModemFax.h"
#include "Environments/Windows/WindowsCodeWords.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

// Announcements of the communications layers a failed connection shows.
extern RAMReference iAccidental911Warning;
extern RAMReference iAccidental911WarningText;
extern RAMReference iNoAnswerAnnounce;
extern RAMReference iNoPhoneLine;
extern RAMReference iLineBusy;
extern RAMReference iCommunicationsError;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iModemDcdClient;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iModemDialingNumberText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iModemConnectedAtRateText;

namespace {

constexpr uint32_t kToneDialWait = 20000;
constexpr uint32_t kPulseDialWait = 60000;
constexpr uint32_t kOriginateWait = 70000;
constexpr uint32_t kCommandModeWait = 2000;
constexpr uint32_t kDtrWink = 500;
constexpr uint32_t kCommandModeTries = 3;
constexpr uint32_t kConnectBitRate = 9600;

// Truth is carried in the low byte alone: 0x0100 reads as false, so the upper bits of a returned
// word do not matter.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
// A reference can be other than nil and still have no object behind it, so both are tested before
// anything is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// A missing announcement is passed over, which lets the failure paths name one without checking
// for it first.
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Send(announcement, kAnnounceOperation);
}
bool Is(RAMReference self, OperationNumber flag) { return B(Send(self, flag)); }

// The template with the one parameter put in, as the status or warning's
// text; nothing when the template or the announcement is missing.
void SetMappedText(RAMReference announcement, RAMReference templateText, const std::string& parameter) {
  if (!Exists(announcement) || !Exists(templateText) || !Exists(iGeneralTextMapping)) return;
  const RAMReference text = GenerateSimpleMessage(templateText, NewTextFromLiteral(parameter.c_str()));
  if (!text.IsNil()) Send(announcement, operation_SetInfo, Arguments(text.Value()));
}

// The rate a connect code stands for, 0 for other codes.
struct ConnectRate {
  int16_t code;
  uint32_t rate;
};
constexpr ConnectRate kConnectRates[] = {
    {1, 300},     {5, 1200},    {10, 2400},   {11, 4800},   {12, 9600},   {14, 19200}, {16, 14400},
    {18, 28800},  {19, 31200},  {20, 33600},  {24, 16800},  {25, 21600},  {26, 24000}, {27, 26400},
};
// Also serves as the test for "connected": a code outside the table gives 0, and ConnectOutcome
// treats that as no connection.
uint32_t RateOfCode(int16_t code) {
  for (const ConnectRate& entry : kConnectRates)
    if (entry.code == code) return entry.rate;
  return 0;
}

// Only writes to the debug log. Codes 3, 6, 7 and 8 are left out here because ConnectOutcome shows
// an announcement of their own for them.
void NoteOutcome(int16_t result, const char* number) {
  if (const uint32_t rate = RateOfCode(result); rate != 0) {
    DebugWarning("%u bps connection established to %s.", unsigned(rate), number);
    return;
  }
  switch (result) {
    case 2: DebugWarning("Remote phone is ringing..."); break;
    case 4: DebugWarning("Connection failed - result code %d", int(result)); break;
    case -1: DebugWarning("Connection failed - HayesResult() timeout"); break;
    case 3: case 6: case 7: case 8: break;
    default: DebugWarning("Unknown hayes result: %d", int(result)); break;
  }
}

// Without a current dialing location the modem dials by itself.
bool ManualDialing() {
  if (!Exists(iCurrentDialingLocation)) return false;
  return B(Send(iCurrentDialingLocation, operation_ManualDialing));
}

}  // namespace

TAVEL_SYSTEM_GLOBAL constinit HardwareModemState gHardwareModemState{};

HardwareModemState& TheHardwareModemState() { return gHardwareModemState; }

DialParts SplitDialNumber(const std::string& number) {
  DialParts parts;
  for (const char c : number) {
    const uint8_t byte = uint8_t(c);
    // Dropped characters do not count towards the length of a part. A number of 40 digits gives
    // parts of 31 and 9; 62 still fit, and the 63rd kept character sets overLong and ends the
    // scan.
    if (byte == 0 || byte > 127) continue;
    if (parts.first.size() < kDialPartLength) parts.first += c;
    else if (parts.second.size() < kDialPartLength) parts.second += c;
    else {
      parts.overLong = true;
      break;
    }
  }
  return parts;
}

RAMReference HardwareModem_Target(RAMReference self) { return RAMReference(uint32_t(Send(self, operation_Target))); }

void HardwareModem_Command(RAMReference self, const std::string& command) {
  Send(self, operation_WriteModemCommand, Arguments(HostWord(command.c_str())));
}

int16_t HardwareModem_Result(RAMReference self, uint32_t timeout) {
  return int16_t(Send(self, operation_HayesResult, Arguments(timeout)));
}

void HardwareModem_HookControl(RAMReference self, bool offHook) {
  HardwareModemState& state = TheHardwareModemState();
  // Skips the command when the hook is already where it was last put, so the stored state must
  // change only together with a command sent to the modem.
  if (offHook == state.currentHookState) return;
  TAVEL_CHECK_TEXT(Is(self, operation_ModemPower), "ModemPower(self) == true");
  std::string command = "ATH0\r";
  if (offHook) {
    // While listening to the connection and waiting for a dial tone, this gives "ATM1X4H1\r": M1
    // turns the speaker on, X4 has the modem detect dial tone and busy, and H1 goes off hook.
    // Blind dialing uses X3, which does not wait for the tone.
    command = std::string("ATM") + (Is(self, operation_ListenToConnect) ? '1' : '0') + "X" +
              (Is(self, operation_BlindDial) ? '3' : '4') + "H1\r";
  }
  Send(self, operation_RepeatUntilOK, Arguments(HostWord(command.c_str())));
  // Recorded after the command has returned, so a failure raised on the way leaves the old
  // position in place and the next call tries again.
  state.currentHookState = offHook;
}

void HardwareModem_HookFlash(RAMReference self) {
  // In a dial string "!" is the hook flash, and the closing ";" returns the modem to command mode
  // instead of letting it wait for a carrier.
  HardwareModem_Command(self, "ATD!;\r");
  Send(self, operation_WaitForOK, Arguments(2000u));
}

bool HardwareModem_EnterCommandMode(RAMReference self, const std::string& command) {
  const RAMReference target = HardwareModem_Target(self);
  Send(target, operation_SetDtr, Arguments(0u));
  SyncDelayMilliseconds(kDtrWink);
  Send(target, operation_SetDtr, Arguments(1u));
  for (uint32_t attempt = 0; attempt < kCommandModeTries; ++attempt) {
    // Old input is thrown away before each try, so that an OK left from an earlier command is not
    // taken for the answer to this one.
    Send(self, operation_DiscardPendingData);
    HardwareModem_Command(self, command);
    if (B(Send(self, operation_WaitForOK, Arguments(kCommandModeWait)))) return true;
    // "+++" is the escape sequence that brings a modem from data mode back to command mode. Its
    // own reply is awaited but not judged; the next try decides.
    HardwareModem_Command(self, "+++");
    Send(self, operation_WaitForOK, Arguments(kCommandModeWait));
  }
  return false;
}

void HardwareModem_OpenModemPort(RAMReference self) {
  // These three checks come before anything is opened, so their failures leave nothing to undo.
  if (!Is(self, operation_HasModemHardware)) Fail(iCannotOpenPort);
  if (Is(self, operation_InUse)) Fail(iPortIsInUse);
  if (Exists(iPower) && B(Send(iPower, operation_LowPowerMode))) Fail(iNotEnoughPowerForComms);
  const RAMReference target = HardwareModem_Target(self);
  Send(target, operation_OpenSerialPort);
  Send(self, operation_SetModemPower, Arguments(1u));
  Send(self, operation_SetFaxMode, Arguments(0u));
  // A refusal is undone in the reverse order of the steps above. In use is set only at the very
  // end, so a failed opening does not leave the modem marked as taken.
  if (!B(Send(self, operation_InitHardware))) {
    Send(self, operation_SetModemPower, Arguments(0u));
    Send(target, operation_CloseSerialPort);
    Fail(iCannotOpenPort);
  }
  Send(self, operation_SetInUse, Arguments(1u));
}

void HardwareModem_CloseModemPort(RAMReference self) {
  // Cleared even when there is no hardware, where the rest of the closing is skipped.
  Send(self, operation_SetInUse, Arguments(0u));
  if (!Is(self, operation_HasModemHardware)) return;
  Send(self, operation_MonitorDCD, Arguments(0u, 0u));
  Send(self, operation_SetModemPower, Arguments(0u));
  Send(HardwareModem_Target(self), operation_CloseSerialPort);
}

void HardwareModem_MonitorDCD(RAMReference, RAMReference client, bool enable) {
  // There is one client for the whole program: enabling replaces the one before, and disabling
  // clears it whichever client is passed.
  iModemDcdClient = enable ? client : nilObject;
}

int16_t HardwareModem_DialNumberWithResultCode(RAMReference self, const char* number) {
  // Tested before any command is sent, so the modem never starts on an emergency number. The
  // result 1000 lies outside the connect table, and ConnectOutcome therefore returns -1 without a
  // second announcement.
  if (SoftModemIsEmergencyNumber(number, SoftwareModemCountryCode())) {
    if (Exists(iPhonePanel)) Send(iPhonePanel, operation_StopPhoneCall, Arguments(1u));
    SetMappedText(iAccidental911Warning, iAccidental911WarningText, number);
    Announce(iAccidental911Warning);
    return kHayesEmergencyRefused;
  }
  const DialParts parts = SplitDialNumber(number);
  TAVEL_CHECK_TEXT(!parts.overLong, "((EachTextRun(number, CopyNumbersToBuffers, &parameters))) == (0)");
  // Only the low 16 bits of the method count, and any value but 1 dials by pulse, with the longer
  // wait.
  const bool tone = (Send(self, operation_DialingMethod) & 0xFFFF) == 1;
  const uint32_t wait = tone ? kToneDialWait : kPulseDialWait;
  const auto dial = [&](const std::string& part) {
    // The ";" keeps the modem in command mode after the digits. That is what allows a second part
    // to follow the first, and a separate "ATD\r" to start the connection later.
    HardwareModem_Command(self, std::string("ATD") + (tone ? 'T' : 'P') + part + ";\r");
  };
  DebugWarning("dialing: %s", parts.first.c_str());
  dial(parts.first);
  if (!parts.second.empty()) {
    // The first part must be answered with OK before the second goes out; any other result is
    // returned at once and the remaining digits are not dialed. With a single part, the read at
    // the end collects its answer.
    const int16_t result = HardwareModem_Result(self, wait);
    if (result != 0) return result;
    DebugWarning("dialing more: %s", parts.second.c_str());
    dial(parts.second);
  }
  return HardwareModem_Result(self, wait);
}

int16_t HardwareModem_ConnectOutcome(RAMReference self, const char* number, int16_t dialResult) {
  int16_t result = dialResult;
  if (dialResult == 0) {
    // The digits are already dialed, so this command carries none. Without a ";" the modem now
    // waits for the other side's carrier and answers with a connect code or the reason it failed.
    HardwareModem_Command(self, "ATD\r");
    result = HardwareModem_Result(self, kOriginateWait);
  } else {
    DebugWarning("ConnectToNumber(): DialNumberWithResultCode() failed <see next line for result>");
  }
  // Done for a failed dial as well, since ConnectToNumber may have turned the monitor on before
  // dialing.
  Send(self, operation_SetPhoneLineMonitor, Arguments(0u));
  NoteOutcome(result, number);
  if (RateOfCode(result) != 0) {
    if (result == 5) Send(self, operation_SetBitRate, Arguments(1200u));
    Send(self, operation_SetState, Arguments(2u));
    // In fax mode result 1 means that the first frame is already open. ReceiveFaxHDLCFrame sees
    // this flag and reads that frame at once, without asking for one.
    if (result == 1 && Is(self, operation_FaxMode)) TheHardwareModemState().faxFrameConnected = true;
    return 0;
  }
  switch (result) {
    // No announcement here: the emergency refusal has already shown its own. A busy line, code 7,
    // shows iLineBusy, while a timeout, -1, and a plain error, 4, reach the default; all of them
    // return -1.
    case 0: case 2: case kHayesEmergencyRefused: break;
    case 3: case 8: Announce(iNoAnswerAnnounce); break;
    case 6: Announce(iNoPhoneLine); break;
    case 7: Announce(iLineBusy); break;
    default: Announce(iCommunicationsError); break;
  }
  return -1;
}

int16_t HardwareModem_ConnectToNumber(RAMReference self, const char* number) {
  Send(self, operation_SetState, Arguments(0u));
  if (Is(self, operation_ListenToConnect)) Send(self, operation_SetPhoneLineMonitor, Arguments(1u));
  // Both ways give a result code with 0 for success. The cast to 16 bits restores the sign, so
  // that a timeout arrives as -1.
  const int16_t dialResult =
      ManualDialing() ? int16_t(Send(self, operation_ManualDialNumber, Arguments(HostWord(number))))
                      : int16_t(Send(self, operation_DialNumberWithResultCode, Arguments(HostWord(number))));
  return HardwareModem_ConnectOutcome(self, number, dialResult);
}

void HardwareModem_Connect(RAMReference self, RAMReference address, RAMReference status) {
  // Nothing is open yet at this point, so the failure needs no Disconnect.
  if (!Exists(address) || !Exists(iSystem) || !B(Send(iSystem, operation_SetupDialingLocation)))
    Fail(iCannotOpenPort);
  // Try gives nil when the body ran through, else the failure raised. The three known ones get
  // their announcement and become iCannotOpenPort for the caller; any other is raised unchanged.
  const RAMReference failure = Try([&] { HardwareModem_OpenModemPort(self); });
  if (!failure.IsNil()) {
    if (failure == iCannotOpenPort) Announce(iCommHardwareError);
    else if (failure == iNotEnoughPowerForComms) Announce(iNotEnoughPowerForComms);
    else if (failure == iPortIsInUse) Announce(iTelephoneLineInUse);
    else Fail(failure);
    Fail(iCannotOpenPort);
  }
  // From here on the port is open. Any failure inside, including one raised by a dispatched
  // operation, ends in Disconnect and is then raised again as it was.
  const RAMReference later = Try([&] {
    uint8_t usesCard = 0;
    const RAMReference phone = RAMReference(uint32_t(Send(address, operation_PhoneNumber)));
    const RAMReference localized = Exists(phone) ? Dialing_LocalizedWithCallingCard(phone, &usesCard) : nilObject;
    const std::string number = Exists(localized) ? TextToString(localized) : std::string();
    // A client that was set earlier keeps its place; the modem watches the carrier itself only
    // when there is none.
    if (iModemDcdClient.IsNil()) HardwareModem_MonitorDCD(self, self, true);
    Send(self, operation_SetBitRate, Arguments(kConnectBitRate));
    Send(self, operation_EnterCommandMode);
    Send(self, operation_SetSaneState);
    const bool withStatus = Exists(status);
    if (withStatus) SetMappedText(status, iModemDialingNumberText, number);
    // The number goes as the address of a local string, so it is valid only until this body ends.
    if (int16_t(Send(self, operation_ConnectToNumber, Arguments(HostWord(number.c_str())))) == -1)
      Fail(iCommHardwareError);
    if (withStatus)
      SetMappedText(status, iModemConnectedAtRateText, std::to_string(uint32_t(Send(self, operation_BitRate))));
    // The superclass's Connect runs last, and only when the dial has connected.
    InheritedObjectMethod(kHardwareModemClass, self.Value(), operation_Connect, Arguments(address.Value(), status.Value()));
  });
  if (!later.IsNil()) {
    Send(self, operation_Disconnect);
    Fail(later);
  }
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const char* Number(ArgumentWord word) { return reinterpret_cast<const char*>(word); }
// Widens through 32 bits with the sign: -1 becomes 0xFFFFFFFF, whose low half reads as -1 again in
// ConnectToNumber.
ArgumentWord Signed(int16_t value) { return ArgumentWord(uint32_t(int32_t(value))); }
ArgumentWord Nothing(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

// Each entry pairs a routine's name with a wrapper that unpacks the argument words and packs the
// result. Entries using Nothing answer 0: for ManualDialNumber this reads as a successful dial, so
// ConnectToNumber goes straight on to "ATD\r".
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareModem_HookControl(Ref(s), B(a.words[0]));
       return 0;
     },
     "HardwareModem_HookControl"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareModem_Connect(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "HardwareModem_Connect"},
    {&Nothing, "HardwareModem_AnswerModem"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Signed(HardwareModem_ConnectToNumber(Ref(s), Number(a.words[0]))); },
     "HardwareModem_ConnectToNumber"},
    {&Nothing, "HardwareModem_SetPhoneLineMonitor"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HardwareModem_HookFlash(Ref(s));
       return 0;
     },
     "HardwareModem_HookFlash"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "HardwareModem_SetSaneState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HardwareModem_EnterCommandMode(Ref(s), "AT\r") ? 1 : 0; },
     "HardwareModem_EnterCommandMode"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HardwareModem_OpenModemPort(Ref(s));
       return 0;
     },
     "HardwareModem_OpenModemPort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HardwareModem_CloseModemPort(Ref(s));
       return 0;
     },
     "HardwareModem_CloseModemPort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HardwareModem_MonitorDCD(Ref(s), Ref(a.words[0]), B(a.words[1]));
       return 0;
     },
     "HardwareModem_MonitorDCD"},
    {&Nothing, "HardwareModem_HasCarrier"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Signed(HardwareModem_DialNumberWithResultCode(Ref(s), Number(a.words[0])));
     },
     "HardwareModem_DialNumberWithResultCode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Send(HardwareModem_Target(Ref(s)), operation_Read, a); },
     "HardwareModem_Read"},
    {&Nothing, "HardwareModem_ManualDialNumber"},
};

}  // namespace

void InstallHardwareModemRoutines() {
  // Installs the fax routines as well, so one call covers both tables.
  InstallNamedRoutines(kRoutines, SystemRoutineCode::kHardwareModemFirst);
  InstallHardwareModemFaxRoutines();
}
