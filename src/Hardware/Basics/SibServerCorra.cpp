#include "Hardware/Basics/SibServerCorra.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"

namespace SibServer {

namespace {

// The system controller's registers the engine uses, by byte offset.
constexpr uint32_t kVideoControl = 40;
constexpr uint32_t kSibSize = 96;
constexpr uint32_t kSibSoundRxStart = 100;
constexpr uint32_t kSibSoundTxStart = 104;
constexpr uint32_t kSibTelRxStart = 108;
constexpr uint32_t kSibTelTxStart = 112;
constexpr uint32_t kSibControl = 116;
constexpr uint32_t kSibSoundHold = 120;
constexpr uint32_t kSibTelHold = 124;
constexpr uint32_t kSibSf0Aux = 128;
constexpr uint32_t kSibSf1Aux = 132;
constexpr uint32_t kSibSf0Status = 136;
constexpr uint32_t kSibDMA = 144;
constexpr uint32_t kIrControl1 = 160;
constexpr uint32_t kInterrupt1 = 256;
constexpr uint32_t kInterrupt5 = 272;
constexpr uint32_t kInterrupt1Enable = 280;
constexpr uint32_t kMasterClock = 448;
constexpr uint32_t kPowerControl = 452;

constexpr uint32_t kSubFrame0Bit = 0x100;
constexpr uint32_t kFrameBit = 0x80;
constexpr uint32_t kChipBit = 0x40;
constexpr uint32_t kDisplayFrameBit = 1u << 30;
constexpr uint32_t kBusClockBit = 0x800;
constexpr uint32_t kBusEnableBit = 0x1;
constexpr uint32_t kChipPendingBit = 0x80000000;
constexpr uint32_t kResetEventBit = 0x10000000;

constexpr uint32_t kIdleWord = 0x78000000;
constexpr uint32_t kWriteFlag = 0x04000000;
constexpr uint32_t kRegisterBits = 0x7C000000;

constexpr uint32_t kTouchPin = 12;

TAVEL_SYSTEM_GLOBAL constinit SibGlobals sibGlobals;
TAVEL_SYSTEM_GLOBAL constinit SyncServices gSyncServices;
TAVEL_SYSTEM_GLOBAL constinit CheckReporter gCheckReporter = nullptr;

SibGlobals& G() { return sibGlobals; }

uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value); }
void SetBits(uint32_t offset, uint32_t bits, bool on) {
  const uint32_t word = Read(offset);
  Write(offset, on ? word | bits : word & ~bits);
}

uint16_t Revision() { return uint16_t(G().corraID) & 0xF03F; }
uint16_t Vendor() { return uint16_t(G().corraID) & 0xF000; }
bool NarrowGain() { return Revision() == 0x1003 || Revision() == 0x1004; }

// How many frames a polled wait of the engine may take before it gives up.
uint32_t PollLimit() {
  const uint32_t perFrame = G().microSecPerSubFrame == 0 ? 1 : G().microSecPerSubFrame;
  return 20000 / perFrame + 1;
}

// Waits for the next frame (bounded), as a command word must.
void WaitForFrame(uint32_t bit) {
  Write(kInterrupt1, bit);
  for (uint32_t n = PollLimit(); n != 0 && (Read(kInterrupt1) & bit) == 0; --n) {
  }
}

void SendSubFrame0Command(uint32_t word) {
  WaitForFrame(kFrameBit);
  Write(kSibSf0Aux, word);
}

uint32_t WriteWord(uint32_t reg, uint16_t value) { return (reg << 27) | kWriteFlag | value; }

// Sends the shadow of a register to the chip (register 9's low byte goes
// out with adjacent bits swapped on the narrow-gain chips).
void SendRegister(uint32_t reg) {
  uint16_t value = G().corraShadowRegs[reg];
  if (reg == 9 && NarrowGain()) {
    const uint8_t low = uint8_t(value);
    value = uint16_t((value & 0xFF00) | ((low & 0x55) << 1) | ((low & 0xAA) >> 1));
  }
  SendSubFrame0Command(WriteWord(reg, value));
}

void SetShadowField(uint32_t reg, uint16_t mask, uint16_t value) {
  uint16_t& shadow = G().corraShadowRegs[reg];
  shadow = uint16_t((shadow & ~mask) | (value & mask));
}

void Complete(SibCompletion completion, uint16_t* results) {
  if (completion == kNoCompletion) return;
  if (completion == kSyncCompletion) {
    if (gSyncServices.releaseDoneSoon != nullptr) gSyncServices.releaseDoneSoon();
    return;
  }
  reinterpret_cast<SibCompletionRoutine>(completion)(results);
}

bool Booting() { return gSyncServices.booting == nullptr || gSyncServices.booting(); }

// --- Queues ---------------------------------------------------------------

// The indices run modulo twice the entries, so that a queue holding all 32
// (head 32 ahead of tail) is told from an empty one.
constexpr uint32_t kIndexModulus = 2 * kQueueEntries;
bool QueueFull(const SibCommandQueue& queue) { return (queue.head - queue.tail) % kIndexModulus == kQueueEntries; }
bool QueueEmpty(const SibCommandQueue& queue) { return queue.head % kIndexModulus == queue.tail % kIndexModulus; }

SibCommand TakeFrom(SibCommandQueue& queue) {
  const SibCommand command = queue.command[queue.tail % kQueueEntries];
  queue.tail = (queue.tail + 1) % kIndexModulus;
  return command;
}

void WakeBus() {
  if (!G().quiet) return;
  G().quiet = 0;
  Write(kInterrupt1, kSubFrame0Bit);
  SetBits(kInterrupt1Enable, kSubFrame0Bit, true);
  if (G().lowPower) {
    SetBits(kMasterClock, kBusClockBit, true);
    G().lowPower = 0;
    SetBits(kSibControl, kBusEnableBit, true);
  }
}

