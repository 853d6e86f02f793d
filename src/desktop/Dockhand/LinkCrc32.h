// The checksum of the desktop link's frames: CRC-32 over the reflected table
// of the IEEE 802.3 polynomial, started at 0xFFFFFFFF and sent without the
// final inversion (the usual CRC-32 of the same bytes, inverted).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dockhand {

uint32_t LinkCrc32(const uint8_t* data, size_t count);

}  // namespace dockhand
