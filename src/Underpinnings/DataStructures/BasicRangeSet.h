// A set of 32-bit unsigned numbers over a node store: a range map in which
// every run has the value 1 (see BasicRangeMap.h for the store).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/BasicRangeMap.h"

template <class Nodes>
class BasicRangeSet : protected BasicRangeMap<Nodes> {
  using Base = BasicRangeMap<Nodes>;
  using NodeRef = typename Base::NodeRef;

 public:
  // Walk callbacks answer non-zero to go on.
  using RangeFunction = uint8_t (*)(uint32_t begin, uint32_t end, void* parameters);

  using Base::Base;

  // True when some number of the range was a member before.
  bool AddRange(uint32_t begin, uint32_t count) { return Base::AddRange(begin, count, 1); }
  bool AddSingleElement(uint32_t x) { return Base::AddRange(x, 1, 1); }

  // Calls inFunction for member runs and outFunction for gaps, clipped to
  // begin ... end, in ascending order; either may be null.
  bool EachRangeIn(uint32_t begin, uint32_t end, RangeFunction inFunction, void* inParameters,
                   RangeFunction outFunction, void* outParameters) const;
  bool EachRange(RangeFunction inFunction, void* inParameters, RangeFunction outFunction,
                 void* outParameters) const {
    return EachRangeIn(0, Base::kLastNumber, inFunction, inParameters, outFunction, outParameters);
  }

  // Looks down from high for the first stretch of non-members that holds
  // count + 1 numbers from its lowest number aligned to 2^alignmentPower, and
  // stores that aligned number in start. The set is not changed; false when
  // nothing between low and high fits, or count is 0.
  bool FindEmptyRange(uint32_t low, uint32_t high, uint32_t count, uint8_t alignmentPower,
                      uint32_t& start) const;

  void Merge(const BasicRangeSet& other) { Base::Merge(other); }

  using Base::clear;
  using Base::empty;
  using Base::nTreeNodes;
  using Base::RemoveRange;
  using Base::TestElement;
  using Base::TestRange;
  using Base::validate;

 private:
  // A member walk handed to the map's walk, which passes the value 1 too.
  struct MemberWalk {
    RangeFunction function;
    void* parameters;
    static uint8_t Pass(uint32_t begin, uint32_t end, uint32_t, void* walk) {
      auto* self = static_cast<MemberWalk*>(walk);
      return self->function(begin, end, self->parameters);
    }
  };
};

template <class Nodes>
bool BasicRangeSet<Nodes>::EachRangeIn(uint32_t begin, uint32_t end, RangeFunction inFunction, void* inParameters,
                                       RangeFunction outFunction, void* outParameters) const {
  MemberWalk walk{inFunction, inParameters};
  return Base::EachRangeIn(begin, end, inFunction ? &MemberWalk::Pass : nullptr, &walk, outFunction,
                           outParameters);
}

template <class Nodes>
bool BasicRangeSet<Nodes>::FindEmptyRange(uint32_t low, uint32_t high, uint32_t count, uint8_t alignmentPower,
                                          uint32_t& start) const {
  if (count == 0) return false;
  uint32_t mask = alignmentPower >= 32 ? 0xFFFFFFFF : (uint32_t(1) << alignmentPower) - 1;
  NodeRef n = this->findNodeAtOrBelow(high);
  uint32_t top = high;
  for (;;) {
    if (top < low) return false;
    // Above a run that ends at the last number there is no gap.
    if (!n || Nodes::RunEnd(n) != Base::kLastNumber) {
      uint32_t candidate = n ? Nodes::RunEnd(n) + 1 : 0;
      if (candidate < low) candidate = low;
      uint32_t aligned = (candidate + mask) & ~mask;
      bool rejected = (aligned == 0 && candidate != 0) || aligned > top;
      if (!rejected && top - aligned > count - 1) {
        start = aligned;
        return true;
      }
    }
    if (!n || Nodes::RunBegin(n) == 0) return false;
    top = Nodes::RunBegin(n) - 1;
    n = Nodes::PreviousRun(n);
  }
}
