#include "Tools/CommonTools/Shared/QuikMalloc.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Tools/CommonTools/Shared/ToolFrame.h"

// Host layout. Every address handed out is aligned to the host's fundamental
// alignment. A pool block starts at a multiple of kBlockSlot inside a system
// block a slot longer than itself, so that the block of a cell is its
// address rounded down to the slot (only the pages the block uses are ever
// touched). The allocator keeps the addresses of its pool blocks to tell a
// cell from a large block, which has a header just before the caller's
// bytes; as another block may follow a pool block within its slot, an
// address is a cell only when it lies below the pool block's end. The
// accounting (cells per block, bytes in use) keeps the allocator's 32-bit
// figures.
namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);

constexpr size_t roundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// A power of two above the size of every pool block.
constexpr uintptr_t kBlockSlot = 128 * 1024;

constexpr size_t cellStride(uint32_t cellSize) { return roundUp(cellSize, kAlignment); }

// A large block: the recorded length and the self pointer, then the caller's bytes.
struct LargeHeader {
  alignas(kAlignment) uint32_t totalLength;
  void* self;
};
static_assert(sizeof(LargeHeader) % kAlignment == 0);
static_assert(offsetof(LargeHeader, self) + sizeof(void*) == sizeof(LargeHeader));

// The size class of each multiple of 8 bytes up to the largest cell.
constexpr auto kSizeClassOfEighths = [] {
  std::array<uint8_t, QuikMalloc::kLargestCell / 8 + 1> table{};
  uint8_t sizeClass = 0;
  for (uint32_t eighths = 1; eighths < table.size(); ++eighths) {
    while (QuikMalloc::kCellSizes[sizeClass] < eighths * 8) ++sizeClass;
    table[eighths] = sizeClass;
  }
  return table;
}();

// A tool's memory mostly grows until it ends. The host's heap would grow in
// steps of about a tenth of a megabyte, a system call each (hundreds for a
// large compile), and give the pool blocks, which are just above its limit
// for separate mappings, a mapping and a system call each; the host is told
// to take larger steps and to keep such blocks in its heap. Only the
// host's own allocator (glibc) takes these settings.
void prepareHostHeap() {
#if defined(__GLIBC__)
  static const bool prepared = [] {
    constexpr int kHeapStep = 16 << 20;
    constexpr int kSeparateMappingFrom = 4 << 20;
    mallopt(M_TOP_PAD, kHeapStep);
    mallopt(M_MMAP_THRESHOLD, kSeparateMappingFrom);
    return true;
  }();
  (void)prepared;
#endif
}

void* systemAllocate(size_t bytes) {
  prepareHostHeap();
  return std::malloc(bytes);
}
void systemRelease(void* block) { std::free(block); }

}  // namespace

struct QuikMalloc::PoolBlock {
  PoolBlock* next;
  PoolBlock* previous;
  void* systemBlock;
  int32_t sizeClass;
  uint32_t liveCells;
  uint32_t nextFreshCell;
  uint32_t cellCount;

  static size_t headerSize() { return roundUp(sizeof(PoolBlock), kAlignment); }
  static size_t sizeFor(int sizeClass) {
    return headerSize() + cellsPerBlock(sizeClass) * cellStride(kCellSizes[sizeClass]);
  }
  char* cell(uint32_t index) {
    return reinterpret_cast<char*>(this) + headerSize() + index * cellStride(kCellSizes[sizeClass]);
  }
};

static_assert(QuikMalloc::cellsPerBlock(0) * cellStride(QuikMalloc::kCellSizes[0]) + 64 < kBlockSlot,
              "the largest pool block fits its slot");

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

// A cell of the first block of the class. Only the new block and the move
// of a block that became full lie off this path, in calls of their own, so
// that the path of nearly every request stays short.
inline void* QuikMalloc::allocateCell(int sizeClass) {
  // The search for a block with fresh cells ends at the first block: a block
  // is made only when no block has fresh cells left, and goes in front, so
  // at most one block has any and it is the first. (Walking on through the
  // full ones would cost a walk over all of them for every new block.)
  PoolBlock* block = classes[sizeClass].firstBlock;
  if (!block || block->nextFreshCell >= block->cellCount) block = addBlock(sizeClass);
  char* address = block->cell(block->nextFreshCell);
  ++block->liveCells;
  ++block->nextFreshCell;
  if (block->nextFreshCell == block->cellCount && block->next) moveFullBlockBack(block);
  stats.bytesInUse += kCellSizes[sizeClass];
  return address;
}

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
    address = allocateCell(kSizeClassOfEighths[rounded / 8]);
  }
  noteInUse();
  return address;
}

