/*
 * Blinks something by toggling it on and off a given number of times. The public routines differ
 * only in the BlinkType they hand to BlinkCommon, which runs the rounds and blocks its caller
 * until they are over, while Step carries out a single toggle. The tables tie the routines to an
 * operation or intrinsic number and to a code word, and EnterBlinkingRoutines registers both
 * tables and the names.
 */
#include "ViewSystem/ViewFramework/Blinking.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

enum class BlinkType { kBox, kHighlight, kVisibility };

// Inverting ignores `on`: the second inversion undoes the first, so steps must come in pairs.
// Hiding is the on step of kVisibility, hence the reversed argument. The off step leaves a view
// unhighlighted or visible, whatever it was before.
void Step(BlinkType type, RAMReference view, const Box& box, bool on) {
  switch (type) {
    case BlinkType::kBox:
      if (!screenCanvas.IsNil()) Canvas_InvertBox(screenCanvas, nilObject, &box);
      break;
    case BlinkType::kHighlight:
      ObjectMethod(view.Value(), operation_SetHighlighted, Arguments(on ? 1 : 0));
      break;
    case BlinkType::kVisibility:
      ObjectMethod(view.Value(), operation_SetVisible, Arguments(on ? 0 : 1));
      break;
  }
}

// The first redraw brings the screen up to date before anything toggles. The call then takes at
// least 2 * count * milliseconds: 3 blinks of 125 ms hold the caller for 750 ms. A count of 0 does
// only that redraw.
void BlinkCommon(RAMReference view, const Box& box, uint32_t count, uint32_t milliseconds, BlinkType type) {
  RedrawNow();
  for (uint32_t i = 0; i < count; ++i) {
    for (bool on : {true, false}) {
      Step(type, view, box, on);
      RedrawNow();
      DelayMilliseconds(milliseconds);
    }
  }
}

}  // namespace

void BlinkBox(const Box& box, uint32_t count, uint32_t milliseconds) {
  BlinkCommon(nilObject, box, count, milliseconds, BlinkType::kBox);
}
void Viewable_BlinkHighlight(RAMReference self, uint32_t count, uint32_t milliseconds) {
  BlinkCommon(self, Box{}, count, milliseconds, BlinkType::kHighlight);
}
void Viewable_BlinkVisibility(RAMReference self, uint32_t count, uint32_t milliseconds) {
  BlinkCommon(self, Box{}, count, milliseconds, BlinkType::kVisibility);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord BlinkingCode(uint32_t slot) { return SystemCode(10160 + slot); }

const GraphicsRoutine kOperations[] = {
    {operation_BlinkVisibility.Value(), BlinkingCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_BlinkVisibility(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_BlinkHighlight.Value(), BlinkingCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_BlinkHighlight(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_BlinkBox.Value(), BlinkingCode(2),
     [](ArgumentWord box, A a, uint32_t) -> ArgumentWord {
       // An intrinsic has no receiver, so the box's address arrives in the first word; it must not
       // be null.
       BlinkBox(*P<const Box>(box), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_BlinkVisibility", BlinkingCode(0)},
    {"Viewable_BlinkHighlight", BlinkingCode(1)},
    {"Viewable_BlinkBox", BlinkingCode(2)},
};

}  // namespace

std::span<const GraphicsRoutine> BlinkingOperations() { return kOperations; }
std::span<const GraphicsRoutine> BlinkingIntrinsics() { return kIntrinsics; }

void EnterBlinkingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
