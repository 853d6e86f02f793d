#include "Tools/CommonTools/Shared/Crc32.h"

#include "Underpinnings/DataStructures/Crc32Table.h"

uint32_t updateCrc32(const void* bytes, size_t count, uint32_t crcRegister) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) crcRegister = Crc32Step(crcRegister, p[i]);
  return crcRegister;
}

uint32_t crc32(const void* bytes, size_t count) { return updateCrc32(bytes, count, 0xFFFFFFFFu); }
