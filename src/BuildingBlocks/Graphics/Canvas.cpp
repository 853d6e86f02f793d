/*
 * Keeps the current canvas and clip, and breaks compound shapes down into the basic operations of
 * the canvas it is given: frames, lines and highlights into box or path fills, tiled transfers
 * into one plain transfer per tile. The state lives in globals, and each setter returns what was
 * current, so that a caller can put it back later. A path handed over as the clip is taken over,
 * since MakeClipEphemeral may replace it by a copy and destroy the original. The tables at the end
 * offer the same functions as operations, intrinsics and named routines, tied together by slot
 * numbers.
 */
#include "BuildingBlocks/Graphics/Canvas.h"

#include <algorithm>
#include <limits>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathInset.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// ---- The drawing state ------------------------------------------------------------------------

namespace {

bool IsPathOrNil(RAMReference path) { return path.IsNil() || Object_Implements(path, kPathClass); }

}  // namespace

// Nil and ephemeral paths come back as they are. Any other path is copied and then destroyed, so
// the caller must go on with the returned reference and drop the one it passed.
RAMReference MakeClipEphemeral(RAMReference path) {
  if (path.IsNil() || Object_IsEphemeral(path)) return path;
  const RAMReference copy = Path_CopyPath(path);
  Object_Destroy(path);
  return copy;
}

RAMReference CurrentCanvas() { return gCurrentCanvas; }

RAMReference SetCurrentCanvas(RAMReference canvas) {
  const bool valid = canvas.IsNil() || Object_Implements(canvas, kCanvasClass);
  TAVEL_CHECK(valid);
  // A reference that is neither nil nor a canvas changes nothing, and the canvas still in force is
  // returned. Nil is allowed and means that there is no current canvas.
  if (!valid) return gCurrentCanvas;
  const RAMReference previous = gCurrentCanvas;
  gCurrentCanvas = canvas;
  return previous;
}

RAMReference CurrentClip() {
  // The result has to be stored back: if a copy was made, the old reference names a destroyed
  // path.
  gCurrentClip = MakeClipEphemeral(gCurrentClip);
  return gCurrentClip;
}

RAMReference SetCurrentClip(RAMReference path) {
  const bool valid = IsPathOrNil(path);
  TAVEL_CHECK(valid);
  if (!valid) return gCurrentClip;
  // The outgoing clip is made ephemeral before it is returned, so the caller need not destroy it.
  // The incoming path is stored as it is; if it is not ephemeral, the next CurrentClip or
  // SetCurrentClip destroys it, so its giver must not keep using it.
  const RAMReference previous = MakeClipEphemeral(gCurrentClip);
  gCurrentClip = path;
  return previous;
}

RAMReference SetCurrentClipBox(const Box* box) {
  TAVEL_CHECK(box != nullptr);
  if (box == nullptr) return gCurrentClip;
  return SetCurrentClip(NewBoxPath(box));
}

RAMReference IntersectCurrentClip(RAMReference path) {
  const bool valid = IsPathOrNil(path);
  TAVEL_CHECK(valid);
  if (!valid) return gCurrentClip;
  // No clip means no limit, so the path itself becomes the clip.
  if (gCurrentClip.IsNil()) return SetCurrentClip(path);
  // A copy is set, so that the returned previous clip and the current one are separate paths and
  // changing one leaves the other alone.
  if (path.IsNil()) return SetCurrentClip(Path_CopyPath(gCurrentClip));  // nothing narrows it
  // The intersection is written into a copy because gCurrentClip must survive unchanged:
  // SetCurrentClip below returns it as the previous clip.
  const RAMReference narrowed = Path_CopyPath(gCurrentClip);
  SectPath(narrowed, path, gCurrentClip);
  // The path has been used up by the intersection. Destroying it here keeps the rule of
  // SetCurrentClip, that a path which is not ephemeral passes to the clip.
  if (!Object_IsEphemeral(path)) Object_Destroy(path);
  return SetCurrentClip(narrowed);
}

RAMReference IntersectCurrentClipBox(const Box* box) {
  TAVEL_CHECK(box != nullptr);
  if (box == nullptr) return gCurrentClip;
  const RAMReference narrowed = NewBoxPath(box);
  // The new box path is both operand and result, so the old clip stays whole for the return.
  // Without a clip the box alone becomes the clip.
  if (!gCurrentClip.IsNil()) SectPath(narrowed, narrowed, gCurrentClip);
  return SetCurrentClip(narrowed);
}

