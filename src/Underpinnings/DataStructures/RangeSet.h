// The host's range set: BasicRangeSet over shared host nodes.
#pragma once

#include "Underpinnings/DataStructures/BasicRangeSet.h"
#include "Underpinnings/DataStructures/SharedRangeNodes.h"

extern template class BasicRangeMap<SharedRangeNodes>;
extern template class BasicRangeSet<SharedRangeNodes>;

class RangeSet : public BasicRangeSet<SharedRangeNodes> {
 public:
  bool isExclusive() const { return RunsExclusive(); }
  bool isSharedWith(const RangeSet& other) const { return SharesRunsWith(other); }
};
