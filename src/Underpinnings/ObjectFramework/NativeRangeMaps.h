// Range maps that the system keeps in its own memory: the shared range-map
// templates (BasicRangeMap.h) over a node store whose runs are native blocks
// of the main RAM heap (Native::New) and whose record lies at an address,
// both read and written through the memory API. Every store of a change
// passes the store hook, and a change that finds the heap full fails with
// iCannotAllocateMemory and leaves the map as it was.
//
// A run (a native block of 28 bytes):
//   +0 parent  +4 child[leftSide]  +8 child[rightSide]   (nil when none)
//   +12 flags: bit 31 red, bit 30 side (1: its parent's right child), the
//       other bits 0
//   +16 srcBegin  +20 srcEnd (included)  +24 value
// A map's record (24 bytes, wherever its owner keeps it):
//   +0 root (nil when empty)  +4 nodeCount
//   +8 cacheState (a byte: 0 none, 1 mapped, 2 unmapped; 3 bytes 0)
//   +12 cacheBegin  +16 cacheEnd  +20 cacheValue
// An incremental map's record adds +24 zeroUnmapped (a byte, 3 bytes 0).
//
// The map objects are views: copying one names the same record. The runs
// are never shared between records.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/DataStructures/AbstractTree.h"
#include "Underpinnings/DataStructures/BasicIncrementalRangeMap.h"
#include "Underpinnings/DataStructures/BasicRangeMap.h"
#include "Underpinnings/DataStructures/BasicRangeSet.h"
#include "Underpinnings/DataStructures/RangeValue.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

// A run node; nil when value-initialised.
class RangeNode : public HeapTreeNode<RangeNode, 0> {
 public:
  // The run after the tree links.
  static constexpr RecordField<uint32_t> srcBeginOffset{flagsOffset.End()};
  static constexpr RecordField<uint32_t> srcEndOffset{srcBeginOffset.End()};
  static constexpr RecordField<uint32_t> valueOffset{srcEndOffset.End()};
  static constexpr uint32_t size = valueOffset.End();

  constexpr RangeNode() = default;
  constexpr explicit RangeNode(Address address) : address_(address) {}
  constexpr Address GetAddress() const { return address_; }
  friend constexpr bool operator==(RangeNode a, RangeNode b) { return a.address_ == b.address_; }

  uint32_t SrcBegin() const { return Board::Load32(address_ + srcBeginOffset); }
  void SetSrcBegin(uint32_t begin) const { Board::Store32(address_ + srcBeginOffset, begin); }
  uint32_t SrcEnd() const { return Board::Load32(address_ + srcEndOffset); }
  void SetSrcEnd(uint32_t end) const { Board::Store32(address_ + srcEndOffset, end); }
  uint32_t Value() const { return Board::Load32(address_ + valueOffset); }
  void SetValue(uint32_t value) const { Board::Store32(address_ + valueOffset, value); }
  // Fills a new node with the run: black, no side, no links yet (the tree
  // sets them as it links the node in).
  void InitRun(uint32_t begin, uint32_t end, uint32_t value) const;

 private:
  Address address_;
};

static_assert(RecordFieldsFit(RangeNode::size, RangeNode::parentOffset, RangeNode::childOffset, RangeNode::flagsOffset,
                              RangeNode::srcBeginOffset, RangeNode::srcEndOffset, RangeNode::valueOffset));
static_assert(RangeNode::srcBeginOffset == 16 && RangeNode::srcEndOffset == 20 && RangeNode::valueOffset == 24 &&
              RangeNode::size == 28);

// The record of a range map; its first two words are the tree's record.
class RangeMapRecord : public HeapTreeRecord<RangeNode> {
 public:
  // The cache state is a byte; three zero bytes follow it.
  static constexpr RecordField<uint8_t> cacheStateOffset{HeapTreeRecord::size};
  static constexpr RecordField<uint32_t> cacheBeginOffset{cacheStateOffset + 4};
  static constexpr RecordField<uint32_t> cacheEndOffset{cacheBeginOffset.End()};
  static constexpr RecordField<uint32_t> cacheValueOffset{cacheEndOffset.End()};
  static constexpr uint32_t size = cacheValueOffset.End();

