#include "softmodem/src/Main/SoftModem.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"
#include "softmodem/src/Main/SoftModemRoutineTable.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;
using namespace softmodem_command;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using LinkLayerInitRoutine = int32_t(uint32_t type, uint32_t setup, uint32_t rx, uint32_t tx, uint32_t status);
using DataModemInitRoutine = int32_t(uint32_t direction, uint32_t modulations, const uint8_t* capabilities,
                                     uint32_t rx, uint32_t tx, uint32_t status, uint32_t hybridDelay);
using FaxModemInitRoutine = int32_t(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rx,
                                    uint32_t tx, uint32_t status);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using OffsetRoutine = void(uint32_t n, int16_t k, const int16_t* in, int16_t* out);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using WriteRoutine = int32_t(int32_t count, const uint8_t* bytes);
using ReadRoutine = int32_t(int32_t count, uint8_t* bytes);
using CountRoutine = int32_t();
using MonitorInitRoutine = void(uint32_t setup, uint32_t detector, uint32_t customDetector, uint32_t statusHandler);
using GeneratorInitRoutine = void(int32_t time, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2,
                                  uint32_t statusHandler);
using CallerIDInitRoutine = int32_t(uint32_t direction, uint32_t rx, uint32_t tx, uint32_t status);
using DialerInitRoutine = int32_t(const char* dialString, uint32_t breakTime, uint32_t makeTime, uint32_t digitTime,
                                  uint32_t interDigitTime, uint32_t pauseTime, uint32_t signalWaitTimeout,
                                  uint32_t setup, uint32_t detector, uint32_t customDetector, uint32_t hookHandler,
                                  uint32_t statusHandler);
using CallingToneInitRoutine = int32_t(uint32_t timeOn, uint32_t timeOff, uint32_t freq);

constexpr uint32_t kLinkLayerTypeWord = 1;
constexpr uint32_t kLinkLayerLapm = 4;

void QuietReceive() { SetWord(kRcvHandler, SlotWord(Slot::Idle)); }
void QuietTransmit() { SetWord(kXmtHandler, SlotWord(Slot::BlockShortClear)); }
void NoPumpCommands() { SetWord(kDataPumpCommandHandler, SlotWord(Slot::Idle)); }

void ReportFailure(uint32_t code) {
  ReportStatusTo(SlotWord(Slot::SoftModemStatusHandler), softmodem_status::kCommandFailed, 0, code);
}

// A command of no case: the link layer, then the pump, may answer it.
uint8_t Forward(const uint8_t* record) {
  int32_t handled = CallRoutine<CommandHandler>(Word(kLinkLayerCommandHandler), record);
  if (handled == 0) handled = CallRoutine<CommandHandler>(Word(kDataPumpCommandHandler), record);
  if (handled != 0) return 1;
  ReportFailure(softmodem_record::Word(record, 0));
  return 0;
}

void SetHandler(uint32_t field, uint32_t word, Slot whenNull) { SetWord(field, word != 0 ? word : SlotWord(whenNull)); }

uint8_t StartData(const uint8_t* record) {
  QuietReceive();
  QuietTransmit();
  NoPumpCommands();
  int32_t started = CallSlot<DataModemInitRoutine>(
      Slot::DataModemInit, softmodem_record::Word(record, 1), softmodem_record::Word(record, 2), record + 12,
      SlotWord(Slot::LinkLayerRx), SlotWord(Slot::LinkLayerTx), SlotWord(Slot::LinkLayerStatusHandler),
      Word(kHybridDelayQ4ms));
  if (started == 0) {
    ReportFailure(kStartData);
    return 0;
  }
  SetWord(kRcvHandler, SlotWord(Slot::DataModemRcv));
  SetWord(kXmtHandler, SlotWord(Slot::DataModemXmt));
  SetWord(kDataPumpCommandHandler, SlotWord(Slot::DataModemCommandHandler));
  return 1;
}

uint8_t StartFax(const uint8_t* record) {
  QuietReceive();
  QuietTransmit();
  NoPumpCommands();
  uint32_t direction = softmodem_record::Word(record, 1);
  int32_t started = CallSlot<FaxModemInitRoutine>(Slot::FaxModemInit, direction, softmodem_record::Word(record, 2),
                                                  record + 12, SlotWord(Slot::LinkLayerRx), SlotWord(Slot::LinkLayerTx),
                                                  SlotWord(Slot::LinkLayerStatusHandler));
  if (started == 0) {
    ReportFailure(kStartFax);
    return 0;
  }
  if (direction == 1) {
    SetWord(kRcvHandler, SlotWord(Slot::FaxModemRcv));
  } else {
    SetWord(kXmtHandler, SlotWord(Slot::FaxModemXmt));
  }
  return 1;
}

