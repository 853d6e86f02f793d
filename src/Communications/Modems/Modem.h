// Modem (class 118, a CommunicationStream): the base of every Hayes-command
// modem. Its bytes go to and from its stream's target (a serial port); the
// hardware's own operations (HookControl, MonitorDCD, EnterCommandMode,
// SetSaneState, SetPhoneLineMonitor, CloseModemPort) come with the
// subclasses.
//   WriteModemCommand  the zero-terminated command (a host C string) to the
//                    target; each command ends with its own CR.
//   HayesResult      the numeric result code read against Now(): digits
//                    build the number, CR or a comma after a digit ends it,
//                    any other byte starts afresh; above 32767 (overflow) or
//                    past the deadline, -1. Waits above 3000 ms yield and
//                    drive the busy cursor, shorter ones poll at once.
//   WaitForOK        whether HayesResult gives 0.
//   RepeatUntilOK    up to 3 tries of the command and WaitForOK(1000), then
//                    what is pending is dropped; whether one got OK.
//   WaitForQuiet     drops bytes until none has come for the quiet time.
//   WaitForChar      reads until the byte (true) or the time-out (false).
//   SetVolume        level (v + 20) * 3 / 100; "ATL<level>\r" only when the
//                    level changes, the modem is Enabled and not Connected.
//   SetHookswitch    a change is stored and told HookControl(1 or 0).
//   CanConnect       false while in use (announcing iTelephoneLineInUse
//                    when asked to), else true.
//   Disconnect       AccessDoze; MonitorDCD(0, 0), EnterCommandMode,
//                    SetSaneState (iServerAborted ends these quietly);
//                    ReleaseDoze, SetPhoneLineMonitor(false), state 0,
//                    CloseModemPort, the stream's Disconnect. Another
//                    failure of the first steps is raised only after all of
//                    that, so the port is always closed and the doze hold
//                    always given back.
//   PoweringDown, MainBatteryIsLow  (the latter sets lowPower) abort a
//                    connected modem and put it on hook.
//   GetModemID       with a bit rate: the rate and format 0x218 on the
//                    target, then asks; with 0 the kept answer when there
//                    is one. Asking: RepeatUntilOK("ATE0V0X4 \r") (on
//                    failure the kept answer), "ATI0 \r", HayesResult(1000),
//                    WaitForQuiet(250); the answer is kept in gModemHayesID.
// The bit settings share the modemFlags word (kModem... below).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kModemClass{118};

// The bits of modemFlags.
inline constexpr uint32_t kModemOffHook = 1;
inline constexpr uint32_t kModemPowered = 2;
inline constexpr uint32_t kModemListenToConnect = 4;
inline constexpr uint32_t kModemBlindDial = 8;
inline constexpr uint32_t kModemHasHardware = 0x10;
inline constexpr uint32_t kModemInUse = 0x20;
inline constexpr uint32_t kModemLowPower = 0x40;
inline constexpr uint32_t kModemFaxCapable = 0x80;
inline constexpr uint32_t kModemFaxMode = 0x100;

// The modem's identification once asked; 0 until then.
extern int16_t gModemHayesID;
extern RAMReference iTelephoneLineInUse;

// The speaker level of a volume of 0 to 100.
uint32_t ModemSpeakerLevel(uint32_t volume);

void Modem_WriteModemCommand(RAMReference self, const char* command);
int16_t Modem_HayesResult(RAMReference self, uint32_t timeout);
bool Modem_WaitForOK(RAMReference self, uint32_t timeout);
bool Modem_RepeatUntilOK(RAMReference self, const char* command);
void Modem_DiscardPendingData(RAMReference self);
void Modem_WaitForQuiet(RAMReference self, uint32_t quietTime);
bool Modem_WaitForChar(RAMReference self, uint8_t byte, uint32_t timeout);
void Modem_SetVolume(RAMReference self, uint32_t volume);
void Modem_SetHookswitch(RAMReference self, bool offHook);
bool Modem_CanConnect(RAMReference self, bool announce);
void Modem_CarrierChanged(RAMReference self, bool carrier);
void Modem_Abort(RAMReference self);
void Modem_Disconnect(RAMReference self);
void Modem_PoweringDown(RAMReference self);
void Modem_MainBatteryIsLow(RAMReference self);
int16_t Modem_GetModemID(RAMReference self, uint32_t bitRate);

void InstallModemRoutines();
