/*
 * Connects a button to the tool in its tool field: drawing, touching, dropping and acting on the
 * button all begin by reading that field. Line style and colour live in the tool, not the button,
 * and CanEditLineStyleAndColor decides for each of those paths whether they may be read or
 * changed. Action compares the button's tool with the current one and either returns to the touch
 * tool or animates a temporary stamp and then installs the tool. The style window is shared
 * through iEditStylesWindow, which Touch aims at a button and AboutToHide dismisses when that
 * button goes away.
 */
#include "ViewSystem/ControlBar/ToolButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

// Each define names the generated header that the next include of BuiltInHeader.h brings in, so
// the two lines must stay together as a pair.
#define TAVEL_GENERATED_HEADER "ToolButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ToolButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kToolButtonClass == ToolButton_);

// Starts out nil and is entered by name in kIndexicals below. Code here tests it with Exists
// before sending it anything.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditStylesWindow;

using namespace windows_asking;

namespace {

// The offset just past this class's own fields, which HasFields compares with an object's fixed
// size.
constexpr uint32_t kFieldsEnd = _ToolButton_fixedOffset_ + _ToolButton_leafSize_;
// The tools' operation that makes a stamp picturing the tool.
constexpr OperationNumber kMakeViewableOperation{0xc0};
// A tool is set down with the stamp hop's acceleration of every hop.
constexpr Dot kStampHopAcceleration{0, 1638};

// Guards raw field access: the object must be a tool button and also large enough to contain the
// class's fields. Without the size test, a shorter object would be read or written past its fixed
// part.
bool HasFields(RAMReference button) {
  return Is(button, kToolButtonClass) && Object_FixedSize(Object_DirectID(button)) >= kFieldsEnd;
}
bool Showing(RAMReference window) { return Exists(window) && Viewable_OnScreen(Object_DirectID(window)); }
// Looks the method up without sending anything, so Action can skip the stamp for a tool that has
// no method for making one.
bool Answerable(RAMReference object, OperationNumber operation) {
  if (!Exists(object)) return false;
  const ClassNumber k = Object_ClassNumberOfObject(object);
  return !RealSearchForMethod(k, operation.Value(), kObjectDispatch, k).IsNil();
}
// The button lies in the tool window, at any depth.
bool InToolWindow(RAMReference button) {
  return Exists(iToolWindow) && Viewable_IsSubviewOf(button, Object_DirectID(iToolWindow));
}
// A missing view gives the zero point, so the caller gets a usable position even without a tool
// gadget.
Dot OriginOf(RAMReference view) {
  Dot origin{};
  if (Exists(view)) Send(view, operation_Origin, Arguments(HostWord(&origin)));
  return origin;
}
// The image stands 13 pixels in from the left of the content, the line's
// sample one pixel under it; both fills copy the colour as it is.
constexpr int32_t kImageIndent = 3328, kSampleGap = 256;
constexpr uint32_t kPlainFillMode = 0x20;
constexpr uint32_t kWhite = 0xFF000000u, kTintAlpha = 0xFF000000u, kBlackInk = 0xFFFFFFFFu;

// Skips an empty or inverted box. Draw relies on this when the image reaches down to the bottom of
// the content and no strip is left below it.
void FillContent(const Box& box, uint32_t colour) {
  if (box.left < box.right && box.top < box.bottom) FillBox(CurrentCanvas(), CurrentClip(), &box, colour, kPlainFillMode);
}
// Falls back to black ink when the style has no colour object, so the result can always be passed
// on as a tint.
uint32_t ColourWord(RAMReference style) {
  const RAMReference colour = Ask(style, operation_Color);
  return Exists(colour) ? Send(colour, kColorValueOperation) : kBlackInk;
}

uint32_t SystemHopDelay() { return Exists(iSystem) ? Send(iSystem, operation_HopDelay) : 0; }

}  // namespace

// Answers nil both for an empty field and for an object that fails HasFields, so callers need just
// one test for "no tool".
RAMReference ToolButton_Tool(RAMReference button) {
  return HasFields(button) ? ReadReferenceField(Object_DirectID(button), _ToolButton_tool_fixedOffset_) : nilObject;
}
void ToolButton_SetTool(RAMReference button, RAMReference tool) {
  if (HasFields(button)) WriteReferenceField(Object_DirectID(button), _ToolButton_tool_fixedOffset_, tool);
}

