/*
 * Adds one button to the title bar of the window that mixes this class in. The button is not a
 * view: its box is worked out from the title box whenever it is needed, and Draw and Tap both use
 * that same calculation, so what is seen and what responds stay in line. Both run their own part
 * only while the showing flag is set. Name, border, target and operation are fields of the window,
 * and a tap on the button sends the stored operation to the stored target.
 */
#include "ViewSystem/Windows/HasButtonInTitleBar.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "HasButtonInTitleBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasButtonInTitleBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The number in the header must match the generated class, since it is passed along with each
// field access here.
static_assert(kHasButtonInTitleBarClass == HasButtonInTitleBar_);

namespace {

using namespace windows_asking;

// The button's name is centred in it.
constexpr int16_t kCentred = 2;
// The button reaches up over the bar's bevel.
constexpr int32_t kRaise = 256;

// Passes an operation on to what the window would do without the button; Draw and Tap both depend
// on it.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kHasButtonInTitleBarClass, self, operation, arguments);
}
// Reads through the mixin accessor, which needs the class number besides the offset to find the
// fields in the object. The result is a raw word that each caller converts to its own type; bit
// matters only for flags.
uint32_t Field(FieldType type, RAMReference window, uint32_t offset, uint32_t bit = 0) {
  return ReadMixinField(type, window, offset, bit, kHasButtonInTitleBarClass);
}

RAMReference ButtonBorder(RAMReference window) {
  return RAMReference(Field(FieldType::kReference, window, _HasButtonInTitleBar_buttonBorder_fixedOffset_));
}
// The operation is data in the object, so one class can serve windows whose buttons do different
// things. A selector is 16 bits wide, hence the narrowing.
OperationNumber ButtonOperation(RAMReference window) {
  return OperationNumber(
      uint16_t(Field(FieldType::kOperationSelector, window, _HasButtonInTitleBar_buttonOperation_fixedOffset_)));
}

}  // namespace

// Works leftward from the title's right edge, keeping its top and bottom. With that edge at 40000,
// a margin of 5000 and a width of 12000, the button runs from 23000 to 35000. Nothing limits the
// left edge, so the width has to fit the title. The functions here call this directly, so an
// override of ButtonBox reaches only those who send the operation.
Box HasButtonInTitleBar_ButtonBox(RAMReference window) {
  Box box{};
  Send(window, operation_TitleBox, Arguments(HostWord(&box)));
  box.right -= int32_t(Field(FieldType::kWord, window, _HasButtonInTitleBar_closeBoxMargin_fixedOffset_));
  box.left = box.right - int32_t(Field(FieldType::kWord, window, _HasButtonInTitleBar_buttonWidth_fixedOffset_));
  return box;
}

bool HasButtonInTitleBar_ButtonIsShowing(RAMReference window) {
  return Field(FieldType::kBit, window, _HasButtonInTitleBar_buttonIsShowing_fixedOffset_) != 0;
}

void HasButtonInTitleBar_SetButtonIsShowing(RAMReference window, bool showing) {
  // Setting the state it already has writes nothing and causes no redraw.
  if (HasButtonInTitleBar_ButtonIsShowing(window) == showing) return;
  WriteMixinField(FieldType::kBit, window, _HasButtonInTitleBar_buttonIsShowing_fixedOffset_, showing ? 1 : 0,
                  kHasButtonInTitleBarClass);
  // The box does not depend on the flag, so the same area is dirtied for showing and for hiding,
  // and the next redraw draws or leaves out the button there.
  Box box = HasButtonInTitleBar_ButtonBox(window);
  Send(window, operation_DirtyBox, Arguments(HostWord(&box)));
}

