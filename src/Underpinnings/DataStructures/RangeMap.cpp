#include "Underpinnings/DataStructures/RangeMap.h"

#include <algorithm>

namespace {

constexpr uint32_t kLastNumber = 0xFFFFFFFF;

bool touchesAbove(const RangeMap::Node* run, uint32_t end, uint32_t value) {
  return run && run->value.value == value && end != kLastNumber && run->value.srcBegin == end + 1;
}

bool touchesBelow(const RangeMap::Node* run, uint32_t begin, uint32_t value) {
  return run && run->value.value == value && begin != 0 && run->value.srcEnd == begin - 1;
}

}  // namespace

RangeMap::RangeMap() = default;

RangeMap::RangeMap(const RangeMap& other) : MultiTree(other) {}

RangeMap& RangeMap::operator=(const RangeMap& other) {
  MultiTree::operator=(other);
  cacheState = csNone;
  return *this;
}

bool RangeMap::Map(uint32_t x, uint32_t& value) const {
  if (cacheState != csNone && x >= cacheBegin && x <= cacheEnd) {
    if (cacheState == csUnmapped) return false;
    value = cacheValue;
    return true;
  }
  return uncachedMap(x, value);
}

bool RangeMap::uncachedMap(uint32_t x, uint32_t& value) const {
  const Node* n = findNodeAtOrBelow(x);
  if (n && x <= n->value.srcEnd) {
    cacheState = csMapped;
    cacheBegin = n->value.srcBegin;
    cacheEnd = n->value.srcEnd;
    cacheValue = n->value.value;
    value = cacheValue;
    return true;
  }
  const Node* following = n ? n->nextNode() : firstNode();
  cacheState = csUnmapped;
  cacheBegin = n ? n->value.srcEnd + 1 : 0;
  cacheEnd = following ? following->value.srcBegin - 1 : kLastNumber;
  return false;
}

bool RangeMap::AddRangeMinMax(uint32_t begin, uint32_t end, uint32_t value) {
  if (!DATA_STRUCTURE_CHECK(end >= begin, "srcEnd>=srcBegin")) return false;
  Node* n = findNodeAtOrBelow(begin);
  // Already mapped so: no change, and no private copy either.
  if (n && n->value.value == value && n->value.srcEnd >= end) return true;
  n = makeExclusive(n);
  cacheState = csNone;
  Node* prev = n && n->value.srcBegin == begin ? n->previousNode() : n;
  bool wasMapped = rawEraseRange(n, begin, end);
  Node* next = prev ? prev->nextNode() : MultiTree::firstNode();
  if (touchesBelow(prev, begin, value)) {
    prev->value.srcEnd = end;
    if (touchesAbove(next, end, value)) {
      prev->value.srcEnd = next->value.srcEnd;
      removeNode(next);
    }
  } else if (touchesAbove(next, end, value)) {
    next->value.srcBegin = begin;
  } else {
    addNode(newNode(begin, end, value), prev, rightSide);
  }
  return wasMapped;
}

bool RangeMap::AddRange(uint32_t begin, uint32_t count, uint32_t value) {
  if (count == 0) return false;
  return AddRangeMinMax(begin, begin + (count - 1), value);
}

bool RangeMap::AddSingleElement(uint32_t x, uint32_t value) { return AddRangeMinMax(x, x, value); }

bool RangeMap::RemoveRange(uint32_t begin, uint32_t count) {
  if (count == 0) return false;
  uint32_t end = rangeEnd(begin, count);
  Node* n = findNodeAtOrBelow(begin);
  if (!overlaps(n, begin, end)) return false;
  n = makeExclusive(n);
  cacheState = csNone;
  return rawEraseRange(n, begin, end);
}

bool RangeMap::rawEraseRange(Node* n, uint32_t begin, uint32_t end) {
  bool erased = false;
  Node* walk = n;
  if (!n) {
    walk = MultiTree::firstNode();
  } else if (n->value.srcBegin < begin) {
    if (n->value.srcEnd >= begin) {
      erased = true;
      if (n->value.srcEnd > end) {
        // The run holds the whole range: split it around the range.
        Node* tail = newNode(end + 1, n->value.srcEnd, n->value.value);
        n->value.srcEnd = begin - 1;
        addNode(tail, n, rightSide);
        return true;
      }
      n->value.srcEnd = begin - 1;
    }
    walk = n->nextNode();
  }
  while (walk && walk->value.srcBegin <= end) {
    erased = true;
    if (walk->value.srcEnd > end) {
      walk->value.srcBegin = end + 1;
      break;
    }
    Node* following = walk->nextNode();
    removeNode(walk);
    walk = following;
  }
  return erased;
}

