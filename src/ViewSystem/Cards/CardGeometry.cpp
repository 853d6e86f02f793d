/*
 * Pure arithmetic without state, done in 64 bits so that sums of extreme coordinates do not
 * overflow before the result is narrowed.
 */
#include "ViewSystem/Cards/CardGeometry.h"

#include <algorithm>

namespace card_geometry {

// With 70000 available, 80000 needed, a minimum of 62976 and a content height of 78000, the card
// counts as 64976; the room is 5024 and the margin 2512.
int32_t MaxMargin(int32_t available, int32_t needed, int32_t minimumHeight, int32_t contentHeight) {
  if (available >= needed) return (available - needed) / 2;
  const int64_t counted = int64_t(minimumHeight) + needed - contentHeight;
  const int64_t room = int64_t(available) - counted;
  return room >= 0 ? int32_t(room / 2) : kScrollMargin;
}

int32_t ConstrainVerticalOrigin(int32_t proposed, int32_t current, const Box& border, const Box& display,
                                int32_t margin, bool force) {
  const int64_t delta = int64_t(proposed) - current;
  if (delta == 0 && !force) return proposed;
  int64_t origin = proposed;
  if (delta > 0) {
    // Moving from 0 to 50 with border top 10, display top 20 and margin 5 gives top 60 against
    // limit 25, so the origin becomes 15.
    const int64_t top = border.top + delta, limit = int64_t(display.top) + margin;
    if (top > limit) origin -= top - limit;
  } else {
    const int64_t bottom = border.bottom + delta, limit = int64_t(display.bottom) - margin;
    if (bottom < limit) origin += limit - bottom;
  }
  return int32_t(std::clamp<int64_t>(origin, INT32_MIN, INT32_MAX));
}

int32_t PagingDistance(const Box& content, const Box& display) {
  const int64_t top = std::max(content.top, display.top), bottom = std::min(content.bottom, display.bottom);
  if (bottom <= top || std::min(content.right, display.right) <= std::max(content.left, display.left)) return 0;
  const int64_t visible = bottom - top;
  return int32_t(visible - visible / 4);
}

}  // namespace card_geometry
