// SoftwareModem (class 2354, a Modem): the modem of the handheld's own
// telephone line, run by the soft-modem engine (softmodem/src/Main) over
// the line drivers (Hardware/Telephony).
//   OpenModemPort    iPortIsInUse when open, iNotEnoughPowerForComms in low
//                    power; the engine gets its block (made once) and is
//                    initialised; commands 11 (the quiet status handler),
//                    17 (the transmit level, in Japan less 256 and at most
//                    5120), 19 (the hybrid delay) and 0; the sample stream
//                    started (a refusal: iCannotOpenPort, the engine left
//                    idle); the four semaphores cleared, the connect one
//                    taken; fax mode off; in use; hang up at close.
//   CloseModemPort   when open: command 0, the line monitor off, every
//                    semaphore failed with iServerAborted (a reader, writer
//                    or dialer waiting wakes with it), not in use, on hook
//                    (when hanging up at close), the stream stopped.
//   HookControl      on hook: the line, the time kept, 100 ms; off hook:
//                    the line; nothing when the hook is already there.
//   SetSerialDataFormat  the asynchronous framing of the word, also the
//                    link layer's features while it is asynchronous (2).
//   SetXmtLevelAdjustment  kept, and sent (unchanged) while open.
//   HayesResult 0xFFFF, SerialDataFormat 0, InitHardware false,
//   SetSaneState true, EnterCommandMode false, HasCarrier false.
// Every engine command goes through SoftwareModemCommand, which a test may
// watch with a recorder.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSoftwareModemClass{2354};

// The link layers of the data calls.
inline constexpr uint32_t kLinkLayerAsynchronous = 2;
inline constexpr uint32_t kLinkLayerLAPM = 4;

// The engine's block, made at the first opening and kept.
extern Address gSoftModemBufferPtr;
// The connect, read, write and write-done semaphores.
extern RAMReference gConnectSemaphore;
extern RAMReference gReadSemaphore;
extern RAMReference gWriteSemaphore;
extern RAMReference gWriteDoneSemaphore;

// One engine command: a 48-byte record (52 for the dial) of big-endian
// words, the command first. True when the engine took it.
bool SoftwareModemCommand(const uint8_t* record, uint32_t bytes);
using SoftModemCommandRecorder = void (*)(const uint8_t* record, uint32_t bytes);
void SetSoftModemCommandRecorder(SoftModemCommandRecorder recorder);

// A command with at most one word of its own after the code.
bool SoftwareModemSimpleCommand(uint32_t code, uint32_t word = 0);

// The current dialing location's country code ("+81" lowers the level).
void SetSoftwareModemCountryCode(const char* code);
const char* SoftwareModemCountryCode();

// The class's reinitialisation: iSoftwareModem has its hardware, is
// enabled and not in use; the engine's block, the semaphores and the
// connect timer are made; on hook (the line interface initialised), no
// hang-up time, hanging up at close; it becomes iModem unless an enabled
// modem is there already. (Not yet the class's own ReinitializeClass
// method: the boots of the linked image that the tests run do not install
// the modems' routines, so a method of that name would be missing there.)
void SoftwareModem_ReinitializeClass();
void SoftwareModem_OpenModemPort(RAMReference self);
void SoftwareModem_CloseModemPort(RAMReference self);
void SoftwareModem_HookControl(RAMReference self, bool offHook);
void SoftwareModem_SetSerialDataFormat(RAMReference self, uint32_t format);
void SoftwareModem_SetXmtLevelAdjustment(RAMReference self, uint32_t level);

void InstallSoftwareModemRoutines();
