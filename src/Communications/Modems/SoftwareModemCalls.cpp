/*
 * Carries a software modem call from dialing to data transfer by sending records of big-endian
 * words to an engine and waiting on semaphores for its reports. Reports reach the status handler
 * installed last, which either releases a semaphore or queues a code word whose routine runs later
 * at actor level. Dialing and connecting wait in turn on the same gConnectSemaphore and
 * gConnectTimer, and gDataCall holds the state of one call at a time. The engine queues and the
 * deferred routines must both be installed before a call is made.
 */
#include "Communications/Modems/SoftwareModemCalls.h"

#include <algorithm>
#include <cstring>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Communications/Modems/Modem.h"
#include "Communications/Modems/ModemsCodeWords.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/Modems/SoftwareModemDialing.h"
#include "Communications/Modems/SoftwareModemFax.h"
#include "Communications/Modems/SoftwareModemStatus.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

#define TAVEL_GENERATED_HEADER "SoftwareModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

extern RAMReference iDestinationNotResponding;
extern RAMReference iNoPhoneLine;
extern RAMReference iLineBusy;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSoftwareModem;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommDestinationBusy;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommNoPhoneLine;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAccidental911Warning;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAccidental911WarningText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoAnswerAnnounce;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gConnectTimer;
// The one listener for carrier changes; CarrierLost checks that it still exists before sending to
// it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference dcdListener;
// Shared by the status handler, the deferred routines and the fax helpers. Dialing replaces it
// with a fresh DataCallState, so nothing from an earlier call carries over.
TAVEL_SYSTEM_GLOBAL constinit DataCallState gDataCall;
// Cleared by CheckDialTone and set by the deferred kDialToneHeardCode routine, not by the status
// handler itself.
TAVEL_SYSTEM_GLOBAL constinit uint8_t gDialToneHeard = 0;
// Room for seven characters and a terminator; the longest rate text has five.
TAVEL_SYSTEM_GLOBAL constinit char gRxRate[8] = {};
// The dial string the engine's dialer reads while it dials.
TAVEL_SYSTEM_GLOBAL constinit char gSoftModemDialString[2 * kSoftModemDialExamined + 4] = {};
// Installed once by the program, as the engine's entry points are.
const SoftModemEngineQueues* gSoftModemEngineQueues = nullptr;

extern uint8_t modemHookState;

namespace {

using namespace softmodem_status;

// The result for every failed call, distinct from the 0 of success.
constexpr uint32_t kNoResult = 0xFFFF;
// Twelve words of four bytes; this bounds how many words SoftModemCommandWords can take.
constexpr uint32_t kCommandRecordBytes = 48;
// The timeouts and waits here are in milliseconds.
constexpr uint32_t kDialingTimeout = 30000;
constexpr uint32_t kConnectTimeout = 60000;
constexpr uint32_t kLeastOnHookTime = 3000;
constexpr uint32_t kBlindDialWait = 2000;
constexpr uint32_t kLAPMSettle = 3000;
constexpr uint32_t kDialToneWait = 2000;
constexpr uint32_t kCommandCallProgress = 3;
constexpr uint32_t kCommandCallingTone = 33;
constexpr uint32_t kCallingToneOn = 500;
constexpr uint32_t kCallingToneOff = 3000;
constexpr uint32_t kCallingToneHz = 1100;
constexpr uint32_t kCommandStartData = 2;
constexpr uint32_t kCommandLinkLayer = 6;
constexpr uint32_t kCommandSetStatusHandler = 11;
constexpr uint32_t kConnected = 2;
constexpr uint32_t kAllBitsButFirst = 0xFFFF;

// The deferred work of the status handlers and the timer, by code word.
constexpr CodeWord kFailConnectCode = modem_code_words::kSoftwareModemCallsFirst;
// The offsets keep each deferred routine's code distinct. They must stay below kFirstNamedCode,
// where the named routines begin, so 5 to 7 are still free.
constexpr CodeWord kStartDataModemCode = kFailConnectCode + 1;
constexpr CodeWord kFallbackToAsyncCode = kFailConnectCode + 2;
constexpr CodeWord kCarrierLostCode = kFailConnectCode + 3;
constexpr CodeWord kDialToneHeardCode = kFailConnectCode + 4;
constexpr CodeWord kFirstNamedCode = kFailConnectCode + 8;

// What FailConnect raises, as its parameter.
enum ConnectFailure : uint32_t { kFailNoAnswer = 1, kFailNoLine, kFailBusy };

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
// Looks at the low byte only: a word of 0x0100 counts as false, 0x0001 as true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }
// A reference that is not nil may still have no object behind it, so both tests are made before
// anything is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Send(announcement, kAnnounceOperation);
}
uint32_t Field(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }

