// The 16-bit frame check of the line's framing (reflected polynomial
// 0x8408), one byte at a time in the line's bit order. The register is the
// low 16 bits of the state; its initial value and the final complement are
// the caller's.
#pragma once

#include <cstdint>

uint16_t BlockCRC(uint32_t n, const uint8_t* data, uint32_t* crc);
