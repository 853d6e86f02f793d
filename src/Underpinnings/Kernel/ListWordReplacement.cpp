#include "Underpinnings/Kernel/ListWordReplacement.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

bool ListWordReplacement::Replace(RAMReference list, uint32_t index, uint32_t word) {
  uint32_t stride = 0;
  ListInPlace found;
  // The stride is taken from the cache only: asking it could reach code
  // that moves the block found after it.
  if (index == 0 || !sends_.Hold(list) || !FixedListKnownStride(list, stride) || stride != 4 ||
      !FixedListReadInPlace(list, found) || index > found.count)
    return false;
  Object_BeginModifyFound(found.fields);
  Board::Store32(found.Elements() + 4 * (index - 1), word);
  Object_EndModifyFound(found.fields);
  return true;
}
