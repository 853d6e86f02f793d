/*
 * Works out corridor geometry from plain numbers and boxes, touching no view and keeping no state,
 * so a result depends on the arguments alone. Callers pass the scroll offset, content box and
 * sizes, and apply the answers themselves. An empty list of objects, or tiles and dashes without
 * size, gives an empty result. Some comparisons are widened to 64 bits so that large offsets do
 * not wrap.
 */
#include "ViewSystem/Corridors/CorridorLayout.h"

#include <algorithm>

std::vector<CorridorSpace> CorridorGapClosings(std::vector<Box> bounds) {
  std::vector<CorridorSpace> spaces;
  if (bounds.empty()) return spaces;
  std::stable_sort(bounds.begin(), bounds.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  int32_t shift = 0;
  int32_t right = bounds.front().right;
  for (size_t i = 1; i < bounds.size(); ++i) {
    const int32_t left = bounds[i].left + shift;
    int32_t viewRight = bounds[i].right + shift;
    if (int64_t(left) - right > kCorridorMaximumGap) {
      // Boxes 0 to 10000 and 40000 to 50000 leave a gap of 30000, so the width is 10000 - 40000 +
      // 8192 = -21808 and the second box lands at 18192. Positions already include earlier
      // closings, so the spaces must be applied in order.
      const int32_t width = right - left + kCorridorClosedGap;
      spaces.push_back({width, right + 256});
      shift += width;
      viewRight += width;
    }
    // A wide object may reach past later ones, so gaps are measured from the furthest right edge
    // so far.
    right = std::max(right, viewRight);
  }
  return spaces;
}

uint32_t KnownItemInsertAfter(const std::vector<uint32_t>& lines, uint32_t itemLine, uint32_t startAfter) {
  uint32_t after = startAfter;
  uint32_t best = 0;
  for (uint32_t i = 0; i < lines.size(); ++i) {
    const uint32_t k = lines[i];
    if (best < k && k < itemLine) {
      after = i + 1;
      best = k;
      if (k + 1 == itemLine) break;
    }
  }
  return after;
}

bool CorridorNeedsFurniture(uint32_t furnitureCount, int32_t interval, int32_t point, int32_t scrollH,
                            int32_t lastInsert) {
  return furnitureCount > 0 && int64_t(interval) < int64_t(point) + scrollH - (int64_t(lastInsert) - 256);
}

uint32_t NextFurnitureIndex(uint32_t lastIndex, uint32_t count) {
  const uint32_t next = lastIndex + 1;
  // The zero test catches a lastIndex of 0xFFFFFFFF wrapping round.
  return next > count || next == 0 ? 1 : next;
}

CorridorPage PageCorridor(bool towardEnd, int32_t scrollH, int32_t scrollAmount, int32_t contentWidth,
                          int32_t corridorSize) {
  const int32_t step = scrollAmount <= 0 || scrollAmount > contentWidth ? contentWidth : scrollAmount;
  CorridorPage page{};
  if (towardEnd) {
    page.scrollH = scrollH + step;
    // Scroll 10000, step 40000 and size 80000 give offset 50000 and overshoot 10000; the offset
    // itself stays unclamped.
    page.overshoot = page.scrollH - (corridorSize - step);
  } else {
    page.scrollH = scrollH - step;
    page.overshoot = step - scrollH;
  }
  page.overshoot = std::max(page.overshoot, 0);
  return page;
}

FloorTouch CorridorFloorTouch(const Box& content, int32_t floorHeight, Dot dot, int32_t scrollH,
                              int32_t corridorSize) {
  if (dot.v < content.bottom - floorHeight) return FloorTouch::kNothing;
  // In a strip with nowhere left to page, the touch falls through to tracking.
  if (dot.h - content.left < kCorridorPagingStrip) {
    if (scrollH > 0) return FloorTouch::kPageTowardStart;
  } else if (content.right - dot.h < kCorridorPagingStrip) {
    if (int64_t(scrollH) + (content.right - content.left) < corridorSize) return FloorTouch::kPageTowardEnd;
  }
  return FloorTouch::kTrack;
}

std::vector<Box> RoadDashes(const Box& content, int32_t floorHeight, int32_t scrollH, int32_t stripeLength,
                            int32_t stripeGap) {
  std::vector<Box> dashes;
  const int32_t period = stripeLength + stripeGap;
  if (period <= 0 || stripeLength <= 0) return dashes;
  const int32_t bottom = content.bottom - ((floorHeight + 1024) >> 1);
  // The remainder sets the phase: at scroll 5000 and period 3000 the first dash starts 2000 left
  // of the content.
  for (int32_t left = content.left - scrollH % period; left < content.right; left += period)
    dashes.push_back({left, bottom - 1024, left + stripeLength, bottom});
  return dashes;
}

std::vector<Dot> CarpetTileOrigins(const Box& content, int32_t floorHeight, int32_t scrollH, const Box& tileExtent,
                                   Dot offset) {
  std::vector<Dot> origins;
  const int32_t width = tileExtent.right - tileExtent.left, height = tileExtent.bottom - tileExtent.top;
  if (width <= 0 || height <= 0) return origins;
  const Box floor = CorridorFloorBox(content, floorHeight);
  int32_t firstH = content.left - tileExtent.left + offset.h - scrollH;
  // Columns wholly left of the content draw nothing: start at the first
  // that reaches into it.
  if (firstH + tileExtent.right <= content.left) firstH += (content.left - (firstH + tileExtent.right)) / width * width;
  for (int32_t v = floor.top - tileExtent.top + offset.v; v - tileExtent.bottom <= content.bottom; v += height)
    for (int32_t h = firstH; h - tileExtent.right <= content.right; h += width) origins.push_back({h, v});
  return origins;
}

Box CorridorFloorBox(const Box& content, int32_t floorHeight) {
  return {content.left, content.bottom - floorHeight + 256, content.right, content.bottom};
}

int32_t DoorWidthForLabel(int32_t labelWidth) { return std::max(labelWidth + 2048, kNarrowestDoor); }
