#include "Underpinnings/MemoryManager/FreeBlockTree.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"

SecondaryFreeBlock FreeBlockTree::Lookup(uint32_t length, Subheap subheap) const {
  SecondaryFreeBlock node = Lookup(length);
  if (!node) return node;
  // An exact match may have blocks of its length before it in order, which
  // the walk towards longer blocks would never see.
  uint32_t word = node.FlagsAndLength();
  for (SecondaryFreeBlock before = previousNode(node); before && before.FlagsAndLength() == word;
       before = previousNode(before))
    node = before;
  while (node && !subheap.HoldsBlockAt(node.GetAddress())) node = nextNode(node);
  return node;
}

namespace {

// Depth-first walk of a tree whose links may be damaged: a child is entered
// only when it is a sound free block that names this node as its parent, on
// its own side, so that no cycle and no wild address is followed.
class TreeChecker {
 public:
  TreeChecker(FreeBlockTree tree, FreeBlockCheckParams* params) : tree_(tree), params_(params) {}

  void Run() {
    SecondaryFreeBlock root = tree_.rootNode();
    if (!root) return;
    if (!FreeBlockIsReadable(root, SecondaryFreeBlock::size) || !root.NodeParent().IsNil() ||
        root.getSide() != leftSide) {
      ReportLinks(root);
      return;
    }
    Visit(root, 1);
    if (params_->full && maxDepth_ > 2 * minDepth_) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("consistency check: free block tree unbalanced, max depth %d, min depth %d", int(maxDepth_),
                int(minDepth_));
      ++params_->failures;
    }
  }

 private:
  // A red-black tree of 2^32 nodes is at most 64 deep.
  static constexpr uint32_t kDepthLimit = 64;

  // In order, so that the lengths can be checked to never decrease.
  void Visit(SecondaryFreeBlock node, uint32_t depth) {
    if (!CheckFreeBlock(node, SecondaryFreeBlock::size, params_)) return;
    bool leaf = VisitChild(node, leftSide, depth);
    uint32_t word = node.FlagsAndLength();
    if (word < lastWord_) ReportLinks(node);
    lastWord_ = word;
    params_->largest = std::max(params_->largest, node.Length());
    leaf = VisitChild(node, rightSide, depth) || leaf;
    if (leaf) {
      maxDepth_ = std::max(maxDepth_, depth);
      minDepth_ = minDepth_ == 0 ? depth : std::min(minDepth_, depth);
    }
  }

  // Answers whether the child is missing.
  bool VisitChild(SecondaryFreeBlock node, TreeSide side, uint32_t depth) {
    SecondaryFreeBlock child = node.Child(side);
    if (!child) return true;
    if (!FreeBlockIsReadable(child, SecondaryFreeBlock::size) || !(child.NodeParent() == node) ||
        child.getSide() != side || depth >= kDepthLimit)
      ReportLinks(node);
    else
      Visit(child, depth + 1);
    return false;
  }

  void ReportLinks(SecondaryFreeBlock node) {
    bool readable = FreeBlockIsReadable(node, SecondaryFreeBlock::size);
    auto link = [&](uint32_t offset) { return readable ? Board::Load32(node.GetAddress() + offset) : 0u; };
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugNote("consistency check: free block %.8lx bad or linked to bad free blocks %.8lx %.8lx %.8lx",
              Long(node.GetAddress().Value()), Long(link(SecondaryFreeBlock::parentOffset)),
              Long(link(SecondaryFreeBlock::childOffset)), Long(link(SecondaryFreeBlock::childOffset + 4)));
    ++params_->failures;
  }

  FreeBlockTree tree_;
  FreeBlockCheckParams* params_;
  uint32_t lastWord_ = 0;
  uint32_t maxDepth_ = 0;
  uint32_t minDepth_ = 0;
};

}  // namespace

void FreeBlockTree::CheckConsistency(FreeBlockCheckParams* params) const {
  if constexpr (kSimulatorBuild) TreeChecker(*this, params).Run();
}
