/*
 * Draws a frame round a box by cutting one picture into twelve slices and sending each to the
 * current canvas: plain, through a mask, highlighted or as a one-colour shadow. DrawBorderCommon
 * asks the image for its two thicknesses by dispatch, which the BorderImage operations answer from
 * the record's rectangles, has BorderSlices work out the boxes and hands each slice to CopySlice.
 * Pixel maps taken from the image go back through GiveBack once the slices are drawn. The tables
 * at the end tie the operations to routine codes.
 */
#include "BuildingBlocks/Graphics/BorderImage.h"

#define TAVEL_GENERATED_HEADER "BorderImage.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Four consecutive halfwords: left, top, right, bottom. The cast to int16_t keeps the sign, so a
// stored 0xFFFF comes back as -1, not 65535.
PixelBox BorderImageFields::BoxAt(uint32_t at) const {
  return {int16_t(Halfword(at)), int16_t(Halfword(at + 2)), int16_t(Halfword(at + 4)), int16_t(Halfword(at + 6))};
}

void BorderImageFields::SetBoxAt(uint32_t at, PixelBox box) const {
  SetHalfword(at, uint16_t(box.left));
  SetHalfword(at + 2, uint16_t(box.top));
  SetHalfword(at + 4, uint16_t(box.right));
  SetHalfword(at + 6, uint16_t(box.bottom));
}

// Each entry reads source, destination, tiled. A corner is an L of two slices, one in the top or
// bottom row and a leg beside it, and nothing covers the area inside T. Untiled slices have equal
// source and destination sizes; only tiled ones may differ.
std::array<BorderSlice, 12> BorderSlices(const Box& T, Box R, const Box& O, int32_t W, int32_t H) {
  // A box too short for both end pieces: the near one shrinks to the
  // border, and if even that does not fit the far one takes the rest.
  const int32_t rightEnd = O.right - R.right, bottomEnd = O.bottom - R.bottom;
  // With O from 0 to 100, T.left 10, R.left 30 and R.right 80, the far piece starts at 20, before
  // 30, so R.left drops to 10 and the tiled middle gets 10 to 20.
  if (rightEnd < O.left + R.left) {
    R.left = T.left;
    // With R.right 95 the far piece would start at 5, inside the near border of 10, so R.right
    // becomes 90 and the middle is empty.
    if (rightEnd < O.left + T.left) R.right = O.right - O.left - T.left;
  }
  // The same rule down the box; R.top equal to T.top also leaves the upper legs without height.
  if (bottomEnd < O.top + R.top) {
    R.top = T.top;
    if (bottomEnd < O.top + T.top) R.bottom = O.bottom - O.top - T.top;
  }
  return {{
      {{0, 0, R.left, T.top}, {O.left, O.top, O.left + R.left, O.top + T.top}, false},
      {{R.left, 0, W - R.right, T.top}, {O.left + R.left, O.top, O.right - R.right, O.top + T.top}, true},
      {{W - R.right, 0, W, T.top}, {O.right - R.right, O.top, O.right, O.top + T.top}, false},
      {{0, T.top, T.left, R.top}, {O.left, O.top + T.top, O.left + T.left, O.top + R.top}, false},
      {{W - T.right, T.top, W, R.top}, {O.right - T.right, O.top + T.top, O.right, O.top + R.top}, false},
      {{0, R.top, T.left, H - R.bottom}, {O.left, O.top + R.top, O.left + T.left, O.bottom - R.bottom}, true},
      {{W - T.right, R.top, W, H - R.bottom}, {O.right - T.right, O.top + R.top, O.right, O.bottom - R.bottom}, true},
      {{0, H - R.bottom, T.left, H - T.bottom}, {O.left, O.bottom - R.bottom, O.left + T.left, O.bottom - T.bottom}, false},
      {{W - T.right, H - R.bottom, W, H - T.bottom},
       {O.right - T.right, O.bottom - R.bottom, O.right, O.bottom - T.bottom},
       false},
      {{0, H - T.bottom, R.left, H}, {O.left, O.bottom - T.bottom, O.left + R.left, O.bottom}, false},
      {{R.left, H - T.bottom, W - R.right, H}, {O.left + R.left, O.bottom - T.bottom, O.right - R.right, O.bottom}, true},
      {{W - R.right, H - T.bottom, W, H}, {O.right - R.right, O.bottom - T.bottom, O.right, O.bottom}, false},
  }};
}

