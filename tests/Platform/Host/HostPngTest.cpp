// The grey PNG encoder: its checksums against the standard check values,
// a one-pixel file against bytes written out by hand, and the stored
// blocks of a picture larger than one block.
#include "Platform/Host/HostPng.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// Views the text without copying it, so the text must outlive the span; the terminating zero of a
// literal is not counted.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// PNG stores its lengths and CRCs with the high byte first. The caller must make sure that at + 3
// lies inside the vector, since nothing here checks it.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(HostPngTest, TheChecksumsGiveTheStandardCheckValues) {
  EXPECT_EQ(Host::PngCrc32(Bytes("123456789")), 0xCBF43926u);
  // With no input only the starting state shows: the CRC's all-ones start is inverted back to 0,
  // while Adler-32 starts its low sum at 1.
  EXPECT_EQ(Host::PngCrc32(Bytes("")), 0u);
  EXPECT_EQ(Host::Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Host::Adler32(Bytes("")), 1u);
}

TEST(HostPngTest, AOnePixelPictureIsTheseBytes) {
  const uint8_t white[] = {0xFF};
  const std::vector<uint8_t> png = Host::EncodeGreyPng(1, 1, white);
  std::vector<uint8_t> expected = {
      0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,         // signature
      0, 0, 0, 13, 'I', 'H', 'D', 'R',                      // header chunk
      0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0,                // 1 x 1, 8-bit grey
      0, 0, 0, 0,                                           // its CRC (below)
      0, 0, 0, 13, 'I', 'D', 'A', 'T',                      // data chunk
      0x78, 0x01,                                           // zlib header
      0x01, 0x02, 0x00, 0xFD, 0xFF,                         // last stored block of 2 bytes
      0x00, 0xFF,                                           // filter byte, the pixel
      0x01, 0x01, 0x01, 0x00,                               // Adler-32 of 00 FF
      0, 0, 0, 0,                                           // its CRC (below)
      0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};  // end chunk, its well-known CRC
  // Fills in a chunk's CRC, which covers the four type bytes and the data but not the length word
  // before them.
  const auto putCrc = [&](size_t typeAt, size_t length) {
    const uint32_t crc = Host::PngCrc32(std::span<const uint8_t>(expected).subspan(typeAt, 4 + length));
    for (int i = 0; i < 4; ++i) expected[typeAt + 4 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  };
  // The header's type is at 8 + 4 = 12 and its CRC ends at 33, so the next type is at 37. The data
  // chunk also has 13 bytes: 2 + 5 + 2 + 4.
  putCrc(12, 13);
  putCrc(37, 13);
  EXPECT_EQ(png, expected);
}

TEST(HostPngTest, APictureLargerThanABlockIsCutIntoStoredBlocksThatHoldEveryRow) {
  constexpr uint32_t kWidth = 480, kHeight = 320;
  std::vector<uint8_t> grey(kWidth * kHeight);
  // Neighbouring pixels differ by 7 and each row starts 32 above the last (480 * 7 modulo 256), so
  // a row shifted or swapped with its neighbour shows.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 7);
  const std::vector<uint8_t> png = Host::EncodeGreyPng(kWidth, kHeight, grey);
  ASSERT_GT(png.size(), 8u + 25u + 12u);
  const size_t idat = 8 + 25;
  const uint32_t length = BigEndian32(png, idat);
  ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(&png[idat + 4]), 4), "IDAT");
  ASSERT_EQ(png.size(), idat + 12 + length + 12);
  EXPECT_EQ(BigEndian32(png, idat + 8 + length),
            Host::PngCrc32(std::span<const uint8_t>(png).subspan(idat + 4, 4 + length)));
  // Walk the stored blocks and gather what they hold.
  std::vector<uint8_t> raw;
  // Skips the chunk's length and type, then the two bytes of zlib header.
  size_t at = idat + 8 + 2;
  for (bool last = false; !last;) {
    ASSERT_LT(at + 5, png.size());
    last = (png[at] & 1) != 0;
    // Block sizes have the low byte first, unlike the PNG fields, and are followed by their
    // complement.
    const uint32_t size = png[at + 1] | uint32_t(png[at + 2]) << 8;
    EXPECT_EQ(size ^ 0xFFFFu, uint32_t(png[at + 3] | uint32_t(png[at + 4]) << 8));
    // Only the last block may be short: 153920 bytes make blocks of 65535, 65535 and 22850.
    EXPECT_TRUE(last || size == 65535u);
    raw.insert(raw.end(), png.begin() + long(at + 5), png.begin() + long(at + 5 + size));
    at += 5 + size;
  }
  ASSERT_EQ(raw.size(), size_t(kWidth + 1) * kHeight);
  // The walk ends right behind the last block, where the Adler-32 of the gathered bytes stands,
  // filter bytes included.
  EXPECT_EQ(BigEndian32(png, at), Host::Adler32(raw));
  for (uint32_t y = 0; y < kHeight; ++y) {
    ASSERT_EQ(raw[y * (kWidth + 1)], 0) << "row " << y << " unfiltered";
    ASSERT_TRUE(std::equal(grey.begin() + y * kWidth, grey.begin() + (y + 1) * kWidth, raw.begin() + y * (kWidth + 1) + 1))
        << "row " << y;
  }
}

// A 2 by 2 picture needs four pixels and is refused with three; 3 by 1 needs exactly the three
// given.
TEST(HostPngTest, NoPictureForNoPixelsOrTooFew) {
  const uint8_t three[] = {1, 2, 3};
  EXPECT_TRUE(Host::EncodeGreyPng(0, 1, three).empty());
  EXPECT_TRUE(Host::EncodeGreyPng(2, 2, three).empty());
  EXPECT_FALSE(Host::EncodeGreyPng(3, 1, three).empty());
}

}  // namespace