bool RangeMap::TestRange(uint32_t begin, uint32_t count) const {
  if (count == 0) return false;
  uint32_t end = rangeEnd(begin, count);
  return overlaps(findNodeAtOrBelow(begin), begin, end);
}

bool RangeMap::TestElement(uint32_t x) const {
  uint32_t value;
  return Map(x, value);
}

bool RangeMap::EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end, uint32_t& value) const {
  uint32_t found = 0;
  bool mapped = Map(x, found);
  if (!DATA_STRUCTURE_CHECK(x >= cacheBegin && x <= cacheEnd &&
                                (cacheState == csMapped || cacheState == csUnmapped),
                            "source>=cacheBegin && source<=cacheEnd && (cacheState == csMapped || "
                            "cacheState == csUnmapped)"))
    return mapped;
  begin = cacheBegin;
  end = cacheEnd;
  if (mapped) value = found;
  return mapped;
}

bool RangeMap::EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped,
                           void* mappedParameters, UnmappedFunction unmapped,
                           void* unmappedParameters) const {
  if (end < begin || (!mapped && !unmapped)) return true;
  uint32_t cur = begin;
  const Node* n = findNodeAtOrBelow(begin);
  if (n && n->value.srcEnd >= begin) {
    uint32_t pieceEnd = std::min(n->value.srcEnd, end);
    if (mapped && !mapped(begin, pieceEnd, n->value.value, mappedParameters)) return false;
    if (pieceEnd == kLastNumber) return true;
    cur = pieceEnd + 1;
  }
  const Node* next = n ? n->nextNode() : firstNode();
  for (;;) {
    if (cur > end) return true;
    // The gap before the next run is empty when the run starts at cur.
    if (!next || next->value.srcBegin > cur) {
      uint32_t gapEnd = next ? next->value.srcBegin - 1 : kLastNumber;
      uint32_t pieceEnd = std::min(gapEnd, end);
      if (unmapped && !unmapped(cur, pieceEnd, unmappedParameters)) return false;
      if (!next || pieceEnd == end) return true;
      cur = gapEnd + 1;
    }
    if (!DATA_STRUCTURE_CHECK(next && next->value.srcEnd >= begin, "node2 && node2->srcEnd>=begin"))
      return false;
    uint32_t pieceEnd = std::min(next->value.srcEnd, end);
    if (mapped && !mapped(cur, pieceEnd, next->value.value, mappedParameters)) return false;
    if (pieceEnd == kLastNumber) return true;
    cur = pieceEnd + 1;
    next = next->nextNode();
  }
}

bool RangeMap::EachRange(MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                         void* unmappedParameters) const {
  return EachRangeIn(0, kLastNumber, mapped, mappedParameters, unmapped, unmappedParameters);
}

void RangeMap::Merge(const RangeMap& other) {
  if (isSharedWith(other)) return;
  if (empty()) {
    *this = other;
    return;
  }
  for (const Node* run = other.firstNode(); run; run = run->nextNode())
    AddRangeMinMax(run->value.srcBegin, run->value.srcEnd, run->value.value);
}

void RangeMap::clear() {
  MultiTree::clear();
  cacheState = csNone;
}

bool RangeMap::validate() const {
  if (!MultiTree::validate()) return false;
  const Node* previous = nullptr;
  for (const Node* run = firstNode(); run; run = run->nextNode()) {
    if (run->value.srcBegin > run->value.srcEnd) return false;
    if (previous) {
      if (previous->value.srcEnd >= run->value.srcBegin) return false;
      if (previous->value.srcEnd + 1 == run->value.srcBegin &&
          previous->value.value == run->value.value)
        return false;
    }
    previous = run;
  }
  return true;
}

RangeMap::Node* RangeMap::newNode(uint32_t begin, uint32_t end, uint32_t value) {
  return new Node(RangeValue{begin, end, value});
}

RangeMap::Node* RangeMap::findNodeAtOrBelow(uint32_t x) const {
  Node* best = nullptr;
  for (Node* node = rootNode(); node;) {
    if (node->value.srcBegin <= x) {
      best = node;
      node = node->getChild(rightSide);
    } else {
      node = node->getChild(leftSide);
    }
  }
  return best;
}

bool RangeMap::overlaps(const Node* n, uint32_t begin, uint32_t end) const {
  if (n && n->value.srcEnd >= begin) return true;
  const Node* next = n ? n->nextNode() : firstNode();
  return next && next->value.srcBegin <= end;
}

// A range that would wrap past the last number is reported and cut there.
uint32_t RangeMap::rangeEnd(uint32_t begin, uint32_t count) {
  uint32_t end = begin + (count - 1);
  if (!DATA_STRUCTURE_CHECK(end >= begin, "srcEnd>=source")) return kLastNumber;
  return end;
}