RAMReference ScreenCanvas() { return screenCanvas; }
RAMReference BufferCanvas() { return bufferCanvas; }
RAMReference SpecialEffectsCanvas() { return screenCanvas; }

// ---- Shapes -----------------------------------------------------------------------------------

namespace {

// Goes through dispatch, so the shapes below work on any canvas that answers FillBox; FillPathOf
// does the same for paths.
void FillBoxOf(RAMReference canvas, RAMReference clip, const Box& box, uint32_t colour, uint32_t mode) {
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(clip.Value(), &box, colour, mode));
}

void FillPathOf(RAMReference canvas, RAMReference clip, RAMReference path, uint32_t colour, uint32_t mode) {
  ObjectMethod(canvas.Value(), kFillPathOperation, Arguments(clip.Value(), path.Value(), colour, mode));
}

// Lays tiles of the tile box's size from the destination's top-left
// corner, row by row and left to right; the last column and row are cut to
// the destination, and the source box by the same amount. Tiles wholly
// outside the clip's bounds are not drawn.
template <class Draw>
void LayTiles(RAMReference clip, const Box& destination, const Box& tile, Draw&& draw) {
  const int32_t tw = tile.right - tile.left, th = tile.bottom - tile.top;
  // An empty tile would never advance the loops below.
  if (tw <= 0 || th <= 0) return;
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  // Without a clip the reach is the whole coordinate range, so that no tile is left out.
  const Box reach = clip.IsNil() ? Box{kLow, kLow, kHigh, kHigh} : PathBoundsOf(clip);
  // Counted in 64 bits, since a step past a destination edge near the int32_t limit would
  // overflow. Across a destination from 0 to 100, a tile 30 wide starts at 0, 30, 60 and 90, and
  // the last one is cut to 10 columns.
  for (int64_t v = destination.top; v < destination.bottom; v += th) {
    const int32_t rows = int32_t(std::min<int64_t>(th, destination.bottom - v));
    for (int64_t h = destination.left; h < destination.right; h += tw) {
      const int32_t columns = int32_t(std::min<int64_t>(tw, destination.right - h));
      const Box to{int32_t(h), int32_t(v), int32_t(h) + columns, int32_t(v) + rows};
      const Box from{tile.left, tile.top, tile.left + columns, tile.top + rows};
      // Compares with the clip's bounds only, not its shape; the clip itself still goes along with
      // each transfer. With a reach from 0 to 50, a tile from 60 to 90 gives 60 < 50, which fails,
      // and is skipped.
      const bool hits = std::max(to.left, reach.left) < std::min(to.right, reach.right) &&
                        std::max(to.top, reach.top) < std::min(to.bottom, reach.bottom);
      if (hits) draw(to, from);
    }
  }
}

}  // namespace

void Canvas_FrameBox(RAMReference canvas, RAMReference clip, const Box* box, int32_t t, uint32_t colour,
                     uint32_t mode) {
  const Box& b = *box;
  const Box inner{b.left + t, b.top + t, b.right - t, b.bottom - t};
  // The border meets or crosses itself, so the whole box is filled. A box 50 high with t 25 has an
  // inner top and bottom of 25 and comes here.
  if (inner.left >= inner.right || inner.top >= inner.bottom) {
    FillBoxOf(canvas, clip, b, colour, mode);
    return;
  }
  // The four strips do not overlap: top and bottom take the full width, left and right only the
  // height between them. In an inverting mode a corner covered twice would be inverted twice.
  FillBoxOf(canvas, clip, {b.left, b.top, b.right, inner.top}, colour, mode);
  FillBoxOf(canvas, clip, {b.left, inner.top, inner.left, inner.bottom}, colour, mode);
  FillBoxOf(canvas, clip, {inner.right, inner.top, b.right, inner.bottom}, colour, mode);
  FillBoxOf(canvas, clip, {b.left, inner.bottom, b.right, b.bottom}, colour, mode);
}

void Canvas_EraseBox(RAMReference canvas, RAMReference clip, const Box* box) {
  FillBoxOf(canvas, clip, *box, kWhiteColour, 0);
}

void Canvas_PaintBox(RAMReference canvas, RAMReference clip, const Box* box) {
  FillBoxOf(canvas, clip, *box, kBlackColour, 0);
}

