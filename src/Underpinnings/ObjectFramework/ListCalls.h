// The few list operations the object runtime's walkers send to the
// transient lists they keep (object lists and integer lists), by their
// operation numbers. Positions count from 1.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace list_calls {

inline uint32_t Count(RAMReference list) {
  return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation));
}
inline RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}
inline void AddLast(RAMReference list, RAMReference element) {
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(element.Value()));
}
inline void RemoveAt(RAMReference list, uint32_t position) {
  ObjectMethod(list.Value(), kRemoveAtOperation, Arguments(position));
}
// The position of the element, 0 when absent.
inline uint32_t Search(RAMReference list, RAMReference element) {
  return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kSearchOperation, Arguments(element.Value())));
}
inline uint32_t IntegerAt(RAMReference list, uint32_t position) {
  return uint32_t(ObjectMethod(list.Value(), kIntegerAtOperation, Arguments(position)));
}
inline void AddIntegerLast(RAMReference list, uint32_t value) {
  ObjectMethod(list.Value(), kAddIntegerLastOperation, Arguments(value));
}
inline void ReplaceIntegerAt(RAMReference list, uint32_t position, uint32_t value) {
  ObjectMethod(list.Value(), kReplaceIntegerAtOperation, Arguments(position, value));
}

}  // namespace list_calls