// Assembles the bytes by hand, so the result does not depend on the host's byte order: 00 00 01 2C
// gives 300. The index counts words, so index 1 starts at byte 4.
uint32_t Word(const uint8_t* record, uint32_t index) {
  const uint8_t* p = record + 4 * index;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The inverse of Word: 300 at index 1 puts 00 00 01 2C in bytes 4 to 7.
void PutWord(uint8_t* record, uint32_t index, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) record[4 * index + i] = uint8_t(value >> (24 - 8 * i));
}
bool CommandWords(std::initializer_list<uint32_t> words) { return SoftModemCommandWords(words); }
const SoftModemEngineQueues& Queues() { return SoftModemQueues(); }

// Queues the routine registered under the code instead of calling it, which keeps exceptions,
// object calls and engine commands out of the engine's context. The parameter reaches the routine
// as its first argument.
void Defer(CodeWord code, uint32_t parameter) { Semaphore_RunSoon(false, TransitionVector{code, 0}, parameter); }

// --- the status handlers (engine context) ---------------------------------

void DialingStatus(const uint8_t* record) {
  // Every outcome but kNone ends the wait in DialNumberWithResultCode: kDialed by a plain release,
  // the others through FailConnect, which makes that wait raise.
  switch (SoftModemDialingStatus(Word(record, 0), Word(record, 1))) {
    case DialOutcome::kDialed: Semaphore_ReleaseSoon(gConnectSemaphore); break;
    case DialOutcome::kNoLine: Defer(kFailConnectCode, kFailNoLine); break;
    case DialOutcome::kNoAnswer: Defer(kFailConnectCode, kFailNoAnswer); break;
    case DialOutcome::kBusy: Defer(kFailConnectCode, kFailBusy); break;
    case DialOutcome::kNone: break;
  }
}

}  // namespace

void SoftwareModemDataStatus(const uint8_t* record) {
  // SoftModemDataStatus works on gDataCall and names the one action to take. Only kConnected
  // releases the connect semaphore directly; kFallBackToAsync leaves that to its deferred routine,
  // which must change the link layer first.
  switch (SoftModemDataStatus(gDataCall, Word(record, 0), Word(record, 1))) {
    case DataAction::kBusy: Defer(kFailConnectCode, kFailBusy); break;
    case DataAction::kCallCleared: Defer(kCarrierLostCode, 0); break;
    case DataAction::kStartDataModem: Defer(kStartDataModemCode, 0); break;
    case DataAction::kRate:
      // Copies at most seven characters, so the last byte keeps its initial zero. strncpy also
      // pads with zeros, so "300" after "14400" leaves no old digits behind.
      std::strncpy(gRxRate, SoftModemRateString(gDataCall.rateBit), sizeof gRxRate - 1);
      break;
    case DataAction::kConnected: Semaphore_ReleaseSoon(gConnectSemaphore); break;
    case DataAction::kFallBackToAsync: Defer(kFallbackToAsyncCode, 0); break;
    case DataAction::kDataToRead: Semaphore_ReleaseSoon(gReadSemaphore); break;
    case DataAction::kRoomToWrite: Semaphore_ReleaseSoon(gWriteSemaphore); break;
    case DataAction::kNone: break;
  }
}

