#include "softmodem/src/Util/Block/BlockCRC.h"

uint16_t BlockCRC(uint32_t n, const uint8_t* data, uint32_t* crc) {
  uint32_t r = *crc & 0xFFFF;
  for (uint32_t i = 0; i < n; ++i) {
    r ^= data[i];
    const uint32_t x = r & 0xFF;
    r ^= x << 4;
    r = (r >> 8) | (r << 8);
    r ^= (x << 3) ^ (x & 0xF) ^ ((x & 0xF) << 7);
    r &= 0xFFFF;
  }
  *crc = r;
  return uint16_t(r);
}
