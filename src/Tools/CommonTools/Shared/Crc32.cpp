/*
 * Runs the shared CRC routine over a byte buffer; passing a returned register back in continues
 * the checksum over further bytes.
 */
#include "Tools/CommonTools/Shared/Crc32.h"

#include "Platform/Checksum/Crc32Table.h"

uint32_t updateCrc32(const void* bytes, size_t count, uint32_t crcRegister) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  return Crc32Over(crcRegister, count, [p](size_t i) { return p[i]; });
}

uint32_t crc32(const void* bytes, size_t count) { return updateCrc32(bytes, count, kCrc32Start); }
