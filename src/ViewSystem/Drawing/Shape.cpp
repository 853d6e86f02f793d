/*
 * Shapes are drawn, hit-tested and measured through one pair of routines: CheckOutShapePath lends
 * an outline and CheckInShapePath takes it back, both working out the cache key afresh from the
 * content box. The box must therefore stay unchanged between the two calls, and the path may not
 * be used after the second. The setters for type, orientation and flags flush the shape's entries,
 * because none of these is part of the key. The tables at the end adapt these functions to the
 * dispatcher's argument words, and EnterShapeRoutines registers them.
 */
#include "ViewSystem/Drawing/Shape.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathInset.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeGeometry.h"
#include "ViewSystem/Drawing/ShapeType.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/ViewShadows.h"
#include "ViewSystem/ViewFramework/ViewTinkering.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Shape.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Shape.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The generated header supplies its own number for the class; a mismatch with the constant stops
// the build here.
static_assert(kShapeClass == Shape_);

namespace {

// A superview of this class takes over as the tool target in ConstrainToolTarget.
constexpr ClassNumber kDrawersClass{157};
// A highlighted outline is a pixel wider.
constexpr int32_t kHighlightWidth = 256;
// The fill modes: the fill, the shadow beneath it, the outline.
constexpr uint32_t kFillMode = 32, kShadowMode = 34, kOutlineMode = 0;

using drawing_calls::Ask;
using drawing_calls::BoxOf;
using drawing_calls::Exists;

// Names Shape, not the object's own class, as the place the inherited lookup starts from, so that
// an object of a subclass does not come back to the method that is calling.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kShapeClass, self.Value(), operation, arguments));
}
Box ContentOf(RAMReference self) { return BoxOf(self, operation_ContentBox); }
// The top byte of the colour is its opacity: at 0 the fill is left out, and only 0xFF lets
// CalcOpaqueBox report a box.
uint32_t PartColour(RAMReference self, int32_t part) {
  return Ask(self, operation_PartColor, Arguments(uint32_t(part)));
}
// Yes-or-no answers are read from the low byte alone here and throughout; the upper bits of the
// word are ignored.
bool Visible(RAMReference self) { return (Ask(self, operation_Visible) & 0xFF) != 0; }
Dot Pen(RAMReference self) {
  return {HasLineStyleAttribute_LineWidth(self), HasLineStyleAttribute_LineHeight(self)};
}

// Every use of the cache for lending goes through here, so a missing cache, or an object that is
// not a cache, is replaced before it is touched. The new cache starts empty and outlines are
// simply built again.
RAMReference ShapeCache() {
  if (!Exists(iShapeCache) || !Object_Implements(iShapeCache, kCacheClass)) Shape_ReinitializeClass();
  return iShapeCache;
}
// Drops the shape's outlines for all boxes and band widths at once. With no cache there is nothing
// to drop, so none is made for it.
void Flush(RAMReference self) {
  if (Exists(iShapeCache) && Object_Implements(iShapeCache, kCacheClass)) Cache_FlushByKey(iShapeCache, self);
}

// The cache's subkey: the box's area and the band's width.
uint32_t Subkey(const Box& content, int32_t inset) {
  // A box of 10 by 20 pixels measures 2560 by 5120 units, giving 13107200, and its one-pixel band
  // has the key 13107456. A box of 20 by 10 pixels gives the same keys, and large products wrap
  // round, so a hit proves nothing until the path's bounds have been compared with the box.
  return uint32_t(content.right - content.left) * uint32_t(content.bottom - content.top) + uint32_t(inset);
}

// Nil equals only nil and is settled first, so direct IDs are compared just for two real
// references.
bool SameObject(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}

// The field as stored, which may be nil; Shape_ShapeType puts the rectangle in place of nil.
RAMReference TypeField(RAMReference self) { return ReadReferenceField(self, _Shape_shapeType_fixedOffset_); }
uint8_t Rounding(RAMReference self) { return uint8_t(ReadByteField(self, _Shape_rounding_fixedOffset_)); }

// The paths a shape builds and copies are its own transient ones, never
// taken from the ephemeral pool: inside a redraw the pool has handed out
// the very path that was the current clip.
RAMReference NewWorkPath() {
  const NewPathParameters parameters{};
  return Object_NewTransient(kPathClass, HostWord(&parameters));
}
RAMReference CopyOf(RAMReference path) {
  // The contents go into a new work path, so the caller can inset or combine the copy while the
  // source, which may belong to the cache, stays as it was.
  const RAMReference copy = NewWorkPath();
  ReplacePathContents(copy, path);
  return copy;
}