namespace {

void DialToneStatus(const uint8_t* record) {
  // The first word must say call progress before the second is read as detector bits; other tones
  // and reports are ignored.
  if (Word(record, 0) == kCallProgress && (Word(record, 1) & kDialToneBit) != 0) Defer(kDialToneHeardCode, 0);
}

// The dialer's pulses: the line itself, true for on hook.
void HookHandler(uint32_t onHook) {
  // The recorded state is the reverse of the argument: on hook stores 0, off hook stores 1. It
  // changes together with the line, so pulse dialing keeps the two in step.
  modemHookState = onHook != 0 ? 0 : 1;
  if (onHook != 0) DAAOnHook();
  else DAAOffHook();
}

bool InstallStatusHandler(void (*handler)(const uint8_t*)) { return SoftModemInstallStatusHandler(handler); }
// A handler word of 0 stands for no handler, so later reports no longer reach the call's code.
void InstallQuietHandler() { CommandWords({kCommandSetStatusHandler, 0}); }

// --- the deferred work (actor level) ---------------------------------------

RAMReference TheModem() { return iSoftwareModem; }

// Turns the failure number into the exception the waiting caller receives: 3 (kFailBusy) raises
// iCommDestinationBusy, 2 raises iCommNoPhoneLine. Any other value, including the timer's
// kFailNoAnswer, becomes iDestinationNotResponding.
void FailConnect(uint32_t failure) {
  const RAMReference exception = failure == kFailNoLine ? iCommNoPhoneLine
                                 : failure == kFailBusy ? iCommDestinationBusy
                                                        : iDestinationNotResponding;
  TimeoutSemaphore_ReleaseAndFail(gConnectSemaphore, exception);
}

void StartDataModem() {
  const RAMReference self = TheModem();
  // This runs some time after the report that queued it, so the modem object may be gone by then.
  if (!Exists(self)) return;
  InstallStatusHandler(&SoftwareModemDataStatus);
  const uint32_t type = Field(self, _SoftwareModem_dataLinkLayerType_fixedOffset_);
  // Kept in the call state because SoftwareModemDataStatus passes that state along with every
  // later report.
  gDataCall.waitForLAPM = type == kLinkLayerLAPM;
  // The link layer is set up before the start command, so data mode begins with the protocol
  // already chosen. Both commands take their settings from the modem object's fields at this
  // moment.
  CommandWords({kCommandLinkLayer, type, Field(self, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_)});
  CommandWords({kCommandStartData, 0, Field(self, _SoftwareModem_dataModulations_fixedOffset_), kAllBitsButFirst,
                Field(self, _SoftwareModem_dataRates_fixedOffset_),
                Field(self, _SoftwareModem_dataConnectionFeatures_fixedOffset_), kAllBitsButFirst,
                Field(self, _SoftwareModem_rateThresholdAdjustment_fixedOffset_)});
}

void FallbackToAsync() {
  const RAMReference self = TheModem();
  if (Exists(self))
    CommandWords({kCommandLinkLayer, kLinkLayerAsynchronous, Field(self, _SoftwareModem_asyncFraming_fixedOffset_)});
  // Released even when the modem object no longer exists; otherwise the caller would sleep on
  // until the connect timer failed it.
  Semaphore_Release(gConnectSemaphore);
}

void CarrierLost() {
  const RAMReference self = TheModem();
  if (!Exists(self)) return;
  // The listener hears of the change, with 0 for no carrier, before the modem starts to
  // disconnect.
  if (Exists(dcdListener)) Send(dcdListener, operation_CarrierChanged, Arguments(0u));
  Send(self, operation_Disconnect);
}

// --- the calls ---------------------------------------------------------------

void StopTimer() { SoftModemStopConnectTimer(); }
// On expiry the timer queues the same routine as a reported failure, so a timeout looks to the
// waiting caller exactly like no answer.
void StartTimer(uint32_t milliseconds) { SoftModemRunConnectTimer(milliseconds, kFailConnectCode, kFailNoAnswer); }

void ShowEmergencyWarning(const char* number) {
  // The number is filled in only when both the message and the text mapping exist. The warning
  // itself is announced either way, with whatever text it already holds.
  if (Exists(iAccidental911WarningText) && Exists(iGeneralTextMapping)) {
    const RAMReference text = GenerateSimpleMessage(iAccidental911WarningText, NewTextFromLiteral(number));
    if (Exists(iAccidental911Warning) && !text.IsNil())
      Send(iAccidental911Warning, operation_SetInfo, Arguments(text.Value()));
  }
  Announce(iAccidental911Warning);
}

void Await(RAMReference semaphore) { SoftModemAwait(semaphore); }

}  // namespace

