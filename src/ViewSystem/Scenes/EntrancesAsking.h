// How the entrance classes ask things of the objects they lead to and the
// places they sit in: by operation number, tolerant of nil and of
// references to objects that are gone.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace entrances_asking {

using send_forms::Exists;
// The same object, whichever of its references each is.
inline bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
inline bool Is(RAMReference object, ClassNumber classNumber) {
  return Exists(object) && Object_Implements(object, classNumber);
}
inline RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
inline bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments).Value() & 0xFF) != 0;
}
inline Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Ask(view, operation, Arguments(HostWord(&box)));
  return box;
}
inline Dot DotOf(RAMReference view, OperationNumber operation) {
  Dot dot{};
  Ask(view, operation, Arguments(HostWord(&dot)));
  return dot;
}

// The nearest view above the view that is of the class (a window, a
// scene), by direct ID; nil when there is none. The climb is bounded, so a
// damaged tree that loops ends.
inline RAMReference Enclosing(RAMReference view, ClassNumber classNumber) {
  constexpr uint32_t kLongestClimb = 64;
  RAMReference v = Exists(view) ? Viewable_Superview(view) : nilObject;
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, classNumber)) return Object_DirectID(v);
    v = Viewable_Superview(v);
  }
  return nilObject;
}

}  // namespace entrances_asking
