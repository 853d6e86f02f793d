// The host's range map: BasicRangeMap over shared host nodes. Copies share
// the runs until one of them changes (see ConcreteMultiTree), so maps pass by
// value cheaply.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/BasicRangeMap.h"
#include "Underpinnings/DataStructures/SharedRangeNodes.h"

extern template class BasicRangeMap<SharedRangeNodes>;

class RangeMap : public BasicRangeMap<SharedRangeNodes> {
 public:
  using Node = SharedRangeNodes::Node;

  bool isExclusive() const { return RunsExclusive(); }
  bool isSharedWith(const RangeMap& other) const { return SharesRunsWith(other); }
  // The runs in ascending order, for reading.
  const Node* firstNode() const { return FirstRun(); }
  const Node* lastNode() const { return LastRun(); }
};
