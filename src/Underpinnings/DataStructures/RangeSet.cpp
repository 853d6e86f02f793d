#include "Underpinnings/DataStructures/RangeSet.h"

namespace {

struct MemberWalk {
  RangeSet::RangeFunction function;
  void* parameters;
};

uint8_t PassMembers(uint32_t begin, uint32_t end, uint32_t, void* parameters) {
  auto* walk = static_cast<MemberWalk*>(parameters);
  return walk->function(begin, end, walk->parameters);
}

}  // namespace

bool RangeSet::AddRange(uint32_t begin, uint32_t count) { return RangeMap::AddRange(begin, count, 1); }

bool RangeSet::AddSingleElement(uint32_t x) { return RangeMap::AddRange(x, 1, 1); }

bool RangeSet::EachRangeIn(uint32_t begin, uint32_t end, RangeFunction inFunction,
                           void* inParameters, RangeFunction outFunction,
                           void* outParameters) const {
  MemberWalk walk{inFunction, inParameters};
  return RangeMap::EachRangeIn(begin, end, inFunction ? PassMembers : nullptr, &walk, outFunction,
                               outParameters);
}

bool RangeSet::EachRange(RangeFunction inFunction, void* inParameters, RangeFunction outFunction,
                         void* outParameters) const {
  return EachRangeIn(0, 0xFFFFFFFF, inFunction, inParameters, outFunction, outParameters);
}

bool RangeSet::FindEmptyRange(uint32_t low, uint32_t high, uint32_t count, uint8_t alignmentPower,
                              uint32_t& start) const {
  if (count == 0) return false;
  uint32_t mask = alignmentPower >= 32 ? 0xFFFFFFFF : (uint32_t(1) << alignmentPower) - 1;
  const Node* n = findNodeAtOrBelow(high);
  uint32_t top = high;
  for (;;) {
    if (top < low) return false;
    // Above a run that ends at the last number there is no gap.
    if (!n || n->value.srcEnd != 0xFFFFFFFF) {
      uint32_t candidate = n ? n->value.srcEnd + 1 : 0;
      if (candidate < low) candidate = low;
      uint32_t aligned = (candidate + mask) & ~mask;
      bool rejected = (aligned == 0 && candidate != 0) || aligned > top;
      if (!rejected && top - aligned > count - 1) {
        start = aligned;
        return true;
      }
    }
    if (!n || n->value.srcBegin == 0) return false;
    top = n->value.srcBegin - 1;
    n = n->previousNode();
  }
}
