/*
 * Lets a tool button stand for a shape tool by working on the tool's prototype shape. The getters
 * and setters all go through ShapeToolButton_Shape and do nothing, or answer nil or 0, when the
 * button has no such shape. The prototype has no lasting place in a view, so the setters change it
 * and then mark the button for redrawing. Without an image of its own the button draws by lending
 * its place to the prototype, and a shape dropped on it becomes the new prototype.
 */
#include "ViewSystem/ControlBar/ShapeToolButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ControlBar/ToolButton.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeTool.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "ShapeToolButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The inherited calls below start from kShapeToolButtonClass, so it must equal the generated class
// number or they would begin at the wrong class.
static_assert(kShapeToolButtonClass == ShapeToolButton_);

using namespace windows_asking;

namespace {

RAMReference Tool(RAMReference button) { return ToolButton_Tool(button); }
// An image turns Draw and CalcOpaqueBox over to the inherited methods.
bool HasImage(RAMReference button) { return Exists(Ask(button, operation_Image)); }

}  // namespace

RAMReference ShapeToolButton_Shape(RAMReference button) {
  const RAMReference tool = Tool(button);
  // The button may hold a tool of another class, which has no prototype to ask for; the test must
  // come before the tool's fields are reached by direct ID.
  if (!Is(tool, kShapeToolClass)) return nilObject;
  const RAMReference shape = ShapeTool_ProtoShape(Object_DirectID(tool));
  return Exists(shape) ? shape : nilObject;
}

// Nil stands both for a button without a shape and for whatever shape answers nil itself.
RAMReference ShapeToolButton_ShapeType(RAMReference button) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  return Exists(shape) ? Ask(shape, operation_ShapeType) : nilObject;
}

void ShapeToolButton_SetShapeType(RAMReference button, RAMReference type) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  if (!Exists(shape)) return;
  Send(shape, operation_SetShapeType, Arguments(type.Value()));
  // The message goes to the button, since that is where the prototype's looks are seen.
  Send(button, operation_DirtyContent);
}

// A result of 0 may mean no flags or no shape at all.
uint32_t ShapeToolButton_ShapeFlags(RAMReference button) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  return Exists(shape) ? Send(shape, operation_ShapeFlags) : 0;
}

void ShapeToolButton_SetShapeFlags(RAMReference button, uint32_t flags) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  if (!Exists(shape)) return;
  Send(shape, operation_SetShapeFlags, Arguments(flags));
  Send(button, operation_DirtyContent);
}

void ShapeToolButton_SetLineStyle(RAMReference button, RAMReference style) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  if (!Exists(shape)) return;
  // The order matters: the button is marked once with the old line style and once with the new,
  // because a style can change how far the drawing reaches. A thick line replaced by a thin one
  // would otherwise leave its outer part behind.
  Send(button, operation_DirtyHide);
  Send(shape, operation_SetLineStyle, Arguments(style.Value()));
  Send(button, operation_DirtyShow);
}

void ShapeToolButton_SetPartColor(RAMReference button, uint32_t colour) {
  const RAMReference shape = ShapeToolButton_Shape(button);
  if (!Exists(shape)) return;
  // The colour goes to the fill part only; the line keeps its own.
  Send(shape, operation_SetPartColor, Arguments(colour, uint32_t(kShapeFillPart)));
  Send(button, operation_DirtyShow);
}

bool ShapeToolButton_CanAcceptCoupon(RAMReference button, RAMReference coupon, int32_t part) {
  // Adds shape coupons to what a plain tool button takes. The part matters only to the inherited
  // test.
  return ToolButton_CanAcceptCoupon(button, coupon, part) || Is(coupon, kShapeCouponClass);
}

void ShapeToolButton_Draw(RAMReference button) {
  if (HasImage(button)) {
    InheritedFrom(kShapeToolButtonClass, button, operation_Draw);
    return;
  }
  const RAMReference shape = ShapeToolButton_Shape(button);
  const RAMReference superview = Viewable_Superview(button);
  // The prototype is drawn inside the button's superview, so a button that stands in no view draws
  // nothing.
  if (!Exists(shape) || !Exists(superview)) return;
  // The prototype is lent to the button's place for the drawing alone.
  const DirtyingSuspended suspended;
  const bool lit = Viewable_Highlighted(button);
  // The prototype draws itself, so it must carry the button's highlight to show it. The flag is
  // set only when lit and taken back below, or the shared prototype would stay highlighted.
  if (lit) Viewable_SetHighlighted(shape, true);
  Viewable_SwitchContainer(shape, superview);
  // The prototype takes the button's content box after it has entered the superview, so the box is
  // read in that view's coordinates.
  Box content = BoxOf(button, operation_ContentBox);
  Send(shape, operation_SetContentBox, Arguments(HostWord(&content)));
  Send(shape, operation_Draw);
  // Ends the loan: left linked, the prototype would stay in the superview as a viewable of its
  // own.
  Viewable_Unlink(shape);
  if (lit) Viewable_SetHighlighted(shape, false);
}

