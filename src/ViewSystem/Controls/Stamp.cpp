/*
 * Makes a view behave as its picture: bounds, touch, highlight and coupons are worked out from one
 * image reference kept in the stamp. Calls arrive through kOperations, whose entries unpack the
 * argument words and hand them to the Stamp_ functions. These ask the stamp itself by operation
 * number where a subclass may answer differently, and pass what they don't settle to the inherited
 * method. Init and SetImage write the image reference, while the box, touch and highlight methods
 * depend on it and so must cope with a stamp that has none.
 */
#include "ViewSystem/Controls/Stamp.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The macro names the generated header that the next include brings in, so each define must stay
// directly before its own include.
#define TAVEL_GENERATED_HEADER "Stamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Stamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Inherited calls start from kStampClass, so a number that differs from the system's must stop the
// build.
static_assert(kStampClass == Stamp_);

namespace {

// The coupons a stamp tells apart, and the song stamp it takes songs from.
constexpr ClassNumber kSoundCouponClass{24};
constexpr ClassNumber kColorCouponClass{27};
constexpr ClassNumber kImageCouponClass{58};
constexpr ClassNumber kSongStampClass{414};
// The input layer's option key lies above the views.
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};

// The nil test comes first, so the object lookup is made only for a reference that holds
// something.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
// Makes no test of the object, so callers check an optional one with Exists first.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// A flag is the low byte of the answer; the upper bits are masked off, so 0x100 counts as no.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
// The search starts from kStampClass and not from the object's own class. For an instance of a
// subclass the call therefore still goes on above Stamp instead of coming back to the same
// routine.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kStampClass, self.Value(), operation, arguments));
}
Dot OriginOf(RAMReference view) {
  Dot dot{};
  Ask(view, operation_Origin, Arguments(HostWord(&dot)));
  return dot;
}

}  // namespace

// Without parameters the inherited Init gets a zero word and the image field is left untouched.
// Otherwise the image is stored first, so whatever the inherited Init asks of the stamp already
// finds its picture.
void Stamp_Init(RAMReference self, const NewStampParameters* parameters) {
  if (parameters == nullptr) {
    Inherited(self, operation_Init, Arguments(0u));
    return;
  }
  const RAMReference image(parameters->image);
  if (Exists(image)) WriteReferenceField(self, _Stamp_image_fixedOffset_, Object_CopySharedNear(image, self));
  // The superview and the origin are a view's own parameters: the new stamp
  // lands where it was asked to.
  const NewViewableParameters view{parameters->superview, parameters->relativeOrigin};
  // The parameters are passed by address from this stack frame, so they hold only while the call
  // runs.
  Inherited(self, operation_Init, Arguments(HostWord(&view)));
}

RAMReference Stamp_Image(RAMReference self) { return ReadReferenceField(self, _Stamp_image_fixedOffset_); }

// Swaps the picture in a fixed order: dirty the old area, replace the image, announce the new
// bounds, then dirty the new area. Hiding after the swap would work from the new bounds and could
// leave the old picture's edges on screen.
void Stamp_SetImage(RAMReference self, RAMReference image) {
  const RAMReference old = Stamp_Image(self);
  // Two different references can lead to one object, so the direct identifiers are compared too.
  // Setting the present image again, or nil over nil, ends here without a redraw.
  if (old == image || (Exists(old) && Exists(image) && Object_DirectID(old) == Object_DirectID(image))) return;
  Ask(self, operation_DirtyHide);
  // The new picture is taken before the old one goes: both may be frames of
  // one shared chain, which the old one's going would otherwise end.
  const RAMReference copy = Exists(image) ? Object_CopySharedNear(image, self) : nilObject;
  // The field is cleared before the old image is destroyed, so the stamp never refers to an object
  // on its way out.
  WriteReferenceField(self, _Stamp_image_fixedOffset_, nilObject);
  if (Exists(old)) Object_Destroy(old);
  WriteReferenceField(self, _Stamp_image_fixedOffset_, copy);
  Ask(self, operation_BoundsChanged);
  // Fine pointing follows the new image and is switched off when there is none.
  const bool fine = Exists(image) && Answers(image, kFinePointingOperation);
  Ask(self, operation_SetFinePointing, Arguments(fine ? 1u : 0u));
  Ask(self, operation_DirtyShow);
}

void Stamp_CalcContentBox(RAMReference self, Box* box) {
  const Dot origin = OriginOf(self);
  const RAMReference image = Stamp_Image(self);
  if (!Exists(image)) {
    *box = {origin.h, origin.v, origin.h, origin.v};
    return;
  }
  Ask(image, kImageBoundsBoxRotatedOperation,
      Arguments(HostWord(&origin), Ask(self, operation_Orientation), HostWord(box)));
}

// The size comes from the ContentBox operation, so a subclass with another box gets a matching
// size. A box from 10, 20 to 42, 60 gives 32 by 40.
void Stamp_ContentSize(RAMReference self, Dot* size) {
  Box box{};
  Ask(self, operation_ContentBox, Arguments(HostWord(&box)));
  *size = {box.right - box.left, box.bottom - box.top};
}

// Part 1 from the inherited method is only a first answer: InsideImage then decides whether the
// dot meets the picture. Other parts pass unchanged.
int32_t Stamp_CalcInsidePart(RAMReference self, const Dot& dot) {
  const int32_t part = int32_t(Inherited(self, operation_CalcInsidePart, Arguments(HostWord(&dot))));
  if (part != 1) return part;
  return int32_t(Ask(self, operation_InsideImage, Arguments(HostWord(&dot))));
}