// The single gate for style and colour editing. The eraser and the text field tool are excluded by
// class because answering IsWritingTool is not enough to tell them apart.
bool CanEditLineStyleAndColor(RAMReference tool) {
  return Exists(tool) && Answers(tool, operation_IsWritingTool) && !Is(tool, ClassNumber(EraseTool_)) &&
         !Is(tool, ClassNumber(TextFieldTool_));
}

RAMReference ToolButton_LineStyle(RAMReference button) {
  // The nil given for a tool that cannot be edited also steers Draw, which then falls back to the
  // inherited drawing.
  const RAMReference tool = ToolButton_Tool(button);
  return CanEditLineStyleAndColor(tool) ? Ask(tool, operation_LineStyle) : nilObject;
}

void ToolButton_SetLineStyle(RAMReference button, RAMReference style) {
  const RAMReference tool = ToolButton_Tool(button);
  if (!CanEditLineStyleAndColor(tool)) return;
  Send(tool, operation_SetLineStyle, Arguments(style.Value()));
  // The style was changed on the tool, so the button itself has to be told that its picture is out
  // of date.
  Send(button, operation_DirtyContent);
}

void ToolButton_SetPartColor(RAMReference button, uint32_t colour, int32_t) {
  const RAMReference tool = ToolButton_Tool(button);
  if (!CanEditLineStyleAndColor(tool)) return;
  const RAMReference style = Ask(tool, operation_LineStyle);
  if (!Exists(style)) return;
  // The colour is set on a transient copy, and that copy is handed to the tool. Colouring the
  // style directly would also change it for anything else that refers to the same style object.
  const RAMReference copy = Object_CopyTransient(style);
  Send(copy, operation_SetColorRGB, Arguments(colour));
  Send(tool, operation_SetLineStyle, Arguments(copy.Value()));
  Object_Destroy(copy);
}

RAMReference ToolButton_Image(RAMReference button) {
  const RAMReference tool = ToolButton_Tool(button);
  // The tool's image takes precedence; the button's own stamp image is used only when there is no
  // tool.
  return Exists(tool) ? Ask(tool, operation_Image) : Stamp_Image(button);
}

bool ToolButton_CanAcceptCoupon(RAMReference button, RAMReference coupon, int32_t part) {
  // Whatever a plain button accepts is accepted first. Line style and colour coupons are then
  // added, but only for a tool whose style can be edited.
  if (Button_CanAcceptCoupon(button, coupon, part)) return true;
  return (Is(coupon, kLineStyleCouponClass) || Is(coupon, kColorCouponClass)) &&
         CanEditLineStyleAndColor(ToolButton_Tool(button));
}

RAMReference ToolButton_Touch(RAMReference button, RAMReference touchInput) {
  // All four conditions must hold to open the style window. If one fails, for instance with the
  // option key down on an eraser's button, the touch is handled as an ordinary button press.
  if (Exists(touchInput) && TouchInput_StartOptionKey(touchInput) &&
      CanEditLineStyleAndColor(ToolButton_Tool(button)) && Exists(iEditStylesWindow)) {
    PlaySound(iTouchSound);
    IntrinsicIfEntered(memory_reports::kHideFingerprintIntrinsic);
    const RAMReference window = Object_DirectID(iEditStylesWindow);
    Send(window, operation_SetTarget, Arguments(button.Value()));
    // Subviews are numbered from 1. The count is tested first so that a window without subviews is
    // not asked for its first one.
    if (Viewable_Count(window) != 0) Send(Viewable_At(window, 1), operation_SetTarget, Arguments(button.Value()));
    Send(window, operation_Show);
    return button;
  }
  return Button_Touch(button, touchInput);
}

void ToolButton_AboutToHide(RAMReference button) {
  // The target is read before the inherited step runs, so the comparison below uses the button the
  // window was editing on entry, whatever that step changes.
  const RAMReference target = Exists(iEditStylesWindow) ? Ask(iEditStylesWindow, operation_Target) : nilObject;
  InheritedFrom(kToolButtonClass, button, operation_AboutToHide);
  if (Same(target, button) && Showing(iEditStylesWindow)) Send(iEditStylesWindow, operation_Disappear);
}

