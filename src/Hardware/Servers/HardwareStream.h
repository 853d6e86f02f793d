// HardwareStream: the base of the streams over a hardware channel.
//   BitRate          the smaller of ReadRate and WriteRate
//   SetBitRate       the target's SetBitRate first (when there is a
//                    target), then SetWriteRate and SetReadRate
//   MaxBitRate       the smaller of MaxReadRate and MaxWriteRate
//   SetMaxBitRate    SetMaxWriteRate, then SetMaxReadRate
//   SearchWithTimeout (pattern, length, time-out in ms)
//                    reads byte after byte while CountReadPending says
//                    there are bytes, and answers true once the last
//                    `length` bytes read equal the pattern, false once the
//                    time-out has passed on Now; waiting for bytes it lets
//                    other actors run (and drives the busy cursor) only for
//                    a time-out above 1000 ms. A pattern longer than the
//                    64-byte window is refused (false, nothing read); the
//                    window counts only bytes really read, so a pattern
//                    that starts with zero bytes does not match the empty
//                    window; an empty pattern is seen at once.
// The state, the four rates and the default time-out are fields with
// automatic accessors; the target, as for every stream, is the first field.
// Subclasses give Read.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HardwareStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHardwareStreamClass{212};
inline constexpr OperationNumber kStateOperation = operation_State;
inline constexpr OperationNumber kSetStateOperation = operation_SetState;
inline constexpr OperationNumber kBitRateOperation = operation_BitRate;
inline constexpr OperationNumber kSetBitRateOperation = operation_SetBitRate;
inline constexpr OperationNumber kReadRateOperation = operation_ReadRate;
inline constexpr OperationNumber kSetReadRateOperation = operation_SetReadRate;
inline constexpr OperationNumber kWriteRateOperation = operation_WriteRate;
inline constexpr OperationNumber kSetWriteRateOperation = operation_SetWriteRate;
inline constexpr OperationNumber kMaxReadRateOperation = operation_MaxReadRate;
inline constexpr OperationNumber kSetMaxReadRateOperation = operation_SetMaxReadRate;
inline constexpr OperationNumber kMaxWriteRateOperation = operation_MaxWriteRate;
inline constexpr OperationNumber kSetMaxWriteRateOperation = operation_SetMaxWriteRate;
inline constexpr OperationNumber kDefaultTimeoutOperation = operation_DefaultTimeout;
inline constexpr OperationNumber kSetDefaultTimeoutOperation = operation_SetDefaultTimeout;
inline constexpr OperationNumber kSearchWithTimeoutOperation = operation_SearchWithTimeout;
inline constexpr OperationNumber kMaxBitRateOperation = operation_MaxBitRate;
inline constexpr OperationNumber kSetMaxBitRateOperation = operation_SetMaxBitRate;

namespace hardware_stream_fields {
inline constexpr uint32_t kTarget = _HardwareStream_target_fixedOffset_;
inline constexpr uint32_t kState = _HardwareStream_state_fixedOffset_;
inline constexpr uint32_t kReadRate = _HardwareStream_readRate_fixedOffset_;
inline constexpr uint32_t kWriteRate = _HardwareStream_writeRate_fixedOffset_;
inline constexpr uint32_t kMaxReadRate = _HardwareStream_maxReadRate_fixedOffset_;
inline constexpr uint32_t kMaxWriteRate = _HardwareStream_maxWriteRate_fixedOffset_;
inline constexpr uint32_t kDefaultTimeout = _HardwareStream_defaultTimeout_fixedOffset_;
static_assert(kTarget == 0 && kState == 4 && kReadRate == 8 && kWriteRate == 12 && kMaxReadRate == 16 &&
              kMaxWriteRate == 20 && kDefaultTimeout == 24);
inline constexpr uint32_t kFixedWords = 7;
}  // namespace hardware_stream_fields

// The window of SearchWithTimeout.
inline constexpr uint32_t kSearchWindowSize = 64;

uint32_t HardwareStream_BitRate(RAMReference self);
void HardwareStream_SetBitRate(RAMReference self, uint32_t rate);
uint32_t HardwareStream_MaxBitRate(RAMReference self);
void HardwareStream_SetMaxBitRate(RAMReference self, uint32_t rate);
bool HardwareStream_SearchWithTimeout(RAMReference self, const uint8_t* pattern, uint32_t length, uint32_t timeout);

void InstallHardwareStreamRoutines();