void Canvas_InvertBox(RAMReference canvas, RAMReference clip, const Box* box) {
  // The same colour and mode with which border images show their highlight.
  FillBoxOf(canvas, clip, *box, kBlackColour, kInvertMode);
}

void HighlightBox(RAMReference canvas, RAMReference clip, const Box* box, int32_t inset, int32_t t,
                  uint32_t topLeftColour, uint32_t bottomRightColour) {
  const int32_t l = box->left + inset, top = box->top + inset, r = box->right - inset, b = box->bottom - inset;
  // These strips do overlap at the corners, so their order matters. The left strip comes after the
  // bottom one and gives the bottom-left corner topLeftColour; the right strip comes last and
  // gives the top-right corner bottomRightColour.
  FillBoxOf(canvas, clip, {l, top, r, top + t}, topLeftColour, kDitheredMode);
  FillBoxOf(canvas, clip, {l, b - t, r, b}, bottomRightColour, kDitheredMode);
  FillBoxOf(canvas, clip, {l, top, l + t, b}, topLeftColour, kDitheredMode);
  FillBoxOf(canvas, clip, {r - t, top, r, b}, bottomRightColour, kDitheredMode);
}

void Canvas_FramePath(RAMReference canvas, RAMReference clip, RAMReference path, int32_t t, uint32_t colour,
                      uint32_t mode) {
  // The copy is inset by t on each axis and then subtracted from the path, which leaves the band
  // between the two outlines. `band` is both operand and result of DiffPath, and the caller's path
  // is not changed.
  const RAMReference band = Path_CopyPath(path);
  Path_InsetPath(band, t, t);
  DiffPath(band, path, band);
  FillPathOf(canvas, clip, band, colour, mode);
}

void Canvas_ErasePath(RAMReference canvas, RAMReference clip, RAMReference path) {
  FillPathOf(canvas, clip, path, kWhiteColour, 0);
}

void Canvas_PaintPath(RAMReference canvas, RAMReference clip, RAMReference path) {
  FillPathOf(canvas, clip, path, kBlackColour, 0);
}

void Canvas_InvertPath(RAMReference canvas, RAMReference clip, RAMReference path) {
  FillPathOf(canvas, clip, path, kBlackColour, kInvertMode);
}

void Canvas_FillLine(RAMReference canvas, RAMReference clip, const Dot* from, const Dot* to, int32_t w, int32_t h,
                     uint32_t colour, uint32_t mode) {
  // A level or upright line is just a box, which spares building a path. Equal end points come
  // here too and give one w by h box.
  if (from->h == to->h || from->v == to->v) {
    // The pen is centred on the line, and w - hw keeps the odd unit: for w 5 it reaches 2 to the
    // left and 3 to the right. From (10, 20) to (50, 20) with a 5 by 5 pen the box is 8, 18, 53,
    // 23.
    const int32_t hw = w >> 1, hh = h >> 1;
    // Puts the upper end first, or the left one on a level line, so that the box does not come out
    // inverted when the line is given backwards.
    const bool fromFirst = from->v < to->v || (from->v == to->v && from->h <= to->h);
    const Dot& p1 = fromFirst ? *from : *to;
    const Dot& p2 = fromFirst ? *to : *from;
    FillBoxOf(canvas, clip, {p1.h - hw, p1.v - hh, p2.h + (w - hw), p2.v + (h - hh)}, colour, mode);
    return;
  }
  const RAMReference line = NewEmptyPath();
  Path_SetLinePath(line, from, to, w, h);
  FillPathOf(canvas, clip, line, colour, mode);
}

void Canvas_CopyPixelsTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference source,
                           const Box* tile, uint32_t mode) {
  // Each call gets two boxes of equal size, cut together by LayTiles, so the plain operation has
  // nothing to scale or repeat.
  LayTiles(clip, *destination, *tile, [&](const Box& to, const Box& from) {
    ObjectMethod(canvas.Value(), kCopyPixelsOperation, Arguments(clip.Value(), &to, source.Value(), &from, mode));
  });
}

