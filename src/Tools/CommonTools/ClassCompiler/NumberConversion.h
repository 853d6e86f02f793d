// Fixed-point numbers from text, for the object compiler's scanner: a
// decimal number (optional blanks and sign, digits, an optional fraction
// and exponent; what follows is ignored; no number reads as 0), rounded half
// away from zero, the low 32 bits of the result.
#pragma once

#include <cstdint>

// 16.16 fixed point; "-32768.0" exactly gives 0x80000000.
uint32_t fixedFromText(const char* text);
// 8.8 fixed point.
uint32_t smallFixedFromText(const char* text);
