// The call-progress monitor, a receive handler: each block enters a
// 256-sample window, one 256-point real FFT gives 128 bin powers, and the
// touch-tone, modem-signal, call-progress and custom detectors read them.
// Each detector's result may be debounced (four equal blocks) and is
// reported, as status 16 to 19, only when it changes. With call-progress
// debouncing the tone's on and off segments are timed: four segments of a
// busy cadence stand for the tone bit, and the steady-tone bit needs one
// second without a break.
#pragma once

#include <cstdint>

namespace call_progress {
inline constexpr uint32_t kDebounceDtmf = 0x1;
inline constexpr uint32_t kDebounceModem = 0x2;
inline constexpr uint32_t kDebounceCallProgress = 0x4;
inline constexpr uint32_t kDebounceCustom = 0x8;
inline constexpr int32_t kSteadySamples = 7200;
inline constexpr int32_t kBusySegmentMin = 2000;
inline constexpr int32_t kBusySegmentMax = 5760;
}  // namespace call_progress

// detector 0 selects CallProgressSignalDetector; customDetector 0 none.
void CallProgressMonitorInit(uint32_t setup, uint32_t detector, uint32_t customDetector, uint32_t statusHandler);
void CallProgressMonitor(uint32_t n, int16_t* samples);
