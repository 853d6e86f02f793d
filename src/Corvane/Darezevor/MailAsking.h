// How the message classes and the message card ask things of the objects
// they hold (lists, contacts, choices, cards): by operation number, tolerant
// of nil and of references whose object is gone. A list that is no object
// list reads as empty.
#pragma once

#include <cstdint>

#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"

namespace mail_asking {

using send_forms::Exists;
inline bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
inline bool Is(RAMReference object, ClassNumber classNumber) {
  return Exists(object) && Object_Implements(object, classNumber);
}
inline uint32_t AskWord(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return 0;
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
inline RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(AskWord(object, operation, arguments));
}
using send_forms::Yes;
inline bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Yes(AskWord(object, operation, arguments));
}
inline void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}

inline bool IsList(RAMReference object) { return Is(object, kObjectListClass); }
inline uint32_t Count(RAMReference list) { return IsList(list) ? AskWord(list, operation_Count) : 0; }
// Element n, nil outside 1 to the count.
inline RAMReference At(RAMReference list, uint32_t n) {
  return n >= 1 && n <= Count(list) ? Ask(list, operation_At, Arguments(n)) : nilObject;
}
inline void AddLast(RAMReference list, RAMReference object) { AskWord(list, operation_AddLast, Arguments(object.Value())); }
inline void AddFirst(RAMReference list, RAMReference object) { AskWord(list, operation_AddFirst, Arguments(object.Value())); }
// Inserts at position n (1 to the count + 1).
inline void AddAt(RAMReference list, uint32_t n, RAMReference object) {
  AskWord(list, operation_AddAt, Arguments(n, object.Value()));
}
inline void RemoveAt(RAMReference list, uint32_t n) {
  if (n >= 1 && n <= Count(list)) AskWord(list, operation_RemoveAt, Arguments(n));
}
inline void ReplaceAt(RAMReference list, uint32_t n, RAMReference object) {
  if (n >= 1 && n <= Count(list)) AskWord(list, operation_ReplaceAt, Arguments(n, object.Value()));
}
inline uint32_t FindAfter(RAMReference list, RAMReference object, uint32_t after) {
  return IsList(list) ? AskWord(list, operation_FindAfter, Arguments(object.Value(), after)) : 0;
}
// A new, empty owning list near the object.
inline RAMReference NewListNear(RAMReference near) { return Object_NewNear(kObjectListClass, near, 0); }

}  // namespace mail_asking
