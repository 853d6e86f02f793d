// A range map in which each run maps by a constant offset: number x of a run
// maps to x + offset, so one entry renumbers a whole run. Numbers outside
// every run map to themselves, or to 0 when the map zeroes unmapped numbers.
// A run stores its offset (target - source, modulo 2^32) as its value.
#pragma once

#include "Underpinnings/DataStructures/RangeMap.h"

class IncrementalRangeMap : protected RangeMap {
 public:
  explicit IncrementalRangeMap(bool zeroUnmapped = false);

  // Allowed on an empty map only.
  void ZeroUnmapped(bool flag);
  bool zeroesUnmapped() const { return zeroUnmapped != 0; }

  // Maps source ... source + count - 1 to target ... target + count - 1;
  // true when some number of the range was mapped before.
  bool AddRange(uint32_t source, uint32_t count, uint32_t target);
  bool AddSingleElement(uint32_t source, uint32_t target);
  uint32_t Map(uint32_t x) const;
  // As for RangeMap; when x is mapped, target is x's own image.
  bool EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end, uint32_t& target) const;
  // As for RangeMap, but the mapped callback receives the image of each
  // piece's first number in place of the stored offset.
  bool EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped, void* mappedParameters,
                   UnmappedFunction unmapped, void* unmappedParameters) const;
  bool EachRange(MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                 void* unmappedParameters) const;
  bool MapIsIdentity() const;

  void Merge(const IncrementalRangeMap& other) { RangeMap::Merge(other); }

  using RangeMap::clear;
  using RangeMap::empty;
  using RangeMap::isExclusive;
  using RangeMap::MappedFunction;
  using RangeMap::nTreeNodes;
  using RangeMap::RemoveRange;
  using RangeMap::TestElement;
  using RangeMap::TestRange;
  using RangeMap::UnmappedFunction;
  using RangeMap::validate;
  bool isSharedWith(const IncrementalRangeMap& other) const {
    return RangeMap::isSharedWith(other);
  }

 private:
  uint8_t zeroUnmapped;
};
