// The shape types' outlines as pixels: each type builds its figure into a
// path for a box, the path is filled on a 1-bit map, and every pixel is
// compared with the figure written out by hand (a pixel is inked when its
// centre lies inside the figure; centres on an edge may go either way).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/ShapeType.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t P = 256;
constexpr uint32_t kBlack = 0xFFFFFFFF;
constexpr int32_t kMapWidth = 128, kMapHeight = 80;
// Every box is drawn a fraction of a pixel right of and below where its
// figure is written, so that no edge of the figures below (slopes 0, 2/5,
// 1/2, 3/5, 1, 2, infinite) runs within 1/64 pixel of a pixel centre.
constexpr int32_t kShiftH = 113, kShiftV = 51;

struct Point {
  double h, v;  // pixels
};

// Centre sampling by parity against the hand-written figure; -1 where the
// centre lies within 1/64 pixel of an edge.
int Covered(const std::vector<Point>& figure, int32_t h, int32_t v) {
  const double x = h + 0.5 - double(kShiftH) / P, y = v + 0.5 - double(kShiftV) / P;
  bool inside = false;
  for (size_t i = 0; i < figure.size(); ++i) {
    const Point a = figure[i], b = figure[(i + 1) % figure.size()];
    const double dx = b.h - a.h, dy = b.v - a.v, length = dx * dx + dy * dy;
    double t = length == 0 ? 0 : ((x - a.h) * dx + (y - a.v) * dy) / length;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    if (std::hypot(a.h + t * dx - x, a.v + t * dy - y) < 1.0 / 64) return -1;
    if ((a.v <= y) != (b.v <= y) && a.h + dx * (y - a.v) / dy <= x) inside = !inside;
  }
  return inside ? 1 : 0;
}

class ShapeTypeTest : public PixelWorld, public ::testing::Test {
 protected:
  ShapeTypeTest() {
    EnterShapeTypeRoutines();
    const uint32_t base = kShapeTypeClass.Value();
    auto& classes = world.classes;
    classes.DefineClass(kShapeTypeClass, {.precedence = {1}, .operations = EntriesOf(ShapeTypeOperations())});
    const struct {
      ClassNumber number;
      std::span<const SystemMethod> operations;
    } kinds[] = {{kRectangularShapeTypeClass, RectangularShapeTypeOperations()},
                 {kOctagonShapeTypeClass, OctagonShapeTypeOperations()},
                 {kNotchedShapeTypeClass, NotchedShapeTypeOperations()},
                 {kPolygonShapeTypeClass, PolygonShapeTypeOperations()},
                 {kOvalShapeTypeClass, OvalShapeTypeOperations()}};
    for (const auto& kind : kinds)
      classes.DefineClass(kind.number, {.precedence = {base, 1}, .operations = EntriesOf(kind.operations)});
    for (ClassNumber number : {kShapeTypeClass, kRectangularShapeTypeClass, kOctagonShapeTypeClass,
                               kNotchedShapeTypeClass, kPolygonShapeTypeClass, kOvalShapeTypeClass})
      world.SetFixedWords(number, 0);
  }

  RAMReference NewType(ClassNumber number, const std::vector<uint8_t>& points = {}) {
    const RAMReference type = Object_NewNear(number, transientCluster, 0);
    if (!points.empty()) {
      Object_SetExtraSize(type, uint32_t(points.size()));
      Board::WriteBytes(Object_BeginModifyExtra(type), points.data(), uint32_t(points.size()));
      Object_EndModifyExtra(type);
    }
    return type;
  }

  // The type's figure for the box (pixels), filled black on a clear map.
  RAMReference Draw(RAMReference type, Box box, uint32_t orientation, uint32_t rounding) {
    box = {box.left * P + kShiftH, box.top * P + kShiftV, box.right * P + kShiftH, box.bottom * P + kShiftV};
    const RAMReference path = Empty();
    Ask(type, operation_ConstructShapePath, HostWord(&box), orientation, rounding, path.Value());
    const RAMReference map = NewMapOf(kMapWidth, kMapHeight, 1);
    Ask(map, kFillPathOperation, nilObject.Value(), path.Value(), kBlack, 0);
    return map;
  }

  // The pixels that differ from the figure, and the count of uncertain ones.
  static int Wrong(RAMReference map, const std::vector<Point>& figure, int* uncertain) {
    int wrong = 0;
    for (int32_t v = 0; v < kMapHeight; ++v)
      for (int32_t h = 0; h < kMapWidth; ++h) {
        const int want = Covered(figure, h, v);
        if (want < 0)
          ++*uncertain;
        else
          wrong += int(Raw(map, h, v)) != want;
      }
    return wrong;
  }
};

