// What the calculator's classes ask of the objects around them: whether an
// object is there, an operation sent with its answer as a word or an
// object, a box asked of a view, a view's text as characters, and the honk
// that refuses a key.
#pragma once

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"

#include "SystemNumbers.h"

namespace calculator_asking {

inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
inline RAMReference SendForObject(RAMReference object, OperationNumber operation,
                                  const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Send(object, operation, arguments));
}

inline Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}
inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }
inline void SetContentBoxOf(RAMReference view, const Box& box) {
  Send(view, operation_SetContentBox, Arguments(HostWord(&box)));
}

// The characters of any text holder (a text or a text view).
inline std::u16string CharactersOf(RAMReference holder) {
  std::u16string characters;
  if (!Exists(holder)) return characters;
  const uint32_t length = HasText_TextLength(holder);
  characters.reserve(length);
  for (uint32_t i = 0; i < length; ++i) characters.push_back(CharacterAfter(holder, i));
  return characters;
}

inline void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

}  // namespace calculator_asking