bool SoftModemCommandWords(std::initializer_list<uint32_t> words) {
  // Words that are not given stay zero, and the whole 48-byte record is sent whatever the count.
  // Callers must pass no more than twelve words; the longest command here, the start of data mode,
  // uses eight.
  uint8_t record[kCommandRecordBytes] = {};
  uint32_t i = 0;
  for (uint32_t word : words) PutWord(record, i++, word);
  return SoftwareModemCommand(record, sizeof record);
}

const SoftModemEngineQueues& SoftModemQueues() {
  // Fail raises, so the pointer is not dereferenced when no queues are installed. Callers
  // therefore need no null check of their own.
  if (gSoftModemEngineQueues == nullptr) Fail(iCommHardwareError);
  return *gSoftModemEngineQueues;
}

bool SoftModemInstallStatusHandler(void (*handler)(const uint8_t*)) {
  // The engine is given a routine word rather than a C++ pointer, so the queues must be installed
  // before any handler can be.
  return CommandWords({kCommandSetStatusHandler, Queues().statusHandlerWord(handler)});
}

void SoftModemMakeConnectTimer() {
  // Makes the timer on first use and again if its object has gone; otherwise the same one serves
  // every call.
  if (!Exists(gConnectTimer)) gConnectTimer = Object_NewTransient(kTimerClass, 0);
}

void SoftModemRunConnectTimer(uint32_t milliseconds, CodeWord code, uint32_t parameter) {
  SoftModemMakeConnectTimer();
  Timer_RunSoonIn(gConnectTimer, milliseconds, false, TransitionVector{code, 0}, parameter);
}

void SoftModemStopConnectTimer() {
  // Does nothing before the first timer is made, so cleanup paths may call it freely.
  if (Exists(gConnectTimer)) Timer_StopTimer(gConnectTimer);
}

void SoftModemFailConnectBusySoon() { Defer(kFailConnectCode, kFailBusy); }

void SoftModemAwait(RAMReference semaphore) { TimeoutSemaphore_Access(semaphore); }

// Tests and sets in one step: the first caller gets true and later ones false, until
// SoftModemSetModemStarted(false) or a new dialing resets the flag.
bool SoftModemTakeModemStarted() {
  if (gDataCall.modemStarted) return false;
  gDataCall.modemStarted = true;
  return true;
}
void SoftModemSetModemStarted(bool started) { gDataCall.modemStarted = started; }
void SoftwareModemSetWaitForLAPM(bool wait) { gDataCall.waitForLAPM = wait; }

void SoftwareModemOpenAnnounced(RAMReference self) {
  // Try turns a raised exception into a reference, nil for success. The three known causes are
  // announced and then replaced by iCannotOpenPort; any other exception is raised again unchanged
  // and without an announcement.
  const RAMReference failure = Try([&] { SoftwareModem_OpenModemPort(self); });
  if (failure.IsNil()) return;
  if (failure == iPortIsInUse) Announce(iTelephoneLineInUse);
  else if (failure == iNotEnoughPowerForComms) Announce(iNotEnoughPowerForComms);
  else if (failure == iCannotOpenPort) Announce(iCommHardwareError);
  else Fail(failure);
  Fail(iCannotOpenPort);
}

void InstallSoftModemEngineQueues(const SoftModemEngineQueues* queues) { gSoftModemEngineQueues = queues; }

const char* SoftwareModemConnectRate() { return gRxRate; }

