/*
 * Chooses the modulation and routes samples, status and commands between the client and the pump
 * in use. DataModemInit stores the handlers and the capabilities, then either starts the automoder
 * or installs the first modulation allowed. Installing initialises a pump and then points the
 * receive and transmit words at it; DataModemRcv and DataModemXmt merely call through these words.
 * A pump's status records come back to DataModemStatusHandler, which forwards them and acts on the
 * training codes that end automoding or ask for another modulation.
 */
#include "softmodem/src/DataModem/Main/DataModem.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace data_modem;

namespace {
using ModulationRoutine = void(uint32_t modulation);
using FskInit = void(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rx, uint32_t tx,
                     uint32_t status, uint32_t fastLock);

// A request that keeps none of these after the rate check makes DataModemInit return 0; kBell202
// is not among them.
constexpr uint32_t kAnyPump = kV25 | kV21 | kV22 | kV23 | kV32 | kHighSpeed;
// Without automoding the first of these that is allowed is installed.
constexpr uint32_t kInstallOrder[] = {kHighSpeed, kV32, kV22, kV21, kV23};

void Report(int32_t code, uint32_t first = 0) { ReportStatusTo(Word(kDmStatusHandler), code, first); }

// Both words change together, so that one pump serves both directions.
void SetPump(Slot rcv, Slot xmt) {
  SetWord(kDmPumpRcv, SlotWord(rcv));
  SetWord(kDmPumpXmt, SlotWord(xmt));
}

void InstallFsk(uint32_t modulation, uint32_t fastLock) {
  // Data passes straight between the pump and the client's handlers, but status goes by way of
  // DataModemStatusHandler. The pump is initialised before SetPump lets blocks reach it.
  CallSlot<FskInit>(Slot::FskDataPumpInit, Word(kDmDirection), modulation,
                    static_cast<const uint8_t*>(Bytes(kDmPumpCapabilities)), Word(kDmRxDataHandler),
                    Word(kDmTxDataHandler), SlotWord(Slot::DataModemStatusHandler), fastLock);
  SetPump(Slot::FskRcv, Slot::FskXmt);
}

void InstallV22() {
  CallSlot<void(uint32_t, const uint8_t*, uint32_t, uint32_t, uint32_t)>(
      Slot::V22DataPumpInit, Word(kDmDirection), static_cast<const uint8_t*>(Bytes(kDmPumpCapabilities)),
      Word(kDmRxDataHandler), Word(kDmTxDataHandler), SlotWord(Slot::DataModemStatusHandler));
  SetPump(Slot::V22DataPumpRcv, Slot::V22DataPumpXmt);
}

void InstallV32() {
  CallSlot<void(uint32_t, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)>(
      Slot::V32DataPumpInit, Word(kDmDirection), static_cast<const uint8_t*>(Bytes(kDmPumpCapabilities)),
      Word(kDmRxDataHandler), Word(kDmTxDataHandler), SlotWord(Slot::DataModemStatusHandler),
      Word(kDmHybridDelayQ4ms));
  // Only this pump is given the hybrid delay.
  SetPump(Slot::V32DataPumpRcv, Slot::V32DataPumpXmt);
}
}  // namespace

uint32_t data_modem::CheckedModulations(uint32_t modulations, uint32_t dataRates) {
  // Each test drops a modulation when none of its rates is offered. A mask of 0x14, 300 and 1200
  // bit/s, keeps V.21 and V.22 and drops V.32 and high speed.
  if ((dataRates & 0x1FFE0) == 0) modulations &= ~kHighSpeed;
  if ((dataRates & 0x1FC0) == 0) modulations &= ~kV32;
  if ((dataRates & 0x30) == 0) modulations &= ~kV22;
  if ((dataRates & kRate300) == 0) modulations &= ~kV21;
  return modulations;
}

int32_t DataModemInit(uint32_t direction, uint32_t modulations, const uint8_t* capabilities, uint32_t rxDataHandler,
                      uint32_t txDataHandler, uint32_t statusHandler, uint32_t hybridDelayQ4ms) {
  SetWord(kDmDirection, direction);
  // The record is copied because pumps are installed later too, by the status handler, when the
  // client's record may be gone. It must hold all 20 bytes.
  for (uint32_t i = 0; i < kCapabilitiesBytes; ++i) SetByte(kDmPumpCapabilities + i, capabilities[i]);
  SetWord(kDmRxDataHandler, rxDataHandler);
  SetWord(kDmTxDataHandler, txDataHandler);
  SetWord(kDmStatusHandler, statusHandler);
  SetWord(kDmHybridDelayQ4ms, hybridDelayQ4ms);
  SetWord(kDmPumpCommandHandler, SlotWord(Slot::Idle));
  uint32_t checked = CheckedModulations(modulations, softmodem_record::Word(capabilities, kDataRatesWord));
  SetWord(kDmModulations, checked);
  if ((checked & kAnyPump) == 0) return 0;
  // Until something is installed, received blocks go to the idle routine and transmitted ones are
  // cleared.
  SetPump(Slot::Idle, Slot::BlockShortClear);
  SetWord(kDmModulation, 0);
  bool automoding = (softmodem_record::Word(capabilities, kFeaturesWord) & kFeatureAutomoding) != 0;
  SetByte(kDmAutomoding, automoding ? 1 : 0);
  if (automoding) {
    // The automoder offers only what the rate check left.
    if ((checked & kHighSpeed) != 0) CallSlot<ModulationRoutine>(Slot::DataModemInstallModulation, kHighSpeed);
    // Modulation reports then come through the status handler, once a change of modulation is
    // announced.
    CallSlot<void(uint32_t, uint32_t)>(Slot::AutomoderInit, direction, checked);
    return 1;
  }
  // A mask holding only the answer tone matches none of these and falls through to 0.
  for (uint32_t modulation : kInstallOrder) {
    if ((checked & modulation) == 0) continue;
    CallSlot<ModulationRoutine>(Slot::DataModemInstallModulation, modulation);
    // Reported after the install, which is what sets kDmModulation.
    CallSlot<ModulationRoutine>(Slot::DataModemReportModulation, Word(kDmModulation));
    return 1;
  }
  return 0;
}

