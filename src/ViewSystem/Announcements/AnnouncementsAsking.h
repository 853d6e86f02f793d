// How the announcements ask things of objects whose classes live in other
// libraries (windows, stamps, the carousel, sounds): by operation number,
// tolerant of nil and of references whose object is gone.
#pragma once

#include <cstdint>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"

namespace announcements_asking {

inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The same object, whichever of its references each is.
inline bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
inline bool Is(RAMReference object, ClassNumber classNumber) {
  return Exists(object) && Object_Implements(object, classNumber);
}
// Nothing is sent to nil or to an object that is gone: the answer is 0.
inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return 0;
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// A Boolean answer (its low byte).
inline bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Send(object, operation, arguments) & 0xFF) != 0;
}
inline RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Send(object, operation, arguments));
}
// A view's subviews, counted from 1.
inline uint32_t ViewCount(RAMReference view) { return Send(view, kCountOperation); }
inline RAMReference ViewAt(RAMReference view, uint32_t index) { return Ask(view, kAtOperation, Arguments(index)); }
inline void PlaySound(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}

}  // namespace announcements_asking
