// Unsigned arithmetic on numbers of several 32-bit words, the most
// significant word first. Both routines compute in 16-bit digits so that
// every partial product and carry fits a 32-bit register.
#pragma once

#include <cstdint>

// result = a * b modulo 2^(32 * resultWords). The result must not overlap a
// or b. A count of 0 or less stands for an empty number.
void mulBigNumUnsigned(const uint32_t* a, const uint32_t* b, uint32_t* result, int32_t aWords, int32_t bWords,
                       int32_t resultWords);

// Divides the number in place and answers the remainder. A divisor of 1 or
// a count of 0 or less answers 0 and leaves the number. A divisor of 0 is
// refused the same way (and reported in the simulator build) rather than
// trapping.
uint16_t divModBigNumUnsigned(uint32_t* number, uint16_t divisor, int32_t words);
