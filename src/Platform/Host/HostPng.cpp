/*
 * Encodes grey pixels as a PNG by putting a filter byte before each row, wrapping the rows in a
 * stored zlib stream and writing the header, data and end chunks in that order. The checksums are
 * computed here too, the CRC from a table built at compile time.
 */
#include "Platform/Host/HostPng.h"

#include <algorithm>
#include <array>

namespace Host {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // One step for each bit of the index, low bit first, with the CRC-32 polynomial in its
    // bit-reversed form to match.
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  PutBigEndian32(out, uint32_t(data.size()));
  // The CRC starts at the type, leaving out the length word just written.
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(out, PngCrc32(std::span<const uint8_t>(out).subspan(typeAt)));
}

// The zlib stream of `raw` in stored blocks of at most 65535 bytes.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> raw) {
  constexpr size_t kBlock = 65535;
  std::vector<uint8_t> out{0x78, 0x01};  // deflate, 32 KB window; 0x7801 is a multiple of 31
  size_t at = 0;
  // The body runs at least once, so empty input still gets its final block. For 150000 bytes the
  // blocks are 65535, 65535 and 18930, the last one flagged 1.
  do {
    const size_t length = std::min(kBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    // The block's length goes low byte first, then its complement, unlike the big-endian Adler-32
    // after the blocks.
    out.push_back(uint8_t(length));
    out.push_back(uint8_t(length >> 8));
    out.push_back(uint8_t(~length));
    out.push_back(uint8_t(~length >> 8));
    out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + length));
    at += length;
  } while (at < raw.size());
  PutBigEndian32(out, Adler32(raw));
  return out;
}

}  // namespace

uint32_t PngCrc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // Inverting on entry and exit lets a result be passed back as `crc` to continue over further
  // bytes.
  uint32_t c = ~crc;
  for (const uint8_t byte : bytes) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return ~c;
}

uint32_t Adler32(std::span<const uint8_t> bytes) {
  constexpr uint32_t kModulus = 65521;
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : bytes) {
    // Reducing at each byte keeps both sums below 65521, so they cannot overflow and each fits its
    // 16-bit half.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodeGreyPng(uint32_t width, uint32_t height, std::span<const uint8_t> grey) {
  // Dividing avoids a product of width and height that could overflow; the zero checks must come
  // first.
  if (width == 0 || height == 0 || grey.size() / width < height) return {};
  std::vector<uint8_t> raw;
  raw.reserve((size_t(width) + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = grey.begin() + long(size_t(y) * width);
    raw.insert(raw.end(), row, row + width);
  }
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", StoredZlib(raw));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace Host
