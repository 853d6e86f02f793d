// The V.27ter receive control: waits for the phase reversals and the mark
// at their end, sets the gain and the timing once, trains the equalizer
// for exactly the transmitter's segment 4, checks the error power after
// segment 5 and then watches the carrier and the error level in data mode.
// Its state is an operation run once a pass.
#pragma once

#include <cstdint>

namespace v27_receive {
// Symbols each wait or phase lasts.
inline constexpr int32_t kReversalsTimeout = 960000;
inline constexpr int32_t kMarkTimeout = 6400;
inline constexpr int32_t kSettleDown = 128;
inline constexpr int32_t kTraining = 1072;
inline constexpr int32_t kSegment5 = 8;
inline constexpr int32_t kDecayPeriod = 800;
inline constexpr int32_t kCarrierGrace = 80;
// Passes with reversals before the mark is looked for.
inline constexpr uint32_t kReversalPasses = 2;
// demodCapabilities bits.
inline constexpr uint32_t kTimingTracking = 0x100;
inline constexpr uint32_t kCarrierLoop = 0x200;
}  // namespace v27_receive

void V27ControlRcvInit(const uint8_t* capabilities);
void V27ControlRcv(uint32_t s);
void V27ControlClearDown();
void V27RxWaitForABState();
void V27RxWaitForCDState();
void V27RxSettleDownState();
void V27RxTrainEqualizerState();
void V27RxSegment5State();
void V27RxDataModeState();
void V27RxCarrierLostState();
