// What the drawing classes' code asks of objects: whether a reference is a
// live object, an operation's answer, a box an operation fills in, the
// tool gadget, and the routines of operations that answer a constant.
#pragma once

#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Utilities/Geometry.h"

namespace drawing_calls {

using send_forms::Exists;
inline uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
inline Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Ask(view, operation, Arguments(HostWord(&box)));
  return box;
}

// The tool gadget, the scenes' indexical, found by its name.
inline RAMReference ToolGadget() {
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string_view(indexical.name) == "iToolGadget") return *indexical.global;
  return nilObject;
}

inline ArgumentWord Yes(ArgumentWord, native_routine_table::A, uint32_t) { return 1; }
inline ArgumentWord No(ArgumentWord, native_routine_table::A, uint32_t) { return 0; }

}  // namespace drawing_calls
