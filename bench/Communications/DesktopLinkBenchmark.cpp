// A megabyte through the desktop link's frame layer (ZOZuriCrcStream Write
// into a memory stream: escaping, frames of 256 and their CRC) beside
// CalcCRC32 over the same megabyte plus a copy of it into the memory
// stream; and a megabyte written into a memory pipe and read back beside
// the same through a memory stream. The ratios are what the framing and the
// pipe's pages cost over the plain work; no goal is set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Common/SideBySide.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/Streams/MemoryPipe.h"
#include "StreamBenchWorld.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Utilities/Checksums.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr uint32_t kMegabyte = 1u << 20;
constexpr uint32_t kChunk = 4096;

// Package-like bytes: every value, the link's three reserved ones included.
std::vector<uint8_t> Sample() {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(kMegabyte);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

struct BenchWorld : WholeMainRAM, StreamClassWorld {
  BenchWorld() : StreamClassWorld(0x600000) {
    InstallDesktopLinkRoutines();
    // The stream's write lock: a semaphore, never waited on here.
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    world.SetFixedWords(kObjectListClass, 0);
    Define(kZOZuriCrcStreamClass, {1}, ZOZuriCrcStreamOperations(), zozuri_crc_stream_fields::kFixedWords);
    Define(kMemoryPipeClass, {kWriterClass.Value(), 1}, MemoryPipeOperations(), memory_pipe_fields::kFixedWords);
  }
  static void Rewind(RAMReference stream) { ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0u, 1u)); }
  static void WriteAll(RAMReference stream, const std::vector<uint8_t>& bytes) {
    for (uint32_t at = 0; at < bytes.size(); at += kChunk)
      ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data() + at), kChunk));
  }
  static uint32_t ReadAll(RAMReference stream, std::vector<uint8_t>& into) {
    uint32_t total = 0;
    for (uint32_t n; (n = uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation,
                                                Arguments(HostWord(into.data()), kChunk)))) != 0;)
      total += n;
    return total;
  }
};

void BM_FramingBesideACRCAndACopy(benchmark::State& state) {
  BenchWorld w;
  const std::vector<uint8_t> bytes = Sample();
  const RAMReference line = StreamClassWorld::New(kMemoryStreamClass);
  const RAMReference framing = NewZOZuriCrcStream();
  WriteReferenceField(framing, hardware_stream_fields::kTarget, line);
  const Address source = NewLockedBufferWithoutReferences(kMegabyte);
  Board::WriteBytes(source, bytes.data(), kMegabyte);
  uint32_t crc = 0;
  bench::SideBySideWithSetUp(
      state, kMegabyte, 0, [&] { BenchWorld::Rewind(line); },
      [&] {
        crc ^= CalcCRC32(source, kMegabyte);
        BenchWorld::WriteAll(line, bytes);
      },
      [&] {
        BenchWorld::WriteAll(framing, bytes);
        ObjectMethod(framing.Value(), kStreamFlushOperation);
      });
  benchmark::DoNotOptimize(crc);
  DestroyLockedBuffer(source);
}

void BM_PipeRoundTripBesideAMemoryStream(benchmark::State& state) {
  BenchWorld w;
  const std::vector<uint8_t> bytes = Sample();
  std::vector<uint8_t> into(kChunk);
  const RAMReference memory = StreamClassWorld::New(kMemoryStreamClass);
  uint32_t total = 0;
  bench::SideBySide(
      state, kMegabyte, 0,
      [&] {
        BenchWorld::Rewind(memory);
        BenchWorld::WriteAll(memory, bytes);
        ObjectMethod(memory.Value(), kStreamSetPositionOperation, Arguments(0u));
        total += BenchWorld::ReadAll(memory, into);
      },
      [&] {
        const RAMReference pipe = NewMemoryPipe();
        BenchWorld::WriteAll(pipe, bytes);
        total += BenchWorld::ReadAll(pipe, into);
        Intrinsic(kDestroyIntrinsic, pipe.Value());
      });
  benchmark::DoNotOptimize(total);
}

BENCHMARK(BM_FramingBesideACRCAndACopy)->Iterations(6);
BENCHMARK(BM_PipeRoundTripBesideAMemoryStream)->Iterations(6);

}  // namespace
