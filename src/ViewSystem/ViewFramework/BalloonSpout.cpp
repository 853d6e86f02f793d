/*
 * Draws a triangular spout from a window's body to the point it aims at, and keeps bounds and
 * redraws in step with that point. Drawing, the bounds box, the bounds path and the balloon box go
 * through CalcBalloonDots, which finds the point with PinnedBalloonDot, compares it with the one
 * stored in the view, dirties what changed and has CalcBalloonDotsInner work out the base. Because
 * they share that stored point, a mere query may store a new one and send BoundsChanged.
 * AdjustSize covers hidden or detached views, SetRelativeOrigin a moving body. The tables at the
 * end bind the functions to operation and intrinsic numbers.
 */
#include "ViewSystem/ViewFramework/BalloonSpout.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathInset.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The macro names the header for the include right after it, so each define and its include must
// stay together and in this order.
#define TAVEL_GENERATED_HEADER "BalloonSpout.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BalloonSpout.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBalloonSpoutClass == BalloonSpout_);

namespace {

void SendBox(RAMReference view, OperationNumber operation, Box* box) {
  ObjectMethod(view.Value(), operation, Arguments(HostWord(box)));
}
Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  SendBox(view, operation, &box);
  return box;
}
// The answer is a truth value in the low byte; the mask drops the higher bits.
bool Ask(RAMReference view, OperationNumber operation) {
  return (ObjectMethod(view.Value(), operation) & 0xFF) != 0;
}
bool IsScreen(RAMReference view) { return !iScreen.IsNil() && Object_DirectID(view) == Object_DirectID(iScreen); }
// The order matters: the class is asked for only once the reference is known to be non-nil and to
// have an object.
bool IsView(RAMReference object) {
  return !object.IsNil() && Object_HasObject(object.Value()) && Object_Implements(object, kViewableClass);
}

// Writes the two coordinates and nothing else. Callers dirty the spout and send BoundsChanged
// themselves.
void StoreBalloonDot(RAMReference view, const Dot& dot) {
  WriteMixinField(FieldType::kWord, view, _BalloonSpout_balloonDot_h_fixedOffset_, 0, uint32_t(dot.h),
                  kBalloonSpoutClass);
  WriteMixinField(FieldType::kWord, view, _BalloonSpout_balloonDot_v_fixedOffset_, 0, uint32_t(dot.v),
                  kBalloonSpoutClass);
}

// The view's border, when it has the border mixin and one is set.
RAMReference BorderOf(RAMReference view) {
  if (!Object_Implements(view, kHasBorderClass)) return nilObject;
  const RAMReference border(uint32_t(ObjectMethod(view.Value(), kBorderOperation)));
  // A border reference whose object is gone counts as no border, which gives a thickness of zero
  // further on.
  return border.IsNil() || !Object_HasObject(border.Value()) ? nilObject : border;
}

// The box the body's pattern is laid from: inside the border.
Box BorderInsideBoxOf(RAMReference view) {
  if (Object_Implements(view, kBackgroundWithBorderClass)) return BoxOf(view, kBorderInsideBoxOperation);
  return BoxOf(view, operation_ContentBox);
}

// Dirties the whole box around the triangle, not just the triangle itself.
void DirtySpout(RAMReference view, const Dot& d1, const Dot& d2, const Dot& aim) {
  Box box;
  ConstructBalloonBox(d1, d2, aim, &box);
  SendBox(view, operation_DirtyBox, &box);
}

// The side the spout leaves from, or false when the point is too close.
bool ChooseSide(const Dot& p, const Box& cb, const Box& bb, BalloonSide* side) {
  // Distances past the content box decide between two sides at a corner. For a point 60 pixels
  // right of the body and 40 below it, the first test fails because 60 is not less than 40, and
  // the right side is taken.
  if (p.v >= bb.bottom + kBalloonMargin && p.h - cb.right < p.v - cb.bottom && cb.left - p.h < p.v - cb.bottom)
    *side = BalloonSide::kBottom;
  else if (p.h >= bb.right + kBalloonMargin && cb.top - p.v < p.h - cb.right)
    *side = BalloonSide::kRight;
  else if (p.h <= bb.left - kBalloonMargin && cb.top - p.v < cb.left - p.h)
    *side = BalloonSide::kLeft;
  else if (p.v <= bb.top - kBalloonMargin)
    *side = BalloonSide::kTop;
  else
    return false;
  return true;
}

