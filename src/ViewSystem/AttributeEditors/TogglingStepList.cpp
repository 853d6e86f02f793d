/*
 * Keeps two references in a step list, the alternate list and the toggling control, and exposes
 * them as operations. The rows of kOperations unpack argument words and call the plain accessors,
 * which go through Read and Write. Both of these check the object first, so a wrong object yields
 * nil or is left unchanged instead of having foreign memory touched.
 */
#include "ViewSystem/AttributeEditors/TogglingStepList.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "TogglingStepList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TogglingStepList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTogglingStepListClass == TogglingStepList_);

namespace {

using namespace windows_asking;

// The end of this class's own fields: their offset plus their size.
constexpr uint32_t kFieldsEnd = _TogglingStepList_fixedOffset_ + _TogglingStepList_leafSize_;

// The class alone is not enough: an object of the class whose fixed part is too short would be
// read or written past its end, so its size must reach kFieldsEnd as well.
bool HasFields(RAMReference list) {
  return Is(list, kTogglingStepListClass) && Object_FixedSize(Object_DirectID(list)) >= kFieldsEnd;
}
RAMReference Read(RAMReference list, uint32_t offset) {
  return HasFields(list) ? ReadReferenceField(list, offset) : nilObject;
}
// A failed check drops the value silently; the caller gets no sign of it.
void Write(RAMReference list, uint32_t offset, RAMReference value) {
  if (HasFields(list)) WriteReferenceField(list, offset, value);
}

}  // namespace

// With no neighbour given the list is transient; otherwise it is created near that object. Neither
// reference is set here, so the caller follows up with the two setters.
RAMReference TogglingStepList_New(RAMReference near) {
  return near.IsNil() ? Object_NewTransient(kTogglingStepListClass, 0) : Object_NewNear(kTogglingStepListClass, near, 0);
}
// Answers the alternate list, not the list that was passed in.
RAMReference TogglingStepList_StepList(RAMReference list) {
  return Read(list, _TogglingStepList_alternateList_fixedOffset_);
}
void TogglingStepList_SetStepList(RAMReference list, RAMReference alternate) {
  Write(list, _TogglingStepList_alternateList_fixedOffset_, alternate);
}
RAMReference TogglingStepList_StepControl(RAMReference list) {
  return Read(list, _TogglingStepList_toggleControl_fixedOffset_);
}
void TogglingStepList_SetStepControl(RAMReference list, RAMReference control) {
  Write(list, _TogglingStepList_toggleControl_fixedOffset_, control);
}

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::TogglingStepListCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_StepControl.Value(), TogglingStepListCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TogglingStepList_StepControl(Ref(s)).Value(); }},
    {operation_SetStepControl.Value(), TogglingStepListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TogglingStepList_SetStepControl(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_StepList.Value(), TogglingStepListCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TogglingStepList_StepList(Ref(s)).Value(); }},
    {operation_SetStepList.Value(), TogglingStepListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TogglingStepList_SetStepList(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code indices must match those in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TogglingStepList_StepControl", TogglingStepListCode(0)},
    {"TogglingStepList_SetStepControl", TogglingStepListCode(1)},
    {"TogglingStepList_StepList", TogglingStepListCode(2)},
    {"TogglingStepList_SetStepList", TogglingStepListCode(3)},
};

}  // namespace

std::span<const SystemMethod> TogglingStepListOperations() { return kMethods; }

void EnterTogglingStepListRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
