/*
 * Computes slot positions and highlight boxes from a SlotLayout alone, keeping no state. The sums
 * from dot to slot and from slot to centre share SlotSize and run along the content box, while the
 * highlight of a horizontal bar divides the bounds box instead.
 */
#include "ViewSystem/ControlBar/ControlBarGeometry.h"

namespace control_bar_geometry {

namespace {

constexpr int32_t kWideHighlight = 512;

}  // namespace

int32_t SlotSize(const SlotLayout& layout) {
  if (layout.count == 0) return 0;
  const int32_t length = layout.vertical ? layout.content.bottom - layout.content.top
                                         : layout.content.right - layout.content.left;
  return int32_t(uint32_t(length) / layout.count);
}

int32_t NearestSlot(const SlotLayout& layout, const Dot& dot) {
  const int32_t size = SlotSize(layout);
  // The size is also 0 when the length is smaller than the count, and the division below would
  // then fail.
  if (size == 0) return 0;
  const int32_t along = layout.vertical ? dot.v - layout.content.top : dot.h - layout.content.left;
  // Division truncates towards zero: with slots of 100, a dot at 250 falls in slot 3, one at -50
  // still in slot 1 and one at -150 in slot 0.
  return along / size + 1;
}

Dot SlotCenter(const SlotLayout& layout, int32_t k) {
  const int32_t size = SlotSize(layout);
  const Box& c = layout.content;
  const int32_t start = layout.vertical ? c.top : c.left;
  const int32_t end = layout.vertical ? c.bottom : c.right;
  int32_t along = start + (k - 1) * size + (size >> 1);
  if (along > end) along -= size;
  if (layout.vertical) return {(c.left + c.right) >> 1, along};
  return {along, (c.top + c.bottom) >> 1};
}

Box HighlightBox(const SlotLayout& layout, int32_t k, bool wide) {
  if (layout.count == 0) return {};
  Box box{};
  if (layout.vertical) {
    box = layout.content;
    const int32_t size = SlotSize(layout);
    box.top = layout.content.top + (k - 1) * size;
    // With slots of 100 from 0, slot 2 spans 100 to 199.
    box.bottom = box.top + size - 1;
    if (wide) {
      box.top -= kWideHighlight;
      box.bottom += kWideHighlight;
    }
  } else {
    box = layout.bounds;
    const int32_t size = int32_t(uint32_t(layout.bounds.right - layout.bounds.left) / layout.count);
    box.left = layout.bounds.left + (k - 1) * size;
    box.right = box.left + size - 1;
    if (wide) {
      box.left -= kWideHighlight;
      box.right += kWideHighlight;
    }
  }
  return box;
}

}  // namespace control_bar_geometry
