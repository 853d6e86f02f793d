/*
 * Drives a codec chip over the system controller's serial bus through two command queues that the
 * subframe-0 interrupt works off. The device operations turn a request into a SibCommand, which is
 * queued or waited for; queueing wakes the bus, and each interrupt then runs one Step, which
 * either starts a command or moves on one already in progress. Shadows of the chip's registers,
 * queues, waits and macro positions live in one record reached through G(), shared by interrupt
 * and callers, so callers mask interrupts while they change a queue. ResetEngineState has to come
 * first: it fills in the frame time, without which synchronous commands are refused, and the RAM
 * macros that ForceReset adjusts and runs.
 */
#include "Hardware/Basics/SibServerCorra.h"

#include <algorithm>
#include <cstdint>

#include "Hardware/Basics/ExceptionServer.h"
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

// The event bits from here to kDisplayFrameBit belong to interrupt1. kBusClockBit is in the master
// clock register, kBusEnableBit and kChipPendingBit are both in the SIB control register, and
// kResetEventBit is in interrupt5.
constexpr uint32_t kSubFrame0Bit = 0x100;
constexpr uint32_t kSoundHoldEmptyBit = 0x400;
constexpr uint32_t kFrameBit = 0x80;
constexpr uint32_t kChipBit = 0x40;
constexpr uint32_t kDisplayFrameBit = 1u << 30;
constexpr uint32_t kBusClockBit = 0x800;
constexpr uint32_t kBusEnableBit = 0x1;
constexpr uint32_t kChipPendingBit = 0x80000000;
constexpr uint32_t kResetEventBit = 0x10000000;

// In the command word's layout this is register 15 (15 << 27) without the write flag, so it
// changes no register of the chip.
constexpr uint32_t kIdleWord = 0x78000000;
constexpr uint32_t kWriteFlag = 0x04000000;
constexpr uint32_t kRegisterBits = 0x7C000000;

constexpr uint32_t kTouchPin = 12;

// The hooks a layer above installs at each boot (host routines, not the
// engine's stored state).
TAVEL_SYSTEM_GLOBAL constinit SyncServices gSyncServices;
TAVEL_SYSTEM_GLOBAL constinit CheckReporter gCheckReporter = nullptr;

SibGlobalsView G() { return Globals(); }

uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value); }
// A read followed by a separate write, so an interrupt that changes the same register in between
// would have its change undone; that is why callers outside the interrupt use Masked. Not for
// interrupt1, where writing a 1 clears an event: the events read as set would be cleared along
// with it.
void SetBits(uint32_t offset, uint32_t bits, bool on) {
  const uint32_t word = Read(offset);
  Write(offset, on ? word | bits : word & ~bits);
}

// The shadow holds what the engine last meant a chip register to contain, which lets a field be
// changed without a read over the bus. Setting a shadow sends nothing; SendRegister does that.
uint16_t Shadow(uint32_t reg) { return G().CorraShadowReg(reg); }
void SetShadow(uint32_t reg, uint16_t value) { G().SetCorraShadowReg(reg, value); }

// Keeps the top four and the low six bits of the ID and drops bits 6 to 11: an ID of 0x1A43 gives
// 0x1003.
uint16_t Revision() { return uint16_t(G().CorraID()) & 0xF03F; }
uint16_t Vendor() { return uint16_t(G().CorraID()) & 0xF000; }
// These two revisions have a receive gain of four bits instead of five, want register 9's low byte
// swapped and get extra writes to register 13 around sound input.
bool NarrowGain() { return Revision() == 0x1003 || Revision() == 0x1004; }

// The frame time as a divisor (a zeroed record would divide by 0).
uint32_t PerFrame() {
  const uint32_t us = G().MicroSecPerSubFrame();
  return us == 0 ? 1 : us;
}

// How many frames a polled wait of the engine may take before it gives up.
uint32_t PollLimit() { return 20000 / PerFrame() + 1; }

// Waits for the next frame (bounded), as a command word must.
void WaitForFrame(uint32_t bit) {
  // Writing the bit clears an event latched earlier, so the loop waits for a new frame and doesn't
  // stop at an old one.
  Write(kInterrupt1, bit);
  // The limit counts register reads, not time: at 50 µs a frame it is 20000 / 50 + 1 = 401.
  // Running out looks the same to the caller as a frame that came.
  for (uint32_t n = PollLimit(); n != 0 && (Read(kInterrupt1) & bit) == 0; --n) {
  }
}

// Waiting before the store gives the word already in the register its frame before it is replaced,
// so two commands in a row are at least one frame apart.
void SendSubFrame0Command(uint32_t word) {
  WaitForFrame(kFrameBit);
  Write(kSibSf0Aux, word);
}

// Register number from bit 27, write flag in bit 26, value in the low 16 bits. Register 9 with
// 0x00C1 gives 0x48000000 | 0x04000000 | 0xC1 = 0x4C0000C1; the same word without flag and value
// reads the register.
uint32_t WriteWord(uint32_t reg, uint16_t value) { return (reg << 27) | kWriteFlag | value; }

// Sends the shadow of a register to the chip (register 9's low byte goes
// out with adjacent bits swapped on the narrow-gain chips).
void SendRegister(uint32_t reg) {
  uint16_t value = Shadow(reg);
  if (reg == 9 && NarrowGain()) {
    // Only the word sent is swapped; the shadow keeps the plain order, so later field changes can
    // use the same masks on all chips. A low byte of 0xC1 goes out as 0xC2.
    const uint8_t low = uint8_t(value);
    value = uint16_t((value & 0xFF00) | ((low & 0x55) << 1) | ((low & 0xAA) >> 1));
  }
  SendSubFrame0Command(WriteWord(reg, value));
}

// Bits of the value outside the mask are dropped, so a caller may pass a whole register word:
// shadow 0x1234 with mask 0x00F0 and value 0xFFFF becomes 0x12F4.
void SetShadowField(uint32_t reg, uint16_t mask, uint16_t value) {
  SetShadow(reg, uint16_t((Shadow(reg) & ~mask) | (value & mask)));
}

// A results address of 0 means that nobody wants the value. A result takes two bytes, which is the
// stride SubCommandOf uses.
void StoreResult(uint32_t results, uint16_t value) {
  if (results != 0) Board::Store16(Address(results), value);
}

// Runs inside the interrupt's step. The special codes end a wait: kSyncCompletion releases the
// actor blocked in waitForDone, the early code sets the flag SpinUntilEarlyDone polls. Any other
// value is handed to the exception server as a handler, with the results address as its parameter.
void Complete(SibCompletion completion, uint32_t results) {
  if (completion == kNoCompletion) return;
  if (completion == kSyncCompletion) {
    if (gSyncServices.releaseDoneSoon != nullptr) gSyncServices.releaseDoneSoon();
    return;
  }
  if (completion == kSignalEarlyCommandDoneCode) {
    SignalEarlyCommandDone();
    return;
  }
  ExceptionServer::CallHandler({completion, results});
}

// Without an installed hook the system counts as booting, so synchronous commands spin instead of
// calling services that are not there yet.
bool Booting() { return gSyncServices.booting == nullptr || gSyncServices.booting(); }

// --- Queues ---------------------------------------------------------------

// The indices run modulo twice the entries, so that a queue holding all 32
// (head 32 ahead of tail) is told from an empty one.
constexpr uint32_t kIndexModulus = 2 * kQueueEntries;
// The difference may wrap below 0 without harm, because 64 divides 2^32: head 3 and tail 35 give
// 32, a full queue, just as head 40 and tail 8 do.
bool QueueFull(SibCommandQueueView queue) { return (queue.Head() - queue.Tail()) % kIndexModulus == kQueueEntries; }
bool QueueEmpty(SibCommandQueueView queue) { return queue.Head() % kIndexModulus == queue.Tail() % kIndexModulus; }

