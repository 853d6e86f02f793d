// The oracle of the built-in keyboard's panels: a one-pixel frame round
// every key, the grid's keys from the panels' geometry (rows of 10, 9 and 10
// keys 43 by 35 pixels, indented 6, 14 and 27 pixels, 5 pixels from the top,
// each key 3 pixels smaller than its pitch and a pixel below its row's top)
// and the special keys from their boxes. True where a pixel is ink, row by
// row over the panel's 480 by 144 pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "Utilities/Geometry.h"

namespace keyboard_frames {

inline constexpr int32_t kPanelWidth = 480, kPanelHeight = 144;

inline std::vector<bool> KeyFrames() {
  constexpr int32_t width = kPanelWidth;
  std::vector<bool> ink(size_t(kPanelWidth * kPanelHeight), false);
  const auto frame = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    for (int32_t h = l; h < r; ++h) ink[size_t(t * width + h)] = ink[size_t((b - 1) * width + h)] = true;
    for (int32_t v = t; v < b; ++v) ink[size_t(v * width + l)] = ink[size_t(v * width + r - 1)] = true;
  };
  const int32_t indents[3] = {6, 14, 27}, counts[3] = {10, 9, 10};
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < counts[row]; ++column) {
      const int32_t left = indents[row] + column * 43, top = 5 + row * 35 + 1;
      frame(left, top, left + 40, top + 32);
    }
  const Box special[8] = {{0, 111, 85, 143},   {166, 113, 306, 141}, {374, 113, 404, 141}, {403, 113, 433, 141},
                          {434, 4, 474, 41},   {399, 39, 473, 75},   {433, 113, 478, 141}, {310, 113, 370, 141}};
  for (const Box& b : special) frame(b.left, b.top, b.right, b.bottom);
  return ink;
}

}  // namespace keyboard_frames
