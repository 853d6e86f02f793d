/*
 * Drives the receive and transmit chains of the pump block by block and passes its reports to the
 * data modem's status handler. On receive, the front end's samples are interpolated, demodulated,
 * decoded and searched for data or rate words before the control runs and the demodulator adapts.
 * On transmit, the control sets the amount of data, which is then encoded, filtered and handed to
 * the front end. Stages are reached through slots and share their state in the modem's block, so
 * V32DataPumpInit has to run before either chain.
 */
#include "softmodem/src/DataModem/V32/V32DataPump.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
constexpr int32_t kError = 32;
constexpr int32_t kConnectionInfo = 65;
// Rates 4 to 11.
constexpr uint32_t kDataRateBits[] = {0x40, 0x100, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};

uint32_t Handler() { return Word(kV32StatusHandler); }
uint32_t Bit(uint32_t rate) { return CallSlot<uint32_t(uint32_t)>(Slot::V32DataPumpConvertRate, rate); }
}  // namespace

uint32_t V32DataPumpConvertRate(uint32_t rate) {
  // The range check guards the table index. Code 7 reads entry 3 and gives 0x100, as code 5 does,
  // so the result tells the speed and not which of the two codes is in use.
  if (rate < v32::kRate4800 || rate > v32::kRate19200) return 0;
  return kDataRateBits[rate - v32::kRate4800];
}

void V32DataPumpReportStatus(int32_t code) { ReportStatusTo(Handler(), code); }
void V32DataPumpReportError(uint32_t error) { ReportStatusTo(Handler(), kError, error); }
void V32DataPumpReportTxRate(uint32_t rate) { ReportStatusTo(Handler(), softmodem_status::kTransmitRate, Bit(rate)); }
void V32DataPumpReportRxRate(uint32_t rate) { ReportStatusTo(Handler(), softmodem_status::kReceiveRate, Bit(rate)); }
void V32DataPumpReportTrainingProgress(uint32_t step) {
  ReportStatusTo(Handler(), softmodem_status::kTrainingProgress, step);
}
// Uses the same status as the training progress with the word as an extra value, so the kinds must
// stay distinct from the progress steps.
void V32DataPumpReportRateSignal(uint32_t kind, uint32_t word) {
  ReportStatusTo(Handler(), softmodem_status::kTrainingProgress, kind, word);
}
void V32DataPumpReportConnectionInfo(uint32_t kind, uint32_t value) {
  ReportStatusTo(Handler(), kConnectionInfo, kind, value);
}

namespace {
// 48 samples at 7200 a second are 16 symbols at 2400 a second, the most the decoder takes in one
// call.
constexpr uint32_t kMaxBlock = 48;
constexpr uint32_t kThresholdAdjustWord = 4;

void Call(Slot slot, uint32_t a) { CallSlot<void(uint32_t)>(slot, a); }
}  // namespace

void V32DataPumpInit(uint32_t role, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler, uint32_t hybridDelayQ4ms) {
  SetWord(kV32StatusHandler, statusHandler);
  SetWord(kV32RxDataHandler, rxDataHandler);
  SetWord(kV32TxDataHandler, txDataHandler);
  Call(Slot::V32EncoderInit, role);
  Call(Slot::V32DecoderInit, role);
  // The filter starts from silent points, so nothing from an earlier connection is sent.
  for (uint32_t i = 0; i < kV32ModulatorSlotCount; ++i) SetWord(kV32ModulatorSlots + 4 * i, 0);
  CallSlot<void(uint32_t, uint32_t)>(Slot::V32DemodulatorInit, role,
                                     softmodem_record::Word(capabilities, kThresholdAdjustWord) & 0xFFFF);
  // Converts 1/16 ms to samples at 7200 a second: 160, which is 10 ms, gives 72. The product is
  // formed in 64 bits, since 32 bits would overflow from 596524 up.
  uint32_t delay = uint32_t((uint64_t(hybridDelayQ4ms) * 7200) / 16000);
  CallSlot<void(uint32_t, uint32_t)>(Slot::V32FrontEndInit, role, delay);
  CallSlot<void()>(Slot::V32TxDataInit);
  CallSlot<void()>(Slot::V32RxDataInit);
  // The control comes last, after the stages it drives have been given their starting state.
  CallSlot<void(uint32_t, const uint8_t*, uint32_t)>(Slot::V32ControlInit, role, capabilities, delay);
}

