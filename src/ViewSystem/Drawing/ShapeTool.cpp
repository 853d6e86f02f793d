/*
 * Puts a copy of the tool's prototype shape into the view tree at a touch, and answers for the
 * tool's line style and picture from the same prototype. That field is the shared state: a style
 * set on the tool lands in the prototype, so copies made later carry it, and drawing the tool
 * links the prototype into the tree just for the length of the draw. Calls come in through the
 * operation table near the end, whose small functions unpack the argument words;
 * EnterShapeToolRoutines registers it.
 */
#include "ViewSystem/Drawing/ShapeTool.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/Fingerprint.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/Line.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ShapeTool.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ShapeTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kShapeToolClass == ShapeTool_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeRectangle;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeLine;

namespace {

constexpr ClassNumber kWindowClass{178}, kCardClass{50};

using drawing_calls::Ask;
using drawing_calls::Exists;

// The search starts with the view itself, so a window asked for its window answers itself. Nil
// comes back when the chain ends without a match or the climb limit is reached.
RAMReference Enclosing(RAMReference view, ClassNumber number) {
  // A longer climb than this is a damaged tree.
  constexpr uint32_t kLongestClimb = 4096;
  RAMReference v = view;
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, number)) return Object_DirectID(v);
    v = Viewable_Superview(v);
  }
  return nilObject;
}

RAMReference CopyNear(RAMReference object, RAMReference near) {
  return RAMReference(uint32_t(Intrinsic(kCopyNearIntrinsic, object.Value(), Arguments(near.Value()))));
}

void PlayCopySound() {
  if (Exists(iCopySound)) Ask(iCopySound, system_services::kPlaySoundOperation);
}

}  // namespace

RAMReference ShapeTool_ProtoShape(RAMReference self) {
  return ReadReferenceField(self, _ShapeTool_protoShape_fixedOffset_);
}
void ShapeTool_SetProtoShape(RAMReference self, RAMReference shape) {
  WriteReferenceField(self, _ShapeTool_protoShape_fixedOffset_, shape);
}

// The whole chain is searched for a window before any card is considered, so for a view in a card
// in a window the window wins, although the card is nearer.
RAMReference ContainerForDrawing(RAMReference view) {
  if (const RAMReference window = Enclosing(view, kWindowClass); !window.IsNil()) return window;
  if (const RAMReference card = Enclosing(view, kCardClass); !card.IsNil()) return card;
  return view;
}

void ShapeTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput) {
  const RAMReference proto = ShapeTool_ProtoShape(self);
  // Checked before the copy is made, so that a missing object ends the touch with no stray shape
  // left outside a container.
  if (!Exists(proto) || !Exists(target) || !Exists(touchInput)) return;
  const RAMReference shape = CopyNear(proto, target);
  const RAMReference container = ContainerForDrawing(target);
  PlayCopySound();
  // At once: a hide left pending would put back what lay under the
  // fingerprint over the new shape.
  TouchInput_HideFingerprintNow();
  int32_t side = kNewShapeSide;
  // A line takes the thinner side of its pen: a pen 512 by 256 gives a content box 256 square
  // instead of 2048.
  if (Object_Implements(shape, kLineClass))
    side = std::min(HasLineStyleAttribute_LineWidth(shape), HasLineStyleAttribute_LineHeight(shape));
  const Dot size{side, side};
  Ask(shape, operation_SetContentSize, Arguments(HostWord(&size)));
  // The shape writes its answer through the address passed here. It is asked after its size is
  // set, so it can place itself by that size, and the answer is applied once the shape is in its
  // container.
  Dot origin{};
  Ask(shape, operation_PositionForTool, Arguments(touchInput.Value(), HostWord(&origin)));
  // Linking and moving happen between DontDirty and DoDirty, which must stay paired; the DirtyShow
  // below then reports the shape in its final place.
  DontDirty();
  Viewable_SwitchContainer(shape, container);
  Ask(shape, operation_SetOrigin, Arguments(HostWord(&origin)));
  DoDirty();
  // Its outline goes into the cache before the redraw draws it: building
  // and keeping it allocates, which is best not done in the middle of
  // drawing.
  WarmShapePaths(shape);
  Ask(shape, operation_DirtyShow);
  RedrawNow();
  // Waiting comes after the redraw, so the shape is not held back until the kind of touch is
  // known. A tap leaves it at its starting size.
  if (Viewable_WaitTouchKind(shape, touchInput) != kTouchTap)
    Ask(shape, operation_StretchTouch, Arguments(touchInput.Value()));
}

