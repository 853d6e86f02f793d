// The records of the I/O controller's command engine, as typed views over
// simulated memory: the command record, a macro's sub-command, the command
// queue, one priority level's wait and macro, and the engine's globals.
//
// Every word is the device's own 32-bit form: a completion or handler is a
// native routine's code word (or one of the markers 0 and 1), a results
// pointer or macro is a simulated address, a patch-table word is a code word.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RecordView.h"

namespace SibServer {

// A command as the engine's callers build it: the record's five words,
// passed by value.
struct SibCommand {
  // Kinds run from 0 to 15, so the two top bits are free for kExpressBit and
  // kDiscardCompletionBit. An express register read, for example, is 0x8000 | 2 = 0x8002. The
  // default 0 reads as kWait on the regular level.
  uint16_t commandId = 0;
  uint16_t parameter2 = 0;
  uint32_t parameter = 0;
  // The default 0 equals kNoCompletion, so a command built without naming a completion reports to
  // nobody. The value 1 is kSyncCompletion, and other values are taken as code words.
  uint32_t completionFunc = 0;
  uint32_t results = 0;
};

// A sub-command's value form has no completion or results of its own. Those belong to the whole
// macro and sit in the running level's record (MacroCompletion, FirstResults, NextResults).
struct MacroSubCommand {
  uint16_t commandId = 0;
  uint16_t parameter2 = 0;
  uint32_t parameter = 0;
};

// One stored sub-command of a macro (8 bytes).
class MacroSubCommandView : public RecordView {
 public:
  // The first three fields have the same offsets as in a queued command, but the entry ends after
  // the parameter, so a stored macro cannot be read through SibCommandView: the strides differ, 8
  // bytes against 16.
  static constexpr RecordField<uint16_t> commandIdOffset{0};
  static constexpr RecordField<uint16_t> parameter2Offset{2};
  static constexpr RecordField<uint32_t> parameterOffset{4};
  static constexpr uint32_t size = 8;
  static_assert(RecordFieldsFit(size, commandIdOffset, parameter2Offset, parameterOffset));

  using RecordView::RecordView;

  uint16_t CommandId() const { return Halfword(commandIdOffset); }
  uint16_t Parameter2() const { return Halfword(parameter2Offset); }
  uint32_t Parameter() const { return Word(parameterOffset); }
  // Changes one word of the stored macro in place and leaves its id and second parameter alone,
  // which is enough to fix up a register value. It is const because the write goes to simulated
  // memory and the view itself does not change.
  void SetParameter(uint32_t value) const { SetWord(parameterOffset, value); }
  // The braces fill the struct by position, so the order here must follow the declaration order of
  // MacroSubCommand.
  MacroSubCommand Load() const { return {CommandId(), Parameter2(), Parameter()}; }
  void Store(const MacroSubCommand& sub) const {
    SetHalfword(commandIdOffset, sub.commandId);
    SetHalfword(parameter2Offset, sub.parameter2);
    SetWord(parameterOffset, sub.parameter);
  }
  // Steps 8 bytes on without looking for an end. A loop over a macro has to stop by itself, at
  // kEndOfMacro or after kMacroCapacity entries, because the next macro's RAM copy follows
  // directly.
  MacroSubCommandView Next() const { return MacroSubCommandView(address_ + size); }
};

// One queued command (16 bytes).
class SibCommandView : public RecordView {
 public:
  static constexpr RecordField<uint16_t> commandIdOffset{0};
  static constexpr RecordField<uint16_t> parameter2Offset{2};
  static constexpr RecordField<uint32_t> parameterOffset{4};
  static constexpr RecordField<uint32_t> completionFuncOffset{8};
  static constexpr RecordField<Address> resultsOffset{12};
  // This is also the stride of the queue's entries: CommandAt multiplies by it and the queue's
  // size is built on it, so a new field here moves every later field of the globals.
  static constexpr uint32_t size = 16;
  static_assert(RecordFieldsFit(size, commandIdOffset, parameter2Offset, parameterOffset, completionFuncOffset,
                                resultsOffset));

  using RecordView::RecordView;

