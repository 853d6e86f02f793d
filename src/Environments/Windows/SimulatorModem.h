// SimulatorModem (class 1272, a HardwareModem): a Hayes modem on the host's
// serial port, its target.
//   HayesResult      one verbose result line against Now(): bytes before
//                    the first LF are skipped, the next LF ends it, CRs are
//                    dropped, letters upper-cased, a 21st character ends it
//                    (dropped); classified by SimulatorHayesCode. A line
//                    that never started: -1. Waits above 3000 ms let the
//                    other actors run.
//   InitHardware     19200 bps, format 0x218, 100 ms, "\r", "ATE0V1 \r"
//                    until OK, what is pending dropped, the settings.
//   SetModemPower    DTR follows the power; powering on clears an abort.
//   SetSaneState     "ATS11=<s>H0L<l>M<m>X<x>S7=30&D2&C1+FCLASS=0 \r", or
//                    the user's own command and "ATS11=<s>X<x>M<m>\r".
//   EnterCommandMode with the user's command-mode text, else "ATE0V1\r".
//   InitFax          with the user's fax text, else "AT+FCLASS=1\r".
//   ReleaseHardware  the target's.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSimulatorModemClass{1272};
// The longest result line kept.
inline constexpr size_t kSimulatorResultLength = 20;

// The code of a collected result line (upper-cased, without CR and LF).
int16_t SimulatorHayesCode(const std::string& line);
// The settings command of SetSaneState without the user's own text.
std::string SimulatorSettingsCommand(uint32_t dialingSpeed, uint32_t volume, bool listenToConnect, bool blindDial);

int16_t SimulatorModem_HayesResult(RAMReference self, uint32_t timeout);
bool SimulatorModem_InitHardware(RAMReference self);
bool SimulatorModem_SetSaneState(RAMReference self);

void InstallSimulatorModemRoutines();
