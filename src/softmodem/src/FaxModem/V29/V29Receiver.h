// The V.29 receiver: the front end mixes the line down to baseband,
// filters and resamples it to two samples a symbol and tracks the timing;
// the demodulator finds the alternations and their end, equalizes and
// turns the carrier back; the decoder slices (or, while the equalizer
// trains, copies the transmitter's segment 3) and descrambles; the control
// narrows the loops and the sub-blocks step by step through the training
// and then watches the carrier and the error level.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v29_receive {
// Receive rate codes.
inline constexpr uint32_t kClearedDown = 0;
inline constexpr uint32_t kWaiting = 2;
inline constexpr uint32_t kTraining = 3;
inline constexpr uint32_t kSegment4 = 4;
inline constexpr uint32_t kData = 5;
inline constexpr uint32_t kEqTaps = 48;
inline constexpr uint32_t kNewAt = 80;  // where a pass's 32 T/2 samples go
inline constexpr uint32_t kPassSamples = 32;
inline constexpr int32_t kAlternationsTimeout = 1440000;
inline constexpr int32_t kReversalTimeout = 240;
inline constexpr int32_t kCarrierGrace = 120;
inline constexpr int32_t kDecayPeriod = 2400;
inline constexpr uint32_t kTimingTracking = 0x100;
inline constexpr uint32_t kCarrierLoop = 0x200;
}  // namespace v29_receive

void V29DataPumpRcv(uint32_t n, int16_t* samples);
void V29DataPumpSetDemodulatorProcessBlockSize(uint32_t m);
void V29DataPumpSkipRemainingRcvBlock();

void V29ControlRcvInit(const uint8_t* capabilities);
void V29ControlRcv(uint32_t s);
void ClearDown();
void SetRcvRate(uint32_t code);
void RxABState();
void RxWaitForBigTimingTweakState();
void RxWaitTimingSettleState();
void RxWaitPhaseReversalState();
void RxTrainingState1();
void RxTrainingState2();
void RxTrainingState3();
void RxTrainingState4();
void RxSb1State();
void RxDataState();
void RxCarrierLostState();

void V29FrontEndInit();
void V29FrontEndRcv(uint32_t n, const int16_t* samples);
// 32 T/2 samples at the block offset out, or 0.
uint32_t V29FrontEndInterpolator(uint32_t n, uint32_t out);
void V29FrontEndSetAgc();
void V29FrontEndBaudTimingAlignment();
void V29InterpolatorInit();
uint32_t V29Interpolator(uint32_t n, int32_t agcShift, const ComplexShort* in, ComplexShort* out);
int32_t V29InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples);
int32_t V29InterpolatorBigTweak();

void V29DemodulatorInit(uint32_t bits);
void V29DemodulatorEqAdjustUpdateGain(uint32_t g);
void V29DemodulatorSetRate(uint32_t code);
uint32_t V29DemodulatorInputPtr();
uint32_t V29Demodulator(uint32_t m);
void V29DemodulatorUpdate(uint32_t s);
void V29DemodulatorShiftEqDelayLine(uint32_t k);
void V29DemodulatorScaleDownCoef();
void V29Correlator(uint32_t m, uint32_t base);
void V29PllInit(uint32_t bits);
void V29PllAdjustUpdateGain(uint32_t g);
void V29PllDemodulate(uint32_t s, ComplexShort* x);
void V29PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received);

void V29DecoderInit(uint32_t bits);
void V29DecoderSetRate(uint32_t code);
uint32_t V29Decoder(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint8_t* bytes);
uint32_t V29Slicer(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
uint32_t V29DecoderGenerateCD(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
void V29DescrambleData(uint32_t n, uint8_t* bytes);

void V29RxDataInit();
uint8_t* V29RxDataInputPtr();
void V29RxDataSetRate(uint32_t code);
void V29RxData(uint32_t n);