// The spout's outline as a closed path (nil when there is no spout), with
// the inside inset by the border's thickness when asked for; the outline
// is then the band between the two.
bool CalcBalloonPaths(RAMReference view, Dot* aimOut, RAMReference* inner, RAMReference* outline) {
  // On false none of the outputs is written. On true the caller owns the paths it receives and
  // must destroy them.
  Dot d1, d2, aim;
  int32_t hInset = 0, vInset = 0;
  if (!CalcBalloonDots(view, &d1, &d2, &aim, &hInset, &vInset)) return false;
  if (aimOut != nullptr) *aimOut = aim;
  const RAMReference path = NewEmptyPath();
  Path_OpenPath(path);
  Path_AddLine(path, &d1, &d2);
  Path_AddLine(path, &d1, &aim);
  Path_AddLine(path, &d2, &aim);
  Path_ClosePath(path);
  if (inner != nullptr) {
    *inner = Path_CopyPath(path);
    // The copy is inset before the subtraction, because DiffPath overwrites the full triangle with
    // the band. Without a request for the inside, the outline stays the full triangle.
    Path_InsetPath(*inner, hInset, vInset);
    DiffPath(path, path, *inner);
  }
  *outline = path;
  return true;
}

}  // namespace

// The words are read back as signed numbers, since coordinates can be negative.
Dot StoredBalloonDot(RAMReference view) {
  return Dot{int32_t(ReadMixinField(FieldType::kWord, view, _BalloonSpout_balloonDot_h_fixedOffset_, 0,
                                    kBalloonSpoutClass)),
             int32_t(ReadMixinField(FieldType::kWord, view, _BalloonSpout_balloonDot_v_fixedOffset_, 0,
                                    kBalloonSpoutClass))};
}

// Starts from the screen's content box and narrows it by the content box of each ancestor up to
// the screen, then tests the point against what is left. The view's own box takes no part. The dot
// may have been written even when the answer is false, so callers must replace or ignore it then.
bool PinnedBalloonDot(RAMReference view, Dot* dot, bool useOwnOrigin, bool evenIfHidden) {
  if (!IsView(view)) return false;
  if (!evenIfHidden && !Ask(view, operation_Visible)) return false;
  Box visible = iScreen.IsNil() ? Box{} : BoxOf(iScreen, operation_ContentBox);
  // The walk is bounded by the tree's depth; a damaged tree whose superview
  // chain loops ends it too.
  uint32_t steps = 0;
  for (RAMReference a = Viewable_Superview(view);; a = Viewable_Superview(a)) {
    if (a.IsNil()) {
      // The chain ended before reaching the screen, so the view is off the tree. With evenIfHidden
      // the point is still tested against the boxes gathered so far.
      if (!evenIfHidden) return false;
      break;
    }
    if (IsScreen(a)) break;
    if (!IsView(a) || ++steps > 10000) return false;
    const Box content = BoxOf(a, operation_ContentBox);
    SectBox(visible, visible, content);
  }
  // The own origin is used only for a view that has the spout mixin; any other view is asked for
  // its BalloonDot even when useOwnOrigin is set.
  if (useOwnOrigin && Object_Implements(view, kBalloonSpoutClass)) {
    ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(dot)));
  } else if ((ObjectMethod(view.Value(), operation_BalloonDot, Arguments(HostWord(dot))) & 0xFF) == 0) {
    return false;
  }
  return BoxBoundsDot(visible, *dot);
}

bool VisibleBalloonDot(RAMReference view, Dot* dot) { return PinnedBalloonDot(view, dot, true, false); }

