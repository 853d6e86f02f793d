#include "Utilities/Checksums.h"

#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
    table[i] = entry;
  }
  return table;
}

}  // namespace

constexpr std::array<uint32_t, 256> cr3tableValues = MakeTable();
static_assert(cr3tableValues[1] == 0x77073096u);
const std::array<uint32_t, 256> cr3table = cr3tableValues;

uint32_t UpdateCRC32(uint8_t byte, uint32_t crc) {
  return cr3tableValues[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

void AccumulateByteCRC32(uint8_t byte, uint32_t& crc) { crc = UpdateCRC32(byte, crc); }

void AccumulateCRC32(Address bytes, uint32_t count, uint32_t& crc) {
  for (uint32_t i = 0; i < count; ++i) crc = UpdateCRC32(Board::Load8(bytes + i), crc);
}

uint32_t CalcCRC32(Address bytes, uint32_t count) {
  uint32_t crc = 0xFFFFFFFF;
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
