/*
 * Places, hit-tests and draws the image a view shows, and finds the small picture that stands for
 * a view. The image, its orientation, origin and shadow are asked of the view by dispatch at each
 * use, so a subclass that overrides one of them changes the box, the hit test and the drawing
 * together. The image origin is the common reference point: hit testing subtracts it from the dot,
 * drawing passes it on. Drawing narrows the current clip through a scope object that puts it back.
 * The tables at the end tie the functions to operation numbers and must be registered before
 * dispatch can reach them.
 */
#include "ViewSystem/ViewFramework/ViewImages.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

// The answer is cut to 32 bits. Callers that want a yes or no look at the low byte only.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

RAMReference ImageOf(RAMReference self) { return RAMReference(Ask(self, operation_Image)); }
uint32_t OrientationOf(RAMReference self) { return Ask(self, operation_Orientation); }

// The view's shadow offset, 0 without a shadow.
int32_t ShadowOffsetOf(RAMReference self) {
  // The offset counts only when there is a shadow: a view with an offset but a nil shadow gives 0,
  // which both callers take as nothing to test or draw.
  if (RAMReference(Ask(self, operation_Shadow)).IsNil()) return 0;
  return int32_t(Ask(self, operation_ShadowOffset));
}

// The dot is relative to the image origin, not in the view's own coordinates.
bool Covers(RAMReference image, Dot dot, uint32_t orientation) {
  return (Ask(image, kImageBoundsDotOperation, Arguments(HostWord(&dot), uint32_t(kFinePointingSlop), orientation)) &
          0xFF) != 0;
}

// The places whose pictures stand for the views they hold.
constexpr ClassNumber kPlaceClasses[] = {ClassNumber{50}, ClassNumber{277}, ClassNumber{178}};
constexpr ClassNumber kGadgetWindowClass{120};
constexpr ClassNumber kSceneClass{277};
// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestClimb = 4096;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// A nil image counts as generic, so the search for a better picture goes on. With a nil icon any
// real image counts as specific. Otherwise the two are compared by direct ID, not by the reference
// words.
bool IsGeneric(RAMReference image) {
  if (image.IsNil() || iGenericObjectIcon.IsNil()) return image.IsNil() || image == iGenericObjectIcon;
  return Object_DirectID(image) == Object_DirectID(iGenericObjectIcon);
}
bool IsPlace(RAMReference view) {
  for (ClassNumber k : kPlaceClasses)
    if (Object_Implements(view, k)) return true;
  return false;
}
// The climb starts at the superview, so the view itself is never the answer. It ends with nil at
// the first ancestor that is nil or has no object, or after 4096 ancestors, which also ends a
// climb round a cycle.
RAMReference EnclosingOf(RAMReference view, bool (*is)(RAMReference)) {
  RAMReference up = Viewable_Superview(view);
  for (uint32_t climb = 0; Exists(up) && climb < kLongestClimb; ++climb, up = Viewable_Superview(up))
    if (is(up)) return up;
  return nilObject;
}
RAMReference TinyImageOf(RAMReference object) { return RAMReference(Ask(object, operation_TinyImage)); }

}  // namespace

RAMReference Viewable_TinyImage(RAMReference self) {
  // Called directly, because dispatching TinyImage on the view would lead back into this function.
  RAMReference image = Object_TinyImage(self);
  if (!IsGeneric(image)) return image;
  const RAMReference place = EnclosingOf(self, IsPlace);
  if (!Exists(place)) return image;
  // Dispatched, so the place may have a picture of its own. A place without an override runs this
  // same function and looks further up from there.
  image = TinyImageOf(place);
  if (!IsGeneric(image) || !Object_Implements(place, kGadgetWindowClass)) return image;
  // A gadget's window pictures the scene of what it works on.
  const RAMReference target(Ask(place, operation_Target));
  // The target need not be a view, so its class is tested before its superviews are climbed.
  if (!Exists(target) || !Object_Implements(target, kViewableClass)) return image;
  const RAMReference scene = EnclosingOf(target, [](RAMReference v) { return Object_Implements(v, kSceneClass); });
  return Exists(scene) ? TinyImageOf(scene) : image;
}

// The box path is narrowed in place by the old clip, so nested scopes can only shrink the drawing
// area. A nil old clip sets no limit and the box stands alone.
ClipWithin::ClipWithin(const Box& box) : old_(CurrentClip()) {
  const RAMReference path = NewBoxPath(&box);
  if (!old_.IsNil()) SectPath(path, path, old_);
  made_ = path;
  SetCurrentClip(path);
}

