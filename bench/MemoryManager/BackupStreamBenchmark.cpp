// The compressed backup stream against a plain copy of the same bytes.
//
// BM_BackupStream: a 1 MB heap of mixed objects (zero-filled, text-like,
// patterned and random blocks of varied lengths) is encoded into the bit
// stream, record by record, beside a memcpy of the heap's bytes from the
// locator array to its end in alternating rounds (bench/Common/SideBySide.h).
// Besides the ratio it reports heap_bytes and compressed_bytes, the
// stream's length.
// BM_MemcpyHeap: the copy alone, for its own number.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "Common/SideBySide.h"
#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/HeapBackupStream.h"

namespace {

constexpr uint32_t kHeapSize = 0x130000;
constexpr uint32_t kFilled = 0x100000;
constexpr Address kStream = Board::kMainRAM.base + 0x200000;
constexpr Address kStreamEnd = kStream + 0x200000;
constexpr uint32_t kClassBits = 11;

// The kinds of content a heap holds, in turn.
void Fill(Address data, uint32_t length, uint32_t kind, std::mt19937& random) {
  static const char kText[] = "The quick note taken with the pen is filed under today's date. ";
  for (uint32_t k = 0; k < length; ++k) {
    uint8_t byte = 0;
    switch (kind % 4) {
      case 0: byte = 0; break;
      case 1: byte = uint8_t(kText[(k + kind) % (sizeof kText - 1)]); break;
      case 2: byte = uint8_t((k / 4) % 7 == 0 ? k : 0x20); break;
      default: byte = uint8_t(random()); break;
    }
    Board::Store8(data + k, byte);
  }
}

struct MixedHeap {
  MixedHeap() : world(kHeapSize, 0x20000) {
    std::mt19937 random(1993);
    RAMReference clusters[3] = {world.NewCluster(), world.NewCluster(), world.NewCluster()};
    uint32_t used = 0;
    for (uint32_t n = 0; used < kFilled; ++n) {
      uint32_t length = 16 + random() % (n % 16 == 0 ? 6000 : 400);
      RAMReference object = world.heap.NewRelocatableBlock(length, 0, clusters[n % 3], ClassNumber(1300 + n % 40));
      if (object.IsNil()) throw std::length_error("backup stream benchmark: heap full");
      Fill(Locator::Of(object).BlockPointer(), length, n, random);
      used += length + 8;
    }
    begin = world.heap.LocatorArray();
    bytes = world.heap.HeapEnd() - begin;
    copy.resize(bytes);
  }

  // The stream's length in bytes.
  uint32_t Encode() {
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    if (!WriteHeapToBackupStream(writer, world.heap, world.heap.FreeSpace(), kClassBits))
      throw std::length_error("backup stream benchmark: stream full");
    return writer.Position().byteOffset;
  }
  void Copy() {
    std::memcpy(copy.data(), Board::HostPointer(begin), bytes);
    benchmark::ClobberMemory();
  }

  LocatorWorld world;
  Address begin;
  uint32_t bytes = 0;
  std::vector<std::byte> copy;
};

void BM_BackupStream(benchmark::State& state) {
  MixedHeap heap;
  uint32_t compressed = 0;
  bench::SideBySide(state, 1, 0, [&] { heap.Copy(); }, [&] { compressed = heap.Encode(); });
  state.counters["heap_bytes"] = heap.bytes;
  state.counters["compressed_bytes"] = compressed;
}
BENCHMARK(BM_BackupStream)->Unit(benchmark::kMillisecond);

void BM_MemcpyHeap(benchmark::State& state) {
  MixedHeap heap;
  for (auto _ : state) heap.Copy();
  state.SetBytesProcessed(int64_t(state.iterations()) * heap.bytes);
}
BENCHMARK(BM_MemcpyHeap)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