void GoQuiet() {
  Write(kSibSf0Aux, kIdleWord);
  SetBits(kInterrupt1Enable, kSubFrame0Bit, false);
  G().quiet = 1;
  Write(kInterrupt1, kSubFrame0Bit);
  if (G().funcState == 0) {
    G().lowPower = 1;
    SetBits(kSibControl, kBusEnableBit, false);
    SetBits(kMasterClock, kBusClockBit, false);
  }
}

// --- One step of the subframe-0 interrupt ---------------------------------

SibLevel& LevelOf(bool high) { return high ? G().high : G().low; }

void StartMacro(SibLevel& level, const SibCommand& command) {
  level.macro = 1;
  level.firstSubCommand = level.nextSubCommand = reinterpret_cast<const MacroSubCommand*>(command.parameter);
  level.macroCompletion = command.completionFunc;
  level.firstResults = level.nextResults = command.results;
  level.resetOnDF = uint8_t(command.parameter2 & 0xFF);
  if (level.resetOnDF) Write(kInterrupt1, kDisplayFrameBit);
}

void EnableChipInterrupt(const SibCommand& command) {
  const uint32_t bit = command.parameter2 & 0xF;
  const uint32_t mode = command.parameter2 >> 8;
  G().irqCompletionFunc[bit] = reinterpret_cast<SibIrqHandler>(command.parameter);
  G().irqCompletionFuncParams[bit] = reinterpret_cast<uintptr_t>(command.results);
  const uint16_t mask = uint16_t(1u << bit);
  SetShadowField(2, mask, (mode == 1 || mode == 3) ? mask : 0);
  SetShadowField(3, mask, (mode == 2 || mode == 3) ? mask : 0);
  SendRegister(2);
  SendRegister(3);
}

void StartAdc(const SibCommand& command) {
  G().completionFunc = command.completionFunc;
  G().results = command.results;
  const bool powered = (G().corraShadowRegs[10] & 0x8000) != 0;
  SetShadowField(10, 0x801F, uint16_t(0x8000 | (command.parameter & 0x1F)));
  SendRegister(10);
  // A converter that was off needs its power-up time first.
  G().adcWaitCount = powered ? 1 : 1000 / (G().microSecPerSubFrame == 0 ? 1 : G().microSecPerSubFrame) + 1;
  G().irqState = 2;
}

void AdcDone(const SibCommand& command) {
  if (G().leaveAdcEnabled == 0) {
    SetShadowField(10, 0x8000, 0);
    SendRegister(10);
  }
  Complete(command.completionFunc, command.results);
}

// Codec starts and stops (see the device operations).
void SwitchSoundChannel(uint32_t reg, uint16_t bits) {
  G().corraShadowRegs[reg] |= bits;
  SendRegister(reg);
  SetBits(kSibControl, 0x10, true);
}

void EnableDmaEventsIfHandled(uint32_t bits) {
  Write(kInterrupt1, bits);
  SetBits(kInterrupt1Enable, bits, true);
}

void SetSoundDivisor(uint32_t d) { Write(kSibControl, (Read(kSibControl) & ~0x7F00u) | ((d & 0x7F) << 8)); }
void SetTelecomDivisor(uint32_t d) { Write(kSibControl, (Read(kSibControl) & ~0x7F0000u) | ((d & 0x7F) << 16)); }

void SetRateField(uint32_t reg, uint32_t d) {
  if ((G().corraShadowRegs[reg] & 0x7F) == ((d + 1) & 0x7F)) return;
  SetShadowField(reg, 0x7F, uint16_t(d + 1));
  SendRegister(reg);
}

void StartSoundOut(uint32_t d) {
  G().funcState |= 2;
  SetSoundDivisor(d);
  SetRateField(7, d);
  G().corraShadowRegs[8] = uint16_t((G().corraShadowRegs[8] & 0xDFE0) | G().soundOutputAtten);
  SwitchSoundChannel(8, 0x8000);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21));
  SetBits(kSibDMA, 1u << 16, true);
}

void StartSoundIn(uint32_t d) {
  G().funcState |= 4;
  SetSoundDivisor(d);
  if (NarrowGain()) {
    G().corraShadowRegs[13] = 0x2000;
    SendRegister(13);
  }
  const bool family = Revision() == 0x1002 || NarrowGain();
  uint16_t r7 = uint16_t(G().corraShadowRegs[7] & (NarrowGain() ? 0xF800 : 0xF000));
  r7 = uint16_t(r7 | (family ? 0x580 : 0xA00) | ((d + 1) & 0x7F));
  G().corraShadowRegs[7] = r7;
  SendRegister(7);
  SwitchSoundChannel(8, 0x4000);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21));
  G().soundInSettleWaitCount = 375000 / (G().microSecPerSubFrame == 0 ? 1 : G().microSecPerSubFrame) + 1;
  G().irqState = 5;
}

void StartTelecom(uint32_t d) {
  G().funcState |= 1;
  SetTelecomDivisor(d);
  SetRateField(5, d);
  G().corraShadowRegs[6] = uint16_t((G().corraShadowRegs[6] | 0xC000) & ~0x2000);
  SendRegister(6);
  SetBits(kSibControl, 0x20, true);
  EnableDmaEventsIfHandled((1u << 20) | (1u << 19));
  SetBits(kSibDMA, 0x3, true);
}

