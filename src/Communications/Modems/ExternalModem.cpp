/*
 * Drives a Hayes-style modem behind a serial server: it writes AT commands to the server, reads
 * the answer lines back and turns them into result codes. Connect opens the port, prepares the
 * modem, dials and reports progress; Disconnect hangs up and closes the port, and also cleans up
 * after a failed Connect. The in-use flag, the stream state and the stored connect rate tie these
 * calls together. Many steps are sent as operations and not called directly, so a subclass can
 * replace them. Failures travel as exceptions, and user messages are picked by number from two
 * parallel tables.
 */
#include "Communications/Modems/ExternalModem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Text/Text.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "ExternalModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The post office's announcement of a peer that does not answer (the mail
// framework, which builds on the modems, keeps it).
extern RAMReference iDestinationNotResponding;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iaslGenericAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iaslGenericAnnouncementStamp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPCCardModemImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSerialPortModem;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPCCardModem;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoPhoneLine;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLineBusy;

const char kInitializingModemText[] = "Initializing external modem...";
const char kDialingRemoteHostText[] = "Dialing remote host...";
const char kConnectedText[] = "Connected.";
const char kCardPulledWhileInUseText[] =
    "The modem card was removed while it was being used. In the future, please make sure no applications are using "
    "the card before removing it.";

