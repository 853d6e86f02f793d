// The V.22/V.22bis decoder: decides each equalized symbol against the
// 4-point or 16-point constellation (or by its phase step alone while the
// carrier phase is unknown), undoes the differential quadrant coding, packs
// the bits, descrambles them and flags scrambled ones for the control; the
// receive data stage hands the bytes to the link layer in data mode only.
// The reference constellation is the transmitter's scaled by 16. Symbol
// buffers are complex halves in the block, named by their offsets.
#pragma once

#include <cstdint>

void V22DecoderInit();
void V22DecoderSetRate(uint32_t code);
// Decides s symbols of received into ideal and writes their bytes to out;
// answers the bytes written.
uint32_t V22Decoder(uint32_t s, uint32_t received, uint32_t ideal, uint8_t* out);
void V22bis4PointSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values);
void V22bis16PointSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values);
void V22bisPhaseChangeSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values);
void V22bisDescrambleData(uint32_t nb, uint8_t* bytes);

void V22RxDataInit();
void V22RxDataSetExternalHandler(uint32_t handler);
void V22RxDataSetRate(uint32_t code);
uint8_t* V22RxDataInputPtr();
void V22RxData(uint32_t nb);
