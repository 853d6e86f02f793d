/*
 * Turns a cabinet's layout into boxes for its drawers, and a dot into a drawer number. The step is
 * worked out afresh from the layout on each call and serves the faces, the touch highlight and the
 * hit test alike, so all of them rest on the same bands. The functions that take a drawer number
 * expect 1 to count and do not check it.
 */
#include "ViewSystem/ControlBar/DrawersGeometry.h"

namespace drawers_geometry {

namespace {

// The top of drawer k's band, counted from the area's top.
int32_t BandTop(const CabinetLayout& layout, uint32_t k) {
  return DrawerArea(layout).top + int32_t(k - 1) * DrawerStep(layout);
}

}  // namespace

Box DrawerArea(const CabinetLayout& layout) {
  const Box& c = layout.content;
  return {c.left + layout.hMargin, c.top + layout.topMargin, c.right - layout.hMargin, c.bottom - layout.bottomMargin};
}

int32_t DrawerStep(const CabinetLayout& layout) {
  const Box area = DrawerArea(layout);
  if (layout.count == 0 || area.bottom <= area.top) return 0;
  // Rounds down: a height of 1000 shared by 3 drawers gives 333 and leaves 1 unit below the last
  // band.
  return int32_t(uint32_t(area.bottom - area.top) / layout.count);
}

// The full step is divided by, not its low sixteen bits: a tall cabinet's
// step may pass 32,767 units.
uint32_t DrawerAt(const CabinetLayout& layout, const Dot& dot) {
  const int32_t step = DrawerStep(layout);
  if (step <= 0) return 0;
  // With the area's top at 0, a step of 333 and 3 drawers, v = 400 gives 1 + 1 = 2, while v = 999
  // gives 4, which is past the count and so answers 0.
  const int32_t k = (dot.v - layout.content.top - layout.topMargin) / step + 1;
  return k < 1 || uint32_t(k) > layout.count ? 0 : uint32_t(k);
}

uint32_t TouchedDrawer(const CabinetLayout& layout, const Dot& dot) {
  const Box& c = layout.content;
  // Right and bottom edges are outside. The side margins do count, since DrawerAt looks at the
  // height alone.
  if (dot.h < c.left || dot.h >= c.right || dot.v < c.top || dot.v >= c.bottom) return 0;
  return DrawerAt(layout, dot);
}

Box ClosedFace(const CabinetLayout& layout, uint32_t k) {
  const Box area = DrawerArea(layout);
  const int32_t top = BandTop(layout, k);
  // A thickness box holds four edge widths, not a rectangle, so right and bottom are subtracted.
  const Box& t = layout.drawerThickness;
  return {area.left + t.left, top + t.top, area.right - t.right, top + layout.drawerHeight - t.bottom};
}

Box OpenFace(const CabinetLayout& layout, uint32_t k) {
  Box face = ClosedFace(layout, k);
  const Dot& o = layout.openOffset;
  // The same v on top and bottom keeps the height; a negative h widens the face.
  return {face.left + o.h, face.top + o.v, face.right - o.h, face.bottom + o.v};
}

Box TouchHighlight(const CabinetLayout& layout, uint32_t k, bool open) {
  const Box& c = layout.content;
  const int32_t top = c.top + layout.topMargin + int32_t(k - 1) * DrawerStep(layout);
  Box box{c.left + layout.hMargin, top, c.right - layout.hMargin, top + layout.drawerHeight - 256};
  if (open) {
    const Dot& o = layout.openOffset;
    const Box& d = layout.drawerThickness;
    const Box& t = layout.openThickness;
    box.top += o.v;
    box.bottom += o.v;
    // Steps from the area's edge to the open face and back out by the open frame's thickness,
    // which gives the frame's outer edge.
    box.left += o.h + d.left - t.left;
    box.right -= o.h + d.right - t.right;
  } else {
    box.right -= 256;
  }
  return {box.left + 256, box.top + 256, box.right - 256, box.bottom - 256};
}

Box ReachOfDrawers(const CabinetLayout& layout) {
  const Box& c = layout.content;
  const Box& d = layout.drawerThickness;
  const Box& t = layout.openThickness;
  const int32_t h = layout.openOffset.h;
  // With hMargin 1024, d.left 256, h -2048 and t.left 512, the left edge lies 1280 units outside
  // the content box.
  return {c.left + layout.hMargin + d.left + h - t.left, c.top, c.right - (layout.hMargin + d.right + h - t.right),
          c.bottom};
}

}  // namespace drawers_geometry
