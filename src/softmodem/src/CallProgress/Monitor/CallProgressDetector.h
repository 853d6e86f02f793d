// The detectors the call-progress monitor runs on every block's spectrum:
// each reads fixed bins of the 128 powers (bin k is k x 28.125 Hz) and the
// total power, and answers a key, a bit mask or 0.
#pragma once

#include <cstdint>

namespace call_progress {
// The touch-tone keys row by row, the rows 697, 770, 852 and 941 Hz, the
// columns 1209, 1336, 1477 and 1633 Hz.
inline constexpr char kKeypad[] = "123A456B789C*0#D";

inline constexpr uint32_t kAnswerTone = 0x01;    // 2100 Hz
inline constexpr uint32_t kV21Channel2 = 0x10;   // 1650 and 1850 Hz
inline constexpr uint32_t kV22Answer = 0x20;     // about 2250 and 2850 Hz
inline constexpr uint32_t kCallingTone = 0x40;   // 1300 Hz
inline constexpr uint32_t kV32Answer = 0x80;     // 600 and 3000 Hz together

inline constexpr uint32_t kSteadyTone = 0x1;     // 245 to 650 Hz, most of the power
inline constexpr uint32_t kRingBack = 0x2;       // 440 and 480 Hz
inline constexpr uint32_t kTonePresent = 0x4;    // 380 to 650 Hz; the busy cadence once debounced
}  // namespace call_progress

using SignalDetector = int32_t(uint32_t n, int32_t total, const int32_t* powers);

int32_t WideBandPower(uint32_t lowHz, uint32_t highHz, const int32_t* powers);
int32_t DTMFSignalDetector(uint32_t n, int32_t total, const int32_t* powers);
int32_t ModemSignalDetector(uint32_t n, int32_t total, const int32_t* powers);
int32_t CallProgressSignalDetector(uint32_t n, int32_t total, const int32_t* powers);