// The caller must have ruled out an empty queue. The command is copied out before the tail moves,
// since from then on its slot may be filled again.
SibCommand TakeFrom(SibCommandQueueView queue) {
  const SibCommand command = queue.CommandAt(queue.Tail()).Load();
  queue.SetTail((queue.Tail() + 1) % kIndexModulus);
  return command;
}

// Called with interrupts masked, after the new entry is in its queue. Nothing happens while the
// bus is already awake, as the running interrupt will find the entry.
void WakeBus() {
  const SibGlobalsView g = G();
  if (!g.Quiet()) return;
  g.SetQuiet(0);
  // An event latched while the bus was quiet is cleared before the interrupt is enabled, or it
  // would run a step without a new frame.
  Write(kInterrupt1, kSubFrame0Bit);
  SetBits(kInterrupt1Enable, kSubFrame0Bit, true);
  if (g.LowPower()) {
    // The clock runs before the bus is enabled; GoQuiet takes them down in the opposite order.
    SetBits(kMasterClock, kBusClockBit, true);
    g.SetLowPower(0);
    SetBits(kSibControl, kBusEnableBit, true);
  }
}

// Called from a step that found nothing to do. The idle word takes the place of the last command,
// and the interrupt stays off until WakeBus.
void GoQuiet() {
  const SibGlobalsView g = G();
  Write(kSibSf0Aux, kIdleWord);
  SetBits(kInterrupt1Enable, kSubFrame0Bit, false);
  g.SetQuiet(1);
  Write(kInterrupt1, kSubFrame0Bit);
  // A started sound or telecom channel, or a crystal calibration, needs the bus even when no
  // command is left, so clock and bus stop only when no function bit is set.
  if (g.FuncState() == 0) {
    g.SetLowPower(1);
    SetBits(kSibControl, kBusEnableBit, false);
    SetBits(kMasterClock, kBusClockBit, false);
  }
}

// The bits of FuncState are 1 for telecom, 2 for sound out, 4 for sound in and 8 for crystal
// calibration. GoQuiet and StopSound decide by them what may be switched off.
void SetFuncBits(uint16_t bits, bool on) {
  const uint16_t state = G().FuncState();
  G().SetFuncState(on ? uint16_t(state | bits) : uint16_t(state & ~bits));
}

// --- One step of the subframe-0 interrupt ---------------------------------

SibLevelView LevelOf(bool high) { return high ? G().High() : G().Low(); }

// Only sets the level up; the first sub-command runs in a later step. First and next positions are
// kept apart so that a restart can go back and the macro's completion can get the address of its
// first result.
void StartMacro(SibLevelView level, const SibCommand& command) {
  level.SetMacro(true);
  level.SetFirstSubCommand(command.parameter);
  level.SetNextSubCommand(command.parameter);
  level.SetMacroCompletion(command.completionFunc);
  level.SetFirstResults(command.results);
  level.SetNextResults(command.results);
  level.SetResetOnDF(uint8_t(command.parameter2 & 0xFF));
  // An old display-frame event would otherwise restart the macro before it has done anything.
  if (level.ResetOnDF()) Write(kInterrupt1, kDisplayFrameBit);
}

// The low four bits of parameter2 are the pin, the high byte the mode: 1 enables it in register 2
// (rising), 2 in register 3 (falling), 3 in both, and 0 in neither. 0x10C is thus pin 12 in mode
// 1. The handler is stored in each case and before the registers are sent, so that an interrupt
// finds it.
void EnableChipInterrupt(const SibCommand& command) {
  const uint32_t bit = command.parameter2 & 0xF;
  const uint32_t mode = command.parameter2 >> 8;
  G().SetIrqCompletionFunc(bit, command.parameter);
  G().SetIrqCompletionFuncParam(bit, command.results);
  const uint16_t mask = uint16_t(1u << bit);
  SetShadowField(2, mask, (mode == 1 || mode == 3) ? mask : 0);
  SetShadowField(3, mask, (mode == 2 || mode == 3) ? mask : 0);
  SendRegister(2);
  SendRegister(3);
}

// One slot is enough: the caller then leaves IrqState non-zero, and no other command is started
// until that state is back at 0.
void HoldCompletion(const SibCommand& command) {
  G().SetCompletionFunc(command.completionFunc);
  G().SetResults(command.results);
}

void StartAdc(const SibCommand& command) {
  HoldCompletion(command);
  // Has to be read before the next line sets the same bit in the shadow.
  const bool powered = (Shadow(10) & 0x8000) != 0;
  SetShadowField(10, 0x801F, uint16_t(0x8000 | (command.parameter & 0x1F)));
  SendRegister(10);
  // A converter that was off needs its power-up time first.
  G().SetAdcWaitCount(powered ? 1 : 1000 / PerFrame() + 1);
  // State 2 counts the wait down and then calls AdcStart. A converter that was off waits 1000 / 50
  // + 1 = 21 steps at 50 µs a frame; one already on starts in the next step.
  G().SetIrqState(2);
}

// A command of its own, queued after the reading, so that the converter is switched off once its
// result is stored. A non-zero LeaveAdcEnabled count keeps it on.
void AdcDone(const SibCommand& command) {
  if (G().LeaveAdcEnabled() == 0) {
    SetShadowField(10, 0x8000, 0);
    SendRegister(10);
  }
  Complete(command.completionFunc, command.results);
}

// Codec starts and stops (see the device operations).
void SwitchSoundChannel(uint32_t reg, uint16_t bits) {
  SetShadow(reg, uint16_t(Shadow(reg) | bits));
  SendRegister(reg);
  // Sound in and sound out share this enable bit, which is why StopSound clears it only when
  // neither is left.
  SetBits(kSibControl, 0x10, true);
}

// Clears and enables each of the DMA events (interrupt1 bits) whose
// exception entry (31 - bit) holds a handler of its own: an event left to
// NullHandler would stop in the monitor, one whose entry is 0 would only be
// switched off when it first fired.
void EnableDmaEventsIfHandled(uint32_t bits) {
  for (uint32_t bit = 0; bit < 32; ++bit) {
    const uint32_t mask = 1u << bit;
    if ((bits & mask) == 0) continue;
    // Vector entries count from the other end: bit 22 belongs to entry 9.
    const ExceptionServer::VectorEntry entry = ExceptionServer::InterruptVector(31 - bit);
    if (entry.code == 0 || entry.code == ExceptionServer::kNullHandlerCode) continue;
    // Cleared before it is enabled, so that an event left from an earlier transfer doesn't fire at
    // once.
    Write(kInterrupt1, mask);
    SetBits(kInterrupt1Enable, mask, true);
  }
}

// The sound divisor occupies bits 8 to 14 of the control register and the telecom divisor bits 16
// to 22, so either can change without the other.
void SetSoundDivisor(uint32_t d) { Write(kSibControl, (Read(kSibControl) & ~0x7F00u) | ((d & 0x7F) << 8)); }
void SetTelecomDivisor(uint32_t d) { Write(kSibControl, (Read(kSibControl) & ~0x7F0000u) | ((d & 0x7F) << 16)); }

// The chip's field holds the divisor plus one: 25 is sent as 26, or 0x1A. A field that already
// matches is not sent again, which saves the wait for a frame.
void SetRateField(uint32_t reg, uint32_t d) {
  if ((Shadow(reg) & 0x7F) == ((d + 1) & 0x7F)) return;
  SetShadowField(reg, 0x7F, uint16_t(d + 1));
  SendRegister(reg);
}

void StartSoundOut(uint32_t d) {
  SetFuncBits(2, true);
  SetSoundDivisor(d);
  SetRateField(7, d);
  // The mask clears bit 13 and the five attenuation bits, which are then filled from the stored
  // output attenuation.
  SetShadow(8, uint16_t((Shadow(8) & 0xDFE0) | G().SoundOutputAtten()));
  SwitchSoundChannel(8, 0x8000);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21));
  // DMA comes last, when divisor, channel and events are ready for the first transfer.
  SetBits(kSibDMA, 1u << 16, true);
}

