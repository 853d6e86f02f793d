// The V.27ter transmitter: the control runs the training segments (an
// optional unmodulated carrier and silence, the phase reversals and their
// end mark, the scrambled equalizer conditioning and scrambled ones) and
// then data; the data source gives each call's bytes (a mode's idle
// pattern, or the transmit data handler's bytes in data mode); the encoder
// scrambles them, codes the symbols as phase changes and maps the phases
// to points; the modulator shapes the points and puts them on the 1800 Hz
// carrier at a quarter of the sample rate.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v27 {
// Transmit modes.
inline constexpr uint32_t kTxSilence = 0;
inline constexpr uint32_t kTxCarrier = 1;
inline constexpr uint32_t kTxReversals = 2;
inline constexpr uint32_t kTxReversalsEnd = 3;
inline constexpr uint32_t kTxConditioning = 4;
inline constexpr uint32_t kTxScrambledOnes = 5;
inline constexpr uint32_t kTxData = 6;
// dataRates bit of the 4800 bit/s rate.
inline constexpr uint32_t kRate4800 = 0x40;
// features bit that asks for segments 1 and 2 (the echo-protection carrier).
inline constexpr uint32_t kFeatureEchoProtection = 0x100;
// Symbols each segment lasts.
inline constexpr uint32_t kReversalsLength = 48;
inline constexpr uint32_t kReversalsEndLength = 8;
inline constexpr uint32_t kConditioningLength = 1072;
inline constexpr uint32_t kScrambledOnesLength = 8;
}  // namespace v27

void V27ControlXmtInit(const uint8_t* capabilities);
// The bytes the n symbols of this call need.
uint32_t V27ControlXmt(uint32_t n);
void V27TxStartSegment1State();
void V27TxSegment1State();
void V27TxSegment2State();
void V27TxStartSegment3aState();
void V27TxSegment3aState();
void V27TxSegment3bState();
void V27TxSegment4State();
void V27TxSegment5State();
void V27TxDataState();

void V27TxDataInit(uint32_t dataRates, uint32_t handler);
void V27TxDataSetMode(uint32_t mode);
// The buffer holding n (at most 3) bytes.
uint8_t* V27TxData(uint32_t n);

void V27EncoderInit(uint32_t dataRates);
void V27EncoderSetMode(uint32_t mode);
// The points written at the block offset out.
uint32_t V27Encoder(uint32_t n, uint8_t* bytes, uint32_t out);

void V27ModulatorInit(uint32_t dataRates);
// The block offset of room for n points in the symbol buffer, reserved
// for them, or 0 when there is none.
uint32_t V27ModulatorInputPtr(uint32_t n);
void V27Modulator(uint32_t n, int16_t* out);
