#include "softmodem/src/FaxModem/V29/V29DataPump.h"

#include "softmodem/src/FaxModem/V29/V29Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
constexpr int32_t kError = 32;
}  // namespace

void V29DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t, uint32_t txDataHandler,
                     uint32_t statusHandler) {
  SetWord(kV29StatusHandler, statusHandler);
  if (direction == 1) return;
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
  CallSlot<void(uint32_t)>(Slot::V29ControlXmt, k);
}

void V29DataPumpReportStatus(int32_t code) { ReportStatusTo(Word(kV29StatusHandler), code); }

void V29DataPumpReportError(int32_t error) { ReportStatusTo(Word(kV29StatusHandler), kError, uint32_t(error)); }

void V29DataPumpReportTrainingProgress(int32_t progress) {
  ReportStatusTo(Word(kV29StatusHandler), softmodem_status::kTrainingProgress, uint32_t(progress));
}
