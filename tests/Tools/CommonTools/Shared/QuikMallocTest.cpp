// The pooled allocator, on private instances (so that the test framework's
// own allocations do not disturb the figures), and as the global operator
// new of this binary.
#include "Tools/CommonTools/Shared/QuikMalloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/CaptureStream.h"

namespace {

// Counts the system blocks the allocator holds.
int liveSystemBlocks = 0;
bool refuse = false;
void* countingAllocate(size_t bytes) {
  if (refuse) return nullptr;
  ++liveSystemBlocks;
  return std::malloc(bytes);
}
void countingRelease(void* block) {
  --liveSystemBlocks;
  std::free(block);
}

class QuikMallocTest : public ::testing::Test {
 protected:
  QuikMallocTest() { liveSystemBlocks = 0; }
  QuikMalloc pool{{countingAllocate, countingRelease}};
};

TEST_F(QuikMallocTest, ZeroBytesGiveNullAndCountNothing) {
  EXPECT_EQ(pool.allocate(0), nullptr);
  EXPECT_EQ(pool.statistics().allocations, 0u);
  pool.deallocate(nullptr);
  EXPECT_EQ(pool.statistics().deallocations, 0u);
}

TEST_F(QuikMallocTest, SizeClasses) {
  struct Case {
    size_t request;
    uint32_t inUse;  // bytes in use for it
    bool pooled;
  } cases[] = {{1, 8, true},     {8, 8, true},     {9, 16, true},    {16, 16, true}, {17, 32, true},
               {100, 128, true}, {256, 256, true}, {257, 272, false}, {1000, 1008, false}};
  for (const auto& c : cases) {
    QuikMalloc fresh{{countingAllocate, countingRelease}};
    void* p = fresh.allocate(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << c.request;
    std::memset(p, 0xAB, c.request);
    EXPECT_EQ(fresh.statistics().bytesInUse, c.inUse) << c.request;
    EXPECT_EQ(fresh.statistics().largeBytesInUse, c.pooled ? 0u : c.inUse) << c.request;
    EXPECT_EQ(fresh.statistics().poolAllocations, c.pooled ? 1u : 0u) << c.request;
    fresh.deallocate(p);
    EXPECT_EQ(fresh.statistics().bytesInUse, 0u);
    EXPECT_EQ(fresh.statistics().highestBytesInUse, c.inUse);
    EXPECT_EQ(liveSystemBlocks, 0) << "the block went back with its last cell";
  }
}

TEST_F(QuikMallocTest, CellsPerBlockFollowTheBudget) {
  const uint32_t expected[] = {5458, 3275, 1819, 963, 496, 251};
  for (int i = 0; i < QuikMalloc::kSizeClasses; ++i) EXPECT_EQ(QuikMalloc::cellsPerBlock(i), expected[i]);
}

TEST_F(QuikMallocTest, BlocksComeAndGoWhole) {
  const uint32_t perBlock = QuikMalloc::cellsPerBlock(0);
  std::vector<void*> first;
  for (uint32_t i = 0; i < perBlock; ++i) first.push_back(pool.allocate(8));
  EXPECT_EQ(pool.blockCount(0), 1u);
  void* next = pool.allocate(4);
  EXPECT_EQ(pool.blockCount(0), 2u) << "a full block makes room for a new one";
  EXPECT_EQ(liveSystemBlocks, 2);
  for (void* p : first) pool.deallocate(p);
  EXPECT_EQ(pool.blockCount(0), 1u) << "all cells of the first block freed: the block is given back";
  EXPECT_EQ(liveSystemBlocks, 1);
  // A block that still has fresh cells goes back too.
  pool.deallocate(next);
  EXPECT_EQ(pool.blockCount(0), 0u);
  EXPECT_EQ(liveSystemBlocks, 0);
}

TEST_F(QuikMallocTest, FreedCellsAreNotReusedWhileTheBlockLives) {
  void* keep = pool.allocate(16);
  void* a = pool.allocate(16);
  pool.deallocate(a);
  void* b = pool.allocate(16);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.blockCount(1), 1u);
  pool.deallocate(b);
  pool.deallocate(keep);
  EXPECT_EQ(liveSystemBlocks, 0);
}

TEST_F(QuikMallocTest, FullBlocksMoveBehindBlocksWithFreshCells) {
  const uint32_t perBlock = QuikMalloc::cellsPerBlock(5);
  std::vector<void*> cells;
  for (uint32_t i = 0; i < perBlock + 1; ++i) cells.push_back(pool.allocate(256));
  EXPECT_EQ(pool.blockCount(5), 2u);
  // Free the whole first block but one cell; the new block serves again.
  for (uint32_t i = 1; i < perBlock; ++i) pool.deallocate(cells[i]);
  for (uint32_t i = 0; i < perBlock - 1; ++i) cells.push_back(pool.allocate(200));
  EXPECT_EQ(pool.blockCount(5), 2u) << "the second block had room for all of them";
  EXPECT_EQ(pool.statistics().poolAllocations, 2 * perBlock);
  pool.deallocate(cells[0]);
  for (size_t i = perBlock; i < cells.size(); ++i) pool.deallocate(cells[i]);
  EXPECT_EQ(liveSystemBlocks, 0);
}

// A cell has no header: the allocator tells it from a large block by the
// pool block its address lies in. Interleaved requests of every size, over
// several blocks of a size class, freed in a shuffled order, must each go
// back the way they came, and none may overlap another.
TEST_F(QuikMallocTest, CellsAndLargeBlocksFreedInAnyOrder) {
  const size_t smallSizes[] = {1, 8, 16, 24, 40, 64, 100, 200, 256};
  const size_t largeSizes[] = {257, 300, 1000, 5000, 70000, 200000};
  struct Held {
    unsigned char* address;
    size_t size;
    unsigned char fill;
  };
  std::vector<Held> held;
  auto take = [&](size_t size) {
    auto* p = static_cast<unsigned char*>(pool.allocate(size));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    auto fill = static_cast<unsigned char>(held.size() * 7 + 1);
    std::memset(p, fill, size);
    held.push_back({p, size, fill});
  };
  for (int round = 0; round < 3000; ++round) {
    for (size_t size : smallSizes) take(size);
    if (round % 100 == 0)
      for (size_t size : largeSizes) take(size);
  }
  EXPECT_EQ(pool.blockCount(0), 2u) << "the 8-byte cells fill more than one block";
  uint32_t seed = 12345;
  for (size_t i = held.size() - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(held[i], held[(seed >> 8) % (i + 1)]);
  }
  for (const Held& h : held) {
    ASSERT_EQ(h.address[0], h.fill) << h.size;
    ASSERT_EQ(h.address[h.size - 1], h.fill) << h.size;
    pool.deallocate(h.address);
  }
  EXPECT_EQ(pool.statistics().bytesInUse, 0u);
  EXPECT_EQ(pool.statistics().largeBytesInUse, 0u);
  for (int i = 0; i < QuikMalloc::kSizeClasses; ++i) EXPECT_EQ(pool.blockCount(i), 0u) << i;
  EXPECT_EQ(liveSystemBlocks, 0);
}

// Hundreds of blocks, given back in a shuffled order: each cell is still
// found in its block while others come and go around it.
TEST_F(QuikMallocTest, ManyBlocksGoBackInAnyOrder) {
  const uint32_t perBlock = QuikMalloc::cellsPerBlock(5);
  const uint32_t blocks = 300;
  std::vector<void*> cells;
  for (uint32_t i = 0; i < perBlock * blocks; ++i) cells.push_back(pool.allocate(256));
  EXPECT_EQ(pool.blockCount(5), blocks);
  uint32_t seed = 99;
  for (size_t i = cells.size() - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(cells[i], cells[(seed >> 8) % (i + 1)]);
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    pool.deallocate(cells[i]);
    if (i == cells.size() / 2) {
      EXPECT_GT(pool.blockCount(5), 0u);
    }
  }
  EXPECT_EQ(pool.blockCount(5), 0u);
  EXPECT_EQ(pool.statistics().bytesInUse, 0u);
  EXPECT_EQ(liveSystemBlocks, 0);
}

TEST_F(QuikMallocTest, StatisticsReport) {
  void* small = pool.allocate(3);
  void* large = pool.allocate(257);
  std::vector<void*> many;
  for (int i = 0; i < 198; ++i) many.push_back(pool.allocate(8));
  pool.deallocate(small);
  MemoryStream stream;
  pool.printStatistics(stream.get());
  std::string text = stream.text();
  // The 3-byte and the 257-byte requests are half a percent each: not listed.
  EXPECT_EQ(text,
            "\n\n** QuikMalloc stats **\n"
            "total new=200, total delete=1, pool=199, non_pool=1\n"
            "Storage in use at stat time=1856, Non-pool storage in use=272, Highest storage in use seen=1864\n"
            "Allocs by size\n\n"
            "008, 99.000%\n");
  for (void* p : many) pool.deallocate(p);
  pool.deallocate(large);
}

TEST_F(QuikMallocTest, RefusalIsFatal) {
  EXPECT_EXIT(
      {
        refuse = true;
        pool.allocate(5000);
      },
      ::testing::ExitedWithCode(1), "^Fatal error: out of memory trying to allocate 5000 bytes\n$");
}

TEST(GlobalOperators, NewAndDeleteGoThroughThePool) {
  const QuikMalloc::Statistics& stats = toolAllocator().statistics();
  uint32_t allocations = stats.allocations;
  uint32_t deallocations = stats.deallocations;
  // Direct calls: new-expressions whose pair the compiler can see may be elided.
  void* value = ::operator new(24);
  void* bytes = ::operator new[](0);
  uint32_t allocated = stats.allocations - allocations;
  ::operator delete(value);
  ::operator delete[](bytes);
  uint32_t freed = stats.deallocations - deallocations;
  EXPECT_NE(bytes, nullptr) << "a distinct address even for no bytes";
  EXPECT_NE(bytes, value);
  EXPECT_EQ(allocated, 2u);
  EXPECT_EQ(freed, 2u);
}

}  // namespace