uint32_t ToolButton_HopDelay(RAMReference button, uint32_t systemHopDelay) {
  // The shift divides by four and rounds down: a system delay of 40 gives 10, and 7 gives 1. The
  // cast makes the shift signed, so a word with its top bit set stays negative.
  return Is(button, kShapeToolButtonClass) ? uint32_t(int32_t(systemHopDelay) >> 2) : systemHopDelay;
}

void ToolButton_Action(RAMReference button) {
  const RAMReference tool = ToolButton_Tool(button);
  const RAMReference gadget = Exists(iToolGadget) ? Object_DirectID(iToolGadget) : nilObject;
  // With no tool in the button this test fails and the other branch runs, but there the nil tool
  // yields no stamp and the current tool is left alone.
  if (Exists(tool) && Same(tool, ChooseableTool_GetTool())) {
    // A second tap on the chosen tool puts it down.
    ChooseableTool_SetTouchTool();
  } else {
    // Both ends of the hop are read before the tool window is sent away, while the button is still
    // where the user tapped it.
    const Dot from = OriginOf(button);
    const Dot to = OriginOf(gadget);
    if (Exists(gadget)) Send(gadget, operation_SetHighlighted, Arguments(1u));
    if (InToolWindow(button) && Showing(iToolWindow)) Send(iToolWindow, operation_Disappear);
    const RAMReference stamp = Answerable(tool, kMakeViewableOperation) ? Ask(tool, kMakeViewableOperation) : nilObject;
    if (Exists(stamp)) {
      {
        // The stamp is moved to the screen and positioned with dirtying suspended. The inner block
        // ends the suspension before DirtyShow, which then shows the stamp already at its starting
        // point.
        DirtyingSuspended suspended;
        Viewable_SwitchContainer(stamp, Object_DirectID(iScreen));
        Viewable_SetOrigin(stamp, from);
      }
      Send(stamp, operation_DirtyShow);
      IntrinsicIfEntered(memory_reports::kHideFingerprintIntrinsic);
      // The hop receives the addresses of these two locals, so they have to stay alive until the
      // send returns.
      Dot destination = to, acceleration = kStampHopAcceleration;
      Send(stamp, operation_HopFancy,
           Arguments(HostWord(&destination), HostWord(&acceleration), ToolButton_HopDelay(button, SystemHopDelay()), 0u));
      PlaySound(iChangedContainer);
      // The stamp exists only for the animation. Its last use is the hop, so it is destroyed here
      // rather than left on the screen.
      Object_Destroy(stamp);
    }
    if (Exists(tool)) {
      // The tool becomes current even when no stamp could be made; the animation is optional, the
      // choice is not.
      ChooseableTool_SetTool(tool);
      // The separate eraser test keeps an eraser from being remembered as the last drawing tool
      // even where it counts as a kind of DrawTool.
      if (Is(tool, ClassNumber(DrawTool_)) && !Is(tool, ClassNumber(EraseTool_))) iLastDrawingTool = tool;
    }
  }
  // Reached from both branches, so the highlight set before the hop is cleared again. The
  // inherited action likewise runs whether the tool was picked up or put down.
  if (Exists(gadget)) Send(gadget, operation_SetHighlighted, Arguments(0u));
  InheritedFrom(kToolButtonClass, button, operation_Action);
}

