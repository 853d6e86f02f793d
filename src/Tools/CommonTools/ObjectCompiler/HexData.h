// The bytes of a hexadecimal data literal ("$ 0102 03"): digit pairs in
// upper or lower case. Anything that is not a hexadecimal digit where a pair
// should begin is passed over (a newline there counts a line of the current
// input file); a pair whose second character is no digit ends the
// conversion with "could not parse hex: %s". Every pair is kept, however
// long the literal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Replaces the contents of bytes with the literal's bytes.
void parseHexBytes(const char* text, size_t length, std::vector<uint8_t>& bytes);