// With an image the inherited method fills the box. Without one the box is empty, which claims no
// opaque area: a shape need not cover its box, so what lies behind must still be drawn.
void ShapeToolButton_CalcOpaqueBox(RAMReference button, Box* box) {
  if (HasImage(button)) {
    InheritedFrom(kShapeToolButtonClass, button, operation_CalcOpaqueBox, Arguments(HostWord(box)));
    return;
  }
  *box = Box{};
}

bool ShapeToolButton_Swallow(RAMReference button, RAMReference coupon, const Dot& dot, bool really) {
  // Anything that is not a shape is left to the inherited method, which gets the address of a
  // local copy of the dot. Its answer is a truth value in the low byte, hence the mask.
  if (!Is(coupon, kShapeClass)) {
    Dot at = dot;
    return (InheritedFrom(kShapeToolButtonClass, button, operation_Swallow,
                          Arguments(coupon.Value(), HostWord(&at), really ? 1u : 0u)) &
            0xFF) != 0;
  }
  const RAMReference tool = Tool(button);
  // With really false the call only asks whether the shape would be taken, so it answers true and
  // changes nothing.
  if (!really || !Is(tool, kShapeToolClass)) return true;
  // The shape leaves the view it was dropped from before it becomes a prototype.
  Viewable_Unlink(coupon);
  // The steps below use the returned reference and not the coupon, as the modifiable object may be
  // a different one.
  const RAMReference prototype = Object_MakeModifiableNear(coupon, tool);
  Send(prototype, operation_SetCentered, Arguments(0u));
  // Every dropped shape is brought to the same square, whatever its size or proportions were: a
  // wide, flat one ends up as high as it is wide.
  Viewable_SetContentSize(prototype, {kDroppedPrototypeSide, kDroppedPrototypeSide});
  // Handed over last, so the tool gets a prototype that is already set up.
  ShapeTool_SetProtoShape(Object_DirectID(tool), prototype);
  Send(button, operation_DirtyContent);
  return true;
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::ShapeToolButtonCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetLineStyle.Value(), ShapeToolButtonCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeToolButton_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ShapeType.Value(), ShapeToolButtonCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ShapeToolButton_ShapeType(Ref(s)).Value(); }},
    {operation_SetShapeType.Value(), ShapeToolButtonCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeToolButton_SetShapeType(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ShapeFlags.Value(), ShapeToolButtonCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ShapeToolButton_ShapeFlags(Ref(s)); }},
    {operation_SetShapeFlags.Value(), ShapeToolButtonCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeToolButton_SetShapeFlags(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), ShapeToolButtonCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The part travels as an unsigned word and is turned back into a signed number here.
       return ShapeToolButton_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Draw.Value(), ShapeToolButtonCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ShapeToolButton_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), ShapeToolButtonCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is the address of the caller's box, which is filled in place.
       ShapeToolButton_CalcOpaqueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_Swallow.Value(), ShapeToolButtonCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The dot arrives by address and is read at once, so it must not be null. Only the low byte
       // of the third word is the really flag.
       return ShapeToolButton_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (W(a.words[2]) & 0xFF) != 0)
                  ? 1
                  : 0;
     }},
    {operation_SetPartColor.Value(), ShapeToolButtonCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the colour word is passed on; the part is fixed in the function.
       ShapeToolButton_SetPartColor(Ref(s), W(a.words[0]));
       return 0;
     }},
};

// The code numbers must match those in kOperations, or a routine would go by another's name.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ShapeToolButton_SetLineStyle", ShapeToolButtonCode(0)},    {"ShapeToolButton_ShapeType", ShapeToolButtonCode(1)},
    {"ShapeToolButton_SetShapeType", ShapeToolButtonCode(2)},    {"ShapeToolButton_ShapeFlags", ShapeToolButtonCode(3)},
    {"ShapeToolButton_SetShapeFlags", ShapeToolButtonCode(4)},   {"ShapeToolButton_CanAcceptCoupon", ShapeToolButtonCode(5)},
    {"ShapeToolButton_Draw", ShapeToolButtonCode(6)},            {"ShapeToolButton_CalcOpaqueBox", ShapeToolButtonCode(7)},
    {"ShapeToolButton_Swallow", ShapeToolButtonCode(8)},         {"ShapeToolButton_SetPartColor", ShapeToolButtonCode(9)},
};

}  // namespace

// Enters the routines and their names under the same code numbers.
void EnterShapeToolButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
