/*
 * Draws, hit-tests, places and stretches a line that is stored as a content box, two flag bits and
 * a line style; its two ends are worked out again from these at each draw. Line_StretchTrack
 * changes the box and the slope bit together, since one without the other describes a different
 * line. The handlers in kOperations unpack argument words and call the Line_ functions, and
 * EnterLineRoutines registers that table and the matching names.
 */
#include "ViewSystem/Drawing/Line.h"

#include "SystemNumbers.h"

#include <cstdlib>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeGeometry.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"

#define TAVEL_GENERATED_HEADER "Line.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Line.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the number written in Line.h and the generated Line_ ever differ.
static_assert(kLineClass == Line_);

namespace {

constexpr uint32_t kLineMode = 32;

using drawing_calls::Ask;
using drawing_calls::BoxOf;
using drawing_calls::Exists;

Box ContentOf(RAMReference self) { return BoxOf(self, operation_ContentBox); }
bool Bit(RAMReference self, uint8_t bit) { return (ReadByteField(self, _Line_lineBits_fixedOffset_) & bit) != 0; }
// Reads the whole byte and writes it back so that the other bits survive: clearing 0x40 in 0xC0
// leaves 0x80.
void SetBit(RAMReference self, uint8_t bit, bool on) {
  const uint32_t bits = ReadByteField(self, _Line_lineBits_fixedOffset_);
  WriteByteField(self, _Line_lineBits_fixedOffset_, on ? bits | bit : bits & ~uint32_t(bit));
}
// The answer arrives through the pointer, not the return value; the dot starts at zero in case
// nothing is written.
Dot PointOf(RAMReference touchInput, OperationNumber operation) {
  Dot dot{};
  Ask(touchInput, operation, Arguments(HostWord(&dot)));
  return dot;
}
// Only the low byte of the returned word carries the yes or no.
bool Answers(RAMReference object, OperationNumber operation) { return (Ask(object, operation) & 0xFF) != 0; }

// A side shorter than the pen is widened to the pen about its middle.
void AtLeast(int32_t& low, int32_t& high, int32_t size) {
  if (high - low >= size) return;
  // Both sums have the same parity, so the halves differ by exactly `size` even when rounded down:
  // 0 to 1 widened to 4 gives -3 >> 1 = -2 and 5 >> 1 = 2.
  const int32_t sum = low + high;
  low = (sum - size) >> 1;
  high = (sum + size) >> 1;
}

}  // namespace

bool Line_Constrained(RAMReference self) { return Bit(self, kConstrainedLineBit); }
bool Line_AltSlope(RAMReference self) { return Bit(self, kAltSlopeBit); }
void Line_SetConstrained(RAMReference self, bool on) { SetBit(self, kConstrainedLineBit, on); }
void Line_SetAltSlope(RAMReference self, bool on) { SetBit(self, kAltSlopeBit, on); }

void Line_Draw(RAMReference self) {
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(canvas)) return;
  const int32_t w = HasLineStyleAttribute_LineWidth(self), h = HasLineStyleAttribute_LineHeight(self);
  const shape_geometry::Edge ends =
      shape_geometry::LineEnds(ContentOf(self), w, h, Line_Constrained(self), Line_AltSlope(self));
  const uint32_t colour = Ask(self, operation_PartColor, Arguments(uint32_t(kShapeLinePart)));
  Canvas_FillLine(canvas, CurrentClip(), &ends.from, &ends.to, w, h, colour, kLineMode);
}

// The inherited answer stands unless it is nothing or the fill. Those two are tested again against
// the diagonal, because a point inside the content box can still be far from the line, and a point
// just outside it can be near.
int32_t Line_CalcInsidePart(RAMReference self, const Dot& point) {
  const int32_t part = Shape_CalcInsidePart(self, point);
  if (part != 0 && part != kShapeFillPart) return part;
  return shape_geometry::LineHit(ContentOf(self), Line_AltSlope(self), point) ? kShapeLinePart : 0;
}

// Lays the new line along the longer direction of the drag, one pen thick across it, and gives
// back a point half the line's length from the start. With start (1000, 2000), latest (5000,
// 2500), content 4000 wide and a pen 256 high, the size is 4000 by 256 and the point (3000, 1872).
// A drag of equal extents counts as vertical.
void Line_PositionForTool(RAMReference self, RAMReference touchInput, Dot* point) {
  const Dot start = PointOf(touchInput, kStartPointOperation), latest = PointOf(touchInput, kLatestPointOperation);
  const int32_t dh = latest.h - start.h, dv = latest.v - start.v;
  const Box content = ContentOf(self);
  Dot size{content.right - content.left, content.bottom - content.top};
  if (std::abs(dv) < std::abs(dh)) {
    size.v = HasLineStyleAttribute_LineHeight(self);
    *point = {dh >= 0 ? start.h + size.h / 2 : start.h - size.h / 2, start.v - size.v / 2};
  } else {
    size.h = HasLineStyleAttribute_LineWidth(self);
    *point = {start.h - size.h / 2, dv >= 0 ? start.v + size.v / 2 : start.v - size.v / 2};
  }
  // Only the size is set here; the position goes back to the caller in `point`.
  Ask(self, operation_SetContentSize, Arguments(HostWord(&size)));
}