// A path the cache may keep: in the transient cluster and not one of the
// ephemeral paths that go back to their pool after the input.
RAMReference Keepable(RAMReference path) {
  if (!Object_IsEphemeral(path) && Object_NearTransient(path)) return path;
  return CopyOf(path);
}

}  // namespace

void Shape_ReinitializeClass() {
  const NewCacheParameters parameters{kShapeCacheLgSlots, kShapeCacheEntries};
  iShapeCache = Object_NewTransient(kCacheClass, HostWord(&parameters));
}

// A nil field stands for the rectangle, so callers that build an outline have a type to ask.
RAMReference Shape_ShapeType(RAMReference self) {
  const RAMReference type = TypeField(self);
  return type.IsNil() ? iRectangleShapeType : type;
}

void Shape_SetShapeType(RAMReference self, RAMReference type) {
  const RAMReference old = TypeField(self);
  // This test has to come before the destroy: setting the type the shape already holds would
  // otherwise destroy the very object that is about to be stored.
  if (SameObject(old, type)) return;
  // An indexical type is reached by others through its indexical and is not this shape's to
  // destroy.
  if (Exists(old) && !Object_IsIndexical(old)) Object_Destroy(old);
  WriteReferenceField(self, _Shape_shapeType_fixedOffset_, type.IsNil() ? nilObject : Object_CopySharedNear(type, self));
  // The key holds no trace of the type, so the old figure would still be found for the same box.
  Flush(self);
}

uint32_t Shape_Orientation(RAMReference self) { return ReadByteField(self, _Shape_orientation_fixedOffset_); }

void Shape_SetOrientation(RAMReference self, uint32_t orientation) {
  WriteByteField(self, _Shape_orientation_fixedOffset_, orientation & 0xFF);
  // Orientation is not in the key either. In a square box the turned figure can have the same area
  // and the same bounds, so only this flush removes the old one.
  Flush(self);
}

uint32_t Shape_ShapeFlags(RAMReference self) {
  return shape_geometry::ShapeFlags(uint8_t(Shape_Orientation(self)), Rounding(self));
}

// One flags word sets two byte fields, the inverse of Shape_ShapeFlags. Both are written before
// the single flush.
void Shape_SetShapeFlags(RAMReference self, uint32_t flags) {
  WriteByteField(self, _Shape_rounding_fixedOffset_, shape_geometry::RoundingOfFlags(flags));
  WriteByteField(self, _Shape_orientation_fixedOffset_, shape_geometry::OrientationOfFlags(flags));
  // The corner code changes an octagon's outline as much as a new type.
  Flush(self);
}

// Changes one bit and keeps the rest of the byte. The outline does not depend on it, so the cache
// is left alone.
void Shape_SetCanDrawIn(RAMReference self, bool on) {
  const uint32_t bits = ReadByteField(self, _Shape_shapeBits_fixedOffset_);
  WriteByteField(self, _Shape_shapeBits_fixedOffset_, on ? bits | kShapeCanDrawInBit : bits & ~kShapeCanDrawInBit);
}

// Looks for a cached path first and builds one on a miss. The path comes back placed at the
// content box either way, and fromCache tells CheckInShapePath whether to release an entry or make
// one. Each check-out needs one check-in with the same inset and flag.
RAMReference CheckOutShapePath(RAMReference shape, int32_t inset, bool* fromCache) {
  *fromCache = false;
  const Box content = ContentOf(shape);
  const RAMReference cache = ShapeCache();
  const uint32_t subkey = Subkey(content, inset);
  const RAMReference cached = Cache_GetCacheEntry(cache, shape, subkey);
  if (Exists(cached)) {
    // A path is taken only where it covers exactly the box, in place or
    // kept relative to the box's corner: the corner alone also matches the
    // outline of another box of the same area at the same corner.
    const Box bounds = PathBoundsOf(cached);
    if (bounds == content) {
      *fromCache = true;
      return cached;
    }
    // A freshly cached path has its corner at 0,0. For a box at 2560,1280 the bounds are shifted
    // by that much and must then equal the box on all four sides.
    Box moved = bounds;
    OffsetBox(moved, content.left, content.top);
    if (moved == content) {
      // This moves the cached path itself, so the next check-out at the same place passes the
      // first test. If the shape then moves elsewhere, neither test matches and the path is built
      // anew.
      Path_OffsetPath(cached, content.left, content.top);
      *fromCache = true;
      return cached;
    }
    // The lookup has lent the entry, so it is given back before it is flushed. Leaving it would
    // let the stale path answer the same key again.
    Cache_ReleaseCacheEntry(cache, shape, subkey, cached);
    Cache_FlushByKeyAndSubkey(cache, shape, subkey);
  }
  // The full figure is the base case. The type writes the outline into the work path from the box,
  // the orientation and the corner code.
  if (inset == 0) {
    const RAMReference path = NewWorkPath();
    Ask(Shape_ShapeType(shape), operation_ConstructShapePath,
        Arguments(HostWord(&content), Shape_Orientation(shape), Rounding(shape), path.Value()));
    return path;
  }
  bool fullFromCache = false;
  // A band is derived from the figure, which may itself come from the cache. The call uses inset
  // 0, so the recursion goes one level deep.
  const RAMReference full = CheckOutShapePath(shape, 0, &fullFromCache);
  const RAMReference band = CopyOf(full);
  Path_InsetPath(band, inset, inset);
  // The copy has shrunk by the inset on both axes; taking it away from the figure leaves the ring
  // between the two. The figure itself must stay unchanged for this, hence the copy.
  DiffPath(band, full, band);
  // Only now may the figure go back, since checking in a new path shifts it to the corner and
  // would spoil the subtraction.
  CheckInShapePath(shape, full, 0, fullFromCache);
  return band;
}