void StartSoundAndTelecom(uint32_t d) {
  G().funcState |= 7;
  SetSoundDivisor(d);
  SetTelecomDivisor(d);
  if (NarrowGain()) {
    G().corraShadowRegs[13] = 0x2000;
    SendRegister(13);
  }
  G().corraShadowRegs[7] =
      uint16_t((G().corraShadowRegs[7] & ~0x7F) | (Revision() == 0x1002 ? 0x580 : 0x780) | ((d + 1) & 0x7F));
  SendRegister(7);
  SetRateField(5, d);
  G().corraShadowRegs[8] = uint16_t((G().corraShadowRegs[8] | 0xC000) & ~0x2000);
  G().corraShadowRegs[6] = uint16_t((G().corraShadowRegs[6] | 0xC000) & ~0x2000);
  SendRegister(8);
  SendRegister(6);
  SetBits(kSibControl, 0x30, true);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21) | (1u << 20) | (1u << 19));
  SetBits(kSibDMA, 0x30003, true);
}

void StopSound(uint16_t funcBit, uint32_t dmaBits) {
  G().funcState &= uint16_t(~funcBit);
  G().corraShadowRegs[8] = uint16_t(G().corraShadowRegs[8] & ~(funcBit == 2 ? 0x8000 : 0x4000));
  SendRegister(8);
  if (funcBit == 4 && NarrowGain()) {
    G().corraShadowRegs[13] = 0;
    SendRegister(13);
  }
  SetBits(kSibDMA, dmaBits, false);
  if ((G().funcState & 6) == 0) {
    SetBits(kSibControl, 0x10, false);
    SetBits(kInterrupt1Enable, (1u << 22) | (1u << 21), false);
  }
}

void StopTelecom() {
  G().funcState &= uint16_t(~1);
  G().corraShadowRegs[6] = uint16_t((G().corraShadowRegs[6] & ~0xC000) | 0x2000);
  SendRegister(6);
  SetBits(kSibDMA, 0x3, false);
  SetBits(kSibControl, 0x20, false);
  SetBits(kInterrupt1Enable, (1u << 20) | (1u << 19), false);
}

// Executes a chosen command; `high` is its level.
void Execute(const SibCommand& command, bool high) {
  SibLevel& level = LevelOf(high);
  switch (command.commandId & 0xFF) {
    case kWait: {
      const int32_t frames = int32_t(command.parameter / (G().microSecPerSubFrame == 0 ? 1 : G().microSecPerSubFrame)) - 3;
      if (frames < 1) {
        Complete(command.completionFunc, command.results);
        return;
      }
      level.waitCount = uint32_t(frames);
      level.waitCompletion = command.completionFunc;
      level.waitResults = command.results;
      return;
    }
    case kWriteField: {
      const uint32_t reg = (command.parameter >> 27) & 0xF;
      SetShadowField(reg, command.parameter2, uint16_t(command.parameter));
      SendRegister(reg);
      Complete(command.completionFunc, command.results);
      return;
    }
    case kReadRegister:
      SendSubFrame0Command(uint32_t(command.parameter));
      G().completionFunc = command.completionFunc;
      G().results = command.results;
      G().irqState = 1;
      return;
    case kMacro:
      StartMacro(level, command);
      return;
    case kEndOfMacro:
      level.macro = 0;
      Complete(level.macroCompletion, level.firstResults);
      return;
    case kAdcReading:
      StartAdc(command);
      return;
    case kEnableChipInterrupt:
      EnableChipInterrupt(command);
      Complete(command.completionFunc, command.results);
      return;
    case kStartTelecom: StartTelecom(uint32_t(command.parameter)); break;
    case kStopTelecom: StopTelecom(); break;
    case kStartSoundOut: StartSoundOut(uint32_t(command.parameter)); break;
    case kStopSoundOut: StopSound(2, 1u << 16); break;
    case kStartSoundIn:
      StartSoundIn(uint32_t(command.parameter));
      G().completionFunc = command.completionFunc;
      G().results = command.results;
      return;
    case kStopSoundIn: StopSound(4, 1u << 17); break;
    case kStartSoundAndTelecom: StartSoundAndTelecom(uint32_t(command.parameter)); break;
    case kStopSoundAndTelecom:
      StopSound(2, 1u << 16);
      StopSound(4, 1u << 17);
      StopTelecom();
      break;
    case kAdcDone:
      AdcDone(command);
      return;
    default:
      break;
  }
  Complete(command.completionFunc, command.results);
}

// A macro's sub-command as a command of its level: what it reads goes to
// the macro's next result, and its own completion is none.
SibCommand SubCommandOf(SibLevel& level) {
  const MacroSubCommand& sub = *level.nextSubCommand++;
  SibCommand command{sub.commandId, sub.parameter2, sub.parameter, kNoCompletion, nullptr};
  const uint8_t kind = uint8_t(sub.commandId & 0xFF);
  if ((kind == kReadRegister || kind == kAdcReading) && level.nextResults != nullptr)
    command.results = level.nextResults++;
  return command;
}

// The level's work for this step: false when it had none to execute (a
// running wait only counts down).
bool ChooseOnLevel(bool high, SibCommand& chosen, bool& busy) {
  SibLevel& level = LevelOf(high);
  if (level.waitCount != 0) {
    busy = true;
    if (--level.waitCount == 0) Complete(level.waitCompletion, level.waitResults);
    return false;
  }
  if (level.macro) {
    busy = true;
    if (level.resetOnDF && (Read(kInterrupt1) & kDisplayFrameBit) != 0) {
      Write(kInterrupt1, kDisplayFrameBit);
      level.nextSubCommand = level.firstSubCommand;
      level.nextResults = level.firstResults;
    }
    chosen = SubCommandOf(level);
    return true;
  }
  SibCommandQueue& queue = high ? G().expressQueue : G().regularQueue;
  if (QueueEmpty(queue)) return false;
  busy = true;
  chosen = TakeFrom(queue);
  return true;
}

void ChooseWork() {
  SibCommand command;
  bool busy = false;
  if (ChooseOnLevel(true, command, busy)) {
    Execute(command, true);
    return;
  }
  if (ChooseOnLevel(false, command, busy)) {
    Execute(command, false);
    return;
  }
  const bool pending = G().high.waitCount != 0 || G().low.waitCount != 0 || G().high.macro || G().low.macro ||
                       !QueueEmpty(G().expressQueue) || !QueueEmpty(G().regularQueue);
  if (!busy && !pending && G().irqState == 0) GoQuiet();
}

