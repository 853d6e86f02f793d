// The middle of the V.22/V.22bis receiver: detects the unscrambled
// training patterns by self-correlation, equalizes the T/2 samples with a
// 16-tap fractionally spaced equalizer, takes the carrier phase off with a
// second-order loop and, once the decoder has chosen the ideal points,
// adapts both and watches the error power. At the start of training a
// least-squares fit of the phase offset presets the loop's frequency. The
// buffers are complex halves in the block, named by their offsets.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v22_demodulator {
inline constexpr uint32_t kTaps = 16;
inline constexpr uint32_t kCentreTap = 8;
inline constexpr uint32_t kUnity = 4096;  // 1.0 of the taps
}  // namespace v22_demodulator

void V22DemodulatorInit();
void V22DemodulatorSetRate(uint32_t code);
uint32_t V22DemodulatorInputPtr();
uint32_t V22DemodulatorRcvSymbolPtr();
uint32_t V22DemodulatorIdealSymbolPtr();
// k T/2 samples of the pass in: answers the k/2 symbols it wrote.
uint32_t V22Demodulator(uint32_t k);
void V22DemodulatorUpdate(uint32_t s);
void V22DemodulatorCoefUpdateEnable(uint32_t on);
void V22DemodulatorSetNominalEqCoef();
void V22DemodulatorNoisePowerCalibrationEnable(uint32_t on);
void UpdateNoisePower(int32_t p);
void AddNoisePower(int32_t p);

void V22PllInit();
void V22PllResetPhase();
void V22PllFreqUpdateEnable(uint32_t on);
void V22PllPhaseUpdateEnable(uint32_t on);
void V22PllFastTrackingEnable(uint32_t on);
void V22PllDemodulate(uint32_t s, ComplexShort* symbols);
void V22PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received);
void V22PllStartInitFreqOffsetCalculation();
void UpdateFreqOffsetCalculationVars(uint32_t s, const ComplexShort* ideal, const ComplexShort* received);
void V22PllStopInitFreqOffsetCalculation();

void V22CorrelatorInit();
void V22CorrelatorInstallUsb1AndS1Detector();
void V22Correlator(uint32_t k, const ComplexShort* x);
void Usb1AndS1Detector(uint32_t k, const ComplexShort* x);