void StartSoundIn(uint32_t d) {
  SetFuncBits(4, true);
  SetSoundDivisor(d);
  if (NarrowGain()) {
    SetShadow(13, 0x2000);
    SendRegister(13);
  }
  const bool family = Revision() == 0x1002 || NarrowGain();
  // Clears the gain field (from bit 7) and the rate below it, then puts in a starting gain: 0x580
  // is a gain of 11, 0xA00 a gain of 20.
  uint16_t r7 = uint16_t(Shadow(7) & (NarrowGain() ? 0xF800 : 0xF000));
  r7 = uint16_t(r7 | (family ? 0x580 : 0xA00) | ((d + 1) & 0x7F));
  SetShadow(7, r7);
  SendRegister(7);
  SwitchSoundChannel(8, 0x4000);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21));
  // At 50 µs a frame this is 375000 / 50 + 1 = 7501 steps. DMA for input stays off until
  // SoundInSettle has seen them pass, and the held completion is called there too.
  G().SetSoundInSettleWaitCount(375000 / PerFrame() + 1);
  G().SetIrqState(5);
}

void StartTelecom(uint32_t d) {
  SetFuncBits(1, true);
  SetTelecomDivisor(d);
  SetRateField(5, d);
  // Sets bits 14 and 15 and clears bit 13; StopTelecom does the reverse.
  SetShadow(6, uint16_t((Shadow(6) | 0xC000) & ~0x2000));
  SendRegister(6);
  SetBits(kSibControl, 0x20, true);
  EnableDmaEventsIfHandled((1u << 20) | (1u << 19));
  SetBits(kSibDMA, 0x3, true);
}

void StartSoundAndTelecom(uint32_t d) {
  // All three function bits at once: telecom, sound out and sound in.
  SetFuncBits(7, true);
  SetSoundDivisor(d);
  SetTelecomDivisor(d);
  if (NarrowGain()) {
    SetShadow(13, 0x2000);
    SendRegister(13);
  }
  SetShadow(7, uint16_t((Shadow(7) & ~0x7F) | (Revision() == 0x1002 ? 0x580 : 0x780) | ((d + 1) & 0x7F)));
  SendRegister(7);
  SetRateField(5, d);
  // Both shadows are prepared before either is sent, so the two channel registers go out one
  // directly after the other.
  SetShadow(8, uint16_t((Shadow(8) | 0xC000) & ~0x2000));
  SetShadow(6, uint16_t((Shadow(6) | 0xC000) & ~0x2000));
  SendRegister(8);
  SendRegister(6);
  SetBits(kSibControl, 0x30, true);
  EnableDmaEventsIfHandled((1u << 22) | (1u << 21) | (1u << 20) | (1u << 19));
  // Bits 16 and 17 are sound out and sound in, bits 0 and 1 the two telecom directions.
  SetBits(kSibDMA, 0x30003, true);
}

// funcBit is 2 for output and 4 for input, and dmaBits has to name the DMA bit of the same
// direction.
void StopSound(uint16_t funcBit, uint32_t dmaBits) {
  SetFuncBits(funcBit, false);
  SetShadow(8, uint16_t(Shadow(8) & ~(funcBit == 2 ? 0x8000 : 0x4000)));
  SendRegister(8);
  if (funcBit == 4 && NarrowGain()) {
    SetShadow(13, 0);
    SendRegister(13);
  }
  SetBits(kSibDMA, dmaBits, false);
  // The stopped direction's bit is already cleared here. With FuncState 6, stopping output leaves
  // 4, so the shared enable and the DMA events stay on for input.
  if ((G().FuncState() & 6) == 0) {
    SetBits(kSibControl, 0x10, false);
    SetBits(kInterrupt1Enable, (1u << 22) | (1u << 21), false);
  }
}

void StopTelecom() {
  SetFuncBits(1, false);
  SetShadow(6, uint16_t((Shadow(6) & ~0xC000) | 0x2000));
  SendRegister(6);
  SetBits(kSibDMA, 0x3, false);
  SetBits(kSibControl, 0x20, false);
  SetBits(kInterrupt1Enable, (1u << 20) | (1u << 19), false);
}