void FinishRead() {
  G().irqState = 0;
  if (G().results != nullptr) *G().results = uint16_t(Read(kSibSf0Status));
  Complete(G().completionFunc, G().results);
}

void AdcStart() {
  G().corraShadowRegs[10] |= 0x80;
  const bool videoTrick = NarrowGain() && (G().corraShadowRegs[10] & 1) != 0;
  if (videoTrick) SetBits(kVideoControl, 0xFE00, true);
  SendRegister(10);
  if (videoTrick) Write(kVideoControl, (Read(kVideoControl) & ~0xFE00u) | 0x5A00);
  SendSubFrame0Command(0x58000000);
  G().adcWaitCount = 500 / (G().microSecPerSubFrame == 0 ? 1 : G().microSecPerSubFrame) + 1;
  G().irqState = 4;
}

void AdcResult() {
  const uint32_t status = Read(kSibSf0Status);
  if (G().adcWaitCount != 0) --G().adcWaitCount;
  if ((status & 0x8000) == 0 && G().adcWaitCount != 0) return;
  if (G().results != nullptr) *G().results = uint16_t((status & 0x7FE0) >> 5);
  G().irqState = 0;
  if (NarrowGain() && (G().corraShadowRegs[10] & 0x1C) == 0x18) {
    G().corraShadowRegs[0] &= uint16_t(~1);
    SendRegister(0);
  }
  Complete(G().completionFunc, G().results);
}

void SoundInSettle() {
  if (G().soundInSettleWaitCount != 0) --G().soundInSettleWaitCount;
  if (G().soundInSettleWaitCount != 0 || (Read(kSibSf0Status) & (1u << 17)) == 0) return;
  SetBits(kSibDMA, 1u << 17, true);
  G().irqState = 0;
  Complete(G().completionFunc, G().results);
}

void Step() {
  switch (G().irqState) {
    case 0: ChooseWork(); break;
    case 1: FinishRead(); break;
    case 2:
      if (G().adcWaitCount != 0) --G().adcWaitCount;
      if (G().adcWaitCount == 0) AdcStart();
      break;
    case 3: AdcStart(); break;
    case 4: AdcResult(); break;
    case 5: SoundInSettle(); break;
    default: G().irqState = 0; break;
  }
}

// --- The stored macros ------------------------------------------------------

constexpr MacroSubCommand W(uint32_t parameter, uint16_t mask = 0xFFFF) { return {kWriteField, mask, parameter}; }
constexpr MacroSubCommand kEnd{kEndOfMacro, 0, 0};

constexpr uint32_t kMacroCapacity = 20;
using MacroBody = MacroSubCommand[kMacroCapacity];

constexpr MacroSubCommand Wait(uint32_t us) { return {kWait, 0, us}; }
constexpr MacroSubCommand Adc(uint32_t input) { return {kAdcReading, 0, input}; }

struct MacroImages {
  MacroBody initCorraRegs{W(0x04000000), W(0x0C0082FF), W(0x04000000), W(0x2C000028), W(0x34002800),
                          W(0x3C000006), W(0x44002000), W(0x4C000000), W(0x54000000), W(0x6C000000),
                          W(0x24000000), W(0x2400FFFF), W(0x24000000), W(0x14000000), W(0x1C000000), kEnd};
  MacroBody setupTouchInterrupt{{kEnableChipInterrupt, kTouchPin, 0}, W(0x4C0000C1), Wait(50), W(0x24001000),
                                W(0x24000000), kEnd};
  MacroBody touchCommand{W(0x4C000982), Wait(50), Adc(1),  W(0x4C000918), Wait(50), Adc(9),
                         W(0x4C000A12), Wait(50), Adc(13), W(0x4C000A48), Wait(50), Adc(5),
                         W(0x4C000941), Wait(50), Adc(5),  W(0x4C000924), Wait(50), Adc(13), kEnd};
  MacroBody calibrateCrystalPart1{W(0x54008000), W(0x4C000A00), Wait(1000), W(0x54000200, 0x0200), kEnd};
  MacroBody calibrateCrystalPart2{W(0x54000000, 0x0200), W(0x54000100, 0x0100), kEnd};
  MacroBody calibrateCrystalPart3{W(0x54000000, 0x0100), Wait(20000), W(0x54005000), W(0x4C000000), kEnd};
  MacroBody softTrimCrystal{W(0x6C008000), W(0x7C00D500), W(0x6C000000), kEnd};
  MacroBody alternateTouchModeCrystal{W(0x6C000200), W(0x4C000001), W(0x6C000000), kEnd};
};

constexpr MacroImages kMacroImages{};
TAVEL_SYSTEM_GLOBAL constinit MacroImages gMacros{};

// --- Synchronous execution ----------------------------------------------------

// Before actors can block: spins on earlyCommandDone. With interrupts
// masked the subframe-0 interrupt cannot come, so the spin runs its step
// itself whenever the frame latches it.
// The whole spin runs masked, so that no delivered interrupt runs a step
// beside it.
void SpinUntilEarlyDone() {
  const uint32_t limit = 64 * kQueueEntries * PollLimit();
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskAllInterrupts();
  for (uint32_t n = 0; n < limit && !G().earlyCommandDone; ++n) {
    if ((Read(kInterrupt1) & kSubFrame0Bit) == 0) continue;
    if ((Read(kInterrupt1Enable) & kSubFrame0Bit) == 0 && G().quiet) continue;
    SibSf0InterruptHandler();
  }
  G().earlyCommandDone = 1;
  RestoreMode(mode);
}

bool BuiltInQueueOrExecute(const SibCommand& command) {
  return command.completionFunc == kSyncCompletion ? G().patchedFunction.executeCommand(command)
                                                     : G().patchedFunction.addCommandToQueue(command);
}

