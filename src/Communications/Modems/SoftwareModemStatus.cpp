#include "Communications/Modems/SoftwareModemStatus.h"

using namespace softmodem_status;

DialOutcome SoftModemDialingStatus(uint32_t code, uint32_t value) {
  if (code == kCallProgress) return (value & kBusyBit) != 0 ? DialOutcome::kBusy : DialOutcome::kNone;
  if (code != kDialerStatus) return DialOutcome::kNone;
  switch (value) {
    case 0: return DialOutcome::kDialed;
    case 1: return DialOutcome::kNoLine;
    case 3: return DialOutcome::kNoAnswer;
    case 4: return DialOutcome::kBusy;
    default: return DialOutcome::kNone;
  }
}

DataAction SoftModemDataStatus(DataCallState& call, uint32_t code, uint32_t value) {
  switch (code) {
    case kCallProgress:
      return (value & kBusyBit) != 0 ? DataAction::kBusy : DataAction::kNone;
    case kCallCleared:
    case kCallClearedToo:
      return DataAction::kCallCleared;
    case kModemSignal:
      if (call.modemStarted) return DataAction::kNone;
      call.modemStarted = true;
      return DataAction::kStartDataModem;
    case kDataRate:
      call.rateBit = value;
      return DataAction::kRate;
    case kRxDataMode:
    case kTxDataMode:
      (code == kRxDataMode ? call.rxDataMode : call.txDataMode) = true;
      return call.rxDataMode && call.txDataMode && !call.waitForLAPM ? DataAction::kConnected : DataAction::kNone;
    case kLAPMStatus:
      if (value == 1) return DataAction::kConnected;
      if (value == 4 || value == 5) {
        call.waitForLAPM = false;
        return DataAction::kFallBackToAsync;
      }
      return DataAction::kNone;
    case kIOStatus:
      if (value == 0) return DataAction::kDataToRead;
      if (value == 2) return DataAction::kRoomToWrite;
      return DataAction::kNone;
    default:
      return DataAction::kNone;
  }
}