bool SoftModemIsEmergencyNumber(const std::string& number, const std::string& countryCode) {
  if (!number.empty() && number[0] == '"') return false;
  // Punctuation and spaces are dropped before the comparison, so "9-1-1" becomes "911". Only the
  // start has to match: "911 55" counts as well, while "1 911" becomes "1911" and does not.
  std::string digits;
  for (char c : number)
    if (c >= '0' && c <= '9') digits += c;
  struct Emergency {
    const char* country;
    const char* numbers[3];
  };
  static constexpr Emergency kEmergency[] = {
      {"+1", {"911"}}, {"+81", {"110", "119", "118"}}, {"+44", {"999", "112"}}, {"", {"112", "911"}}};
  // The first row that fits the country decides alone. With "+44", "911" is not an emergency
  // number, because the "+44" row returns before the general one is reached. The row with the
  // empty country fits every code and must stay last.
  for (const Emergency& e : kEmergency) {
    if (e.country[0] != 0 && countryCode != e.country) continue;
    for (const char* n : e.numbers)
      if (n != nullptr && digits.starts_with(n)) return true;
    return false;
  }
  return false;
}

uint32_t SoftwareModem_DialNumberWithResultCode(RAMReference self, const char* number) {
  if (SoftModemIsEmergencyNumber(number, SoftwareModemCountryCode())) {
    ShowEmergencyWarning(number);
    return kNoResult;
  }
  // Only the low 16 bits count, and only the value 1 means tone; everything else dials pulses.
  const bool tone = (Send(self, operation_DialingMethod) & 0xFFFF) == 1;
  const std::string dial = SoftModemDialString(number, tone, B(Send(self, operation_BlindDial)));
  // The record carries just the address of the string, so the text must stay in storage that
  // outlives the command. At most 102 characters arrive here, two prefixes and 100 digits, and the
  // buffer holds 204.
  std::strncpy(gSoftModemDialString, dial.c_str(), sizeof gSoftModemDialString - 1);
  gDataCall = DataCallState{};
  // The timer and the status handler are both in place before the dial command goes out, so an
  // early report is caught and a silent engine still ends the wait.
  StartTimer(kDialingTimeout);
  SoftwareModemSimpleCommand(0);
  InstallStatusHandler(&DialingStatus);
  uint8_t record[kSoftModemDialRecordBytes];
  SoftModemDialRecord(record, gSoftModemDialString,
                      SoftModemDialTimings(Send(self, operation_DialingSpeed) & 0xFFFF,
                                           IsJapanCountryCode(SoftwareModemCountryCode())),
                      Queues().hookHandlerWord(&HookHandler));
  SoftwareModemCommand(record, sizeof record);
  // A plain release gives nil; a reported failure or the timeout gives the exception that
  // FailConnect chose. The timer is stopped in both cases so that it cannot fail the next wait on
  // the same semaphore.
  const RAMReference failure = Try([] { Await(gConnectSemaphore); });
  StopTimer();
  if (failure.IsNil()) {
    SoftwareModemSimpleCommand(0);
    InstallQuietHandler();
    return 0;
  }
  if (failure == iCommDestinationBusy) Announce(iLineBusy);
  else if (failure == iCommNoPhoneLine) Announce(iNoPhoneLine);
  else if (failure == iDestinationNotResponding) {
    Announce(iDestinationNotResponding);
    // No answer leaves the disconnecting to the caller. Busy, no line and any other exception go
    // on to the Disconnect below.
    return kNoResult;
  }
  Send(self, operation_Disconnect);
  return kNoResult;
}