QuikMalloc::PoolBlock* QuikMalloc::addBlock(int sizeClass) {
  SizeClass& list = classes[sizeClass];
  size_t size = PoolBlock::sizeFor(sizeClass);
  void* systemBlock = (system.allocate ? system.allocate : systemAllocate)(size + kBlockSlot);
  if (!systemBlock) fatalError("out of memory trying to allocate %ld bytes\n", static_cast<long>(size));
  auto* block = reinterpret_cast<PoolBlock*>(roundUp(reinterpret_cast<uintptr_t>(systemBlock), kBlockSlot));
  block->systemBlock = systemBlock;
  rememberBlock(block);
  block->sizeClass = sizeClass;
  block->cellCount = cellsPerBlock(sizeClass);
  block->liveCells = 0;
  block->nextFreshCell = 0;
  block->previous = nullptr;
  block->next = list.firstBlock;
  if (list.firstBlock)
    list.firstBlock->previous = block;
  else
    list.lastBlock = block;
  list.firstBlock = block;
  return block;
}

// Keeps the blocks with fresh cells in front.
void QuikMalloc::moveFullBlockBack(PoolBlock* block) {
  SizeClass& list = classes[block->sizeClass];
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

void QuikMalloc::noteInUse() {
  if (stats.bytesInUse > stats.highestBytesInUse) stats.highestBytesInUse = stats.bytesInUse;
}

void QuikMalloc::deallocate(void* address) {
  if (!address) return;
  ++stats.deallocations;
  void (*release)(void*) = system.release ? system.release : systemRelease;
  PoolBlock* block = poolBlockOf(address);
  if (!block) {
    LargeHeader* header = static_cast<LargeHeader*>(address) - 1;
    stats.bytesInUse -= header->totalLength;
    stats.largeBytesInUse -= header->totalLength;
    release(header);
    return;
  }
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
  forgetBlock(block);
  release(block->systemBlock);
}

uint32_t QuikMalloc::homeOf(uintptr_t blockAddress) const {
  return static_cast<uint32_t>(((blockAddress / kBlockSlot) * 0x9E3779B97F4A7C15u) >> 32) & blockTableMask;
}

QuikMalloc::PoolBlock* QuikMalloc::poolBlockOf(const void* address) const {
  if (!blockTable) return nullptr;
  uintptr_t slot = reinterpret_cast<uintptr_t>(address) & ~(kBlockSlot - 1);
  for (uint32_t at = homeOf(slot); blockTable[at]; at = (at + 1) & blockTableMask) {
    if (blockTable[at] != slot) continue;
    auto* block = reinterpret_cast<PoolBlock*>(slot);
    return reinterpret_cast<uintptr_t>(address) < slot + PoolBlock::sizeFor(block->sizeClass) ? block : nullptr;
  }
  return nullptr;
}

void QuikMalloc::rememberBlock(PoolBlock* block) {
  // At most half full, so that a search ends soon.
  if (!blockTable || 2 * (liveBlocks + 1) > blockTableMask + 1) growBlockTable();
  uintptr_t address = reinterpret_cast<uintptr_t>(block);
  uint32_t at = homeOf(address);
  while (blockTable[at]) at = (at + 1) & blockTableMask;
  blockTable[at] = address;
  ++liveBlocks;
}

void QuikMalloc::growBlockTable() {
  uintptr_t* old = blockTable;
  uint32_t oldCapacity = old ? blockTableMask + 1 : 0;
  uint32_t capacity = oldCapacity ? 2 * oldCapacity : 64;
  blockTable = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
  if (!blockTable)
    fatalError("out of memory trying to allocate %ld bytes\n", static_cast<long>(capacity * sizeof(uintptr_t)));
  blockTableMask = capacity - 1;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (!old[i]) continue;
    uint32_t at = homeOf(old[i]);
    while (blockTable[at]) at = (at + 1) & blockTableMask;
    blockTable[at] = old[i];
  }
  std::free(old);
}

// The gap a removal leaves is closed as in any linear-probing set: a later
// entry of the run that would no longer be found moves back into it. The
// set goes back to the host with the last block, so that an allocator that
// gave back all it took holds nothing.
void QuikMalloc::forgetBlock(PoolBlock* block) {
  uintptr_t address = reinterpret_cast<uintptr_t>(block);
  uint32_t gap = homeOf(address);
  while (blockTable[gap] != address) gap = (gap + 1) & blockTableMask;
  for (uint32_t at = (gap + 1) & blockTableMask; blockTable[at]; at = (at + 1) & blockTableMask) {
    uint32_t home = homeOf(blockTable[at]);
    bool staysPut = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (staysPut) continue;
    blockTable[gap] = blockTable[at];
    gap = at;
  }
  blockTable[gap] = 0;
  if (--liveBlocks == 0) {
    std::free(blockTable);
    blockTable = nullptr;
    blockTableMask = 0;
  }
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
