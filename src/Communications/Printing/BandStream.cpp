/*
 * Turns boxes into bands, pixel sizes and packed row lengths, and writes the stream strictly in
 * call order, since nothing here marks or checks record boundaries.
 */
#include "Communications/Printing/BandStream.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/SharedBuffer.h"

// A half rounds up: with d = 256, 383 gives 1 and 384 gives 2.
uint32_t DivRound(uint32_t n, uint16_t d) { return (n + d / 2u) / d; }

Box RotatedCopy(const Box& box, bool rotate) {
  if (!rotate) return box;
  return Box{box.top, box.left, box.bottom, box.right};
}

int32_t BandBottom(int32_t top, int32_t bottom) {
  // Compared as a difference, so that a band near the largest coordinate
  // does not overflow.
  return bottom - top > kBandHeight ? top + kBandHeight : bottom;
}

ImageSize ImageSizeOf(const Box& box, PixelDot pixelSize) {
  return ImageSize{DivRound(uint32_t(box.right - box.left), uint16_t(pixelSize.h)),
                   DivRound(uint32_t(box.bottom - box.top), uint16_t(pixelSize.v))};
}

// 17 pixels take 34 bits, so two words: 8 bytes.
uint32_t PrintRowBytes(uint32_t width) { return (width * kPrintDepth + 31) / 32 * 4; }

void BandStreamWriter::Word(uint32_t word) const {
  Board::Store32(scratch_, word);
  SharedBuffer_Write(buffer_, scratch_, 4);
}

void BandStreamWriter::Bytes(Address from, uint32_t count) const {
  if (count != 0) SharedBuffer_Write(buffer_, from, count);
}

// `record` must not overlap `scratch_`, which the length word overwrites first; exactly rowBytes *
// rows pixel bytes must follow.
void BandStreamWriter::ImageHeader(Address record, uint32_t rowBytes, uint32_t rows) const {
  Word(kBandImageLength);
  Bytes(record, kBandImageLength);
  Word(rowBytes * rows);
}
