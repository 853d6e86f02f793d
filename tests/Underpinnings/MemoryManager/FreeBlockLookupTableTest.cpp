#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using Board::Load32;

class FreeBlockLookupTableTest : public ::testing::Test {
 protected:
  // Blocks laid out one after another, 8 bytes apart.
  FreeBlock Free(uint32_t length) {
    FreeBlock block = HeapIndexMemory::Free(next, length);
    next += length + 8;
    return block;
  }
  FreeBlock Filed(uint32_t length) {
    FreeBlock block = Free(length);
    table.InsertNode(block);
    return block;
  }

  HeapIndexMemory memory;
  FreeBlockLookupTable& table = memory.table;
  Address next = HeapIndexMemory::kBlocks;
};

TEST_F(FreeBlockLookupTableTest, SetUpWritesAnEmptyTablePointingAtItsOwnTreeRecord) {
  Address at = HeapIndexMemory::kTable;
  for (uint32_t offset = 0; offset < FreeBlockLookupTable::size; offset += 4) Board::Store32(at + offset, 0xEEEEEEEE);
  table.SetUp();
  for (uint32_t offset = 0; offset < FreeBlockLookupTable::size; offset += 4)
    EXPECT_EQ(Load32(at + offset), offset == 8 ? at.Value() : 0u) << "offset " << offset;
  table.AssertEmpty();
  EXPECT_EQ(table.Tree().GetAddress(), at);
}

