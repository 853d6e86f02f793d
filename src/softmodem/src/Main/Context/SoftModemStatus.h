// Status records: 20 bytes, five big-endian words (the code and the four
// parameter words). A reporter builds one on its stack, fills the words its
// code uses and hands it to a status handler for the length of the call.
#pragma once

#include <cstdint>

namespace softmodem_status {
inline constexpr uint32_t kRecordBytes = 20;
inline constexpr int32_t kModulation = 2;
inline constexpr int32_t kReceiveRate = 11;
inline constexpr int32_t kTransmitRate = 12;
inline constexpr int32_t kReceiverInData = 13;
inline constexpr int32_t kTransmitterInData = 14;
inline constexpr int32_t kModemSignal = 17;
inline constexpr int32_t kClearDown = 34;
inline constexpr int32_t kCarrierDetected = 36;
inline constexpr int32_t kCarrierLost = 37;
inline constexpr int32_t kCommandFailed = 45;
inline constexpr int32_t kTrainingProgress = 64;
inline constexpr int32_t kFramingEvent = 67;
inline constexpr int32_t kQueueEvent = 73;
}  // namespace softmodem_status

// Builds the record {code, first, second, 0, 0} and calls the status
// handler the routine word names.
void ReportStatusTo(uint32_t handler, int32_t code, uint32_t first = 0, uint32_t second = 0);
