// A sparse map over the 32-bit unsigned numbers that keeps runs of
// consecutive numbers with one value as single entries.
//
// Runs are disjoint, ascending and never touch a neighbour of the same value
// (changes merge them). Copies share the runs until one of them changes
// (see ConcreteMultiTree). A one-entry cache remembers the last looked-up
// stretch, a whole run or a whole gap, so that lookups of neighbouring
// numbers need no tree search; lookups of a const map refill it.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/MultiTree.h"
#include "Underpinnings/DataStructures/RangeValue.h"

enum CacheState : uint8_t { csNone = 0, csMapped = 1, csUnmapped = 2 };

class RangeMap : protected MultiTree<RangeValue> {
 public:
  using Node = TreeNode<RangeValue>;
  // Walk callbacks answer non-zero to go on.
  using MappedFunction = uint8_t (*)(uint32_t begin, uint32_t end, uint32_t value,
                                     void* parameters);
  using UnmappedFunction = uint8_t (*)(uint32_t begin, uint32_t end, void* parameters);

  RangeMap();
  RangeMap(const RangeMap& other);
  RangeMap& operator=(const RangeMap& other);

  // Whether x is mapped; the value is written only when it is.
  bool Map(uint32_t x, uint32_t& value) const;
  bool uncachedMap(uint32_t x, uint32_t& value) const;

  // Map every number of the range to the value, replacing what was there;
  // true when some number of the range was mapped before. A run given by
  // begin and count covers begin ... begin + count - 1; count 0 does nothing.
  bool AddRangeMinMax(uint32_t begin, uint32_t end, uint32_t value);
  bool AddRange(uint32_t begin, uint32_t count, uint32_t value);
  bool AddSingleElement(uint32_t x, uint32_t value);
  // Unmaps the numbers; true when any was mapped.
  bool RemoveRange(uint32_t begin, uint32_t count);

  bool TestRange(uint32_t begin, uint32_t count) const;
  bool TestElement(uint32_t x) const;
  // Whether x is mapped, and the widest stretch around x mapped by one run
  // or lying in one gap. The value is written only when x is mapped.
  bool EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end, uint32_t& value) const;

  // Walks begin ... end in ascending order, calling mapped for each run piece
  // and unmapped for each gap piece, both clipped to begin ... end; either
  // may be null. False when a callback stopped the walk.
  bool EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped, void* mappedParameters,
                   UnmappedFunction unmapped, void* unmappedParameters) const;
  bool EachRange(MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                 void* unmappedParameters) const;

  // Adds the other map's runs; the other's values win where both map a number.
  void Merge(const RangeMap& other);

  void clear();
  bool validate() const;

  bool empty() const { return MultiTree::empty(); }
  uint32_t nTreeNodes() const { return MultiTree::nTreeNodes(); }
  bool isExclusive() const { return MultiTree::isExclusive(); }
  bool isSharedWith(const RangeMap& other) const { return MultiTree::isSharedWith(other); }
  // The runs in ascending order, for reading.
  const Node* firstNode() const { return MultiTree::firstNode(); }
  const Node* lastNode() const { return MultiTree::lastNode(); }

 protected:
  Node* newNode(uint32_t begin, uint32_t end, uint32_t value);
  // The run with the greatest srcBegin <= x.
  Node* findNodeAtOrBelow(uint32_t x) const;
  // The removal step of AddRangeMinMax and RemoveRange, on an exclusive
  // tree; n is findNodeAtOrBelow(begin). True when anything was erased.
  bool rawEraseRange(Node* n, uint32_t begin, uint32_t end);
  // Whether a run overlaps begin ... end, given n = findNodeAtOrBelow(begin).
  bool overlaps(const Node* n, uint32_t begin, uint32_t end) const;
  // The last number of a range given by begin and count (count > 0).
  static uint32_t rangeEnd(uint32_t begin, uint32_t count);

  mutable CacheState cacheState = csNone;
  mutable uint32_t cacheBegin = 0;
  mutable uint32_t cacheEnd = 0;
  mutable uint32_t cacheValue = 0;
};