static_assert(kBorderImageClass == BorderImage_);

namespace {

// What all slices of one frame share. A set rgb means a shadow, and pixelMap then holds the
// image's mask; otherwise a nil maskPixelMap means a plain copy in `mode`.
struct BorderSlabsParams {
  RAMReference canvas;
  RAMReference clip;
  RAMReference pixelMap;
  RAMReference maskPixelMap;
  int32_t mode = 0;
  const uint32_t* rgb = nullptr;
  bool highlighted = false;
};

void FillBoxOn(const BorderSlabsParams& p, const Box& box, uint32_t colour, uint32_t mode) {
  ObjectMethod(p.canvas.Value(), kFillBoxOperation, Arguments(p.clip.Value(), &box, colour, mode));
}

void FillMaskOn(const BorderSlabsParams& p, const Box& dst, RAMReference mask, const Box& src, uint32_t colour,
                uint32_t mode, bool tile) {
  ObjectMethod(p.canvas.Value(), tile ? kFillMaskTileOperation : kFillMaskOperation,
               Arguments(p.clip.Value(), &dst, mask.Value(), &src, colour, mode));
}

// One slice, drawn once or repeated over its destination.
void CopySlice(const BorderSlabsParams& p, const Box& dst, const Box& src, bool tile) {
  if (p.rgb != nullptr) {
    FillMaskOn(p, dst, p.pixelMap, src, *p.rgb, kDitheredOr, tile);
    return;
  }
  // One src box serves mask and raster, so the two maps must lie pixel on pixel. The mode passed
  // here is a fixed 0, not p.mode.
  if (!p.maskPixelMap.IsNil()) {
    ObjectMethod(p.canvas.Value(), tile ? kMaskPixelsTileOperation : kMaskPixelsOperation,
                 Arguments(p.clip.Value(), &dst, p.maskPixelMap.Value(), &src, p.pixelMap.Value(), &src, 0u));
    // The inversion goes through the same mask, so that pixels outside the frame's shape keep
    // their value.
    if (p.highlighted) FillMaskOn(p, dst, p.maskPixelMap, src, kBlackColour, kInvertMode, tile);
    return;
  }
  ObjectMethod(p.canvas.Value(), tile ? kCopyPixelsTileOperation : kCopyPixelsOperation,
               Arguments(p.clip.Value(), &dst, p.pixelMap.Value(), &src, uint32_t(p.mode)));
  if (p.highlighted) FillBoxOn(p, dst, kBlackColour, kInvertMode);
}

Box ThicknessOf(RAMReference image, OperationNumber operation) {
  // Starts at zero, so an operation that writes nothing counts as no thickness.
  Box box{};
  ObjectMethod(image.Value(), operation, Arguments(&box));
  return box;
}

bool Has(const ImageRecord& r, uint8_t flag) { return (r.flags & flag) != 0; }

}  // namespace