void V32DataPumpRcv(uint32_t n, int16_t* samples) {
  // Samples beyond 48 are dropped, so callers must hand over longer input in pieces.
  if (n > kMaxBlock) n = kMaxBlock;
  CallSlot<void(uint32_t, const int16_t*)>(Slot::V32FrontEndRcv, n, static_cast<const int16_t*>(samples));
  int16_t received[kMaxBlock], near[kMaxBlock], far[kMaxBlock];
  // The loop runs until the interpolator answers 0, so one call may process no block, one or
  // several.
  while (CallSlot<uint32_t(uint32_t, int16_t*, int16_t*, int16_t*)>(Slot::V32FrontEndInterpolator, kMaxBlock,
                                                                     static_cast<int16_t*>(received),
                                                                     static_cast<int16_t*>(near),
                                                                     static_cast<int16_t*>(far)) != 0) {
    // Each interpolated block goes behind the samples the demodulator holds.
    StoreShorts(kV32RxHistory + 2 * kV32DemodHeld, kMaxBlock, received);
    // The echo histories take the same offset as the received samples, which keeps the three
    // aligned sample by sample.
    StoreShorts(kV32NearHistory + 2 * kV32DemodHeld, kMaxBlock, near);
    StoreShorts(kV32FarHistory + 2 * kV32DemodHeld, kMaxBlock, far);
    uint32_t m = CallSlot<uint32_t(uint32_t)>(Slot::V32Demodulator, kMaxBlock);
    // Holds the largest result: 16 symbols of 8 bits at the top rate are 128 bits, or 16 bytes.
    uint8_t bytes[16];
    uint32_t b = CallSlot<uint32_t(uint32_t, uint32_t, uint32_t, uint8_t*)>(Slot::V32Decoder, m, kV32Soft,
                                                                            kV32Decisions, static_cast<uint8_t*>(bytes));
    if (b > 0) CallSlot<void(uint32_t, const uint8_t*)>(Slot::V32RxData, b, static_cast<const uint8_t*>(bytes));
    // The control runs after the rate word search, so it sees an R or E from this very block, and
    // before the update, so its switches already apply there.
    Call(Slot::V32ControlRcv, kMaxBlock);
    Call(Slot::V32DemodulatorUpdate, m);
  }
}

void V32DataPumpXmt(uint32_t n, int16_t* out) {
  if (n > kMaxBlock) n = kMaxBlock;
  // The control goes first because it may change state, rate or pattern, and because it sets how
  // many bytes these n samples need.
  uint32_t bytes = CallSlot<uint32_t(uint32_t)>(Slot::V32ControlXmt, n);
  uint8_t* data = CallSlot<uint8_t*(uint32_t)>(Slot::V32TxData, bytes);
  constexpr uint32_t kNewPoints = kV32ModulatorSlots + 4 * kV32ModulatorKept;
  // The new points go behind the kV32ModulatorKept older ones, which the filter needs to continue
  // without a break between blocks.
  uint32_t k = CallSlot<uint32_t(uint32_t, const uint8_t*, uint32_t)>(Slot::V32Encoder, bytes,
                                                                      static_cast<const uint8_t*>(data), kNewPoints);
  uint32_t written = CallSlot<uint32_t(uint32_t, uint32_t, uint32_t)>(
      Slot::V32ModulatorFIR, k, kV32ModulatorSlots, CallSlot<uint32_t()>(Slot::V32FrontEndXmtBufferPtr));
  // What the symbols did not fill is silent.
  uint32_t at = CallSlot<uint32_t()>(Slot::V32FrontEndXmtBufferPtr);
  // Without this fill, the front end would send whatever the buffer held from earlier blocks.
  for (uint32_t i = written; i < n; ++i) SetHalf(at + 2 * i, 0);
  CallSlot<void(uint32_t, int16_t*)>(Slot::V32FrontEndXmt, n, out);
}

void V32DataPumpSetTxRate(uint32_t rate) { Call(Slot::V32EncoderSetRate, rate); }

// Both stages must change together, or the decoder would slice points that the demodulator
// prepares for another rate.
void V32DataPumpSetRxRate(uint32_t rate) {
  Call(Slot::V32DemodulatorSetRate, rate);
  Call(Slot::V32DecoderSetRate, rate);
}