// Works only from the view's present boxes and the point given, and stores nothing, so
// CalcBalloonDots can run it for the old point and again for the new one.
bool CalcBalloonDotsInner(RAMReference view, Dot* d1, Dot* d2, const Dot* aim, int32_t* hInset, int32_t* vInset) {
  const Dot p = *aim;
  // The horizontal coordinate alone marks a missing point. Testing it first keeps the huge marker
  // value out of the subtractions below.
  if (p.h == kNoBalloonDot.h) return false;
  const Box cb = BoxOf(view, operation_ContentBox);
  Box bb = BoxOf(view, operation_BorderBox);
  BalloonSide side;
  // The side is chosen while bb is still the full border box, so the margin is measured from the
  // outside of the border; the edges are pulled in only afterwards.
  if (!ChooseSide(p, cb, bb, &side)) return false;
  // The base lies on the content's edge where the border goes round it,
  // widened by the border's thickness so that the outline meets the frame.
  int32_t t = 0;
  const RAMReference border = BorderOf(view);
  if (!border.IsNil()) {
    Box thickness{};
    SendBox(border, kBorderThicknessOperation, &thickness);
    // Each edge is compared by itself: one that is not exactly the border's thickness away from
    // the content keeps its border box position.
    if (bb.left == cb.left - thickness.left) bb.left = cb.left;
    if (bb.top == cb.top - thickness.top) bb.top = cb.top;
    if (bb.right == cb.right + thickness.right) bb.right = cb.right;
    if (bb.bottom == cb.bottom + thickness.bottom) bb.bottom = cb.bottom;
    switch (side) {
      case BalloonSide::kLeft: t = thickness.left; break;
      case BalloonSide::kTop: t = thickness.top; break;
      case BalloonSide::kRight: t = thickness.right; break;
      case BalloonSide::kBottom: t = thickness.bottom; break;
    }
  }
  // With a border of 256 units (one pixel) w is 512 + 8704 = 9216 and half is 4608.
  const int32_t w = 2 * t + kBalloonBaseWidth;
  const int32_t half = w >> 1;
  const int32_t ch = (cb.left + cb.right) >> 1, cv = (cb.top + cb.bottom) >> 1;
  const bool across = side == BalloonSide::kLeft || side == BalloonSide::kRight;
  if (across) {
    // The slope is the vertical change per horizontal unit on the line from the point to the
    // centre. The divisor is not zero as long as the centre lies within the border box, since the
    // chosen side puts the point outside it horizontally.
    const Fixed slope = FixedDiv(cv - p.v, ch - p.h);
    const int32_t e = side == BalloonSide::kLeft ? bb.left : bb.right;
    // With a borderless content box from 0 to 25600 both ways and the point at h -12800, v 25600,
    // the slope is -0.5 and the line crosses the left edge at v 19200. The base then runs from
    // 14848 to 23552.
    const int32_t m = FixedMul(e - p.h, slope) + p.v;
    int32_t top = std::max(m - half, cb.top);
    int32_t bottom = top + w;
    if (bottom > cb.bottom) {
      bottom = cb.bottom;
      top = std::max(cb.bottom - w, cb.top);
    }
    *d1 = Dot{e, top - t};
    *d2 = Dot{e, bottom + t};
  } else {
    // Above and below the body the roles are swapped: horizontal change per vertical unit, so that
    // the divisor is again the direction in which the point is known to be outside.
    const Fixed slope = FixedDiv(ch - p.h, cv - p.v);
    const int32_t e = side == BalloonSide::kTop ? bb.top : bb.bottom;
    const int32_t m = FixedMul(e - p.v, slope) + p.h;
    int32_t left = std::max(m - half, cb.left);
    int32_t right = left + w;
    // Past the far end the base is pushed back whole. For content from 0 to 25600 and w 8704, a
    // crossing at 24000 first gives 19648 to 28352, then 16896 to 25600. With content only 5120
    // wide, left is held at 0 and the base spans the full width.
    if (right > cb.right) {
      right = cb.right;
      left = std::max(cb.right - w, cb.left);
    }
    const int32_t v = side == BalloonSide::kBottom ? bb.bottom : bb.top + (bb.top != cb.top ? t : 0);
    *d1 = Dot{left, v};
    *d2 = Dot{right, v};
  }
  // The inset runs only along the side the base lies on. At right angles to it the inset is zero,
  // so the band has no thickness at the base and no line is drawn between body and spout.
  if (hInset != nullptr && vInset != nullptr) {
    *hInset = across ? 0 : t;
    *vInset = across ? t : 0;
  }
  return true;
}