  // Returns a copy by value, so the command stays intact even if its queue entry is overwritten
  // while it is being carried out. The initializers follow the declaration order of SibCommand.
  SibCommand Load() const {
    return {Halfword(commandIdOffset), Halfword(parameter2Offset), Word(parameterOffset), Word(completionFuncOffset),
            Word(resultsOffset)};
  }
  // Fills the entry only. The queue's indices are not touched, so whoever adds a command moves the
  // head separately, and does so after this store so that the reader never finds a half-written
  // entry.
  void Store(const SibCommand& command) const {
    SetHalfword(commandIdOffset, command.commandId);
    SetHalfword(parameter2Offset, command.parameter2);
    SetWord(parameterOffset, command.parameter);
    SetWord(completionFuncOffset, command.completionFunc);
    SetWord(resultsOffset, command.results);
  }
};

// Being a power of two, 32 divides the range of a 32-bit index evenly: an index that runs on from
// 0xFFFFFFFF to 0 goes from entry 31 to entry 0 without a jump.
inline constexpr uint32_t kQueueEntries = 32;

// A queue of 32 commands (520 bytes): its write and read indices, then the
// entries.
class SibCommandQueueView : public RecordView {
 public:
  // Head is the write index and tail the read index. The setters store whatever they are given,
  // without reducing it to the queue's length.
  static constexpr RecordField<uint32_t> headOffset{0};
  static constexpr RecordField<uint32_t> tailOffset{4};
  // Declared as bytes only to reserve the room; the entries are reached through CommandAt. 32
  // entries of 16 bytes are 512, and with the 8 bytes of indices that makes the record's 520.
  static constexpr RecordField<uint8_t, kQueueEntries * SibCommandView::size> commandOffset{8};
  static constexpr uint32_t size = 520;
  static_assert(RecordFieldsFit(size, headOffset, tailOffset, commandOffset));

  using RecordView::RecordView;

  uint32_t Head() const { return Word(headOffset); }
  void SetHead(uint32_t index) const { SetWord(headOffset, index); }
  uint32_t Tail() const { return Word(tailOffset); }
  void SetTail(uint32_t index) const { SetWord(tailOffset, index); }
  // The index is reduced here, so callers may pass one that has run past 32. Index 33 gives entry
  // 1, at 8 + 16 * 1 = 24 bytes from the queue's start; index 31 gives the last entry, at 504. It
  // does not tell whether the entry holds a waiting command.
  SibCommandView CommandAt(uint32_t index) const {
    return SibCommandView(address_ + commandOffset + SibCommandView::size * (index % kQueueEntries));
  }
};

// One priority level's wait and macro (40 bytes).
class SibLevelView : public RecordView {
 public:
  // The wait has its own completion and results words, apart from the macro's, so a wait started
  // while a macro is running on the same level does not overwrite what the macro needs at its end.
  static constexpr RecordField<uint32_t> waitCountOffset{0};
  static constexpr RecordField<uint32_t> waitCompletionOffset{4};
  static constexpr RecordField<Address> waitResultsOffset{8};
  // A single byte at 12; the three bytes after it are unused, so that the following address starts
  // on a word boundary at 16.
  static constexpr RecordField<uint8_t> macroOffset{12};
  static constexpr RecordField<Address> firstSubCommandOffset{16};
  // Kept apart from the first sub-command's address so that stepping through the macro does not
  // lose where it began. The first and next results addresses are paired in the same way.
  static constexpr RecordField<Address> nextSubCommandOffset{20};
  static constexpr RecordField<uint32_t> macroCompletionOffset{24};
  static constexpr RecordField<Address> firstResultsOffset{28};
  static constexpr RecordField<Address> nextResultsOffset{32};
  static constexpr RecordField<uint8_t> resetOnDFOffset{36};
  // The last field is the byte at 36; rounding up to 40 keeps the low level's record, which
  // follows the high one directly, word aligned.
  static constexpr uint32_t size = 40;
  static_assert(RecordFieldsFit(size, waitCountOffset, waitCompletionOffset, waitResultsOffset, macroOffset,
                                firstSubCommandOffset, nextSubCommandOffset, macroCompletionOffset, firstResultsOffset,
                                nextResultsOffset, resetOnDFOffset));

  using RecordView::RecordView;

