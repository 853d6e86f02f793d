/*
 * Draws a plain line frame around a box and reports how much room it takes. Both operations read
 * the thickness field through ThicknessOf, so the drawn line and the reported thickness agree.
 * InstallBorderLineRoutines registers them together with their names.
 */
#include "ViewSystem/ViewFramework/BorderLine.h"

#define TAVEL_GENERATED_HEADER "BorderLine.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BorderLine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The numbers the code calls by are the compiled class's.
static_assert(kBorderLineClass == BorderLine_ && kDrawBorderOperation == operation_DrawBorder &&
              kBorderThicknessOperation == operation_BorderThickness);

namespace {

// The field is read as a raw word and taken as signed, so that it can be subtracted from
// coordinates and compared with the limits.
int32_t ThicknessOf(RAMReference border) {
  return int32_t(ReadWordField(border, _BorderLine_thickness_fixedOffset_));
}

}  // namespace

void BorderLine_DrawBorder(RAMReference border, const Box* inside, bool highlighted) {
  const int32_t t = ThicknessOf(border);
  // Only simulator builds check the range, and the check just logs: drawing goes on with the
  // thickness as stored.
  if (kSimulatorBuild && (t < kLeastBorderLineThickness || t > kGreatestBorderLineThickness))
    DebugWarning("%s has a bad thickness", DebugObjectName(border).text);
  const uint32_t colour = ReadWordField(
      border, highlighted ? _BorderLine_borderColorHighlighted_fixedOffset_ : _BorderLine_borderColor_fixedOffset_);
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  if (canvas.IsNil()) return;
  // This is the line's outer edge. An inside box of 0,0,100,50 with a thickness of 2 gives
  // -2,-2,102,52, the same outer box that Border_DrawBorderShadow works out from BorderThickness,
  // so the shadow joins the frame.
  const Box outer{inside->left - t, inside->top - t, inside->right + t, inside->bottom + t};
  ObjectMethod(canvas.Value(), kFrameBoxOperation, Arguments(clip.Value(), &outer, t, colour, kDitheredMode));
}

// Writes the same value for each side. Layout and shadow code ask for the thickness here, so it
// must stay in step with the outer box in BorderLine_DrawBorder.
void BorderLine_BorderThickness(RAMReference border, Box* out) {
  const int32_t t = ThicknessOf(border);
  *out = Box{t, t, t, t};
}

namespace {

using namespace graphics_routines;

// The operation table and the name table must use the same slot for the same routine.
constexpr CodeWord BorderLineCode(uint32_t slot) { return SystemCode(15000 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {kDrawBorderOperation.Value(), BorderLineCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BorderLine_DrawBorder(Ref(s), P<const Box>(a.words[0]), a.words[1] != 0);
       return 0;
     }},
    {kBorderThicknessOperation.Value(), BorderLineCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BorderLine_BorderThickness(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BorderLine_DrawBorder", BorderLineCode(0)},
    {"BorderLine_BorderThickness", BorderLineCode(1)},
};

}  // namespace

std::span<const SystemMethod> BorderLineOperations() { return kOperationMethods; }

void InstallBorderLineRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
