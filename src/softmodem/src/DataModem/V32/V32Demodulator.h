// The V.32 demodulator's rate decisions: the fall-back and fall-forward
// thresholds and the starting error power of a rate, and whether the
// error power allows a rate at a margin.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

void V32DemodulatorSetRate(uint32_t rate);
// 1 when the error power allows the rate at the margin (Q8), else 0.
uint32_t V32DemodulatorRateSupported(uint32_t rate, uint32_t margin);

// The coefficient arrays and the update pace.
void V32DemodulatorResetCoef();
void V32DemodulatorScaleDownCoef();
void V32DemodulatorLoadNominalEqCoef();
// Update shifts for pace 2, 3 or 4 (others act as 4); pace 2 updates one
// filter a block in turn.
void V32DemodulatorSetUpdatePace(uint32_t pace);
// The signal-to-noise ratio in 1/16 dB from the error power.
int32_t V32DemodulatorGetSNR();

// The carrier loop and the far-echo loop: phasors a symbol, phase errors
// and the loop updates.
void V32PllInit();
// Writes m phasors (the current one first) at out, turning by 90 degrees
// plus step (and the jitter increments, if any) a symbol; the phasor at
// phasorOffset moves on.
void V32PllGeneratePhaseAngles(uint32_t m, uint32_t phasorOffset, int32_t step, ComplexShort* out,
                               const int16_t* jitter);
void V32PllFeecGeneratePhaseAngles(uint32_t m, uint32_t phasorOffset, int32_t step, ComplexShort* out);
// The summed Im(decision conj(y)); each symbol's error >> 14 into errors.
int32_t V32PllGetPhaseError(uint32_t m, const ComplexShort* decisions, const ComplexShort* y, int16_t* errors);
int32_t V32PllFeecGetPhaseError(uint32_t m, const ComplexShort* e, const ComplexShort* b);
void V32PllUpdate(int32_t error);
void V32PllFeecUpdate(int32_t error);

// The phase-jitter canceller's adaptation shift from its power.
void V32PhaseJitterSetUpdateGain();

// The demodulator proper: the equalizer and the two echo cancellers over
// the three input histories, the carrier loop with the jitter predictor
// and the far-echo loop; its adaptation from the decoder's decisions.
void V32DemodulatorInit(uint32_t role, uint32_t thresholdAdjust);
void V32DemodulatorReset();
// The interpolated block of n samples sits behind the held samples of each
// history; answers the symbols (n / 3) written at kV32Soft.
uint32_t V32Demodulator(uint32_t n);
void V32DemodulatorUpdate(uint32_t m);
void V32PllDemodulate(uint32_t m, ComplexShort* y);
void V32PllFeecDemodulate(uint32_t m, ComplexShort* b);

void V32PhaseJitterInit();
void V32PhaseJitterResetDelayLine();
// The jitter increments of the block's m symbols.
void V32PhaseJitterEstimate(uint32_t m, int16_t* increments);
// Learns from the block's phase errors and moves the delay line on.
void V32PhaseJitterUpdate(uint32_t m, int16_t* errors);
