#include "softmodem/src/Main/Context/SoftModemContext.h"

namespace {
// The only state outside the block: the block the client gave, and the one
// in use (saved and restored by every entry).
uint8_t* gPtrStorage = nullptr;
uint8_t* gCurrentBlock = nullptr;

uint32_t LoadBigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void StoreBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
}  // namespace

void SetStoredSoftModemBlock(uint8_t* block) { gPtrStorage = block; }
uint8_t* StoredSoftModemBlock() { return gPtrStorage; }
uint8_t* CurrentSoftModemBlock() { return gCurrentBlock; }

SoftModemEntry::SoftModemEntry() : saved_(gCurrentBlock) { gCurrentBlock = gPtrStorage; }
SoftModemEntry::~SoftModemEntry() { gCurrentBlock = saved_; }

namespace softmodem_block {
uint32_t Word(uint32_t offset) { return LoadBigEndian32(gCurrentBlock + offset); }
void SetWord(uint32_t offset, uint32_t value) { StoreBigEndian32(gCurrentBlock + offset, value); }

uint16_t Half(uint32_t offset) {
  return uint16_t((uint32_t(gCurrentBlock[offset]) << 8) | gCurrentBlock[offset + 1]);
}

void SetHalf(uint32_t offset, uint16_t value) {
  gCurrentBlock[offset] = uint8_t(value >> 8);
  gCurrentBlock[offset + 1] = uint8_t(value);
}

uint8_t Byte(uint32_t offset) { return gCurrentBlock[offset]; }
void SetByte(uint32_t offset, uint8_t value) { gCurrentBlock[offset] = value; }
uint8_t* Bytes(uint32_t offset) { return gCurrentBlock + offset; }

void LoadShorts(uint32_t offset, uint32_t n, int16_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(Half(offset + 2 * i));
}

void StoreShorts(uint32_t offset, uint32_t n, const int16_t* in) {
  for (uint32_t i = 0; i < n; ++i) SetHalf(offset + 2 * i, uint16_t(in[i]));
}
}  // namespace softmodem_block

namespace softmodem_record {
uint32_t Word(const uint8_t* record, uint32_t index) { return LoadBigEndian32(record + 4 * index); }
void SetWord(uint8_t* record, uint32_t index, uint32_t value) { StoreBigEndian32(record + 4 * index, value); }
}  // namespace softmodem_record
