// The V.29 transmitter: the control sends the optional unmodulated
// carrier, then silence, the A/B alternations, the C/D conditioning
// pattern and scrambled ones, then data; the data source gives a block's
// bytes; the encoder scrambles them (in every rate code, so the register
// keeps moving through the training), splits them into symbols and turns
// them into point indices by the rate code's operation; the modulator
// shapes the points and puts them on the 1700 Hz carrier.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v29 {
// Transmit rate codes.
inline constexpr uint32_t kSilence = 0;
inline constexpr uint32_t kCarrier = 1;
inline constexpr uint32_t kAlternations = 2;
inline constexpr uint32_t kConditioning = 3;
inline constexpr uint32_t kScrambledOnes = 4;
inline constexpr uint32_t kData = 5;
inline constexpr uint32_t kFeatureEchoProtection = 0x100;
inline constexpr uint32_t kSymbolsPerBlock = 16;
// Symbols each training segment lasts.
inline constexpr int32_t kToneLength = 480;
inline constexpr int32_t kQuietLength = 48;
inline constexpr int32_t kAlternationsLength = 128;
inline constexpr int32_t kConditioningLength = 384;
inline constexpr int32_t kScrambledOnesLength = 48;
// Bits a symbol for the allowed rates.
uint32_t BitsPerSymbol(uint32_t dataRates);
}  // namespace v29

void V29ControlXmtInit(const uint8_t* capabilities);
uint32_t V29ControlXmtBytesNeeded(uint32_t n);
void V29ControlXmt(uint32_t k);
void SetXmtRate(uint32_t code);
void V29TxEchoSuppressToneState();
void V29TxQuietState();
void V29TxAlternationsState();
void V29TxEqConditioningPatternState();
void V29TxScrambledBinaryOneState();

void V29TxDataInit();
void V29TxDataSetRate(uint32_t code);
uint8_t* V29TxData(uint32_t n);

void V29EncoderInit(uint32_t bitsPerSymbol);
void V29EncoderSetRate(uint32_t code);
// The points written at the block offset out.
uint32_t V29Encoder(uint32_t n, const uint8_t* bytes, uint32_t out);
void ScrambleData(uint32_t n, const uint8_t* in, uint8_t* out);
// Symbol operations: k symbols into point indices in place.
void GenerateAB(uint32_t k, uint16_t* symbols);
void V29EncoderGenerateCD(uint32_t k, uint16_t* symbols);
void V29EncoderZeroSymbols(uint32_t k, uint16_t* symbols);
void Data2ConstellationFor9600(uint32_t k, uint16_t* symbols);
void Data2ConstellationFor7200(uint32_t k, uint16_t* symbols);
void Data2ConstellationFor4800(uint32_t k, uint16_t* symbols);

void V29ModulatorInit();
// The block offset of symbol buffer entry 8, where a block's points go.
uint32_t V29ModulatorInputPtr();
// 3 k samples into out.
uint32_t V29Modulator(uint32_t k, int16_t* out);
// The carrier's (cos, sin) in Q14 at the phase (in 5 degree steps) the
// field at the block offset holds, brought back into 0..71 first.
ComplexShort V29TablesCarrierValue(uint32_t phaseField);
