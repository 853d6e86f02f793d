// Small routines over zero-terminated 8-bit strings. New strings come from
// the array form of the global allocator; the caller frees them with delete[].
#pragma once

#include <cstdint>

// A new copy of the string; null when there is no memory or no string.
char* copyString(const char* string);

// A new string holding first followed by second (a null one counts as
// empty); null when there is no memory.
char* concatenateStrings(const char* first, const char* second);

// Writes the length byte and then the characters, without a terminator, into
// a destination of 256 bytes. A string longer than 255 characters is
// reported and cut to 255.
void makePascalString(const char* string, unsigned char* destination);

// Reverses the first count bytes in place; a count below 2 changes nothing.
void reverseString(char* bytes, int32_t count);
