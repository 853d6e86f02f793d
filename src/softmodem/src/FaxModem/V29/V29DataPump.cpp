/*
 * Drives the V.29 chain one 48-sample block at a time and hands its reports to the status handler.
 * Transmitting runs straight from bytes to points to samples. Receiving lets the front end buffer
 * the samples, then takes passes of half-symbol samples until it yields none. Each pass is cut
 * into sub-blocks that go through demodulator, decoder, data, control and update in that order.
 * The steps hand results on through fields of the shared context block, so V29DataPumpInit has to
 * run first.
 */
#include "softmodem/src/FaxModem/V29/V29DataPump.h"

#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
constexpr int32_t kError = 32;
}  // namespace

void V29DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler) {
  SetWord(kV29StatusHandler, statusHandler);
  // Direction 1 means receive; every other value means transmit.
  if (direction == 1) {
    CallSlot<void(const uint8_t*)>(Slot::V29ControlRcvInit, capabilities);
    SetWord(kV29ProcessBlockSize, v29_receive::kPassSamples);
    SetWord(kV29RxDataHandler, rxDataHandler);
    return;
  }
  CallSlot<void(const uint8_t*)>(Slot::V29ControlXmtInit, capabilities);
  SetWord(kV29TxDataHandler, txDataHandler);
}

void V29DataPumpXmt(uint32_t n, int16_t* out) {
  uint32_t b = CallSlot<uint32_t(uint32_t)>(Slot::V29ControlXmtBytesNeeded, n);
  uint8_t* d = CallSlot<uint8_t*(uint32_t)>(Slot::V29TxData, b);
  uint32_t in = CallSlot<uint32_t()>(Slot::V29ModulatorInputPtr);
  uint32_t k = CallSlot<uint32_t(uint32_t, const uint8_t*, uint32_t)>(Slot::V29Encoder, b,
                                                                       static_cast<const uint8_t*>(d), in);
  CallSlot<uint32_t(uint32_t, int16_t*)>(Slot::V29Modulator, k, out);
  // Control hears of the k points only after they are modulated, so a mode it changes takes effect
  // from the next call.
  CallSlot<void(uint32_t)>(Slot::V29ControlXmt, k);
}

void V29DataPumpRcv(uint32_t n, int16_t* samples) {
  using namespace v29_receive;
  CallSlot<void(uint32_t, const int16_t*)>(Slot::V29FrontEndRcv, n, static_cast<const int16_t*>(samples));
  for (;;) {
    uint32_t in = CallSlot<uint32_t()>(Slot::V29DemodulatorInputPtr);
    uint32_t k = CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V29FrontEndInterpolator, 48u, in);
    if (k == 0) break;
    SetByte(kV29SkipRest, 0);
    for (uint32_t done = 0; done < k;) {
      // Read afresh for each sub-block, because the size can be changed between two of them.
      uint32_t m = Word(kV29ProcessBlockSize);
      uint32_t s = CallSlot<uint32_t(uint32_t)>(Slot::V29Demodulator, m);
      ComplexShort received[16], ideal[16];
      for (uint32_t i = 0; i < s && i < 16; ++i) {
        received[i] = {int16_t(Half(kV29Received + 4 * i)), int16_t(Half(kV29Received + 4 * i + 2))};
        ideal[i] = {int16_t(Half(kV29Ideal + 4 * i)), int16_t(Half(kV29Ideal + 4 * i + 2))};
      }
      uint32_t b = CallSlot<uint32_t(uint32_t, const ComplexShort*, ComplexShort*, uint8_t*)>(
          Slot::V29Decoder, s, static_cast<const ComplexShort*>(received), static_cast<ComplexShort*>(ideal),
          CallSlot<uint8_t*()>(Slot::V29RxDataInputPtr));
      // The update step reads the ideal points from the block, so the decoder's choices must be
      // written back before it runs.
      for (uint32_t i = 0; i < s && i < 16; ++i) {
        SetHalf(kV29Ideal + 4 * i, uint16_t(ideal[i].x));
        SetHalf(kV29Ideal + 4 * i + 2, uint16_t(ideal[i].y));
      }
      if (b > 0) CallSlot<void(uint32_t)>(Slot::V29RxData, b);
      CallSlot<void(uint32_t)>(Slot::V29ControlRcv, s);
      CallSlot<void(uint32_t)>(Slot::V29DemodulatorUpdate, s);
      if (Byte(kV29SkipRest) != 0) break;
      done += m;
    }
    CallSlot<void(uint32_t)>(Slot::V29DemodulatorShiftEqDelayLine, k);
  }
}

// A symbol is two half-symbol samples, so 8 symbols store 16 and 20 are held to 32. m must be at
// least 1, since the receive loop advances by this size.
void V29DataPumpSetDemodulatorProcessBlockSize(uint32_t m) { SetWord(kV29ProcessBlockSize, 2 * (m < 16 ? m : 16)); }

void V29DataPumpSkipRemainingRcvBlock() { SetByte(kV29SkipRest, 1); }

void V29DataPumpReportStatus(int32_t code) { ReportStatusTo(Word(kV29StatusHandler), code); }

void V29DataPumpReportError(int32_t error) { ReportStatusTo(Word(kV29StatusHandler), kError, uint32_t(error)); }

void V29DataPumpReportTrainingProgress(int32_t progress) {
  ReportStatusTo(Word(kV29StatusHandler), softmodem_status::kTrainingProgress, uint32_t(progress));
}
