/*
 * Reads and replaces a view's shadow and its offset. Viewable_SetShadowOffset changes a temporary
 * copy and passes it to Viewable_SetShadow, which stores a copy of its own and redraws the view
 * around the change.
 */
#include "ViewSystem/ViewFramework/ViewShadows.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

constexpr uint32_t kShadowField = _Viewable_shadow_fixedOffset_;

void Tell(RAMReference view, OperationNumber operation) { ObjectMethod(view.Value(), operation); }

// Two nils are the same here, so clearing a shadow that is not there redraws nothing.
bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}

}  // namespace

RAMReference Viewable_Shadow(RAMReference self) { return ReadReferenceField(self, kShadowField); }

void Viewable_SetShadow(RAMReference self, RAMReference shadow) {
  const RAMReference old = Viewable_Shadow(self);
  if (Same(old, shadow)) return;
  // Hides the view while the old shadow still counts in its bounds; the show at the end uses the
  // new ones.
  Tell(self, operation_DirtyHide);
  // Indexical shadows are shared and stay; any other is the view's own copy and goes.
  if (!old.IsNil() && !Object_IsIndexical(old)) Object_Destroy(old);
  WriteReferenceField(self, kShadowField, Object_CopySharedNear(shadow, self));
  Tell(self, operation_BoundsChanged);
  Tell(self, operation_DirtyShow);
}

// A view without a shadow has offset 0.
int32_t Viewable_ShadowOffset(RAMReference self) {
  const RAMReference shadow = Viewable_Shadow(self);
  return shadow.IsNil() ? 0 : int32_t(ObjectMethod(shadow.Value(), operation_ShadowOffset));
}

void Viewable_SetShadowOffset(RAMReference self, int32_t offset) {
  const RAMReference shadow = Viewable_Shadow(self);
  // The stored shadow may be shared, so the offset is set on a copy; a view without a shadow gets
  // a new one.
  const RAMReference copy = shadow.IsNil() ? Object_NewTransient(kShadowClass, 0) : Object_CopyTransient(shadow);
  try {
    ObjectMethod(copy.Value(), operation_SetShadowOffset, Arguments(uint32_t(offset)));
    Viewable_SetShadow(self, copy);
  } catch (...) {
    // Viewable_SetShadow has not taken over the temporary, so it is destroyed on failure as well
    // as on success.
    Object_Destroy(copy);
    throw;
  }
  Object_Destroy(copy);
}

namespace {

using namespace graphics_routines;

// Slots must agree between kOperations and kRoutineNames: SetShadowOffset is slot 3, code 15833,
// in both.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15830 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetShadow.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetShadow(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ShadowOffset.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Viewable_ShadowOffset(Ref(s))); }},
    {operation_SetShadowOffset.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetShadowOffset(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_SetShadow", Code(1)},
    {"Viewable_ShadowOffset", Code(2)},
    {"Viewable_SetShadowOffset", Code(3)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewShadowOperations() { return kOperations; }

void EnterViewShadowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