void DrawBorderCommon(RAMReference image, const Box* box, bool highlighted, const uint32_t* colour) {
  const ImageRecord r = ReadImageFields(image);
  // The early returns all come before a pixel map is taken, so they have nothing to give back.
  if (!ImageFieldsUsable(image, r)) return;
  BorderSlabsParams p;
  p.canvas = CurrentCanvas();
  p.clip = CurrentClip();
  if (p.canvas.IsNil()) return;
  Box b = *box;
  ObjectMethod(p.canvas.Value(), kGridBoxOperation, Arguments(&b));
  const Box T = ThicknessOf(image, kBorderThicknessOperation);
  // The thickness is added outside the box, so the picture's content falls on the box itself: a
  // left edge at 100 with T.left 32 puts the outer edge at 68.
  const Box O{b.left - T.left, b.top - T.top, b.right + T.right, b.bottom + T.bottom};
  const bool rect = Has(r, ImageFields::kRectImage);
  ImageMap raster, mask;
  if (colour != nullptr) {
    // A rectangular picture casts a rectangular shadow: one fill of the outer box covers frame and
    // content.
    if (rect) {
      FillBoxOn(p, O, *colour, kDitheredOr);
      return;
    }
    raster = ImageMaskMap(image, p.canvas);
    p.mode = kDitheredOr;
    p.rgb = colour;
  } else {
    p.mode = rect ? 0 : 6;
    Box copy = O;
    // A highlighted shape needs the mask to confine the inversion. Otherwise an all-black picture
    // does without, and for the rest the canvas decides; it is asked only when the earlier tests
    // leave the matter open. It gets a copy, so O stays intact for the slices.
    const bool masked =
        !rect && (highlighted || (!Has(r, ImageFields::kAllBlack) &&
                                  ObjectMethod(p.canvas.Value(), kEnclosingBoundsOperation, Arguments(&copy)) != 0));
    if (masked) mask = ImageMaskMap(image, p.canvas);
    raster = ImageRasterMap(image, p.canvas);
    p.highlighted = highlighted;
  }
  p.pixelMap = raster.map;
  p.maskPixelMap = mask.map;
  const int32_t W = r.imageSize.h * r.resolution, H = r.imageSize.v * r.resolution;
  for (const BorderSlice& slice : BorderSlices(T, ThicknessOf(image, kRepeatThicknessOperation), O, W, H))
    CopySlice(p, slice.destination, slice.source, slice.tiled);
  GiveBack(image, raster);
  // Stays nil for a shadow, whose mask is held in raster, and for an unmasked frame.
  if (!mask.map.IsNil()) GiveBack(image, mask);
  // The slices leave the content open, so a shadow is made solid here.
  if (colour != nullptr) FillBoxOn(p, *box, *colour, kDitheredOr);
}

void Image_DrawBorder(RAMReference image, const Box* box, bool highlighted) {
  DrawBorderCommon(image, box, highlighted, nullptr);
}

bool Image_DrawComplexBorderShadow(RAMReference image, const Box* box, const Dot* offset, uint32_t colour) {
  // False means that nothing was drawn and the caller has to produce the shadow another way, as
  // BorderImage_DrawBorderShadow does with the inherited operation.
  if (Has(ReadImageFields(image), ImageFields::kRectImage)) return false;
  const Box moved{box->left + offset->h, box->top + offset->v, box->right + offset->h, box->bottom + offset->v};
  DrawBorderCommon(image, &moved, false, &colour);
  return true;
}

// ---- BorderImage ------------------------------------------------------------

namespace {

// A rectangle of the picture as distances in from its edges, in units.
Box InwardThickness(RAMReference image, PixelBox rect) {
  const ImageRecord r = ReadImageFields(image);
  // Right and bottom are measured from the far edges: in a picture 20 wide at resolution 8, a
  // rectangle from 4 to 15 gives left 4 * 8 = 32 and right (20 - 15) * 8 = 40.
  const int32_t right = int16_t(r.imageSize.h - rect.right), bottom = int16_t(r.imageSize.v - rect.bottom);
  return {rect.left * r.resolution, rect.top * r.resolution, right * r.resolution, bottom * r.resolution};
}

BorderImageFields Fields(RAMReference image) { return BorderImageFields(PeekFlavor(image)); }

}  // namespace

void BorderImage_BorderThickness(RAMReference image, Box* out) {
  *out = InwardThickness(image, Fields(image).ContentRect());
}

void BorderImage_RepeatThickness(RAMReference image, Box* out) {
  *out = InwardThickness(image, Fields(image).RepeatRect());
}