  uint32_t WaitCount() const { return Word(waitCountOffset); }
  void SetWaitCount(uint32_t n) const { SetWord(waitCountOffset, n); }
  uint32_t WaitCompletion() const { return Word(waitCompletionOffset); }
  void SetWaitCompletion(uint32_t code) const { SetWord(waitCompletionOffset, code); }
  uint32_t WaitResults() const { return Word(waitResultsOffset); }
  void SetWaitResults(uint32_t address) const { SetWord(waitResultsOffset, address); }
  // Any nonzero byte counts as running, while SetMacro writes only 0 or 1. ResetOnDF, by contrast,
  // passes its byte through unchanged.
  bool Macro() const { return Byte(macroOffset) != 0; }
  void SetMacro(bool running) const { SetByte(macroOffset, running ? 1 : 0); }
  uint32_t FirstSubCommand() const { return Word(firstSubCommandOffset); }
  void SetFirstSubCommand(uint32_t address) const { SetWord(firstSubCommandOffset, address); }
  uint32_t NextSubCommand() const { return Word(nextSubCommandOffset); }
  void SetNextSubCommand(uint32_t address) const { SetWord(nextSubCommandOffset, address); }
  uint32_t MacroCompletion() const { return Word(macroCompletionOffset); }
  void SetMacroCompletion(uint32_t code) const { SetWord(macroCompletionOffset, code); }
  uint32_t FirstResults() const { return Word(firstResultsOffset); }
  void SetFirstResults(uint32_t address) const { SetWord(firstResultsOffset, address); }
  uint32_t NextResults() const { return Word(nextResultsOffset); }
  void SetNextResults(uint32_t address) const { SetWord(nextResultsOffset, address); }
  uint8_t ResetOnDF() const { return Byte(resetOnDFOffset); }
  void SetResetOnDF(uint8_t value) const { SetByte(resetOnDFOffset, value); }
};

// Must equal the number of PatchSlot values, which are declared in a header that includes this one
// and so cannot be counted here. A tenth slot would also move refusedCommands, and its built-in
// code, 14600 + 9 = 14609, would coincide with kSignalEarlyCommandDoneCode.
inline constexpr uint32_t kPatchSlots = 9;

// The engine's globals (1376 bytes), in the system's field order; the last
// word counts the commands a full queue refused.
class SibGlobalsView : public RecordView {
 public:
  // The offsets are written out by hand, gaps included: bytes 5 to 7, for instance, are unused so
  // that the sentry word starts at 8. Inserting or widening a field means renumbering all that
  // follow it and the total size.
  static constexpr RecordField<uint16_t> funcStateOffset{0};
  static constexpr RecordField<uint8_t> quietOffset{2};
  static constexpr RecordField<uint8_t> lowPowerOffset{3};
  static constexpr RecordField<uint8_t> earlyCommandDoneOffset{4};
  static constexpr RecordField<Address> syncCommandSentryOffset{8};
  static constexpr RecordField<Address> syncCommandDoneSemaphoreOffset{12};
  static constexpr RecordField<uint16_t> irqStateOffset{16};
  // The embedded records abut: 20 + 520 = 540 for the express queue, and 540 + 520 = 1060 for the
  // word after it. Likewise the levels at 1072 and 1112 end at 1152, where the pin handlers begin.
  static constexpr RecordField<uint8_t, SibCommandQueueView::size> regularQueueOffset{20};
  static constexpr RecordField<uint8_t, SibCommandQueueView::size> expressQueueOffset{540};
  static constexpr RecordField<uint32_t> completionFuncOffset{1060};
  static constexpr RecordField<Address> resultsOffset{1064};
  static constexpr RecordField<uint32_t> microSecPerSubFrameOffset{1068};
  static constexpr RecordField<uint8_t, SibLevelView::size> highOffset{1072};
  static constexpr RecordField<uint8_t, SibLevelView::size> lowOffset{1112};
  // One code word per chip pin, with the parameter for the same pin in the array that follows, so
  // the two are set and read with the same bit number.
  static constexpr RecordField<uint32_t, 16> irqCompletionFuncOffset{1152};
  static constexpr RecordField<uint32_t, 16> irqCompletionFuncParamsOffset{1216};
  static constexpr RecordField<uint32_t> adcWaitCountOffset{1280};
  static constexpr RecordField<uint32_t> soundInSettleWaitCountOffset{1284};
  static constexpr RecordField<uint16_t> soundOutputAttenOffset{1288};
  static constexpr RecordField<uint32_t> daaTypeOffset{1292};
  static constexpr RecordField<uint16_t> corraIDOffset{1296};
  static constexpr RecordField<uint16_t, 16> corraShadowRegsOffset{1298};
  static constexpr RecordField<uint8_t> leaveAdcEnabledOffset{1330};
  static constexpr RecordField<uint16_t> telecomDmaBufferSizeOffset{1332};
  static constexpr RecordField<uint16_t> soundDmaBufferSizeOffset{1334};
  static constexpr RecordField<uint32_t, kPatchSlots> patchedFunctionOffset{1336};
  static constexpr RecordField<uint32_t> refusedCommandsOffset{1372};
  static constexpr uint32_t size = 1376;
  static_assert(RecordFieldsFit(size, funcStateOffset, quietOffset, lowPowerOffset, earlyCommandDoneOffset,
                                syncCommandSentryOffset, syncCommandDoneSemaphoreOffset, irqStateOffset,
                                regularQueueOffset, expressQueueOffset, completionFuncOffset, resultsOffset,
                                microSecPerSubFrameOffset, highOffset, lowOffset, irqCompletionFuncOffset,
                                irqCompletionFuncParamsOffset, adcWaitCountOffset, soundInSettleWaitCountOffset,
                                soundOutputAttenOffset, daaTypeOffset, corraIDOffset, corraShadowRegsOffset,
                                leaveAdcEnabledOffset, telecomDmaBufferSizeOffset, soundDmaBufferSizeOffset,
                                patchedFunctionOffset, refusedCommandsOffset));

