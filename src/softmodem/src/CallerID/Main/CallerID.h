// Caller ID: the calling-party message the exchange sends between rings,
// 1200 bit/s FSK, framed here out of the FSK receiver's bit stream. A
// channel seizure (alternating bits) and a mark signal (ones) come first;
// then the message's characters, each a start bit, eight data bits least
// significant first and a stop bit: the type (0x04 single, 0x80 multiple),
// the length, the payload and a sum that makes all of them 0 modulo 256.
// Every report is status 72 with {code, parameter}; texts are given as a
// length and a block offset, valid during the status call.
#pragma once

#include <cstdint>

namespace caller_id {
inline constexpr int32_t kCallerIDStatus = 72;
// The codes of the reports.
inline constexpr uint32_t kError = 0;
inline constexpr uint32_t kSeizure = 1;
inline constexpr uint32_t kMark = 2;
inline constexpr uint32_t kTime = 3;
inline constexpr uint32_t kNumber = 4;
inline constexpr uint32_t kName = 5;
inline constexpr uint32_t kMessageDone = 6;
// The errors.
inline constexpr uint32_t kShortMark = 1;
inline constexpr uint32_t kMarksInMessage = 2;
inline constexpr uint32_t kBadLength = 3;
inline constexpr uint32_t kBadSum = 4;
inline constexpr uint32_t kBadType = 5;
// The receive states.
inline constexpr uint8_t kSeizureState = 0, kMarkState = 1, kMessageState = 2, kDoneState = 3;
inline constexpr uint32_t kSeizureBytes = 20;
inline constexpr uint32_t kMarkBytes = 15;
inline constexpr uint32_t kMarkBitsInMessage = 20;
inline constexpr uint8_t kSingleMessage = 0x04;
inline constexpr uint8_t kMultipleMessage = 0x80;
inline constexpr uint32_t kTimeLength = 8;
inline constexpr char kPrivate[] = "PRIVATE";
inline constexpr char kOutOfArea[] = "OUT OF AREA";
}  // namespace caller_id

// Starts the FSK pump on the 1200/2200 Hz channel with the decoder as its
// receive-data handler; answers 1.
int32_t CallerIDInit(uint32_t direction, uint32_t rxDataHandler, uint32_t txDataHandler, uint32_t statusHandler);
// Bytes of 8 line bits each, the first in the least significant place:
// the client's handler gets them first, then the decoder.
int32_t CallerIDDataHandler(int32_t count, uint8_t* bytes);
// Reports the fields of the complete message in the buffer.
void CallerIDPartition();
