// The band stream: the bytes a print job's render server writes into the
// job's shared buffer and its printer reads back, records of big-endian
// words.
//   image       the word 40, the 40-byte record of the render server's
//               canvas, the word n (row bytes x rows) and n bytes of
//               2-bit pixel rows, top row first
//   page break  0xFFFFFFFF: the next image starts a new page
//   end         0, written once, last
// An item is drawn in bands of 15360 units (60 rows of 256 units), the
// last one shorter, so that only one band of pixels exists at a time; each
// band's pixels follow the image record as soon as the band is drawn.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kBandImageLength = 40;
inline constexpr uint32_t kBandPageBreak = 0xFFFFFFFF;
inline constexpr uint32_t kBandEnd = 0;
inline constexpr int32_t kBandHeight = 15360;
// The units of one printed pixel of the base job, and its 2-bit pixels.
inline constexpr uint16_t kPrintPixelUnits = 256;
inline constexpr uint16_t kPrintPower = 1;
inline constexpr uint32_t kPrintDepth = 2;

// Whole pixels in n units of d, rounded to the nearest: (n + d/2) / d,
// unsigned.
uint32_t DivRound(uint32_t n, uint16_t d);

// The box with its horizontal and vertical coordinates exchanged when
// `rotate` ({top, left, bottom, right}), else the box itself.
Box RotatedCopy(const Box& box, bool rotate);

// The bottom of the band that starts at `top` of an item whose box ends at
// `bottom`.
int32_t BandBottom(int32_t top, int32_t bottom);

// The size in pixels of an image of `box` at the pixel size (h, v).
struct ImageSize {
  uint32_t width = 0;
  uint32_t rows = 0;
};
ImageSize ImageSizeOf(const Box& box, PixelDot pixelSize);

// The bytes of a row of `width` 2-bit pixels, padded to whole words.
uint32_t PrintRowBytes(uint32_t width);

// Writes the records of a band stream into a shared buffer. Words go out
// through `scratch`, four bytes of simulated memory the caller owns; a
// full buffer makes the writing actor wait for the reader.
class BandStreamWriter {
 public:
  BandStreamWriter(RAMReference buffer, Address scratch) : buffer_(buffer), scratch_(scratch) {}

  void Word(uint32_t word) const;
  void Bytes(Address from, uint32_t count) const;
  // The start of an image record: the length word, the 40 bytes of the
  // pixel-map record at `record`, and the pixel count.
  void ImageHeader(Address record, uint32_t rowBytes, uint32_t rows) const;
  void PageBreak() const { Word(kBandPageBreak); }
  void End() const { Word(kBandEnd); }

 private:
  RAMReference buffer_;
  Address scratch_;
};
