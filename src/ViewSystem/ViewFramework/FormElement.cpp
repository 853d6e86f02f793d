#include "ViewSystem/ViewFramework/FormElement.h"

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "FormElement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kFormElementClass == FormElement_);

namespace {

// Whether a view says it is a form element, and the form's element list.
constexpr OperationNumber kIsFormElementOperation{0xfae};
constexpr OperationNumber kFormElementListOperation{0x71b};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The nearest superview of the view that is a form. The walk is bounded,
// so that a damaged tree that loops ends.
RAMReference EnclosingForm(RAMReference view) {
  constexpr uint32_t kDeepestTree = 1000;
  RAMReference container = Viewable_Superview(view);
  for (uint32_t depth = 0; Exists(container) && depth < kDeepestTree; ++depth) {
    if (Object_Implements(container, kFormClass)) return container;
    container = Viewable_Superview(container);
  }
  return nilObject;
}

}  // namespace

RAMReference OwningForm(RAMReference view) {
  if (!Exists(view) || !Object_Implements(view, kFormElementClass)) return nilObject;
  if ((ObjectMethod(view.Value(), kIsFormElementOperation) & 0xFF) == 0) return nilObject;
  const RAMReference form = EnclosingForm(view);
  if (form.IsNil()) return nilObject;
  const RAMReference elements(uint32_t(ObjectMethod(form.Value(), kFormElementListOperation)));
  if (!Exists(elements)) return nilObject;
  return ObjectMethod(elements.Value(), kSearchOperation, Arguments(view.Value())) != 0 ? form : nilObject;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15690 + slot); }

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_OwningForm.Value(), Code(0),
     [](ArgumentWord view, A, uint32_t) -> ArgumentWord { return OwningForm(Ref(view)).Value(); }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"FormElement_OwningForm", Code(0)},
};

}  // namespace

std::span<const GraphicsRoutine> FormElementIntrinsics() { return kIntrinsics; }

void EnterFormElementRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
