/*
 * Builds the outline of a shape type's figure as a path. A ConstructShapePath call reaches a
 * Construct wrapper in one of the tables, which unpacks the argument words and calls the class's
 * own function; that function gets points or edges from shape_geometry, or hands the box's
 * measures straight to a ready-made path call. Only the octagon looks at the rounding and only the
 * polygon at the orientation. EnterShapeTypeRoutines registers the tables, the routine names and
 * the globals for the built-in types.
 */
#include "ViewSystem/Drawing/ShapeType.h"

#include "SystemNumbers.h"

#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/ShapeGeometry.h"

#define TAVEL_GENERATED_HEADER "ShapeType.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kShapeTypeClass == ShapeType_ && kRectangularShapeTypeClass == RectangularShapeType_ &&
              kOctagonShapeTypeClass == OctagonShapeType_ && kNotchedShapeTypeClass == NotchedShapeType_ &&
              kPolygonShapeTypeClass == PolygonShapeType_ && kOvalShapeTypeClass == OvalShapeType_);

// constinit rules out start-up code for these, so no late initialiser can overwrite a reference
// bound at boot. Each one needs its extern line in the header and its row in kIndexicals below.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRectangleShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOvalShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOctagonShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotchedShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTriangleShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDiamondShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPentagonShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHexagonShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPolyOctagonShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStarShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStar6ShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCrossShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iArrowShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHeartShapeType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBalloonShapeType;

namespace {

// A closed chain through the points, back to the first.
void ChainPath(RAMReference path, const std::vector<Dot>& points) {
  // Emptying comes before the check for points, so that an empty list still clears an old outline
  // and leaves the path unopened.
  Path_SetEmptyPath(path);
  if (points.empty()) return;
  Path_OpenPath(path);
  for (size_t i = 0; i < points.size(); ++i) {
    const Dot from = points[i], to = points[(i + 1) % points.size()];
    Path_AddLine(path, &from, &to);
  }
  Path_ClosePath(path);
}

}  // namespace

// The octagon, notched, polygon and oval tables have no IsRectangular row, so those classes rely
// on inheriting this answer.
bool ShapeType_IsRectangular(RAMReference) { return false; }
bool RectangularShapeType_IsRectangular(RAMReference) { return true; }

void ShapeType_ConstructShapePath(RAMReference, const Box*, uint32_t, uint32_t, RAMReference path) {
  Path_SetEmptyPath(path);
}

void RectangularShapeType_ConstructShapePath(RAMReference, const Box* box, uint32_t, uint32_t, RAMReference path) {
  Path_SetBoxPath(path, box);
}

void OvalShapeType_ConstructShapePath(RAMReference, const Box* box, uint32_t, uint32_t, RAMReference path) {
  // Halves drop the remainder, so an odd side loses a unit at the right or bottom: a box from 10
  // to 31 is 21 wide, its centre lies at 20 with a radius of 10, and the oval runs from 10 to 30.
  const int32_t w = box->right - box->left, h = box->bottom - box->top;
  const Dot centre{box->left + w / 2, box->top + h / 2};
  Path_SetOvalPath(path, &centre, w / 2, h / 2);
}

void OctagonShapeType_ConstructShapePath(RAMReference, const Box* box, uint32_t, uint32_t rounding,
                                         RAMReference path) {
  Path_SetEmptyPath(path);
  Path_OpenPath(path);
  // The edges come as ready pairs of ends, already in path order, so they are added as they stand
  // and not through ChainPath. The rounding is cut to its low byte here.
  for (const shape_geometry::Edge& edge : shape_geometry::OctagonEdges(*box, uint8_t(rounding)))
    Path_AddLine(path, &edge.from, &edge.to);
  Path_ClosePath(path);
}

void NotchedShapeType_ConstructShapePath(RAMReference, const Box* box, uint32_t, uint32_t, RAMReference path) {
  ChainPath(path, shape_geometry::NotchedOutline(*box));
}

void PolygonShapeType_ConstructShapePath(RAMReference self, const Box* box, uint32_t orientation, uint32_t,
                                         RAMReference path) {
  // Points are pairs of bytes, so clearing the lowest bit keeps whole pairs: 7 bytes of extra data
  // give 6, or three points.
  std::vector<uint8_t> points(Object_ExtraSize(self) & ~1u);
  if (!points.empty()) {
    // The bytes are copied out of board memory before the path is touched, so that nothing the
    // path calls do there can change the points halfway.
    Board::ReadBytes(Object_PeekExtra(self), points.data(), uint32_t(points.size()));
  }
  ChainPath(path, shape_geometry::PolygonOutline(points, *box, uint8_t(orientation)));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kShapeType + slot; }

