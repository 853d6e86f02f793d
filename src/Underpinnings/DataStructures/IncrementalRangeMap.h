// The host's incremental range map: BasicIncrementalRangeMap over shared
// host nodes.
#pragma once

#include "Underpinnings/DataStructures/BasicIncrementalRangeMap.h"
#include "Underpinnings/DataStructures/SharedRangeNodes.h"

extern template class BasicRangeMap<SharedIncrementalRangeNodes>;
extern template class BasicIncrementalRangeMap<SharedIncrementalRangeNodes>;

class IncrementalRangeMap : public BasicIncrementalRangeMap<SharedIncrementalRangeNodes> {
 public:
  explicit IncrementalRangeMap(bool zeroUnmapped = false) : BasicIncrementalRangeMap(zeroUnmapped) {}

  bool isExclusive() const { return RunsExclusive(); }
  bool isSharedWith(const IncrementalRangeMap& other) const { return SharesRunsWith(other); }
};