// Executes a chosen command; `high` is its level.
void Execute(const SibCommand& command, bool high) {
  const SibLevelView level = LevelOf(high);
  // The low byte is the command; the bits above it are flags, already used when it was queued.
  // Cases that return have called their completion or left it for later, the others share the call
  // at the end.
  switch (command.commandId & 0xFF) {
    case kWait: {
      // Three frames are taken off the wait, signed so that a short one cannot wrap. At 50 µs,
      // 500000 gives 9997 steps, while 150 or less gives no count and completes at once; a macro's
      // Wait(50) therefore costs just the step that executes it.
      const int32_t frames = int32_t(command.parameter / PerFrame()) - 3;
      if (frames < 1) {
        Complete(command.completionFunc, command.results);
        return;
      }
      level.SetWaitCount(uint32_t(frames));
      level.SetWaitCompletion(command.completionFunc);
      level.SetWaitResults(command.results);
      return;
    }
    case kWriteField: {
      // Only the register number and the low 16 bits of the word are used; the word sent is built
      // anew from the shadow. The write 0x54000200 with mask 0x0200 changes bit 9 of register 10
      // and nothing else.
      const uint32_t reg = (command.parameter >> 27) & 0xF;
      SetShadowField(reg, command.parameter2, uint16_t(command.parameter));
      SendRegister(reg);
      Complete(command.completionFunc, command.results);
      return;
    }
    case kReadRegister:
      // The answer is not there yet when the word has been stored; state 1 makes the next step
      // fetch it from the status register.
      SendSubFrame0Command(command.parameter);
      HoldCompletion(command);
      G().SetIrqState(1);
      return;
    case kMacro:
      StartMacro(level, command);
      return;
    case kEndOfMacro:
      // The level is out of the macro before the completion is called. The completion gets the
      // address of the first result, not the position the macro has moved on to.
      level.SetMacro(false);
      Complete(level.MacroCompletion(), level.FirstResults());
      return;
    case kAdcReading:
      StartAdc(command);
      return;
    case kEnableChipInterrupt:
      EnableChipInterrupt(command);
      Complete(command.completionFunc, command.results);
      return;
    case kStartTelecom: StartTelecom(command.parameter); break;
    case kStopTelecom: StopTelecom(); break;
    case kStartSoundOut: StartSoundOut(command.parameter); break;
    case kStopSoundOut: StopSound(2, 1u << 16); break;
    case kStartSoundIn:
      StartSoundIn(command.parameter);
      HoldCompletion(command);
      return;
    case kStopSoundIn: StopSound(4, 1u << 17); break;
    case kStartSoundAndTelecom: StartSoundAndTelecom(command.parameter); break;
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
SibCommand SubCommandOf(SibLevelView level) {
  const MacroSubCommandView view(Address(level.NextSubCommand()));
  // Moved on before the sub-command is executed, so the next step continues behind it.
  level.SetNextSubCommand(level.NextSubCommand() + MacroSubCommandView::size);
  const MacroSubCommand sub = view.Load();
  SibCommand command{sub.commandId, sub.parameter2, sub.parameter, kNoCompletion, 0};
  const uint8_t kind = uint8_t(sub.commandId & 0xFF);
  // Only reads and conversions use up a result slot of two bytes; a macro with six readings fills
  // 12 bytes. With a results address of 0 the values are dropped.
  if ((kind == kReadRegister || kind == kAdcReading) && level.NextResults() != 0) {
    command.results = level.NextResults();
    level.SetNextResults(level.NextResults() + 2);
  }
  return command;
}

// The level's work for this step: false when it had none to execute (a
// running wait only counts down).
bool ChooseOnLevel(bool high, SibCommand& chosen, bool& busy) {
  const SibLevelView level = LevelOf(high);
  // A level goes on with a wait first, then with its macro, and looks at its queue only when it
  // has neither. Because a wait returns false, the low level can work while the high one waits.
  if (level.WaitCount() != 0) {
    busy = true;
    level.SetWaitCount(level.WaitCount() - 1);
    if (level.WaitCount() == 0) Complete(level.WaitCompletion(), level.WaitResults());
    return false;
  }
  if (level.Macro()) {
    busy = true;
    // With a new display frame the macro starts over from its first sub-command and writes over
    // its earlier results. Clearing the event lets one frame cause one restart.
    if (level.ResetOnDF() && (Read(kInterrupt1) & kDisplayFrameBit) != 0) {
      Write(kInterrupt1, kDisplayFrameBit);
      level.SetNextSubCommand(level.FirstSubCommand());
      level.SetNextResults(level.FirstResults());
    }
    chosen = SubCommandOf(level);
    return true;
  }
  const SibCommandQueueView queue = high ? G().ExpressQueue() : G().RegularQueue();
  if (QueueEmpty(queue)) return false;
  busy = true;
  chosen = TakeFrom(queue);
  return true;
}

void ChooseWork() {
  // At most one command is executed in a step, and the high level is asked first: the low one gets
  // its turn only when the high one had nothing or was just counting down a wait.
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
  const SibGlobalsView g = G();
  const bool pending = g.High().WaitCount() != 0 || g.Low().WaitCount() != 0 || g.High().Macro() ||
                       g.Low().Macro() || !QueueEmpty(g.ExpressQueue()) || !QueueEmpty(g.RegularQueue());
  // A step that only counted a wait down is busy too, so after a wait's last count the bus stays
  // awake for at least one more step.
  if (!busy && !pending && g.IrqState() == 0) GoQuiet();
}

void FinishRead() {
  // The state is back at 0 and the result stored before the completion runs, so its handler finds
  // both the value and an engine ready for the next command.
  G().SetIrqState(0);
  StoreResult(G().Results(), uint16_t(Read(kSibSf0Status)));
  Complete(G().CompletionFunc(), G().Results());
}

void AdcStart() {
  SetShadow(10, uint16_t(Shadow(10) | 0x80));
  const bool videoTrick = NarrowGain() && (Shadow(10) & 1) != 0;
  // For odd inputs on the narrow-gain chips this field is all ones while register 10 is sent, then
  // set to 0x5A00 whatever it held before.
  if (videoTrick) SetBits(kVideoControl, 0xFE00, true);
  SendRegister(10);
  if (videoTrick) Write(kVideoControl, (Read(kVideoControl) & ~0xFE00u) | 0x5A00);
  // Reads register 11 (11 << 27), whose answer AcdResult's status polling picks up. State 4 allows
  // it 500 / 50 + 1 = 11 steps at 50 µs a frame.
  SendSubFrame0Command(0x58000000);
  G().SetAdcWaitCount(500 / PerFrame() + 1);
  G().SetIrqState(4);
}

void AdcResult() {
  const SibGlobalsView g = G();
  const uint32_t status = Read(kSibSf0Status);
  if (g.AdcWaitCount() != 0) g.SetAdcWaitCount(g.AdcWaitCount() - 1);
  // Bit 15 marks a finished conversion. When the count runs out first, the value present is stored
  // and the command completes all the same, so a converter that doesn't answer cannot stop the
  // queues.
  if ((status & 0x8000) == 0 && g.AdcWaitCount() != 0) return;
  // The reading is the ten bits from bit 5 up: a status of 0x8320 gives 0x19, or 25.
  StoreResult(g.Results(), uint16_t((status & 0x7FE0) >> 5));
  g.SetIrqState(0);
  // The mask leaves out the two lowest input bits, so this applies to inputs 0x18 to 0x1B.
  if (NarrowGain() && (Shadow(10) & 0x1C) == 0x18) {
    SetShadow(0, uint16_t(Shadow(0) & ~1));
    SendRegister(0);
  }
  Complete(g.CompletionFunc(), g.Results());
}

void SoundInSettle() {
  const SibGlobalsView g = G();
  if (g.SoundInSettleWaitCount() != 0) g.SetSoundInSettleWaitCount(g.SoundInSettleWaitCount() - 1);
  // DMA starts only when the count has run out and the status shows bit 17. Until both are true
  // the state stays 5, and no command or wait of either level moves on.
  if (g.SoundInSettleWaitCount() != 0 || (Read(kSibSf0Status) & (1u << 17)) == 0) return;
  SetBits(kSibDMA, 1u << 17, true);
  g.SetIrqState(0);
  Complete(g.CompletionFunc(), g.Results());
}

// IrqState 0 means free to choose work; 1 fetches a register's answer, 2 lets the converter power
// up, 4 polls the conversion and 5 lets sound input settle. An unknown value goes back to 0.
void Step() {
  const SibGlobalsView g = G();
  switch (g.IrqState()) {
    case 0: ChooseWork(); break;
    case 1: FinishRead(); break;
    case 2:
      if (g.AdcWaitCount() != 0) g.SetAdcWaitCount(g.AdcWaitCount() - 1);
      if (g.AdcWaitCount() == 0) AdcStart();
      break;
    case 3: AdcStart(); break;
    case 4: AdcResult(); break;
    case 5: SoundInSettle(); break;
    default: g.SetIrqState(0); break;
  }
}

// --- The stored macros ------------------------------------------------------

constexpr MacroSubCommand W(uint32_t parameter, uint16_t mask = 0xFFFF) { return {kWriteField, mask, parameter}; }
constexpr MacroSubCommand kEnd{kEndOfMacro, 0, 0};

using MacroBody = MacroSubCommand[kMacroCapacity];

// Given in microseconds; Execute turns it into frames with the frame time measured at reset.
constexpr MacroSubCommand Wait(uint32_t us) { return {kWait, 0, us}; }
constexpr MacroSubCommand Adc(uint32_t input) { return {kAdcReading, 0, input}; }

// The macros as the image holds them, in the order of Macro; ResetMacros
// copies them to RAM, where ForceReset fixes them up for the chip.
constexpr MacroBody kMacroImages[kMacroCount] = {
    {W(0x04000000), W(0x0C0082FF), W(0x04000000), W(0x2C000028), W(0x34002800), W(0x3C000006), W(0x44002000),
     W(0x4C000000), W(0x54000000), W(0x6C000000), W(0x24000000), W(0x2400FFFF), W(0x24000000), W(0x14000000),
     W(0x1C000000), kEnd},
    {{kEnableChipInterrupt, kTouchPin, 0}, W(0x4C0000C1), Wait(50), W(0x24001000), W(0x24000000), kEnd},
    {W(0x4C000982), Wait(50), Adc(1), W(0x4C000918), Wait(50), Adc(9), W(0x4C000A12), Wait(50), Adc(13),
     W(0x4C000A48), Wait(50), Adc(5), W(0x4C000941), Wait(50), Adc(5), W(0x4C000924), Wait(50), Adc(13), kEnd},
    {W(0x54008000), W(0x4C000A00), Wait(1000), W(0x54000200, 0x0200), kEnd},
    {W(0x54000000, 0x0200), W(0x54000100, 0x0100), kEnd},
    {W(0x54000000, 0x0100), Wait(20000), W(0x54005000), W(0x4C000000), kEnd},
    {W(0x6C008000), W(0x7C00D500), W(0x6C000000), kEnd},
    {W(0x6C000200), W(0x4C000001), W(0x6C000000), kEnd},
};

// --- Synchronous execution ----------------------------------------------------

// Before actors can block: spins on earlyCommandDone. With interrupts
// masked the subframe-0 interrupt cannot come, so the spin runs its step
// itself whenever the frame latches it.
// The whole spin runs masked, so that no delivered interrupt runs a step
// beside it.
// A running wait as all the engine has to do: the steps that only count
// it down, short of the one that ends it (0 when there is other work).
uint32_t StepsOfIdleWait() {
  const SibGlobalsView g = G();
  if (g.IrqState() != 0) return 0;
  uint32_t steps = UINT32_MAX;
  for (const bool high : {true, false}) {
    const SibLevelView level = LevelOf(high);
    if (level.WaitCount() != 0) {
      // One less than the count, so that the step ending the wait still runs in the ordinary way
      // and calls its completion. With waits of 10 and 4 on the two levels the result is 3.
      steps = std::min(steps, level.WaitCount() - 1);
    } else if (level.Macro() || !QueueEmpty(high ? g.ExpressQueue() : g.RegularQueue())) {
      return 0;
    }
  }
  return steps == UINT32_MAX ? 0 : steps;
}

// Counts the running waits down by `steps` at once.
void CountWaitsDown(uint32_t steps) {
  // The steps must not exceed what StepsOfIdleWait returned: a larger number would wrap a count
  // below 0, and an equal count would drop to 0 without its completion.
  for (const bool high : {true, false}) {
    const SibLevelView level = LevelOf(high);
    if (level.WaitCount() != 0) level.SetWaitCount(level.WaitCount() - steps);
  }
}

void SpinUntilEarlyDone() {
  // Counts turns of the loop, most of which may find no frame: with 32 entries and 401 polls it is
  // 64 * 32 * 401 = 821248.
  const uint32_t limit = 64 * kQueueEntries * PollLimit();
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskAllInterrupts();
  for (uint32_t n = 0; n < limit && !G().EarlyCommandDone(); ++n) {
    if ((Read(kInterrupt1) & kSubFrame0Bit) == 0) continue;
    // With the interrupt disabled and the engine quiet there is no work that a step could do.
    if ((Read(kInterrupt1Enable) & kSubFrame0Bit) == 0 && G().Quiet()) continue;
    // Each turn of a wait with nothing beside it is one frame and one step
    // of the count. Where the board can pass such frames at once without
    // anyone telling the difference (on the virtual clock, no store watched)
    // the count skips them too, and the turn left ends the wait as usual.
    if (const uint32_t steps = StepsOfIdleWait(); steps != 0) {
      // The cap keeps n below the limit after the skipped turns are added, which leaves room for
      // the step run in this turn.
      const uint32_t skipped = Board::PassIdleSerialInterfaceFrames(std::min(steps, limit - n - 1));
      if (skipped != 0) CountWaitsDown(skipped);
      n += skipped;
    }
    SibSf0InterruptHandler();
  }
  // Set even when the limit ran out, so that the flag is back in its resting state for whoever
  // looks next.
  G().SetEarlyCommandDone(1);
  RestoreMode(mode);
}

bool BuiltInQueueOrExecute(const SibCommand& command) {
  return command.completionFunc == kSyncCompletion ? ExecuteCommand(command) : AddCommandToQueue(command);
}

// A record the engine's reset never set up (zeroed memory) has no bus
// running: no frame will ever carry a command out or complete it.
bool EngineWasReset() { return G().MicroSecPerSubFrame() != 0; }

bool BuiltInExecute(const SibCommand& given) {
  // Waiting would be in vain: before actors run, the early spin would poll
  // the bus to its whole limit (some 40 million reads) and then report the
  // command done.
  if (!EngineWasReset()) return false;
  SibCommand copy = given;
  if (Booting()) {
    copy.completionFunc = kSignalEarlyCommandDoneCode;
    // The discard flag would make BuiltInAddToQueue replace the early completion with none, and
    // the spin would then run to its limit.
    copy.commandId &= uint16_t(~kDiscardCompletionBit);
    // Cleared before the command is queued: done afterwards, it could wipe out the signal of a
    // command the interrupt had already finished.
    G().SetEarlyCommandDone(0);
    if (!AddCommandToQueue(copy)) {
      G().SetEarlyCommandDone(1);
      return false;
    }
    SpinUntilEarlyDone();
    return true;
  }
  copy.completionFunc = kSyncCompletion;
  // The sentry is held from queueing to completion, so that the one done signal belongs to this
  // caller's command. A refused command never signals, hence no wait for it, but the sentry is
  // released either way.
  gSyncServices.accessSentry();
  const bool queued = AddCommandToQueue(copy);
  if (queued) gSyncServices.waitForDone();
  gSyncServices.releaseSentry();
  return queued;
}

bool BuiltInAddToQueue(const SibCommand& given) {
  // A macro goes to the regular queue even with the express flag, so it cannot hold up express
  // commands.
  const bool express = (given.commandId & kExpressBit) != 0 && (given.commandId & 0xFF) != kMacro;
  const SibCommandQueueView queue = express ? G().ExpressQueue() : G().RegularQueue();
  const ProcessorModeBits mode = SetSupervisorMode();
  // Masked from the test for room to the waking of the bus, so that no step takes an entry or goes
  // quiet in between.
  MaskInterrupts();
  if (QueueFull(queue)) {
    G().SetRefusedCommands(G().RefusedCommands() + 1);
    RestoreMode(mode);
    // Reported after the mode is restored, so the reporter doesn't run with interrupts masked by
    // this routine.
    if (gCheckReporter != nullptr) gCheckReporter("SibServer: a command queue is full; the command was refused");
    return false;
  }
  SibCommand entry = given;
  if ((given.commandId & kDiscardCompletionBit) != 0 && given.completionFunc != kSyncCompletion)
    entry.completionFunc = kNoCompletion;
  // The entry is complete before the head moves and makes it visible.
  queue.CommandAt(queue.Head()).Store(entry);
  queue.SetHead((queue.Head() + 1) % kIndexModulus);
  WakeBus();
  RestoreMode(mode);
  return true;
}

uint32_t BuiltInFixUp(uint32_t macro, uint16_t commandId, uint32_t registerBits) {
  MacroSubCommandView sub{Address(macro)};
  // Looks for a sub-command with this id, and for the same register and write flag unless
  // registerBits is 0xFFFFFFFF: 0x54000000 finds a write of 0x54005000. The result is the
  // sub-command's address, or 0 when the end or the capacity is reached.
  for (uint32_t i = 0; i < kMacroCapacity && (sub.CommandId() & 0xFF) != kEndOfMacro; ++i, sub = sub.Next()) {
    if (sub.CommandId() != commandId) continue;
    if (registerBits == 0xFFFFFFFF || (sub.Parameter() & kRegisterBits) == registerBits)
      return sub.GetAddress().Value();
  }
  return 0;
}

uint32_t BuiltInDivisor(uint32_t rate) {
  // The rate is 16.16 fixed point, so only whole samples a second count. Rate times divisor plus
  // one comes to about 288000: 8000 * 36 is 288000 and 11025 * 26 is 286650. A rate not in the
  // list gets the divisor for 11025.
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

// Leaves the bus clock off and the subframe interrupt disabled, which matches the Quiet and
// LowPower flags ForceReset sets; the first queued command then starts both through WakeBus.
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
  // The event is cleared while the reset bit is low, so the poll sees the one caused by raising it
  // again.
  Write(kInterrupt5, kResetEventBit);
  SetBits(kPowerControl, 0x800, true);
  for (uint32_t n = PollLimit(); n != 0 && (Read(kInterrupt5) & kResetEventBit) == 0; --n) {
  }
}

void BuiltInHardReset() {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  // Kept so that control and clock can be put back as they were after the three pulses, which run
  // with the clock on.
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
  // Drops the frame event latched during the pulses, so that it doesn't pass for a frame of the
  // restored bus.
  Write(kInterrupt1, kSubFrame0Bit);
  RestoreMode(mode);
}

uint32_t MacroAddress(Macro macro) { return MacroAt(macro).GetAddress().Value(); }

void RunMacroSync(Macro macro) { ExecuteCommand({kMacro, 0, MacroAddress(macro), kSyncCompletion, 0}); }

// A register read by the engine itself, waited for.
uint16_t ReadRegisterSync(uint32_t reg) {
  // Cleared first so that a command that is refused or never answered reads as 0 and not as the
  // previous register's value.
  Board::Store16(kSibOwnResultAddress, 0);
  ExecuteCommand({kReadRegister, 0, reg << 27, kSyncCompletion, kSibOwnResultAddress.Value()});
  return Board::Load16(kSibOwnResultAddress);
}

// Polls register 10 until `bit` is set, at most PollLimit reads.
void PollRegister10(uint16_t bit) {
  for (uint32_t n = PollLimit(); n != 0; --n)
    if ((ReadRegisterSync(10) & bit) != 0) return;
}

void CalibrateCrystal() {
  // This bit keeps FuncState non-zero, so GoQuiet leaves the bus clock running between the macros
  // and polls. It is cleared once both polls are over.
  SetFuncBits(8, true);
  RunMacroSync(Macro::kCalibrateCrystalPart1);
  PollRegister10(1u << 11);
  RunMacroSync(Macro::kCalibrateCrystalPart2);
  PollRegister10(1u << 10);
  SetFuncBits(8, false);
  RunMacroSync(Macro::kCalibrateCrystalPart3);
  RunMacroSync(Macro::kSoftTrimCrystal);
  RunMacroSync(Macro::kAlternateTouchModeCrystal);
}

void Send(SibCompletion completion, uint16_t commandId, uint16_t parameter2, uint32_t parameter, uint32_t results = 0) {
  QueueOrExecuteCommand({commandId, parameter2, parameter, completion, results});
}

// The flags are the queueing bits, express or discard, and are merged into the command id; the
// mask travels in parameter2.
void WriteField(SibCompletion completion, uint16_t flags, uint32_t reg, uint16_t mask, uint16_t value) {
  Send(completion, uint16_t(kWriteField | flags), mask, (reg << 27) | kWriteFlag | value);
}

// Mode 0 disables both edges. EnableChipInterrupt overwrites handler and parameter in any case, so
// the current ones are passed along to survive; they are read now, not when the command runs.
void DisableTouchKeepingHandler() {
  Send(kNoCompletion, kEnableChipInterrupt | kDiscardCompletionBit, kTouchPin, G().IrqCompletionFunc(kTouchPin),
       G().IrqCompletionFuncParam(kTouchPin));
}

}  // namespace

void SetSyncServices(const SyncServices& services) { gSyncServices = services; }
void SetCheckReporter(CheckReporter reporter) { gCheckReporter = reporter; }

MacroSubCommandView MacroAt(Macro macro) {
  // An index out of range falls back to the first macro, which keeps the address inside the macro
  // table.
  const uint32_t index = uint32_t(macro) < kMacroCount ? uint32_t(macro) : 0;
  return MacroSubCommandView(kSibMacrosAddress + index * kMacroSize);
}

// Writes all slots, those after a macro's end included, and so also undoes the changes ForceReset
// made to the RAM copies.
void ResetMacros() {
  for (uint32_t m = 0; m < kMacroCount; ++m) {
    MacroSubCommandView sub = MacroAt(Macro(m));
    for (uint32_t i = 0; i < kMacroCapacity; ++i, sub = sub.Next()) sub.Store(kMacroImages[m][i]);
  }
}

uint32_t GetMacroFixUpPtr(uint32_t macro, uint16_t commandId, uint32_t registerBits) {
  return BuiltInFixUp(macro, commandId, registerBits);
}
uint32_t GetSampleRateDivisor(uint32_t rate) {
  return BuiltInDivisor(rate);
}
bool QueueOrExecuteCommand(const SibCommand& command) {
  return BuiltInQueueOrExecute(command);
}
bool ExecuteCommand(const SibCommand& command) {
  return BuiltInExecute(command);
}
bool AddCommandToQueue(const SibCommand& command) {
  return BuiltInAddToQueue(command);
}
void HardResetCorra() {
  BuiltInHardReset();
}
void ResetSib() {
  BuiltInResetSib();
}
void SignalEarlyCommandDone() { G().SetEarlyCommandDone(1); }

void SibSf0InterruptHandler() {
  // The event is cleared after the step, because a step may wait for further frames, and what
  // these latch would bring the interrupt again at once.
  Step();
  Write(kInterrupt1, kSubFrame0Bit);
}

void SibExtInterruptHandler() {
  const SibGlobalsView g = G();
  // Remembered because the handlers called below may wake the bus. When the bus was running, the
  // word it carried is saved instead and put back at the end.
  const bool lowPower = g.LowPower() != 0;
  uint32_t savedAux = 0;
  if (lowPower) {
    SetBits(kMasterClock, kBusClockBit, true);
    SetBits(kSibControl, kBusEnableBit, true);
  } else {
    savedAux = Read(kSibSf0Aux);
  }
  for (uint32_t rounds = PollLimit(); rounds != 0 && (Read(kSibControl) & kChipPendingBit) != 0; --rounds) {
    // Reads register 4 (4 << 27), whose bits tell which pins fired; they are then written back to
    // it and followed by 0 to acknowledge them.
    Write(kSibSf0Aux, 0x20000000);
    WaitForFrame(kFrameBit);
    const uint16_t fired = uint16_t(Read(kSibSf0Status));
    SendSubFrame0Command(WriteWord(4, fired));
    SendSubFrame0Command(WriteWord(4, 0));
    WaitForFrame(kFrameBit);
    const uint16_t rising = Shadow(2), falling = Shadow(3);
    // A pin's interrupt fires once: both edges are switched off here, and it takes a new
    // kEnableChipInterrupt command to hear from the pin again.
    SetShadow(2, uint16_t(rising & ~fired));
    SetShadow(3, uint16_t(falling & ~fired));
    if (Shadow(2) != rising) SendRegister(2);
    if (Shadow(3) != falling) SendRegister(3);
    WaitForFrame(kFrameBit);
    for (int32_t bit = 15; bit >= 0; --bit) {
      if ((fired & (1u << bit)) == 0) continue;
      const uint32_t handler = g.IrqCompletionFunc(uint32_t(bit));
      const uint32_t parameter = g.IrqCompletionFuncParam(uint32_t(bit));
      // The entry is emptied before the call, so that a handler can install itself again without
      // being wiped out afterwards.
      g.SetIrqCompletionFunc(uint32_t(bit), 0);
      g.SetIrqCompletionFuncParam(uint32_t(bit), 0);
      ExceptionServer::CallHandler({handler, parameter});
    }
  }
  Write(kInterrupt1, kChipBit);
  WaitForFrame(kSubFrame0Bit);
  WaitForFrame(kFrameBit);
  // LowPower is read again: if a handler queued a command, WakeBus has cleared it, and stopping
  // the bus here would strand that command.
  if (lowPower && g.LowPower()) {
    SetBits(kSibControl, kBusEnableBit, false);
    SetBits(kMasterClock, kBusClockBit, false);
  } else if (!lowPower) {
    Write(kSibSf0Aux, savedAux);
  }
}

void ResetEngineState() {
  const SibGlobalsView g = G();
  // Clears the whole record first; the fields below are those whose resting value is not 0. Quiet
  // and LowPower together make the first command start clock and bus.
  for (uint32_t offset = 0; offset < SibGlobalsView::size; offset += 4) Board::Store32(kSibGlobalsAddress + offset, 0);
  g.SetQuiet(1);
  g.SetLowPower(1);
  g.SetEarlyCommandDone(1);
  g.SetMicroSecPerSubFrame(50);
  for (uint32_t slot = 0; slot < kPatchSlots; ++slot) g.SetPatchedFunction(slot, BuiltInRoutineCode(PatchSlot(slot)));
  ResetMacros();
}

void ForceReset(bool supplyWasOff) {
  const SibGlobalsView g = G();
  g.SetQuiet(1);
  g.SetLowPower(1);
  g.SetEarlyCommandDone(1);
  g.SetFuncState(0);
  g.SetIrqState(0);
  g.SetDaaType(0);
  g.SetSoundOutputAtten(0);
  const uint32_t init = MacroAddress(Macro::kInitCorraRegs);
  auto fixUp = [](uint32_t macro, uint32_t registerBits) {
    return MacroSubCommandView(Address(GetMacroFixUpPtr(macro, kWriteField, registerBits)));
  };
  // Continues behind the sub-command just changed, which would otherwise match again forever. The
  // value sets bits 0x200 and 0x2 of register 0, the state SibServerTelecomOffHook gives for
  // on-hook with DaaType 0 and SibServerTelecomCidRcv for off.
  for (MacroSubCommandView sub = fixUp(init, 0x04000000); !sub.IsNil();
       sub = fixUp(sub.Next().GetAddress().Value(), 0x04000000))
    sub.SetParameter(0x04000202);
  if (const MacroSubCommandView sub = fixUp(init, 0x0C000000); !sub.IsNil()) sub.SetParameter(0x0C008202);
  if (const MacroSubCommandView sub = fixUp(init, 0x34000000); !sub.IsNil()) sub.SetParameter(0x34002000);
  if (supplyWasOff) {
    ResetSib();
    HardResetCorra();
  }
  // The nominal time is put in before the measurement, so the half second below is a known 10000
  // frames. If it takes 520 ms, a frame lasts 520 * 50 / 500 = 52 µs.
  g.SetMicroSecPerSubFrame(50);
  const uint64_t before = Board::ClockMillisecondsOfTicks(Board::ClockTicks());
  ExecuteCommand({kWait, 0, 500000, kSyncCompletion, 0});
  const uint64_t elapsed = Board::ClockMillisecondsOfTicks(Board::ClockTicks()) - before;
  // A clock that stood still while the frames passed measures nothing: the
  // nominal frame stays.
  if (elapsed * 50 / 500 != 0) g.SetMicroSecPerSubFrame(uint32_t(elapsed * 50 / 500));
  g.SetCorraID(int16_t(ReadRegisterSync(12)));
  // The ID decides how the macros are adjusted, so it must be read before them, and the init macro
  // runs only after they have been changed.
  if (Vendor() == 0) {
    if (const MacroSubCommandView sub = fixUp(init, 0x54000000); !sub.IsNil())
      sub.SetParameter((sub.Parameter() & ~0x7000u) | 0x5000);
    if (const MacroSubCommandView sub = fixUp(MacroAddress(Macro::kSetupTouchInterrupt), 0x4C000000); !sub.IsNil())
      sub.SetParameter(sub.Parameter() | 0x800);
  } else if (Vendor() == 0x1000) {
    if (const MacroSubCommandView sub = fixUp(init, 0x54000000); !sub.IsNil())
      sub.SetParameter(sub.Parameter() | (Revision() == 0x1002 ? 0x2 : 0x20));
  }
  RunMacroSync(Macro::kInitCorraRegs);
  // Old chip events are cleared before the interrupt is enabled.
  Write(kInterrupt1, kChipBit);
  SetBits(kInterrupt1Enable, kChipBit, true);
  if (Vendor() == 0 && supplyWasOff) CalibrateCrystal();
}

// --- Device operations ----------------------------------------------------------

bool TouchInterruptEnabled() {
  const uint16_t mask = 1u << kTouchPin;
  // Goes by the shadows, so a command still in the queue that enables or disables the pin doesn't
  // show yet.
  return ((Shadow(2) | Shadow(3)) & mask) != 0;
}

bool SibServerTakeAdcReading(SibCompletion completion, uint32_t results, uint32_t input) {
  const bool touch = TouchInterruptEnabled();
  // On these chips the touch interrupt is taken off for the reading and set up again after it.
  // Handler and parameter are fetched now, before the queued commands change them.
  const bool suspend = touch && Vendor() == 0x1000;
  const uint32_t handler = G().IrqCompletionFunc(kTouchPin);
  const uint32_t parameter = G().IrqCompletionFuncParam(kTouchPin);
  if (suspend) {
    DisableTouchKeepingHandler();
    WriteField(kNoCompletion, kDiscardCompletionBit, 9, 0x300, 0x200);
  }
  Send(kNoCompletion, kAdcReading | kDiscardCompletionBit, 0, input, results);
  // The caller's completion hangs on this command and not on the reading, so it is told when the
  // converter has also been released. The return value says whether the touch interrupt was
  // enabled on entry.
  Send(completion, kAdcDone, 0, 0, results);
  if (suspend) SibServerEnableTouchInterrupt(kNoCompletion, parameter, handler);
  return touch;
}

void SibServerEnableAdc(SibCompletion completion, uint32_t, bool enable) {
  const uint8_t count = G().LeaveAdcEnabled();
  if (enable) {
    G().SetLeaveAdcEnabled(uint8_t(count + 1));
  } else if (count != 0) {
    // The count stops at 0; wrapping to 255 would keep AdcDone from switching the converter off.
    G().SetLeaveAdcEnabled(uint8_t(count - 1));
  }
  WriteField(completion, 0, 10, 0x8000, enable ? 0x8000 : 0);
}

void SibServerEnableTouchInterrupt(SibCompletion completion, uint32_t parameter, uint32_t handler) {
  Send(kNoCompletion, kMacro | kDiscardCompletionBit, 0, MacroAddress(Macro::kSetupTouchInterrupt));
  // Mode 1 uses register 2 for the pin and mode 2 register 3, so all revisions but 0x1002 get
  // 0x20C for pin 12.
  const uint16_t mode = Revision() == 0x1002 ? 0x100 : 0x200;
  Send(completion, kEnableChipInterrupt, uint16_t(mode | kTouchPin), handler, parameter);
}

void PhilipsTouchIntFadeStep() {
  if (!TouchInterruptEnabled()) return;
  const uint32_t handler = G().IrqCompletionFunc(kTouchPin);
  const uint32_t parameter = G().IrqCompletionFuncParam(kTouchPin);
  // The touch interrupt is off while bit 11 of register 9 is set and cleared again, so the pulse
  // cannot trigger it. All of this goes through one queue, which keeps the order.
  DisableTouchKeepingHandler();
  WriteField(kNoCompletion, kDiscardCompletionBit, 9, 0x800, 0x800);
  WriteField(kNoCompletion, kDiscardCompletionBit, 9, 0x800, 0);
  SibServerEnableTouchInterrupt(kNoCompletion, parameter, handler);
}

void SibServerSampleTouchPoint(SibCompletion completion, uint32_t results) {
  Send(completion, kMacro, 0, MacroAddress(Macro::kTouchCommand), results);
}

// 0x80001000 and 0xA0001000 both become 0x00001000, since cached and uncached addresses name the
// same memory. Addresses below 0x80000000 are moved up by 0x40000000, and those from 0xC0000000 on
// stay as they are.
uint32_t DmaAddress(uint32_t address) {
  if (address >= 0xC0000000) return address;
  if (address >= 0x80000000) return address & 0x1FFFFFFF;
  return address + 0x40000000;
}

namespace {

// One register holds both sizes, telecom from bit 2 and sound from bit 18, so it is rebuilt from
// the two stored values. They are sizes minus one: 256 is stored as 255 and gives 0x03FC0000 for
// sound.
void WriteSibSize() {
  Write(kSibSize,
        (uint32_t(G().TelecomDmaBufferSize()) << 2 & 0x3FFC) | (uint32_t(G().SoundDmaBufferSize()) << 18 & 0x3FFC0000));
}

// For code outside the interrupt that changes several registers: a step coming in between could
// alter the same registers or see them half set.
template <typename Body>
void Masked(Body body) {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  body();
  RestoreMode(mode);
}

void PrepareSound(uint32_t size, uint32_t startRegister, uint32_t buffer) {
  Masked([&] {
    // The size must be at least 1, as 0 would wrap to 65535.
    G().SetSoundDmaBufferSize(uint16_t(size - 1));
    SetBits(kInterrupt1Enable, (1u << 22) | (1u << 21), false);
    // DMA and its events are stopped before size and address change. They come on again when the
    // queued start command is executed.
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
    G().SetTelecomDmaBufferSize(uint16_t(size - 1));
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
    G().SetTelecomDmaBufferSize(uint16_t(size - 1));
    G().SetSoundDmaBufferSize(uint16_t(size - 1));
    // Bits 19 to 22, the events of sound and telecom together.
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
  // The gain field starts at bit 7, hence the factor 128: a gain of 11 is sent as 0x580. Bits
  // beyond the field's width are dropped, not clamped.
  if (NarrowGain())
    WriteField(completion, kExpressBit, 7, 0x780, uint16_t((gain & 0xF) * 128));
  else
    WriteField(completion, kExpressBit, 7, 0xF80, uint16_t((gain & 0x1F) * 128));
}

void SibServerSoundAdjustReceiveGain(SibCompletion completion, int32_t delta) {
  const int32_t highest = NarrowGain() ? 15 : 31;
  const int32_t current = (Shadow(7) >> 7) & highest;
  int32_t gain = current + delta;
  if (gain < 0) gain = 0;
  if (gain > highest) gain = highest;
  // On a narrow-gain chip a gain of 14 raised by 5 becomes 15. When the clamped gain equals the
  // current one, no command is queued and the completion is not called.
  if (gain != current) SibServerSoundSetReceiveGain(completion, uint16_t(gain));
}

void SibServerTelecomSetReceiveAttenuation(SibCompletion completion, bool on) {
  WriteField(completion, kExpressBit, 6, 0x40, on ? 0x40 : 0);
}

void SibServerTelecomOffHook(SibCompletion completion, bool offHook) {
  // The line's polarity depends on the DAA type: type 1 sets the bit for off-hook, the others
  // clear it.
  const bool set = G().DaaType() == 1 ? offHook : !offHook;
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

void SibServerReadCorraIO(SibCompletion completion, uint32_t results) {
  Send(completion, kReadRegister | kExpressBit, 0, 0u << 27, results);
}

void SibServerEnableCorraIOInterrupt(SibCompletion completion, uint8_t mode, uint8_t bit, uint32_t handler,
                                     uint32_t parameter) {
  Send(completion, kEnableChipInterrupt | kExpressBit, uint16_t(mode * 256 + bit), handler, parameter);
}

void SibServerSyncSoundOutDma() {
  // Switching the bit off and on restarts output DMA, but a channel that isn't running must not be
  // started by this.
  if ((Read(kSibDMA) & (1u << 16)) == 0) return;
  SetBits(kSibDMA, 1u << 16, false);
  SetBits(kSibDMA, 1u << 16, true);
}

uint32_t SibServerDaaType() { return G().DaaType(); }

uint32_t SibServerCorraVendor() {
  switch (Vendor()) {
    case 0: return 2;
    case 0x1000: return 1;
    default: return 0;
  }
}

uint32_t SibServerCorraRevision() {
  // 0 is kept for an ID that is not known, which is why the chip whose revision reads 0x0000
  // answers 2.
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
  // Works on the registers directly, without the queues, so it needs no running interrupt. Shadows
  // and FuncState stay as they were.
  Masked([] {
    SetBits(kSibControl, 0x30, false);
    SetBits(kInterrupt1Enable, 0xF << 19, false);
    SetBits(kSibDMA, 0x30003, false);
    Write(kSibSoundHold, 0);
  });
}

// The beep's samples come at 11025 a second, two to a hold word, and a
// word lasts 182 µs.
constexpr uint32_t kBeepSampleRate = 11025;
// A frequency from 5513 Hz up plays as 5511 Hz.
constexpr uint32_t kFirstLimitedBeepFrequency = 5513;
constexpr uint32_t kHighestBeepFrequency = 5511;
constexpr int32_t kMicrosecondsPerBeepPair = 182;
constexpr uint32_t kCycleSteps = 4 * kQuarterCycleSteps;

const int16_t kSinusoidQuarterCycleDACValue[kQuarterCycleSteps] = {
    804,   2410,  4011,  5602,  7179,  8739,  10278, 11793, 13279, 14732, 16151,
    17530, 18868, 20159, 21403, 22594, 23731, 24811, 25832, 26790, 27683, 28510,
    29268, 29956, 30571, 31113, 31580, 31971, 32285, 32521, 32678, 32757};

int16_t SinusoidSample(uint32_t phase) {
  // One quarter of the cycle is stored; the second reads it backwards and the other two negate it.
  // With 32 steps a quarter, phase 40 is in quadrant 1 at index 8 and takes entry 23.
  const uint32_t quadrant = (phase % kCycleSteps) / kQuarterCycleSteps;
  const uint32_t i = phase % kQuarterCycleSteps;
  const int16_t rising = kSinusoidQuarterCycleDACValue[i];
  const int16_t falling = kSinusoidQuarterCycleDACValue[kQuarterCycleSteps - 1 - i];
  switch (quadrant) {
    case 0: return rising;
    case 1: return falling;
    case 2: return int16_t(-rising);
    default: return int16_t(-falling);
  }
}

// Plays by polling alone, with neither queues, interrupts nor DMA, so it works before the engine
// has been reset. Control and clock are saved here and restored at the end.
void SibServerBootBeep(uint32_t frequency, uint32_t duration) {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskAllInterrupts();
  const uint32_t control = Read(kSibControl);
  const uint32_t clock = Read(kMasterClock);
  SetBits(kMasterClock, kBusClockBit, true);
  SetBits(kSibControl, kBusEnableBit, true);
  SetBits(kSibControl, 0x10, false);
  // Sent without touching the shadow. 0x1A is 26, the divisor for 11025 samples a second plus one.
  SendSubFrame0Command(WriteWord(7, 0x1A));
  if (frequency >= kFirstLimitedBeepFrequency) frequency = kHighestBeepFrequency;
  // The step per sample is rarely whole, so the remainder is carried along: 1000 Hz gives 128000 /
  // 11025 = 11 with 6725 over, and the second sample's carry reaches 13450, which adds one step
  // and leaves 2425.
  const uint32_t step = frequency * kCycleSteps / kBeepSampleRate;
  const uint32_t remainder = frequency * kCycleSteps % kBeepSampleRate;
  uint32_t phase = kQuarterCycleSteps;
  uint32_t carried = 0;
  auto next = [&] {
    const int16_t sample = SinusoidSample(phase);
    phase += step;
    carried += remainder;
    if (carried >= kBeepSampleRate) {
      carried -= kBeepSampleRate;
      ++phase;
    }
    phase %= kCycleSteps;
    return uint16_t(sample);
  };
  // The duration is in milliseconds and counted in microseconds, in 64 bits so that the product
  // fits. 100 ms takes 550 words of two samples; 0 plays nothing.
  for (int64_t left = int64_t(duration) * 1000; left > 0; left -= kMicrosecondsPerBeepPair) {
    const uint16_t first = next();
    const uint16_t second = next();
    for (uint32_t n = PollLimit(); n != 0 && (Read(kInterrupt1) & kSoundHoldEmptyBit) == 0; --n) {
    }
    // Cleared before the new word is stored, so the next time round the event stands for this word
    // having been taken.
    Write(kInterrupt1, kSoundHoldEmptyBit);
    Write(kSibSoundHold, uint32_t(first) << 16 | second);
  }
  SendSubFrame0Command(WriteWord(8, 0x2000));
  // Gives the last command its frame before the bus settings are put back.
  WaitForFrame(kFrameBit);
  Write(kSibSoundHold, 0);
  Write(kSibControl, control);
  Write(kMasterClock, clock);
  Write(kInterrupt1, kSubFrame0Bit);
  RestoreMode(mode);
}

}  // namespace SibServer