void BorderImage_ImageContentBox(RAMReference image, const Dot* dot, Box* out) {
  const ImageRecord r = ReadImageFields(image);
  const PixelBox c = Fields(image).ContentRect();
  // The picture's origin when its centre point lies on the dot: with dot->h 800, centre 10 and
  // resolution 8 it is 720, and a content left of 4 lands at 752.
  const int32_t ph = dot->h - r.centerPt.h * r.resolution, pv = dot->v - r.centerPt.v * r.resolution;
  *out = {ph + c.left * r.resolution, pv + c.top * r.resolution, ph + c.right * r.resolution,
          pv + c.bottom * r.resolution};
}

void BorderImage_BorderOpaqueThickness(RAMReference image, Box* out) {
  // Only a rectangular picture can have an opaque border; any other shape reports zero on all
  // sides.
  if (Has(ReadImageFields(image), ImageFields::kRectImage)) {
    InheritedObjectMethod(kBorderImageClass, image.Value(), kBorderOpaqueThicknessOperation, Arguments(out));
    return;
  }
  *out = Box{};
}

void BorderImage_DrawBorderShadow(RAMReference image, const Box* box, const Dot* offset, uint32_t colour) {
  if (Image_DrawComplexBorderShadow(image, box, offset, colour)) return;
  InheritedObjectMethod(kBorderImageClass, image.Value(), kDrawBorderShadowOperation, Arguments(box, offset, colour));
}

bool BorderImage_MatchesInstance(RAMReference image, RAMReference other) {
  // The inherited comparison comes first, and a zero from it ends the matter before the other
  // image's rectangles are read.
  if (InheritedObjectMethod(kBorderImageClass, image.Value(), kMatchesInstanceOperation, Arguments(other.Value())) == 0)
    return false;
  const BorderImageFields a = Fields(image), b = Fields(other);
  return a.ContentRect() == b.ContentRect() && a.RepeatRect() == b.RepeatRect();
}

namespace {

using namespace graphics_routines;

// Slots 0 to 5 give codes 6885 to 6890. kOperations and kRoutineNames must use the same slot for
// the same routine, or a name would lead to another operation's code.
constexpr CodeWord BorderImageCode(uint32_t slot) { return SystemCode(6885 + slot); }

template <void (*operation)(RAMReference, Box*)>
ArgumentWord ThicknessRoutine(ArgumentWord s, A a, uint32_t) {
  operation(Ref(s), P<Box>(a.words[0]));
  return 0;
}

constexpr GraphicsRoutine kOperations[] = {
    {kRepeatThicknessOperation.Value(), BorderImageCode(0), ThicknessRoutine<BorderImage_RepeatThickness>},
    {kDrawBorderShadowOperation.Value(), BorderImageCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BorderImage_DrawBorderShadow(Ref(s), P<const Box>(a.words[0]), P<const Dot>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kMatchesInstanceOperation.Value(), BorderImageCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return BorderImage_MatchesInstance(Ref(s), Ref(a.words[0])); }},
    {kBorderThicknessOperation.Value(), BorderImageCode(3), ThicknessRoutine<BorderImage_BorderThickness>},
    {kBorderOpaqueThicknessOperation.Value(), BorderImageCode(4), ThicknessRoutine<BorderImage_BorderOpaqueThickness>},
    {kImageContentBoxOperation.Value(), BorderImageCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BorderImage_ImageContentBox(Ref(s), P<const Dot>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BorderImage_RepeatThickness", BorderImageCode(0)},
    {"BorderImage_DrawBorderShadow", BorderImageCode(1)},
    {"BorderImage_MatchesInstance", BorderImageCode(2)},
    {"BorderImage_BorderThickness", BorderImageCode(3)},
    {"BorderImage_BorderOpaqueThickness", BorderImageCode(4)},
    {"BorderImage_ImageContentBox", BorderImageCode(5)},
};


}  // namespace

std::span<const SystemMethod> BorderImageOperations() { return kOperationMethods; }

// Registers the codes with their functions, then the names that refer to those codes.
void InstallBorderImageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
