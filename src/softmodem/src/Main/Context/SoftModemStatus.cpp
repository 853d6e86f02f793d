#include "softmodem/src/Main/Context/SoftModemStatus.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

void ReportStatusTo(uint32_t handler, int32_t code, uint32_t first, uint32_t second) {
  uint8_t record[softmodem_status::kRecordBytes] = {};
  softmodem_record::SetWord(record, 0, uint32_t(code));
  softmodem_record::SetWord(record, 1, first);
  softmodem_record::SetWord(record, 2, second);
  CallRoutine<StatusHandler>(handler, static_cast<const uint8_t*>(record));
}
