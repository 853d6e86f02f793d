// Packed screens: a band of raster rows as a stream of 16-bit control words,
// each followed by its literal halfwords. A control word holds a repeat
// count R (bits 15-10), a pattern index P (bits 9-6; the pattern halfword is
// P x 0x1111), a copy flag (bit 5) and a count N (bits 4-0): decoding
// writes the pattern R times, then N halfwords taken from the stream, or,
// with the copy flag, copied one by one from the output written D halfwords
// earlier. The stream is stored, so its halfwords are most significant
// byte first on every host. n halfwords pack into at most n + ceil(n / 31).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The sixteen pattern halfwords 0x0000, 0x1111, ..., 0xFFFF.
inline constexpr uint16_t PackPattern(uint32_t index) { return uint16_t(index * 0x1111); }

// Packs 4 x wordsPerRow x rows bytes from the source; copies reach distance
// halfwords back (the screen passes its row's byte count, so that copies
// reach two rows back, where a two-row dither repeats). Answers the bytes
// written.
uint32_t PackScreen(Address source, uint32_t wordsPerRow, uint32_t distance, uint32_t rows, Address destination);

// The same over any count of halfwords.
uint32_t PackHalfwords(Address source, uint32_t count, uint32_t distance, Address destination);
bool UnpackHalfwords(Address source, uint32_t packedLength, Address destination, uint32_t count, uint32_t distance);

// Unpacks distance x rows bytes into the destination from a stream of
// packedLength bytes (wordsPerRow is not needed). Nothing is written past
// the end of the destination, nothing is copied from before its start and
// nothing is read past the stream: a stream that would do any of these,
// that ends early, or a copy of no halfwords, answers false.
bool UnpackScreen(Address source, Address destination, uint32_t wordsPerRow, uint32_t distance, uint32_t rows,
                  uint32_t packedLength);
