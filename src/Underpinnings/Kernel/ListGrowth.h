// A list grown one index at a time, as the hash tables grow their lists:
// Count, then SetCount when the list is shorter. SetCount resizes through
// SetObjectSize, which sends SetObjectSizeInCluster to the list's cluster.
// While all of these reach the list's and the cluster's own routines
// (KnownSends.h) and the list is in RAM without a hitch, the routines run
// directly, and what each would read again (the count, the fixed size,
// the list mark, the object's cluster) is read once.
//
// Each grower keeps its own check, so two lists of different classes
// grown in turn do not take each other's place.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace list_growth_detail {
inline constexpr KnownSend kListSends[] = {
    {kCountOperation, SystemRoutineCode::FixedListCode(0)},
    {kSetCountOperation, SystemRoutineCode::FixedListCode(1)},
    {kSetObjectSizeOperation, SystemRoutineCode::kObject_SetObjectSize},
};
}  // namespace list_growth_detail

class ListGrowth {
 public:
  constexpr ListGrowth() : sends_(list_growth_detail::kListSends) {}

  // Grows the list to `count` elements when it has fewer; answers the
  // count it had.
  uint32_t GrowTo(RAMReference list, uint32_t count);
  // Grows the list by one element; answers its new count.
  uint32_t GrowByOne(RAMReference list);

 private:
  bool ReadPlain(RAMReference list, PlainList& plain);

  KnownSends sends_;
};