// Gives a construct function the form the tables need. The words are read in the order box
// address, orientation, rounding, path, which callers of the operation must keep to. The function
// is a template argument, so each wrapper is a plain function with no stored state.
template <void (*construct)(RAMReference, const Box*, uint32_t, uint32_t, RAMReference)>
ArgumentWord Construct(ArgumentWord s, A a, uint32_t) {
  construct(Ref(s), P<const Box>(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2]), Ref(a.words[3]));
  return 0;
}

// Slots 0 to 7 run on through the six tables, since these share one base code word. A new routine
// needs a slot of its own and the same slot in kRoutineNames.
constexpr GraphicsRoutine kShapeType[] = {
    {operation_IsRectangular.Value(), Code(0), drawing_calls::No},
    {operation_ConstructShapePath.Value(), Code(1), Construct<ShapeType_ConstructShapePath>},
};
// The rectangle replaces both operations; the four tables after it replace only the construction.
constexpr GraphicsRoutine kRectangular[] = {
    {operation_IsRectangular.Value(), Code(2), drawing_calls::Yes},
    {operation_ConstructShapePath.Value(), Code(3), Construct<RectangularShapeType_ConstructShapePath>},
};
constexpr GraphicsRoutine kOctagon[] = {
    {operation_ConstructShapePath.Value(), Code(4), Construct<OctagonShapeType_ConstructShapePath>}};
constexpr GraphicsRoutine kNotched[] = {
    {operation_ConstructShapePath.Value(), Code(5), Construct<NotchedShapeType_ConstructShapePath>}};
constexpr GraphicsRoutine kPolygon[] = {
    {operation_ConstructShapePath.Value(), Code(6), Construct<PolygonShapeType_ConstructShapePath>}};
constexpr GraphicsRoutine kOval[] = {
    {operation_ConstructShapePath.Value(), Code(7), Construct<OvalShapeType_ConstructShapePath>}};

constexpr auto kShapeTypeMethods = MethodsOf(kShapeType);
constexpr auto kRectangularMethods = MethodsOf(kRectangular);
constexpr auto kOctagonMethods = MethodsOf(kOctagon);
constexpr auto kNotchedMethods = MethodsOf(kNotched);
constexpr auto kPolygonMethods = MethodsOf(kPolygon);
constexpr auto kOvalMethods = MethodsOf(kOval);

const ImageIndexical kIndexicals[] = {
    {"iRectangleShapeType", &iRectangleShapeType},
    {"iOvalShapeType", &iOvalShapeType},
    {"iOctagonShapeType", &iOctagonShapeType},
    {"iNotchedShapeType", &iNotchedShapeType},
    {"iTriangleShapeType", &iTriangleShapeType},
    {"iDiamondShapeType", &iDiamondShapeType},
    {"iPentagonShapeType", &iPentagonShapeType},
    {"iHexagonShapeType", &iHexagonShapeType},
    {"iPolyOctagonShapeType", &iPolyOctagonShapeType},
    {"iStarShapeType", &iStarShapeType},
    {"iStar6ShapeType", &iStar6ShapeType},
    {"iCrossShapeType", &iCrossShapeType},
    {"iArrowShapeType", &iArrowShapeType},
    {"iHeartShapeType", &iHeartShapeType},
    {"iBalloonShapeType", &iBalloonShapeType},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ShapeType_IsRectangular", Code(0)},
    {"ShapeType_ConstructShapePath", Code(1)},
    {"RectangularShapeType_IsRectangular", Code(2)},
    {"RectangularShapeType_ConstructShapePath", Code(3)},
    {"OctagonShapeType_ConstructShapePath", Code(4)},
    {"NotchedShapeType_ConstructShapePath", Code(5)},
    {"PolygonShapeType_ConstructShapePath", Code(6)},
    {"OvalShapeType_ConstructShapePath", Code(7)},
};

}  // namespace

std::span<const SystemMethod> ShapeTypeOperations() { return kShapeTypeMethods; }
std::span<const SystemMethod> RectangularShapeTypeOperations() { return kRectangularMethods; }
std::span<const SystemMethod> OctagonShapeTypeOperations() { return kOctagonMethods; }
std::span<const SystemMethod> NotchedShapeTypeOperations() { return kNotchedMethods; }
std::span<const SystemMethod> PolygonShapeTypeOperations() { return kPolygonMethods; }
std::span<const SystemMethod> OvalShapeTypeOperations() { return kOvalMethods; }

void EnterShapeTypeRoutines() {
  // The tables differ in length and so in type; as spans they fit in one list.
  for (std::span<const GraphicsRoutine> table : {std::span<const GraphicsRoutine>(kShapeType),
                                                 std::span<const GraphicsRoutine>(kRectangular),
                                                 std::span<const GraphicsRoutine>(kOctagon),
                                                 std::span<const GraphicsRoutine>(kNotched),
                                                 std::span<const GraphicsRoutine>(kPolygon),
                                                 std::span<const GraphicsRoutine>(kOval)})
    RegisterGraphicsRoutines(table);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