ClipWithin::~ClipWithin() {
  // The old clip goes back first, so the current clip never names a path already released. Nested
  // scopes must end in reverse order for the same reason.
  SetCurrentClip(old_);
  ReleaseViewPath(made_);
}

// A plain view's image origin is its own origin. The other functions here dispatch ImageOrigin
// instead of calling this, so that an override is respected.
void Viewable_ImageOrigin(RAMReference self, Dot* origin) { Ask(self, operation_Origin, Arguments(HostWord(origin))); }

void Viewable_ImageBox(RAMReference self, Box* box) {
  const RAMReference image = ImageOf(self);
  if (image.IsNil()) {
    *box = {};
    return;
  }
  Dot origin{};
  Ask(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
  Ask(image, kImageBoundsBoxRotatedOperation, Arguments(HostWord(&origin), OrientationOf(self), HostWord(box)));
}

int32_t Viewable_InsideImage(RAMReference self, const Dot& dot) {
  const RAMReference image = ImageOf(self);
  if (image.IsNil()) return 0;
  if ((Ask(self, operation_FinePointing) & 0xFF) == 0) return kImagePart;
  Dot origin{};
  Ask(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
  const Dot relative{dot.h - origin.h, dot.v - origin.v};
  const uint32_t orientation = OrientationOf(self);
  // The image is tested before its shadow, so where they overlap the image part wins.
  if (Covers(image, relative, orientation)) return kImagePart;
  const int32_t s = ShadowOffsetOf(self);
  // The shadow is the image moved by s, so the dot is moved back by s and tested against the same
  // image. With s = 512, a dot at (1000, 800) from the origin is tested at (488, 288).
  if (s != 0 && Covers(image, {relative.h - s, relative.v - s}, orientation)) return kImageShadowPart;
  return 0;
}

void Viewable_DrawShadowedImage(RAMReference self) {
  const RAMReference image = ImageOf(self);
  if (image.IsNil()) return;
  Box content{};
  Viewable_ContentBox(self, &content);
  Dot origin{};
  Ask(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
  const uint32_t orientation = OrientationOf(self);
  // The shadow goes first so that the image covers it. Its clip must end with this block: with s =
  // 512 and content from 0 to 10240, the shadow's clip runs from 512 to 10752, and an image clip
  // nested in it would lose the strip from 0 to 512 at the left and top.
  if (const int32_t s = ShadowOffsetOf(self); s != 0) {
    ClipWithin clip({content.left + s, content.top + s, content.right + s, content.bottom + s});
    Dot at{origin.h + s, origin.v + s};
    Ask(image, kDrawImageRotatedShadowOperation,
        Arguments(HostWord(&at), orientation, Viewable_PartColor(self, kShadowPart)));
  }
  ClipWithin clip(content);
  Ask(image, kDrawImageRotatedColoredOperation,
      Arguments(HostWord(&origin), orientation, Viewable_Highlighted(self) ? 1u : 0u, Viewable_PartColor(self, kBodyPart),
                Viewable_PartColor(self, kAlternatePart)));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15840 + slot); }

// SetImage is a no-op here and ImageAtPosition ignores the position. TinyImage has a code outside
// the block that Code() numbers.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetImage.Value(), Code(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ApplyImage.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Dispatched, so a class that overrides only SetImage gets ApplyImage as well.
       ObjectMethod(s, operation_SetImage, Arguments(a.words[0]));
       return 0;
     }},
    {operation_ImageAtPosition.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(s, operation_Image); }},
    {operation_ImageOrigin.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ImageOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_ImageBox.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ImageBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_InsideImage.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The shadow part, -3, travels as 0xFFFFFFFD, and the caller must read the word as signed
       // to get it back.
       return uint32_t(Viewable_InsideImage(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_DrawShadowedImage.Value(), Code(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_DrawShadowedImage(Ref(s));
       return 0;
     }},
    {operation_TinyImage.Value(), SystemCode(45502),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_TinyImage(Ref(s)).Value(); }},
};

// The codes must match those in kOperations, or a name would stand for the wrong routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_SetImage", Code(0)},      {"Viewable_ApplyImage", Code(1)}, {"Viewable_ImageAtPosition", Code(2)},
    {"Viewable_ImageOrigin", Code(3)},   {"Viewable_ImageBox", Code(4)},   {"Viewable_InsideImage", Code(5)},
    {"Viewable_DrawShadowedImage", Code(6)}, {"Viewable_TinyImage", SystemCode(45502)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewImageOperations() { return kOperations; }

void EnterViewImageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
