// The host's node store for the range maps (BasicRangeMap.h): runs are
// TreeNodes of the shared trees (MultiTree), taken with new and given back
// with delete, and the record (tree, usage list, cache) is the map object
// itself. Copies share the runs until one of them changes.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/MultiTree.h"
#include "Underpinnings/DataStructures/RangeValue.h"
#include "Underpinnings/DataStructures/TreeSide.h"

class SharedRangeNodes : protected MultiTree<RangeValue> {
 public:
  using Node = TreeNode<RangeValue>;
  using NodeRef = Node*;

  SharedRangeNodes() = default;
  // A copy shares the runs; its cache starts empty.
  SharedRangeNodes(const SharedRangeNodes& other) : MultiTree(other) {}
  SharedRangeNodes& operator=(const SharedRangeNodes& other) {
    MultiTree::operator=(other);
    cache_.state = csNone;
    return *this;
  }

 protected:
  NodeRef RootRun() const { return rootNode(); }
  NodeRef FirstRun() const { return firstNode(); }
  NodeRef LastRun() const { return lastNode(); }
  static NodeRef NextRun(NodeRef node) { return node->nextNode(); }
  static NodeRef PreviousRun(NodeRef node) { return node->previousNode(); }
  static NodeRef ChildRun(NodeRef node, TreeSide side) { return node->getChild(side); }

  static uint32_t RunBegin(NodeRef node) { return node->value.srcBegin; }
  static uint32_t RunEnd(NodeRef node) { return node->value.srcEnd; }
  static uint32_t RunValue(NodeRef node) { return node->value.value; }
  static void SetRunBegin(NodeRef node, uint32_t begin) { node->value.srcBegin = begin; }
  static void SetRunEnd(NodeRef node, uint32_t end) { node->value.srcEnd = end; }

  // Throws std::bad_alloc when the host has no memory.
  NodeRef NewRun(uint32_t begin, uint32_t end, uint32_t value) { return new Node(RangeValue{begin, end, value}); }
  void FreeRun(NodeRef node) { delete node; }
  template <class Work>
  void FreeRunIfFails(NodeRef node, Work&& work) {
    try {
      work();
    } catch (...) {
      delete node;
      throw;
    }
  }

  void AddRun(NodeRef node, NodeRef neighbour, TreeSide side) { addNode(node, neighbour, side); }
  void RemoveRun(NodeRef node) { removeNode(node); }
  NodeRef MakeExclusive(NodeRef node) { return makeExclusive(node); }
  void ClearRuns() { MultiTree::clear(); }
  bool NoRuns() const { return MultiTree::empty(); }
  uint32_t RunCount() const { return MultiTree::nTreeNodes(); }
  bool ValidTree() const { return MultiTree::validate(); }
  bool ShareRunsOf(const SharedRangeNodes& other) {
    MultiTree::operator=(other);
    return true;
  }
  bool SharesRunsWith(const SharedRangeNodes& other) const { return MultiTree::isSharedWith(other); }
  bool RunsExclusive() const { return MultiTree::isExclusive(); }

  RangeCache LoadCache() const { return cache_; }
  void StoreCache(const RangeCache& cache) const { cache_ = cache; }
  void ForgetCache() const { cache_.state = csNone; }

 private:
  mutable RangeCache cache_ = {csNone, 0, 0, 0};
};

// The store of an incremental map: the runs and the zero-unmapped setting.
class SharedIncrementalRangeNodes : public SharedRangeNodes {
 public:
  explicit SharedIncrementalRangeNodes(bool zeroUnmapped = false) : zeroUnmapped_(zeroUnmapped ? 1 : 0) {}

 protected:
  uint8_t ZeroUnmappedFlag() const { return zeroUnmapped_; }
  void SetZeroUnmappedFlag(uint8_t flag) { zeroUnmapped_ = flag; }

 private:
  uint8_t zeroUnmapped_;
};
