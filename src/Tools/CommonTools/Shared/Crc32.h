// CRC-32 (reflected, polynomial 0xEDB88320) as the linker writes it: the
// register starts at 0xFFFFFFFF and is not inverted at the end.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t updateCrc32(const void* bytes, size_t count, uint32_t crcRegister);
uint32_t crc32(const void* bytes, size_t count);