// Follows the touch until it is done, rebuilding the box each time from the fixed end and the
// latest point. The fixed end is chosen once, before the loop, from where the touch started, so it
// cannot swap while the line is dragged through it.
void Line_StretchTrack(RAMReference self, RAMReference touchInput) {
  TouchInput_HideFingerprint();
  Ask(self, operation_BringToFront);
  const Box box = ContentOf(self);
  const Dot start = PointOf(touchInput, kStartPointOperation);
  const bool alt = Line_AltSlope(self);
  const int32_t L = box.left, T = box.top, R = box.right, B = box.bottom;
  // The end away from the pen stays.
  Dot fixed{};
  // The longer side decides which half was touched. For a box 0, 0, 4000, 1000 touched at h 500,
  // the left end moves and the right end stays: (4000, 1000), or (4000, 0) with the other slope.
  if (R - L > B - T) {
    if (start.h < (L + R) / 2) fixed = alt ? Dot{R, T} : Dot{R, B};
    else fixed = alt ? Dot{L, B} : Dot{L, T};
  } else {
    if (start.v < (T + B) / 2) fixed = alt ? Dot{L, B} : Dot{R, B};
    else fixed = alt ? Dot{R, T} : Dot{L, T};
  }
  const int32_t penW = HasLineStyleAttribute_LineWidth(self), penH = HasLineStyleAttribute_LineHeight(self);
  const bool constrained = Line_Constrained(self);
  for (;;) {
    // Done is read before the point, and the loop ends only after the update, so the last position
    // is still applied.
    const bool done = Answers(touchInput, kDoneOperation);
    Dot p = PointOf(touchInput, kLatestPointOperation);
    // Snaps to the nearer axis, leaving the box one pen thick: fixed (0, 0), point (3000, 400) and
    // a pen 256 high give a box 3000 by 256.
    if (constrained) {
      if (std::abs(p.v - fixed.v) < std::abs(p.h - fixed.h)) p.v = fixed.v + penH;
      else p.h = fixed.h + penW;
    }
    Box next{std::min(fixed.h, p.h), std::min(fixed.v, p.v), std::max(fixed.h, p.h), std::max(fixed.v, p.v)};
    AtLeast(next.top, next.bottom, penH);
    AtLeast(next.left, next.right, penW);
    // The slope is compared as well as the box, since the same box can hold either diagonal. The
    // slope bit is set when the point lies on the lesser side of the fixed end on exactly one
    // axis, such as right of it and above it.
    if (next != ContentOf(self) || Line_AltSlope(self) != ((p.h < fixed.h) != (p.v < fixed.v))) {
      Ask(self, operation_DirtyHide);
      DontDirty();
      Ask(self, operation_SetContentBox, Arguments(HostWord(&next)));
      Line_SetAltSlope(self, (p.h < fixed.h) != (p.v < fixed.v));
      DoDirty();
      Ask(self, operation_DirtyShow);
    }
    if (done) break;
    IdleNow();
    AwaitTouchSample();
  }
}

bool Line_HasErasablePiece(RAMReference self) {
  return Viewable_CanDeleteDeep(self) && Answers(self, operation_CanMove) && Answers(self, operation_Visible);
}

namespace {

using namespace graphics_routines;

// A slot number ties a row of kOperations to its name in kRoutineNames, so both must change
// together.
constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kLine + slot; }

using drawing_calls::No;

constexpr GraphicsRoutine kOperations[] = {
    {operation_TapPressCriteria.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited criteria are filled in first; only the movement is then replaced, and only
       // if the caller asked for it.
       InheritedObjectMethod(kLineClass, W(s), operation_TapPressCriteria,
                             Arguments(a.words[0], a.words[1], a.words[2]));
       if (int32_t* movement = P<int32_t>(a.words[2]); movement != nullptr) *movement = kLineTapMovement;
       return 0;
     }},
    {operation_PositionForTool.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Line_PositionForTool(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1]));
       return 0;
     }},
    {operation_StretchTrack.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Line_StretchTrack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HasErasablePiece.Value(), Code(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Line_HasErasablePiece(Ref(s)) ? 1 : 0; }},
    {operation_Draw.Value(), Code(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Line_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), Code(5),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[0]) = Box{};
       return 0;
     }},
    {operation_CalcInsidePart.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Line_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    // 0: the container decides.
    {operation_CanDrawIn.Value(), Code(7), No},
    {operation_CalcBoundsBox.Value(), Code(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Box box = ContentOf(Ref(s));
       // A negative inset grows the box: an edge pair 0 to 1000 becomes -2048 to 3048.
       InsetBox(box, -kLineBoundsMargin, -kLineBoundsMargin);
       *P<Box>(a.words[0]) = box;
       return 0;
     }},
    {operation_CanContain.Value(), Code(9), No},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Line_TapPressCriteria", Code(0)}, {"Line_PositionForTool", Code(1)}, {"Line_StretchTrack", Code(2)},
    {"Line_HasErasablePiece", Code(3)}, {"Line_Draw", Code(4)},            {"Line_CalcOpaqueBox", Code(5)},
    {"Line_CalcInsidePart", Code(6)},   {"Line_CanDrawIn", Code(7)},       {"Line_CalcBoundsBox", Code(8)},
    {"Line_CanContain", Code(9)},
};

}  // namespace

std::span<const SystemMethod> LineOperations() { return kOperationMethods; }

void EnterLineRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
