#include "Underpinnings/Kernel/ListWordReplacement.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

// Inline in both forms of Replace: each runs on every addition to a table.
[[gnu::always_inline]] inline bool ListWordReplacement::Known(RAMReference list, uint32_t index) {
  uint32_t stride = 0;
  return index != 0 && sends_.Hold(list) && FixedListKnownStride(list, stride) && stride == 4;
}

[[gnu::always_inline]] inline bool ListWordReplacement::Store(const ListInPlace& found, uint32_t index, uint32_t word) {
  if (index > found.count) return false;
  Object_BeginModifyFound(found.fields);
  Board::Store32(found.Elements() + 4 * (index - 1), word);
  Object_EndModifyFound(found.fields);
  return true;
}

bool ListWordReplacement::Replace(RAMReference list, uint32_t index, uint32_t word) {
  ListInPlace found;
  return Known(list, index) && FixedListReadInPlace(list, found) && Store(found, index, word);
}

bool ListWordReplacement::Replace(const ListInPlace& found, uint32_t index, uint32_t word) {
  return Known(found.list, index) && Store(found, index, word);
}