void ShapeTool_SetLineStyle(RAMReference self, RAMReference style) {
  const RAMReference proto = ShapeTool_ProtoShape(self);
  if (Exists(proto)) Ask(proto, operation_SetLineStyle, Arguments(style.Value()));
  // The prototype has the style by now whichever tool is current; the gadget is marked for
  // redrawing only when this tool is the current one.
  if (Object_DirectID(self) != Object_DirectID(iCurrentTool)) return;
  const RAMReference gadget = drawing_calls::ToolGadget();
  if (Exists(gadget)) Ask(gadget, operation_DirtyContent);
}

void ShapeTool_DrawImage(RAMReference self, const Dot& point) {
  const RAMReference proto = ShapeTool_ProtoShape(self);
  const RAMReference gadget = drawing_calls::ToolGadget();
  // These returns must stay ahead of DontDirty, which would otherwise be left without its DoDirty.
  if (!Exists(proto) || !Exists(gadget)) return;
  const RAMReference place = Viewable_Superview(gadget);
  if (!Exists(place)) return;
  DontDirty();
  Viewable_SwitchContainer(proto, place);
  Ask(proto, operation_SetOrigin, Arguments(HostWord(&point)));
  Ask(proto, operation_Draw);
  // The prototype is borrowed for one draw: it is unlinked before dirtying resumes, so it does not
  // stay behind as a view beside the gadget.
  Viewable_Unlink(proto);
  DoDirty();
}

RAMReference ShapeTool_MakeViewable(RAMReference self) {
  const RAMReference proto = ShapeTool_ProtoShape(self);
  // Nil is the answer when the tool has an image of its own or no prototype; otherwise the caller
  // gets a fresh copy and the prototype stays with the tool.
  if (!RAMReference(Ask(self, operation_Image)).IsNil() || !Exists(proto)) return nilObject;
  return CopyNear(proto, self);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kShapeTool + slot; }

using drawing_calls::No;
using drawing_calls::Yes;

// Each row ties an operation to a code word and the host function behind it. The slots must agree
// with those in kRoutineNames below. LineStyle answers 0 when there is no prototype.
constexpr GraphicsRoutine kOperations[] = {
    {operation_LineStyle.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference proto = ShapeTool_ProtoShape(Ref(s));
       return Exists(proto) ? HasLineStyleAttribute_LineStyle(proto).Value() : 0;
     }},
    {operation_SetLineStyle.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeTool_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MakeViewable.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ShapeTool_MakeViewable(Ref(s)).Value(); }},
    {operation_DrawImage.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeTool_DrawImage(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_ShouldFreezeScreen.Value(), Code(4), &No},
    {operation_IsWritingTool.Value(), Code(5), &Yes},
    {operation_TouchTarget.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const ImageIndexical kIndexicals[] = {
    {"iPrototypeRectangle", &iPrototypeRectangle},
    {"iPrototypeLine", &iPrototypeLine},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ShapeTool_LineStyle", Code(0)},          {"ShapeTool_SetLineStyle", Code(1)},
    {"ShapeTool_MakeViewable", Code(2)},       {"ShapeTool_DrawImage", Code(3)},
    {"ShapeTool_ShouldFreezeScreen", Code(4)}, {"ShapeTool_IsWritingTool", Code(5)},
    {"ShapeTool_TouchTarget", Code(6)},
};

}  // namespace

std::span<const SystemMethod> ShapeToolOperations() { return kOperationMethods; }

void EnterShapeToolRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
