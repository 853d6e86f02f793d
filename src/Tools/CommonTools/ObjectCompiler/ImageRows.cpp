/*
 * Turns pictures drawn as text into image bytes, in two independent steps. The first reads all
 * rows into pixel values and checks them, and only then sizes the output and sets the bits, so a
 * refused picture leaves the byte vector empty. The second shortens a finished byte vector by
 * run-length packing and knows nothing of rows or depths.
 */
#include "Tools/CommonTools/ObjectCompiler/ImageRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

// The pixel a character stands for at the depth, or -1.
int pixelValue(char c, uint32_t depth) {
  const int largest = (1 << depth) - 1;
  if (c == '.') return 0;
  if (c == '#') return largest;
  // At depth 1 the digits are refused too, so "0" and "1" are no pixels there.
  if (depth == 1) return -1;
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // At depth 2 the largest value is 3, so "7" gives -1; a value still at -1 passes through
  // unchanged.
  return value <= largest ? value : -1;
}

std::string characterText(char c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + c + "'";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
  return text;
}

}  // namespace

uint32_t imageRowBytes(uint32_t width, uint32_t depth) {
  if (depth != 1 && depth != 2 && depth != 4) return 0;
  // A width of 17 at depth 1 gives 32 / 16 * 2 = 4 bytes.
  return (width * depth + 15) / 16 * 2;
}

bool packImageRows(const std::vector<std::string>& rows, uint32_t depth, std::vector<uint8_t>* bytes,
                   uint32_t* width, ImageRowProblem* problem) {
  bytes->clear();
  *width = 0;
  // A trial width of 1 tests the depth alone, before pixelValue shifts by it.
  if (imageRowBytes(1, depth) == 0) {
    *problem = {0, "pixel rows are written at a depth of 1, 2 or 4, not " + std::to_string(depth)};
    return false;
  }
  if (rows.empty()) {
    *problem = {0, "an image's pixels need at least one row"};
    return false;
  }
  std::vector<std::vector<int>> pixels;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<int> row;
    for (char c : rows[r]) {
      if (c == ' ') continue;
      int value = pixelValue(c, depth);
      if (value < 0) {
        *problem = {r, characterText(c) + " is no pixel at depth " + std::to_string(depth)};
        return false;
      }
      row.push_back(value);
    }
    if (r > 0 && row.size() != pixels[0].size()) {
      *problem = {r, "pixel row " + std::to_string(r + 1) + " is " + std::to_string(row.size()) +
                         " pixels wide, but the first row is " + std::to_string(pixels[0].size())};
      return false;
    }
    pixels.push_back(std::move(row));
  }
  *width = static_cast<uint32_t>(pixels[0].size());
  // Rows that are empty or hold only blanks pass the width comparison and are caught here.
  if (*width == 0) {
    *problem = {0, "an image's pixel rows need at least one pixel"};
    return false;
  }
  const uint32_t stride = imageRowBytes(*width, depth);
  bytes->assign(stride * pixels.size(), 0);
  for (size_t r = 0; r < pixels.size(); ++r)
    for (uint32_t x = 0; x < *width; ++x) {
      // At depth 2, pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. The allowed
      // depths divide 8, so no pixel straddles two bytes.
      const uint32_t bit = x * depth;
      (*bytes)[r * stride + bit / 8] |= static_cast<uint8_t>(pixels[r][x] << (8 - depth - bit % 8));
    }
  return true;
}

std::vector<uint8_t> packImageBytes(const std::vector<uint8_t>& plain) {
  constexpr size_t kLongestRun = 127, kShortestRepeat = 3;
  std::vector<uint8_t> packed;
  size_t literalStart = 0;
  // Writes the bytes from literalStart up to end, split at the longest run: 200 bytes become runs
  // of 127 and 73 with headers 126 and 72.
  auto endLiteral = [&](size_t end) {
    while (literalStart < end) {
      const size_t count = std::min(end - literalStart, kLongestRun);
      packed.push_back(static_cast<uint8_t>(count - 1));
      packed.insert(packed.end(), plain.begin() + std::ptrdiff_t(literalStart),
                    plain.begin() + std::ptrdiff_t(literalStart + count));
      literalStart += count;
    }
  };
  for (size_t at = 0; at < plain.size();) {
    size_t run = 1;
    while (at + run < plain.size() && run < kLongestRun && plain[at + run] == plain[at]) ++run;
    // A run of one or two bytes stays in the pending literal, because literalStart does not move.
    if (run < kShortestRepeat) {
      at += run;
      continue;
    }
    // The pending literal precedes the repeat in the data, so it has to be written first.
    endLiteral(at);
    // A run of 5 gives 1 - 5 = -4, stored as 0xFC.
    packed.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
    packed.push_back(plain[at]);
    at += run;
    literalStart = at;
  }
  endLiteral(plain.size());
  return packed;
}
