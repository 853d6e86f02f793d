// Integer logarithms for table sizes and alignments, byte swapping between
// byte orders, and the tools' check of an allocation result.
#pragma once

#include <cstdint>

// The smallest n with 2^n >= x; -1 for 0.
int32_t ceilLog2(uint32_t x);
// The smallest n with 10^n >= x; -1 for 0.
int32_t ceilLog10(uint32_t x);
// The smallest n with 16^n >= x; -1 for 0.
int32_t ceilLog16(uint32_t x);
bool isPowerOfTwo(uint32_t x);

// Reverse 2, 4 or 8 bytes in place.
void swapHalfwordBytes(void* address);
void swapWordBytes(void* address);
void swapDoublewordBytes(void* address);

// Ends the tool with status 3 for a null pointer.
void checkAllocation(const void* pointer);
