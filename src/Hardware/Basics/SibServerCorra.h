// The command engine of the I/O controller chip behind the serial interface
// bus, and the device operations built on it (ADC, touch, codecs, pins).
//
// Drivers never touch the chip: they build a SibCommand and hand it to
// QueueOrExecuteCommand. Commands wait in two queues of 32 (express and
// regular); the bus's subframe-0 interrupt (exception entry 23) runs one
// step per frame: a register write or read, a wait counted in subframes, a
// macro (a stored list of sub-commands), an ADC conversion through its
// power-up, start and result states, or a codec start or stop. The high
// level (express queue, its wait and macro) always goes first, and a wait
// on one level never holds the other. With nothing left the bus goes quiet
// (frame interrupt off) and, with no codec running, into low power (bus and
// its clock off); the next queued command wakes it.
//
// The chip's own interrupt (exception entry 25) serves its fired pins one
// shot each: a pin's bit leaves the edge enables and its handler is called
// once and forgotten.
//
// Completions: kNoCompletion, kSyncCompletion (the caller waits for the
// command: it is executed synchronously), or a native routine's code word,
// called with the results address. The engine's state, queues and macros
// are records in simulated memory (SibServerRecords.h); results are stored
// there as big-endian halfwords. Polled waits of the engine end after a
// fixed number of frames and never raise.
#pragma once

#include <cstdint>

#include "Hardware/Basics/SibServerRecords.h"

