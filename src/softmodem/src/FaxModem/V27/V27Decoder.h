// The V.27ter decoder and receive data stage: the slicers (none, eight- or
// four-phase) or, while the equalizer trains, the local copy of the
// transmitter's segment 4; the symbols back to bytes and the descrambler;
// the bytes to the receive data handler in data mode only.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

void V27DecoderInit(uint32_t dataRates);
void V27DecoderSetMode(uint32_t mode);
// The bytes written for the pass's s symbols.
uint32_t V27Decoder(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint8_t* bytes);
// Each writes the ideal points and answers the symbols written.
uint32_t SlicerNone(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
uint32_t Slicer4800(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
uint32_t Slicer2400(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
uint32_t Segment4Generator(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);

void V27RxDataInit(uint32_t dataRates, uint32_t handler);
void V27RxDataSetMode(uint32_t mode);
void V27RxData(uint32_t n);
