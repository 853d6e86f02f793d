// Bit fields over simulated memory seen as a run of 32-bit words.
//
// Big-endian order (readBits, writeBits, moveBits, shiftBits): the words are
// big-endian from a 4-byte aligned base; bit offset 0 is the most significant
// bit of the first word and a field holds its most significant bit first.
// Only whole aligned words are loaded and stored, at most two per field.
//
// Little-endian order (the LE routines): the words are little-endian and
// assembled byte by byte, so any base will do; offset 0 is the least
// significant bit of the first word and a field holds its least significant
// bit first.
//
// Offsets and counts are signed; a negative offset reaches words before the
// base. A field is 0 to 32 bits wide and may straddle two words; a width
// above 32 is taken as 32 and one below 0 as 0.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// Store the low `count` bytes of value (most or least significant first) and
// answer the address after them; bytes beyond the fourth are zero.
Address writeBytes(Address destination, uint32_t value, int32_t count);
Address writeBytesLE(Address destination, uint32_t value, int32_t count);

uint32_t readBits(Address base, int32_t offset, int32_t n);
// Sign-extended from bit n - 1; 0 for n = 0.
int32_t readSignedBits(Address base, int32_t offset, int32_t n);
// Replaces the field with the low n bits of value and answers offset + n;
// writes nothing when n < 1.
int32_t writeBits(Address base, int32_t offset, uint32_t value, int32_t n);

// Copies the first n bits of an aligned source to the destination offset.
void moveBits(Address destination, int32_t destinationOffset, Address source, int32_t n);

// Moves n bits within one buffer, correctly when the ranges overlap.
void shiftBits(Address base, int32_t sourceOffset, int32_t destinationOffset, int32_t n);
// Front to back, for a destination below the source.
void shiftBitsLeft(Address base, int32_t sourceOffset, int32_t destinationOffset, int32_t n);
// Back to front, for a destination above the source.
void shiftBitsRight(Address base, int32_t sourceOffset, int32_t destinationOffset, int32_t n);

uint32_t readBitsLE(Address base, int32_t offset, int32_t n);
int32_t readSignedBitsLE(Address base, int32_t offset, int32_t n);
int32_t writeBitsLE(Address base, int32_t offset, uint32_t value, int32_t n);
