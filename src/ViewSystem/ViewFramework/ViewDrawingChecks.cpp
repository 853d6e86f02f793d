#include "ViewSystem/ViewFramework/ViewDrawingChecks.h"

#include <cstdio>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit RAMReference viewBeingDrawn;

// Two greys in a checkerboard mark the opaque box before the view draws:
// a 2 x 2 block of them still there afterwards is a pixel the view left.
constexpr uint32_t kMarkA = 0xFF555555, kMarkB = 0xFFAAAAAA;
constexpr int32_t kPixel = 256;

// The dot of raster pixel (h, v) on a map of one pixel a 256 units (the
// dots within half a pixel of it map to it).
Dot Centre(int32_t h, int32_t v) { return {h * kPixel, v * kPixel}; }

// The box in whole pixels, rounded outward.
Box PixelsOf(const Box& box) {
  auto down = [](int32_t u) { return u >= 0 ? u / kPixel : -((-u + kPixel - 1) / kPixel); };
  auto up = [&](int32_t u) { return -down(-u); };
  return {down(box.left), down(box.top), up(box.right), up(box.bottom)};
}

// The whole pixels inside the box.
Box PixelsInside(const Box& box) {
  auto up = [](int32_t u) { return u >= 0 ? (u + kPixel - 1) / kPixel : -(-u / kPixel); };
  auto down = [&](int32_t u) { return -up(-u); };
  return {up(box.left), up(box.top), down(box.right), down(box.bottom)};
}

std::string Text(const Box& box) {
  char text[96];
  std::snprintf(text, sizeof text, "(%ld, %ld, %ld, %ld)", long(box.left), long(box.top), long(box.right),
                long(box.bottom));
  return text;
}

}  // namespace

RAMReference ViewBeingDrawn() { return viewBeingDrawn; }

namespace view_drawing_checks {

struct Watch {
  RAMReference view, canvas, clip, outer;
  Box bounds, watched, opaque;  // in pixels
  std::vector<uint32_t> before;  // the watched pixels outside the bounds
  uint32_t markA = 0, markB = 0;
};

namespace {

bool OutsideBounds(const Watch& w, int32_t h, int32_t v) {
  return h < w.bounds.left || h >= w.bounds.right || v < w.bounds.top || v >= w.bounds.bottom;
}

template <class Each>
void EachWatched(const Watch& w, Each&& each) {
  for (int32_t v = w.watched.top; v < w.watched.bottom; ++v)
    for (int32_t h = w.watched.left; h < w.watched.right; ++h)
      if (OutsideBounds(w, h, v)) each(h, v);
}

}  // namespace

Watch* BeginWatch(RAMReference view, RAMReference clip) {
  Watch* w = new Watch;
  w->view = view;
  w->outer = viewBeingDrawn;
  viewBeingDrawn = view;
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil() || clip.IsNil() || !Object_Implements(canvas, kPixelMapClass)) return w;
  w->canvas = canvas;
  w->clip = clip;
  Box canvasBox{};
  PixelMap_CanvasBounds(canvas, &canvasBox);
  Box area = PathBoundsOf(clip);
  if (!SectBox(area, area, canvasBox)) return w;
  Box bounds{};
  Viewable_BoundsBox(view, &bounds);
  // A pixel of slack on every side: box edges between pixels may round
  // either way.
  w->bounds = PixelsOf(bounds);
  InsetBox(w->bounds, -1, -1);
  Box grown = bounds;
  InsetBox(grown, -kWatchedMargin * kPixel, -kWatchedMargin * kPixel);
  Box watched{};
  if (SectBox(watched, grown, area)) w->watched = PixelsOf(watched);
  EachWatched(*w, [&](int32_t h, int32_t v) {
    const Dot at = Centre(h, v);
    w->before.push_back(PixelMap_ReadPixel(canvas, &at));
  });
  Box opaque{};
  Viewable_OpaqueBox(view, &opaque);
  PixelDot size{};
  PixelMap_PixelSize(canvas, &size);
  // The marks need two greys that differ (a canvas of one bit has none)
  // and pixels of the size the checks step by.
  if (ReadPixelMapFields(canvas).portPower >= 1 && size.h == kPixel && size.v == kPixel &&
      SectBox(opaque, opaque, area)) {
    w->opaque = PixelsInside(opaque);
    InsetBox(w->opaque, 1, 1);
    for (int32_t v = w->opaque.top; v < w->opaque.bottom; ++v)
      for (int32_t h = w->opaque.left; h < w->opaque.right; ++h) {
        const Dot at = Centre(h, v);
        PixelMap_ModifyPixel(canvas, clip, &at, ((h + v) & 1) ? kMarkB : kMarkA);
      }
    // The marks as the canvas reads them back, from marked pixels.
    bool foundA = false, foundB = false;
    for (int32_t v = w->opaque.top; v < w->opaque.bottom && !(foundA && foundB); ++v)
      for (int32_t h = w->opaque.left; h < w->opaque.right && !(foundA && foundB); ++h) {
        const Dot at = Centre(h, v);
        const bool odd = ((h + v) & 1) != 0;
        if ((odd ? foundB : foundA) || !Path_PathBoundsDot(clip, &at)) continue;
        (odd ? w->markB : w->markA) = PixelMap_ReadPixel(canvas, &at);
        (odd ? foundB : foundA) = true;
      }
    if (!(foundA && foundB)) w->opaque = Box{};
  }
  return w;
}

void AbandonWatch(Watch* w) {
  viewBeingDrawn = w->outer;
  delete w;
}

void EndWatch(Watch* w) {
  viewBeingDrawn = w->outer;
  if (w->canvas.IsNil()) {
    delete w;
    return;
  }
  size_t i = 0;
  bool outside = false;
  EachWatched(*w, [&](int32_t h, int32_t v) {
    const Dot at = Centre(h, v);
    if (!outside && PixelMap_ReadPixel(w->canvas, &at) != w->before[i]) outside = true;
    ++i;
  });
  const std::string name = DebugObjectName(w->view).text;
  if (outside) {
    Box bounds{};
    Viewable_BoundsBox(w->view, &bounds);
    DebugWarning("%s draws outside its bounds %s (make bounds calculation properly conservative)", name.c_str(),
                 Text(bounds).c_str());
  }
  bool left = false;
  auto marked = [&](int32_t h, int32_t v) {
    const Dot at = Centre(h, v);
    return PixelMap_ReadPixel(w->canvas, &at) == (((h + v) & 1) ? w->markB : w->markA);
  };
  for (int32_t v = w->opaque.top; !left && v + 1 < w->opaque.bottom; ++v)
    for (int32_t h = w->opaque.left; !left && h + 1 < w->opaque.right; ++h)
      left = marked(h, v) && marked(h + 1, v) && marked(h, v + 1) && marked(h + 1, v + 1);
  if (left) {
    Box opaque{};
    Viewable_OpaqueBox(w->view, &opaque);
    DebugWarning("%s claims to have an opaque box %s, but it is not opaque within that box", name.c_str(),
                 Text(opaque).c_str());
  }
  delete w;
}

}  // namespace view_drawing_checks