bool CalcBalloonDots(RAMReference view, Dot* d1, Dot* d2, Dot* aim, int32_t* hInset, int32_t* vInset) {
  // A hidden or detached view leaves here with its stored point untouched; BalloonSpout_AdjustSize
  // refreshes the point for such views.
  if (!Ask(view, operation_Visible) || Viewable_Superview(view).IsNil()) return false;
  const bool pinned = PinnedBalloonDot(view, aim, false, false);
  if (!pinned) *aim = kNoBalloonDot;
  const Dot old = StoredBalloonDot(view);
  const bool changed = !(old == *aim);
  if (changed) {
    // The new point is stored before the old spout is dirtied, so that a
    // bounds computation the dirtying starts sees the point settled.
    Dot o1, o2;
    // The old spout is worked out from the body's present boxes, so this covers a target that
    // moved. A body that moves is dirtied as a whole in BalloonSpout_SetRelativeOrigin.
    const bool hadSpout = CalcBalloonDotsInner(view, &o1, &o2, &old, nullptr, nullptr);
    StoreBalloonDot(view, *aim);
    if (hadSpout) DirtySpout(view, o1, o2, old);
    // If this leads back here through the bounds box, the stored point already equals the new one,
    // so the inner call finds no change and the recursion ends.
    ObjectMethod(view.Value(), operation_BoundsChanged);
  }
  // The target has gone: the old spout has been dirtied above and there is no new one to work out.
  if (!pinned) return false;
  const bool r = CalcBalloonDotsInner(view, d1, d2, aim, hInset, vInset);
  if (r && changed) DirtySpout(view, *d1, *d2, *aim);
  return r;
}

// Needs d1 at the left or top end of the base, as CalcBalloonDotsInner delivers it, since the two
// are not sorted. The base alone makes a box without width or height; the third point opens it up.
// A base at h 0 from 14848 to 23552 and a tip at -12800, 25600 give left -12800, top 14848, right
// 0, bottom 25600.
void ConstructBalloonBox(const Dot& d1, const Dot& d2, const Dot& d3, Box* box) {
  *box = Box{d1.h, d1.v, d2.h, d2.v};
  ExtendBox(*box, d3);
}

void BalloonSpout_BalloonBox(RAMReference self, Box* box) {
  Dot d1, d2, aim;
  if (CalcBalloonDots(self, &d1, &d2, &aim, nullptr, nullptr))
    ConstructBalloonBox(d1, d2, aim, box);
  else
    SetEmptyBox(*box);
}

// The inherited operation fills the box first and the spout's three corners then stretch it.
// Without a spout the inherited box stands.
void BalloonSpout_CalcBoundsBox(RAMReference self, Box* box) {
  InheritedObjectMethod(kBalloonSpoutClass, self.Value(), operation_CalcBoundsBox, Arguments(HostWord(box)));
  Dot d1, d2, aim;
  if (!CalcBalloonDots(self, &d1, &d2, &aim, nullptr, nullptr)) return;
  ExtendBox(*box, d1);
  ExtendBox(*box, d2);
  ExtendBox(*box, aim);
}

RAMReference BalloonSpout_BoundsPath(RAMReference self) {
  const RAMReference path(uint32_t(InheritedObjectMethod(kBalloonSpoutClass, self.Value(), operation_BoundsPath)));
  RAMReference outline;
  // The nil test comes first, so that no outline is built that nobody would destroy. No inside is
  // asked for, which makes the outline the solid triangle, and the union covers the spout's
  // interior too.
  if (!path.IsNil() && CalcBalloonPaths(self, nullptr, nullptr, &outline)) {
    UnionPath(path, path, outline);
    Object_Destroy(outline);
  }
  return path;
}

