// What the world clock's classes ask of the objects around them: whether an
// object is there, an operation sent with its answer as a word or an
// object, a box asked of a view, and an image drawn at a dot.
#pragma once

#include <cstdint>

#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Utilities/Geometry.h"

namespace clock_asking {

using send_forms::Exists;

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

inline void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) Send(image, kDrawImageOperation, Arguments(HostWord(&at)));
}

}  // namespace clock_asking
