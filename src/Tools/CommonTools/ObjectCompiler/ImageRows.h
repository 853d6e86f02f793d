// A picture written as rows of characters, one text literal per row, and
// the plain rows an image keeps in its extra data: each row the width's
// bits rounded up to a multiple of 16, pixels from the most significant bit
// of each byte, the bits after the last pixel clear, rows one after the
// other from the top; or those rows packed in runs of bytes.
//
// Characters: "." is 0 (white) and "#" the depth's largest value (black);
// at depths 2 and 4 a hexadecimal digit gives a pixel's value itself.
// Blanks are not pixels, so that rows may be spaced for reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes a stored row takes at the depth, or 0 for a depth the rows cannot
// be written in (only 1, 2 and 4).
uint32_t imageRowBytes(uint32_t width, uint32_t depth);

struct ImageRowProblem {
  size_t row = 0;  // counted from 0
  std::string message;
};

// Packs the rows at the depth into bytes; false with the first problem
// (rows of unequal width, a character that is no pixel of the depth, no
// rows at all, a depth the rows cannot be written in).
bool packImageRows(const std::vector<std::string>& rows, uint32_t depth, std::vector<uint8_t>* bytes,
                   uint32_t* width, ImageRowProblem* problem);

// The packed form of an image's rows, in 8-bit units: literal runs of 1 to
// 127 bytes (a header of the count less one) and repeat runs of 3 to 127
// bytes (a header of 1 less the count, as a signed byte, then the byte).
std::vector<uint8_t> packImageBytes(const std::vector<uint8_t>& plain);
