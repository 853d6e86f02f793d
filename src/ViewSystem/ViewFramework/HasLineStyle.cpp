/*
 * Gives a view's line style its place in redrawing, part colours and coupon checks. The routines
 * answer for the line style themselves and leave other parts to the inherited methods. The held
 * style is read through HasLineStyleAttribute_LineStyle and written by the inherited SetLineStyle.
 * A colour change ends in a SetLineStyle send, so it is redrawn by the same steps as a new style.
 * EnterHasLineStyleRoutines registers the routines and their names.
 */
#include "ViewSystem/ViewFramework/HasLineStyle.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"

#define TAVEL_GENERATED_HEADER "HasLineStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kHasLineStyleClass == HasLineStyle_);

namespace {

// The coupons that carry a line style.
constexpr ClassNumber kLineStyleCouponClass{55};

// The nil test comes first, so Object_HasObject is asked only about a reference that is not nil.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The colour word of the line style's colour; false without one.
bool LineColour(RAMReference self, uint32_t* colour) {
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  if (!Exists(style)) return false;
  const RAMReference object(uint32_t(ObjectMethod(style.Value(), kColorOperation)));
  if (!Exists(object)) return false;
  *colour = uint32_t(ObjectMethod(object.Value(), kColorValueOperation));
  return true;
}

}  // namespace

void HasLineStyle_SetLineStyle(RAMReference self, RAMReference style) {
  // The first DirtyBounds has to run while the old style is still held, because the old extent
  // cannot be asked for after the store. BoundsChanged goes before the second DirtyBounds, so that
  // the latter marks the extent under the new style.
  ObjectMethod(self.Value(), operation_DirtyBounds);
  InheritedObjectMethod(kHasLineStyleClass, self.Value(), operation_SetLineStyle, Arguments(style.Value()));
  ObjectMethod(self.Value(), operation_BoundsChanged);
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

uint32_t HasLineStyle_PartColor(RAMReference self, int32_t part) {
  uint32_t colour = 0;
  // The line style's part also falls through to the inherited method when there is no style or the
  // style has no colour.
  if (part == kLineStylePart && LineColour(self, &colour)) return colour;
  return uint32_t(
      InheritedObjectMethod(kHasLineStyleClass, self.Value(), operation_PartColor, Arguments(uint32_t(part))));
}

void HasLineStyle_SetPartColor(RAMReference self, uint32_t colour, int32_t part) {
  if (part != kLineStylePart) {
    InheritedObjectMethod(kHasLineStyleClass, self.Value(), operation_SetPartColor,
                          Arguments(colour, uint32_t(part)));
    return;
  }
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  uint32_t current = 0;
  // Without a style there is nothing to colour, and an equal colour makes neither a copy nor a
  // redraw. A style that has no colour yet passes this test, since LineColour is then false, and
  // is given one below.
  if (!Exists(style) || (LineColour(self, &current) && current == colour)) return;
  // The held style came from a shared copy, so setting the colour in it directly could recolour it
  // for other holders. The new colour goes into a separate copy instead.
  const RAMReference copy(uint32_t(Intrinsic(kCopyNearIntrinsic, style.Value(), Arguments(self.Value()))));
  ObjectMethod(copy.Value(), operation_SetColorRGB, Arguments(colour));
  ObjectMethod(self.Value(), operation_SetLineStyle, Arguments(copy.Value()));
  // HasLineStyleAttribute_SetLineStyle keeps its own shared copy, so the temporary one is
  // destroyed here, and only after the setter has returned.
  Intrinsic(kDestroyIntrinsic, copy.Value());
}

bool HasLineStyle_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  // Only the low byte of the answer counts as the truth value. The inherited test goes first, and
  // its yes is final; the coupon's class is looked at only after a no, and then the part plays no
  // role.
  if (InheritedObjectMethod(kHasLineStyleClass, self.Value(), operation_CanAcceptCoupon,
                            Arguments(coupon.Value(), uint32_t(part))) &
      0xFF)
    return true;
  return Exists(coupon) && Object_Implements(coupon, kLineStyleCouponClass);
}

namespace {

using namespace graphics_routines;

// Slot n becomes code word 15680 + n, so SetPartColor in slot 3 has 15683. The operation table and
// the name table must use the same slot for the same routine.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15680 + slot); }

// Each entry turns raw argument words into typed arguments and the result back into a word; the
// setters answer 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetLineStyle.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyle_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasLineStyle_CanAcceptCoupon(Ref(s), Ref(a.words[0]), I(a.words[1])) ? 1 : 0;
     }},
    {operation_PartColor.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HasLineStyle_PartColor(Ref(s), I(a.words[0])); }},
    {operation_SetPartColor.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLineStyle_SetPartColor(Ref(s), W(a.words[0]), I(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasLineStyle_SetLineStyle", Code(0)},
    {"HasLineStyle_CanAcceptCoupon", Code(1)},
    {"HasLineStyle_PartColor", Code(2)},
    {"HasLineStyle_SetPartColor", Code(3)},
};

}  // namespace

std::span<const SystemMethod> HasLineStyleOperations() { return kOperationMethods; }

void EnterHasLineStyleRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