// Where each length is filed: the list of its exact length, the tree, or
// nowhere; the record's bytes show it.
TEST_F(FreeBlockLookupTableTest, BlocksAreFiledByLengthClass) {
  struct Case {
    uint32_t length;
    int list;  // -1: the tree, -2: not filed
  };
  const Case cases[] = {{8, -2}, {16, 0}, {24, 1}, {256, 30}, {264, 31}, {272, -1}, {4096, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    table.SetUp();
    FreeBlock block = Free(c.length);
    table.InsertNode(block);
    Address at = HeapIndexMemory::kTable;
    EXPECT_EQ(Load32(at + 0), c.list == -1 ? block.GetAddress().Value() : 0u);
    EXPECT_EQ(Load32(at + 4), c.list == -1 ? 1u : 0u);
    for (uint32_t i = 0; i < kFreeBlockArrayEntries; ++i)
      EXPECT_EQ(Load32(at + 12 + 4 * i), int(i) == c.list ? block.GetAddress().Value() : 0u);
    EXPECT_EQ(table.LargestFreeBlockSize(), c.list == -2 ? 0 : c.length);
    EXPECT_EQ(table.Lookup(8).GetAddress(), c.list == -2 ? kNilAddress : block.GetAddress());
    EXPECT_EQ(FreeBlockLookupTable::IsSecondaryFreeBlockLength(c.length), c.list == -1);
    table.DetachNode(block);
    table.AssertEmpty();
    EXPECT_EQ(table.LargestFreeBlockSize(), 0u);
  }
}

TEST_F(FreeBlockLookupTableTest, ListsAreLastInFirstOutAndDoublyLinked) {
  FreeBlock a = Filed(40), b = Filed(40), c = Filed(40);
  EXPECT_EQ(table.ListHead(3), c);
  EXPECT_EQ(Load32(c.GetAddress() + 4), 0u);
  EXPECT_EQ(Load32(c.GetAddress() + 8), b.GetAddress().Value());
  EXPECT_EQ(Load32(b.GetAddress() + 4), c.GetAddress().Value());
  EXPECT_EQ(Load32(b.GetAddress() + 8), a.GetAddress().Value());
  EXPECT_EQ(Load32(a.GetAddress() + 8), 0u);
  EXPECT_EQ(table.Lookup(40), c);
  table.DetachNode(b);  // from the middle
  EXPECT_EQ(Load32(c.GetAddress() + 8), a.GetAddress().Value());
  EXPECT_EQ(Load32(a.GetAddress() + 4), c.GetAddress().Value());
  table.DetachNode(c);  // the head
  EXPECT_EQ(table.ListHead(3), a);
  EXPECT_EQ(Load32(a.GetAddress() + 4), 0u);
  EXPECT_EQ(table.LargestFreeBlockSize(), 40u);
}

// A block with no predecessor (or parent) that is not filed: detaching it
// must not cut off what is filed.
TEST_F(FreeBlockLookupTableTest, DetachingABlockThatIsNotFiledLeavesTheTableWhole) {
  struct Case {
    uint32_t length;
    const char* text;
  };
  const Case cases[] = {{40, "assertion failed: smallFreeBlockArray[index] == block"},
                        {632, "assertion failed: freeBlockTree->rootNode() == block"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    table.SetUp();
    FreeBlock a = Filed(c.length), b = Filed(c.length);
    FreeBlock stray = Free(c.length);  // links 0
    ClearDebugLog();
    DebuggerOutputCapture quiet;  // reports are echoed to the debugger
    table.DetachNode(stray);
    EXPECT_FALSE(table.Lookup(c.length).IsNil());
    EXPECT_EQ(DebugLogContains(c.text), kSimulatorBuild);
    table.DetachNode(a);
    table.DetachNode(b);
    table.AssertEmpty();
    EXPECT_EQ(table.LargestFreeBlockSize(), 0u);
  }
}

// A damaged link (a wild word, or a block that does not link back) is never
// written through: a bad predecessor lets the list go, a bad successor ends
// the list at the block, and a bad head is let go before a push.
TEST_F(FreeBlockLookupTableTest, ADamagedListLinkIsNeverFollowed) {
  constexpr uint32_t kWild = 0x7FFFFFF0;  // no memory there
  struct Case {
    const char* name;
    uint32_t offset;  // of the damaged word in the middle block, 0: the list head
    bool headLeft;    // the head still files the first block
  };
  const Case cases[] = {{"a wild predecessor", 4, false}, {"a wild successor", 8, true}, {"a wild head", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.SetUp();
    FreeBlock a = Filed(40), b = Filed(40), head = Filed(40);  // head -> b -> a
    ClearDebugLog();
    DebuggerOutputCapture quiet;
    if (c.offset == 0) {
      Board::Store32(memory.table.GetAddress() + FreeBlockLookupTable::smallFreeBlockArrayOffset.At(3), kWild);
      table.InsertNode(Free(40));
      EXPECT_EQ(Load32(table.ListHead(3).GetAddress() + 8), 0u) << "the pushed block ends the list";
      continue;
    }
    Board::Store32(b.GetAddress() + c.offset, kWild);
    table.DetachNode(b);
    EXPECT_EQ(table.ListHead(3) == head, c.headLeft);
    if (c.headLeft) {
      EXPECT_EQ(Load32(head.GetAddress() + 8), 0u) << "the list ends where the wild link was";
    }
    EXPECT_EQ(Load32(a.GetAddress() + 4), b.GetAddress().Value()) << "nothing written past the damage";
    EXPECT_EQ(DebugLogContains("assertion failed"), kSimulatorBuild);
  }
}

// Requests against the blocks present: the lists are searched upwards from
// the request's own, the tree with the request rounded up to units ending
// in binary 111.
TEST_F(FreeBlockLookupTableTest, LookupAnswersByTheListsThenTheRoundedTreeKey) {
  struct Case {
    uint32_t request;
    std::vector<uint32_t> lengths;
    uint32_t expected;  // 0: nil
  };
  const Case cases[] = {
      {16, {264}, 264},                // scanned up to list 31
      {17, {16, 24}, 24},              // a 16-byte block is too short for 17
      {0, {16}, 16},                   // tiny requests start at list 0
      {264, {272}, 0},                 // key 0x27: needs 312 bytes
      {264, {272, 312}, 312},
      {512, {520, 560, 568, 600}, 568},
      {272, {272, 304, 312, 320}, 312},
      {568, {568, 600}, 568},          // exact
      {569, {568, 576, 632, 640}, 632},  // rounded units 72 | 7 = 79
      {575, {568, 632}, 632},
      {4096, {4000}, 0},               // above the largest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    table.SetUp();
    std::map<uint32_t, Address> byLength;
    for (uint32_t length : c.lengths) byLength[length] = Filed(length).GetAddress();
    FreeBlock found = table.Lookup(c.request);
    EXPECT_EQ(found.GetAddress(), c.expected ? byLength[c.expected] : kNilAddress);
  }
}

TEST_F(FreeBlockLookupTableTest, ARequestAboveTheLargestSizeFailsWithoutSearching) {
  FreeBlock block = Filed(1000);
  // A table that knows of nothing that long never looks: even a tree root
  // leading nowhere is not read.
  Board::Store32(HeapIndexMemory::kTable + FreeBlockLookupTable::largestFreeBlockSizeOffset, 512);
  Board::Store32(HeapIndexMemory::kTable, 0xFFFFFFF0);
  EXPECT_TRUE(table.Lookup(600).IsNil());
  Board::Store32(HeapIndexMemory::kTable, block.GetAddress().Value());
  EXPECT_EQ(table.Lookup(512), block);
}

TEST_F(FreeBlockLookupTableTest, DetachingTheLargestRecomputesItFromTheTreeThenTheListsThenZero) {
  FreeBlock small = Filed(40), medium = Filed(200), large = Filed(400), larger = Filed(800);
  FreeBlock twin = Filed(800);
  table.DetachNode(larger);  // one of two of the largest length
  EXPECT_EQ(table.LargestFreeBlockSize(), 800u);
  table.DetachNode(twin);
  EXPECT_EQ(table.LargestFreeBlockSize(), 400u);
  table.DetachNode(small);  // not the largest: unchanged
  EXPECT_EQ(table.LargestFreeBlockSize(), 400u);
  table.DetachNode(large);  // tree empty: the highest list
  EXPECT_EQ(table.LargestFreeBlockSize(), 200u);
  EXPECT_TRUE(table.LookupLargestSecondaryFreeBlock().IsNil());
  table.DetachNode(medium);
  EXPECT_EQ(table.LargestFreeBlockSize(), 0u);
  table.AssertEmpty();
}

TEST_F(FreeBlockLookupTableTest, AssertEmptyNamesWhatIsStillFiled) {
  Filed(300);
  Filed(40);
  ClearDebugLog();
  DebuggerOutputCapture quiet;  // reports are echoed to the debugger
  table.AssertEmpty();
  EXPECT_EQ(DebugLogContains("assertion failed: freeBlockTree->empty()"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("assertion failed: smallFreeBlockArray[index] == nil"), kSimulatorBuild);
}

// Two subheaps side by side, with blocks of the same lengths in each.
class SubheapLookupTest : public FreeBlockLookupTableTest {
 protected:
  static constexpr Address kFirst = HeapIndexMemory::kBlocks + 0x100000;
  static constexpr Address kSecond = kFirst + 0x10000;

  FreeBlock FiledIn(Subheap subheap, uint32_t offset, uint32_t length) {
    FreeBlock block = HeapIndexMemory::Free(subheap.GetAddress() + offset, length);
    table.InsertNode(block);
    return block;
  }

  Subheap first = HeapIndexMemory::MakeSubheap(kFirst, 0x10000);
  Subheap second = HeapIndexMemory::MakeSubheap(kSecond, 0x10000);
};

TEST_F(SubheapLookupTest, ListLookupSkipsBlocksOfOtherSubheaps) {
  FreeBlock mine = FiledIn(first, 0x40, 48);
  FiledIn(second, 0x40, 48);  // the head of the list
  FiledIn(second, 0x100, 32);
  EXPECT_EQ(table.Lookup(32, first), mine);
  EXPECT_EQ(table.Lookup(32).GetAddress(), kSecond + 0x100);
  EXPECT_TRUE(table.Lookup(56, first).IsNil());
}

TEST_F(SubheapLookupTest, TreeLookupWalksToLongerBlocksUntilOneIsInTheSubheap) {
  FiledIn(second, 0x40, 600);
  FiledIn(second, 0x400, 700);
  FreeBlock mine = FiledIn(first, 0x40, 900);
  FiledIn(second, 0x800, 1000);
  EXPECT_EQ(table.Lookup(600, first), mine);
  EXPECT_EQ(table.Lookup(600, second).GetAddress(), kSecond + 0x400);  // 600 is under the rounded 632
  EXPECT_EQ(table.Lookup(560, second).GetAddress(), kSecond + 0x40);
  EXPECT_TRUE(table.Lookup(901, first).IsNil());  // only the other subheap has space
}

// An exact match met high up the tree can have blocks of its length before
// it in order; one of those may be the only one in the subheap.
TEST_F(SubheapLookupTest, AnExactMatchStillFindsAnEqualBlockBeforeIt) {
  FiledIn(second, 0x40, 568);
  FiledIn(second, 0x400, 568);
  FreeBlock mine = FiledIn(first, 0x40, 568);  // equal lengths go left: first in order
  FreeBlockTree tree = table.Tree();
  ASSERT_EQ(tree.rootNode().GetAddress(), kSecond + 0x400);
  ASSERT_EQ(FreeBlockTree::extremeNode(tree.rootNode(), leftSide), mine);
  EXPECT_EQ(table.Lookup(568, first), mine);
}

TEST_F(SubheapLookupTest, ABlockQualifiesFromTheSubheapStartToFourBytesBeforeItsEnd) {
  // By the block's address alone: a block never straddles a subheap's end.
  EXPECT_TRUE(first.HoldsBlockAt(kFirst));
  EXPECT_TRUE(first.HoldsBlockAt(kSecond - 8));
  EXPECT_FALSE(first.HoldsBlockAt(kSecond - 4));
  EXPECT_FALSE(first.HoldsBlockAt(kFirst - 8));
}

// Random inserts and detaches against a model; every answer is checked
// after every step.
TEST_F(FreeBlockLookupTableTest, RandomInsertsAndDetachesAgreeWithAModel) {
  constexpr uint32_t kSlots = 160;
  constexpr uint32_t kSlotSpacing = 0x1000;
  constexpr uint32_t kSlotsPerSubheap = 40;
  std::mt19937 random(11);
  std::vector<uint32_t> slotLength(kSlots, 0);  // 0: not free
  std::vector<Subheap> subheaps;
  Address base = HeapIndexMemory::kBlocks + 0x200000;
  for (uint32_t s = 0; s < kSlots / kSlotsPerSubheap; ++s)
    subheaps.push_back(HeapIndexMemory::MakeSubheap(base + s * kSlotsPerSubheap * kSlotSpacing,
                                                   kSlotsPerSubheap * kSlotSpacing));
  auto slotAddress = [&](uint32_t slot) { return base + slot * kSlotSpacing + 0x40; };
  // The lists' order of the model: most recent first.
  std::map<uint32_t, std::vector<Address>> lists;
  std::multiset<uint32_t> treeLengths;
  std::multiset<uint32_t> allLengths;
  auto randomLength = [&]() -> uint32_t {
    switch (random() % 4) {
      case 0: return 8 * (1 + random() % 34);            // 8 to 272
      case 1: return 8 * (30 + random() % 6);            // around the boundary
      case 2: return 568 + 64 * (random() % 3);          // exact tree keys
      default: return 8 * (34 + random() % 400);         // tree
    }
  };
  auto expectedAnywhere = [&](uint32_t request, const Subheap* in) -> std::pair<bool, uint32_t> {
    // Answers (found, length); the lists' answer is the exact block.
    uint32_t largest = allLengths.empty() ? 0 : *allLengths.rbegin();
    if (largest < request) return {false, 0};
    if (!FreeBlockLookupTable::IsSecondaryFreeBlockLength(request)) {
      for (uint32_t length = std::max(16u, (request + 7) & ~7u); length <= 264; length += 8)
        for (Address block : lists[length])
          if (!in || in->HoldsBlockAt(block)) return {true, length};
    }
    uint32_t minimum = FreeBlockTree::SearchKey(request) * 8;
    uint32_t best = 0;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
      uint32_t length = slotLength[slot];
      if (length < 272 || length < minimum || (in && !in->HoldsBlockAt(slotAddress(slot)))) continue;
      if (best == 0 || length < best) best = length;
    }
    return {best != 0, best};
  };

  for (int step = 0; step < 3000; ++step) {
    uint32_t slot = random() % kSlots;
    Address at = slotAddress(slot);
    uint32_t length = slotLength[slot];
    if (length == 0) {
      length = randomLength();
      table.InsertNode(HeapIndexMemory::Free(at, length));
      slotLength[slot] = length;
      if (length >= 16) allLengths.insert(length);
      if (length >= 16 && length <= 264) lists[length].insert(lists[length].begin(), at);
      if (length >= 272) treeLengths.insert(length);
    } else {
      table.DetachNode(FreeBlock(at));
      slotLength[slot] = 0;
      if (length >= 16) allLengths.erase(allLengths.find(length));
      if (length >= 16 && length <= 264) std::erase(lists[length], at);
      if (length >= 272) treeLengths.erase(treeLengths.find(length));
    }
    SCOPED_TRACE(::testing::Message() << "step " << step);
    FreeBlockTree tree = table.Tree();
    ASSERT_TRUE(tree.validate());
    ASSERT_EQ(tree.nTreeNodes(), treeLengths.size());
    ASSERT_EQ(table.LargestFreeBlockSize(), allLengths.empty() ? 0 : *allLengths.rbegin());
    ASSERT_EQ(table.LookupLargestSecondaryFreeBlock().IsNil(), treeLengths.empty());
    if (!treeLengths.empty()) {
      ASSERT_EQ(table.LookupLargestSecondaryFreeBlock().Length(), *treeLengths.rbegin());
    }
    for (uint32_t list = 0; list < kFreeBlockArrayEntries; ++list) {
      const std::vector<Address>& model = lists[16 + 8 * list];
      ASSERT_EQ(table.ListHead(list).GetAddress(), model.empty() ? kNilAddress : model.front());
    }
    FreeBlockCheckParams params{.full = true};
    table.CheckConsistency(&params);
    ASSERT_EQ(params.failures, 0u);
    for (int probe = 0; probe < 6; ++probe) {
      uint32_t request = probe == 0 ? randomLength() + 1 : randomLength();
      const Subheap* in = probe % 2 ? &subheaps[random() % subheaps.size()] : nullptr;
      auto [found, expectedLength] = expectedAnywhere(request, in);
      FreeBlock answer = in ? table.Lookup(request, *in) : table.Lookup(request);
      SCOPED_TRACE(::testing::Message() << "request " << request << (in ? " in a subheap" : ""));
      ASSERT_EQ(!answer.IsNil(), found);
      if (!found) continue;
      ASSERT_EQ(answer.Length(), expectedLength);
      ASSERT_GE(answer.Length(), request);
      uint32_t answerSlot = (answer.GetAddress() - base) / kSlotSpacing;
      ASSERT_EQ(slotAddress(answerSlot), answer.GetAddress());
      ASSERT_EQ(slotLength[answerSlot], answer.Length());
      if (in) {
        ASSERT_TRUE(in->HoldsBlockAt(answer.GetAddress()));
      } else if (expectedLength <= 264) {
        ASSERT_EQ(answer.GetAddress(), lists[expectedLength].front());
      }
    }
  }
}

}  // namespace
