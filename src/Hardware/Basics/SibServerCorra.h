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
// command: it is executed synchronously), or a routine called with the
// results pointer. Polled waits of the engine end after a fixed number of
// frames and never raise.
#pragma once

#include <cstdint>

namespace SibServer {

using SibCompletion = uintptr_t;
using SibCompletionRoutine = void (*)(uint16_t* results);
using SibIrqHandler = void (*)(uintptr_t parameter);

inline constexpr SibCompletion kNoCompletion = 0;
inline constexpr SibCompletion kSyncCompletion = 1;
inline SibCompletion CompletionOf(SibCompletionRoutine routine) { return reinterpret_cast<SibCompletion>(routine); }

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

struct MacroSubCommand {
  uint16_t commandId = 0;
  uint16_t parameter2 = 0;
  uint32_t parameter = 0;
};

// `parameter` is host-wide: for a macro it holds the first sub-command's
// address, for kind 6 the handler; for kind 6 `results` is the handler's
// parameter.
struct SibCommand {
  uint16_t commandId = 0;
  uint16_t parameter2 = 0;
  uintptr_t parameter = 0;
  SibCompletion completionFunc = kNoCompletion;
  uint16_t* results = nullptr;
};

inline constexpr uint32_t kQueueEntries = 32;

struct SibCommandQueue {
  uint32_t head = 0;
  uint32_t tail = 0;
  SibCommand command[kQueueEntries];
};

// One priority level's wait and macro.
struct SibLevel {
  uint32_t waitCount = 0;
  SibCompletion waitCompletion = kNoCompletion;
  uint16_t* waitResults = nullptr;
  uint8_t macro = 0;
  const MacroSubCommand* firstSubCommand = nullptr;
  const MacroSubCommand* nextSubCommand = nullptr;
  SibCompletion macroCompletion = kNoCompletion;
  uint16_t* firstResults = nullptr;
  uint16_t* nextResults = nullptr;
  uint8_t resetOnDF = 0;
};

// The central routines, each called through its slot so that a patch can
// replace it.
struct PatchedFunctions {
  MacroSubCommand* (*getMacroFixUpPtr)(MacroSubCommand* macro, uint16_t commandId, uint32_t registerBits) = nullptr;
  uint32_t (*getSampleRateDivisor)(uint32_t rate) = nullptr;
  bool (*queueOrExecuteCommand)(const SibCommand& command) = nullptr;
  bool (*executeCommand)(const SibCommand& command) = nullptr;
  bool (*addCommandToQueue)(const SibCommand& command) = nullptr;
  void (*hardResetCorra)() = nullptr;
  void (*resetSib)() = nullptr;
  void (*enableTouchInterrupt)(SibCompletion completion, uintptr_t parameter, SibIrqHandler handler) = nullptr;
  void (*sampleTouchPoint)(SibCompletion completion, uint16_t* results) = nullptr;
};

struct SibGlobals {
  uint16_t funcState = 0;  // bit 0 telephone, 1 sound out, 2 sound in, 3 calibrating
  uint8_t quiet = 1;
  uint8_t lowPower = 1;
  uint8_t earlyCommandDone = 1;
  uint16_t irqState = 0;
  SibCommandQueue regularQueue;
  SibCommandQueue expressQueue;
  SibCompletion completionFunc = kNoCompletion;
  uint16_t* results = nullptr;
  uint32_t microSecPerSubFrame = 50;
  SibLevel high;
  SibLevel low;
  SibIrqHandler irqCompletionFunc[16] = {};
  uintptr_t irqCompletionFuncParams[16] = {};
  uint32_t adcWaitCount = 0;
  uint32_t soundInSettleWaitCount = 0;
  uint16_t soundOutputAtten = 0;
  uint32_t daaType = 0;
  int16_t corraID = 0;
  uint16_t corraShadowRegs[16] = {};
  uint8_t leaveAdcEnabled = 0;
  uint16_t telecomDmaBufferSize = 0;
  uint16_t soundDmaBufferSize = 0;
  PatchedFunctions patchedFunction;
  uint32_t refusedCommands = 0;  // commands a full queue turned away
};

SibGlobals& Globals();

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

// The patchable routines (through the patch table).
MacroSubCommand* GetMacroFixUpPtr(MacroSubCommand* macro, uint16_t commandId, uint32_t registerBits);
uint32_t GetSampleRateDivisor(uint32_t rate);
// False when the command was refused (its level's queue is full); a refused
// synchronous command returns at once.
bool QueueOrExecuteCommand(const SibCommand& command);
bool ExecuteCommand(const SibCommand& command);
bool AddCommandToQueue(const SibCommand& command);
void HardResetCorra();
void ResetSib();
void SignalEarlyCommandDone(uint16_t* results);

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
MacroSubCommand* MacroAt(Macro macro);
// Copies the macros' initial contents into their RAM copies.
void ResetMacros();

// Device operations. Each takes a completion first; 1 makes it synchronous.
bool SibServerTakeAdcReading(SibCompletion completion, uint16_t* results, uint32_t input);
void SibServerEnableAdc(SibCompletion completion, uint32_t ignored, bool enable);
void SibServerEnableTouchInterrupt(SibCompletion completion, uintptr_t parameter, SibIrqHandler handler);
void SibServerSampleTouchPoint(SibCompletion completion, uint16_t* results);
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
void SibServerReadCorraIO(SibCompletion completion, uint16_t* results);
void SibServerEnableCorraIOInterrupt(SibCompletion completion, uint8_t mode, uint8_t bit, SibIrqHandler handler,
                                     uintptr_t parameter);
void SibServerSyncSoundOutDma();
uint32_t SibServerDaaType();
uint32_t SibServerCorraVendor();
uint32_t SibServerCorraRevision();
void SibServerEarlyStopSoundAndTelecom();
// Whether chip pin 12 (the touch pen) is enabled on either edge.
bool TouchInterruptEnabled();

// The address the DMA engines are given for a buffer address.
uint32_t DmaAddress(uint32_t address);

}  // namespace SibServer
