// The system's plane geometry: a dot and a box in signed 32-bit units (1/256
// of a screen pixel). A box holds the points with left <= h < right and
// top <= v < bottom; it is empty unless left < right and top < bottom, and
// (0, 0, 0, 0) is the empty box. Operations pass them by host address, as
// the records callers own; stored ones are read through typed views.
// PixelDot and PixelBox are raster positions in whole pixels (signed 16-bit).
#pragma once

#include <cstdint>

struct Dot {
  int32_t h = 0;
  int32_t v = 0;

  friend constexpr bool operator==(const Dot&, const Dot&) = default;
};

struct Box {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend constexpr bool operator==(const Box&, const Box&) = default;
};

struct PixelDot {
  int16_t h = 0;
  int16_t v = 0;

  friend constexpr bool operator==(const PixelDot&, const PixelDot&) = default;
};

struct PixelBox {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  friend constexpr bool operator==(const PixelBox&, const PixelBox&) = default;
};
