// The tree links of the heap's intrusive trees, kept inside the nodes in
// simulated memory, and the tree record (root and node count) that the heap
// record holds for each tree.
//
// A node is a block view (Self, constructible from an Address, nil when
// value-initialised) with four words at kParentOffset:
//   +0 parent  +4 child[leftSide]  +8 child[rightSide]
//   +12 flags: bit 31 red, bit 30 side (1: its parent's right child);
//       the other bits belong to the node's own record and are kept
// The view itself is the tree's node reference: it tests as a bool,
// compares by address and reaches its own accessors through ->, so the
// shared tree template runs over simulated memory unchanged.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/DataStructures/TreeSide.h"

namespace HeapTreeBits {
inline constexpr uint32_t redMask = 1u << 31;
inline constexpr uint32_t sideMask = 1u << 30;
}  // namespace HeapTreeBits

template <class Self, uint32_t kParentOffset>
class HeapTreeNode {
 public:
  static constexpr RecordField<Address> parentOffset{kParentOffset};
  static constexpr RecordField<Address, 2> childOffset{parentOffset.End()};
  static constexpr RecordField<uint32_t> flagsOffset{childOffset.End()};
  static_assert(RecordFieldsFit(flagsOffset.End(), parentOffset, childOffset, flagsOffset) &&
                childOffset == kParentOffset + 4 && flagsOffset == kParentOffset + 12 &&
                flagsOffset.End() == kParentOffset + 16);

  Self NodeParent() const { return Link(parentOffset); }
  void SetNodeParent(Self node) const { SetLink(parentOffset, node); }
  Self Child(TreeSide side) const { return Link(childOffset + 4 * side); }
  void SetChild(TreeSide side, Self node) const { SetLink(childOffset + 4 * side, node); }
  TreeSide getSide() const { return (Flags() & HeapTreeBits::sideMask) ? rightSide : leftSide; }
  void setSide(TreeSide side) const { SetFlagBit(HeapTreeBits::sideMask, side == rightSide); }
  bool getRed() const { return (Flags() & HeapTreeBits::redMask) != 0; }
  void setRed(bool red) const { SetFlagBit(HeapTreeBits::redMask, red); }
  // The whole flags word goes along: the record's own bits describe the
  // node, which is the same node at its new place.
  void CopyTreeLinks(Self other) const {
    for (uint32_t offset = parentOffset; offset <= flagsOffset; offset += 4)
      Board::Store32(At(offset), Board::Load32(other.At(offset)));
  }

  explicit operator bool() const { return !self().GetAddress().IsNil(); }
  const Self* operator->() const { return &self(); }

 protected:
  uint32_t Flags() const { return Board::Load32(At(flagsOffset)); }
  void SetFlags(uint32_t flags) const { Board::Store32(At(flagsOffset), flags); }

 private:
  const Self& self() const { return static_cast<const Self&>(*this); }
  Address At(uint32_t offset) const { return self().GetAddress() + offset; }
  Self Link(uint32_t offset) const { return Self(Address(Board::Load32(At(offset)))); }
  void SetLink(uint32_t offset, Self node) const { Board::Store32(At(offset), node.GetAddress().Value()); }
  // Stores only a change, as the other header setters do.
  void SetFlagBit(uint32_t mask, bool on) const {
    uint32_t flags = Flags();
    uint32_t changed = on ? flags | mask : flags & ~mask;
    if (changed != flags) SetFlags(changed);
  }
};

// A tree record in simulated memory: +0 root (nil when empty), +4 node count.
// The shared tree template reads and writes it in place through this.
template <class NodeRef>
class HeapTreeRecord {
 public:
  static constexpr RecordField<Address> rootOffset{0};
  static constexpr RecordField<uint32_t> nodeCountOffset{rootOffset.End()};
  static constexpr uint32_t size = nodeCountOffset.End();
  static_assert(RecordFieldsFit(size, rootOffset, nodeCountOffset) && nodeCountOffset == 4 && size == 8);

  constexpr explicit HeapTreeRecord(Address address) : address_(address) {}
  constexpr Address RecordAddress() const { return address_; }

  NodeRef Root() const { return NodeRef(Address(Board::Load32(address_ + rootOffset))); }
  void SetRoot(NodeRef node) const { Board::Store32(address_ + rootOffset, node.GetAddress().Value()); }
  uint32_t Count() const { return Board::Load32(address_ + nodeCountOffset); }
  void SetCount(uint32_t count) const { Board::Store32(address_ + nodeCountOffset, count); }

 private:
  Address address_;
};