void DataModemRcv(uint32_t n, int16_t* samples) {
  // Runs before the pump on the same samples. The pump word is read afterwards, so a pump
  // installed during this call already gets this block.
  if (Byte(kDmAutomoding) != 0) CallSlot<void(uint32_t, const int16_t*)>(Slot::Automoder, n, static_cast<const int16_t*>(samples));
  CallRoutine<SampleHandler>(Word(kDmPumpRcv), n, samples);
}

void DataModemXmt(uint32_t n, int16_t* samples) { CallRoutine<SampleHandler>(Word(kDmPumpXmt), n, samples); }

void DataModemInstallModulation(uint32_t modulation) {
  SetWord(kDmModulation, modulation);
  // Drops the previous pump's command handler before the new pump is set up.
  SetWord(kDmPumpCommandHandler, SlotWord(Slot::Idle));
  switch (modulation) {
    case kV25:
      CallSlot<void()>(Slot::V25GeneratorInit);
      SetPump(Slot::Idle, Slot::V25Generator);
      break;
    case kV21:
      // The 1 is fast lock: on V.21 every accepted transition corrects the bit clock in full, on
      // V.23 the corrections shrink as it settles.
      InstallFsk(kV21, 1);
      break;
    case kV23:
      InstallFsk(kV23, 0);
      break;
    case kV22:
      InstallV22();
      break;
    case kV32:
      InstallV32();
      break;
    default:
      // The high-speed modulation has no pump in this modem: the line
      // stays quiet.
      SetPump(Slot::Idle, Slot::BlockShortClear);
      break;
  }
}

void DataModemStatusHandler(const uint8_t* record) {
  // The client sees the record first, before a change of pump can cause further reports.
  CallRoutine<StatusHandler>(Word(kDmStatusHandler), record);
  if (int32_t(softmodem_record::Word(record, 0)) != softmodem_status::kTrainingProgress) return;
  uint32_t code = softmodem_record::Word(record, 1);
  if (code == kTrainingAutomodingDone1 || code == kTrainingAutomodingDone2) {
    CallSlot<void()>(Slot::DataModemDisableAutomoding);
  } else if (code == kTrainingChangeModulation) {
    uint32_t modulation = softmodem_record::Word(record, 2);
    // A change to modulation 0 means that no common one was found, and is reported as a
    // clear-down.
    if (modulation == 0) {
      CallSlot<void()>(Slot::DataModemReportClearDown);
      return;
    }
    // Reported before the install, so the client knows the modulation before the new pump's own
    // status arrives. High speed is reported but not installed here.
    CallSlot<ModulationRoutine>(Slot::DataModemReportModulation, modulation);
    if (modulation != kHighSpeed) CallSlot<ModulationRoutine>(Slot::DataModemInstallModulation, modulation);
  }
}

void DataModemDisableAutomoding() { SetByte(kDmAutomoding, 0); }

void DataModemReportModulation(uint32_t modulation) {
  Report(softmodem_status::kModulation, modulation);
  bool answering = Word(kDmDirection) == 1;
  // The FSK modulations do not train, so rates and data state can be reported at once. V.22 leaves
  // by the last branch, since its control code reports them when training ends.
  if (modulation == kV21) {
    Report(softmodem_status::kReceiveRate, kRate300);
    Report(softmodem_status::kTransmitRate, kRate300);
  } else if (modulation == kV23) {
    // The answering side sends the fast channel and hears the slow one, as in the FSK channel
    // table.
    Report(softmodem_status::kReceiveRate, answering ? kRate75 : kRate1200);
    Report(softmodem_status::kTransmitRate, answering ? kRate1200 : kRate75);
  } else {
    return;
  }
  Report(softmodem_status::kReceiverInData);
  Report(softmodem_status::kTransmitterInData);
}

void DataModemReportModemSignal(uint32_t signal) { Report(softmodem_status::kModemSignal, signal); }

void DataModemReportClearDown() { Report(softmodem_status::kClearDown); }

int32_t DataModemCommandHandler(const uint8_t* record) {
  // DataModemInit and each install in this file set this word to the idle routine.
  return CallRoutine<CommandHandler>(Word(kDmPumpCommandHandler), record);
}