namespace {

constexpr uint32_t kConnectRateOffset = _ExternalModem_connectRate_fixedOffset_;
constexpr uint32_t kInitStringOffset = _ExternalModem_externalModemInitString_fixedOffset_;
// Waits longer than this let other work run while HayesResult polls; shorter ones keep the
// processor. The dialing waits of 40000 and 20000 are above it, the command waits of 1000 and 2000
// below.
constexpr uint32_t kYieldingResultWait = 3000;
constexpr uint32_t kResponseWait = 2000;
constexpr uint32_t kDialWait = 40000;
// This is the rate between the communicator and the modem's serial port. The rate the modem
// reports after CONNECT is a separate value, kept in the connectRate field.
constexpr uint32_t kDriverBitRate = 38400;
constexpr uint32_t kDriverFlowControl = 2;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;

// Callers choose a message by its number, counted from 1, so the order is fixed: 1 modem in use, 2
// port in use, 3 no server, 4 low power, 5 no answer, 6 connecting failed, 7 initialization
// failed. The PC Card table below has to keep the same order and length.
const char* const kExternalMessages[] = {
    "The external modem is already in use by another application. Please try again when the application has "
    "finished using the modem.",
    "The Orvik Bus port is already in use by another application. Please try again when the application has "
    "finished using the port.",
    "Something is seriously wrong: the SerialServer object does not exist!",
    "Your communicator does not have enough battery power to use the external modem at this time. Please put in "
    "fresh batteries or plug in the AC adaptor.",
    "The external modem is not responding. Check to make sure the modem is plugged in and turned on.",
    "The external modem encountered an error while connecting. Please check to ensure it is properly set up and you "
    "are dialing the correct phone number.",
    "The external modem could not be initialized properly. Please check the cabling to the modem, or try turning "
    "the modem off and back on again.",
};
const char* const kPCCardMessages[] = {
    "The PC Card modem is already in use by another application. Please try again when the application has "
    "finished using the modem.",
    "The I/O Card server is already in use by another application. Please try again when the application has "
    "finished using the port.",
    "The PC Card modem is not inserted or not turned on. Insert the card and attempt the connection again.",
    "Your communicator does not have enough battery power to use the PC Card modem at this time. Please put in "
    "fresh batteries or plug in the AC adaptor.",
    "The PC Card modem is not responding. Check to make sure the modem is plugged in and turned on.",
    "The PC Card modem encountered an error while connecting. Please check to ensure it is properly set up and you "
    "are dialing the correct phone number.",
    "The PC Card modem could not be initialized properly. Please try removing the card, reinserting it, and "
    "connecting again.",
};

// The result words in the order they are tried after OK.
struct ResultWord {
  const char* word;
  int16_t code;
};
constexpr ResultWord kResultWords[] = {
    {"RING", hayes_result::kRing},   {"NO CARRIER", hayes_result::kNoCarrier}, {"ERROR", hayes_result::kError},
    {"BUSY", hayes_result::kBusy},   {"NO ANSWER", hayes_result::kNoAnswer},   {"NO DIAL", hayes_result::kNoDialTone},
    {"CONNECT", hayes_result::kConnect},
};
// Pairs the number after CONNECT with its result code. IsHayesConnect searches the same table, so
// a rate added here is also accepted as a successful connection.
struct RateCode {
  uint32_t rate;
  int16_t code;
};
constexpr RateCode kRateCodes[] = {
    {1200, hayes_result::kConnect1200},   {2400, hayes_result::kConnect2400},   {4800, hayes_result::kConnect4800},
    {9600, hayes_result::kConnect9600},   {14400, hayes_result::kConnect14400}, {19200, hayes_result::kConnect19200},
    {28800, hayes_result::kConnect28800}, {38400, hayes_result::kConnect38400},
};

RAMReference MakeText(const char* text) { return NewTextFromLiteral(text); }

// Only the low byte of an answer counts as the truth value: 0x100 is false, 0x101 is true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
RAMReference Target(RAMReference self) { return RAMReference(uint32_t(Send(self, operation_Target))); }
// The count is taken from the low 16 bits of the answer, and the target is looked up anew on each
// call.
uint32_t Pending(RAMReference self) { return uint32_t(Send(Target(self), operation_CountReadPending)) & 0xFFFF; }
bool InUse(RAMReference self) { return B(Send(self, operation_InUse)); }
uint32_t State(RAMReference self) { return uint32_t(Send(self, operation_State)); }
void SetState(RAMReference self, uint32_t state) { Send(self, operation_SetState, Arguments(state)); }
void Write(RAMReference self, const char* bytes) { Modem_WriteModemCommand(self, bytes); }
void DelayMs(uint32_t ms) { SyncDelayMilliseconds(ms); }
// The signed difference keeps the test right when the tick counter wraps. With a deadline of 0x10
// and the time at 0xFFFFFFF0 the difference is -32, so the deadline is still ahead. This holds for
// waits below half the counter's range.
bool Before(uint32_t deadline) { return int32_t(Now() - deadline) < 0; }

// The serial server set for the driver's commands.
void SetDriverLine(RAMReference self) {
  // CanConnect and Connect both use this before they send commands. It leaves the data format
  // alone, which InitHardware sets as well.
  Send(Target(self), operation_SetBitRate, Arguments(kDriverBitRate));
  Send(Target(self), operation_SetFlowControl, Arguments(kDriverFlowControl));
}

void ShowSystemAnnouncement(RAMReference announcement) {
  if (Object_HasObject(announcement.Value())) Send(announcement, kAnnounceOperation);
}

// The announcement's text, when there is an announcement.
void SetStatusText(RAMReference announcement, RAMReference text) {
  if (Object_HasObject(announcement.Value()) && !text.IsNil()) Send(announcement, operation_SetInfo, Arguments(text.Value()));
}

// The status text that shows the number dialed or the rate reached.
RAMReference LineText(const std::string& line) { return MakeText(line.c_str()); }

}  // namespace

