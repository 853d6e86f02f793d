// The V.42bis decoder: turns a received information field back into the
// user's bytes for the receive data handler, building the same dictionary
// as the peer's encoder. Bad input is reported and never followed outside
// the dictionary or the buffers.
#pragma once

#include <cstdint>

void V42bisDecoderInit(uint32_t n2, uint32_t n7, uint32_t rxDataHandler);
void V42bisDecoderReset();
// Returns the octets consumed: count, or fewer when the receive data
// handler stops taking data (the rest is to be offered again).
int32_t V42bisDecoder(int32_t count, uint8_t* in);
// 1 when all decoded output has been taken (or none was waiting), else 0.
int32_t V42bisDecoderFlush();
// The strings the codewords name, into out (N7 octets a codeword at most);
// each one adds the entry previous string + its first character. Returns
// the octets written.
int32_t DecodeString(int32_t count, const uint16_t* codewords, uint8_t* out, uint32_t dictionary);
