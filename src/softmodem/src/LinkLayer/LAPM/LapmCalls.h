// LAPM's calls between its own functions, each through its slot, and the
// small readings of its state that every part of it makes.
#pragma once

#include <cstdint>

#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace lapm_call {
using namespace softmodem_block;

// Each helper's template signature must match the routine installed in the slot, since CallSlot is
// told the type here and the slot itself does not carry it.
inline void Void(Slot s) { CallSlot<void()>(s); }
inline void Bit(Slot s, uint32_t v) { CallSlot<void(uint32_t)>(s, v); }
inline void Frame(Slot s, int32_t length, const uint8_t* frame) {
  CallSlot<void(int32_t, const uint8_t*)>(s, length, frame);
}
inline int32_t Check(Slot s, int32_t length, const uint8_t* frame) {
  return CallSlot<int32_t(int32_t, const uint8_t*)>(s, length, frame);
}

inline void SetException(uint32_t b) { Bit(Slot::LapmSetException, b); }
inline void ClearException(uint32_t b) { Bit(Slot::LapmClearException, b); }
inline void StartTimer(uint32_t slot) { Bit(Slot::LapmStartTimer, slot); }
// Zero marks a stopped timer, which is what TimerRuns tests. Slots are four bytes apart, so kT403
// (3) lies at kLapmTimers + 12.
inline void StopTimer(uint32_t slot) { SetWord(kLapmTimers + 4 * slot, 0); }
inline bool TimerRuns(uint32_t slot) { return Word(kLapmTimers + 4 * slot) != 0; }
inline void RestartTimers() { Void(Slot::LapmRestartTimers); }
inline void ReportDisconnect(uint32_t reason) { Bit(Slot::LapmReportDisconnect, reason); }
inline void ReportError(uint32_t e) { Bit(Slot::LapmReportError, e); }
inline void SetConnected() { Void(Slot::LapmSetConnected); }
inline void SetDisconnected() { Void(Slot::LapmSetDisconnected); }
inline void Reject(int32_t length, const uint8_t* frame, uint32_t reasons) {
  CallSlot<void(int32_t, const uint8_t*, uint32_t)>(Slot::LapmProcessFrameReject, length, frame, reasons);
}
inline uint32_t Get(uint32_t queue) { return CallSlot<uint32_t(uint32_t)>(Slot::LapmGetFromQueue, queue); }
inline void Put(uint32_t item, uint32_t queue) { CallSlot<void(uint32_t, uint32_t)>(Slot::LapmPutToQueue, item, queue); }

inline bool Connected() { return Byte(kLapmConnected) != 0; }
inline uint32_t Exceptions() { return Half(kLapmExceptions); }
// Responses gather as bits, so queueing one that is already waiting changes nothing.
inline void QueueResponse(uint32_t b) { SetHalf(kLapmResponsesToSend, uint16_t(Half(kLapmResponsesToSend) | b)); }
inline uint32_t Negotiated(uint32_t field) { return Byte(kLapmNegotiated + field); }
inline uint32_t NegotiatedHalf(uint32_t field) { return Half(kLapmNegotiated + field); }
// Differences of sequence numbers may wrap below zero: 2 - 126 masked with 127 gives 4, the right
// distance forward.
inline uint32_t Mod128(uint32_t v) { return v & 127; }
// The offset of a sequence number from V(R).
inline uint32_t FromVR(uint32_t n) { return Mod128(n - Byte(kLapmVR)); }
// The highest bit set, 0 for none.
inline uint32_t Highest(uint32_t bits) {
  // The scan starts at 0x8000, so only the low 16 bits count. 0x2200 gives 0x2000.
  uint32_t h = 0;
  for (uint32_t b = 0x8000; b != 0 && h == 0; b >>= 1)
    if (bits & b) h = b;
  return h;
}
// A response carries the address the peer puts in its commands: the answerer, whose peer commands
// with 0x03, responds with 0x03 too.
inline uint32_t OwnResponseAddress() { return Byte(kLapmPeerCommandAddress); }
// Reads the first octet unchecked, so the frame must hold at least one byte.
inline bool IsCommand(const uint8_t* frame) { return frame[0] == Byte(kLapmPeerCommandAddress); }
}  // namespace lapm_call
