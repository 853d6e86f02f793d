// How the window classes ask things of objects whose classes they do not
// know: by operation number, nil- and dead-reference tolerant where a
// question about identity or class is asked.
#pragma once

#include <cstdint>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Utilities/Geometry.h"

namespace windows_asking {

using send_forms::Exists;
// The same object, whichever of its references each is.
inline bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
inline bool Is(RAMReference object, ClassNumber classNumber) {
  return Exists(object) && Object_Implements(object, classNumber);
}
inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// A Boolean answer (its low byte).
inline bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Send(object, operation, arguments) & 0xFF) != 0;
}
inline RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Send(object, operation, arguments));
}
inline uint32_t InheritedFrom(ClassNumber classNumber, RAMReference self, OperationNumber operation,
                              const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(classNumber, self.Value(), operation, arguments));
}
// A box or a dot the operation fills in.
inline Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}
inline Dot DotOf(RAMReference object, OperationNumber operation) {
  Dot dot{};
  Send(object, operation, Arguments(HostWord(&dot)));
  return dot;
}
inline bool Inside(const Box& box, const Dot& dot) {
  return dot.h >= box.left && dot.h < box.right && dot.v >= box.top && dot.v < box.bottom;
}
inline void PlaySound(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}
inline void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

}  // namespace windows_asking