bool BuiltInExecute(const SibCommand& given) {
  SibCommand copy = given;
  if (Booting()) {
    copy.completionFunc = CompletionOf(&SignalEarlyCommandDone);
    copy.commandId &= uint16_t(~kDiscardCompletionBit);
    G().earlyCommandDone = 0;
    if (!G().patchedFunction.addCommandToQueue(copy)) {
      G().earlyCommandDone = 1;
      return false;
    }
    SpinUntilEarlyDone();
    return true;
  }
  copy.completionFunc = kSyncCompletion;
  gSyncServices.accessSentry();
  const bool queued = G().patchedFunction.addCommandToQueue(copy);
  if (queued) gSyncServices.waitForDone();
  gSyncServices.releaseSentry();
  return queued;
}

bool BuiltInAddToQueue(const SibCommand& given) {
  const bool express = (given.commandId & kExpressBit) != 0 && (given.commandId & 0xFF) != kMacro;
  SibCommandQueue& queue = express ? G().expressQueue : G().regularQueue;
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  if (QueueFull(queue)) {
    ++G().refusedCommands;
    RestoreMode(mode);
    if (gCheckReporter != nullptr) gCheckReporter("SibServer: a command queue is full; the command was refused");
    return false;
  }
  SibCommand& entry = queue.command[queue.head % kQueueEntries];
  entry = given;
  if ((given.commandId & kDiscardCompletionBit) != 0 && given.completionFunc != kSyncCompletion)
    entry.completionFunc = kNoCompletion;
  queue.head = (queue.head + 1) % kIndexModulus;
  WakeBus();
  RestoreMode(mode);
  return true;
}

MacroSubCommand* BuiltInFixUp(MacroSubCommand* macro, uint16_t commandId, uint32_t registerBits) {
  for (uint32_t i = 0; i < kMacroCapacity && (macro[i].commandId & 0xFF) != kEndOfMacro; ++i) {
    if (macro[i].commandId != commandId) continue;
    if (registerBits == 0xFFFFFFFF || (macro[i].parameter & kRegisterBits) == registerBits) return &macro[i];
  }
  return nullptr;
}

uint32_t BuiltInDivisor(uint32_t rate) {
  switch (rate >> 16) {
    case 7200: return 39;
    case 8000: return 35;
    case 9600: return 29;
    case 11025: return 25;
    case 19200: return 14;
    case 22050: return 12;
    case 24000: return 11;
    default: return 25;
  }
}

void BuiltInResetSib() {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  SetBits(kMasterClock, kBusClockBit, false);
  Write(kSibControl, 0x00A79902);
  Write(kSibDMA, 0);
  Write(kSibSf0Aux, kIdleWord);
  Write(kSibSf1Aux, 0);
  Write(kSibSoundHold, 0);
  Write(kSibTelHold, 0);
  SetBits(kInterrupt1Enable, kChipBit | kSubFrame0Bit, false);
  Write(kInterrupt1, kChipBit | kSubFrame0Bit);
  RestoreMode(mode);
}

// One reset pulse of the chip, waiting (bounded) for its reset event.
void PulseChipReset() {
  SetBits(kPowerControl, 0x800, false);
  Write(kInterrupt5, kResetEventBit);
  SetBits(kPowerControl, 0x800, true);
  for (uint32_t n = PollLimit(); n != 0 && (Read(kInterrupt5) & kResetEventBit) == 0; --n) {
  }
}

void BuiltInHardReset() {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  const uint32_t control = Read(kSibControl);
  const uint32_t clock = Read(kMasterClock);
  SetBits(kMasterClock, kBusClockBit, true);
  SetBits(kSibControl, kBusEnableBit, false);
  SetBits(kIrControl1, 0x4, true);
  Write(kPowerControl, (Read(kPowerControl) & ~0xF000u) | 0x2000);
  PulseChipReset();
  SetBits(kIrControl1, 0x4, false);
  PulseChipReset();
  SetBits(kIrControl1, 0x4, true);
  SetBits(kSibControl, kBusEnableBit, true);
  PulseChipReset();
  Write(kSibControl, control);
  Write(kMasterClock, clock);
  Write(kInterrupt1, kSubFrame0Bit);
  RestoreMode(mode);
}

void RunMacroSync(Macro macro) {
  ExecuteCommand({kMacro, 0, reinterpret_cast<uintptr_t>(MacroAt(macro)), kSyncCompletion, nullptr});
}

// Polls register 10 until `bit` is set, at most PollLimit reads.
void PollRegister10(uint16_t bit) {
  uint16_t value = 0;
  for (uint32_t n = PollLimit(); n != 0; --n) {
    ExecuteCommand({kReadRegister, 0, 10u << 27, kSyncCompletion, &value});
    if ((value & bit) != 0) return;
  }
}

void CalibrateCrystal() {
  G().funcState |= 8;
  RunMacroSync(Macro::kCalibrateCrystalPart1);
  PollRegister10(1u << 11);
  RunMacroSync(Macro::kCalibrateCrystalPart2);
  PollRegister10(1u << 10);
  G().funcState &= uint16_t(~8);
  RunMacroSync(Macro::kCalibrateCrystalPart3);
  RunMacroSync(Macro::kSoftTrimCrystal);
  RunMacroSync(Macro::kAlternateTouchModeCrystal);
}

void Send(SibCompletion completion, uint16_t commandId, uint16_t parameter2, uintptr_t parameter,
          uint16_t* results = nullptr) {
  G().patchedFunction.queueOrExecuteCommand({commandId, parameter2, parameter, completion, results});
}

void WriteField(SibCompletion completion, uint16_t flags, uint32_t reg, uint16_t mask, uint16_t value) {
  Send(completion, uint16_t(kWriteField | flags), mask, (reg << 27) | kWriteFlag | value);
}

