// The short forms the system's native routines send and ask with: an
// operation sent with plain argument words, its answer as a word or as a
// reference, and whether a reference names a live object.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace send_forms {

template <class... Values>
inline uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(ArgumentWord(values)...)));
}
template <class... Values>
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// A Boolean answer: its low byte.
inline bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

}  // namespace send_forms
