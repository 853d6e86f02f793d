/*
 * Computes shelf positions from plain boxes, without touching a view. AlignOnShelf picks a row and
 * then searches right, down and finally into new width, calling back to its caller for obstacles
 * and growth. ShelfSizeChange and PositionShelfContents are independent of that search and keep no
 * state; they share its margin and gap.
 */
#include "ViewSystem/Corridors/ShelfLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Offset(Box& box, int32_t dh, int32_t dv) {
  box.left += dh;
  box.right += dh;
  box.top += dv;
  box.bottom += dv;
}

bool Contains(const Box& box, const Dot& dot) {
  return dot.h >= box.left && dot.h < box.right && dot.v >= box.top && dot.v < box.bottom;
}

Dot Centre(const Box& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

}  // namespace

// The height comes from the row pitch; placardSize.v plays no part.
Box ShelfPlacardBox(const Box& bounds, const Dot& placardPosition, const Dot& placardSize, int32_t pitch) {
  const int32_t left = bounds.left + placardPosition.h, top = bounds.top + placardPosition.v;
  return {left, top, left + placardSize.h, top + pitch};
}

ShelfAlignment AlignOnShelf(ShelfRows rows, const Box& item, bool dropped, const ShelfObstacle& obstacle,
                            const std::function<void(int32_t width)>& grown) {
  ShelfAlignment result;
  Box& q = rows.content;
  // At least 1, so that the divisions below hold for a shelf with zero height and border.
  const int32_t pitch = std::max<int32_t>(rows.Pitch(), 1);
  const int32_t rowCount = std::max<int32_t>((q.bottom - q.top + rows.scroll.v + pitch / 2) / pitch, 1);
  // With top and scroll 0, border 0x400, pitch 0x4000 and an item bottom at 0x5000, y is 0x4C00: a
  // drop gives row 2. Otherwise half a pitch comes off, leaving 0x2C00 and row 1.
  int32_t y = item.bottom - (q.top + rows.shelfBorder.v - rows.scroll.v);
  if (!dropped) y -= pitch / 2;
  const int32_t row = std::min(y / pitch + 1, rowCount);

  Box k = item;
  if (k.right - q.left < kShelfLeftMargin) Offset(k, kShelfLeftMargin - (k.right - q.left), 0);
  // The bottom rests 0x100 above the row's end: for row 2 in that case, at 0x7F00.
  const int32_t dy = q.top - rows.scroll.v + row * pitch - 0x100 - k.bottom;
  Offset(k, 0, dy);

  // Each step moves the box right past an obstacle or down a row, and each
  // growth makes room: a bound well above both keeps a damaged shelf (an
  // obstacle answered for every box) from looping.
  for (uint32_t steps = 0; steps < 4096; ++steps) {
    std::optional<Box> hit = obstacle(k);
    if (!hit) break;
    Offset(k, hit->right + kShelfObjectGap - k.left, 0);
    // The centre decides, so an object may overhang the right edge by up to half its width.
    if (Contains(q, Centre(k))) continue;
    Offset(k, q.left + kShelfLeftMargin - k.left, pitch);
    if (Centre(k).v > q.bottom - kShelfObjectGap) {
      if (rows.locked) {
        result.content = q;
        return result;
      }
      const int32_t width = (k.right - k.left) + kShelfObjectGap;
      result.growths.push_back({width, q.right});
      q.right += width;
      if (grown) grown(width);
      // After a growth the search starts again in the chosen row, as the obstacles have moved.
      k = item;
      Offset(k, 0, dy);
    }
  }
  result.placed = true;
  result.borderBox = k;
  result.content = q;
  return result;
}

int32_t ShelfSizeChange(const Box& content, std::optional<int32_t> rightmost, int32_t minimumSize,
                        int32_t minimumShrink, bool locked) {
  if (locked) return 0;
  const int32_t wanted = rightmost ? *rightmost + kShelfObjectGap : content.left + minimumSize;
  int32_t delta = wanted - content.right;
  const int32_t width = content.right - content.left;
  // Holds the minimum: for width 0xB000, minimum 0xA000 and delta -0x2C00, the result is -0x1000,
  // which is then still dropped if the minimum step is larger.
  if (delta < 0 && width + delta < minimumSize) delta = minimumSize - width;
  if (delta == 0 || std::abs(delta) < minimumShrink) return 0;
  return delta;
}

std::vector<Dot> PositionShelfContents(const Box& content, int32_t shelfHeight, const Dot& shelfBorder,
                                       const std::vector<Box>& bounds, std::optional<int32_t> placardExtent) {
  std::vector<Dot> moves(bounds.size(), Dot{0, 0});
  const int32_t n = int32_t(bounds.size());
  const int32_t pitch = shelfHeight + shelfBorder.v;
  if (n == 0 || pitch <= 0) return moves;
  const int32_t rowCount = (content.bottom + shelfBorder.v - content.top) / pitch;
  if (rowCount <= 0) return moves;
  // Rounded up: 5 objects on 2 rows go 3 and 2.
  const int32_t perRow = n / rowCount + (n % rowCount != 0 ? 1 : 0);
  int32_t next = 0;
  for (int32_t row = 1; row <= rowCount && next < n; ++row) {
    const int32_t bottom = content.top + row * pitch - 0x100;
    int32_t x = content.left + kShelfLeftMargin;
    int32_t take = perRow;
    if (row == 1 && placardExtent) {
      x += *placardExtent;
      take -= 1;
    }
    // The last row takes all that remain, including the one a placard displaced.
    if (row == rowCount) take = n - next;
    for (int32_t i = 0; i < take && next < n; ++i, ++next) {
      const Box& b = bounds[size_t(next)];
      moves[size_t(next)] = {x - b.left, bottom - b.bottom};
      x += (b.right - b.left) + kShelfObjectGap;
    }
  }
  return moves;
}
