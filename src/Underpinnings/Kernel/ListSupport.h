// What the kernel's list classes share: sending operations to a list
// through the dispatcher (so that every override is honoured), reading the
// words of a routine's arguments, and entering a table of routines (the
// last two from NativeRoutineTable.h).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ClassList.h"  // kCountOperation
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace list_support {

inline constexpr OperationNumber kAtOperationNumber{0xe};

inline uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}
inline RAMReference SendForObject(RAMReference self, OperationNumber operation,
                                  const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(self, operation, arguments));
}
inline uint32_t CountOf(RAMReference self) { return Send(self, kCountOperation); }
inline RAMReference AtOf(RAMReference self, uint32_t index) {
  return SendForObject(self, kAtOperationNumber, Arguments(index));
}
// A boolean answer: its low byte.
inline bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

// Arguments of routines and tables of routines.
using namespace native_routine_table;

}  // namespace list_support