// The key and the shift are computed from the box as it is now. If the box had changed since the
// check-out, the wrong entry would be released or the path stored at the wrong offset.
void CheckInShapePath(RAMReference shape, RAMReference path, int32_t inset, bool fromCache) {
  const Box content = ContentOf(shape);
  const RAMReference cache = ShapeCache();
  const uint32_t subkey = Subkey(content, inset);
  // A borrowed path is already in the cache, so releasing it is enough; it stays where the
  // check-out put it.
  if (fromCache) {
    Cache_ReleaseCacheEntry(cache, shape, subkey, path);
    return;
  }
  // A box at 2560,1280 shifts the path by -2560,-1280, so the entry serves a box of the same size
  // at another place on its first reuse.
  Path_OffsetPath(path, -content.left, -content.top);
  // Keepable may put a copy in the cache instead of this path, another reason for the caller to
  // drop its reference.
  Cache_NewCacheEntry(cache, shape, subkey, Keepable(path));
}

// Runs a check-out and check-in for each path without drawing, so the allocations happen before
// the redraw. The width leaves out the highlight, so a highlighted shape's wider band is still
// built while drawing.
void WarmShapePaths(RAMReference shape) {
  if (!Exists(shape) || !Object_Implements(shape, kShapeClass)) return;
  const int32_t width = HasLineStyleAttribute_LineWidth(shape);
  for (int32_t inset : {0, width}) {
    // Draw does not ask for the full figure when the fill is fully transparent, so it is not
    // warmed on its own account.
    if (inset == 0 && (PartColour(shape, kShapeFillPart) >> 24) == 0) continue;
    bool fromCache = false;
    const RAMReference path = CheckOutShapePath(shape, inset, &fromCache);
    CheckInShapePath(shape, path, inset, fromCache);
    // With no line both insets are 0, and a second pass would only repeat the first.
    if (width == 0) break;
  }
}

// Paints from back to front: shadow, fill, outline. Both paths are borrowed before the first fill
// and returned after their last use.
void Shape_Draw(RAMReference self) {
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  if (!Exists(canvas)) return;
  const uint32_t fill = PartColour(self, kShapeFillPart);
  // The highlight also gives a shape without a line a one-pixel outline. The sum is the inset in
  // the band's key, so the check-in below must use this same width.
  const int32_t width = HasLineStyleAttribute_LineWidth(self) + (Viewable_Highlighted(self) ? kHighlightWidth : 0);
  // The lent paths are filled as they are (the shadow moves one and moves
  // it back): a copy would be one more allocation in the middle of a
  // redraw.
  RAMReference full = nilObject, band = nilObject;
  bool fullFromCache = false, bandFromCache = false;
  if ((fill >> 24) != 0) full = CheckOutShapePath(self, 0, &fullFromCache);
  if (width != 0) band = CheckOutShapePath(self, width, &bandFromCache);
  const int32_t d = Viewable_ShadowOffset(self);
  // A transparent shape casts the shadow of its outline only; with neither fill nor line there is
  // no path and no shadow.
  const RAMReference under = Exists(full) ? full : band;
  if (Exists(Viewable_Shadow(self)) && d != 0 && Exists(under)) {
    Path_OffsetPath(under, d, d);
    FillPath(canvas, clip, under, PartColour(self, kShadowPart), kShadowMode);
    // The path must be back at the content box before it is used for the fill or the outline, and
    // before the check-in, which assumes that place.
    Path_OffsetPath(under, -d, -d);
  }
  if (Exists(full)) FillPath(canvas, clip, full, fill, kFillMode);
  if (Exists(band)) {
    FillPath(canvas, clip, band, PartColour(self, kShapeLinePart), kOutlineMode);
    CheckInShapePath(self, band, width, bandFromCache);
  }
  if (Exists(full)) CheckInShapePath(self, full, 0, fullFromCache);
}

