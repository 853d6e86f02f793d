/*
 * Answers and sets the colours of a border by part number. Both routines turn the part into a
 * field offset through FieldOf and then read or write the word there, so a new part needs only a
 * new case in that one place.
 */
#include "ViewSystem/Controls/ButtonBorder.h"

#include "SystemNumbers.h"

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"

#define TAVEL_GENERATED_HEADER "ButtonBorder.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ButtonBorder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kButtonBorderClass == ButtonBorder_);

namespace {

// The field of a part; 0 for a part the border has no colour for.
uint32_t FieldOf(int32_t part) {
  switch (part) {
    case -4:
      return _ButtonBorder_insideColor_fixedOffset_;
    case -5:
      return _ButtonBorder_insideAltColor_fixedOffset_;
    case -2:
      return _ButtonBorder_labelColor_fixedOffset_;
    default:
      // Offset 0 can mean "no field" only as long as none of the three colours is stored at offset
      // 0.
      return 0;
  }
}

}  // namespace

uint32_t ButtonBorder_PartColor(RAMReference self, int32_t part) {
  const uint32_t field = FieldOf(part);
  // A 0 answer is ambiguous: the part may be unknown, or its stored colour may be 0.
  return field == 0 ? 0 : ReadWordField(self, field);
}

void ButtonBorder_SetPartColor(RAMReference self, uint32_t colour, int32_t part) {
  if (const uint32_t field = FieldOf(part); field != 0) WriteWordField(self, field, colour);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ButtonPartsCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_PartColor.Value(), ButtonPartsCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ButtonBorder_PartColor(Ref(s), int32_t(W(a.words[0])));
     }},
    {operation_SetPartColor.Value(), ButtonPartsCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The colour comes first and the part second. Parts are negative and travel as unsigned
       // words, so -4 arrives as 0xFFFFFFFC and the cast restores it.
       ButtonBorder_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ButtonBorder_PartColor", ButtonPartsCode(20)},
    {"ButtonBorder_SetPartColor", ButtonPartsCode(21)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ButtonBorderOperations() { return kOperationMethods; }

void EnterButtonBorderRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
