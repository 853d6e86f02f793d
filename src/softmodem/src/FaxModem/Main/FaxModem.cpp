#include "softmodem/src/FaxModem/Main/FaxModem.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace fax_modem;

namespace {
using FskInit = void(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rx, uint32_t tx,
                     uint32_t status, uint32_t fastLock);
using PumpInit = void(uint32_t direction, const uint8_t* capabilities, uint32_t rx, uint32_t tx, uint32_t status);

constexpr uint32_t kCapabilitiesBytes = 20;
constexpr uint32_t kDataRatesOffset = 4;
// The FSK pump's sides: the calling modem listens on channel 2, the
// answering modem sends it.
constexpr uint32_t kFskCalling = 0;
constexpr uint32_t kFskAnswering = 1;

void SetDataRates(uint32_t rates) { SetWord(kFaxCapabilities + kDataRatesOffset, rates); }

const uint8_t* Capabilities() { return Bytes(kFaxCapabilities); }

int32_t StartV21(bool receive, uint32_t rx, uint32_t tx, uint32_t status) {
  ReportStatusTo(status, softmodem_status::kModulation, kV21Channel2);
  SetDataRates(kRate300);
  SetWord(receive ? kFaxRcvHandler : kFaxXmtHandler, SlotWord(receive ? Slot::FskRcv : Slot::FskXmt));
  CallSlot<FskInit>(Slot::FskDataPumpInit, receive ? kFskCalling : kFskAnswering, kV21Channel2, Capabilities(), rx,
                    tx, status, 1u);
  ReportStatusTo(status, receive ? softmodem_status::kReceiveRate : softmodem_status::kTransmitRate, kRate300);
  ReportStatusTo(status, receive ? softmodem_status::kReceiverInData : softmodem_status::kTransmitterInData);
  return 1;
}

int32_t StartV27(uint32_t direction, uint32_t rate, uint32_t rx, uint32_t tx, uint32_t status) {
  bool receive = direction == kReceive;
  ReportStatusTo(status, softmodem_status::kModulation, kV27ter);
  SetDataRates(rate);
  if (receive) {
    SetWord(kFaxRcvHandler, SlotWord(Slot::V27DataPumpRcv));
  } else {
    SetWord(kFaxXmtHandler, SlotWord(Slot::V27DataPumpXmt));
  }
  CallSlot<PumpInit>(Slot::V27DataPumpInit, direction, Capabilities(), rx, tx, status);
  ReportStatusTo(status, receive ? softmodem_status::kReceiveRate : softmodem_status::kTransmitRate, rate);
  return 1;
}
int32_t StartV29(uint32_t rate, uint32_t tx, uint32_t status) {
  ReportStatusTo(status, softmodem_status::kModulation, kV29);
  SetDataRates(rate);
  SetWord(kFaxXmtHandler, SlotWord(Slot::V29DataPumpXmt));
  CallSlot<PumpInit>(Slot::V29DataPumpInit, 0u, Capabilities(), 0u, tx, status);
  ReportStatusTo(status, softmodem_status::kTransmitRate, rate);
  return 1;
}
}  // namespace

uint32_t fax_modem::ChosenRate(uint32_t modulation, uint32_t dataRates) {
  switch (modulation) {
    case kV21Channel2:
      return kRate300;
    case kV27ter:
      if ((dataRates & kRate4800) != 0) return kRate4800;
      return dataRates == kRate2400 ? kRate2400 : 0;
    case kV29:
      if ((dataRates & kRate9600) != 0) return kRate9600;
      if ((dataRates & kRate7200) != 0) return kRate7200;
      return dataRates == kRate4800 ? kRate4800 : 0;
    default:
      return 0;
  }
}

int32_t FaxModemInit(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rxDataHandler,
                     uint32_t txDataHandler, uint32_t statusHandler) {
  SetWord(kFaxRcvHandler, SlotWord(Slot::Idle));
  SetWord(kFaxXmtHandler, SlotWord(Slot::BlockShortClear));
  for (uint32_t i = 0; i < kCapabilitiesBytes; ++i) SetByte(kFaxCapabilities + i, capabilities[i]);
  uint32_t rate = ChosenRate(modulation, softmodem_record::Word(capabilities, 1));
  if (rate == 0) return 0;
  if (modulation == kV21Channel2) {
    return StartV21(direction == kReceive, rxDataHandler, txDataHandler, statusHandler);
  }
  if (modulation == kV27ter) return StartV27(direction, rate, rxDataHandler, txDataHandler, statusHandler);
  // The V.29 receiver is not contained yet: a receiving V.29 phase is
  // refused like an unknown modulation, before anything is reported.
  if (direction == kReceive) return 0;
  return StartV29(rate, txDataHandler, statusHandler);
}

void FaxModemRcv(uint32_t n, int16_t* samples) { CallRoutine<void(uint32_t, int16_t*)>(Word(kFaxRcvHandler), n, samples); }

void FaxModemXmt(uint32_t n, int16_t* out) { CallRoutine<void(uint32_t, int16_t*)>(Word(kFaxXmtHandler), n, out); }