TEST_F(ShapeTypeTest, EachTypeFillsExactlyItsFigure) {
  // Boxes at (10, 10); the figures' corners worked out by hand.
  const std::vector<uint8_t> triangle = {120, 0, 240, 240, 0, 240};
  const struct Case {
    const char* name;
    ClassNumber type;
    std::vector<uint8_t> points;
    Box box;
    uint32_t orientation, rounding;
    std::vector<Point> figure;
  } cases[] = {
      {"rectangle", kRectangularShapeTypeClass, {}, {10, 10, 40, 30}, 4, 3, {{10, 10}, {40, 10}, {40, 30}, {10, 30}}},
      {"octagon-0-diamond", kOctagonShapeTypeClass, {}, {10, 10, 110, 70}, 0, 0,
       {{60, 10}, {110, 40}, {60, 70}, {10, 40}}},
      {"octagon-1-cuts-15", kOctagonShapeTypeClass, {}, {10, 10, 110, 70}, 0, 1,
       {{25, 10}, {95, 10}, {110, 25}, {110, 55}, {95, 70}, {25, 70}, {10, 55}, {10, 25}}},
      {"octagon-3-cuts-30", kOctagonShapeTypeClass, {}, {10, 10, 110, 70}, 0, 3,
       {{40, 10}, {80, 10}, {110, 40}, {80, 70}, {40, 70}, {10, 40}}},
      {"octagon-7-no-cut", kOctagonShapeTypeClass, {}, {10, 10, 110, 70}, 0, 7,
       {{10, 10}, {110, 10}, {110, 70}, {10, 70}}},
      {"notched-30x30-6", kNotchedShapeTypeClass, {}, {10, 10, 40, 40}, 0, 0,
       {{10, 16}, {16, 16}, {16, 10}, {34, 10}, {34, 16}, {40, 16}, {40, 34}, {34, 34}, {34, 40}, {16, 40}, {16, 34},
        {10, 34}}},
      {"notched-12x30-4", kNotchedShapeTypeClass, {}, {10, 10, 22, 40}, 0, 0,
       {{10, 14}, {14, 14}, {14, 10}, {18, 10}, {18, 14}, {22, 14}, {22, 36}, {18, 36}, {18, 40}, {14, 40}, {14, 36},
        {10, 36}}},
      {"triangle", kPolygonShapeTypeClass, triangle, {10, 10, 58, 58}, 0, 0, {{34, 10}, {58, 58}, {10, 58}}},
      // A quarter turn takes (x, y) to (240 - y, x): the apex goes right.
      {"triangle-quarter-turn", kPolygonShapeTypeClass, triangle, {10, 10, 58, 58}, 4, 0,
       {{58, 34}, {10, 58}, {10, 10}}},
      {"triangle-top-bottom", kPolygonShapeTypeClass, triangle, {10, 10, 58, 58}, 1, 0,
       {{34, 58}, {58, 10}, {10, 10}}},
      // Bytes above 240 count as 240.
      {"clamped-and-truncated", kPolygonShapeTypeClass, {255, 0, 241, 250, 0, 80}, {10, 10, 110, 70}, 0, 0,
       {{110, 10}, {110, 70}, {10, 30}}},
  };
  for (const Case& c : cases) {
    const RAMReference map = Draw(NewType(c.type, c.points), c.box, c.orientation, c.rounding);
    int uncertain = 0;
    EXPECT_EQ(Wrong(map, c.figure, &uncertain), 0) << c.name;
    EXPECT_EQ(uncertain, 0) << c.name;
    Picture(std::string("shape-type-") + c.name, map);
  }
}

TEST_F(ShapeTypeTest, OvalsAndEmptyPolygonsAndRectangularity) {
  // The oval is centred on the box with half the sides as radii: the
  // centre and the middles just inside the sides are inked, the corners
  // and the pixels just outside the box are not.
  const RAMReference oval = Draw(NewType(kOvalShapeTypeClass), {10, 10, 110, 70}, 0, 0);
  for (const Point p : std::vector<Point>{{60, 40}, {11, 40}, {108, 40}, {60, 11}, {60, 68}})
    EXPECT_EQ(Raw(oval, int32_t(p.h), int32_t(p.v)), 1u) << p.h << ", " << p.v;
  for (const Point p : std::vector<Point>{{12, 12}, {107, 67}, {9, 40}, {110, 40}, {60, 9}, {60, 70}})
    EXPECT_EQ(Raw(oval, int32_t(p.h), int32_t(p.v)), 0u) << p.h << ", " << p.v;
  Picture("shape-type-oval", oval);
  // A polygon without points, or with a single odd byte, and the plain
  // shape type give nothing.
  for (const RAMReference type : {NewType(kPolygonShapeTypeClass), NewType(kPolygonShapeTypeClass, {200}),
                                  NewType(kShapeTypeClass)}) {
    const RAMReference map = Draw(type, {10, 10, 110, 70}, 0, 0);
    int inked = 0;
    for (int32_t v = 0; v < kMapHeight; ++v)
      for (int32_t h = 0; h < kMapWidth; ++h) inked += int(Raw(map, h, v));
    EXPECT_EQ(inked, 0);
  }
  EXPECT_EQ(Ask(NewType(kRectangularShapeTypeClass), operation_IsRectangular), 1u);
  for (ClassNumber number : {kShapeTypeClass, kOctagonShapeTypeClass, kNotchedShapeTypeClass,
                             kPolygonShapeTypeClass, kOvalShapeTypeClass})
    EXPECT_EQ(Ask(NewType(number), operation_IsRectangular), 0u) << number.Value();
}

}  // namespace
