// V.42bis data compression: one encoder for what this modem sends and one
// decoder for what it receives, each with its own dictionary, all in the
// block. LAPM sends through the transmit path and delivers through the
// receive path that V42bisInit sets (kV42bisTxPath, kV42bisRxPath).
#pragma once

#include <cstdint>

namespace v42bis {
inline constexpr int32_t kStatus = 71;
inline constexpr uint32_t kStatusTransparent = 0;  // the encoder entered transparent mode
inline constexpr uint32_t kStatusCompressed = 1;   // the encoder entered compressed mode
inline constexpr uint32_t kStatusDecoderTransparent = 2;
inline constexpr uint32_t kStatusDecoderCompressed = 3;
inline constexpr uint32_t kStatusError = 4;
inline constexpr uint32_t kErrorEscape = 0;    // escape then an unknown command
inline constexpr uint32_t kErrorStepup = 1;    // a STEPUP to 12 bits or more
inline constexpr uint32_t kErrorCodeword = 2;  // a codeword that names no entry
inline constexpr uint32_t kDirectionCompress = 1;
inline constexpr uint32_t kDirectionDecompress = 2;
inline constexpr uint32_t kMinCodewords = 512, kMaxCodewords = 2048;
inline constexpr uint32_t kMinStringLength = 6, kMaxStringLength = 250;
// Codewords and transparent-mode commands.
inline constexpr uint32_t kETM = 0, kFLUSH = 1, kSTEPUP = 2, kFirstCharacter = 3, kN5 = 259;
inline constexpr uint8_t kECM = 0, kEID = 1, kRESET = 2;
inline constexpr uint8_t kEscapeStep = 51;
}  // namespace v42bis

// Starts both sides: directions bit 0 compresses what is sent, bit 1
// decompresses what is received. P1 is held within 512 to 2048 codewords
// (the dictionaries' capacity), P2 outside 6 to 250 becomes 6.
int32_t V42bisInit(uint32_t directions, uint32_t p1, uint32_t p2, uint32_t rxDataHandler,
                   uint32_t txDataHandler, uint32_t statusHandler);
// {71, code} and {71, 4, e} to the status handler given at init.
void V42bisReportStatus(uint32_t code);
void V42bisReportError(uint32_t error);