void DisableTouchKeepingHandler() {
  const SibIrqHandler handler = G().irqCompletionFunc[kTouchPin];
  Send(kNoCompletion, kEnableChipInterrupt | kDiscardCompletionBit, kTouchPin, reinterpret_cast<uintptr_t>(handler),
       reinterpret_cast<uint16_t*>(G().irqCompletionFuncParams[kTouchPin]));
}

}  // namespace

SibGlobals& Globals() { return sibGlobals; }

void SetSyncServices(const SyncServices& services) { gSyncServices = services; }
void SetCheckReporter(CheckReporter reporter) { gCheckReporter = reporter; }

MacroSubCommand* MacroAt(Macro macro) {
  switch (macro) {
    case Macro::kInitCorraRegs: return gMacros.initCorraRegs;
    case Macro::kSetupTouchInterrupt: return gMacros.setupTouchInterrupt;
    case Macro::kTouchCommand: return gMacros.touchCommand;
    case Macro::kCalibrateCrystalPart1: return gMacros.calibrateCrystalPart1;
    case Macro::kCalibrateCrystalPart2: return gMacros.calibrateCrystalPart2;
    case Macro::kCalibrateCrystalPart3: return gMacros.calibrateCrystalPart3;
    case Macro::kSoftTrimCrystal: return gMacros.softTrimCrystal;
    case Macro::kAlternateTouchModeCrystal: return gMacros.alternateTouchModeCrystal;
  }
  return gMacros.initCorraRegs;
}

void ResetMacros() { gMacros = kMacroImages; }

MacroSubCommand* GetMacroFixUpPtr(MacroSubCommand* macro, uint16_t commandId, uint32_t registerBits) {
  return G().patchedFunction.getMacroFixUpPtr(macro, commandId, registerBits);
}
uint32_t GetSampleRateDivisor(uint32_t rate) { return G().patchedFunction.getSampleRateDivisor(rate); }
bool QueueOrExecuteCommand(const SibCommand& command) { return G().patchedFunction.queueOrExecuteCommand(command); }
bool ExecuteCommand(const SibCommand& command) { return G().patchedFunction.executeCommand(command); }
bool AddCommandToQueue(const SibCommand& command) { return G().patchedFunction.addCommandToQueue(command); }
void HardResetCorra() { G().patchedFunction.hardResetCorra(); }
void ResetSib() { G().patchedFunction.resetSib(); }
void SignalEarlyCommandDone(uint16_t*) { G().earlyCommandDone = 1; }

void SibSf0InterruptHandler() {
  Step();
  Write(kInterrupt1, kSubFrame0Bit);
}

void SibExtInterruptHandler() {
  const bool lowPower = G().lowPower != 0;
  uint32_t savedAux = 0;
  if (lowPower) {
    SetBits(kMasterClock, kBusClockBit, true);
    SetBits(kSibControl, kBusEnableBit, true);
  } else {
    savedAux = Read(kSibSf0Aux);
  }
  for (uint32_t rounds = PollLimit(); rounds != 0 && (Read(kSibControl) & kChipPendingBit) != 0; --rounds) {
    Write(kSibSf0Aux, 0x20000000);
    WaitForFrame(kFrameBit);
    const uint16_t fired = uint16_t(Read(kSibSf0Status));
    SendSubFrame0Command(WriteWord(4, fired));
    SendSubFrame0Command(WriteWord(4, 0));
    WaitForFrame(kFrameBit);
    const uint16_t rising = G().corraShadowRegs[2], falling = G().corraShadowRegs[3];
    G().corraShadowRegs[2] = uint16_t(rising & ~fired);
    G().corraShadowRegs[3] = uint16_t(falling & ~fired);
    if (G().corraShadowRegs[2] != rising) SendRegister(2);
    if (G().corraShadowRegs[3] != falling) SendRegister(3);
    WaitForFrame(kFrameBit);
    for (int32_t bit = 15; bit >= 0; --bit) {
      if ((fired & (1u << bit)) == 0) continue;
      const SibIrqHandler handler = G().irqCompletionFunc[bit];
      const uintptr_t parameter = G().irqCompletionFuncParams[bit];
      G().irqCompletionFunc[bit] = nullptr;
      G().irqCompletionFuncParams[bit] = 0;
      if (handler != nullptr) handler(parameter);
    }
  }
  Write(kInterrupt1, kChipBit);
  WaitForFrame(kSubFrame0Bit);
  WaitForFrame(kFrameBit);
  if (lowPower && G().lowPower) {
    SetBits(kSibControl, kBusEnableBit, false);
    SetBits(kMasterClock, kBusClockBit, false);
  } else if (!lowPower) {
    Write(kSibSf0Aux, savedAux);
  }
}

void ResetEngineState() {
  SibGlobals& g = G();
  g = SibGlobals{};
  g.patchedFunction = {&BuiltInFixUp,     &BuiltInDivisor,   &BuiltInQueueOrExecute,
                       &BuiltInExecute,   &BuiltInAddToQueue, &BuiltInHardReset,
                       &BuiltInResetSib,  &SibServerEnableTouchInterrupt, &SibServerSampleTouchPoint};
  ResetMacros();
}