void HasButtonInTitleBar_Draw(RAMReference window) {
  // The inherited drawing comes first because the button lies on top of the title bar and would be
  // painted over otherwise.
  Inherited(window, operation_Draw);
  if (!HasButtonInTitleBar_ButtonIsShowing(window)) return;
  const RAMReference border = ButtonBorder(window);
  Box inner = HasButtonInTitleBar_ButtonBox(window);
  if (Exists(border)) {
    Box thickness{};
    Send(border, operation_BorderThickness, Arguments(HostWord(&thickness)));
    // The box shrinks by the border's thickness because the border is later drawn from this inner
    // box. Without a border the button fills its whole box.
    InsetBoxByThickness(inner, thickness);
  }
  inner.top -= kRaise;
  // Erasing has to come before the name and the border, or it would wipe them out. It clears the
  // part of the title bar that the inherited drawing left under the button.
  Canvas_EraseBox(CurrentCanvas(), CurrentClip(), &inner);
  const RAMReference name(Field(FieldType::kReference, window, _HasButtonInTitleBar_buttonName_fixedOffset_));
  if (Exists(name)) {
    // The style is the one the window uses for its label, so the button's name follows the title's
    // text.
    const RAMReference style(Send(window, operation_TextStyle, Arguments(uint32_t(kLabelPart))));
    Intrinsic(intrinsic_PaintTextInBox, name.Value(), Arguments(HostWord(&inner), style.Value(), uint32_t(kCentred)));
  }
  if (Exists(border)) Send(border, operation_DrawBorder, Arguments(HostWord(&inner), 0u));
}

void HasButtonInTitleBar_Tap(RAMReference window, RAMReference touchInput) {
  Dot start{};
  Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
  // The place where the touch began decides, not where the pen was lifted. A tap elsewhere, or any
  // tap while the button is hidden, is handled as if there were no button.
  if (!HasButtonInTitleBar_ButtonIsShowing(window) || !Inside(HasButtonInTitleBar_ButtonBox(window), start)) {
    Inherited(window, operation_Tap, Arguments(touchInput.Value()));
    return;
  }
  Send(window, operation_PlaySound);
  const RAMReference target(Field(FieldType::kReference, window, _HasButtonInTitleBar_buttonTarget_fixedOffset_));
  // The sound is played even without a target; only the operation is left out then. It is sent by
  // number and without arguments, so the stored operation must be one that needs none.
  if (Exists(target)) Object_OperationByNumber(Object_DirectID(target), ButtonOperation(window));
}

namespace {

using namespace graphics_routines;
using windows_code_words::TitleBarButtonCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ButtonBox.Value(), TitleBarButtonCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[0]) = HasButtonInTitleBar_ButtonBox(Ref(s));
       return 0;
     }},
    {operation_ButtonIsShowing.Value(), TitleBarButtonCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasButtonInTitleBar_ButtonIsShowing(Ref(s)) ? 1 : 0; }},
    {operation_SetButtonIsShowing.Value(), TitleBarButtonCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the word counts as the boolean, so the upper bits may hold anything.
       HasButtonInTitleBar_SetButtonIsShowing(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ButtonOperation.Value(), TitleBarButtonCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ButtonOperation(Ref(s)).Value(); }},
    {operation_SetButtonOperation.Value(), TitleBarButtonCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Nothing is dirtied, because the button's picture shows its name and not its operation;
       // the new operation takes effect from the next tap.
       WriteMixinField(FieldType::kOperationSelector, Ref(s), _HasButtonInTitleBar_buttonOperation_fixedOffset_, 0,
                       W(a.words[0]), kHasButtonInTitleBarClass);
       return 0;
     }},
    {operation_Draw.Value(), TitleBarButtonCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasButtonInTitleBar_Draw(Ref(s));
       return 0;
     }},
    {operation_Tap.Value(), TitleBarButtonCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasButtonInTitleBar_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// Taken from kOperations, so the order of entries there is also the order of the methods handed
// out.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasButtonInTitleBar_ButtonBox", TitleBarButtonCode(0)},
    {"HasButtonInTitleBar_ButtonIsShowing", TitleBarButtonCode(1)},
    {"HasButtonInTitleBar_SetButtonIsShowing", TitleBarButtonCode(2)},
    {"HasButtonInTitleBar_ButtonOperation", TitleBarButtonCode(3)},
    {"HasButtonInTitleBar_SetButtonOperation", TitleBarButtonCode(4)},
    {"HasButtonInTitleBar_Draw", TitleBarButtonCode(5)},
    {"HasButtonInTitleBar_Tap", TitleBarButtonCode(6)},
};

}  // namespace

std::span<const SystemMethod> HasButtonInTitleBarOperations() { return kMethods; }

// Registers routines and names under the same codes. This class has no globals of its own, so
// there are no indexicals to enter.
void EnterHasButtonInTitleBarRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
