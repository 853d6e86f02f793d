// The V.32 decoder: the demodulator's soft symbols become decisions (which
// the demodulator adapts from) and received bytes: local training
// references, hard slicing at the uncoded rates, an 8-state Viterbi
// decoder one block behind at the coded rates, then the differential code,
// the packing and the descrambler. Outside data mode the bytes go to the
// rate-word detector. Soft symbols and decisions are complex halves in the
// block, named by their offsets.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

void V32DecoderInit(uint32_t role);
void V32DecoderReset();
void V32DecoderSetRate(uint32_t rate);
// n soft symbols at soft; the decisions go to decisions, the bytes to
// bytes (at most 16). Answers the bytes.
uint32_t V32Decoder(uint32_t n, uint32_t soft, uint32_t decisions, uint8_t* bytes);

// Slicers: n points (transmitter scale), decisions and index pairs out;
// answer the symbols that carry data.
uint32_t V32SlicerNone(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
uint32_t V32SlicerTraining2Points(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
uint32_t V32SlicerTraining4Points(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
uint32_t V32SlicerUncoded4800(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
uint32_t V32SlicerUncoded9600(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);

void V32TrellisDecoderInit();
void V32TrellisDecoderSetRate(uint32_t rate);
// Decides this block tentatively and the previous one for good: answers the
// previous block's symbol count, its index pairs in indices.
uint32_t V32TrellisDecoder(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
uint32_t V32TrellisSearch(uint32_t n, const ComplexShort* points, int32_t* metrics, uint8_t* survivors);
uint32_t V32TrellisWalkBack(uint32_t n, uint32_t state, const uint8_t* survivors, const ComplexShort* points,
                            ComplexShort* decisions);
void V32TrellisDecodeData(uint32_t n, const ComplexShort* decisions, ComplexByte* indices);
void V32TrellisPrerotate(uint32_t n, int32_t scale, const ComplexShort* in, ComplexShort* out);
void V32TrellisPostrotate(uint32_t n, int32_t scale, const ComplexShort* in, ComplexShort* out);
void V32NonlinearDecoder(uint32_t n, const ComplexShort* in, ComplexShort* out);

void V32DiffDecoderInit();
void V32DiffDecoderSetRate(uint32_t rate);
void V32DiffDecoder(uint32_t n, uint16_t* symbols);
void V32DescramblerInit(uint32_t role);
void V32DescramblerAnswering(uint32_t n, uint8_t* bytes);
void V32DescramblerOriginating(uint32_t n, uint8_t* bytes);

// The receive data stage.
void V32RxDataInit();
void V32RxDataReset();
// 1 delivers to the pump's receive-data sink, 0 detects rate words.
void V32RxDataSetDataMode(uint32_t on);
void V32RxData(uint32_t n, const uint8_t* bytes);
