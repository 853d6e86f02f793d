/*
 * Picks the pump and rate for one fax phase, points the receive or the transmit handler word at
 * that pump's sample routine and runs the pump's init. FaxModemInit resets both handler words,
 * copies the capabilities into the block and asks ChosenRate for a rate; a nonzero answer leads to
 * StartV21 or StartPump. These narrow the copied rates to the chosen one before the pump's init
 * reads them. FaxModemRcv and FaxModemXmt just call through the handler words, so FaxModemInit has
 * to run before either.
 */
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

// Overwrites the allowed rates in the copy, not in the caller's record. It has to come before the
// pump's init, which takes its rate from this same copy.
void SetDataRates(uint32_t rates) { SetWord(kFaxCapabilities + kDataRatesOffset, rates); }

const uint8_t* Capabilities() { return Bytes(kFaxCapabilities); }

int32_t StartV21(bool receive, uint32_t rx, uint32_t tx, uint32_t status) {
  ReportStatusTo(status, softmodem_status::kModulation, kV21Channel2);
  SetDataRates(kRate300);
  SetWord(receive ? kFaxRcvHandler : kFaxXmtHandler, SlotWord(receive ? Slot::FskRcv : Slot::FskXmt));
  CallSlot<FskInit>(Slot::FskDataPumpInit, receive ? kFskCalling : kFskAnswering, kV21Channel2, Capabilities(), rx,
                    tx, status, 1u);
  ReportStatusTo(status, receive ? softmodem_status::kReceiveRate : softmodem_status::kTransmitRate, kRate300);
  // Data state is reported straight after the init here, whereas StartPump stops at the rate
  // report.
  ReportStatusTo(status, receive ? softmodem_status::kReceiverInData : softmodem_status::kTransmitterInData);
  return 1;
}

int32_t StartPump(uint32_t direction, uint32_t modulation, uint32_t rate, uint32_t rx, uint32_t tx,
                  uint32_t status) {
  bool receive = direction == kReceive;
  // Anything that is not V.27ter is taken as V.29 from here on. That holds because FaxModemInit
  // has already turned away unknown codes through ChosenRate and sent V.21 to StartV21.
  bool v27 = modulation == kV27ter;
  ReportStatusTo(status, softmodem_status::kModulation, modulation);
  SetDataRates(rate);
  if (receive) {
    SetWord(kFaxRcvHandler, SlotWord(v27 ? Slot::V27DataPumpRcv : Slot::V29DataPumpRcv));
  } else {
    SetWord(kFaxXmtHandler, SlotWord(v27 ? Slot::V27DataPumpXmt : Slot::V29DataPumpXmt));
  }
  CallSlot<PumpInit>(v27 ? Slot::V27DataPumpInit : Slot::V29DataPumpInit, direction, Capabilities(), rx, tx, status);
  ReportStatusTo(status, receive ? softmodem_status::kReceiveRate : softmodem_status::kTransmitRate, rate);
  return 1;
}
}  // namespace

// Tests the rates from the highest down. The lowest rate of V.27ter and V.29 is compared for
// equality, so it is chosen only when no other bit is set: V.29 with 0xC0 gives 7200, with 0x40
// gives 4800 and with 0x60 gives 0. V.21 ignores the rate bits.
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
  // Both words are reset before the rate check, so a refused start cannot leave the pump of an
  // earlier phase running. A successful start replaces just the word of its own direction.
  SetWord(kFaxRcvHandler, SlotWord(Slot::Idle));
  SetWord(kFaxXmtHandler, SlotWord(Slot::BlockShortClear));
  for (uint32_t i = 0; i < kCapabilitiesBytes; ++i) SetByte(kFaxCapabilities + i, capabilities[i]);
  uint32_t rate = ChosenRate(modulation, softmodem_record::Word(capabilities, 1));
  if (rate == 0) return 0;
  if (modulation == kV21Channel2) {
    return StartV21(direction == kReceive, rxDataHandler, txDataHandler, statusHandler);
  }
  return StartPump(direction, modulation, rate, rxDataHandler, txDataHandler, statusHandler);
}

void FaxModemRcv(uint32_t n, int16_t* samples) { CallRoutine<void(uint32_t, int16_t*)>(Word(kFaxRcvHandler), n, samples); }

void FaxModemXmt(uint32_t n, int16_t* out) { CallRoutine<void(uint32_t, int16_t*)>(Word(kFaxXmtHandler), n, out); }
