/*
 * Turns successive stamp positions into the boxes to erase, keeping only the last position between
 * calls, so Start must run before each new gesture or the first move would be joined to the old
 * one.
 */
#include "ViewSystem/Drawing/EraserSteps.h"

#include <algorithm>
#include <cmath>

namespace eraser_steps {

std::vector<Box> EraserSteps::MoveTo(Dot origin, Dot size, const Box& borderBox) {
  if (previous_.has_value() && *previous_ == origin) return {};
  const std::optional<Dot> from = previous_;
  previous_ = origin;
  return ErasingBoxes(from, origin, size, borderBox);
}

std::vector<Box> ErasingBoxes(std::optional<Dot> from, Dot origin, Dot size, const Box& borderBox) {
  std::vector<Box> boxes;
  const int32_t side = std::max(size.h, size.v);
  if (from.has_value() && side > 0) {
    const double dx = double(origin.h) - from->h, dy = double(origin.v) - from->v;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > side) {
      // For side 10 and a move of 25 to the right, n is 3 and stepH 8: squares centred at 8 and
      // 16, then borderBox.
      const int32_t n = int32_t(distance / side) + 1;
      const int32_t stepH = int32_t(dx / n), stepV = int32_t(dy / n);
      const int32_t half = int32_t(uint32_t(side) / 2);
      for (int32_t i = 1; i < n; ++i) {
        const Dot centre{from->h + i * stepH, from->v + i * stepV};
        boxes.push_back({centre.h - half, centre.v - half, centre.h + half, centre.v + half});
      }
    }
  }
  boxes.push_back(borderBox);
  return boxes;
}

}  // namespace eraser_steps
