#include "softmodem/src/LinkLayer/V42bis/V42bis.h"

#include "softmodem/src/LinkLayer/V42bis/V42bisDecoder.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisEncoder.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace v42bis;

int32_t V42bisInit(uint32_t directions, uint32_t p1, uint32_t p2, uint32_t rxDataHandler,
                   uint32_t txDataHandler, uint32_t statusHandler) {
  // A proposal beyond the dictionaries (4096) is held to what they take.
  uint32_t n2 = p1 < kMinCodewords ? kMinCodewords : p1 > kMaxCodewords ? kMaxCodewords : p1;
  uint32_t n7 = p2 < kMinStringLength || p2 > kMaxStringLength ? kMinStringLength : p2;
  SetWord(kV42bisStatusHandler, statusHandler);
  SetWord(kV42bisRxDataHandler, rxDataHandler);
  SetWord(kV42bisTxDataHandler, txDataHandler);
  SetByte(kV42bisDirections, uint8_t(directions & 3));
  CallSlot<void(uint32_t, uint32_t, uint32_t)>(Slot::V42bisEncoderInit, n2, n7, txDataHandler);
  CallSlot<void(uint32_t, uint32_t, uint32_t)>(Slot::V42bisDecoderInit, n2, n7, rxDataHandler);
  SetWord(kV42bisTxPath, directions & kDirectionCompress ? SlotWord(Slot::V42bisEncoder) : txDataHandler);
  SetWord(kV42bisRxPath, directions & kDirectionDecompress ? SlotWord(Slot::V42bisDecoder) : rxDataHandler);
  return 1;
}

void V42bisReportStatus(uint32_t code) { ReportStatusTo(Word(kV42bisStatusHandler), kStatus, code); }

void V42bisReportError(uint32_t error) {
  ReportStatusTo(Word(kV42bisStatusHandler), kStatus, kStatusError, error);
}
