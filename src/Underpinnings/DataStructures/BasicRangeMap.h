// A sparse map over the 32-bit unsigned numbers that keeps runs of
// consecutive numbers with one value as single entries, over a node store
// that decides where the runs and the map's record live.
//
// Runs are disjoint, ascending and never touch a neighbour of the same value
// (changes merge them). A one-entry cache remembers the last looked-up
// stretch, a whole run or a whole gap, so that lookups of neighbouring
// numbers need no tree search; lookups of a const map refill it.
//
// Every node a change needs is taken before the change begins, so a change
// that runs out of memory leaves the map as it was.
//
// The node store (Nodes) gives the map everything it touches:
//   NodeRef                         how a run is reached: null when
//                                   value-initialised, tests as a bool, ==
//   RootRun() FirstRun()            of the map (null when empty)
//   NextRun(n) PreviousRun(n) ChildRun(n, side)        static
//   RunBegin(n) RunEnd(n) RunValue(n)                  static
//   SetRunBegin(n, x) SetRunEnd(n, x)                  static
//   NewRun(begin, end, value)       a run outside the tree; fails (throws)
//                                   when there is no memory
//   FreeRun(n)                      gives back a run outside the tree
//   FreeRunIfFails(n, work)         runs the work; should it fail, frees n first
//   AddRun(n, neighbour, side)      links n in beside the neighbour (as
//                                   AbstractTree::addNode)
//   RemoveRun(n)                    unlinks n and frees it
//   MakeExclusive(n)                the map's own copy of n before a change
//                                   (n itself where runs are never shared)
//   ClearRuns() NoRuns() RunCount() ValidTree()
//   ShareRunsOf(other)              makes this empty map use the other's runs
//                                   without copying them; false where it cannot
//   SharesRunsWith(other)
//   LoadCache() StoreCache(cache) ForgetCache()        all const
//
// The members are defined below the class, so that a program can build one
// store's map in one place (extern template) and call it from everywhere.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/RangeValue.h"
#include "Underpinnings/DataStructures/TreeSide.h"

template <class Nodes>
class BasicRangeMap : protected Nodes {
 public:
  using NodeRef = typename Nodes::NodeRef;
  // Walk callbacks answer non-zero to go on.
  using MappedFunction = uint8_t (*)(uint32_t begin, uint32_t end, uint32_t value, void* parameters);
  using UnmappedFunction = uint8_t (*)(uint32_t begin, uint32_t end, void* parameters);

  using Nodes::Nodes;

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

  // Adds the other map's runs; the other's values win where both map a
  // number. An empty map takes the other's runs as they are (sharing them
  // where the store can).
  void Merge(const BasicRangeMap& other);

  void clear();
  bool validate() const;
  bool empty() const { return this->NoRuns(); }
  uint32_t nTreeNodes() const { return this->RunCount(); }

 protected:
  static constexpr uint32_t kLastNumber = 0xFFFFFFFF;

  // The run with the greatest srcBegin <= x.
  NodeRef findNodeAtOrBelow(uint32_t x) const;
  // Whether run n holds begin ... end with numbers left on both sides, so
  // that changing the range splits it.
  static bool holdsInside(NodeRef n, uint32_t begin, uint32_t end) {
    return n && Nodes::RunBegin(n) < begin && Nodes::RunEnd(n) > end;
  }
  // The removal step of AddRangeMinMax and RemoveRange, on an exclusive
  // tree; n is findNodeAtOrBelow(begin) and does not hold the range inside,
  // so nothing is split and no memory is needed. True when anything was
  // erased.
  bool rawEraseRange(NodeRef n, uint32_t begin, uint32_t end);
  // Whether a run overlaps begin ... end, given n = findNodeAtOrBelow(begin).
  bool overlaps(NodeRef n, uint32_t begin, uint32_t end) const;
  // The last number of a range given by begin and count (count > 0).
  static uint32_t rangeEnd(uint32_t begin, uint32_t count);