// Compares over the shorter of line and word, so either may be a beginning of the other: "NO
// DIALTONE" matches "NO DIAL", and a line cut off at "BUS" still reads as busy. The first match
// wins, so a bare "NO" becomes "NO CARRIER". The line has to be in upper case already, as
// HayesResult delivers it. `rate` is written just for CONNECT lines.
int16_t ClassifyHayesLine(const std::string& line, uint32_t* rate) {
  // OK: the line is a beginning of the word (an empty line reads as OK).
  if (line.size() <= 2 && std::string("OK").compare(0, line.size(), line) == 0) return hayes_result::kOK;
  for (const ResultWord& word : kResultWords) {
    const size_t length = std::min(line.size(), std::strlen(word.word));
    if (line.compare(0, length, word.word, length) != 0) continue;
    if (word.code != hayes_result::kConnect) return word.code;
    // Reads the digits after "CONNECT ". "CONNECT 9600/ARQ" gives 9600 because reading stops at
    // the slash, and a bare "CONNECT" gives 0. The value is held at the 32-bit maximum, so a long
    // row of digits cannot wrap round to a known rate.
    uint64_t value = 0;
    if (line.size() > 7 && line[7] == ' ')
      for (size_t i = 8; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = std::min<uint64_t>(value * 10 + uint64_t(line[i] - '0'), 0xFFFFFFFFu);
    *rate = uint32_t(value);
    for (const RateCode& entry : kRateCodes)
      if (entry.rate == value) return entry.code;
    // A rate outside the table is still a connection: "CONNECT 57600" returns the plain connect
    // code and leaves 57600 in `rate`.
    return hayes_result::kConnect;
  }
  return hayes_result::kNone;
}

bool IsHayesConnect(int16_t code) {
  if (code == hayes_result::kConnect) return true;
  return std::any_of(std::begin(kRateCodes), std::end(kRateCodes), [&](const RateCode& entry) { return entry.code == code; });
}

// Message numbers start at 1 and the arrays at 0. A number outside 1 to 7 gives null, which
// AnnounceModemMessage takes as nothing to show.
const char* ExternalModemMessage(bool pcCard, uint32_t n) {
  if (n < 1 || n > 7) return nullptr;
  return pcCard ? kPCCardMessages[n - 1] : kExternalMessages[n - 1];
}

uint32_t ExternalModem_ConnectRate(RAMReference self) { return ReadWordField(self, kConnectRateOffset); }

// Collects one answer line and classifies it. Modems frame an answer as CR LF text CR LF, so the
// first line feed starts the line, the next ends it and carriage returns are dropped; bytes before
// the first line feed, such as an echoed command, are skipped. If the deadline passes within a
// line, what has arrived is classified. No line feed at all, or an aborted server, gives kNone.
int16_t ExternalModem_HayesResult(RAMReference self, uint32_t timeout) {
  const uint32_t deadline = Now() + timeout;
  std::string line;
  bool started = false;
  bool ended = false;
  const RAMReference failure = CatchException(iServerAborted, [&] {
    while (!ended && Before(deadline)) {
      if (Pending(self) == 0) {
        // During a long wait, such as for a dialed call to be answered, other tasks get their turn
        // and the busy cursor keeps moving.
        if (timeout > kYieldingResultWait) {
          RunNext();
          Intrinsic(kDriveBusyCursorIntrinsic);
        }
        continue;
      }
      uint8_t byte = 0;
      // Bytes were pending, so a read that delivers none is treated as an aborted server. The
      // handler around the loop catches it, and the caller sees kNone.
      if ((uint32_t(Send(Target(self), operation_Read, Arguments(HostWord(&byte), 1u))) & 0xFFFF) == 0)
        Fail(iServerAborted);
      if (byte == kCarriageReturn) continue;
      if (!started) {
        started = byte == kLineFeed;
        continue;
      }
      if (byte == kLineFeed) {
        ended = true;
        continue;
      }
      // Letters are raised to upper case because the result words are compared exactly. A line
      // that reaches kHayesLineLength is ended without waiting for its line feed.
      line += char(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
      ended = line.size() == kHayesLineLength;
    }
  });
  if (!failure.IsNil() || !started) return hayes_result::kNone;
  // Starts from the stored rate, so an answer other than CONNECT writes the same value back and
  // does not erase the rate of the connection.
  uint32_t rate = ExternalModem_ConnectRate(self);
  const int16_t code = ClassifyHayesLine(line, &rate);
  WriteWordField(self, kConnectRateOffset, rate);
  return code;
}

// Waits for any bytes at all, gives the rest of the answer 100 ms to arrive and throws it away.
// True therefore means that the modem said something, not that it accepted the command. The loop
// polls without yielding to other tasks.
bool ExternalModem_WaitForResponse(RAMReference self) {
  const uint32_t deadline = Now() + kResponseWait;
  while (Before(deadline)) {
    if (Pending(self) == 0) continue;
    DelayMs(100);
    Modem_DiscardPendingData(self);
    return true;
  }
  return false;
}

// Lowers DTR for half a second and raises it again, which many modems take as a request to drop
// the call or return to command mode. If DTR is already low, nothing happens and it stays low.
void ExternalModem_SyncWinkDtr(RAMReference serialServer) {
  if (!B(Send(serialServer, operation_Dtr))) return;
  Send(serialServer, operation_SetDtr, Arguments(0u));
  DelayMs(500);
  Send(serialServer, operation_SetDtr, Arguments(1u));
}

// Sets rate, format and flow control before the first byte goes out, then brings the modem to
// command mode and sends the basic settings. The result tells whether the server aborted on the
// way; the modem's own answers are not judged here.
bool ExternalModem_InitHardware(RAMReference self) {
  const RAMReference target = Target(self);
  Send(target, operation_SetBitRate, Arguments(kDriverBitRate));
  Send(target, operation_SetSerialDataFormat, Arguments(kSerialDefaultFormat));
  Send(target, operation_SetFlowControl, Arguments(kDriverFlowControl));
  DelayMs(100);
  const RAMReference failure = CatchException(iServerAborted, [&] {
    Write(self, "\r");
    Send(self, operation_EnterCommandMode);
    Write(self, "\r");
    Modem_DiscardPendingData(self);
    Send(self, operation_SetSaneState);
  });
  return failure.IsNil();
}

void ExternalModem_SetSaneState(RAMReference self) {
  // E0 turns off command echo and V1 asks for results as words instead of digits. HayesResult
  // depends on both: it matches words, and echoed text would mix with the answers.
  Write(self, "ATE0V1W2\r");
  if (!B(Send(self, operation_WaitForOK, Arguments(1000u)))) Write(self, "at&K3\r");
  ExternalModem_WaitForResponse(self);
  Write(self, "at&q6&d0\r");
  ExternalModem_WaitForResponse(self);
  Write(self, "AT\\N0\r");
  ExternalModem_WaitForResponse(self);
  Modem_DiscardPendingData(self);
}

// Tries the DTR signal first. OK or NO CARRIER shows that the modem has left data mode; any other
// outcome, silence included, leads to the "+++" escape, sent at most twice. Late answers are
// discarded at the end so that the next command does not read them as its own.
void ExternalModem_EnterCommandMode(RAMReference self) {
  Modem_DiscardPendingData(self);
  ExternalModem_SyncWinkDtr(Target(self));
  const int16_t r = int16_t(Send(self, operation_HayesResult, Arguments(1000u)));
  if (r != hayes_result::kOK && r != hayes_result::kNoCarrier) {
    Write(self, "+++");
    if (!B(Send(self, operation_WaitForOK, Arguments(2000u)))) {
      Write(self, "+++");
      DelayMs(1000);
      ExternalModem_WaitForResponse(self);
    }
  }
  Modem_DiscardPendingData(self);
}

void ExternalModem_OpenModemPort(RAMReference self) {
  // These checks, and opening the serial port, come before the in-use flag is set. A failure up to
  // there leaves the flag clear, and Connect relies on that to know there is nothing to
  // disconnect.
  if (!B(Send(self, operation_HasModemHardware))) Fail(iCannotOpenPort);
  if (InUse(self)) Fail(iPortIsInUse);
  if (SendIfThere(iPower, power_class_operations::kLowPowerMode) & 0xFF) Fail(iNotEnoughPowerForComms);
  const RAMReference target = Target(self);
  Send(target, operation_OpenSerialPort);
  Send(self, operation_SetInUse, Arguments(1u));
  Send(self, operation_SetModemPower, Arguments(1u));
  Send(self, operation_SetFaxMode, Arguments(0u));
  // From here on a failure has to undo the steps above: the flag, the modem power and the serial
  // port are put back before the exception leaves.
  if (!B(Send(self, operation_InitHardware))) {
    Send(self, operation_SetInUse, Arguments(0u));
    Send(self, operation_SetModemPower, Arguments(0u));
    Send(target, operation_CloseSerialPort);
    Fail(iCannotOpenPort);
  }
  // Both the modem and its server are registered, since the line depends on the two of them
  // staying awake. The AccessSleep that follows is matched by ReleaseSleep in CloseModemPort.
  for (RAMReference sleeper : {self, target}) {
    SendIfThere(iPower, power_class_operations::kRegisterForSleepPrevention, sleeper.Value(), 0u);
    SendIfThere(iPower, power_class_operations::kRegisterForSleepPrevention, sleeper.Value(), 1u);
  }
  Send(self, power_mixin_operations::kAccessSleep);
}

// Undoes OpenModemPort and clears the connect rate, so a later session cannot show the speed of
// this one.
void ExternalModem_CloseModemPort(RAMReference self) {
  Send(self, operation_SetInUse, Arguments(0u));
  Send(self, operation_SetModemPower, Arguments(0u));
  Send(self, operation_MonitorDCD, Arguments(0u, 0u));
  Send(Target(self), operation_CloseSerialPort);
  WriteWordField(self, kConnectRateOffset, 0);
  Send(self, power_mixin_operations::kReleaseSleep);
}

// Finds out whether a connection could be made by really opening the port and asking the modem for
// an OK, then closes the port again. Refusals are announced if the caller asks for it; otherwise
// they just return false. An earlier announcement is retracted first, so an old error does not
// stay up during the new attempt.
bool ExternalModem_CanConnect(RAMReference self, bool announce) {
  if (Object_HasObject(iaslGenericAnnouncement.Value())) Send(iaslGenericAnnouncement, operation_Retract);
  const auto refuse = [&](uint32_t n) {
    if (announce) Send(self, operation_AnnounceModemError, Arguments(n));
    return false;
  };
  if (InUse(self)) return refuse(1);
  const RAMReference target = Target(self);
  if (!Object_HasObject(target.Value())) return refuse(3);
  if (B(Send(target, operation_InUse))) return refuse(2);
  const RAMReference failure = Try([&] { Send(target, operation_OpenSerialPort); });
  if (failure == iPortIsInUse) return refuse(2);
  if (failure == iNotEnoughPowerForComms) return refuse(4);
  // Port in use and low power have messages of their own; any other failure is passed on to the
  // caller.
  if (!failure.IsNil()) Fail(failure);
  SetDriverLine(self);
  Write(self, "\rate0v1\r");
  Modem_DiscardPendingData(self);
  const bool ok = Modem_RepeatUntilOK(self, "at\r");
  Send(target, operation_CloseSerialPort);
  return ok ? true : refuse(5);
}

// Dials and waits for the outcome; a null number sends a bare "ATD". The state is disconnected
// while dialing and becomes connected just for a CONNECT result, so Disconnect can tell later
// whether there is a call to end.
int16_t ExternalModem_ConnectToNumber(RAMReference self, const char* number) {
  SetState(self, kStreamDisconnected);
  // The whole number goes out: a calling-card sequence is longer than any
  // fixed buffer would hold.
  std::string command = number != nullptr ? "ATDT" : "ATD";
  // One leading quotation mark is skipped, so a number stored as "5551234 with the mark in front
  // is sent as ATDT5551234.
  if (number != nullptr) command += number[0] == '"' ? number + 1 : number;
  command += "\r";
  Write(self, command.c_str());
  const int16_t r = int16_t(Send(self, operation_HayesResult, Arguments(kDialWait)));
  if (IsHayesConnect(r)) SetState(self, kStreamConnected);
  return r;
}

int16_t ExternalModem_DialNumberWithResultCode(RAMReference self, const char* number) {
  // The closing semicolon makes a Hayes modem return to command mode after dialing, so it answers
  // without waiting for a carrier. The number is required here; unlike ConnectToNumber, this does
  // not accept null.
  const std::string command = std::string("ATDT") + number + ";\r";
  Write(self, command.c_str());
  return int16_t(Send(self, operation_HayesResult, Arguments(20000u)));
}

// Runs a whole connection attempt: open the port, set up the modem, send the user's init string,
// dial, report the rate. A missing address fails at once, and a number to dial also needs the
// dialing location to be set up; "none" skips that check. Everything after it runs inside one Try,
// so each failure reaches the cleanup at the end. The user is told of the expected failures before
// the exception leaves, so callers need not announce them again.
void ExternalModem_Connect(RAMReference self, RAMReference address, RAMReference announcement) {
  // The number as the address gives it; "none" (exactly) dials no number.
  const bool hasNumber = Object_HasObject(address.Value());
  const std::string number = hasNumber ? TextToString(address) : std::string();
  const bool dialNumber = number != "none";
  if (dialNumber) {
    if (!hasNumber || !(SendIfThere(iSystem, kSetupDialingLocationOperation) & 0xFF)) Fail(iCannotOpenPort);
  }
  const RAMReference status = Object_HasObject(announcement.Value()) ? announcement : nilObject;
  bool dialing = false;
  const RAMReference failure = Try([&] {
    if (!status.IsNil()) {
      SetStatusText(status, MakeText(kInitializingModemText));
      // Gives other tasks a turn so that the text can appear before the slow work of opening the
      // port.
      RunNext();
    }
    // Opening has its own Try so that three known causes can be announced with messages 2, 4 and
    // 7. All three then leave as iCannotOpenPort, while an unknown failure keeps its identity.
    const RAMReference opening = Try([&] { Send(self, operation_OpenModemPort); });
    if (!opening.IsNil()) {
      if (opening == iPortIsInUse) Send(self, operation_AnnounceModemError, Arguments(2u));
      else if (opening == iNotEnoughPowerForComms) Send(self, operation_AnnounceModemError, Arguments(4u));
      else if (opening == iCannotOpenPort) Send(self, operation_AnnounceModemError, Arguments(7u));
      else Fail(opening);
      Fail(iCannotOpenPort);
    }
    SetDriverLine(self);
    Modem_RepeatUntilOK(self, "atl0\r");
    Modem_RepeatUntilOK(self, "at&n0&u0\r");
    if (!status.IsNil()) SetStatusText(status, dialNumber ? LineText(number) : MakeText(kDialingRemoteHostText));
    // Set before the init string goes out, so a failure from here on hangs up. An earlier failure
    // leaves the state as it was.
    dialing = true;
    const RAMReference initString(ReadWordField(self, kInitStringOffset));
    if (Object_HasObject(initString.Value())) {
      // The user's string follows the driver's own settings, so where the two conflict it has the
      // last word. Its answer is discarded unread.
      Write(self, (TextToString(initString) + "\r").c_str());
      ExternalModem_WaitForResponse(self);
    }
    const int16_t r = ExternalModem_ConnectToNumber(self, dialNumber ? number.c_str() : nullptr);
    // No carrier, no answer and busy have announcements of their own; other results, a timeout
    // among them, use message 6. The caller sees iCommHardwareError in all these cases.
    if (!IsHayesConnect(r)) {
      if (r == hayes_result::kNoCarrier) ShowSystemAnnouncement(iNoPhoneLine);
      else if (r == hayes_result::kNoAnswer) ShowSystemAnnouncement(iDestinationNotResponding);
      else if (r == hayes_result::kBusy) ShowSystemAnnouncement(iLineBusy);
      else Send(self, operation_AnnounceModemError, Arguments(6u));
      Fail(iCommHardwareError);
    }
    if (!status.IsNil()) {
      const uint32_t rate = ExternalModem_ConnectRate(self);
      // A modem that answers with a bare "CONNECT" leaves the rate at 0, and "Connected." is shown
      // in place of a number.
      SetStatusText(status, rate != 0 ? LineText(std::to_string(rate)) : MakeText(kConnectedText));
    }
  });
  if (failure.IsNil()) return;
  // A failed dial still hangs up: the state is made connected so that
  // Disconnect sends "ath0" before it closes the port.
  if (InUse(self)) {
    if (dialing) SetState(self, kStreamConnected);
    // An exception raised while hanging up is swallowed here, so the caller gets the failure that
    // ended the attempt.
    Try([&] { Send(self, operation_Disconnect); });
  }
  Fail(failure);
}

// Hangs up if the state says there is a call, with up to three tries. A try is repeated when it
// raises an exception; a wrong answer just sends "ath0" once more. The port is closed and the
// state reset even if all tries fail, and then the last exception is raised again.
void ExternalModem_Disconnect(RAMReference self) {
  RAMReference failure;
  if (State(self) != kStreamDisconnected) {
    for (uint32_t attempt = 0; attempt < 3; ++attempt) {
      failure = Try([&] {
        Send(self, operation_EnterCommandMode);
        Write(self, "ath0\r");
        const int16_t r = int16_t(Send(self, operation_HayesResult, Arguments(2000u)));
        if (r != hayes_result::kOK && r != hayes_result::kNoCarrier) Write(self, "ath0\r");
      });
      if (failure.IsNil()) break;
    }
  }
  Send(self, operation_CloseModemPort);
  SetState(self, kStreamDisconnected);
  if (!failure.IsNil()) Fail(failure);
}

// Does nothing unless the server is connected. Closing and reopening the port after the abort
// gives Disconnect an open port again: it still has commands to write, and it does the final close
// itself.
void ExternalModem_Abort(RAMReference self) {
  const RAMReference target = Target(self);
  if (!Object_HasObject(target.Value()) || !B(Send(target, operation_Connected))) return;
  CatchException(iServerAborted, [&] { Send(target, operation_Abort); });
  Send(target, operation_CloseSerialPort);
  Send(target, operation_OpenSerialPort);
  Send(self, operation_Disconnect);
}

void ExternalModem_AnnounceText(RAMReference text, RAMReference image) {
  if (!Object_HasObject(iaslGenericAnnouncement.Value())) return;
  Send(iaslGenericAnnouncement, operation_SetInfo, Arguments(text.Value()));
  if (image.IsNil()) {
    // The announcement object is shared by all messages, so one without an image has to clear the
    // stamp an earlier message may have left.
    Send(iaslGenericAnnouncement, operation_SetStamp, Arguments(0u));
  } else {
    if (Object_HasObject(iaslGenericAnnouncementStamp.Value()))
      Send(iaslGenericAnnouncementStamp, operation_SetImage, Arguments(image.Value()));
    Send(iaslGenericAnnouncement, operation_SetStamp, Arguments(iaslGenericAnnouncementStamp.Value()));
  }
  Send(iaslGenericAnnouncement, kAnnounceOperation);
}

void AnnounceModemMessage(bool pcCard, uint32_t n) {
  const char* text = ExternalModemMessage(pcCard, n);
  if (text == nullptr) return;
  ExternalModem_AnnounceText(MakeText(text), pcCard ? iPCCardModemImage : nilObject);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Wraps a function that takes just the object and returns nothing, so that it fits the table's
// signature and answers 0.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }
// Sign-extends the code to 32 bits, so -1 would travel as 0xFFFFFFFF. Receivers cast back to
// int16_t, which restores the value.
ArgumentWord Signed(int16_t value) { return ArgumentWord(uint32_t(int32_t(value))); }
const char* Text(ArgumentWord word) { return reinterpret_cast<const char*>(word); }

// A row holds a function and a name but no operation, and the whole table is installed from one
// first code word, so treat the order of the rows as fixed.
const NamedRoutine kRoutines[] = {
    {&Nothing, "ExternalModem_HookControl"},
    {&Nothing, "ExternalModem_AnswerModem"},
    {&Nothing, "ExternalModem_SetPhoneLineMonitor"},
    {&Nothing, "ExternalModem_HookFlash"},
    {&Nothing, "ExternalModem_MonitorDCD"},
    {&Nothing, "ExternalModem_StartFaxReceiveImage"},
    {&Nothing, "ExternalModem_SendFaxImageData"},
    {&Nothing, "ExternalModem_WaitForSilence"},
    {&Nothing, "ExternalModem_InitFax"},
    {&Nothing, "ExternalModem_ReceiveFaxImageData"},
    {&Nothing, "ExternalModem_SendFaxHDLCFrame"},
    {&Nothing, "ExternalModem_ReceiveFaxHDLCFrame"},
    {&Yes, "ExternalModem_HasCarrier"},
    {&Nothing, "ExternalModem_ManualDialNumber"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Send(Target(Ref(s)), operation_Read, a); },
     "ExternalModem_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ExternalModem_Connect(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "ExternalModem_Connect"},
    // Asleep the modem would drop its line: only a closed port may sleep.
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InUse(Ref(s)) ? 0 : 1; }, "ExternalModem_CanSleep"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Signed(ExternalModem_ConnectToNumber(Ref(s), Text(a.words[0])));
     },
     "ExternalModem_ConnectToNumber"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Signed(ExternalModem_HayesResult(Ref(s), W(a.words[0]))); },
     "ExternalModem_HayesResult"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ExternalModem_InitHardware(Ref(s)) ? 1 : 0; },
     "ExternalModem_InitHardware"},
    {&Plain<ExternalModem_Disconnect>, "ExternalModem_Disconnect"},
    {&Plain<ExternalModem_Abort>, "ExternalModem_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The call is ended before the inherited method lets go of power, because hanging up still
       // needs a working port.
       ExternalModem_Abort(Ref(s));
       return InheritedObjectMethod(kExternalModemClass, s, operation_ReleasePowerAndSleep, kNoArguments);
     },
     "ExternalModem_ReleasePowerAndSleep"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ExternalModem_SetSaneState(Ref(s)), 1; },
     "ExternalModem_SetSaneState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ExternalModem_EnterCommandMode(Ref(s)), 1; },
     "ExternalModem_EnterCommandMode"},
    {&Plain<ExternalModem_OpenModemPort>, "ExternalModem_OpenModemPort"},
    {&Plain<ExternalModem_CloseModemPort>, "ExternalModem_CloseModemPort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ExternalModem_CanConnect(Ref(s), B(a.words[0])) ? 1 : 0; },
     "ExternalModem_CanConnect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A low main battery ends a call in progress first; the inherited handling runs in either
       // case.
       if (InUse(Ref(s))) ExternalModem_Abort(Ref(s));
       return InheritedObjectMethod(kExternalModemClass, s, operation_MainBatteryIsLow, kNoArguments);
     },
     "ExternalModem_MainBatteryIsLow"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Signed(ExternalModem_DialNumberWithResultCode(Ref(s), Text(a.words[0])));
     },
     "ExternalModem_DialNumberWithResultCode"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       AnnounceModemMessage(false, W(a.words[0]));
       return 0;
     },
     "ExternalModem_AnnounceModemError"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ExternalModem_WaitForResponse(Ref(s)) ? 1 : 0; },
     "ExternalModem_WaitForResponse"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Without a serial server there is nothing to read from, so the request is ignored.
       if (Object_HasObject(Target(Ref(s)).Value())) Modem_DiscardPendingData(Ref(s));
       return 0;
     },
     "ExternalModem_DiscardPendingData"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ExternalModem_SyncWinkDtr(Ref(a.words[0]));
       return 0;
     },
     "ExternalModem_SyncWinkDtr"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ExternalModem_AnnounceText(Ref(a.words[0]), nilObject);
       return 0;
     },
     "ExternalModem_AnnounceText"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       ExternalModem_AnnounceText(Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "ExternalModem_AnnounceTextWithImage"},
};

}  // namespace

void InstallExternalModemRoutines() { InstallNamedRoutines(kRoutines, modem_code_words::kExternalModemFirst); }
