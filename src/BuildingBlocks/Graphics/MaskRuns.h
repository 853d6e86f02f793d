// Mask runs: one raster row of a shape, given as its inversion points (the
// pixel positions where coverage switches on or off, pairs x0 < x1 < ...,
// counted from the row's first 32-bit word), turned into the run list the
// fills and the blitter consume word for word.
//
// The run list starts with a skip (bytes to advance, may be 0), then a run
// header: bit 31 clear, a solid run of (low 16 bits + 1) words; 0xFFFF0000
// + count - 1, a masked run of count words followed by its mask words.
// After a run comes 0 (the end), a positive skip followed by a header, or a
// negative 0xFFFF0000-form header of a run of the other kind, which follows
// at once. Two runs of one kind never follow each other.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// Writes the run list of `pairs` inversion pairs (signed halfwords at
// `inversions`, at least one pair) into the buffer, for pixels of 1 << power
// bits. The buffer needs (index of the last word touched) x 4 + 16 bytes.
void BuildMaskRuns(Address inversions, uint16_t pairs, Address runs, int16_t power);