void ForceReset(bool supplyWasOff) {
  SibGlobals& g = G();
  g.quiet = g.lowPower = g.earlyCommandDone = 1;
  g.funcState = 0;
  g.irqState = 0;
  g.daaType = 0;
  g.soundOutputAtten = 0;
  MacroSubCommand* init = MacroAt(Macro::kInitCorraRegs);
  for (MacroSubCommand* sub = GetMacroFixUpPtr(init, kWriteField, 0x04000000); sub != nullptr;
       sub = GetMacroFixUpPtr(sub + 1, kWriteField, 0x04000000))
    sub->parameter = 0x04000202;
  if (MacroSubCommand* sub = GetMacroFixUpPtr(init, kWriteField, 0x0C000000)) sub->parameter = 0x0C008202;
  if (MacroSubCommand* sub = GetMacroFixUpPtr(init, kWriteField, 0x34000000)) sub->parameter = 0x34002000;
  if (supplyWasOff) {
    ResetSib();
    HardResetCorra();
  }
  g.microSecPerSubFrame = 50;
  const uint64_t before = Board::ClockMillisecondsOfTicks(Board::ClockTicks());
  ExecuteCommand({kWait, 0, 500000, kSyncCompletion, nullptr});
  const uint64_t elapsed = Board::ClockMillisecondsOfTicks(Board::ClockTicks()) - before;
  // A clock that stood still while the frames passed measures nothing: the
  // nominal frame stays.
  if (elapsed * 50 / 500 != 0) g.microSecPerSubFrame = uint32_t(elapsed * 50 / 500);
  uint16_t id = 0;
  ExecuteCommand({kReadRegister, 0, 12u << 27, kSyncCompletion, &id});
  g.corraID = int16_t(id);
  if (Vendor() == 0) {
    if (MacroSubCommand* sub = GetMacroFixUpPtr(init, kWriteField, 0x54000000))
      sub->parameter = (sub->parameter & ~0x7000u) | 0x5000;
    if (MacroSubCommand* sub = GetMacroFixUpPtr(MacroAt(Macro::kSetupTouchInterrupt), kWriteField, 0x4C000000))
      sub->parameter |= 0x800;
  } else if (Vendor() == 0x1000) {
    if (MacroSubCommand* sub = GetMacroFixUpPtr(init, kWriteField, 0x54000000))
      sub->parameter |= Revision() == 0x1002 ? 0x2 : 0x20;
  }
  RunMacroSync(Macro::kInitCorraRegs);
  Write(kInterrupt1, kChipBit);
  SetBits(kInterrupt1Enable, kChipBit, true);
  if (Vendor() == 0 && supplyWasOff) CalibrateCrystal();
}

// --- Device operations ----------------------------------------------------------

bool TouchInterruptEnabled() {
  const uint16_t mask = 1u << kTouchPin;
  return ((G().corraShadowRegs[2] | G().corraShadowRegs[3]) & mask) != 0;
}

bool SibServerTakeAdcReading(SibCompletion completion, uint16_t* results, uint32_t input) {
  const bool touch = TouchInterruptEnabled();
  const bool suspend = touch && Vendor() == 0x1000;
  const SibIrqHandler handler = G().irqCompletionFunc[kTouchPin];
  const uintptr_t parameter = G().irqCompletionFuncParams[kTouchPin];
  if (suspend) {
    DisableTouchKeepingHandler();
    WriteField(kNoCompletion, kDiscardCompletionBit, 9, 0x300, 0x200);
  }
  Send(kNoCompletion, kAdcReading | kDiscardCompletionBit, 0, input, results);
  Send(completion, kAdcDone, 0, 0, results);
  if (suspend) SibServerEnableTouchInterrupt(kNoCompletion, parameter, handler);
  return touch;
}

void SibServerEnableAdc(SibCompletion completion, uint32_t, bool enable) {
  if (enable) {
    ++G().leaveAdcEnabled;
  } else if (G().leaveAdcEnabled != 0) {
    --G().leaveAdcEnabled;
  }
  WriteField(completion, 0, 10, 0x8000, enable ? 0x8000 : 0);
}

void SibServerEnableTouchInterrupt(SibCompletion completion, uintptr_t parameter, SibIrqHandler handler) {
  Send(kNoCompletion, kMacro | kDiscardCompletionBit, 0, reinterpret_cast<uintptr_t>(MacroAt(Macro::kSetupTouchInterrupt)));
  const uint16_t mode = Revision() == 0x1002 ? 0x100 : 0x200;
  Send(completion, kEnableChipInterrupt, uint16_t(mode | kTouchPin), reinterpret_cast<uintptr_t>(handler),
       reinterpret_cast<uint16_t*>(parameter));
}

void SibServerSampleTouchPoint(SibCompletion completion, uint16_t* results) {
  Send(completion, kMacro, 0, reinterpret_cast<uintptr_t>(MacroAt(Macro::kTouchCommand)), results);
}

uint32_t DmaAddress(uint32_t address) {
  if (address >= 0xC0000000) return address;
  if (address >= 0x80000000) return address & 0x1FFFFFFF;
  return address + 0x40000000;
}

namespace {

void WriteSibSize() {
  Write(kSibSize, (uint32_t(G().telecomDmaBufferSize) << 2 & 0x3FFC) | (uint32_t(G().soundDmaBufferSize) << 18 & 0x3FFC0000));
}

template <typename Body>
void Masked(Body body) {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  body();
  RestoreMode(mode);
}

void PrepareSound(uint32_t size, uint32_t startRegister, uint32_t buffer) {
  Masked([&] {
    G().soundDmaBufferSize = uint16_t(size - 1);
    SetBits(kInterrupt1Enable, (1u << 22) | (1u << 21), false);
    SetBits(kSibDMA, (1u << 16) | (1u << 17), false);
    WriteSibSize();
    Write(kSibSoundHold, 0);
    Write(startRegister, DmaAddress(buffer));
  });
}

}  // namespace

void SibServerStartSoundOut(SibCompletion completion, uint32_t rate, uint32_t buffer, uint32_t size) {
  PrepareSound(size, kSibSoundTxStart, buffer);
  Send(completion, kStartSoundOut | kExpressBit, 0, GetSampleRateDivisor(rate));
}

void SibServerStartSoundIn(SibCompletion completion, uint32_t rate, uint32_t buffer, uint32_t size) {
  PrepareSound(size, kSibSoundRxStart, buffer);
  Send(completion, kStartSoundIn | kExpressBit, 0, GetSampleRateDivisor(rate));
}

