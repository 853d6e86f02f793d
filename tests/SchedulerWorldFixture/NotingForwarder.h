// For the tests of list edits that the kernel runs directly while its sends
// reach the list's own routines: a method that notes its selector and passes
// the send on to the method inherited from a given class on, to stand in an
// override in a subclass or a patch of the class itself, and the precedence
// of a subclass of a system class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"

namespace noting_forwarder {

inline constexpr CodeWord kCode = SystemCode(4247);

inline ClassNumber gForwardFrom{0};
inline std::vector<uint32_t> gForwarded;

inline ArgumentWord NoteAndForward(ArgumentWord self, const ArgumentWords& arguments, uint32_t) {
  const uint32_t selector = DispatcherRecord().operationSelector;
  gForwarded.push_back(selector);
  return InheritedObjectMethod(gForwardFrom, self, OperationNumber(selector), arguments);
}

// Enters the method as kCode; sends reach it from `from` on.
inline void Install(ClassNumber from) {
  NativeCodeTable::RegisterSystemRoutine(kCode, &NoteAndForward);
  gForwardFrom = from;
}

inline bool Reached(OperationNumber operation) {
  return std::count(gForwarded.begin(), gForwarded.end(), operation.Value()) != 0;
}

// A direct subclass of a system class: the class, then its own precedence
// as the build links it.
inline std::vector<uint32_t> SubclassPrecedence(ClassNumber systemClass) {
  std::vector<uint32_t> precedence = {systemClass.Value()};
  if (const LinkedSystemClass* linked = FindLinkedSystemClass(systemClass))
    precedence.insert(precedence.end(), linked->implementation.begin(), linked->implementation.end());
  return precedence;
}

}  // namespace noting_forwarder