void Canvas_MaskPixelsTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference mask,
                           const Box* maskBox, RAMReference source, const Box* tile, uint32_t mode) {
  // The mask lies over the tile: the tile's boxes serve both.
  TAVEL_CHECK(maskBox == nullptr || (maskBox->left == tile->left && maskBox->top == tile->top));
  // maskBox serves only for the check above and may be null; `from` selects the same pixels in
  // mask and source.
  LayTiles(clip, *destination, *tile, [&](const Box& to, const Box& from) {
    ObjectMethod(canvas.Value(), kMaskPixelsOperation,
                 Arguments(clip.Value(), &to, mask.Value(), &from, source.Value(), &from, mode));
  });
}

void Canvas_FillMaskTile(RAMReference canvas, RAMReference clip, const Box* destination, RAMReference mask,
                         const Box* tile, uint32_t colour, uint32_t mode) {
  LayTiles(clip, *destination, *tile, [&](const Box& to, const Box& from) {
    ObjectMethod(canvas.Value(), kFillMaskOperation, Arguments(clip.Value(), &to, mask.Value(), &from, colour, mode));
  });
}

// ---- Routines ---------------------------------------------------------------------------------

namespace {

using namespace graphics_routines;

constexpr CodeWord kCanvasFirst = SystemCode(5700);
// Slots 0 to 11 are the operations and 12 to 23 the intrinsics. A routine must have the same slot
// in its table and in kRoutineNames, and a new one needs a slot not used in either table.
constexpr CodeWord CanvasCode(uint32_t slot) { return kCanvasFirst + slot; }

// A shape of (canvas, clip, box) or (canvas, clip, path).
template <void (*shape)(RAMReference, RAMReference, const Box*)>
ArgumentWord BoxShapeRoutine(ArgumentWord s, A a, uint32_t) {
  // The receiver is the canvas, so the argument words start with the clip.
  shape(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]));
  return 0;
}
template <void (*shape)(RAMReference, RAMReference, RAMReference)>
ArgumentWord PathShapeRoutine(ArgumentWord s, A a, uint32_t) {
  shape(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
  return 0;
}

constexpr GraphicsRoutine kOperations[] = {
    {kFramePathOperation.Value(), CanvasCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_FramePath(Ref(s), Ref(a.words[0]), Ref(a.words[1]), I(a.words[2]), W(a.words[3]), W(a.words[4]));
       return 0;
     }},
    {kFrameBoxOperation.Value(), CanvasCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_FrameBox(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), I(a.words[2]), W(a.words[3]),
                       W(a.words[4]));
       return 0;
     }},
    {kFillLineOperation.Value(), CanvasCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_FillLine(Ref(s), Ref(a.words[0]), P<const Dot>(a.words[1]), P<const Dot>(a.words[2]), I(a.words[3]),
                       I(a.words[4]), W(a.words[5]), W(a.words[6]));
       return 0;
     }},
    {kMaskPixelsTileOperation.Value(), CanvasCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_MaskPixelsTile(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                             P<const Box>(a.words[3]), Ref(a.words[4]), P<const Box>(a.words[5]), W(a.words[6]));
       return 0;
     }},
    {kCopyPixelsTileOperation.Value(), CanvasCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_CopyPixelsTile(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                             P<const Box>(a.words[3]), W(a.words[4]));
       return 0;
     }},
    {kFillMaskTileOperation.Value(), CanvasCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Canvas_FillMaskTile(Ref(s), Ref(a.words[0]), P<const Box>(a.words[1]), Ref(a.words[2]),
                           P<const Box>(a.words[3]), W(a.words[4]), W(a.words[5]));
       return 0;
     }},
    {kEraseBoxOperation.Value(), CanvasCode(6), BoxShapeRoutine<&Canvas_EraseBox>},
    {kInvertBoxOperation.Value(), CanvasCode(7), BoxShapeRoutine<&Canvas_InvertBox>},
    {kPaintBoxOperation.Value(), CanvasCode(8), BoxShapeRoutine<&Canvas_PaintBox>},
    {kErasePathOperation.Value(), CanvasCode(9), PathShapeRoutine<&Canvas_ErasePath>},
    {kInvertPathOperation.Value(), CanvasCode(10), PathShapeRoutine<&Canvas_InvertPath>},
    {kPaintPathOperation.Value(), CanvasCode(11), PathShapeRoutine<&Canvas_PaintPath>},
};

