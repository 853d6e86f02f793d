#include "BuildingBlocks/Graphics/PathInset.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathGeometry.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using Wide = __int128;

int Sign(Wide x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

Wide FloorDivide(Wide n, Wide d) {
  Wide q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) q -= 1;
  return q;
}

Wide RoundDivide(Wide n, Wide d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return FloorDivide(2 * n + d, 2 * d);
}

// An edge's column at row y as n / d (d > 0).
struct Column {
  Wide n;
  Wide d;
};
Column ColumnAt(const PathSegment& s, int64_t y) {
  Wide dv = Wide(s.g.v) - s.l.v, dh = Wide(s.g.h) - s.l.h;
  return {Wide(s.l.h) * dv + dh * (Wide(y) - s.l.v), dv};
}
int32_t RoundedColumn(const PathSegment& s, int64_t y) {
  if (y == s.l.v) return s.l.h;
  if (y == s.g.v) return s.g.h;
  Column c = ColumnAt(s, y);
  return int32_t(RoundDivide(c.n, c.d));
}

// The sign of (right - left - 2a) at row y, over a positive denominator.
Wide WidthAt(const PathSegment& left, const PathSegment& right, int64_t y, int32_t amount) {
  Column l = ColumnAt(left, y), r = ColumnAt(right, y);
  return r.n * l.d - l.n * r.d - 2 * Wide(amount) * l.d * r.d;
}

// One kept piece of a band: a pair's moved boundaries between two rows.
struct Trapezoid {
  uint32_t left, right;  // edge indexes
  int32_t y0, y1;
  int32_t tl, tr, bl, br;  // columns at y0 and y1
};

// The pair's moved columns at a row: left + a, right - a, met in the
// middle where rounding brings them past each other.
void Corners(const PathSegment& left, const PathSegment& right, int32_t y, int32_t amount, int32_t& l, int32_t& r) {
  l = int32_t(int64_t(RoundedColumn(left, y)) + amount);
  r = int32_t(int64_t(RoundedColumn(right, y)) - amount);
  if (l > r) l = r = int32_t(FloorDivide(Wide(l) + r, 2));
}

class InsetSweep {
 public:
  InsetSweep(std::vector<PathSegment> edges, int32_t amount) : edges_(std::move(edges)), amount_(amount) {
    for (const PathSegment& e : edges_) {
      events_.insert(e.l.v);
      events_.insert(e.g.v);
    }
  }

  void Run() {
    auto at = events_.begin();
    while (at != events_.end() && std::next(at) != events_.end()) {
      int32_t y0 = *at, y1 = *std::next(at);
      if (Band(y0, y1)) ++at;  // else a crossing row was added: the band again
    }
  }

  // The moved boundaries and the rows' joins, as segments.
  std::vector<PathSegment> Result() const;

 private:
  // The active edges of the band in order, identical pairs cancelled.
  std::vector<uint32_t> Active(int32_t y0, int32_t y1) const;
  bool Band(int32_t y0, int32_t y1);

  std::vector<PathSegment> edges_;
  int32_t amount_;
  std::set<int32_t> events_;
  std::vector<Trapezoid> kept_;
};

std::vector<uint32_t> InsetSweep::Active(int32_t y0, int32_t y1) const {
  std::vector<uint32_t> active;
  for (uint32_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].l.v <= y0 && edges_[i].g.v >= y1) active.push_back(i);
  // In column order at the band's middle (twice the row, to stay whole).
  auto middle = [&](uint32_t i) {
    const PathSegment& s = edges_[i];
    Wide dv = Wide(s.g.v) - s.l.v, dh = Wide(s.g.h) - s.l.h;
    return Column{2 * Wide(s.l.h) * dv + dh * (Wide(y0) + y1 - 2 * Wide(s.l.v)), dv};
  };
  std::sort(active.begin(), active.end(), [&](uint32_t a, uint32_t b) {
    Column ca = middle(a), cb = middle(b);
    Wide cmp = ca.n * cb.d - cb.n * ca.d;
    return cmp != 0 ? cmp < 0 : a < b;
  });
  std::vector<uint32_t> kept;
  for (uint32_t i : active) {
    if (!kept.empty() && edges_[kept.back()] == edges_[i]) {
      kept.pop_back();
    } else {
      kept.push_back(i);
    }
  }
  return kept;
}

