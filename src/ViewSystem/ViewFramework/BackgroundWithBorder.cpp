/*
 * Draws a view's background with its optional border and shadow, and works out the boxes and hit
 * parts that go with them. Everything is measured from the inside box: the border grows it
 * outward, and the shadow is the border moved by an offset. Border, inside box, colours and
 * highlight are asked of the view by operation each time, so a subclass's override affects
 * drawing, boxes and hit testing alike. The table at the end supplies the default operations and
 * is used both for the class's methods and for entering the routines.
 */
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewColors.h"

#define TAVEL_GENERATED_HEADER "BackgroundWithBorder.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kBackgroundWithBorderClass == BackgroundWithBorder_);

namespace {

constexpr OperationNumber kShadowOffsetOperation{0x430};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Answer(RAMReference self, OperationNumber operation) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation)));
}

// The operation writes its answer through the address passed; the box starts as zeros.
Box BoxAnswer(RAMReference self, OperationNumber operation) {
  Box box{};
  ObjectMethod(self.Value(), operation, Arguments(HostWord(&box)));
  return box;
}

Box Inside(RAMReference self) { return BoxAnswer(self, operation_BorderInsideBox); }

// The view's border as it answers it (a subclass may force one).
RAMReference BorderOf(RAMReference self) {
  const RAMReference border = Answer(self, operation_Border);
  // A border that is gone is turned into nil here, so callers need only test IsNil.
  return Exists(border) ? border : nilObject;
}

// The offset of the view's shadow; zero without a shadow.
int32_t ShadowOffsetOf(RAMReference self) {
  const RAMReference shadow = Answer(self, operation_Shadow);
  if (!Exists(shadow)) return 0;
  return int32_t(ObjectMethod(shadow.Value(), kShadowOffsetOperation));
}

// Each member of the second box is the thickness of one side, not a coordinate. {10, 10, 50, 30}
// grown by {2, 2, 3, 3} becomes {8, 8, 53, 33}.
void Grow(Box& box, const Box& by) {
  box = {box.left - by.left, box.top - by.top, box.right + by.right, box.bottom + by.bottom};
}

// Whether everything the clip lets through lies inside the box (nil is the
// whole canvas, which no view's inside box holds).
bool ClipLiesInside(RAMReference clip, const Box& inside) {
  if (clip.IsNil()) return false;
  Box bounds{};
  Path_PathBounds(clip, &bounds);
  // The clip's bounds are tested, not its exact shape, which is enough: if the bounds fit inside,
  // so does the path.
  return BoxBoundsBox(inside, bounds);
}

}  // namespace

// Reads the field in the object, which is not the same as asking the view for its border. The
// default Border operation answers nil without looking here, so a class that stores a border must
// answer it itself for the drawing to use it.
RAMReference StoredBorder(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, kBorderFieldOffset, 0, kBackgroundWithBorderClass));
}

void StoreBorder(RAMReference self, RAMReference border) {
  WriteMixinField(FieldType::kReference, self, kBorderFieldOffset, 0, border.Value(), kBackgroundWithBorderClass);
}

// A nil or gone border has no thickness, so growing a box by it changes nothing.
Box BorderThicknessOf(RAMReference border) {
  if (!Exists(border)) return Box{0, 0, 0, 0};
  return BoxAnswer(border, kBorderThicknessOperation);
}

// Paints from back to front: shadow, border, fill, and last the highlight frame of a view without
// a border. The fill is done even when the frame is skipped.
void BackgroundWithBorder_DrawBackground(RAMReference self) {
  const RAMReference border = BorderOf(self);
  const bool highlighted = (ObjectMethod(self.Value(), operation_Highlighted) & 0xFF) != 0;
  const uint32_t colour = uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(uint32_t(kBodyPart))));
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  Box inside = Inside(self);
  if (canvas.IsNil()) return;
  // Only a drawing that reaches outside the inside box can touch the frame.
  if (!border.IsNil() && !ClipLiesInside(clip, inside)) {
    // The shadow is drawn by the border object, so a view without a border shows none even if it
    // answers a shadow. One offset serves both axes: 3 gives the dot {3, 3}.
    const int32_t d = ShadowOffsetOf(self);
    if (d != 0) {
      const Dot offset{d, d};
      const uint32_t shadowColour =
          uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(uint32_t(kShadowPart))));
      ObjectMethod(border.Value(), kDrawBorderShadowOperation, Arguments(HostWord(&inside), HostWord(&offset), shadowColour));
    }
    // Drawn after the shadow, so the border covers the part where they overlap. The border shows
    // the highlight itself, which is why the separate frame below is only for views without one.
    ObjectMethod(border.Value(), kDrawBorderOperation, Arguments(HostWord(&inside), highlighted ? 1u : 0u));
  }
  // The fill's dither pattern starts at the inside box's corner, so that a
  // view's grey looks the same wherever the view lies.
  const bool dithers = Object_Implements(canvas, kPixelMapClass);
  // The dither origin belongs to the canvas and outlasts this call, so it is saved here and put
  // back after the fill; otherwise later drawing would inherit this view's corner. A canvas that
  // is no pixel map is not asked.
  Dot savedDither{};
  if (dithers) {
    ObjectMethod(canvas.Value(), kDitherOriginOperation, Arguments(HostWord(&savedDither)));
    const Dot corner{inside.left, inside.top};
    ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&corner)));
  }
  ObjectMethod(canvas.Value(), kFillBoxOperation, Arguments(clip.Value(), HostWord(&inside), colour, kDitheredMode));
  if (dithers) ObjectMethod(canvas.Value(), kSetDitherOriginOperation, Arguments(HostWord(&savedDither)));
  // The frame's box is the inside box pushed out on all four sides by the frame width. With a
  // width of 2, {10, 10, 50, 30} would give {8, 8, 52, 32}.
  if (highlighted && border.IsNil()) {
    const Box frame{inside.left - kHighlightFrameWidth, inside.top - kHighlightFrameWidth,
                    inside.right + kHighlightFrameWidth, inside.bottom + kHighlightFrameWidth};
    ObjectMethod(canvas.Value(), kFrameBoxOperation,
                 Arguments(clip.Value(), HostWord(&frame), uint32_t(kHighlightFrameWidth), kHighlightFrameColour,
                           kDitheredMode));
  }
}