uint8_t StartLinkLayer(const uint8_t* record) {
  uint32_t type = softmodem_record::Word(record, kLinkLayerTypeWord);
  SetWord(kTimerHandler, SlotWord(Slot::Idle));
  SetWord(kLinkLayerCommandHandler, SlotWord(Slot::Idle));
  int32_t started = CallSlot<LinkLayerInitRoutine>(Slot::LinkLayerInit, type, softmodem_record::Word(record, 2),
                                                   softmodem_record::Word(record, 3), softmodem_record::Word(record, 4),
                                                   SlotWord(Slot::SoftModemStatusHandler));
  if (started == 0) return 0;
  SetWord(kLinkLayerCommandHandler, SlotWord(Slot::LinkLayerCommandHandler));
  if (type == kLinkLayerLapm) SetWord(kTimerHandler, SlotWord(Slot::LinkLayerTimer));
  return 1;
}

// The monitor listens; a tone already going out keeps going.
uint8_t StartCallProgressMonitor(const uint8_t* record) {
  QuietReceive();
  NoPumpCommands();
  CallSlot<MonitorInitRoutine>(Slot::CallProgressMonitorInit, softmodem_record::Word(record, 1),
                               softmodem_record::Word(record, 2), softmodem_record::Word(record, 3),
                               SlotWord(Slot::SoftModemStatusHandler));
  SetWord(kRcvHandler, SlotWord(Slot::CallProgressMonitor));
  return 1;
}

// The record gives time, freq1, freq2, mag1, mag2.
uint8_t StartTone(const uint8_t* record) {
  QuietTransmit();
  NoPumpCommands();
  CallSlot<GeneratorInitRoutine>(Slot::CallProgressGeneratorInit, int32_t(softmodem_record::Word(record, 1)),
                                 softmodem_record::Word(record, 2), softmodem_record::Word(record, 4),
                                 softmodem_record::Word(record, 3), softmodem_record::Word(record, 5),
                                 SlotWord(Slot::SoftModemStatusHandler));
  SetWord(kXmtHandler, SlotWord(Slot::CallProgressGenerator));
  return 1;
}

uint8_t StartCallerID(const uint8_t* record, bool adsi) {
  uint32_t direction = softmodem_record::Word(record, 1);
  if (adsi) QuietReceive();
  QuietTransmit();
  NoPumpCommands();
  CallSlot<CallerIDInitRoutine>(Slot::CallerIDInit, direction, SlotWord(Slot::LinkLayerRx), SlotWord(Slot::LinkLayerTx),
                                SlotWord(Slot::LinkLayerStatusHandler));
  if (!adsi || direction == 1) {
    SetWord(kRcvHandler, SlotWord(Slot::FskRcv));
  } else {
    SetWord(kXmtHandler, SlotWord(Slot::FskXmt));
  }
  return 1;
}

// The dial string's address takes words 1 and 2 (high, then low), as every
// data address does on every host; the ten settings follow.
uint8_t Dial(const uint8_t* record) {
  QuietReceive();
  QuietTransmit();
  NoPumpCommands();
  uint64_t address = (uint64_t(softmodem_record::Word(record, 1)) << 32) | softmodem_record::Word(record, 2);
  uint32_t w[10];
  for (uint32_t i = 0; i < 10; ++i) w[i] = softmodem_record::Word(record, 3 + i);
  int32_t started = CallSlot<DialerInitRoutine>(Slot::DialerInit, reinterpret_cast<const char*>(uintptr_t(address)),
                                                w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                                                SlotWord(Slot::SoftModemStatusHandler));
  if (started == 0) return 0;
  SetWord(kRcvHandler, SlotWord(Slot::CallProgressMonitor));
  SetWord(kXmtHandler, SlotWord(Slot::CallProgressGenerator));
  return 1;
}

uint8_t StartCallingTone(const uint8_t* record) {
  QuietTransmit();
  NoPumpCommands();
  int32_t started = CallSlot<CallingToneInitRoutine>(Slot::CallingToneGeneratorInit, softmodem_record::Word(record, 1),
                                                     softmodem_record::Word(record, 2),
                                                     softmodem_record::Word(record, 3));
  if (started == 0) return 0;
  SetWord(kXmtHandler, SlotWord(Slot::CallProgressGenerator));
  return 1;
}

