// The HDLC framer: frames between flags, a 0 inserted after every five 1s,
// and the 16-bit frame check sequence (preset all ones, sent complemented,
// low byte first); bits least significant first on the line.
#pragma once

#include <cstdint>

namespace hdlc_framer {
// Receive states.
inline constexpr uint8_t kFlagHunting = 0;
inline constexpr uint8_t kFlagMonitoring = 1;
inline constexpr uint8_t kExtractData = 2;
// Framing events (status 67).
inline constexpr int32_t kAbort = 0;
inline constexpr int32_t kTooLong = 1;
inline constexpr int32_t kBadCheck = 2;
inline constexpr int32_t kFramesExhausted = 3;
}  // namespace hdlc_framer

// setup: bits 0-5 flags before the first frame, bits 6-11 flags after each
// frame's closing flags, 0x1000 not supported (answers 0), 0x2000
// shared-zero flags. Handlers are routine words of frame handlers.
int32_t FramerHDLCInit(uint32_t setup, uint32_t rxFrameHandler, uint32_t txFrameHandler);
// Finds the frames in the line bytes and hands each whose check sequence
// holds to the receive frame handler, without it.
int32_t FramerHDLCRx(int32_t n, uint8_t* bytes);
// Fills n line bytes with the staged encoding, taking the next frame from
// the transmit frame handler when fewer than n are staged, flags when
// there is none.
int32_t FramerHDLCTx(int32_t n, uint8_t* bytes);