  using RecordView::RecordView;

  // The setter replaces the whole halfword, so changing one bit takes a read, the change and a
  // write of the result.
  uint16_t FuncState() const { return Halfword(funcStateOffset); }
  void SetFuncState(uint16_t bits) const { SetHalfword(funcStateOffset, bits); }
  // Two flags rather than one, because the bus can be quiet while a codec is still running, but
  // goes into low power only when none is.
  uint8_t Quiet() const { return Byte(quietOffset); }
  void SetQuiet(uint8_t value) const { SetByte(quietOffset, value); }
  uint8_t LowPower() const { return Byte(lowPowerOffset); }
  void SetLowPower(uint8_t value) const { SetByte(lowPowerOffset, value); }
  // Used by synchronous commands only until actors can block; after that the sentry and the
  // semaphore below take over.
  uint8_t EarlyCommandDone() const { return Byte(earlyCommandDoneOffset); }
  void SetEarlyCommandDone(uint8_t value) const { SetByte(earlyCommandDoneOffset, value); }
  uint32_t SyncCommandSentry() const { return Word(syncCommandSentryOffset); }
  void SetSyncCommandSentry(uint32_t ref) const { SetWord(syncCommandSentryOffset, ref); }
  uint32_t SyncCommandDoneSemaphore() const { return Word(syncCommandDoneSemaphoreOffset); }
  void SetSyncCommandDoneSemaphore(uint32_t ref) const { SetWord(syncCommandDoneSemaphoreOffset, ref); }
  uint16_t IrqState() const { return Halfword(irqStateOffset); }
  void SetIrqState(uint16_t state) const { SetHalfword(irqStateOffset, state); }
  // Returns a view onto the queue inside the globals, not a copy, so moving an index through it
  // changes the engine's own queue. High and Low work the same way.
  SibCommandQueueView RegularQueue() const { return SibCommandQueueView(address_ + regularQueueOffset); }
  SibCommandQueueView ExpressQueue() const { return SibCommandQueueView(address_ + expressQueueOffset); }
  uint32_t CompletionFunc() const { return Word(completionFuncOffset); }
  void SetCompletionFunc(uint32_t code) const { SetWord(completionFuncOffset, code); }
  uint32_t Results() const { return Word(resultsOffset); }
  void SetResults(uint32_t address) const { SetWord(resultsOffset, address); }
  uint32_t MicroSecPerSubFrame() const { return Word(microSecPerSubFrameOffset); }
  void SetMicroSecPerSubFrame(uint32_t us) const { SetWord(microSecPerSubFrameOffset, us); }
  SibLevelView High() const { return SibLevelView(address_ + highOffset); }
  SibLevelView Low() const { return SibLevelView(address_ + lowOffset); }
  // The mask keeps the pin number within the 16 entries; without it, bit 16 would land on the
  // first parameter word. For pin 12 the handler is at 1152 + 4 * 12 = 1200 and its parameter at
  // 1216 + 48 = 1264.
  uint32_t IrqCompletionFunc(uint32_t bit) const { return Word(irqCompletionFuncOffset.At(bit & 0xF)); }
  void SetIrqCompletionFunc(uint32_t bit, uint32_t code) const { SetWord(irqCompletionFuncOffset.At(bit & 0xF), code); }
  uint32_t IrqCompletionFuncParam(uint32_t bit) const { return Word(irqCompletionFuncParamsOffset.At(bit & 0xF)); }
  void SetIrqCompletionFuncParam(uint32_t bit, uint32_t value) const {
    SetWord(irqCompletionFuncParamsOffset.At(bit & 0xF), value);
  }
  uint32_t AdcWaitCount() const { return Word(adcWaitCountOffset); }
  void SetAdcWaitCount(uint32_t n) const { SetWord(adcWaitCountOffset, n); }
  uint32_t SoundInSettleWaitCount() const { return Word(soundInSettleWaitCountOffset); }
  void SetSoundInSettleWaitCount(uint32_t n) const { SetWord(soundInSettleWaitCountOffset, n); }
  uint16_t SoundOutputAtten() const { return Halfword(soundOutputAttenOffset); }
  void SetSoundOutputAtten(uint16_t value) const { SetHalfword(soundOutputAttenOffset, value); }
  uint32_t DaaType() const { return Word(daaTypeOffset); }
  void SetDaaType(uint32_t type) const { SetWord(daaTypeOffset, type); }
  // Read as signed, so a stored 0xFFFF comes back as -1 and not 65535. Code that takes the id
  // apart with shifts must allow for the sign extension when bit 15 is set.
  int16_t CorraID() const { return int16_t(Halfword(corraIDOffset)); }
  void SetCorraID(int16_t id) const { SetHalfword(corraIDOffset, uint16_t(id)); }
  // Reads and writes the copy in memory only; the chip's register is not accessed. Register
  // numbers wrap at 16, and register 9, for example, is kept at 1298 + 2 * 9 = 1316.
  uint16_t CorraShadowReg(uint32_t reg) const { return Halfword(corraShadowRegsOffset.At(reg & 0xF)); }
  void SetCorraShadowReg(uint32_t reg, uint16_t value) const { SetHalfword(corraShadowRegsOffset.At(reg & 0xF), value); }
  // Holds a count, not a yes or no, despite the name. It is one byte wide, so it can hold at most
  // 255.
  uint8_t LeaveAdcEnabled() const { return Byte(leaveAdcEnabledOffset); }
  void SetLeaveAdcEnabled(uint8_t count) const { SetByte(leaveAdcEnabledOffset, count); }
  uint16_t TelecomDmaBufferSize() const { return Halfword(telecomDmaBufferSizeOffset); }
  void SetTelecomDmaBufferSize(uint16_t value) const { SetHalfword(telecomDmaBufferSizeOffset, value); }
  uint16_t SoundDmaBufferSize() const { return Halfword(soundDmaBufferSizeOffset); }
  void SetSoundDmaBufferSize(uint16_t value) const { SetHalfword(soundDmaBufferSizeOffset, value); }
  // Unlike the pin and register accessors, this one does not mask its index: the slot must be
  // below kPatchSlots. The word right after the last slot is the count of refused commands.
  uint32_t PatchedFunction(uint32_t slot) const { return Word(patchedFunctionOffset.At(slot)); }
  void SetPatchedFunction(uint32_t slot, uint32_t code) const { SetWord(patchedFunctionOffset.At(slot), code); }
  uint32_t RefusedCommands() const { return Word(refusedCommandsOffset); }
  // Stores the new total; it does not add to it, so counting one more refusal means reading the
  // old value first.
  void SetRefusedCommands(uint32_t n) const { SetWord(refusedCommandsOffset, n); }
};

// Where the engine's records live: in the system's data block after the
// blitter's table, the globals and then the RAM copies of the stored macros
// (eight of 20 sub-commands), then the halfword where the engine's own
// synchronous reads answer. The device-dependent boot zeroes them with the
// rest of the block; the engine's reset fills them.
inline constexpr uint32_t kMacroCapacity = 20;
// Must match the number of values in the Macro enum, since each has one RAM copy here.
inline constexpr uint32_t kMacroCount = 8;
// 20 * 8 = 160 bytes for each macro, whatever its real length, so every copy starts at a fixed
// distance from the last.
inline constexpr uint32_t kMacroSize = kMacroCapacity * MacroSubCommandView::size;
inline constexpr Address kSibGlobalsAddress = Board::kTable1To2Address + Board::kTable1To2Size;
inline constexpr Address kSibMacrosAddress = kSibGlobalsAddress + SibGlobalsView::size;
// The macros take 8 * 160 = 1280 bytes, which puts this halfword 1376 + 1280 = 2656 bytes after
// the start of the globals.
inline constexpr Address kSibOwnResultAddress = kSibMacrosAddress + kMacroCount * kMacroSize;
// Four bytes are set aside for a two-byte answer, which keeps the end word aligned. The whole area
// is 2660 bytes, and the check below stops the build if growth would run it into the frame buffer.
inline constexpr Address kSibDataEnd = kSibOwnResultAddress + 4;
static_assert(kSibDataEnd <= Board::kFrameBufferAddress);

}  // namespace SibServer