uint8_t RunCommand(const uint8_t* record) {
  uint32_t code = softmodem_record::Word(record, 0);
  uint32_t word1 = softmodem_record::Word(record, 1);
  switch (code) {
    case kStop:
      QuietReceive();
      QuietTransmit();
      SetWord(kTimerHandler, SlotWord(Slot::Idle));
      NoPumpCommands();
      return 1;
    case kStartFax:
      return StartFax(record);
    case kStartData:
      return StartData(record);
    case kStartLinkLayer:
      return StartLinkLayer(record);
    case kStartCallProgressMonitor:
      return StartCallProgressMonitor(record);
    case kStartTone:
      return StartTone(record);
    case kStartCallerID:
      return StartCallerID(record, false);
    case kStartADSI:
      return StartCallerID(record, true);
    case kDial:
      return Dial(record);
    case kStartCallingTone:
      return StartCallingTone(record);
    case kStopReceive:
      QuietReceive();
      NoPumpCommands();
      return 1;
    case kStopTransmit:
      QuietTransmit();
      NoPumpCommands();
      return 1;
    case kSetStatusHandler:
      SetHandler(kStatusHandler, word1, Slot::Idle);
      return 1;
    case kSetEyeHandler:
      SetHandler(kEyeHandler, word1, Slot::Idle);
      return 1;
    case kSetLogHandler:
      SetHandler(kLogHandler, word1, Slot::Idle);
      return 1;
    case kSetXmtGain:
      SetWord(kXmtGain, word1);
      return 1;
    case kSetHybridDelay:
      SetWord(kHybridDelayQ4ms, word1);
      return 1;
    case kSetAuxRxDataHandler:
      SetHandler(kAuxRxDataHandler, word1, Slot::Idle);
      return 1;
    case kSetAuxTxDataHandler:
      SetHandler(kAuxTxDataHandler, word1, Slot::IdleAuxTxDataHandler);
      return 1;
    default:
      // The forwarded codes.
      return Forward(record);
  }
}

// Before the client has given a block there is nothing to work on: the
// entry points then do nothing and answer failure.
bool HaveBlock() { return StoredSoftModemBlock() != nullptr; }

uint8_t* BlockForReading() { return CurrentSoftModemBlock() != nullptr ? CurrentSoftModemBlock() : StoredSoftModemBlock(); }

// Reads one main-state word of the block outside any entry.
int32_t PeekWord(uint32_t offset) {
  if (BlockForReading() == nullptr) return 0;
  const uint8_t* p = BlockForReading() + offset;
  return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}
}  // namespace

uint32_t SoftModemGetMemorySize() { return kBlockSize; }

void SoftModemSetMemoryPtr(uint8_t* block) {
  InstallSoftModemRoutines(SoftModemRoutineTable(), softmodem_routines::kRoutineCount + 1);
  SetStoredSoftModemBlock(block);
}

uint8_t* SoftModemGetMemoryPtr() { return StoredSoftModemBlock(); }

void SoftModemInit() {
  if (!HaveBlock()) return;
  SoftModemEntry entry;
  const uint8_t* patches = SoftModemPatchTable();
  for (uint32_t i = 0; i < kSlotTableBytes; ++i) SetByte(kSlotTable + i, patches[i]);
  SetWord(kRcvPower, 0);
  SetWord(kDcOffset, 0);
  SetWord(kXmtGain, 4096);
  SetWord(kHybridDelayQ4ms, 0);
  uint32_t idle = SlotWord(Slot::Idle);
  for (uint32_t field : {kRcvHandler, kAuxRxDataHandler, kTimerHandler, kLinkLayerCommandHandler,
                         kDataPumpCommandHandler, kStatusHandler, kEyeHandler, kLogHandler}) {
    SetWord(field, idle);
  }
  QuietTransmit();
  SetWord(kAuxTxDataHandler, SlotWord(Slot::IdleAuxTxDataHandler));
  CallSlot<LinkLayerInitRoutine>(Slot::LinkLayerInit, 0u, 0u, 0u, 0u, SlotWord(Slot::SoftModemStatusHandler));
}