 private:
  static bool touchesAbove(NodeRef run, uint32_t end, uint32_t value) {
    return run && Nodes::RunValue(run) == value && end != kLastNumber && Nodes::RunBegin(run) == end + 1;
  }
  static bool touchesBelow(NodeRef run, uint32_t begin, uint32_t value) {
    return run && Nodes::RunValue(run) == value && begin != 0 && Nodes::RunEnd(run) == begin - 1;
  }
  // Whether begin ... end, once erased, joins the run below or above it, so
  // that AddRangeMinMax needs no new node. n is findNodeAtOrBelow(begin) in
  // an exclusive tree and does not hold the range inside.
  bool joinsNeighbour(NodeRef n, uint32_t begin, uint32_t end, uint32_t value) const;
  // AddRangeMinMax of a range inside run n of another value.
  bool splitAround(NodeRef n, uint32_t begin, uint32_t end, uint32_t value);
};

template <class Nodes>
bool BasicRangeMap<Nodes>::Map(uint32_t x, uint32_t& value) const {
  RangeCache cache = this->LoadCache();
  if (cache.state != csNone && x >= cache.begin && x <= cache.end) {
    if (cache.state == csUnmapped) return false;
    value = cache.value;
    return true;
  }
  return uncachedMap(x, value);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::uncachedMap(uint32_t x, uint32_t& value) const {
  NodeRef n = findNodeAtOrBelow(x);
  if (n && x <= Nodes::RunEnd(n)) {
    value = Nodes::RunValue(n);
    this->StoreCache({csMapped, Nodes::RunBegin(n), Nodes::RunEnd(n), value});
    return true;
  }
  NodeRef following = n ? Nodes::NextRun(n) : this->FirstRun();
  this->StoreCache({csUnmapped, n ? Nodes::RunEnd(n) + 1 : 0,
                    following ? Nodes::RunBegin(following) - 1 : kLastNumber, 0});
  return false;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::AddRangeMinMax(uint32_t begin, uint32_t end, uint32_t value) {
  if (!DATA_STRUCTURE_CHECK(end >= begin, "srcEnd>=srcBegin")) return false;
  NodeRef n = findNodeAtOrBelow(begin);
  // Already mapped so: no change, and no private copy either.
  if (n && Nodes::RunValue(n) == value && Nodes::RunEnd(n) >= end) return true;
  n = this->MakeExclusive(n);
  if (holdsInside(n, begin, end)) return splitAround(n, begin, end, value);
  NodeRef fresh = joinsNeighbour(n, begin, end, value) ? NodeRef() : this->NewRun(begin, end, value);
  this->ForgetCache();
  NodeRef prev = n && Nodes::RunBegin(n) == begin ? Nodes::PreviousRun(n) : n;
  bool wasMapped = rawEraseRange(n, begin, end);
  NodeRef next = prev ? Nodes::NextRun(prev) : this->FirstRun();
  if (touchesBelow(prev, begin, value)) {
    Nodes::SetRunEnd(prev, end);
    if (touchesAbove(next, end, value)) {
      Nodes::SetRunEnd(prev, Nodes::RunEnd(next));
      this->RemoveRun(next);
    }
  } else if (touchesAbove(next, end, value)) {
    Nodes::SetRunBegin(next, begin);
  } else {
    // joinsNeighbour told that the range stands alone: its node is at hand.
    if (!fresh) fresh = this->NewRun(begin, end, value);
    this->AddRun(fresh, prev, rightSide);
    fresh = NodeRef();
  }
  if (fresh) this->FreeRun(fresh);
  return wasMapped;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::AddRange(uint32_t begin, uint32_t count, uint32_t value) {
  if (count == 0) return false;
  return AddRangeMinMax(begin, begin + (count - 1), value);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::AddSingleElement(uint32_t x, uint32_t value) {
  return AddRangeMinMax(x, x, value);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::RemoveRange(uint32_t begin, uint32_t count) {
  if (count == 0) return false;
  uint32_t end = rangeEnd(begin, count);
  NodeRef n = findNodeAtOrBelow(begin);
  if (!overlaps(n, begin, end)) return false;
  n = this->MakeExclusive(n);
  if (holdsInside(n, begin, end)) {
    // The run keeps what lies below the range, a new one what lies above.
    NodeRef tail = this->NewRun(end + 1, Nodes::RunEnd(n), Nodes::RunValue(n));
    this->ForgetCache();
    Nodes::SetRunEnd(n, begin - 1);
    this->AddRun(tail, n, rightSide);
    return true;
  }
  this->ForgetCache();
  return rawEraseRange(n, begin, end);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::TestRange(uint32_t begin, uint32_t count) const {
  if (count == 0) return false;
  uint32_t end = rangeEnd(begin, count);
  return overlaps(findNodeAtOrBelow(begin), begin, end);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::TestElement(uint32_t x) const {
  uint32_t value = 0;
  return Map(x, value);
}

template <class Nodes>
bool BasicRangeMap<Nodes>::EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end, uint32_t& value) const {
  uint32_t found = 0;
  bool mapped = Map(x, found);
  RangeCache cache = this->LoadCache();
  if (!DATA_STRUCTURE_CHECK(x >= cache.begin && x <= cache.end &&
                                (cache.state == csMapped || cache.state == csUnmapped),
                            "source>=cacheBegin && source<=cacheEnd && (cacheState == csMapped || "
                            "cacheState == csUnmapped)"))
    return mapped;
  begin = cache.begin;
  end = cache.end;
  if (mapped) value = found;
  return mapped;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped,
                                       void* mappedParameters, UnmappedFunction unmapped,
                                       void* unmappedParameters) const {
  if (end < begin || (!mapped && !unmapped)) return true;
  uint32_t cur = begin;
  NodeRef n = findNodeAtOrBelow(begin);
  if (n && Nodes::RunEnd(n) >= begin) {
    uint32_t pieceEnd = std::min(Nodes::RunEnd(n), end);
    if (mapped && !mapped(begin, pieceEnd, Nodes::RunValue(n), mappedParameters)) return false;
    if (pieceEnd == kLastNumber) return true;
    cur = pieceEnd + 1;
  }
  NodeRef next = n ? Nodes::NextRun(n) : this->FirstRun();
  for (;;) {
    if (cur > end) return true;
    // The gap before the next run is empty when the run starts at cur.
    if (!next || Nodes::RunBegin(next) > cur) {
      uint32_t gapEnd = next ? Nodes::RunBegin(next) - 1 : kLastNumber;
      uint32_t pieceEnd = std::min(gapEnd, end);
      if (unmapped && !unmapped(cur, pieceEnd, unmappedParameters)) return false;
      if (!next || pieceEnd == end) return true;
      cur = gapEnd + 1;
    }
    if (!DATA_STRUCTURE_CHECK(next && Nodes::RunEnd(next) >= begin, "node2 && node2->srcEnd>=begin"))
      return false;
    uint32_t pieceEnd = std::min(Nodes::RunEnd(next), end);
    if (mapped && !mapped(cur, pieceEnd, Nodes::RunValue(next), mappedParameters)) return false;
    if (pieceEnd == kLastNumber) return true;
    cur = pieceEnd + 1;
    next = Nodes::NextRun(next);
  }
}

template <class Nodes>
bool BasicRangeMap<Nodes>::EachRange(MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                                     void* unmappedParameters) const {
  return EachRangeIn(0, kLastNumber, mapped, mappedParameters, unmapped, unmappedParameters);
}

template <class Nodes>
void BasicRangeMap<Nodes>::Merge(const BasicRangeMap& other) {
  if (this->SharesRunsWith(other)) return;
  if (empty() && this->ShareRunsOf(other)) {
    this->ForgetCache();
    return;
  }
  for (NodeRef run = other.FirstRun(); run; run = Nodes::NextRun(run))
    AddRangeMinMax(Nodes::RunBegin(run), Nodes::RunEnd(run), Nodes::RunValue(run));
}

template <class Nodes>
void BasicRangeMap<Nodes>::clear() {
  this->ClearRuns();
  this->ForgetCache();
}

template <class Nodes>
bool BasicRangeMap<Nodes>::validate() const {
  if (!this->ValidTree()) return false;
  NodeRef previous = NodeRef();
  for (NodeRef run = this->FirstRun(); run; run = Nodes::NextRun(run)) {
    if (Nodes::RunBegin(run) > Nodes::RunEnd(run)) return false;
    if (previous) {
      if (Nodes::RunEnd(previous) >= Nodes::RunBegin(run)) return false;
      if (Nodes::RunEnd(previous) + 1 == Nodes::RunBegin(run) &&
          Nodes::RunValue(previous) == Nodes::RunValue(run))
        return false;
    }
    previous = run;
  }
  return true;
}

template <class Nodes>
typename BasicRangeMap<Nodes>::NodeRef BasicRangeMap<Nodes>::findNodeAtOrBelow(uint32_t x) const {
  NodeRef best = NodeRef();
  for (NodeRef node = this->RootRun(); node;) {
    if (Nodes::RunBegin(node) <= x) {
      best = node;
      node = Nodes::ChildRun(node, rightSide);
    } else {
      node = Nodes::ChildRun(node, leftSide);
    }
  }
  return best;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::rawEraseRange(NodeRef n, uint32_t begin, uint32_t end) {
  bool erased = false;
  NodeRef walk = n;
  if (!n) {
    walk = this->FirstRun();
  } else if (Nodes::RunBegin(n) < begin) {
    if (Nodes::RunEnd(n) >= begin) {
      erased = true;
      Nodes::SetRunEnd(n, begin - 1);
    }
    walk = Nodes::NextRun(n);
  }
  while (walk && Nodes::RunBegin(walk) <= end) {
    erased = true;
    if (Nodes::RunEnd(walk) > end) {
      Nodes::SetRunBegin(walk, end + 1);
      break;
    }
    NodeRef following = Nodes::NextRun(walk);
    this->RemoveRun(walk);
    walk = following;
  }
  return erased;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::overlaps(NodeRef n, uint32_t begin, uint32_t end) const {
  if (n && Nodes::RunEnd(n) >= begin) return true;
  NodeRef next = n ? Nodes::NextRun(n) : this->FirstRun();
  return next && Nodes::RunBegin(next) <= end;
}

// A range that would wrap past the last number is reported and cut there.
template <class Nodes>
uint32_t BasicRangeMap<Nodes>::rangeEnd(uint32_t begin, uint32_t count) {
  uint32_t end = begin + (count - 1);
  if (!DATA_STRUCTURE_CHECK(end >= begin, "srcEnd>=source")) return kLastNumber;
  return end;
}

template <class Nodes>
bool BasicRangeMap<Nodes>::joinsNeighbour(NodeRef n, uint32_t begin, uint32_t end, uint32_t value) const {
  // Below: the run that ends just before begin once the range is erased.
  NodeRef prev = n && Nodes::RunBegin(n) == begin ? Nodes::PreviousRun(n) : n;
  if (prev && Nodes::RunValue(prev) == value && begin != 0 && Nodes::RunEnd(prev) >= begin - 1) return true;
  // Above: the run that holds end + 1 keeps it once the range is erased.
  if (end == kLastNumber) return false;
  NodeRef above = findNodeAtOrBelow(end + 1);
  return above && Nodes::RunEnd(above) > end && Nodes::RunValue(above) == value;
}

// n keeps what lies below the range, a new run takes the range and another
// what lies above it. Both nodes are taken before anything changes.
template <class Nodes>
bool BasicRangeMap<Nodes>::splitAround(NodeRef n, uint32_t begin, uint32_t end, uint32_t value) {
  NodeRef tail = this->NewRun(end + 1, Nodes::RunEnd(n), Nodes::RunValue(n));
  NodeRef fresh = NodeRef();
  this->FreeRunIfFails(tail, [&] { fresh = this->NewRun(begin, end, value); });
  this->ForgetCache();
  Nodes::SetRunEnd(n, begin - 1);
  this->AddRun(tail, n, rightSide);
  this->AddRun(fresh, n, rightSide);
  return true;
}
