// What the kernel's list classes share: sending operations to a list
// through the dispatcher (so that every override is honoured), reading the
// words of a routine's arguments, and entering a table of routines.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ClassList.h"  // kCountOperation
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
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

// Arguments of routines.
using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
inline uint32_t W(ArgumentWord word) { return uint32_t(word); }

struct Routine {
  CodeWord code;
  NativeRoutine routine;
};
inline void Register(std::span<const Routine> routines) {
  for (const Routine& entry : routines) NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
}

}  // namespace list_support
