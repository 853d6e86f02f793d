// Byte-parallel self-synchronising scramblers and descramblers with the
// polynomials 1 + x^-5 + x^-23 and 1 + x^-18 + x^-23. Bits go least
// significant first within a byte, as on the line; the state holds the last
// 32 line bits, the newest byte in bits 24..31 (its last bit in bit 31).
#pragma once

#include <cstdint>

void ScramblerX5X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state);
void ScramblerX18X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state);
void DescramblerX5X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state);
void DescramblerX18X23(uint32_t n, const uint8_t* in, uint8_t* out, uint32_t* state);