void ToolButton_Draw(RAMReference button) {
  const Box content = BoxOf(button, operation_ContentBox);
  const bool inToolWindow = InToolWindow(button);
  if (inToolWindow) FillContent(content, Send(iToolWindow, operation_PartColor, Arguments(1u)));
  // Style and image are asked for by message instead of by calling the functions above, so a
  // subclass that overrides either operation has its own answer drawn.
  const RAMReference style = Ask(button, operation_LineStyle);
  const RAMReference image = Ask(button, operation_Image);
  if (Is(button, kShapeToolButtonClass) || !Exists(style) || !Exists(image)) {
    InheritedFrom(kToolButtonClass, button, operation_Draw);
    return;
  }
  // Coordinates hold 256 units to the pixel, so the indent of 3328 is 13 pixels. A content box
  // from top 0 to bottom 10240 puts the image's point at 5120, which is 20 pixels down.
  Dot at{content.left + BoxOf(image, operation_Thickness).left + kImageIndent, (content.top + content.bottom) / 2};
  // The crayon takes the colour of the line it draws.
  if (Is(ToolButton_Tool(button), ClassNumber(DrawTool_)) && Same(image, iCrayonImage))
    Send(image, operation_DrawImageRotatedColored, Arguments(HostWord(&at), 0u, 0u, ColourWord(style), kTintAlpha));
  else
    Send(image, operation_DrawImage, Arguments(HostWord(&at)));
  // Filled in by the image for the same point it was just drawn at. Its bottom edge decides where
  // both the white strip and the line sample begin.
  Box bounds{};
  Send(image, operation_ImageBoundsBox, Arguments(HostWord(&at), HostWord(&bounds)));
  if (inToolWindow) FillContent({content.left, bounds.bottom, content.right, content.bottom}, kWhite);
  if (!Exists(gToolSampleScribble)) return;
  // The sample is centred across the content, and half the line height is added so that a thick
  // line clears the image. With a bounds bottom of 8192 and a line height of 512, its origin lies
  // at 8192 + 256 + 256 = 8704.
  const Dot origin{(content.left + content.right) / 2,
                   bounds.bottom + int32_t(Send(style, operation_LineHeight)) / 2 + kSampleGap};
  // One scribble serves every tool button, so it still carries the style and origin of whichever
  // was drawn last. Both must be set before each draw.
  Send(gToolSampleScribble, operation_SetLineStyle, Arguments(style.Value()));
  Send(gToolSampleScribble, operation_SetOrigin, Arguments(HostWord(&origin)));
  Send(gToolSampleScribble, operation_Draw);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::ToolButtonCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_LineStyle.Value(), ToolButtonCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ToolButton_LineStyle(Ref(s)).Value(); }},
    {operation_SetLineStyle.Value(), ToolButtonCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ToolButton_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), ToolButtonCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ToolButton_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), ToolButtonCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ToolButton_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Draw.Value(), ToolButtonCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ToolButton_Draw(Ref(s));
       return 0;
     }},
    {operation_Image.Value(), ToolButtonCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ToolButton_Image(Ref(s)).Value(); }},
    {operation_SetPartColor.Value(), ToolButtonCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ToolButton_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    // A tool button is measured as any view is, not as a button or a stamp.
    {operation_CalcContentBox.Value(), ToolButtonCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Calls the Viewable routine directly, which bypasses whatever the classes in between would
       // have measured. ContentSize below does the same, so box and size agree.
       Viewable_CalcContentBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_ContentSize.Value(), ToolButtonCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ContentSize(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_Touch.Value(), ToolButtonCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ToolButton_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Action.Value(), ToolButtonCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ToolButton_Action(Ref(s));
       return 0;
     }},
};

// Derived from kOperations, so an operation added there reaches the method table by itself. Its
// entry in kRoutineNames has to be added by hand.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ToolButton_LineStyle", ToolButtonCode(0)},      {"ToolButton_SetLineStyle", ToolButtonCode(1)},
    {"ToolButton_AboutToHide", ToolButtonCode(2)},    {"ToolButton_CanAcceptCoupon", ToolButtonCode(3)},
    {"ToolButton_Image", ToolButtonCode(4)},          {"ToolButton_SetPartColor", ToolButtonCode(5)},
    {"ToolButton_CalcContentBox", ToolButtonCode(6)}, {"ToolButton_ContentSize", ToolButtonCode(7)},
    {"ToolButton_Touch", ToolButtonCode(8)},          {"ToolButton_Action", ToolButtonCode(9)},
    {"ToolButton_Draw", ToolButtonCode(10)},
};

const ImageIndexical kIndexicals[] = {
    {"iEditStylesWindow", &iEditStylesWindow},
};

}  // namespace

std::span<const SystemMethod> ToolButtonOperations() { return kMethods; }

// Registers the routines under their code words, then the names for the same code words, and
// finally the variable that the name iEditStylesWindow refers to.
void EnterToolButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
