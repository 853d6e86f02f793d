#include "ViewSystem/ViewFramework/ViewColors.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"

namespace {

uint32_t Field(RAMReference self, uint32_t offset) { return Board::Load32(PeekFlavor(self) + offset); }

// The value of a style's colour object; false when there is no style or
// the style has no colour.
bool StyleColor(RAMReference style, uint32_t* colour) {
  if (style.IsNil()) return false;
  const RAMReference object(uint32_t(ObjectMethod(style.Value(), kColorOperation)));
  if (object.IsNil()) return false;
  *colour = uint32_t(ObjectMethod(object.Value(), kColorValueOperation));
  return true;
}

}  // namespace

uint32_t Viewable_PartColor(RAMReference self, int32_t part) {
  uint32_t colour = 0;
  if (part == kLabelPart && StyleColor(Viewable_TextStyle(self, kLabelPart), &colour)) return colour;
  if (part == kShadowPart && StyleColor(RAMReference(Field(self, _Viewable_shadow_fixedOffset_)), &colour))
    return colour;
  if (part == kAlternatePart) return Field(self, _Viewable_altColor_fixedOffset_);
  return Field(self, _Viewable_color_fixedOffset_);
}

uint32_t Viewable_BalloonColor(RAMReference self) { return Viewable_PartColor(self, kBodyPart); }

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15200 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_PartColor.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_PartColor(Ref(s), int32_t(W(a.words[0]))); }},
    {operation_BalloonColor.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_BalloonColor(Ref(s)); }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_PartColor", Code(0)},
    {"Viewable_BalloonColor", Code(1)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewColorOperations() { return kOperations; }

void EnterViewColorRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
