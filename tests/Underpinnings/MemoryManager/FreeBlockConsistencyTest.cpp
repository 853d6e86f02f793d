// The simulator build's consistency checks of the lookup table and its tree:
// each damage is reported with its own text, and a link into missing memory
// is reported without being followed.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"

namespace {

using Board::Store32;

constexpr Address kNowhere{0x00800000};  // a guard between windows

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut to 255 characters by the buffer. The format attribute on the declaration lets
// the compiler check each call's arguments against its format.
std::string Text(const char* format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

// Each test files free blocks in a table of its own, damages their words directly in simulated
// memory, then runs the check and compares the count of failures with the lines in the debug log.
class FreeBlockConsistencyTest : public ::testing::Test {
 protected:
  // The log outlives a single test, so lines left by an earlier one would otherwise show up in
  // Findings.
  FreeBlockConsistencyTest() { ClearDebugLog(); }

  FreeBlock Filed(uint32_t length) {
    FreeBlock block = HeapIndexMemory::Free(next, length);
    // The 8 bytes left between blocks keep them from touching. With lengths 600 and then 400, the
    // second block starts 608 bytes after the first.
    next += length + 8;
    table.InsertNode(block);
    return block;
  }
  uint32_t Check(bool full = true) {
    FreeBlockCheckParams params{.full = full};
    table.CheckConsistency(&params);
    return params.failures;
  }
  // The texts after " # " of the lines written since the fixture began.
  static std::vector<std::string> Findings() {
    std::vector<std::string> texts;
    // A line without the separator adds nothing; for the others, 3 is the length of " # ".
    for (const std::string& line : DebugLogLines())
      if (size_t at = line.find(" # "); at != std::string::npos) texts.push_back(line.substr(at + 3));
    return texts;
  }

  // Must stay declared before the reference below, which is bound to its member.
  HeapIndexMemory memory;
  FreeBlockLookupTable& table = memory.table;
  Address next = HeapIndexMemory::kBlocks;
};

TEST_F(FreeBlockConsistencyTest, ASoundTableHasNoFindings) {
  // The lengths come in no order, and 600 appears twice, so blocks of equal length must pass as
  // well.
  for (uint32_t length : {16u, 264u, 272u, 600u, 600u, 4096u, 40u}) Filed(length);
  EXPECT_EQ(Check(), 0u);
  EXPECT_TRUE(Findings().empty());
}

struct DamageCase {
  const char* name;
  // Does the damage and returns the first finding it should cause, built from the addresses of the
  // blocks at hand.
  std::function<std::string(FreeBlockConsistencyTest&, FreeBlock listed, FreeBlock root)> damage;
};

// Each case damages a table holding a 40-byte list block and a tree of
// three blocks (600 at the root, 400 and 800 below) and answers the text
// expected.
TEST_F(FreeBlockConsistencyTest, EachDamageIsReportedWithItsText) {
  const DamageCase cases[] = {
      {"zero length",
       [](auto&, FreeBlock, FreeBlock root) {
         Store32(root.GetAddress(), 0);
         return Text("consistency check failure: free block %.8x bad length %.8x", root.GetAddress().Value(), 0u);
       }},
      {"length beyond the limit",
       [](auto&, FreeBlock, FreeBlock root) {
         // The header counts in units of 8 bytes, so the stored word is 0x40000 while the report
         // gives the length in bytes, 0x200000.
         Store32(root.GetAddress(), 0x200000 / 8);
         return Text("consistency check failure: free block %.8x bad length %.8x", root.GetAddress().Value(),
                     0x200000u);
       }},
      {"not a free block",
       [](auto&, FreeBlock, FreeBlock root) {
         // The low bits still hold the right length, 600 / 8 = 0x4B; only the top bit is wrong.
         // The report shows the whole word, not a length in bytes.
         Store32(root.GetAddress(), 0x8000004B);
         return Text("consistency check failure: free block %.8x bad length %.8x", root.GetAddress().Value(),
                     0x8000004Bu);
       }},
      {"tail back pointer",
       [](auto&, FreeBlock, FreeBlock root) {
         // The last word of a free block holds the block's own address, here at offset 596.
         Address tail = root.GetAddress() + 600 - 4;
         Store32(tail, 0x01234560);
         return Text("consistency check failure: free block %.8x tail backpointer at %.8x wrong: %.8x",
                     root.GetAddress().Value(), tail.Value(), 0x01234560u);
       }},
      {"child in missing memory",
       [](auto&, FreeBlock, FreeBlock root) {
         // A tree block keeps its parent at offset 4, its left child at 8 and its right child at
         // 12. The report lists them in that order, with 0 as the parent of the root.
         Store32(root.GetAddress() + 12, kNowhere.Value());
         return Text("consistency check: free block %.8x bad or linked to bad free blocks %.8x %.8x %.8x",
                     root.GetAddress().Value(), 0u, Board::Load32(root.GetAddress() + 8), kNowhere.Value());
       }},
      {"child naming another parent",
       [](auto&, FreeBlock, FreeBlock root) {
         Address left = Address(Board::Load32(root.GetAddress() + 8));
         // The left child now names itself as parent. The finding is made at the root, whose own
         // links are unchanged.
         Store32(left + 4, left.Value());
         return Text("consistency check: free block %.8x bad or linked to bad free blocks %.8x %.8x %.8x",
                     root.GetAddress().Value(), 0u, left.Value(), Board::Load32(root.GetAddress() + 12));
       }},
      {"root in missing memory",
       [](auto&, FreeBlock, FreeBlock) {
         // The table's first word is the root link. The three links are reported as 0 because
         // nothing can be read at that address.
         Store32(HeapIndexMemory::kTable, kNowhere.Value());
         return Text("consistency check: free block %.8x bad or linked to bad free blocks %.8x %.8x %.8x",
                     kNowhere.Value(), 0u, 0u, 0u);
       }},
      {"largest size",
       [](auto&, FreeBlock, FreeBlock) {
         Store32(HeapIndexMemory::kTable + FreeBlockLookupTable::largestFreeBlockSizeOffset, 0x400);
         return Text("consistency check: free block tree largest block %.8x, should be %.8x", 0x400u, 800u);
       }},
      {"list entry in missing memory",
       [](auto&, FreeBlock listed, FreeBlock) {
         // Offset 8 of a list block links to the next one, so the bad entry is reported under the
         // same index as the 40-byte block.
         Store32(listed.GetAddress() + 8, kNowhere.Value());
         return Text("consistency check: smallFreeBlockArray contains bad free block %.8x at index %d",
                     kNowhere.Value(), 3);
       }},
      {"list entry of another length",
       [](auto&, FreeBlock listed, FreeBlock) {
         Store32(listed.GetAddress(), 48 / 8);
         return Text("consistency check: smallFreeBlockArray contains bad free block %.8x, length %.8x at index %d",
                     listed.GetAddress().Value(), 48u, 3);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty table, but next keeps advancing, so the blocks damaged by
    // earlier cases are not used again.
    table.SetUp();
    FreeBlock listed = Filed(40);
    FreeBlock root = Filed(600);
    Filed(400);
    Filed(800);
    // The damages rely on 600 being the root with a child on each side.
    ASSERT_EQ(table.Tree().rootNode(), root);
    std::string expected = c.damage(*this, listed, root);
    ClearDebugLog();
    uint32_t failures = Check();
    if (!kSimulatorBuild) {
      EXPECT_EQ(failures, 0u);
      continue;
    }
    std::vector<std::string> findings = Findings();
    ASSERT_FALSE(findings.empty());
    // One damage may lead to further findings, so only the first is compared by its text.
    EXPECT_EQ(findings.front(), expected);
    EXPECT_EQ(failures, findings.size());
  }
}

// A chain of three black nodes down the left: the shallowest spot without a
// child is at depth 1, the deepest at depth 3.
TEST_F(FreeBlockConsistencyTest, AnUnbalancedTreeIsReportedAtTheFullLevelOnly) {
  // Linked by hand, as InsertNode would choose the shape of the tree itself. The spacing of 0x400
  // is more than the longest block, 800 bytes.
  FreeBlock blocks[3] = {HeapIndexMemory::Free(next, 800), HeapIndexMemory::Free(next + 0x400, 600),
                         HeapIndexMemory::Free(next + 0x800, 400)};
  SecondaryFreeBlock top(blocks[0].GetAddress()), middle(blocks[1].GetAddress()), bottom(blocks[2].GetAddress());
  Store32(HeapIndexMemory::kTable, top.GetAddress().Value());
  Store32(HeapIndexMemory::kTable + 4, 3);
  // Has to match the longest block, or the full check would report the largest size too.
  Store32(HeapIndexMemory::kTable + FreeBlockLookupTable::largestFreeBlockSizeOffset, 800);
  top.SetChild(leftSide, middle);
  // Links are set in both directions, since a child that does not name its parent is a finding of
  // its own.
  middle.SetNodeParent(top);
  middle.SetChild(leftSide, bottom);
  bottom.SetNodeParent(middle);
  EXPECT_EQ(Check(false), 0u);
  EXPECT_EQ(Check(true), kSimulatorBuild ? 1u : 0u);
  if (kSimulatorBuild) {
    EXPECT_EQ(Findings(),
              std::vector<std::string>{"consistency check: free block tree unbalanced, max depth 3, min depth 1"});
  }
}

TEST_F(FreeBlockConsistencyTest, ALengthOutOfOrderIsReportedAsABadLink) {
  FreeBlock root = Filed(600);
  FreeBlock left = Filed(400);
  Store32(left.GetAddress(), 1000 / 8);  // longer than its parent, on the left
  // The tail word and the largest size are changed to fit the new length, which leaves the order
  // as the only thing wrong. The longer block overwrites no other, because it was filed last.
  Store32(left.GetAddress() + 1000 - 4, left.GetAddress().Value());
  Store32(HeapIndexMemory::kTable + FreeBlockLookupTable::largestFreeBlockSizeOffset, 1000);
  EXPECT_EQ(Check(), kSimulatorBuild ? 1u : 0u);
  if (kSimulatorBuild) {
    EXPECT_EQ(Findings(), std::vector<std::string>{Text(
                              "consistency check: free block %.8x bad or linked to bad free blocks %.8x %.8x %.8x",
                              root.GetAddress().Value(), 0u, left.GetAddress().Value(), 0u)});
  }
}

}  // namespace
