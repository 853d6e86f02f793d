// A first and a last number of one kind that a package's items take; both
// 0 while the range is empty.
#pragma once

#include <cstdint>

struct NumberRange {
  uint32_t first = 0;
  uint32_t last = 0;

  // Takes the number in: a first or last of 0 becomes it, then the first
  // moves down to it or the last up to it.
  // last - first + 1, 0 while empty.
  uint32_t count() const { return first == 0 && last == 0 ? 0 : last - first + 1; }

  void widen(uint32_t number) {
    if (first == 0) first = number;
    if (last == 0) last = number;
    if (number < first) first = number;
    if (number > last) last = number;
  }
};