void SibServerStartTelecom(SibCompletion completion, uint32_t rate, uint32_t receive, uint32_t transmit, uint32_t size) {
  Masked([&] {
    G().telecomDmaBufferSize = uint16_t(size - 1);
    SetBits(kInterrupt1Enable, (1u << 20) | (1u << 19), false);
    SetBits(kSibDMA, 0x3, false);
    WriteSibSize();
    Write(kSibTelHold, 0);
    Write(kSibTelRxStart, DmaAddress(receive));
    Write(kSibTelTxStart, DmaAddress(transmit));
  });
  Send(completion, kStartTelecom | kExpressBit, 0, GetSampleRateDivisor(rate));
}

void SibServerStartSoundAndTelecom(SibCompletion completion, uint32_t rate, uint32_t soundIn, uint32_t soundOut,
                                   uint32_t receive, uint32_t transmit, uint32_t size) {
  Masked([&] {
    G().telecomDmaBufferSize = G().soundDmaBufferSize = uint16_t(size - 1);
    SetBits(kInterrupt1Enable, 0xF << 19, false);
    SetBits(kSibDMA, 0x30003, false);
    WriteSibSize();
    Write(kSibSoundHold, 0);
    Write(kSibTelHold, 0);
    Write(kSibSoundRxStart, DmaAddress(soundIn));
    Write(kSibSoundTxStart, DmaAddress(soundOut));
    Write(kSibTelRxStart, DmaAddress(receive));
    Write(kSibTelTxStart, DmaAddress(transmit));
  });
  Send(completion, kStartSoundAndTelecom | kExpressBit, 0, GetSampleRateDivisor(rate));
}

void SibServerStopSoundOut(SibCompletion completion) { Send(completion, kStopSoundOut | kExpressBit, 0, 0); }
void SibServerStopSoundIn(SibCompletion completion) { Send(completion, kStopSoundIn | kExpressBit, 0, 0); }
void SibServerStopTelecom(SibCompletion completion) { Send(completion, kStopTelecom | kExpressBit, 0, 0); }
void SibServerStopSoundAndTelecom(SibCompletion completion) {
  Send(completion, kStopSoundAndTelecom | kExpressBit, 0, 0);
}

void SibServerSoundSetTransmitAttenuation(SibCompletion completion, uint16_t attenuation) {
  WriteField(completion, kExpressBit, 8, 0x1F, attenuation);
}

void SibServerSoundSetReceiveGain(SibCompletion completion, uint16_t gain) {
  if (NarrowGain())
    WriteField(completion, kExpressBit, 7, 0x780, uint16_t((gain & 0xF) * 128));
  else
    WriteField(completion, kExpressBit, 7, 0xF80, uint16_t((gain & 0x1F) * 128));
}

void SibServerSoundAdjustReceiveGain(SibCompletion completion, int32_t delta) {
  const int32_t highest = NarrowGain() ? 15 : 31;
  const int32_t current = (G().corraShadowRegs[7] >> 7) & highest;
  int32_t gain = current + delta;
  if (gain < 0) gain = 0;
  if (gain > highest) gain = highest;
  if (gain != current) SibServerSoundSetReceiveGain(completion, uint16_t(gain));
}

void SibServerTelecomSetReceiveAttenuation(SibCompletion completion, bool on) {
  WriteField(completion, kExpressBit, 6, 0x40, on ? 0x40 : 0);
}

void SibServerTelecomOffHook(SibCompletion completion, bool offHook) {
  const bool set = G().daaType == 1 ? offHook : !offHook;
  WriteField(completion, kExpressBit, 0, 0x200, set ? 0x200 : 0);
}

void SibServerTelecomCidRcv(SibCompletion completion, bool on) {
  WriteField(completion, kExpressBit, 0, 0x2, on ? 0 : 0x2);
}

void SibServerSetCorraIODirection(SibCompletion completion, uint16_t pins, bool output) {
  WriteField(completion, kExpressBit, 1, pins, output ? pins : 0);
}

void SibServerWriteCorraIO(SibCompletion completion, uint16_t pins, uint16_t values) {
  WriteField(completion, kExpressBit, 0, pins, values);
}

void SibServerReadCorraIO(SibCompletion completion, uint16_t* results) {
  Send(completion, kReadRegister | kExpressBit, 0, 0u << 27, results);
}

void SibServerEnableCorraIOInterrupt(SibCompletion completion, uint8_t mode, uint8_t bit, SibIrqHandler handler,
                                     uintptr_t parameter) {
  Send(completion, kEnableChipInterrupt | kExpressBit, uint16_t(mode * 256 + bit), reinterpret_cast<uintptr_t>(handler),
       reinterpret_cast<uint16_t*>(parameter));
}

void SibServerSyncSoundOutDma() {
  if ((Read(kSibDMA) & (1u << 16)) == 0) return;
  SetBits(kSibDMA, 1u << 16, false);
  SetBits(kSibDMA, 1u << 16, true);
}

uint32_t SibServerDaaType() { return G().daaType; }

uint32_t SibServerCorraVendor() {
  switch (Vendor()) {
    case 0: return 2;
    case 0x1000: return 1;
    default: return 0;
  }
}

uint32_t SibServerCorraRevision() {
  switch (Revision()) {
    case 0x1002: return 1;
    case 0x1003: return 3;
    case 0x1004: return 5;
    case 0x0000: return 2;
    case 0x0001: return 4;
    default: return 0;
  }
}

void SibServerEarlyStopSoundAndTelecom() {
  Masked([] {
    SetBits(kSibControl, 0x30, false);
    SetBits(kInterrupt1Enable, 0xF << 19, false);
    SetBits(kSibDMA, 0x30003, false);
    Write(kSibSoundHold, 0);
  });
}

}  // namespace SibServer