uint32_t SoftwareModem_ConnectToNumber(RAMReference self, const char* dialString) {
  const bool listen = B(Send(self, operation_ListenToConnect));
  if (listen) Send(self, operation_SetPhoneLineMonitor, Arguments(1u));
  const uint32_t sinceHangUp = Now() - Field(self, _SoftwareModem_lastOnHookTime_fixedOffset_);
  // A recorded time of 0 skips the wait. After a hang-up 1200 ms ago the call waits another 1800
  // ms, and from 3000 ms on it does not wait. The unsigned subtraction stays right when the tick
  // count wraps.
  if (Field(self, _SoftwareModem_lastOnHookTime_fixedOffset_) != 0 && sinceHangUp < kLeastOnHookTime)
    DelayMilliseconds(kLeastOnHookTime - sinceHangUp);
  // Everything from going off hook to the connected state runs inside this Try, so a failure at
  // any step arrives at the one cleanup below.
  const RAMReference failure = Try([&] {
    SoftwareModem_HookControl(self, true);
    if (B(Send(self, operation_BlindDial))) DelayMilliseconds(kBlindDialWait);
    // The dialer has already announced its own failure; raising here only leads to the cleanup,
    // which announces nothing more.
    if (SoftwareModem_DialNumberWithResultCode(self, dialString) != 0) Fail(iCommHardwareError);
    StartTimer(kConnectTimeout);
    SoftwareModemSimpleCommand(0);
    const bool fax = B(Send(self, operation_FaxMode));
    // Replaces the quiet handler the dialer left behind. Fax and data calls wait on the same
    // semaphore and differ only in the handler that releases it.
    InstallStatusHandler(fax ? &SoftwareModemFaxStatus : &SoftwareModemDataStatus);
    CommandWords({kCommandCallProgress, kSoftModemDetectorSetup});
    if (fax) CommandWords({kCommandCallingTone, kCallingToneOn, kCallingToneOff, kCallingToneHz});
    // This inner Try only adds the announcement; the exception is raised again so that the outer
    // one can clean up.
    const RAMReference waited = Try([] { Await(gConnectSemaphore); });
    if (waited == iDestinationNotResponding) Announce(iNoAnswerAnnounce);
    else if (waited == iCommDestinationBusy) Announce(iLineBusy);
    if (!waited.IsNil()) Fail(waited);
    StopTimer();
    Send(self, operation_SetPhoneLineMonitor, Arguments(0u));
    Send(self, operation_SetState, Arguments(kConnected));
    // The state is already connected during this pause. Fax calls skip it, even when the modem is
    // set to LAPM.
    if (!fax && Field(self, _SoftwareModem_dataLinkLayerType_fixedOffset_) == kLinkLayerLAPM)
      DelayMilliseconds(kLAPMSettle);
  });
  if (failure.IsNil()) return 0;
  // The connect timer may still be running when the wait failed, and it would otherwise fail a
  // later call.
  StopTimer();
  Send(self, operation_SetPhoneLineMonitor, Arguments(0u));
  // The dialer may have disconnected already, so this is sent only while the modem still reports
  // being in use.
  if (B(Send(self, operation_InUse))) Send(self, operation_Disconnect);
  return kNoResult;
}

bool SoftwareModem_CheckDialTone(RAMReference) {
  InstallStatusHandler(&DialToneStatus);
  CommandWords({kCommandCallProgress, kSoftModemDetectorSetup});
  gDialToneHeard = 0;
  // The status handler only queues work, so RunNext has to give the deferred routine a chance to
  // set the flag. The loop ends at the first tone or after 2000 ms.
  const uint32_t start = Now();
  while (gDialToneHeard == 0 && Now() - start < kDialToneWait) RunNext();
  SoftwareModemSimpleCommand(0);
  InstallQuietHandler();
  return gDialToneHeard != 0;
}

uint32_t SoftwareModem_Read(RAMReference, uint8_t* buffer, uint32_t count) {
  // Returns before the wait, since a request for nothing should not sleep until data arrives.
  if (count == 0) return 0;
  uint32_t have = 0;
  while (have < count) {
    Await(gReadSemaphore);
    // Each pass asks for what is still missing and stores it behind what has come. For 10 bytes, a
    // first result of 4 leaves 6 to be read at buffer + 4; a result of 0 just waits again.
    const int32_t got = Queues().read(int32_t(count - have), buffer + have);
    if (got < 0) Fail(iCommHardwareError);
    have += uint32_t(got);
  }
  // Hands the semaphore back because the engine may hold more bytes than were asked for; the next
  // read then tries at once instead of waiting for another report.
  Semaphore_Release(gReadSemaphore);
  return count;
}

