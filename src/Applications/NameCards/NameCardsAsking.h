// The small sends the name cards' classes make of the objects they work
// with: an answer as a word or as an object, and whether an object exists.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace name_cards_asking {

inline uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
inline RAMReference AskObject(RAMReference receiver, OperationNumber operation,
                              const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Ask(receiver, operation, arguments));
}
inline bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

}  // namespace name_cards_asking