void BalloonSpout_Draw(RAMReference self) {
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  InheritedObjectMethod(kBalloonSpoutClass, self.Value(), operation_Draw);
  RAMReference inner, outline;
  Dot aim{};
  // The body has been drawn by now in any case. The canvas is tested before the paths are made,
  // because only the end of this function destroys them.
  if (canvas.IsNil() || !CalcBalloonPaths(self, &aim, &inner, &outline)) return;
  // Body and spout share the dither origin, so that a patterned colour
  // runs on from one into the other.
  Dot dither{};
  ObjectMethod(canvas.Value(), kDitherOriginOperation, Arguments(HostWord(&dither)));
  const Box inside = BorderInsideBoxOf(self);
  const Dot corner{inside.left, inside.top};
  ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&corner)));
  const uint32_t colour = uint32_t(ObjectMethod(self.Value(), operation_BalloonColor, Arguments(HostWord(&aim))));
  // Coming after the body, this fill covers the stretch of frame that the base crosses, opening
  // the body into the spout.
  ObjectMethod(canvas.Value(), kFillPathOperation, Arguments(clip.Value(), inner.Value(), colour, kDitheredMode));
  ObjectMethod(canvas.Value(), kFillPathOperation, Arguments(clip.Value(), outline.Value(), kBlackColour, 0));
  // The canvas is shared with other drawing, so it gets back the origin it had on entry.
  ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&dither)));
  Object_Destroy(inner);
  Object_Destroy(outline);
}

void BalloonSpout_AdjustSize(RAMReference self) {
  InheritedObjectMethod(kBalloonSpoutClass, self.Value(), operation_AdjustSize);
  // A shown window refreshes its point whenever its bounds are computed; a
  // hidden or detached one only here.
  if (Ask(self, operation_Visible) && !Viewable_Superview(self).IsNil()) return;
  Dot d;
  // The dot may hold a rejected point after a false answer, so it is set to the marker before the
  // comparison.
  if (!PinnedBalloonDot(self, &d, false, true)) d = kNoBalloonDot;
  if (d == StoredBalloonDot(self)) return;
  // The order counts: hide while the old point is still stored, then store it and announce the new
  // bounds, then show.
  ObjectMethod(self.Value(), operation_DirtyHide);
  StoreBalloonDot(self, d);
  ObjectMethod(self.Value(), operation_BoundsChanged);
  ObjectMethod(self.Value(), operation_DirtyShow);
}

void BalloonSpout_SetRelativeOrigin(RAMReference self, const Dot& origin) {
  Dot now;
  ObjectMethod(self.Value(), operation_RelativeOrigin, Arguments(HostWord(&now)));
  // Setting the same origin again costs no redraw.
  if (now == origin) return;
  // Body and spout move in one redraw: hidden at the old place, shown at
  // the new one, the move itself dirtying nothing.
  ObjectMethod(self.Value(), operation_DirtyHide);
  // Must be paired with DoDirty below; a return between the two would leave dirtying switched off.
  DontDirty();
  InheritedObjectMethod(kBalloonSpoutClass, self.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  DoDirty();
  ObjectMethod(self.Value(), operation_BoundsChanged);
  ObjectMethod(self.Value(), operation_DirtyShow);
}

// This default always has a point to give. PinnedBalloonDot still checks the answer, as a class
// with its own BalloonDot may have none.
bool Viewable_BalloonDot(RAMReference self, Dot* dot) {
  ObjectMethod(self.Value(), operation_Origin, Arguments(HostWord(dot)));
  return true;
}

namespace {

using namespace graphics_routines;

// Slots 0 to 5 are operations, 10 to 14 intrinsics and 20 the view operation. The name table below
// must use the same slots.
constexpr CodeWord BalloonCode(uint32_t slot) { return SystemCode(16000 + slot); }

// Adapts a function that fills a box to the table's signature. The function is a template
// argument, so no capture is needed and the result fits a plain function pointer.
template <void (*operation)(RAMReference, Box*)>
ArgumentWord BoxRoutine(ArgumentWord s, A a, uint32_t) {
  operation(Ref(s), P<Box>(a.words[0]));
  return 0;
}

const GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), BalloonCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BalloonSpout_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcBoundsBox.Value(), BalloonCode(1), BoxRoutine<BalloonSpout_CalcBoundsBox>},
    {operation_BoundsPath.Value(), BalloonCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BalloonSpout_BoundsPath(Ref(s)).Value(); }},
    {operation_AdjustSize.Value(), BalloonCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BalloonSpout_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_SetRelativeOrigin.Value(), BalloonCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BalloonSpout_SetRelativeOrigin(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_BalloonBox.Value(), BalloonCode(5), BoxRoutine<BalloonSpout_BalloonBox>},
};

