/*
 * Builds a path from a pen stroke or an ellipse, and puts these shapes, with insetting and scan
 * conversion, into the dispatch tables. Slanted strokes and ovals whose points all differ have
 * their edges written straight into the path's extra data by StoreEdges. Ovals with coinciding
 * points go through the open, add and close sequence instead, which tidies them. A zero size gives
 * the empty path. The lambdas in the table unpack argument words and call the public functions, so
 * dispatch and direct calls share one implementation.
 */
#include "BuildingBlocks/Graphics/PathShapes.h"

#define TAVEL_GENERATED_HEADER "Path.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <algorithm>
#include <array>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PathScanConversion.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathInset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Stores the closed polygon's edges as they are (none of them crossing or
// empty): sorted, bounded, extra size 20 per edge plus the end word.
void StoreEdges(RAMReference path, std::span<const PathSegment> edges) {
  uint32_t size = kPathEdgeSize * uint32_t(edges.size()) + kPathEndWordSize;
  // The size is set before the extra data is opened, because the address used below has to belong
  // to the resized data.
  Object_SetExtraSize(path, size);
  Address at = Object_BeginModifyExtra(path);
  for (size_t i = 0; i < edges.size(); ++i) PathEdge(at + kPathEdgeSize * uint32_t(i)).Set(edges[i]);
  Board::Store32(at + kPathEdgeSize * uint32_t(edges.size()), 0);
  // Both calls get the address and no count, so the zero end word must already be in place behind
  // the last edge.
  SortPath(at);
  Box bounds = BoundPath(at);
  Object_EndModifyExtra(path);
  SetPathBounds(path, bounds);
}

// The polygon through the points, finished as ClosePath finishes a path
// (zero-length edges left out).
void ClosePolygon(RAMReference path, std::span<const Dot> points) {
  Path_OpenPath(path);
  // The index wraps, so the last line runs from the last point back to the first and the outline
  // is closed.
  for (size_t i = 0; i < points.size(); ++i) Path_AddLine(path, &points[i], &points[(i + 1) % points.size()]);
  Path_ClosePath(path);
  // Points all on one line enclose nothing.
  if (!Path_NotEmptyPath(path)) Path_SetEmptyPath(path);
}

// The product is formed in 64 bits and shifted down, which rounds towards minus infinity: 0x8000
// of 100 gives 50, but 0xffff of 100 gives 99, so an oval's extreme points fall just inside its
// radius.
int32_t Scaled(uint32_t fraction, int32_t radius) { return int32_t((int64_t(fraction) * radius) >> 16); }

}  // namespace

void Path_SetLinePath(RAMReference self, const Dot* from, const Dot* to, int32_t w, int32_t hgt) {
  if (w == 0 || hgt == 0) {
    Path_SetEmptyPath(self);
    return;
  }
  Dot a = *from, b = *to;
  // From here a is the upper end, or the left one on a level line. The box below and the edge
  // directions of the hexagon depend on it.
  if (b.v < a.v || (b.v == a.v && b.h < a.h)) std::swap(a, b);
  // An odd size puts its spare unit on the far side: w = 5 gives hw = 2, and a vertical line's box
  // runs from h - 2 to h + 3. A line of no length also takes the box branch and gives the pen
  // itself.
  int32_t hw = w >> 1, hh = hgt >> 1;
  if (a.h == b.h || a.v == b.v) {
    Box box{a.h - hw, a.v - hh, b.h + (w - hw), b.v + (hgt - hh)};
    Path_SetBoxPath(self, &box);
    return;
  }
  int32_t top = a.v - hh, bottom = b.v + (hgt - hh);
  int32_t x1, x2, x4, x5;
  // x1 and x4 are the outer sides of the pen at a and b, x2 and x5 the inner ones. A line running
  // down to the left is the mirror image, so the same six points and edges serve both directions.
  if (a.h < b.h) {
    x1 = a.h - hw;
    x2 = x1 + w;
    x4 = b.h + (w - hw);
    x5 = x4 - w;
  } else {
    x1 = a.h + hw;
    x2 = x1 - w;
    x4 = b.h - (w - hw);
    x5 = x4 + w;
  }
  // For a line from (0,0) to (10,10) and a 4 x 4 pen: p1 (-2,-2), p2 (2,-2), p3 (-2,2), p4
  // (12,12), p5 (8,12), p6 (12,8). The slanted sides are p2-p6 and p3-p5.
  Dot p1{x1, top}, p2{x2, top}, p3{x1, top + hgt}, p4{x4, bottom}, p5{x5, bottom}, p6{x4, bottom - hgt};
  const PathSegment edges[6] = {SetupSegment(p1, p2), SetupSegment(p1, p3), SetupSegment(p2, p6),
                                SetupSegment(p3, p5), SetupSegment(p6, p4), SetupSegment(p5, p4)};
  StoreEdges(self, edges);
}

