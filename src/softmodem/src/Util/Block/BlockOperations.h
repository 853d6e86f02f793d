// The block kernels every data pump shares: element-wise operations on
// 16-bit, 32-bit and complex blocks, reductions, bits to symbols and back,
// and constellation look-up. Blocks belong to the caller; counts are in
// elements, positive, and multiples of what each kernel's callers keep to.
// Products are formed in 32 bits, sums wrap modulo 2^32, results come down
// by arithmetic shifts and 16-bit stores keep the low 16 bits: nothing
// saturates.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

void BlockShortAdd(uint32_t n, const int16_t* a, const int16_t* b, int16_t* out);
void BlockShortSubtract(uint32_t n, const int16_t* a, const int16_t* b, int16_t* out);
void BlockShortOffset(uint32_t n, int16_t k, const int16_t* in, int16_t* out);
void BlockShortInvert(uint32_t n, const int16_t* in, int16_t* out);
void BlockShortMove(uint32_t n, const int16_t* in, int16_t* out);
void BlockLongMove(uint32_t n, const int32_t* in, int32_t* out);
void BlockShortClear(uint32_t n, int16_t* out);
void BlockShortFill(uint32_t n, int16_t v, int16_t* out);
void BlockLongFill(uint32_t n, int32_t v, int32_t* out);
void BlockByteFill(uint32_t n, uint8_t v, uint8_t* out);
// out = (in factor) >> shift.
void BlockShortScale(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
// out = a + (((b - a) frac) >> shift).
void BlockShortInterpolate(uint32_t n, int16_t frac, uint32_t shift, const int16_t* a, const int16_t* b, int16_t* out);
// In place, every nonzero element one unit nearer zero.
void BlockShortScaleDown(uint32_t n, int16_t* data);
// Products in Q14.
void BlockReal2ComplexMult(uint32_t n, const int16_t* r, const ComplexShort* c, ComplexShort* out);
void BlockComplexMult(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out);
void BlockComplexConjigateMult(uint32_t n, const ComplexShort* a, const ComplexShort* b, ComplexShort* out);

int32_t BlockSum(uint32_t n, const int16_t* x);
void BlockComplexSum(uint32_t n, const ComplexShort* c, ComplexShort* out);
// Sums of (x >> 2)^2 and of (a >> 2)(b >> 2).
int32_t BlockPower(uint32_t n, const int16_t* x);
int32_t BlockCorrelate(uint32_t n, const int16_t* a, const int16_t* b);
// (sum of r c) >> 16 for each part.
void BlockReal2ComplexMacc(uint32_t n, const int16_t* r, const ComplexShort* c, ComplexLong* out);

// n symbols of b bits (1..8) packed from the least significant bit up; n b
// must be a multiple of 8. Answers the bytes written.
uint32_t BlockSymbol2Byte(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out);
// n bytes (and two readable bytes behind them) unpacked into b-bit symbols
// from the least significant bit up. Answers the symbols written.
uint32_t BlockByte2Symbol(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);
// out[i] = table[idx[i]], both parts sign-extended.
void BlockMapShort2Complex(uint32_t n, const uint16_t* idx, const ComplexByte* table, ComplexShort* out);

// The empty hook the pumps install where a step is not wanted.
int32_t Idle();
