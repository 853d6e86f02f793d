// The V.32 demodulator's rate decisions: the fall-back and fall-forward
// thresholds and the starting error power of a rate, and whether the
// error power allows a rate at a margin.
#pragma once

#include <cstdint>

void V32DemodulatorSetRate(uint32_t rate);
// 1 when the error power allows the rate at the margin (Q8), else 0.
uint32_t V32DemodulatorRateSupported(uint32_t rate, uint32_t margin);
