#include "Utilities/Checksums.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Checksum/Crc32Table.h"


const std::array<uint32_t, 256> cr3table = kCrc32Table;

uint32_t UpdateCRC32(uint8_t byte, uint32_t crc) {
  return Crc32Step(crc, byte);
}

void AccumulateByteCRC32(uint8_t byte, uint32_t& crc) { crc = UpdateCRC32(byte, crc); }

void AccumulateCRC32(Address bytes, uint32_t count, uint32_t& crc) {
  crc = Crc32Over(crc, count, [bytes](uint32_t i) { return Board::Load8(bytes + i); });
}

uint32_t CalcCRC32(Address bytes, uint32_t count) {
  uint32_t crc = kCrc32Start;
  AccumulateCRC32(bytes, count, crc);
  return crc;
}

void AccumulateHalfwordCRC32(uint16_t value, uint32_t& crc) {
  AccumulateByteCRC32(uint8_t(value >> 8), crc);
  AccumulateByteCRC32(uint8_t(value), crc);
}

void AccumulateWordCRC32(uint32_t value, uint32_t& crc) {
  AccumulateHalfwordCRC32(uint16_t(value >> 16), crc);
  AccumulateHalfwordCRC32(uint16_t(value), crc);
}

void AccumulateDoublewordCRC32(Address value, uint32_t& crc) {
  AccumulateWordCRC32(Board::Load32(value), crc);
  AccumulateWordCRC32(Board::Load32(value + 4), crc);
}

void AccumulateHalfwordsCRC32(Address values, uint32_t count, uint32_t& crc) {
  for (uint32_t i = 0; i < count; ++i) AccumulateHalfwordCRC32(Board::Load16(values + 2 * i), crc);
}

void AccumulateWordsCRC32(Address values, uint32_t count, uint32_t& crc) {
  for (uint32_t i = 0; i < count; ++i) AccumulateWordCRC32(Board::Load32(values + 4 * i), crc);
}
