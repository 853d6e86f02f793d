// The decoder of BNums, the compact signed 32-bit numbers in which
// data-initialization scripts store their operands. The first byte tells
// the form:
//
//   00-EF  the number itself (0 to 239)
//   F0-F7  its low 3 bits, signed, times 256, plus the next byte
//   F8     a signed 16-bit big-endian number follows
//   F9     a signed 24-bit big-endian number follows
//   FA     a signed 32-bit big-endian number follows
//   FB     a 64-bit big-endian number follows, of which the low word counts
//   FC-FF  not a BNum: reported in the simulator build, read as 0
//
// BNums lie at any byte position, so they are read byte by byte.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// Decodes one BNum and moves the pointer past it; past the first byte only
// when that byte does not start a BNum.
int32_t getBNum(Address& pointer);
// The forms F0 to FB, once their first byte has been read; the pointer is
// just after that byte and moves past the rest. A one-byte form answers
// its own value.
int32_t getLargeBNum(uint8_t first, Address& pointer);
// The address after the BNum at the pointer, from its first byte alone; a
// byte that does not start a BNum counts for 2.
Address skipBNum(Address pointer);
