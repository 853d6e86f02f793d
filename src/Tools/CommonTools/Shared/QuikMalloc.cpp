#include "Tools/CommonTools/Shared/QuikMalloc.h"

#include <cstdlib>
#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

// Host layout. Every address handed out is aligned to the host's fundamental
// alignment. The word just before it is a pointer: to the pool block for a
// cell, to the address itself for a large block. The accounting (cells per
// block, bytes in use) keeps the allocator's 32-bit figures.
namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);

constexpr size_t roundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// A cell: padding, the back pointer, the caller's bytes.
constexpr size_t kCellPrefix = roundUp(sizeof(void*), kAlignment);
constexpr size_t cellStride(uint32_t cellSize) { return kCellPrefix + roundUp(cellSize, kAlignment); }

// A large block: the recorded length and the self pointer, then the caller's bytes.
struct LargeHeader {
  alignas(kAlignment) uint32_t totalLength;
  void* self;
};
static_assert(sizeof(LargeHeader) % kAlignment == 0);
static_assert(offsetof(LargeHeader, self) + sizeof(void*) == sizeof(LargeHeader));

void* backPointerOf(void* address) {
  void* word;
  std::memcpy(&word, static_cast<char*>(address) - sizeof(void*), sizeof word);
  return word;
}

void setBackPointer(void* address, void* value) {
  std::memcpy(static_cast<char*>(address) - sizeof(void*), &value, sizeof value);
}

void* systemAllocate(size_t bytes) { return std::malloc(bytes); }
void systemRelease(void* block) { std::free(block); }

}  // namespace

struct QuikMalloc::PoolBlock {
  PoolBlock* next;
  PoolBlock* previous;
  int32_t sizeClass;
  uint32_t liveCells;
  uint32_t nextFreshCell;
  uint32_t cellCount;

  static size_t headerSize() { return roundUp(sizeof(PoolBlock), kAlignment); }
  char* cell(uint32_t index) {
    return reinterpret_cast<char*>(this) + headerSize() + index * cellStride(kCellSizes[sizeClass]) +
           kCellPrefix;
  }
};

void* QuikMalloc::allocate(size_t bytes) {
  if (bytes == 0) return nullptr;
  ++stats.allocations;
  size_t bucket = (bytes + 3) / 4 - 1;
  ++stats.histogram[bucket < kHistogramBuckets ? bucket : kHistogramBuckets - 1];
  size_t rounded = roundUp(bytes, 8);
  void* address;
  if (rounded > kLargestCell) {
    address = allocateLarge(bytes, rounded);
  } else {
    ++stats.poolAllocations;
    int sizeClass = 0;
    while (kCellSizes[sizeClass] < rounded) ++sizeClass;
    address = allocateCell(sizeClass);
  }
  noteInUse();
  return address;
}

void* QuikMalloc::allocateLarge(size_t bytes, size_t rounded) {
  void* block = (system.allocate ? system.allocate : systemAllocate)(sizeof(LargeHeader) + rounded);
  if (!block) fatalError("out of memory trying to allocate %ld bytes\n", static_cast<long>(bytes));
  auto* header = static_cast<LargeHeader*>(block);
  uint32_t total = static_cast<uint32_t>(rounded + 8);
  header->totalLength = total;
  void* address = header + 1;
  header->self = address;
  ++stats.largeAllocations;
  stats.bytesInUse += total;
  stats.largeBytesInUse += total;
  return address;
}

