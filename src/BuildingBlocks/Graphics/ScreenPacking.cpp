/*
 * Packs halfwords into control words and literals and unpacks them again. PackScreen and
 * UnpackScreen convert raster sizes to halfword counts; PackHalfwords and UnpackHalfwords do the
 * work in one forward pass, a control word per turn. The stream holds neither total nor distance,
 * so unpacking needs the same two values as packing.
 */
#include "BuildingBlocks/Graphics/ScreenPacking.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr uint32_t kMaxRepeat = 63;
constexpr uint32_t kMaxCount = 31;
constexpr uint16_t kCopyFlag = 0x20;

// Its high byte equals its low byte and its top nibble its bottom one.
bool IsPattern(uint16_t h) { return (h >> 8) == (h & 0xFF) && (h >> 12) == (h & 0xF); }

class Band {
 public:
  Band(Address source, uint32_t count) : source_(source), count_(count) {}
  uint32_t Count() const { return count_; }
  uint16_t At(uint32_t j) const { return Board::Load16(source_ + 2 * j); }
  // A pattern halfword at k with two equal ones after it, inside the band.
  bool StartsPatternRun(uint32_t k) const {
    // A run of fewer than three at the band's end is no start, and At reads nothing past the band.
    if (k + 2 >= count_) return false;
    uint16_t h = At(k);
    return IsPattern(h) && At(k + 1) == h && At(k + 2) == h;
  }

 private:
  Address source_;
  uint32_t count_;
};

}  // namespace

uint32_t PackScreen(Address source, uint32_t wordsPerRow, uint32_t distance, uint32_t rows, Address destination) {
  return PackHalfwords(source, 2 * wordsPerRow * rows, distance, destination);
}

uint32_t PackHalfwords(Address source, uint32_t count, uint32_t distance, Address destination) {
  Band band(source, count);
  uint32_t total = band.Count();
  uint32_t j = 0;
  Address out = destination;
  while (j < total) {
    uint16_t control = 0;
    uint16_t h = band.At(j);
    if (IsPattern(h)) {
      uint32_t limit = std::min(total - j, kMaxRepeat);
      uint32_t repeat = 1;
      while (repeat < limit && band.At(j + repeat) == h) ++repeat;
      // With distance 0, five 0x1111 and then 0x1234 give 0x1440 here, 0x1441 with the literal
      // count, then 0x1234: 4 bytes for 12.
      control = uint16_t(repeat << 10 | (h & 0xF) << 6);
      j += repeat;
      // Going on with nothing left would read At(total), past the band.
      if (j == total) {
        Board::Store16(out, control);
        out += 2;
        break;
      }
    }
    uint32_t limit = std::min(total - j, kMaxCount);
    uint32_t count = 0;
    bool literal = false;
    // Reached only after a repeat, for instance when 100 equal patterns leave 37 after the first
    // 63. Count 0 leaves them to the next word; repeat and count are never both 0, so j always
    // advances.
    if (band.StartsPatternRun(j)) {
      count = 0;
    } else if (distance != 0 && j >= distance && band.At(j - distance) == band.At(j)) {
      control |= kCopyFlag;
      count = 1;
      while (count < limit && band.At(j + count) == band.At(j + count - distance)) ++count;
    } else {
      literal = true;
      count = 1;
      while (count < limit && !band.StartsPatternRun(j + count)) ++count;
    }
    Board::Store16(out, uint16_t(control | count));
    out += 2;
    if (literal) {
      for (uint32_t k = 0; k < count; ++k) Board::Store16(out + 2 * k, band.At(j + k));
      out += 2 * count;
    }
    j += count;
  }
  return out.Value() - destination.Value();
}

bool UnpackScreen(Address source, Address destination, uint32_t, uint32_t distance, uint32_t rows,
                  uint32_t packedLength) {
  uint64_t bytes = uint64_t(distance) * rows;
  if (bytes % 2 != 0 || bytes > 0xFFFFFFFFu) return false;
  return UnpackHalfwords(source, packedLength, destination, uint32_t(bytes / 2), distance);
}

// A false answer can leave the destination partly written.
bool UnpackHalfwords(Address source, uint32_t packedLength, Address destination, uint32_t total, uint32_t distance) {
  uint32_t in = 0;
  uint32_t written = 0;
  while (written < total) {
    if (packedLength - in < 2 || in > packedLength) return false;
    uint16_t control = Board::Load16(source + in);
    in += 2;
    uint32_t repeat = control >> 10;
    uint16_t pattern = PackPattern((control >> 6) & 0xF);
    uint32_t count = control & kMaxCount;
    bool copy = (control & kCopyFlag) != 0;
    // Since written < total, the subtraction cannot wrap; the sum is at most 63 + 31 = 94.
    if (repeat + count > total - written) return false;
    if (copy && count == 0) return false;
    for (uint32_t k = 0; k < repeat; ++k) Board::Store16(destination + 2 * (written + k), pattern);
    written += repeat;
    if (copy) {
      if (written < distance) return false;
      // Rising order matters: with distance 1 and count 5, each step reads the halfword the step
      // before it wrote.
      for (uint32_t k = 0; k < count; ++k, ++written)
        Board::Store16(destination + 2 * written, Board::Load16(destination + 2 * (written - distance)));
    } else {
      if (packedLength - in < 2 * count) return false;
      for (uint32_t k = 0; k < count; ++k, ++written) Board::Store16(destination + 2 * written, Board::Load16(source + in + 2 * k));
      in += 2 * count;
    }
  }
  return true;
}