void Stamp_HighlightOrigin(RAMReference self, Dot* dot) {
  *dot = OriginOf(self);
  const RAMReference image = Stamp_Image(self);
  if (!Exists(image)) return;
  Box t{};
  Ask(image, kThicknessOperation, Arguments(HostWord(&t)));
  // Moves the origin by half the difference between the two opposite sides. With left 2 and right
  // 6 the middle is 4 and the shift 2; equal sides give no shift. The halving rounds down, so left
  // 1 and right 4 also shift by 2.
  dot->h += t.right - ((t.left + t.right) >> 1);
  dot->v += t.bottom - ((t.top + t.bottom) >> 1);
}

void Stamp_Pressing(RAMReference self, RAMReference touchInput, bool inside) {
  // The highlight is set only when it changes, as the pen crosses the edge, while the inherited
  // method hears of every call.
  if (Viewable_Highlighted(self) != inside) Ask(self, operation_SetHighlighted, Arguments(inside ? 1u : 0u));
  Inherited(self, operation_Pressing, Arguments(touchInput.Value(), inside ? 1u : 0u));
}

void Stamp_Tap(RAMReference self, RAMReference touchInput) {
  Ask(self, operation_SetHighlighted, Arguments(1u));
  // Draws the lit stamp at once, before the inherited Tap does its work; otherwise the highlight
  // could be set and cleared without being seen.
  RedrawNow();
  Inherited(self, operation_Tap, Arguments(touchInput.Value()));
  // The tap's action may destroy the stamp, so it is looked up again before the highlight is
  // cleared.
  if (Exists(self)) Ask(self, operation_SetHighlighted, Arguments(0u));
}

bool Stamp_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  // Colour coupons are refused before the inherited method is asked, so it can't accept them.
  if (Is(coupon, kColorCouponClass)) return false;
  if (Is(coupon, kImageCouponClass) || Is(coupon, kSoundCouponClass)) return true;
  return (Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0;
}

// With really false this only answers whether the view would be taken and changes nothing in the
// song stamp case.
uint32_t Stamp_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really) {
  if (Is(view, kSongStampClass) && (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0) {
    if (really) {
      // The song must be read before the view that holds it is destroyed.
      Ask(self, operation_SetSound, Arguments(Ask(view, operation_Sound)));
      Object_Destroy(view);
    }
    return 1;
  }
  return Inherited(self, operation_Swallow, Arguments(view.Value(), HostWord(&dot), really ? 1u : 0u)) & 0xFF;
}

void Stamp_SetPartColor(RAMReference self, uint32_t colour, int32_t part) {
  if (part == kImagePart) {
    // The image part is sent to the stamp again as part 1, by operation, so a subclass's own
    // method sees that request too.
    Ask(self, operation_SetPartColor, Arguments(colour, 1u));
    return;
  }
  Inherited(self, operation_SetPartColor, Arguments(colour, uint32_t(part)));
}

namespace {

using namespace graphics_routines;
using controls_code_words::StampCode;

ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), StampCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Stamp_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Draw.Value(), StampCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_DrawShadowedImage(Ref(s));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), StampCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The dot is read through the pointer without a test, so the caller must supply one.
       return uint32_t(Stamp_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_Image.Value(), StampCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stamp_Image(Ref(s)).Value(); }},
    {operation_SetImage.Value(), StampCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_SetImage(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), StampCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Swallow.Value(), StampCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the last word decides whether the view is really taken.
       return Stamp_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
     }},
    {operation_HighlightOrigin.Value(), StampCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_HighlightOrigin(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_Pressing.Value(), StampCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_Pressing(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_CanStretch.Value(), StampCode(9), No},
    {operation_AutoMove.Value(), StampCode(10), Yes},
    {operation_CanDrawIn.Value(), StampCode(11), Yes},
    {operation_SetPartColor.Value(), StampCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_CalcContentBox.Value(), StampCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_CalcContentBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_ContentSize.Value(), StampCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_ContentSize(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_Init.Value(), StampCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stamp_Init(Ref(s), P<const NewStampParameters>(a.words[0]));
       return 0;
     }},
};

// Each name must carry the same StampCode number as its routine in kOperations, 0 to 15; a new
// operation needs an entry in both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Stamp_CanAcceptCoupon", StampCode(0)}, {"Stamp_Draw", StampCode(1)},
    {"Stamp_CalcInsidePart", StampCode(2)},  {"Stamp_Image", StampCode(3)},
    {"Stamp_SetImage", StampCode(4)},        {"Stamp_Tap", StampCode(5)},
    {"Stamp_Swallow", StampCode(6)},         {"Stamp_HighlightOrigin", StampCode(7)},
    {"Stamp_Pressing", StampCode(8)},        {"Stamp_CanStretch", StampCode(9)},
    {"Stamp_AutoMove", StampCode(10)},       {"Stamp_CanDrawIn", StampCode(11)},
    {"Stamp_SetPartColor", StampCode(12)},   {"Stamp_CalcContentBox", StampCode(13)},
    {"Stamp_ContentSize", StampCode(14)},    {"Stamp_Init", StampCode(15)},
};

// Derived from kOperations, so the published methods and the registered routines can't drift
// apart.
constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> StampOperations() { return kOperationMethods; }

void EnterStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
