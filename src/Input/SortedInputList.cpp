/*
 * Orders inputs by dispatching StartTime to both and comparing the answers, and creates the
 * transient list.
 */
#include "Input/SortedInputList.h"

#include "Input/Input.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

int16_t SortedInputList_CompareItems(RAMReference item1, RAMReference item2) {
  uint32_t a = uint32_t(ObjectMethod(item1.Value(), kStartTimeOperation));
  uint32_t b = uint32_t(ObjectMethod(item2.Value(), kStartTimeOperation));
  // The unsigned subtraction wraps: a = 5 and b = 0xFFFFFFFB give 10, so a counts as later. This
  // holds for times less than 2^31 apart.
  int32_t difference = int32_t(a - b);
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

RAMReference NewSortedInputList() { return Object_NewTransient(kSortedInputListClass, 0); }