// The first argument arrives by itself and the rest in a.words, so words[0] is the second
// parameter.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_VisibleBalloonDot.Value(), BalloonCode(10),
     [](ArgumentWord v, A a, uint32_t) -> ArgumentWord { return VisibleBalloonDot(Ref(v), P<Dot>(a.words[0])); }},
    {intrinsic_CalcBalloonDots.Value(), BalloonCode(11),
     [](ArgumentWord v, A a, uint32_t) -> ArgumentWord {
       return CalcBalloonDots(Ref(v), P<Dot>(a.words[0]), P<Dot>(a.words[1]), P<Dot>(a.words[2]),
                              P<int32_t>(a.words[3]), P<int32_t>(a.words[4]));
     }},
    {intrinsic_CalcBalloonDotsInner.Value(), BalloonCode(12),
     [](ArgumentWord v, A a, uint32_t) -> ArgumentWord {
       return CalcBalloonDotsInner(Ref(v), P<Dot>(a.words[0]), P<Dot>(a.words[1]), P<const Dot>(a.words[2]),
                                   P<int32_t>(a.words[3]), P<int32_t>(a.words[4]));
     }},
    {intrinsic_ConstructBalloonBox.Value(), BalloonCode(13),
     [](ArgumentWord d1, A a, uint32_t) -> ArgumentWord {
       // Here the leading argument is the first base point, not a view.
       ConstructBalloonBox(*P<const Dot>(d1), *P<const Dot>(a.words[0]), *P<const Dot>(a.words[1]),
                           P<Box>(a.words[2]));
       return 0;
     }},
    {intrinsic_PinnedBalloonDot.Value(), BalloonCode(14),
     [](ArgumentWord v, A a, uint32_t) -> ArgumentWord {
       // Truth values are passed in the low byte of their word, hence the masks.
       return PinnedBalloonDot(Ref(v), P<Dot>(a.words[0]), (a.words[1] & 0xFF) != 0, (a.words[2] & 0xFF) != 0);
     }},
};

const GraphicsRoutine kViewOperations[] = {
    {operation_BalloonDot.Value(), BalloonCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_BalloonDot(Ref(s), P<Dot>(a.words[0])); }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BalloonSpout_Draw", BalloonCode(0)},
    {"BalloonSpout_CalcBoundsBox", BalloonCode(1)},
    {"BalloonSpout_BoundsPath", BalloonCode(2)},
    {"BalloonSpout_AdjustSize", BalloonCode(3)},
    {"BalloonSpout_SetRelativeOrigin", BalloonCode(4)},
    {"BalloonSpout_BalloonBox", BalloonCode(5)},
    {"BalloonSpout_VisibleBalloonDot", BalloonCode(10)},
    {"BalloonSpout_CalcBalloonDots", BalloonCode(11)},
    {"BalloonSpout_CalcBalloonDotsInner", BalloonCode(12)},
    {"BalloonSpout_ConstructBalloonBox", BalloonCode(13)},
    {"BalloonSpout_PinnedBalloonDot", BalloonCode(14)},
    {"Viewable_BalloonDot", BalloonCode(20)},
};

}  // namespace

// The spans refer to the static tables above, so they stay valid for the whole run.
std::span<const GraphicsRoutine> BalloonSpoutOperations() { return kOperations; }
std::span<const GraphicsRoutine> BalloonSpoutIntrinsics() { return kIntrinsics; }
std::span<const GraphicsRoutine> ViewBalloonOperations() { return kViewOperations; }

void EnterBalloonSpoutRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  RegisterGraphicsRoutines(kViewOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
