// What the software modem makes of the engine's status reports while it
// dials and while a data call trains: the decisions of its status
// handlers, apart from how they are carried out (the handlers run in the
// engine's sample context and only record and defer).
//   Dialing          dialer status (66) 0: dialed; 1: no line; 3: no
//                    answer; 4: busy; a call-progress report (18) with the
//                    busy bit: busy. Anything else changes nothing.
//   DataConnection   18 with the busy bit: busy; 34 or 35: the call is
//                    cleared (carrier lost); 17 once a call: start the data
//                    pump; 11: the rate (its text kept); 13 and 14: receive
//                    and transmit data mode, connected once both are there
//                    and no LAPM is awaited; 69 value 1: connected; 4 or 5:
//                    LAPM failed, fall back to asynchronous framing and
//                    connect; 73 value 0: data to read; 2: room to write.
#pragma once

#include <cstdint>

namespace softmodem_status {
inline constexpr uint32_t kDataRate = 11;
inline constexpr uint32_t kRxDataMode = 13;
inline constexpr uint32_t kTxDataMode = 14;
inline constexpr uint32_t kModemSignal = 17;
inline constexpr uint32_t kCallProgress = 18;
inline constexpr uint32_t kCallCleared = 34;
inline constexpr uint32_t kCallClearedToo = 35;
inline constexpr uint32_t kDialerStatus = 66;
inline constexpr uint32_t kLAPMStatus = 69;
inline constexpr uint32_t kIOStatus = 73;
inline constexpr uint32_t kDialToneBit = 0x1;
inline constexpr uint32_t kBusyBit = 0x4;
}  // namespace softmodem_status

enum class DialOutcome : uint32_t { kNone, kDialed, kNoLine, kNoAnswer, kBusy };
DialOutcome SoftModemDialingStatus(uint32_t code, uint32_t value);

enum class DataAction : uint32_t {
  kNone,
  kBusy,
  kCallCleared,
  kStartDataModem,
  kRate,
  kConnected,
  kFallBackToAsync,
  kDataToRead,
  kRoomToWrite,
};

// A data call's progress as the handler keeps it.
struct DataCallState {
  bool modemStarted = false;
  bool rxDataMode = false;
  bool txDataMode = false;
  bool waitForLAPM = false;
  uint32_t rateBit = 0;
};
DataAction SoftModemDataStatus(DataCallState& call, uint32_t code, uint32_t value);