// The inherited answer stands unless it is the fill part. That one is refined against the real
// figure, so a point in the box but outside the outline gives the shadow part or 0.
int32_t Shape_CalcInsidePart(RAMReference self, const Dot& point) {
  const int32_t part = int32_t(Inherited(self, operation_CalcInsidePart, Arguments(HostWord(&point))));
  if (part != kShapeFillPart) return part;
  bool fromCache = false;
  const RAMReference full = CheckOutShapePath(self, 0, &fromCache);
  int32_t answer = 0;
  if (Path_PathBoundsDot(full, &point)) {
    answer = OptionKey() ? kShapeLinePart : kShapeFillPart;
  } else if (const int32_t d = Viewable_ShadowOffset(self); d != 0 && Exists(Viewable_Shadow(self))) {
    // Rather than moving the lent path, the point is moved back. With an offset of 512, a touch at
    // 5120,5120 is tested at 4608,4608.
    const Dot back{point.h - d, point.v - d};
    if (Path_PathBoundsDot(full, &back)) answer = kShadowPart;
  }
  CheckInShapePath(self, full, 0, fromCache);
  return answer;
}

// The box stays empty unless the stored type says it is rectangular and the fill is fully opaque,
// because views beneath may be left undrawn where this box covers them.
void Shape_CalcOpaqueBox(RAMReference self, Box* box) {
  *box = Box{};
  const RAMReference type = TypeField(self);
  if (!Exists(type) || (Ask(type, operation_IsRectangular) & 0xFF) == 0) return;
  if ((PartColour(self, kShapeFillPart) >> 24) == 0xFF) *box = ContentOf(self);
}

namespace {

// A copy of the figure, or nothing when the shape does not show.
RAMReference FigureCopy(RAMReference self) {
  if (!Visible(self)) return NewEmptyPath();
  bool fromCache = false;
  const RAMReference full = CheckOutShapePath(self, 0, &fromCache);
  // Copied before the check-in, so callers may inset and combine the result freely without
  // touching the cached figure.
  const RAMReference copy = Path_CopyPath(full);
  CheckInShapePath(self, full, 0, fromCache);
  return copy;
}

}  // namespace

// The figure without its outline: the copy is inset by the pen's width and height separately. A
// hidden shape gives an empty path, which is not inset.
RAMReference Shape_ContentPath(RAMReference self) {
  const RAMReference path = FigureCopy(self);
  const Dot pen = Pen(self);
  if (Visible(self) && (pen.h != 0 || pen.v != 0)) Path_InsetPath(path, pen.h, pen.v);
  return path;
}

// The area the shape really covers: the figure, then its shadow, then its label, joined in that
// order. The shadow is taken before the label is added, so the label casts none.
RAMReference Shape_BoundsPath(RAMReference self) {
  const RAMReference path = FigureCopy(self);
  if (!Visible(self)) return path;
  if ((PartColour(self, kShapeFillPart) >> 24) == 0) {
    const Dot pen = Pen(self);
    // Under a transparent fill only the outline counts. The inside is a second copy because the
    // subtraction needs the whole figure as well.
    const RAMReference inside = Path_CopyPath(path);
    Path_InsetPath(inside, pen.h, pen.v);
    DiffPath(path, path, inside);
  }
  if (const int32_t d = Viewable_ShadowOffset(self); d != 0 && Exists(Viewable_Shadow(self))) {
    const RAMReference shadow = Path_CopyPath(path);
    Path_OffsetPath(shadow, d, d);
    UnionPath(path, path, shadow);
  }
  if ((Ask(self, operation_ShowLabel) & 0xFF) != 0) {
    Box label{};
    // The label's box is joined only if the view reports one and it is not empty; the box starts
    // out zeroed in case nothing is filled in.
    if ((Ask(self, operation_LabelBox, Arguments(HostWord(&label))) & 0xFF) != 0 && NotEmptyBox(label))
      UnionPath(path, path, NewBoxPath(&label));
  }
  return path;
}