bool InsetSweep::Band(int32_t y0, int32_t y1) {
  std::vector<uint32_t> active = Active(y0, y1);
  std::vector<Trapezoid> band;
  for (size_t i = 0; i + 1 < active.size(); i += 2) {
    const PathSegment &left = edges_[active[i]], &right = edges_[active[i + 1]];
    Wide w0 = WidthAt(left, right, y0, amount_), w1 = WidthAt(left, right, y1, amount_);
    int s0 = Sign(w0), s1 = Sign(w1);
    if (s0 <= 0 && s1 <= 0) continue;  // too thin here: gone
    if (s0 * s1 < 0) {
      // The boundaries meet inside the band: the meeting row becomes a
      // row of its own, where the part beyond them ends.
      Wide yc = Wide(y0) + RoundDivide(w0 * (Wide(y1) - y0), w0 - w1);
      if (yc > y0 && yc < y1) {
        events_.insert(int32_t(yc));
        return false;
      }
      // Meeting within half a unit of one end: the band is what the
      // other end is.
      if ((yc <= y0 ? s1 : s0) < 0) continue;
    }
    Trapezoid t{active[i], active[i + 1], y0, y1, 0, 0, 0, 0};
    Corners(left, right, y0, amount_, t.tl, t.tr);
    Corners(left, right, y1, amount_, t.bl, t.br);
    band.push_back(t);
  }
  kept_.insert(kept_.end(), band.begin(), band.end());
  return true;
}

std::vector<PathSegment> InsetSweep::Result() const {
  std::vector<PathSegment> out;
  // The joins along each row: where the bands above and below differ.
  std::map<int32_t, std::vector<std::pair<int32_t, int>>> rows;  // row -> (column, +-1 toggles)
  for (const Trapezoid& t : kept_) {
    if (t.tl < t.tr) {
      rows[t.y0].push_back({t.tl, 1});
      rows[t.y0].push_back({t.tr, 1});
    }
    if (t.bl < t.br) {
      rows[t.y1].push_back({t.bl, 1});
      rows[t.y1].push_back({t.br, 1});
    }
  }
  std::set<std::pair<int32_t, int32_t>> joinEnds;  // (h, v)
  for (auto& [y, toggles] : rows) {
    std::sort(toggles.begin(), toggles.end());
    // Parity of the two coverages together: odd is covered by exactly one.
    int parity = 0;
    int32_t start = 0;
    for (size_t i = 0; i < toggles.size();) {
      int32_t x = toggles[i].first;
      int flips = 0;
      for (; i < toggles.size() && toggles[i].first == x; ++i) ++flips;
      int next = (parity + flips) & 1;
      if (parity == 0 && next == 1) start = x;
      if (parity == 1 && next == 0) {
        out.push_back({{start, y}, {x, y}});
        joinEnds.insert({start, y});
        joinEnds.insert({x, y});
      }
      parity = next;
    }
  }
  // The moved boundaries, a piece per band, joined again where nothing
  // meets them between two pieces of one edge.
  std::vector<std::pair<uint64_t, PathSegment>> pieces;  // (edge * 2 + side, piece)
  for (const Trapezoid& t : kept_) {
    pieces.push_back({uint64_t(t.left) * 2, {{t.tl, t.y0}, {t.bl, t.y1}}});
    pieces.push_back({uint64_t(t.right) * 2 + 1, {{t.tr, t.y0}, {t.br, t.y1}}});
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second.l.v < b.second.l.v; });
  for (size_t i = 0; i < pieces.size();) {
    PathSegment s = pieces[i].second;
    size_t j = i + 1;
    for (; j < pieces.size() && pieces[j].first == pieces[i].first && pieces[j].second.l == s.g &&
           !joinEnds.contains({s.g.h, s.g.v});
         ++j)
      s.g = pieces[j].second.g;
    if (s.l != s.g) out.push_back(SetupSegment(s.l, s.g));
    i = j;
  }
  return out;
}

