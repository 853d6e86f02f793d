#include "softmodem/src/FaxModem/V27/V27DataPump.h"

#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
constexpr uint32_t kPointsPerFill = 8;
constexpr int32_t kError = 32;
}  // namespace

void V27DataPumpInit(uint32_t, const uint8_t* capabilities, uint32_t, uint32_t txDataHandler,
                     uint32_t statusHandler) {
  SetWord(kV27StatusHandler, statusHandler);
  uint32_t rates = softmodem_record::Word(capabilities, 1);
  CallSlot<void(uint32_t, uint32_t)>(Slot::V27TxDataInit, rates, txDataHandler);
  CallSlot<void(const uint8_t*)>(Slot::V27ControlXmtInit, capabilities);
  CallSlot<void(uint32_t)>(Slot::V27EncoderInit, rates);
  CallSlot<void(uint32_t)>(Slot::V27ModulatorInit, rates);
}

void V27DataPumpXmt(uint32_t n, int16_t* out) {
  for (;;) {
    uint32_t room = CallSlot<uint32_t(uint32_t)>(Slot::V27ModulatorInputPtr, kPointsPerFill);
    if (room == 0) break;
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

void V27DataPumpReportError(int32_t error) { ReportStatusTo(Word(kV27StatusHandler), kError, uint32_t(error)); }

void V27DataPumpReportTrainingProgress(int32_t progress) {
  ReportStatusTo(Word(kV27StatusHandler), softmodem_status::kTrainingProgress, uint32_t(progress));
}
