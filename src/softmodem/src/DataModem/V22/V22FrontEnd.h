// The V.22/V.22bis receiver's front end: mixes the received channel down to
// 0 Hz, keeps a history of baseband samples, and decimates them to two a
// symbol through a polyphase low-pass at a timing phase of 1/8192 of a
// sample; it measures the signal power for the carrier detector and the
// gain, applies the gain, and tracks the symbol timing with the band-edge
// detector, with a one-shot coarse alignment for the start of training.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v22_front_end {
inline constexpr uint32_t kHistory = 136;
inline constexpr uint32_t kWindow = 76;  // the read position after initialisation
inline constexpr int32_t kCarrierOnPower = 101;
inline constexpr int32_t kCarrierOffPower = 50;
inline constexpr int32_t kAgcMinPower = 197;
}  // namespace v22_front_end

void V22FrontEndInit(uint32_t answering);
// n (at most 48) new line samples into the baseband buffer.
void V22FrontEndRcv(uint32_t n, const int16_t* samples);
// One pass: answers the T/2 samples written at the block offset out, or 0
// when the window would run past the newest sample.
uint32_t V22FrontEndInterpolator(uint32_t n, uint32_t out);
void V22FrontEndSetAgc();
void V22FrontEndAgcEnabled(uint32_t on);
void V22FrontEndBaudTimingAlignment();
int32_t V22FrontEndQuerySignalPower();
void V22PassbandToBaseband(uint32_t n, uint32_t high, const int16_t* in, ComplexShort* out);

void V22InterpolatorInit();
void V22InterpolatorSetFastTracking();
void V22InterpolatorSetSlowTracking();
void V22InterpolatorTimingPhaseTrackingEnable(uint32_t on);
void V22InterpolatorTimingOffsetTrackingEnable(uint32_t on);
uint32_t V22Interpolator(uint32_t n, int32_t shift, const ComplexShort* in, ComplexShort* out);
// Answers the whole-sample move of the next window: -1, 0 or +1.
int32_t V22InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples);
// Answers the whole-sample move of the coarse alignment: -12..-1.
int32_t V22InterpolatorBigTweak();
