// What the list views ask of the objects they show: whether an object is
// there, an operation sent with its answer as a word or a boolean, and a
// list's count, elements and the index of an element by identity.
#pragma once

#include <cstdint>

#include "SystemNumbers.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SendForms.h"

namespace list_views {

using send_forms::Exists;
inline ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
inline uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(Send(object, operation, arguments));
}
inline bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
inline uint32_t CountOf(RAMReference list) { return Exists(list) ? Ask(list, operation_Count) : 0; }
// Element i of the list, nil outside 1 ... count.
inline RAMReference ElementAt(RAMReference list, uint32_t index) {
  if (index == 0 || index > CountOf(list)) return nilObject;
  return RAMReference(Ask(list, operation_At, Arguments(index)));
}
// The index of the element in the list by direct identity; 0 when absent
// or nil.
inline uint32_t IndexOf(RAMReference list, RAMReference element) {
  const RAMReference wanted = Object_DirectID(element);
  if (wanted.IsNil()) return 0;
  const uint32_t n = CountOf(list);
  for (uint32_t i = 1; i <= n; ++i)
    if (Object_DirectID(ElementAt(list, i)) == wanted) return i;
  return 0;
}
inline void EmptyList(RAMReference list) {
  if (Exists(list)) Send(list, operation_SetCount, Arguments(0u));
}

}  // namespace list_views