namespace SibServer {

// A completion word: a marker, or the code word of a native routine that is
// called (through the exception server's handler caller) with the results
// address as its one argument. A chip pin's handler is a code word as well,
// called with its parameter.
using SibCompletion = uint32_t;

inline constexpr SibCompletion kNoCompletion = 0;
inline constexpr SibCompletion kSyncCompletion = 1;

inline constexpr uint16_t kExpressBit = 0x8000;
inline constexpr uint16_t kDiscardCompletionBit = 0x4000;

enum SibKind : uint8_t {
  kWait = 0,
  kWriteField = 1,
  kReadRegister = 2,
  kMacro = 3,
  kEndOfMacro = 4,
  kAdcReading = 5,
  kEnableChipInterrupt = 6,
  kStartTelecom = 7,
  kStopTelecom = 8,
  kStartSoundOut = 9,
  kStopSoundOut = 10,
  kStartSoundIn = 11,
  kStopSoundIn = 12,
  kStartSoundAndTelecom = 13,
  kStopSoundAndTelecom = 14,
  kAdcDone = 15,
};

// The slots of the patch table, each holding the code word of the routine
// that serves it.
enum PatchSlot : uint32_t {
  kGetMacroFixUpPtrSlot,
  kGetSampleRateDivisorSlot,
  kQueueOrExecuteCommandSlot,
  kExecuteCommandSlot,
  kAddCommandToQueueSlot,
  kHardResetCorraSlot,
  kResetSibSlot,
  kEnableTouchInterruptSlot,
  kSampleTouchPointSlot,
};
// The code word of a slot's built-in routine, which the reset stores in it.
// The engine's routines are its built-in ones: there is no patch to run, so
// the calls go to them whatever a slot holds.
constexpr uint32_t BuiltInRoutineCode(PatchSlot slot) { return (1u << 28) | (14600 + slot); }
// The completion of a synchronous command before actors can block.
inline constexpr SibCompletion kSignalEarlyCommandDoneCode = (1u << 28) | 14609;

// The engine's globals in simulated memory.
inline SibGlobalsView Globals() { return SibGlobalsView(kSibGlobalsAddress); }

// What the engine needs of the kernel once actors can block; a layer above
// installs it at boot. Until then (and without it) a synchronous command
// spins on earlyCommandDone.
struct SyncServices {
  bool (*booting)() = nullptr;
  void (*accessSentry)() = nullptr;
  void (*releaseSentry)() = nullptr;
  void (*waitForDone)() = nullptr;     // Access of syncCommandDoneSemaphore
  void (*releaseDoneSoon)() = nullptr;  // its ReleaseSoon, at interrupt level
};
void SetSyncServices(const SyncServices& services);

// What the simulator build reports of a failed check (a full queue); nil:
// nothing.
using CheckReporter = void (*)(const char* text);
void SetCheckReporter(CheckReporter reporter);

// The exception entries of the two interrupts.
inline constexpr uint32_t kSubFrame0Entry = 23;
inline constexpr uint32_t kChipInterruptEntry = 25;

// The routines of the patch table's slots (each runs its built-in routine).
// The sub-command's address, 0 when the macro has none that matches.
uint32_t GetMacroFixUpPtr(uint32_t macro, uint16_t commandId, uint32_t registerBits);
uint32_t GetSampleRateDivisor(uint32_t rate);
// False when the command was refused (its level's queue is full); a refused
// synchronous command returns at once.
bool QueueOrExecuteCommand(const SibCommand& command);
bool ExecuteCommand(const SibCommand& command);
bool AddCommandToQueue(const SibCommand& command);
void HardResetCorra();
void ResetSib();
void SignalEarlyCommandDone();

// The two interrupts' handlers (the exception entries call them).
void SibSf0InterruptHandler();
void SibExtInterruptHandler();

// Fills the patch table with the built-in routines and sets the engine's
// state as ForceReset leaves it, without touching the chip.
void ResetEngineState();
// The chip's reset and identification: the init macro fixed up for the
// chip, the frame measured, register 12 read, the chip programmed and its
// interrupt enabled (crystal calibration for vendor 0 after a shutdown with
// the supply off, `supplyWasOff`).
void ForceReset(bool supplyWasOff);

// The stored macros (their RAM copies, which ForceReset fixes up).
enum class Macro { kInitCorraRegs, kSetupTouchInterrupt, kTouchCommand, kCalibrateCrystalPart1,
                   kCalibrateCrystalPart2, kCalibrateCrystalPart3, kSoftTrimCrystal, kAlternateTouchModeCrystal };
MacroSubCommandView MacroAt(Macro macro);
// Copies the macros' initial contents into their RAM copies.
void ResetMacros();

// Device operations. Each takes a completion first; 1 makes it synchronous.
bool SibServerTakeAdcReading(SibCompletion completion, uint32_t results, uint32_t input);
void SibServerEnableAdc(SibCompletion completion, uint32_t ignored, bool enable);
void SibServerEnableTouchInterrupt(SibCompletion completion, uint32_t parameter, uint32_t handler);
void SibServerSampleTouchPoint(SibCompletion completion, uint32_t results);
void SibServerStartSoundOut(SibCompletion completion, uint32_t rate, uint32_t buffer, uint32_t size);
void SibServerStartSoundIn(SibCompletion completion, uint32_t rate, uint32_t buffer, uint32_t size);
void SibServerStartTelecom(SibCompletion completion, uint32_t rate, uint32_t receive, uint32_t transmit, uint32_t size);
void SibServerStartSoundAndTelecom(SibCompletion completion, uint32_t rate, uint32_t soundIn, uint32_t soundOut,
                                   uint32_t receive, uint32_t transmit, uint32_t size);
void SibServerStopSoundOut(SibCompletion completion);
void SibServerStopSoundIn(SibCompletion completion);
void SibServerStopTelecom(SibCompletion completion);
void SibServerStopSoundAndTelecom(SibCompletion completion);
void SibServerSoundSetTransmitAttenuation(SibCompletion completion, uint16_t attenuation);
void SibServerSoundSetReceiveGain(SibCompletion completion, uint16_t gain);
void SibServerSoundAdjustReceiveGain(SibCompletion completion, int32_t delta);
void SibServerTelecomSetReceiveAttenuation(SibCompletion completion, bool on);
void SibServerTelecomOffHook(SibCompletion completion, bool offHook);
void SibServerTelecomCidRcv(SibCompletion completion, bool on);
void SibServerSetCorraIODirection(SibCompletion completion, uint16_t pins, bool output);
void SibServerWriteCorraIO(SibCompletion completion, uint16_t pins, uint16_t values);
void SibServerReadCorraIO(SibCompletion completion, uint32_t results);
void SibServerEnableCorraIOInterrupt(SibCompletion completion, uint8_t mode, uint8_t bit, uint32_t handler,
                                     uint32_t parameter);
void SibServerSyncSoundOutDma();
uint32_t SibServerDaaType();
uint32_t SibServerCorraVendor();
uint32_t SibServerCorraRevision();
void SibServerEarlyStopSoundAndTelecom();
// A tone of `frequency` Hz (at most 5511) for `duration` ms, played with
// interrupts masked and without the engine: sample pairs of a sine, each
// written to the sound hold register when the codec has taken the last.
void SibServerBootBeep(uint32_t frequency, uint32_t duration);
// The quarter cycle of the sine the boot beep plays: 32 values, taken at
// the middle of each of the cycle's first 32 of 128 phase steps.
inline constexpr uint32_t kQuarterCycleSteps = 32;
extern const int16_t kSinusoidQuarterCycleDACValue[kQuarterCycleSteps];
// The sample of a phase (0 to 127) of that sine.
int16_t SinusoidSample(uint32_t phase);
// The chip part of the touch fade handler, for the chips whose pen
// detection fades while armed: with pin 12 enabled, the pin is disabled
// keeping its handler, register 9's bit 11 pulsed (set, then cleared) and
// the pin armed again with its old handler; nothing while it is not armed.
// The server class re-runs it every 20 seconds.
void PhilipsTouchIntFadeStep();
// Whether chip pin 12 (the touch pen) is enabled on either edge.
bool TouchInterruptEnabled();

// The address the DMA engines are given for a buffer address.
uint32_t DmaAddress(uint32_t address);

}  // namespace SibServer
