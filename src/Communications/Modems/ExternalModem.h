// ExternalModem (class 2350, a Modem): a modem that speaks the Hayes "AT"
// commands in words (V1) over a serial server, iSerialAServer for the
// instance iSerialPortModem. It checks a connection is possible, opens the
// port, dials, reports the rate, hangs up and closes the port; fax,
// answering and hook control are not offered (those operations do nothing).
//   HayesResult      one result line read against Now(): bytes before the
//                    first LF are skipped, the next LF (or the 32nd
//                    character, or the deadline once the line started)
//                    ends it; CRs are dropped and letters upper-cased; the
//                    line is classified by ClassifyHayesLine. Silence, a
//                    line that matches nothing or an aborted server: -1.
//   SetSaneState     "ATE0V1W2"; "at&K3" only when that saw no OK within
//                    1000 ms; "at&q6&d0"; "AT\N0" (each followed by
//                    WaitForResponse).
//   EnterCommandMode a DTR wink; unless the modem then answers OK or NO
//                    CARRIER within 1000 ms, "+++" (twice if need be).
//   OpenModemPort    iCannotOpenPort without hardware, iPortIsInUse when in
//                    use, iNotEnoughPowerForComms in low power; the port,
//                    power on, fax mode off, InitHardware (a failure closes
//                    all again and raises iCannotOpenPort); the modem and
//                    its port go last on the power object's sleep list; a
//                    sleep hold.
//   Connect          the port opened, "atl0", "at&n0&u0", the user's init
//                    string, the dial command and the wait of 40 s. Only
//                    the CONNECT codes connect; every other result shows
//                    its message, hangs up ("ath0" before the port closes)
//                    and raises iCommHardwareError.
//   ConnectToNumber  "ATDT" + the whole number (a leading double quote
//                    dropped) + CR, or "ATD" + CR for no number.
//   Disconnect       when not idle, up to 3 tries of the escape and
//                    "ath0"; always CloseModemPort and state 0.
// The message lists and texts are given by ExternalModemMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kExternalModemClass{2350};

// Hayes result codes in words, as HayesResult gives them.
namespace hayes_result {
inline constexpr int16_t kOK = 0;
inline constexpr int16_t kConnect = 1;
inline constexpr int16_t kRing = 2;
inline constexpr int16_t kNoCarrier = 3;
inline constexpr int16_t kError = 4;
inline constexpr int16_t kConnect1200 = 5;
inline constexpr int16_t kNoDialTone = 6;
inline constexpr int16_t kBusy = 7;
inline constexpr int16_t kNoAnswer = 8;
inline constexpr int16_t kConnect2400 = 10;
inline constexpr int16_t kConnect4800 = 11;
inline constexpr int16_t kConnect9600 = 12;
inline constexpr int16_t kConnect19200 = 14;
inline constexpr int16_t kConnect14400 = 16;
inline constexpr int16_t kConnect28800 = 18;
inline constexpr int16_t kConnect38400 = 21;
inline constexpr int16_t kNone = -1;
}  // namespace hayes_result

// A result line is at most this long.
inline constexpr size_t kHayesLineLength = 32;

// The code of a result line (already upper-cased, without CR and LF), and
// the rate a CONNECT line gives (0 when none; untouched for other lines).
int16_t ClassifyHayesLine(const std::string& line, uint32_t* rate);
// Whether the code is one of the CONNECT codes.
bool IsHayesConnect(int16_t code);

// Message n (1 to 7) of the external modem's list, or the PC-card
// modem's; nullptr outside.
const char* ExternalModemMessage(bool pcCard, uint32_t n);
// The drivers' status texts and the card-pulled message.
extern const char kInitializingModemText[];
extern const char kDialingRemoteHostText[];
extern const char kConnectedText[];
extern const char kCardPulledWhileInUseText[];

// The drivers' objects: the one announcement all their messages go
// through, its stamp, the PC-card modem's picture, the two instances, and
// the announcements and failures they use from elsewhere.
extern RAMReference iaslGenericAnnouncement;
extern RAMReference iaslGenericAnnouncementStamp;
extern RAMReference iPCCardModemImage;
extern RAMReference iSerialPortModem;
extern RAMReference iPCCardModem;
extern RAMReference iNoPhoneLine;
extern RAMReference iLineBusy;

// The operations, for the subclass and the tests.
int16_t ExternalModem_HayesResult(RAMReference self, uint32_t timeout);
bool ExternalModem_WaitForResponse(RAMReference self);
bool ExternalModem_InitHardware(RAMReference self);
void ExternalModem_SetSaneState(RAMReference self);
void ExternalModem_EnterCommandMode(RAMReference self);
void ExternalModem_OpenModemPort(RAMReference self);
void ExternalModem_CloseModemPort(RAMReference self);
bool ExternalModem_CanConnect(RAMReference self, bool announce);
// The dial text is the number as the address gives it (nil: the address
// has none); "none" dials no number.
void ExternalModem_Connect(RAMReference self, RAMReference address, RAMReference announcement);
int16_t ExternalModem_ConnectToNumber(RAMReference self, const char* number);
int16_t ExternalModem_DialNumberWithResultCode(RAMReference self, const char* number);
void ExternalModem_Disconnect(RAMReference self);
void ExternalModem_Abort(RAMReference self);
// Message n of the external modem's list, or the card's with its picture,
// through the generic announcement.
void AnnounceModemMessage(bool pcCard, uint32_t n);
void ExternalModem_SyncWinkDtr(RAMReference serialServer);
void ExternalModem_AnnounceText(RAMReference text, RAMReference image);
uint32_t ExternalModem_ConnectRate(RAMReference self);

void InstallExternalModemRoutines();