// The hide and show calls bracket the whole change, so the old and the new look are both accounted
// for. The setters are asked through the dispatcher, which lets a subclass's own versions run.
void Shape_ChangeOrientation(RAMReference self, uint32_t change) {
  Ask(self, operation_DirtyHide);
  Ask(self, operation_SetOrientation, Arguments(ChangeOrientation(change, Shape_Orientation(self))));
  // Mirrors keep the box; a quarter turn swaps its sides.
  if (change == 3 || change == 4) {
    Box box = ContentOf(self);
    RotateBox(box);
    // The box change is kept from marking anything dirty by itself, since the calls around the
    // whole change already do so. DontDirty and DoDirty must stay paired.
    DontDirty();
    Ask(self, operation_SetContentBox, Arguments(HostWord(&box)));
    DoDirty();
  }
  Ask(self, operation_DirtyShow);
}

// The tests run from the cheapest exception to the general rule: a view already inside stays
// accepted, a shape that cannot contain refuses the rest, and the option key waives the final
// demand that the view's box fit inside the content box.
bool Shape_CanAccept(RAMReference self, RAMReference view) {
  if (!Exists(view)) return false;
  if (Viewable_IsSubviewOf(view, self)) return true;
  if ((Ask(self, operation_CanContain) & 0xFF) == 0) return false;
  if (OptionKey()) return true;
  return BoxBoundsBox(ContentOf(self), ContentOf(view));
}

// Whatever the superclass accepts is kept; shape and orientation coupons are accepted on top of
// that, for any part.
bool Shape_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if ((Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0)
    return true;
  return Exists(coupon) && (Object_Implements(coupon, kShapeCouponClass) || Object_Implements(coupon, kOrientCouponClass));
}

int32_t Shape_CanDrawIn(RAMReference self) {
  const bool canDrawIn = (ReadByteField(self, _Shape_shapeBits_fixedOffset_) & kShapeCanDrawInBit) != 0;
  // Needs both the shape's own bit and the option key; otherwise the answer is -1, not 0.
  return canDrawIn && OptionKey() ? 1 : -1;
}

// The touch input writes its start point straight into the caller's dot, so the position is not
// adjusted to the shape.
void Shape_PositionForTool(RAMReference, RAMReference touchInput, Dot* dot) {
  Ask(touchInput, kStartPointOperation, Arguments(HostWord(dot)));
}

namespace {

void ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool, RAMReference* target) {
  const RAMReference up = Viewable_Superview(self);
  // The tool is left as it is here, and the inherited constraint is not consulted at all.
  if (Exists(up) && Object_Implements(up, kDrawersClass)) {
    *target = up;
    return;
  }
  Inherited(self, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
}

// The view's controls, then a shape coupon carrying the shape's figure and
// flags, so that both can be dropped on other shapes.
void OpeningTinkerWindow(RAMReference self, RAMReference window) {
  Inherited(self, operation_OpeningTinkerWindow, Arguments(window.Value()));
  const RAMReference coupon = MakeTinkerCoupon(window, iTinkerShapeCoupon, Shape_ShapeType(self));
  // The coupon may be nil, and then there is nothing to carry the flags. The type was already
  // handed over when it was made.
  if (!coupon.IsNil()) ShapeCoupon_SetShapeFlags(coupon, Shape_ShapeFlags(self));
}

void Finalize(RAMReference self) {
  // Entries are keyed by the shape, so they are dropped while it is still a whole object, before
  // the inherited finalizing.
  Flush(self);
  Inherited(self, operation_Finalize);
}

using namespace graphics_routines;

// Slots 0 to 22 are operations and 23 and 24 the intrinsics. The name table below repeats the same
// slots, so renumbering one means changing both.
constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kShape + slot; }

using drawing_calls::Yes;

// One adapter serves the four changes, with the code fixed at compile time: 1 and 2 mirror, 3
// turns right and 4 turns left.
template <uint32_t change>
ArgumentWord Turn(ArgumentWord s, A, uint32_t) {
  Shape_ChangeOrientation(Ref(s), change);
  return 0;
}

