// The software modem's calls (SoftwareModem, class 2354): dialing through
// the engine's dialer, waiting for the far modem and training, the dial-tone
// check and the byte and frame transfers of a connected call.
//   DialNumberWithResultCode  an emergency number is never dialed: the
//                    accidental-emergency warning (the number in its line
//                    1) is announced and the result is 0xFFFF. Otherwise the
//                    dial string goes out in command 32 with the dialer's
//                    timings, the dialing status handler installed and a
//                    30-s timer on the connect semaphore; dialed: 0; busy
//                    (iLineBusy) and no line (iNoPhoneLine) are announced and
//                    disconnect, no answer (iDestinationNotResponding, also
//                    the timer's) is announced; a closed port announces
//                    nothing and disconnects; every failure gives 0xFFFF.
//   ConnectToNumber  3 s after the last hang-up at the earliest, off hook
//                    (2 s more when dialing blind), dial, then the data
//                    connection handler and call-progress detection with a
//                    60-s timer; connected: state 2 (and 3 s more for
//                    LAPM); no training announces iNoAnswerAnnounce, busy
//                    iLineBusy; every failure disconnects and gives 0xFFFF.
//   CheckDialTone    call-progress detection for at most 2 s; whether dial
//                    tone was heard; the quiet handler back afterwards.
//   Read, Write, ReadFrame, WriteFrame  the engine's buffers, the read and
//                    write semaphores awaited between tries; a negative
//                    engine result raises iCommHardwareError.
//   MonitorDCD       the listener told of a carrier loss (none when off).
// The status handlers run in the engine's sample context: they only record,
// and hand every release and failure to ReleaseSoon and RunSoon.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Underpinnings/ObjectFramework/NativeCode.h"

#include "Underpinnings/ObjectFramework/References.h"

// The engine's byte and frame queues and its client routine words, which
// the line drivers' engine entry points do not carry; the program that
// links the engine installs them beside those.
struct SoftModemEngineQueues {
  int32_t (*write)(int32_t count, const uint8_t* bytes);
  int32_t (*read)(int32_t count, uint8_t* bytes);
  int32_t (*writeFrame)(int32_t length, const uint8_t* bytes);
  int32_t (*readFrame)(int32_t maxLength, uint8_t* bytes);
  int32_t (*countWritePending)();
  int32_t (*countReadPending)();
  void (*readFlush)();
  // The routine words the engine calls a status handler and the dialer's
  // hook handler by.
  uint32_t (*statusHandlerWord)(void (*handler)(const uint8_t* record));
  uint32_t (*hookHandlerWord)(void (*handler)(uint32_t onHook));
};
void InstallSoftModemEngineQueues(const SoftModemEngineQueues* queues);

// The system's software modem, whose calls the status handlers serve.
extern RAMReference iSoftwareModem;
// The failures the dialer's reports raise in the waiting caller.
extern RAMReference iCommDestinationBusy;
extern RAMReference iCommNoPhoneLine;
// What the calls announce.
extern RAMReference iAccidental911Warning;
extern RAMReference iAccidental911WarningText;
extern RAMReference iNoAnswerAnnounce;

// The connect-rate text of the call (the last rate the engine reported).
const char* SoftwareModemConnectRate();

// Whether the number starts with one of the country's emergency numbers
// (a quoted number never does).
bool SoftModemIsEmergencyNumber(const std::string& number, const std::string& countryCode);

uint32_t SoftwareModem_DialNumberWithResultCode(RAMReference self, const char* number);
uint32_t SoftwareModem_ConnectToNumber(RAMReference self, const char* dialString);
bool SoftwareModem_CheckDialTone(RAMReference self);
uint32_t SoftwareModem_Read(RAMReference self, uint8_t* buffer, uint32_t count);
void SoftwareModem_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
uint32_t SoftwareModem_ReadFrame(RAMReference self, uint8_t* buffer, uint32_t maximum);
void SoftwareModem_WriteFrame(RAMReference self, const uint8_t* bytes, uint32_t count);
void SoftwareModem_MonitorDCD(RAMReference self, RAMReference listener, bool on);

// What the calls and the fax operations share: engine commands of big-
// endian words (the code first), the engine's queues (iCommHardwareError
// when none are installed), a status handler installed by its routine
// word, the connect timer running a deferred routine, a deferred failure
// of the connect semaphore with busy, and a wait on a semaphore that
// raises the failure it was handed.
bool SoftModemCommandWords(std::initializer_list<uint32_t> words);
const SoftModemEngineQueues& SoftModemQueues();
bool SoftModemInstallStatusHandler(void (*handler)(const uint8_t* record));
void SoftModemRunConnectTimer(uint32_t milliseconds, CodeWord code, uint32_t parameter);
void SoftModemStopConnectTimer();
void SoftModemMakeConnectTimer();
void SoftModemFailConnectBusySoon();
void SoftModemAwait(RAMReference semaphore);
// Whether the far modem was heard in this call (set once a call).
bool SoftModemTakeModemStarted();
void SoftModemSetModemStarted(bool started);
// Opens the port for Connect and AnswerModem: a port in use announces
// iTelephoneLineInUse, low power iNotEnoughPowerForComms, an engine that
// cannot start iCommHardwareError; each raises iCannotOpenPort.
void SoftwareModemOpenAnnounced(RAMReference self);
// The data call's status handler (engine context).
void SoftwareModemDataStatus(const uint8_t* record);
void SoftwareModemSetWaitForLAPM(bool wait);

void InstallSoftwareModemCallRoutines();