void SoftModemLineHandler(uint32_t count, int16_t* rcvSamples, int16_t* xmtSamples) {
  if (!HaveBlock()) return;
  SoftModemEntry entry;
  int32_t power = CallSlot<PowerRoutine>(Slot::BlockPower, count, static_cast<const int16_t*>(rcvSamples));
  int32_t rcvPower = SignedWord(kRcvPower);
  SetWord(kRcvPower, uint32_t(Wrap32(int64_t(rcvPower) + (power >> 6) - (rcvPower >> 2))));
  int32_t sum = CallSlot<PowerRoutine>(Slot::BlockSum, count, static_cast<const int16_t*>(rcvSamples));
  int32_t mean = count != 0 ? sum / int32_t(count) : 0;
  int32_t dc = SignedWord(kDcOffset);
  int32_t target = int32_t(uint32_t(mean) << 16);
  dc = Wrap32(int64_t(dc) + (Wrap32(int64_t(target) - dc) >> 6));
  SetWord(kDcOffset, uint32_t(dc));
  int16_t removal = Low16(Wrap32(-int64_t(dc)) >> 16);
  CallSlot<OffsetRoutine>(Slot::BlockShortOffset, count, removal, static_cast<const int16_t*>(rcvSamples), rcvSamples);
  CallRoutine<SampleHandler>(Word(kRcvHandler), count, rcvSamples);
  CallRoutine<SampleHandler>(Word(kXmtHandler), count, xmtSamples);
  int16_t gain = int16_t(uint16_t(Word(kXmtGain)));
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, count, gain, 12u, static_cast<const int16_t*>(xmtSamples), xmtSamples);
  CallRoutine<TimerHandler>(Word(kTimerHandler), count);
}

uint8_t SoftModemCommandHandler(const uint8_t* record) {
  if (!HaveBlock() || record == nullptr) return 0;
  SoftModemEntry entry;
  return RunCommand(record);
}

int32_t SoftModemWrite(int32_t count, const uint8_t* bytes) {
  if (!HaveBlock()) return -1;
  SoftModemEntry entry;
  return CallSlot<WriteRoutine>(Slot::LinkLayerWrite, count, bytes);
}

int32_t SoftModemRead(int32_t count, uint8_t* bytes) {
  if (!HaveBlock()) return -1;
  SoftModemEntry entry;
  return CallSlot<ReadRoutine>(Slot::LinkLayerRead, count, bytes);
}

int32_t SoftModemWriteFrame(int32_t length, const uint8_t* bytes) {
  if (!HaveBlock()) return -1;
  SoftModemEntry entry;
  return CallSlot<WriteRoutine>(Slot::LinkLayerWriteFrame, length, bytes);
}

int32_t SoftModemReadFrame(int32_t maxLength, uint8_t* bytes) {
  if (!HaveBlock()) return -1;
  SoftModemEntry entry;
  return CallSlot<ReadRoutine>(Slot::LinkLayerReadFrame, maxLength, bytes);
}

int32_t SoftModemCountWritePending() {
  if (!HaveBlock()) return 0;
  SoftModemEntry entry;
  return CallSlot<CountRoutine>(Slot::LinkLayerCountWritePending);
}

int32_t SoftModemCountReadPending() {
  if (!HaveBlock()) return 0;
  SoftModemEntry entry;
  return CallSlot<CountRoutine>(Slot::LinkLayerCountReadPending);
}

void SoftModemWriteFlush() {
  if (!HaveBlock()) return;
  SoftModemEntry entry;
  CallSlot<void()>(Slot::LinkLayerWriteFlush);
}

void SoftModemReadFlush() {
  if (!HaveBlock()) return;
  SoftModemEntry entry;
  CallSlot<void()>(Slot::LinkLayerReadFlush);
}

int32_t SoftModemGetDCOffset() { return PeekWord(kDcOffset) >> 16; }
int32_t SoftModemGetRcvPower() { return PeekWord(kRcvPower); }

void SoftModemStatusHandler(const uint8_t* record) { CallRoutine<StatusHandler>(Word(kStatusHandler), record); }

int32_t SoftModemAuxTxDataHandler(int32_t count, uint8_t* bytes) {
  return CallRoutine<DataHandler>(Word(kAuxTxDataHandler), count, bytes);
}

int32_t SoftModemAuxRxDataHandler(int32_t count, uint8_t* bytes) {
  return CallRoutine<DataHandler>(Word(kAuxRxDataHandler), count, bytes);
}

int32_t IdleAuxTxDataHandler(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = 0;
  return count;
}