void* QuikMalloc::allocateCell(int sizeClass) {
  SizeClass& list = classes[sizeClass];
  // The walk for a block with fresh cells ends at the first block: a block
  // is made only when no block has fresh cells left, and goes in front, so
  // at most one block has any and it is the first. (Walking on through the
  // full ones would cost a walk over all of them for every new block.)
  PoolBlock* block = list.firstBlock;
  if (block && block->nextFreshCell >= block->cellCount) block = nullptr;
  if (!block) {
    uint32_t cells = cellsPerBlock(sizeClass);
    size_t size = PoolBlock::headerSize() + cells * cellStride(kCellSizes[sizeClass]);
    block = static_cast<PoolBlock*>((system.allocate ? system.allocate : systemAllocate)(size));
    if (!block) fatalError("out of memory trying to allocate %ld bytes\n", static_cast<long>(size));
    block->sizeClass = sizeClass;
    block->cellCount = cells;
    block->liveCells = 0;
    block->nextFreshCell = 0;
    block->previous = nullptr;
    block->next = list.firstBlock;
    if (list.firstBlock)
      list.firstBlock->previous = block;
    else
      list.lastBlock = block;
    list.firstBlock = block;
  }
  char* address = block->cell(block->nextFreshCell);
  setBackPointer(address, block);
  ++block->liveCells;
  ++block->nextFreshCell;
  if (block->nextFreshCell == block->cellCount && block->next) {
    // Keep the blocks with fresh cells in front.
    if (block->previous)
      block->previous->next = block->next;
    else
      list.firstBlock = block->next;
    block->next->previous = block->previous;
    block->previous = list.lastBlock;
    block->next = nullptr;
    list.lastBlock->next = block;
    list.lastBlock = block;
  }
  stats.bytesInUse += kCellSizes[sizeClass];
  return address;
}

void QuikMalloc::noteInUse() {
  if (stats.bytesInUse > stats.highestBytesInUse) stats.highestBytesInUse = stats.bytesInUse;
}

void QuikMalloc::deallocate(void* address) {
  if (!address) return;
  ++stats.deallocations;
  void (*release)(void*) = system.release ? system.release : systemRelease;
  void* back = backPointerOf(address);
  if (back == address) {
    LargeHeader* header = static_cast<LargeHeader*>(address) - 1;
    stats.bytesInUse -= header->totalLength;
    stats.largeBytesInUse -= header->totalLength;
    release(header);
    return;
  }
  auto* block = static_cast<PoolBlock*>(back);
  stats.bytesInUse -= kCellSizes[block->sizeClass];
  if (--block->liveCells != 0) return;
  SizeClass& list = classes[block->sizeClass];
  if (block->previous)
    block->previous->next = block->next;
  else
    list.firstBlock = block->next;
  if (block->next)
    block->next->previous = block->previous;
  else
    list.lastBlock = block->previous;
  release(block);
}

uint32_t QuikMalloc::blockCount(int sizeClass) const {
  uint32_t count = 0;
  for (PoolBlock* block = classes[sizeClass].firstBlock; block; block = block->next) ++count;
  return count;
}

void QuikMalloc::printStatistics(std::FILE* stream) const {
  std::fprintf(stream, "\n\n** QuikMalloc stats **\n");
  std::fprintf(stream, "total new=%d, total delete=%d, pool=%d, non_pool=%d\n", stats.allocations,
               stats.deallocations, stats.poolAllocations, stats.largeAllocations);
  std::fprintf(stream,
               "Storage in use at stat time=%d, Non-pool storage in use=%d, Highest storage in use "
               "seen=%d\n",
               stats.bytesInUse, stats.largeBytesInUse, stats.highestBytesInUse);
  if (stats.allocations == 0) return;
  std::fprintf(stream, "Allocs by size\n\n");
  for (int i = 0; i < kHistogramBuckets; ++i) {
    double percent = stats.histogram[i] * 100.0 / stats.allocations;
    if (percent >= 1.0) std::fprintf(stream, "%3.3u, %5.3f%%\n", 4u * (i + 1), percent);
  }
}

QuikMalloc& toolAllocator() {
  // Constant-initialised: usable by constructors of any global object.
  static constinit QuikMalloc allocator;
  return allocator;
}

void printQuikMallocStats() { toolAllocator().printStatistics(stdout); }
