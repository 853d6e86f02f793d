// The arithmetic of a control bar's slots: slots are numbered from 1 and
// share the content length along the bar's axis equally (the remainder is
// dropped); 0 stands for no slot wherever a slot number is answered.
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"

namespace control_bar_geometry {

struct SlotLayout {
  Box content;      // the bar's content box
  Box bounds;       // its bounds box (the highlight of a horizontal bar spans it)
  uint32_t count;   // ButtonCount; 0 gives no slots at all
  bool vertical;
};

// The length of one slot along the axis; 0 without slots.
int32_t SlotSize(const SlotLayout& layout);
// The slot the dot falls in, unclamped: beyond the content it may be 0,
// negative or above the count (none of which holds a gadget).
int32_t NearestSlot(const SlotLayout& layout, const Dot& dot);
// Where a gadget in slot k sits: the slot's middle along the axis (one slot
// back when that would pass the content's far edge), the content's middle
// across it.
Dot SlotCenter(const SlotLayout& layout, int32_t k);
// The box drawn and dirtied for slot k's highlight; wide grows it by two
// pixels (512 units) at both ends along the axis.
Box HighlightBox(const SlotLayout& layout, int32_t k, bool wide);

// The empty slot nearest to m, where occupied(k) tells whether slot k holds
// something other than the gadget being placed: searched upward from m,
// then downward from m - 1; the nearer of the two by slot distance, the
// higher on a tie; 0 when every slot is taken.
template <class Occupied>
int32_t NearestEmptySlot(int32_t m, int32_t count, Occupied occupied) {
  int32_t up = 0, down = 0;
  for (int32_t k = m < 1 ? 1 : m; k <= count; ++k)
    if (!occupied(k)) {
      up = k;
      break;
    }
  for (int32_t k = (m - 1 > count ? count : m - 1); k >= 1; --k)
    if (!occupied(k)) {
      down = k;
      break;
    }
  if (up == 0) return down;
  if (down == 0) return up;
  return (up - m) <= (m - down) ? up : down;
}

}  // namespace control_bar_geometry
