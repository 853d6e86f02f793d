/*
 * Supplies the out-of-line part of the range maps' node store and instantiates the map templates
 * over it. NewRun makes a filled but unlinked block, AddRun links it into the tree, and RemoveRun
 * or ClearRuns gives it back. The record's cache fields are loaded and stored beside the tree
 * without touching any run.
 */
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"

template class BasicRangeMap<NativeRangeNodes>;
template class BasicRangeSet<NativeRangeNodes>;
template class BasicRangeMap<NativeIncrementalRangeNodes>;
template class BasicIncrementalRangeMap<NativeIncrementalRangeNodes>;

void RangeNode::InitRun(uint32_t begin, uint32_t end, uint32_t value) const {
  SetFlags(0);
  SetSrcBegin(begin);
  SetSrcEnd(end);
  SetValue(value);
}

void RangeMapRecord::Init() const {
  for (uint32_t offset = 0; offset < size; offset += 4) Board::Store32(RecordAddress() + offset, 0);
}

void IncrementalRangeMapRecord::Init(bool zeroUnmapped) const {
  RangeMapRecord::Init();
  // The inherited Init clears only the first 24 bytes; this word store zeroes the three bytes
  // after the flag, which the byte store below does not reach.
  Board::Store32(RecordAddress() + zeroUnmappedOffset, 0);
  SetZeroUnmapped(zeroUnmapped ? 1 : 0);
}

RangeNode NativeRangeNodes::FirstRun() const {
  RangeNode root = RootRun();
  return root ? Tree::extremeNode(root, leftSide) : root;
}

RangeNode NativeRangeNodes::LastRun() const {
  RangeNode root = RootRun();
  return root ? Tree::extremeNode(root, rightSide) : root;
}

RangeNode NativeRangeNodes::NewRun(uint32_t begin, uint32_t end, uint32_t value) const {
  RangeNode node(Native::New(RangeNode::size));
  // Without a new-handler a full heap answers nil: the map fails as the
  // boot's handler would.
  if (!node) OutOfMainHeapMemory();
  node.InitRun(begin, end, value);
  return node;
}

void NativeRangeNodes::RemoveRun(RangeNode node) const {
  // Detaching works on the node's own links, so it must come before the block is given back.
  RunTree().detachNode(node);
  FreeRun(node);
}

namespace {
// Frees children before their parent, because the links are read from the node's own block;
// recursion goes as deep as the tree.
void FreeSubtree(RangeNode node) {
  if (!node) return;
  FreeSubtree(node.Child(leftSide));
  FreeSubtree(node.Child(rightSide));
  Native::Delete(node.GetAddress());
}
}  // namespace

void NativeRangeNodes::ClearRuns() const {
  RangeNode root = record_.Root();
  record_.SetRoot(RangeNode());
  record_.SetCount(0);
  FreeSubtree(root);
}

RangeCache NativeRangeNodes::LoadCache() const {
  return {record_.GetCacheState(), record_.CacheBegin(), record_.CacheEnd(), record_.CacheValue()};
}

void NativeRangeNodes::StoreCache(const RangeCache& cache) const {
  record_.SetCacheState(cache.state);
  record_.SetCacheBegin(cache.begin);
  record_.SetCacheEnd(cache.end);
  record_.SetCacheValue(cache.value);
}

// Stores only a change: most changes come after other changes, whose cache
// is empty already.
void NativeRangeNodes::ForgetCache() const {
  if (record_.GetCacheState() != csNone) record_.SetCacheState(csNone);
}