  using HeapTreeRecord::HeapTreeRecord;

  CacheState GetCacheState() const { return CacheState(Board::Load8(RecordAddress() + cacheStateOffset)); }
  void SetCacheState(CacheState state) const { Board::Store8(RecordAddress() + cacheStateOffset, state); }
  uint32_t CacheBegin() const { return Board::Load32(RecordAddress() + cacheBeginOffset); }
  void SetCacheBegin(uint32_t begin) const { Board::Store32(RecordAddress() + cacheBeginOffset, begin); }
  uint32_t CacheEnd() const { return Board::Load32(RecordAddress() + cacheEndOffset); }
  void SetCacheEnd(uint32_t end) const { Board::Store32(RecordAddress() + cacheEndOffset, end); }
  uint32_t CacheValue() const { return Board::Load32(RecordAddress() + cacheValueOffset); }
  void SetCacheValue(uint32_t value) const { Board::Store32(RecordAddress() + cacheValueOffset, value); }

  // An empty map: no runs, no cache.
  void Init() const;
};

static_assert(RecordFieldsFit(RangeMapRecord::size, RangeMapRecord::rootOffset, RangeMapRecord::nodeCountOffset,
                              RangeMapRecord::cacheStateOffset, RangeMapRecord::cacheBeginOffset,
                              RangeMapRecord::cacheEndOffset, RangeMapRecord::cacheValueOffset));
static_assert(RangeMapRecord::cacheStateOffset == 8 && RangeMapRecord::cacheBeginOffset == 12 &&
              RangeMapRecord::cacheValueOffset == 20 && RangeMapRecord::size == 24);

class IncrementalRangeMapRecord : public RangeMapRecord {
 public:
  // A byte, then three zero bytes.
  static constexpr RecordField<uint8_t> zeroUnmappedOffset{RangeMapRecord::size};
  static constexpr uint32_t size = zeroUnmappedOffset + 4;

  using RangeMapRecord::RangeMapRecord;

  uint8_t ZeroUnmapped() const { return Board::Load8(RecordAddress() + zeroUnmappedOffset); }
  void SetZeroUnmapped(uint8_t flag) const { Board::Store8(RecordAddress() + zeroUnmappedOffset, flag); }

  void Init(bool zeroUnmapped) const;
};

static_assert(RecordFieldsFit(IncrementalRangeMapRecord::size, IncrementalRangeMapRecord::cacheValueOffset,
                              IncrementalRangeMapRecord::zeroUnmappedOffset));
static_assert(IncrementalRangeMapRecord::zeroUnmappedOffset == 24 && IncrementalRangeMapRecord::size == 28);

// The node store of the maps below (see BasicRangeMap.h for what it gives).
class NativeRangeNodes {
 public:
  using NodeRef = RangeNode;

  constexpr explicit NativeRangeNodes(Address record) : record_(record) {}
  constexpr Address GetAddress() const { return record_.RecordAddress(); }

 protected:
  using Tree = AbstractTree<RangeNode, RangeNode, RangeMapRecord>;
  Tree RunTree() const { return Tree(record_); }

  RangeNode RootRun() const { return record_.Root(); }
  RangeNode FirstRun() const;
  RangeNode LastRun() const;
  static RangeNode NextRun(RangeNode node) { return Tree::nextNode(node); }
  static RangeNode PreviousRun(RangeNode node) { return Tree::previousNode(node); }
  static RangeNode ChildRun(RangeNode node, TreeSide side) { return node.Child(side); }

