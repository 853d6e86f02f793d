// The V.22/V.22bis transmitter: the data stage takes the block's bytes
// from the link layer (or the training fill), the encoder scrambles them,
// splits them into dibits or quadbits and codes them differentially onto
// the constellation, and the modulator shapes the symbols, puts them on
// the 1200 Hz or 2400 Hz carrier and adds the answering modem's guard
// tone. The rate codes of the pump's control switch every stage. Symbol
// buffers are complex halves in the block, named by their offsets.
#pragma once

#include <cstdint>

namespace v22 {
// Rate codes.
inline constexpr uint32_t kRateSilence = 0;
inline constexpr uint32_t kRateUsb1 = 1;
inline constexpr uint32_t kRateS1 = 2;
inline constexpr uint32_t kRateSb1At1200 = 3;
inline constexpr uint32_t kRateSb1At2400 = 4;
inline constexpr uint32_t kRateData1200 = 5;
inline constexpr uint32_t kRateData2400 = 6;
inline constexpr uint32_t kRateTraining = 7;
inline constexpr uint32_t kSamplesPerSymbol = 12;
}  // namespace v22

// The data stage.
void V22TxDataInit();
void V22TxDataSetExternalHandler(uint32_t handler);
void V22TxDataSetRate(uint32_t code);
// The m bytes to send: from the transmit data handler in data mode (what
// it does not give is 0xFF), else the fill of the rate.
uint8_t* V22TxData(uint32_t m);

// The encoder: answers the symbols written into the delay line at out.
void V22EncoderInit();
void V22EncoderSetRate(uint32_t code);
uint32_t V22Encoder(uint32_t m, const uint8_t* bytes, uint32_t out);
void V22bisScrambler(uint32_t m, const uint8_t* in, uint8_t* out);
void IdleScrambler(uint32_t m, const uint8_t* in, uint8_t* out);
void V22bisDataToConstellation(uint32_t n, const uint16_t* symbols, uint32_t out);
void IdleDataToConstellation(uint32_t n, const uint16_t* symbols, uint32_t out);

// The modulator: answers the samples written (12 a symbol).
void V22ModulatorInit(uint32_t answering);
void V22ModulatorEnableGuardTone1800Hz();
void V22ModulatorEnableGuardTone550Hz();
void V22ModulatorSetRate(uint32_t code);
uint32_t V22ModulatorInputPtr();
uint32_t V22Modulator(uint32_t n, int16_t* out);
uint32_t V22ModulatorFIR(uint32_t n, uint32_t delayLine, int16_t* out, uint32_t lowCarrier);
uint32_t V22ModulatorLowFcFIR(uint32_t n, uint32_t delayLine, int16_t* out);
uint32_t V22ModulatorHighFcFIR(uint32_t n, uint32_t delayLine, int16_t* out);
