// The pooled allocator of the tools: requests of up to 256 bytes come from
// cells of six sizes carved out of blocks of about 64 KB; larger ones go to
// the system allocator with a small header. Cells are never reused one by
// one: a block goes back to the system when its last live cell is freed.
// A cell carries no header of its own: its block is found from its
// address, so that the many small requests of the tools take only the
// bytes of their cells.
//
// The tool executables route the global operator new and delete here (the
// Tools_CommonTools_Shared_GlobalAllocator object library); other programs
// keep the host's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class QuikMalloc {
 public:
  static constexpr int kSizeClasses = 6;
  static constexpr uint32_t kCellSizes[kSizeClasses] = {8, 16, 32, 64, 128, 256};
  static constexpr uint32_t kLargestCell = 256;
  // The budget of a pool block in the allocator's own accounting.
  static constexpr uint32_t kBlockBudget = 65536;
  static constexpr uint32_t kBlockHeaderBudget = 32;
  static constexpr int kHistogramBuckets = 100;

  struct SystemAllocator {
    void* (*allocate)(size_t bytes);
    void (*release)(void* block);
  };

  struct Statistics {
    uint32_t allocations = 0;
    uint32_t deallocations = 0;
    uint32_t poolAllocations = 0;
    uint32_t largeAllocations = 0;
    uint32_t bytesInUse = 0;
    uint32_t largeBytesInUse = 0;
    uint32_t highestBytesInUse = 0;
    uint32_t histogram[kHistogramBuckets] = {};
  };

  constexpr QuikMalloc() = default;
  explicit constexpr QuikMalloc(SystemAllocator system) : system(system) {}
  QuikMalloc(const QuikMalloc&) = delete;
  QuikMalloc& operator=(const QuikMalloc&) = delete;

  // Null for 0 bytes; never null otherwise (a refusal of the system is fatal).
  void* allocate(size_t bytes);
  void deallocate(void* address);

  const Statistics& statistics() const { return stats; }
  // Pool blocks now held for a size class.
  uint32_t blockCount(int sizeClass) const;
  void printStatistics(std::FILE* stream) const;

  // Cells per block of a size class: the budget after the header divided by
  // the cell size plus its 4-byte back pointer.
  static constexpr uint32_t cellsPerBlock(int sizeClass) {
    return (kBlockBudget - kBlockHeaderBudget) / (kCellSizes[sizeClass] + 4);
  }

 private:
  struct PoolBlock;
  struct SizeClass {
    PoolBlock* firstBlock = nullptr;
    PoolBlock* lastBlock = nullptr;
  };

  void* allocateLarge(size_t bytes, size_t rounded);
  void* allocateCell(int sizeClass);
  // Off the path of a cell, so that the path stays short.
  [[gnu::noinline]] PoolBlock* addBlock(int sizeClass);
  [[gnu::noinline]] void moveFullBlockBack(PoolBlock* block);
  void noteInUse();
  // The pool block holding the address, null for a large block's address.
  PoolBlock* poolBlockOf(const void* address) const;
  void rememberBlock(PoolBlock* block);
  void forgetBlock(PoolBlock* block);

  SystemAllocator system = {nullptr, nullptr};
  SizeClass classes[kSizeClasses] = {};
  Statistics stats = {};
  uint32_t homeOf(uintptr_t blockAddress) const;
  void growBlockTable();

  // The addresses of the live pool blocks, a hash set (linear probing, 0
  // for an empty place) in memory of the host's own allocator: the
  // allocator cannot hold its own records.
  uintptr_t* blockTable = nullptr;
  uint32_t blockTableMask = 0;  // capacity - 1; the capacity is a power of two
  uint32_t liveBlocks = 0;
};

// The allocator behind the tools' global operator new.
QuikMalloc& toolAllocator();

// The statistics of the tools' allocator on standard output.
void printQuikMallocStats();