void SoftwareModem_Write(RAMReference, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  uint32_t sent = 0;
  while (sent < count) {
    Await(gWriteSemaphore);
    // The engine may take part of the bytes: of 10, a first result of 7 leaves 3 to be sent from
    // bytes + 7.
    const int32_t taken = Queues().write(int32_t(count - sent), bytes + sent);
    if (taken < 0) Fail(iCommHardwareError);
    sent += uint32_t(taken);
  }
  // Room may be left after the last piece, so the next writer is allowed to try without a new
  // report.
  Semaphore_Release(gWriteSemaphore);
}

uint32_t SoftwareModem_ReadFrame(RAMReference, uint8_t* buffer, uint32_t maximum) {
  for (;;) {
    Await(gReadSemaphore);
    const int32_t length = Queues().readFrame(int32_t(maximum), buffer);
    if (length < 0) Fail(iCommHardwareError);
    // A length of 0 means no frame was delivered, so the loop waits for the next report. Frames
    // are not joined: one successful read is one frame.
    if (length != 0) return uint32_t(length);
  }
}

void SoftwareModem_WriteFrame(RAMReference, const uint8_t* bytes, uint32_t count) {
  for (;;) {
    Await(gWriteSemaphore);
    const int32_t taken = Queues().writeFrame(int32_t(count), bytes);
    if (taken < 0) Fail(iCommHardwareError);
    // Unlike Write, this offers the whole frame again from its start after a 0, since a frame is
    // not continued from an offset.
    if (taken != 0) break;
  }
  Semaphore_Release(gWriteSemaphore);
}

// A new listener replaces the earlier one, and switching off clears whichever was set, whatever
// listener is passed.
void SoftwareModem_MonitorDCD(RAMReference, RAMReference listener, bool on) { dcdListener = on ? listener : nilObject; }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Buffers and strings arrive as plain argument words holding their addresses, and the callee uses
// the caller's memory directly.
uint8_t* Bytes(ArgumentWord word) { return reinterpret_cast<uint8_t*>(word); }
const char* Text(ArgumentWord word) { return reinterpret_cast<const char*>(word); }

// Adapts each call to the native routine form: the first word is the modem, the rest come from the
// argument list, and routines without a result return 0. The two pending counts turn a negative
// engine result into 0 instead of letting it become a huge unsigned number.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_DialNumberWithResultCode(Ref(s), Text(a.words[0]));
     },
     "SoftwareModem_DialNumberWithResultCode"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SoftwareModem_ConnectToNumber(Ref(s), Text(a.words[0])); },
     "SoftwareModem_ConnectToNumber"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoftwareModem_CheckDialTone(Ref(s)) ? 1 : 0; },
     "SoftwareModem_CheckDialTone"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_Read(Ref(s), Bytes(a.words[0]), W(a.words[1]));
     },
     "SoftwareModem_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_Write(Ref(s), Bytes(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SoftwareModem_Write"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SoftwareModem_ReadFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]));
     },
     "SoftwareModem_ReadFrame"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_WriteFrame(Ref(s), Bytes(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SoftwareModem_WriteFrame"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(std::max(Queues().countReadPending(), 0)); },
     "SoftwareModem_CountReadPending"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(std::max(Queues().countWritePending(), 0)); },
     "SoftwareModem_CountWritePending"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoftwareModem_MonitorDCD(Ref(s), Ref(a.words[0]), a.words[1] != 0);
       return 0;
     },
     "SoftwareModem_MonitorDCD"},
};

}  // namespace

// Needed before the first status report or timer expiry, since Defer passes only a code word that
// must find its routine here. The parameter matters to FailConnect alone, which reads it as the
// kind of failure; the others ignore it.
void InstallSoftwareModemCallRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kFailConnectCode, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    FailConnect(uint32_t(p));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kStartDataModemCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    StartDataModem();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kFallbackToAsyncCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    FallbackToAsync();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kCarrierLostCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    CarrierLost();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kDialToneHeardCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gDialToneHeard = 1;
    return 0;
  });
  InstallNamedRoutines(kRoutines, kFirstNamedCode);
}