std::vector<PathSegment> NonHorizontalEdges(RAMReference path) {
  std::vector<PathSegment> edges;
  for (PathEdge e(Object_PeekExtra(path)); e.Type() != 0; e = e.Next())
    if (!IsHorizontal(e.Segment())) edges.push_back(e.Segment());
  return edges;
}

Dot Transposed(Dot d) { return {d.v, d.h}; }

}  // namespace

void SwapPath(Address edges) {
  for (PathEdge e(edges); e.Type() != 0; e = e.Next()) {
    PathSegment s = e.Segment();
    e.Set(SetupSegment(Transposed(s.l), Transposed(s.g)));
  }
  SortPath(edges);
}

bool InsetOp(RAMReference path, int32_t amount) {
  if (amount < 0) return false;
  if (PathComplexityOf(path) != PathComplexity::complex) return false;
  if (amount == 0) {
    SwapPath(Object_BeginModifyExtra(path));
    Object_EndModifyExtra(path);
    SetPathBounds(path, BoundPath(Object_PeekExtra(path)));
    return true;
  }
  InsetSweep sweep(NonHorizontalEdges(path), amount);
  sweep.Run();
  std::vector<PathSegment> result = sweep.Result();
  // Stored transposed and finished as a closed path: split where joins
  // pass through corners, sorted, bounded, a box where it is one.
  Path_OpenPath(path);
  for (const PathSegment& s : result) {
    Dot a = Transposed(s.l), b = Transposed(s.g);
    Path_AddLine(path, &a, &b);
  }
  Path_ClosePath(path);
  if (!Path_NotEmptyPath(path)) Path_SetEmptyPath(path);
  return true;
}

void SmearInsetHack(RAMReference path, int32_t h, int32_t v) {
  auto smear = [path](int32_t dh, int32_t dv, int32_t amount) {
    if (amount == 0) return;
    RAMReference t = Path_CopyPath(path);
    // amount < 0 grows: unite with the copy moved by amount and by -amount;
    // amount > 0 shrinks: intersect with both.
    auto combine = amount < 0 ? UnionPath : SectPath;
    Path_OffsetPath(t, dh * amount, dv * amount);
    combine(path, path, t);
    Path_OffsetPath(t, -2 * dh * amount, -2 * dv * amount);
    combine(path, path, t);
  };
  smear(1, 0, h);
  smear(0, 1, v);
}

void Path_InsetPath(RAMReference self, int32_t h, int32_t v) {
  if (h == 0 && v == 0) return;
  if (PathComplexityOf(self) != PathComplexity::complex) {
    Box bounds = PathBoundsOf(self);
    InsetBox(bounds, h, v);
    if (NotEmptyBox(bounds)) {
      SetPathBounds(self, bounds);
    } else {
      Path_SetEmptyPath(self);
    }
    return;
  }
  RAMReference copy = Path_CopyPath(self);
  bool done = InsetOp(self, h);
  // The first sweep left the path transposed; the second works on the
  // other axis and turns it back (an empty or box result is transposed
  // as a box).
  if (done) {
    if (PathComplexityOf(self) == PathComplexity::complex) {
      done = InsetOp(self, v);
    } else if (PathComplexityOf(self) == PathComplexity::rectangular) {
      Box b = PathBoundsOf(self);
      Box back{b.top, b.left, b.bottom, b.right};
      InsetBox(back, 0, v);
      if (NotEmptyBox(back)) {
        SetPathBounds(self, back);
      } else {
        Path_SetEmptyPath(self);
      }
    }
  }
  if (!done) {
    ReplacePathContents(self, copy);
    SmearInsetHack(self, h, v);
  }
}
