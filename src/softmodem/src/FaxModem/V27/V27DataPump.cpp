/*
 * Runs the two directions of the V.27ter pump by calling its stages in order through slots. On
 * receive, the front end takes the line samples and the interpolator fills the delay line one pass
 * at a time; each pass goes through demodulation, decoding, data delivery, adaptation and control.
 * On transmit, points are encoded until the modulator has no more room, and then the block is
 * modulated. The mode setters hand one mode number to the stages that depend on it. The reports go
 * through the status handler word that the init stores, so the init comes first.
 */
#include "softmodem/src/FaxModem/V27/V27DataPump.h"

#include "softmodem/src/FaxModem/V27/V27Demodulator.h"
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
constexpr uint32_t kPointsPerFill = 8;
constexpr uint32_t kPassSamples = 16;  // T/2 samples: 8 symbols
constexpr uint32_t kMaxSymbols = 8;
constexpr int32_t kError = 32;

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

// One pass of 8 symbols through the demodulator, the decoder, the receive
// data stage and the control.
void ReceivePass() {
  uint32_t s = CallSlot<uint32_t(uint32_t)>(Slot::V27Demodulator, kPassSamples);
  // The clamp protects the two local arrays, which hold 8 points each.
  if (s > kMaxSymbols) s = kMaxSymbols;
  ComplexShort received[kMaxSymbols], ideal[kMaxSymbols];
  for (uint32_t i = 0; i < s; ++i) {
    received[i] = LoadComplex(kV27Received + 4 * i);
    ideal[i] = LoadComplex(kV27Ideal + 4 * i);
  }
  // The decoder works on local copies. The ideal points were loaded beforehand, so a slicer that
  // writes none leaves the previous ones in place.
  uint32_t b = CallSlot<uint32_t(uint32_t, const ComplexShort*, ComplexShort*, uint8_t*)>(
      Slot::V27Decoder, s, static_cast<const ComplexShort*>(received), static_cast<ComplexShort*>(ideal),
      Bytes(kV27RxBuffer));
  // This has to precede the update below, which forms its error from the ideal points in the
  // block.
  for (uint32_t i = 0; i < s; ++i) StoreComplex(kV27Ideal + 4 * i, ideal[i]);
  if (b > 0) CallSlot<void(uint32_t)>(Slot::V27RxData, b);
  CallSlot<void(uint32_t)>(Slot::V27DemodulatorUpdate, s);
  // The control runs last, so a mode it switches to applies from the next pass and not halfway
  // through this one.
  CallSlot<void(uint32_t)>(Slot::V27ControlRcv, s);
}
}  // namespace

void V27DataPumpInit(uint32_t, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler) {
  // Stored ahead of the stage inits, so a report made by one of them would already find this
  // call's handler.
  SetWord(kV27StatusHandler, statusHandler);
  uint32_t rates = softmodem_record::Word(capabilities, 1);
  CallSlot<void(uint32_t, uint32_t)>(Slot::V27TxDataInit, rates, txDataHandler);
  CallSlot<void(const uint8_t*)>(Slot::V27ControlXmtInit, capabilities);
  CallSlot<void(uint32_t)>(Slot::V27EncoderInit, rates);
  CallSlot<void(uint32_t)>(Slot::V27ModulatorInit, rates);
  CallSlot<void(const uint8_t*)>(Slot::V27ControlRcvInit, capabilities);
  CallSlot<void(uint32_t)>(Slot::V27FrontEndInit, rates);
  CallSlot<void(uint32_t)>(Slot::V27DemodulatorInit, rates);
  CallSlot<void(uint32_t)>(Slot::V27DecoderInit, rates);
  CallSlot<void(uint32_t, uint32_t)>(Slot::V27RxDataInit, rates, rxDataHandler);
}

void V27DataPumpRcv(uint32_t n, int16_t* samples) {
  CallSlot<void(uint32_t, const int16_t*)>(Slot::V27FrontEndRcv, n, static_cast<const int16_t*>(samples));
  // A delay line entry is a complex pair of 16-bit parts, hence 4 bytes per entry.
  uint32_t input = kV27DelayLine + 4 * v27_demodulator::kNewAt;
  // One block may yield no pass, one or several; a short answer ends the loop until more samples
  // arrive. Each full pass must be consumed before the next is asked for, because
  // V27DemodulatorUpdate shifts the line and so frees the entries at kNewAt.
  while (CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V27FrontEndInterpolator, kPassSamples, input) == kPassSamples) {
    ReceivePass();
  }
}

void V27DataPumpSetRxMode(uint32_t mode) {
  CallSlot<void(uint32_t)>(Slot::V27DemodulatorSetMode, mode);
  CallSlot<void(uint32_t)>(Slot::V27DecoderSetMode, mode);
  CallSlot<void(uint32_t)>(Slot::V27RxDataSetMode, mode);
}

void V27DataPumpXmt(uint32_t n, int16_t* out) {
  for (;;) {
    // The answer is both the test for room and the destination handed to the encoder; zero ends
    // the filling.
    uint32_t room = CallSlot<uint32_t(uint32_t)>(Slot::V27ModulatorInputPtr, kPointsPerFill);
    if (room == 0) break;
    // The control goes first in each fill, since its answer sets how many bytes are fetched and
    // encoded.
    uint32_t b = CallSlot<uint32_t(uint32_t)>(Slot::V27ControlXmt, kPointsPerFill);
    uint8_t* d = CallSlot<uint8_t*(uint32_t)>(Slot::V27TxData, b);
    CallSlot<uint32_t(uint32_t, uint8_t*, uint32_t)>(Slot::V27Encoder, b, d, room);
  }
  CallSlot<void(uint32_t, int16_t*)>(Slot::V27Modulator, n, out);
}

void V27DataPumpSetTxMode(uint32_t mode) {
  SetByte(kV27TxMode, uint8_t(mode));
  CallSlot<void(uint32_t)>(Slot::V27EncoderSetMode, mode);
  CallSlot<void(uint32_t)>(Slot::V27TxDataSetMode, mode);
}

void V27DataPumpReportStatus(int32_t code) { ReportStatusTo(Word(kV27StatusHandler), code); }

// Errors share the status handler with the other reports: the status code is kError and the error
// number travels as its value.
void V27DataPumpReportError(int32_t error) { ReportStatusTo(Word(kV27StatusHandler), kError, uint32_t(error)); }

void V27DataPumpReportTrainingProgress(int32_t progress) {
  ReportStatusTo(Word(kV27StatusHandler), softmodem_status::kTrainingProgress, uint32_t(progress));
}