// Each row ties an operation to its code word and to an adapter that unpacks the argument words,
// calls the function above and returns its result, or 0 where there is none. Pointers arrive as
// words too, and are turned back with P.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ShapeType.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shape_ShapeType(Ref(s)).Value(); }},
    {operation_SetShapeType.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shape_SetShapeType(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ShapeFlags.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shape_ShapeFlags(Ref(s)); }},
    {operation_SetShapeFlags.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shape_SetShapeFlags(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_PositionForTool.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shape_PositionForTool(Ref(s), Ref(a.words[0]), P<Dot>(a.words[1]));
       return 0;
     }},
    {operation_ContentPath.Value(), Code(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shape_ContentPath(Ref(s)).Value(); }},
    {operation_FlipHorizontal.Value(), Code(6), Turn<1>},
    {operation_FlipVertical.Value(), Code(7), Turn<2>},
    {operation_RotateLeft.Value(), Code(8), Turn<4>},
    {operation_RotateRight.Value(), Code(9), Turn<3>},
    {operation_Orientation.Value(), Code(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shape_Orientation(Ref(s)); }},
    {operation_SetOrientation.Value(), Code(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shape_SetOrientation(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_CanAccept.Value(), Code(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Shape_CanAccept(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_CanAcceptCoupon.Value(), Code(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Shape_CanAcceptCoupon(Ref(s), Ref(a.words[0]), I(a.words[1])) ? 1 : 0;
     }},
    {operation_CanBeTransparent.Value(), Code(14), Yes},
    {operation_OpeningTinkerWindow.Value(), drawing_code_words::kShapeTinker,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OpeningTinkerWindow(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Draw.Value(), Code(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Shape_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), Code(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shape_CalcOpaqueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), Code(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Shape_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_AutoMove.Value(), Code(18), Yes},
    {operation_CanDrawIn.Value(), Code(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Shape_CanDrawIn(Ref(s))); }},
    {operation_BoundsPath.Value(), Code(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shape_BoundsPath(Ref(s)).Value(); }},
    {operation_ConstrainToolTarget.Value(), Code(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]), P<RAMReference>(a.words[2]));
       return 0;
     }},
    {operation_Finalize.Value(), Code(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Finalize(Ref(s));
       return 0;
     }},
};

// An intrinsic's first argument comes as the first word, the rest after it.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_CheckInShapePath.Value(), Code(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is true if any bit of the low byte is set.
       CheckInShapePath(Ref(s), Ref(a.words[0]), I(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_CheckOutShapePath.Value(), Code(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool fromCache = false;
       // The flag is collected in a local bool and then stored as a single byte of 0 or 1 at the
       // caller's address.
       const RAMReference path = CheckOutShapePath(Ref(s), I(a.words[0]), &fromCache);
       *P<uint8_t>(a.words[1]) = fromCache ? 1 : 0;
       return path.Value();
     }},
};

// Static storage, so the span handed out by ShapeOperations stays valid after the call.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// Pairs each routine's name with its code word. The tinker routine has its own code word outside
// the numbered slots.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Shape_ShapeType", Code(0)},         {"Shape_SetShapeType", Code(1)},
    {"Shape_ShapeFlags", Code(2)},        {"Shape_SetShapeFlags", Code(3)},
    {"Shape_PositionForTool", Code(4)},   {"Shape_ContentPath", Code(5)},
    {"Shape_FlipHorizontal", Code(6)},    {"Shape_FlipVertical", Code(7)},
    {"Shape_RotateLeft", Code(8)},        {"Shape_RotateRight", Code(9)},
    {"Shape_Orientation", Code(10)},      {"Shape_SetOrientation", Code(11)},
    {"Shape_CanAccept", Code(12)},        {"Shape_CanAcceptCoupon", Code(13)},
    {"Shape_CanBeTransparent", Code(14)}, {"Shape_Draw", Code(15)},
    {"Shape_CalcOpaqueBox", Code(16)},    {"Shape_CalcInsidePart", Code(17)},
    {"Shape_AutoMove", Code(18)},         {"Shape_CanDrawIn", Code(19)},
    {"Shape_BoundsPath", Code(20)},       {"Shape_ConstrainToolTarget", Code(21)},
    {"Shape_Finalize", Code(22)},         {"Shape_CheckInShapePath", Code(23)},
    {"Shape_CheckOutShapePath", Code(24)}, {"Shape_OpeningTinkerWindow", drawing_code_words::kShapeTinker},
};

}  // namespace

std::span<const SystemMethod> ShapeOperations() { return kOperationMethods; }
std::span<const GraphicsRoutine> ShapeIntrinsics() { return kIntrinsics; }

// Operations and intrinsics are registered separately but share one range of code words, so their
// slots must not overlap.
void EnterShapeRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
