// HardwareModem (class 1266, a Modem): the connection logic of every modem
// that speaks the Hayes commands, whatever carries its bytes.
//   OpenModemPort    iCannotOpenPort without hardware, iPortIsInUse when in
//                    use, iNotEnoughPowerForComms in low power; then the
//                    target's port, power on, fax mode off, InitHardware (a
//                    refusal powers off, closes and raises iCannotOpenPort).
//   CloseModemPort   not in use; with hardware: no DCD client, power off,
//                    the target's port closed.
//   HookControl      nothing when the hook is where it was last put; else
//                    "ATH0\r" or "ATM<m>X<x>H1\r" until OK.
//   Connect          the port opened (its failures announced and raised as
//                    iCannotOpenPort), 9600 bps, command mode, the settings,
//                    the dial; a dial that does not connect disconnects and
//                    raises iCommHardwareError.
//   DialNumberWithResultCode  the number (characters above 127 dropped) in
//                    one or two "ATD<T|P><digits>;\r" of at most 31
//                    characters each; the result code of the last, or of a
//                    first that was not OK; 1000 for an emergency number,
//                    which is announced and not dialed.
//   ConnectToNumber  the dial, "ATD\r" after OK, and the result's outcome:
//                    0 connected (state 2), -1 otherwise, with the
//                    announcement the result calls for.
//   EnterCommandMode a DTR wink, then up to three tries of the command and
//                    OK (each failed one followed by "+++").
// The fax operations are in HardwareModemFax.h.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kHardwareModemClass{1266};

// Results of the dial beyond the Hayes codes.
inline constexpr int16_t kHayesEmergencyRefused = 1000;
// The longest part of a number one dial command carries.
inline constexpr size_t kDialPartLength = 31;

// The driver's state, one set for the whole program.
struct HardwareModemState {
  bool currentHookState = false;  // the hook as last commanded
  bool faxFrameConnected = false; // a fax dial's CONNECT opened the first frame
};
HardwareModemState& TheHardwareModemState();
extern RAMReference iModemDcdClient;
// The status texts Connect shows (nil: none) and the announcements of a
// failed connection it uses from the communications layers.
extern RAMReference iModemDialingNumberText;
extern RAMReference iModemConnectedAtRateText;

// The number split into the dial commands' parts: characters above 127
// dropped, at most 31 in each of two parts; `overLong` when a longer number
// was cut.
struct DialParts {
  std::string first;
  std::string second;
  bool overLong = false;
};
DialParts SplitDialNumber(const std::string& number);

// The modem's own commands and result reads, by dispatch (a subclass may
// carry them its own way).
void HardwareModem_Command(RAMReference self, const std::string& command);
int16_t HardwareModem_Result(RAMReference self, uint32_t timeout);
RAMReference HardwareModem_Target(RAMReference self);

void HardwareModem_HookControl(RAMReference self, bool offHook);
void HardwareModem_HookFlash(RAMReference self);
bool HardwareModem_EnterCommandMode(RAMReference self, const std::string& command);
void HardwareModem_OpenModemPort(RAMReference self);
void HardwareModem_CloseModemPort(RAMReference self);
void HardwareModem_MonitorDCD(RAMReference self, RAMReference client, bool enable);
void HardwareModem_Connect(RAMReference self, RAMReference address, RAMReference status);
int16_t HardwareModem_DialNumberWithResultCode(RAMReference self, const char* number);
int16_t HardwareModem_ConnectToNumber(RAMReference self, const char* number);
// ConnectToNumber from its dial result on: the originate, the notes and
// the outcome table.
int16_t HardwareModem_ConnectOutcome(RAMReference self, const char* number, int16_t dialResult);

void InstallHardwareModemRoutines();
