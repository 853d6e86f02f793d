// The transmit side of the V.32 front end: the history of transmitted
// samples that the modulator writes and the echo references read, and the
// line output, band-passed and delayed behind it.
#pragma once

#include <cstdint>

// Where the modulator writes the next block of samples (a block offset).
uint32_t V32FrontEndXmtBufferPtr();
// Takes the n samples the modulator wrote into the history and puts n line
// samples out, band-passed, from the transmit read pointer.
void V32FrontEndXmt(uint32_t n, int16_t* line);
// The line trails the modulator by 140 - d1 - x samples.
void V32FrontEndSetXmtDelay(uint32_t x);

// The receive side: the near echo removed in the time domain (or the own
// start-up tone notched before that canceller runs), the power, the gain,
// the carrier decision and the start-up signal detector, then the
// interpolator that resamples the received signal and the two echo
// references onto the receiver's symbol timing.
void V32FrontEndInit(uint32_t role, uint32_t hybridDelay);
void V32FrontEndReset();
void V32FrontEndSetRcvDelay(int32_t r);
void V32FrontEndAdjustRcvDelay(int32_t k);
void V32FrontEndSetFeecDelay(uint32_t f);
void V32FrontEndNeecActivate(uint32_t on);
void V32FrontEndNeecFreeze();
void V32FrontEndEnableNearEndDelayEstimator(uint32_t on);
uint32_t V32FrontEndGetMagnitudeScaleFactor();
void V32FrontEndRcv(uint32_t n, const int16_t* samples);
// One interpolated block of each stream when enough input is held: 1, else 0.
uint32_t V32FrontEndInterpolator(uint32_t n, int16_t* received, int16_t* near, int16_t* far);

// The start-up signal detector over a buffer of 72 held samples and n new.
void V32Correlator(uint32_t n, const int16_t* buffer);
// How the 18 samples at x and those L later compare: 0 quiet or unlike,
// 1 alike, 2 rising, 3 falling, 4 inverted.
uint32_t Correlate(uint32_t lag, const int16_t* x);

void V32InterpolatorInit();
void V32InterpolatorSetTrackingPace(uint32_t pace);
void V32InterpolatorTimingPhaseTrackingEnable(uint32_t on);
void V32InterpolatorTimingOffsetTrackingEnable(uint32_t on);
// Answers the samples consumed (n - 1, n or n + 1).
uint32_t V32Interpolator(uint32_t n, const int16_t* received, const int16_t* near, const int16_t* far,
                         int16_t* outReceived, int16_t* outNear, int16_t* outFar);
// Applies the smoothed timing error at once; answers the whole samples moved.
int32_t V32InterpolatorBigTweak();

void V32SupressorInit();
void V32SupressAA(uint32_t n, const int16_t* in, int16_t* out);
void V32SupressAC(uint32_t n, const int16_t* in, int16_t* out);
