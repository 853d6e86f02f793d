// The answer tone: 2100 Hz from a 24-sample table (seven periods), copied
// into every 24-sample chunk. The data modem's tone reverses its phase each
// time its sample counter reaches 3240 (450 ms), counted per call, so with
// 48-sample blocks a reversal falls every 3264 samples. The fax tone never
// reverses.
#pragma once

#include <cstdint>

namespace v25 {
inline constexpr uint32_t kTableLength = 24;
inline constexpr uint32_t kReversalSamples = 3240;
extern const int16_t kAnswerToneTable[kTableLength];
}  // namespace v25

void V25GeneratorInit();
// n a multiple of 24.
void V25Generator(uint32_t n, int16_t* out);
void V25FaxGenerator(uint32_t n, int16_t* out);
