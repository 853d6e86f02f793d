// A grey picture as a PNG file's bytes: 8-bit grey, no interlace, each row
// unfiltered, its image data a zlib stream of stored (uncompressed) blocks.
// It needs no library, so every build has it, the cross-compiled one too;
// a screen of 480 x 320 pixels makes a file of some 150 KB.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Host {

// The PNG of a width x height picture, `grey` holding its pixels a byte
// each (0 black, 255 white), rows from the top. Empty when the size is 0 or
// `grey` holds fewer than width x height bytes.
std::vector<uint8_t> EncodeGreyPng(uint32_t width, uint32_t height, std::span<const uint8_t> grey);

// The checksums the format uses: CRC-32 of each chunk's type and data, and
// Adler-32 of the zlib stream's data.
uint32_t PngCrc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t Adler32(std::span<const uint8_t> bytes);

}  // namespace Host
