// The call-progress tone generator, a transmit handler: the sum of two
// sines (phase steps of 4096 a turn, Q12 cosines) for a number of samples,
// then silence. The block in which the time runs out is still sent whole,
// and then the completion handler gets status 15. A time that comes out at
// no samples gives silence and no status.
#pragma once

#include <cstdint>

namespace call_progress {
inline constexpr int32_t kToneDone = 15;
inline constexpr uint32_t kSampleRate = 7200;
}  // namespace call_progress

// time in milliseconds, frequencies in Hz.
void CallProgressGeneratorInit(int32_t time, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2,
                               uint32_t statusHandler);
void CallProgressGenerator(uint32_t n, int16_t* samples);