// The shadow is left out of this box; CalcInsidePart relies on that when it shifts the box to find
// the shadow.
void BackgroundWithBorder_CalcBorderBox(RAMReference self, Box* box) {
  *box = Inside(self);
  const RAMReference border = BorderOf(self);
  if (!border.IsNil()) Grow(*box, BorderThicknessOf(border));
}

void BackgroundWithBorder_CalcOpaqueBox(RAMReference self, Box* box) {
  const uint32_t colour = uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(uint32_t(kBodyPart))));
  // The top byte of the body colour must be 0xFF for the view to hide what is behind it.
  // 0xFF202020 passes, while 0x80202020 shifts down to 0x80 and gives the empty box, whatever the
  // border is like.
  if ((colour >> 24) != 0xFF) {
    SetEmptyBox(*box);
    return;
  }
  *box = Inside(self);
  const RAMReference border = BorderOf(self);
  // The border is asked for its opaque thickness, separate from its full one, so this box can be
  // smaller than the border box.
  if (!border.IsNil()) Grow(*box, BoxAnswer(border, kBorderOpaqueThicknessOperation));
}

// Refines the inherited answer into inside, border, shadow or outside; any more particular part
// the inherited method found is passed on untouched.
int32_t BackgroundWithBorder_CalcInsidePart(RAMReference self, const Dot* dot) {
  const int32_t inherited = int32_t(InheritedObjectMethod(kBackgroundWithBorderClass, self.Value(),
                                                          operation_CalcInsidePart, Arguments(HostWord(dot))));
  // The view's own answer is outside for anything off its border box, so
  // the shadow, which lies off it, is looked for there too.
  if (inherited != kInsidePart && inherited != kOutsidePart) return inherited;
  Box border{};
  BackgroundWithBorder_CalcBorderBox(self, &border);
  // The inside box is tested before the border box because the latter contains it. A dot the
  // inherited method calls inside but which lies in neither goes on to the shadow test.
  if (inherited == kInsidePart) {
    if (BoxBoundsDot(Inside(self), *dot)) return kInsidePart;
    if (BoxBoundsDot(border, *dot)) return kOnBorderPart;
  }
  const int32_t d = ShadowOffsetOf(self);
  if (d != 0) {
    // The whole border box is shifted, overlap included; dots on the border itself have been
    // answered above. With a border box {8, 8, 53, 33} and an offset of 3 the shadow box is {11,
    // 11, 56, 36}, so the dot {55, 20} is off the border but on the shadow.
    OffsetBox(border, d, d);
    if (BoxBoundsDot(border, *dot)) return kOnShadowPart;
  }
  return kOutsidePart;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15600 + slot); }

// Defaults for a class that overrides nothing: no border, and the content box as the inside box.
// Each row ties an operation to its code word and routine; the name table below repeats the slot
// numbers and must be kept in step.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Border.Value(), Code(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Draw.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Sent as an operation, not called directly, so a subclass can replace the background alone
       // and keep Draw.
       ObjectMethod(s, operation_DrawBackground);
       return 0;
     }},
    {operation_DrawBackground.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BackgroundWithBorder_DrawBackground(Ref(s));
       return 0;
     }},
    {operation_BorderInsideBox.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The caller's box address is handed on, so ContentBox writes straight into the caller's
       // box.
       ObjectMethod(s, operation_ContentBox, Arguments(a.words[0]));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BackgroundWithBorder_CalcOpaqueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_CalcBorderBox.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BackgroundWithBorder_CalcBorderBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BackgroundWithBorder_CalcInsidePart(Ref(s), P<const Dot>(a.words[0])));
     }},
};

// Derived from the table above, so the methods and the entered routines cannot differ.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BackgroundWithBorder_Border", Code(0)},
    {"BackgroundWithBorder_Draw", Code(1)},
    {"BackgroundWithBorder_DrawBackground", Code(2)},
    {"BackgroundWithBorder_BorderInsideBox", Code(3)},
    {"BackgroundWithBorder_CalcOpaqueBox", Code(4)},
    {"BackgroundWithBorder_CalcBorderBox", Code(5)},
    {"BackgroundWithBorder_CalcInsidePart", Code(6)},
};

}  // namespace

// The span points at a constant array of static lifetime, so it may be kept after the call.
std::span<const SystemMethod> BackgroundWithBorderOperations() { return kOperationMethods; }

void EnterBackgroundWithBorderRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
