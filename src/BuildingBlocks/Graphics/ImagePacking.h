// The run-length form of packed image content: a stream of runs, each with
// a signed header byte n. 0 to 127 opens a literal of n + 1 units that
// follow; -1 to -128 a repeat of the one unit that follows, 1 - n times. A
// unit is a byte (PackBytes, UnpackBytes) or a 16-bit word stored most
// significant byte first (PackWords, UnpackWords); counts are bytes.
//
// The packers write literals of 1 to 127 units and repeats of 3 to 127; the
// unpackers accept every header. Both pairs advance the caller's pointers
// past what they read and wrote.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The most a packer writes for count bytes of units of `unitBytes`.
uint32_t MaxPackedSize(uint32_t count, uint32_t unitBytes);

void PackBytes(Address* source, Address* destination, uint32_t count);
void PackWords(Address* source, Address* destination, uint32_t count);

// Unpacks until count bytes are written, never writing past them (a run
// that would is cut) and never reading at or past sourceEnd. False when the
// stream ends before count bytes were written; what was written stays.
bool UnpackBytes(Address* source, Address* destination, int32_t count, Address sourceEnd);
bool UnpackWords(Address* source, Address* destination, int32_t count, Address sourceEnd);
