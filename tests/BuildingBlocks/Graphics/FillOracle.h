// A reference for path fills: a pixel is covered when its centre lies
// inside the path by the parity rule (pixel c covering [c r, (c + 1) r)
// of units from the map's origin), computed from the path's edges in
// floating point. Pixels whose centre lies within 1/64 pixel of an edge
// are uncertain: the fills' column stepping may round them either way.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathGeometry.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

enum class Coverage { outside, inside, uncertain };

class FillOracle {
 public:
  // The path's edges; a rectangular path as its four sides.
  explicit FillOracle(RAMReference path, double resolution = 256) : resolution_(resolution) {
    if (Object_ExtraSize(path) == 0) {
      Box b = PathBoundsOf(path);
      if (b.left < b.right && b.top < b.bottom)
        edges_ = {{{b.left, b.top}, {b.left, b.bottom}}, {{b.right, b.top}, {b.right, b.bottom}},
                  {{b.left, b.top}, {b.right, b.top}}, {{b.left, b.bottom}, {b.right, b.bottom}}};
      return;
    }
    for (PathEdge e(Object_PeekExtra(path)); e.Type() != 0; e = e.Next()) edges_.push_back(e.Segment());
  }

  Coverage At(int32_t h, int32_t v) const {
    return AtPoint((h + 0.5) * resolution_, (v + 0.5) * resolution_, resolution_ / 64);
  }
  // At a point of units; uncertain within the margin of an edge.
  Coverage AtPoint(double x, double y, double margin) const {
    bool inside = false;
    for (const PathSegment& s : edges_) {
      if (Distance(s, x, y) < margin) return Coverage::uncertain;
      if (s.l.v == s.g.v || y < s.l.v || y >= s.g.v) continue;
      double column = s.l.h + double(s.g.h - s.l.h) * (y - s.l.v) / double(s.g.v - s.l.v);
      if (column <= x) inside = !inside;
    }
    return inside ? Coverage::inside : Coverage::outside;
  }

 private:
  static double Distance(const PathSegment& s, double x, double y) {
    double ax = s.l.h, ay = s.l.v, dx = s.g.h - ax, dy = s.g.v - ay;
    double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(ax + t * dx - x, ay + t * dy - y);
  }

  double resolution_;
  std::vector<PathSegment> edges_;
};
