// A set of 32-bit unsigned numbers: a range map in which every run has the value 1.
#pragma once

#include "Underpinnings/DataStructures/RangeMap.h"

class RangeSet : protected RangeMap {
 public:
  // Walk callbacks answer non-zero to go on.
  using RangeFunction = uint8_t (*)(uint32_t begin, uint32_t end, void* parameters);

  // True when some number of the range was a member before.
  bool AddRange(uint32_t begin, uint32_t count);
  bool AddSingleElement(uint32_t x);

  // Calls inFunction for member runs and outFunction for gaps, clipped to
  // begin ... end, in ascending order; either may be null.
  bool EachRangeIn(uint32_t begin, uint32_t end, RangeFunction inFunction, void* inParameters,
                   RangeFunction outFunction, void* outParameters) const;
  bool EachRange(RangeFunction inFunction, void* inParameters, RangeFunction outFunction,
                 void* outParameters) const;

  // Looks down from high for the first stretch of non-members that holds
  // count + 1 numbers from its lowest number aligned to 2^alignmentPower, and
  // stores that aligned number in start. The set is not changed; false when
  // nothing between low and high fits, or count is 0.
  bool FindEmptyRange(uint32_t low, uint32_t high, uint32_t count, uint8_t alignmentPower,
                      uint32_t& start) const;

  void Merge(const RangeSet& other) { RangeMap::Merge(other); }

  using RangeMap::clear;
  using RangeMap::empty;
  using RangeMap::isExclusive;
  using RangeMap::nTreeNodes;
  using RangeMap::RemoveRange;
  using RangeMap::TestElement;
  using RangeMap::TestRange;
  using RangeMap::validate;
  bool isSharedWith(const RangeSet& other) const { return RangeMap::isSharedWith(other); }
};