void Path_SetOvalPath(RAMReference self, const Dot* c, int32_t rh, int32_t rv) {
  if (rh == 0 || rv == 0) {
    Path_SetEmptyPath(self);
    return;
  }
  // Products in 64 bits, so that radii of 65536 and more keep their shape.
  std::array<Dot, 36> points;
  // One pass places four points a quarter turn apart, using sin(90 - x) as cos(x). For i = 3 the
  // sine is 0x8000 and the cosine 0xddb3, giving the points at 30, 120, 210 and 300 degrees.
  for (uint32_t i = 0; i < 9; ++i) {
    uint32_t s = kSineTable[i], k = kSineTable[9 - i];
    points[i] = {c->h + Scaled(k, rh), c->v + Scaled(s, rv)};
    points[9 + i] = {c->h - Scaled(s, rh), c->v + Scaled(k, rv)};
    points[18 + i] = {c->h - Scaled(k, rh), c->v - Scaled(s, rv)};
    points[27 + i] = {c->h + Scaled(s, rh), c->v - Scaled(k, rv)};
  }
  bool distinct = true;
  // Compares all pairs, not just neighbours, since StoreEdges takes the edges without splitting or
  // dropping any.
  for (size_t i = 0; i < points.size() && distinct; ++i)
    for (size_t j = i + 1; j < points.size() && distinct; ++j) distinct = points[i] != points[j];
  if (!distinct) {
    ClosePolygon(self, points);
    return;
  }
  std::array<PathSegment, 36> edges;
  for (size_t j = 0; j < points.size(); ++j) edges[j] = SetupSegment(points[j], points[(j + 1) % points.size()]);
  StoreEdges(self, edges);
}

namespace {

using namespace graphics_routines;

// The code words of Path's shape and insetting operations.
constexpr CodeWord kPathShapesFirst = SystemCode(5000);
constexpr CodeWord PathShapesCode(uint32_t slot) { return kPathShapesFirst + slot; }

// The operation numbers are written by hand in the headers; a mismatch with the generated class
// definition stops the build here.
static_assert(kInsetPathOperation.Value() == operation_InsetPath.Value() &&
              kSetOvalPathOperation.Value() == operation_SetOvalPath.Value() &&
              kSetLinePathOperation.Value() == operation_SetLinePath.Value() &&
              kScanConvertOperation.Value() == operation_ScanConvert.Value());

constexpr GraphicsRoutine kOperations[] = {
    {kInsetPathOperation.Value(), PathShapesCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Path_InsetPath(Ref(s), I(a.words[0]), I(a.words[1]));
       return 0;
     }},
    {kSetOvalPathOperation.Value(), PathShapesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Path_SetOvalPath(Ref(s), P<const Dot>(a.words[0]), I(a.words[1]), I(a.words[2]));
       return 0;
     }},
    {kSetLinePathOperation.Value(), PathShapesCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Path_SetLinePath(Ref(s), P<const Dot>(a.words[0]), P<const Dot>(a.words[1]), I(a.words[2]), I(a.words[3]));
       return 0;
     }},
    {kScanConvertOperation.Value(), PathShapesCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Origin and clip are read through their pointers at the call, while the procedures and the
       // context travel as host words and must stay valid until the scan returns.
       ScanConvert(Ref(s), *P<const Dot>(a.words[0]), PixelDotOfWord(uint32_t(a.words[1])),
                   PixelDotOfWord(uint32_t(a.words[2])), *P<const PixelBox>(a.words[3]),
                   reinterpret_cast<ScanBlitProcedure>(a.words[4]), reinterpret_cast<ScanLockProcedure>(a.words[5]),
                   reinterpret_cast<ScanLockProcedure>(a.words[6]), reinterpret_cast<void*>(a.words[7]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Path_InsetPath", PathShapesCode(0)},
    {"Path_SetOvalPath", PathShapesCode(1)},
    {"Path_SetLinePath", PathShapesCode(2)},
    {"Path_ScanConvert", PathShapesCode(3)},
};

}  // namespace

std::span<const SystemMethod> PathShapeOperations() { return kOperationMethods; }

void InstallPathShapeRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
