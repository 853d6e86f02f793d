// The system's CRC-32 over simulated memory and over values.
//
// The register runs through the standard table of the reflected polynomial
// 0x04C11DB7: for each byte b, register = table[(register xor b) & 0xFF] xor
// (register >> 8). CalcCRC32 starts at 0xFFFFFFFF and does not invert at the
// end (the complement of the common CRC-32: "123456789" gives 0x340BC6D9).
// The sized forms feed a value most significant byte first, so a structure's
// checksum does not depend on the host's byte order.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Board/Address.h"


extern const std::array<uint32_t, 256> cr3table;

void AccumulateCRC32(Address bytes, uint32_t count, uint32_t& crc);
uint32_t CalcCRC32(Address bytes, uint32_t count);

uint32_t UpdateCRC32(uint8_t byte, uint32_t crc);
void AccumulateByteCRC32(uint8_t byte, uint32_t& crc);
void AccumulateHalfwordCRC32(uint16_t value, uint32_t& crc);
void AccumulateWordCRC32(uint32_t value, uint32_t& crc);
// The 64-bit value at the address: its first (high) word, then the next.
void AccumulateDoublewordCRC32(Address value, uint32_t& crc);
void AccumulateHalfwordsCRC32(Address values, uint32_t count, uint32_t& crc);
void AccumulateWordsCRC32(Address values, uint32_t count, uint32_t& crc);