// A state intrinsic of no argument, of a reference, or of a box.
template <RAMReference (*get)()>
ArgumentWord GetterRoutine(ArgumentWord, A, uint32_t) {
  return get().Value();
}
template <RAMReference (*set)(RAMReference)>
ArgumentWord ReferenceRoutine(ArgumentWord first, A, uint32_t) {
  // An intrinsic has no receiver: its first argument arrives in the first word, and a.words begins
  // with the second. HighlightBox below therefore takes its canvas from the first word and its
  // clip from a.words[0].
  return set(Ref(first)).Value();
}
template <RAMReference (*set)(const Box*)>
ArgumentWord BoxRoutine(ArgumentWord first, A, uint32_t) {
  return set(P<const Box>(first)).Value();
}

// UpdateEffects is an entry that does nothing and returns 0.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kScreenCanvasIntrinsic.Value(), CanvasCode(12), GetterRoutine<&ScreenCanvas>},
    {kSpecialEffectsCanvasIntrinsic.Value(), CanvasCode(13), GetterRoutine<&SpecialEffectsCanvas>},
    {kUpdateEffectsIntrinsic.Value(), CanvasCode(14), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kHighlightBoxIntrinsic.Value(), CanvasCode(15),
     [](ArgumentWord canvas, A a, uint32_t) -> ArgumentWord {
       HighlightBox(Ref(canvas), Ref(a.words[0]), P<const Box>(a.words[1]), I(a.words[2]), I(a.words[3]),
                    W(a.words[4]), W(a.words[5]));
       return 0;
     }},
    {kCurrentCanvasIntrinsic.Value(), CanvasCode(16), GetterRoutine<&CurrentCanvas>},
    {kSetCurrentCanvasIntrinsic.Value(), CanvasCode(17), ReferenceRoutine<&SetCurrentCanvas>},
    {kCurrentClipIntrinsic.Value(), CanvasCode(18), GetterRoutine<&CurrentClip>},
    {kSetCurrentClipIntrinsic.Value(), CanvasCode(19), ReferenceRoutine<&SetCurrentClip>},
    {kIntersectCurrentClipIntrinsic.Value(), CanvasCode(20), ReferenceRoutine<&IntersectCurrentClip>},
    {kSetCurrentClipBoxIntrinsic.Value(), CanvasCode(21), BoxRoutine<&SetCurrentClipBox>},
    {kBufferCanvasIntrinsic.Value(), CanvasCode(22), GetterRoutine<&BufferCanvas>},
    {kIntersectCurrentClipBoxIntrinsic.Value(), CanvasCode(23), BoxRoutine<&IntersectCurrentClipBox>},
};

// Built from the operations only; the intrinsics are entered into their own table by
// EnterCanvasIntrinsics.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Canvas_FramePath", CanvasCode(0)},
    {"Canvas_FrameBox", CanvasCode(1)},
    {"Canvas_FillLine", CanvasCode(2)},
    {"Canvas_MaskPixelsTile", CanvasCode(3)},
    {"Canvas_CopyPixelsTile", CanvasCode(4)},
    {"Canvas_FillMaskTile", CanvasCode(5)},
    {"Canvas_EraseBox", CanvasCode(6)},
    {"Canvas_InvertBox", CanvasCode(7)},
    {"Canvas_PaintBox", CanvasCode(8)},
    {"Canvas_ErasePath", CanvasCode(9)},
    {"Canvas_InvertPath", CanvasCode(10)},
    {"Canvas_PaintPath", CanvasCode(11)},
    {"Canvas_ScreenCanvas", CanvasCode(12)},
    {"Canvas_SpecialEffectsCanvas", CanvasCode(13)},
    {"Canvas_UpdateEffects", CanvasCode(14)},
    {"Canvas_HighlightBox", CanvasCode(15)},
    {"Canvas_CurrentCanvas", CanvasCode(16)},
    {"Canvas_SetCurrentCanvas", CanvasCode(17)},
    {"Canvas_CurrentClip", CanvasCode(18)},
    {"Canvas_SetCurrentClip", CanvasCode(19)},
    {"Canvas_IntersectCurrentClip", CanvasCode(20)},
    {"Canvas_SetCurrentClipBox", CanvasCode(21)},
    {"Canvas_BufferCanvas", CanvasCode(22)},
    {"Canvas_IntersectCurrentClipBox", CanvasCode(23)},
};

}  // namespace

std::span<const SystemMethod> CanvasOperations() { return kOperationMethods; }

// Registers both tables before the names, as kRoutineNames covers the codes of operations and
// intrinsics alike.
void InstallCanvasRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterCanvasIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