  static uint32_t RunBegin(RangeNode node) { return node.SrcBegin(); }
  static uint32_t RunEnd(RangeNode node) { return node.SrcEnd(); }
  static uint32_t RunValue(RangeNode node) { return node.Value(); }
  static void SetRunBegin(RangeNode node, uint32_t begin) { node.SetSrcBegin(begin); }
  static void SetRunEnd(RangeNode node, uint32_t end) { node.SetSrcEnd(end); }

  // Fails with iCannotAllocateMemory when the heap has no room.
  RangeNode NewRun(uint32_t begin, uint32_t end, uint32_t value) const;
  void FreeRun(RangeNode node) const { Native::Delete(node.GetAddress()); }
  template <class Work>
  void FreeRunIfFails(RangeNode node, Work&& work) const {
    Native::DeleteIfFails(node.GetAddress(), work);
  }

  void AddRun(RangeNode node, RangeNode neighbour, TreeSide side) const { RunTree().addNode(node, neighbour, side); }
  void RemoveRun(RangeNode node) const;
  static RangeNode MakeExclusive(RangeNode node) { return node; }
  // The record is emptied first, so that at every store the map is whole.
  void ClearRuns() const;
  bool NoRuns() const { return !record_.Root(); }
  uint32_t RunCount() const { return record_.Count(); }
  bool ValidTree() const { return RunTree().validate(); }
  static bool ShareRunsOf(const NativeRangeNodes&) { return false; }
  bool SharesRunsWith(const NativeRangeNodes& other) const { return GetAddress() == other.GetAddress(); }

  RangeCache LoadCache() const;
  void StoreCache(const RangeCache& cache) const;
  void ForgetCache() const;

 private:
  RangeMapRecord record_;
};

// The store of an incremental map: the same, with the setting in the record.
class NativeIncrementalRangeNodes : public NativeRangeNodes {
 public:
  using NativeRangeNodes::NativeRangeNodes;

 protected:
  uint8_t ZeroUnmappedFlag() const { return IncrementalRangeMapRecord(GetAddress()).ZeroUnmapped(); }
  void SetZeroUnmappedFlag(uint8_t flag) const { IncrementalRangeMapRecord(GetAddress()).SetZeroUnmapped(flag); }
};

extern template class BasicRangeMap<NativeRangeNodes>;
extern template class BasicRangeSet<NativeRangeNodes>;
extern template class BasicRangeMap<NativeIncrementalRangeNodes>;
extern template class BasicIncrementalRangeMap<NativeIncrementalRangeNodes>;

// A range map (one value per run) whose record is at an address.
class NativeRangeMap : public BasicRangeMap<NativeRangeNodes> {
 public:
  static constexpr uint32_t recordSize = RangeMapRecord::size;

  using BasicRangeMap::BasicRangeMap;
  using NativeRangeNodes::GetAddress;
  // Makes the record an empty map; runs it held are not freed (clear does).
  void Initialize() const { RangeMapRecord(GetAddress()).Init(); }
  // The runs in ascending order, for reading.
  RangeNode FirstNode() const { return FirstRun(); }
  static RangeNode NextNode(RangeNode node) { return NextRun(node); }
};

// A set of numbers (every run holds 1) whose record is at an address.
class NativeRangeSet : public BasicRangeSet<NativeRangeNodes> {
 public:
  static constexpr uint32_t recordSize = RangeMapRecord::size;

  using BasicRangeSet::BasicRangeSet;
  using NativeRangeNodes::GetAddress;
  void Initialize() const { RangeMapRecord(GetAddress()).Init(); }
};

// An incremental map (a constant offset per run) whose record is at an
// address.
class NativeIncrementalRangeMap : public BasicIncrementalRangeMap<NativeIncrementalRangeNodes> {
 public:
  static constexpr uint32_t recordSize = IncrementalRangeMapRecord::size;

  using BasicIncrementalRangeMap::BasicIncrementalRangeMap;
  using NativeRangeNodes::GetAddress;
  void Initialize(bool zeroUnmapped) const { IncrementalRangeMapRecord(GetAddress()).Init(zeroUnmapped); }
};
