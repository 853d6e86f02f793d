/*
 * Draws a control's value as a bar filling part of its content box, with a longer pulse strip
 * behind it in one blink state. Draw asks the control for its fraction, and both boxes come from
 * BarGraph_FractionalBox, which reads direction from the control flags. Nothing is stored here:
 * each drawing starts from the control's current answers.
 */
#include "ViewSystem/ViewFramework/BarGraph.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/Control.h"

#define TAVEL_GENERATED_HEADER "BarGraph.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBarGraphClass == BarGraph_);

namespace {

// The whole bar in 16.16 fixed point; half a bar is 0x8000.
constexpr int32_t kOne = 0x10000;
constexpr uint32_t kBlinkState = 0x18;

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
uint32_t Flags(RAMReference self) { return ReadWordField(self, _Control_controlFlags_fixedOffset_); }

// The box is taken by value, so the canvas gets the address of a copy that lives for the whole
// call.
void Fill(RAMReference canvas, RAMReference clip, Box box, uint32_t colour) {
  Send(canvas, kFillBoxOperation, Arguments(clip.Value(), HostWord(&box), colour, kDitheredMode));
}

void Draw(RAMReference self) {
  Send(self, operation_DrawBackground);
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference clip = CurrentClip();
  // The pulse must be filled before the bar. Its box starts at the same edge and is longer, so the
  // bar covers all but the strip beyond its end.
  if (const std::optional<Box> pulse = BarGraph_PulseBox(self)) Fill(canvas, clip, *pulse, kBarGraphPulseColour);
  const int32_t fraction = int32_t(Send(self, operation_Fraction));
  Fill(canvas, clip, BarGraph_FractionalBox(self, fraction), uint32_t(Send(self, operation_PartColor, Arguments(3))));
}

}  // namespace

// The fraction is not clamped, so one above kOne reaches past the content box. For a content box
// from 0 to 25600 across, 0x8000 gives a width of 12800: the right edge moves to 12800, or the
// left edge does when the bar grows from the right.
Box BarGraph_FractionalBox(RAMReference self, int32_t fraction) {
  Box box{};
  Send(self, operation_ContentBox, Arguments(HostWord(&box)));
  const uint32_t orientation = Flags(self) & kControlOrientationMask;
  if (orientation & kControlVertical) {
    const int32_t height = FixedMul(fraction, box.bottom - box.top);
    if (orientation & kControlFromBottom)
      box.top = box.bottom - height;
    else
      box.bottom = box.top + height;
  } else {
    const int32_t width = FixedMul(fraction, box.right - box.left);
    if (orientation & kControlFromRight)
      box.left = box.right - width;
    else
      box.right = box.left + width;
  }
  return box;
}

std::optional<Box> BarGraph_PulseBox(RAMReference self) {
  const int32_t fraction = int32_t(Send(self, operation_Fraction));
  // No pulse for a bar below the floor, in another blink state, or so full that the added length
  // would pass the end of the content box.
  if (fraction < kBarGraphPulseFloor || (Flags(self) & kBlinkState) >> kControlValueModeShift != 2 ||
      fraction + kBarGraphPulseLength > kOne)
    return std::nullopt;
  return BarGraph_FractionalBox(self, fraction + kBarGraphPulseLength);
}

namespace {

using namespace graphics_routines;

// Slot 0 must stay the same in the operation table and the name table, which are matched by this
// code.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(17290 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Draw(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BarGraph_Draw", Code(0)},
};

}  // namespace

std::span<const SystemMethod> BarGraphOperations() { return kMethods; }

void EnterBarGraphRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
