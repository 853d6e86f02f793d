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
void V32DataPumpReportRateSignal(uint32_t kind, uint32_t word) {
  ReportStatusTo(Handler(), softmodem_status::kTrainingProgress, kind, word);
}
void V32DataPumpReportConnectionInfo(uint32_t kind, uint32_t value) {
  ReportStatusTo(Handler(), kConnectionInfo, kind, value);
}
