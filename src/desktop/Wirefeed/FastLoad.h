// The byte formats the downloader exchanges with the boot monitor: the fast
// load frame, the per-byte-lane checksum, the transfer time estimate and the
// signature by which a 256 KB block of a system image is the monitor's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wirefeed {

// The length the frame announces for `n` data bytes: n rounded up to a
// multiple of 4, with 4 bytes more for the zero terminator.
uint32_t LoadLength(uint32_t n, bool zeroTerminator);

// "S", the address and the length, both most significant byte first.
std::array<uint8_t, 9> FastLoadHeader(uint32_t address, uint32_t length);

// Lane k sums the bytes at offsets 4i + k, modulo 0x10000.
std::array<uint16_t, 4> LaneSums(const uint8_t* data, size_t n);

// Seconds the line needs for `bytes`: bytes * (16 + stop bits + parity bit) / baud.
double TransferSeconds(size_t bytes, uint32_t baud, int stopBits, char parity);

// The four 32-bit words, read most significant byte first, at `data`
// (missing bytes of a shorter block read as 0).
std::array<uint32_t, 4> LeadingWords(const uint8_t* data, size_t n);

// Whether a block starting with these words is the monitor's: the second word
// 0 and the first 0x0BF00088 or 0x08F00088, or the first 0x08F00007 and the
// third or fourth "ZUZ ".
bool CarriesMonitorSignature(const std::array<uint32_t, 4>& words);

}  // namespace wirefeed
