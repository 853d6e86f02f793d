// Size classes of numbers for the variable-length encodings. bnumSizeClass
// and bnumEncodedBits live with the byte web, whose number table they index.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ByteWeb.h"

// 0 for 0; 1 for 1..31; 2 for 32..65535; 3 otherwise.
int unsignedSizeClass(uint32_t value);
// 0 for 0; 1 for -8..7; 2 for -128..127; 3 for -32768..32767; 4 otherwise.
int signedSizeClass(int32_t value);
// 0 for 0; 1 for 1..15 when unsigned; 2 for -128..127; 3 for
// -32768..32767; 4 for -8388608..8388607; 5 otherwise.
int operandSizeClass(int32_t value, bool isSigned);
