// ModemDialer: the device's dialer, over the communications stack's modem
// (iModem).
//   DialNumberCommon  without modem hardware the number is played as touch
//                  tones and succeeds; else the modem's blind-dial flag is
//                  set for the dial and put back after it (also when the
//                  dial fails), and the dial succeeds unless the modem
//                  answers 0xFFFF
//   CheckDialTone  the software modem's check, true for any other modem
//   DialingMethod, SetDialingMethod  the modem's own setting
//   ResourceHardwareAvailable  while the modem's port is not in use;
//                  InitResourceHardware opens it, ReleaseResourceHardware
//                  closes it, each only when needed
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ModemDialer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kModemDialerClass{689};
// What the dialer asks of a modem that is a software modem.
inline constexpr ClassNumber kSoftwareModemForDialerClass{2354};

// What the dialers and the land line ask of the modem.
namespace modem_operations_for_phone {
inline constexpr OperationNumber kInUse{18566};
inline constexpr OperationNumber kHasModemHardware{19156};
inline constexpr OperationNumber kBlindDial{19154};
inline constexpr OperationNumber kSetBlindDial{19155};
inline constexpr OperationNumber kDialNumberWithResultCode{19973};
inline constexpr OperationNumber kDialingMethod{19150};
inline constexpr OperationNumber kSetDialingMethod{19151};
inline constexpr OperationNumber kCheckDialTone{20007};
inline constexpr OperationNumber kOpenModemPort{19271};
inline constexpr OperationNumber kCloseModemPort{19172};
}  // namespace modem_operations_for_phone

// What the modem answers for a dial that failed.
inline constexpr uint32_t kModemDialFailed = 0xFFFF;

// The modem's port as a telephone resource's hardware (the dialer's and
// the land line's): there while it is not in use; opened when it is not,
// closed when it is.
bool ModemPortFree();
void OpenModemPortWhenFree();
void CloseModemPortWhenInUse();

bool ModemDialer_DialNumberCommon(RAMReference self, RAMReference number);
bool ModemDialer_CheckDialTone(RAMReference self);
bool ModemDialer_ResourceHardwareAvailable(RAMReference self);
bool ModemDialer_InitResourceHardware(RAMReference self);
void ModemDialer_ReleaseResourceHardware(RAMReference self);

void InstallModemDialerRoutines();
