/*
 * Makes each damaged copy from the untouched valid input, putting one to four random changes on it
 * one after another, so damage adds up within a copy but not from one copy to the next.
 */
#include "TestSupport/Mutations.h"

#include <algorithm>

namespace testsupport {
namespace {

constexpr uint8_t kBoundaryBytes[] = {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xBF, 0xC0, 0xFE, 0xFF};
constexpr uint32_t kBoundaryWords[] = {0, 1, 0x7F, 0x80, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF0,
                                       0xFFFFFFFF};

}  // namespace

std::vector<uint8_t> Mutations::Next() {
  std::vector<uint8_t> bytes = valid_;
  for (uint32_t changes = 1 + Below(4); changes > 0; --changes) Change(bytes);
  return bytes;
}

void Mutations::Change(std::vector<uint8_t>& bytes) {
  uint32_t size = static_cast<uint32_t>(bytes.size());
  uint32_t at = Below(size);
  switch (Below(7)) {
    case 0:
      if (size) bytes[at] ^= static_cast<uint8_t>(1u << Below(8));
      break;
    case 1:
      if (size) bytes[at] = kBoundaryBytes[Below(sizeof kBoundaryBytes)];
      break;
    case 2:
      if (size >= 4) {
        // Word-aligned, where the formats keep their lengths and offsets.
        uint32_t word = at & ~3u;
        // With size 10 and at 9 the aligned word would be 8 to 11, so the last four bytes, 6 to 9,
        // are taken instead.
        if (word + 4 > size) word = size - 4;
        uint32_t value = kBoundaryWords[Below(sizeof kBoundaryWords / sizeof kBoundaryWords[0])];
        for (int b = 0; b < 4; ++b) bytes[word + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
      }
      break;
    case 3:
      bytes.insert(bytes.begin() + at, 1 + Below(8), static_cast<uint8_t>(random_()));
      break;
    case 4:
      if (size) bytes.erase(bytes.begin() + at, bytes.begin() + std::min(size, at + 1 + Below(8)));
      break;
    case 5:
      if (size) {
        uint32_t length = std::min(size - at, 1 + Below(16));
        // Copied out first, because a vector's insert may not take its source range from the
        // vector itself.
        std::vector<uint8_t> part(bytes.begin() + at, bytes.begin() + at + length);
        bytes.insert(bytes.begin() + Below(size), part.begin(), part.end());
      }
      break;
    default:
      // Unless the copy is empty already, at is below size, so at least one byte goes.
      bytes.resize(at);
      break;
  }
}

}  // namespace testsupport
